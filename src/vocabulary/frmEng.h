#pragma once
// The vocabulary window: categories and their areas, kinds with their work items and
// detail add-ons, and the thirteen pick lists, on three tabs. The grids of the first two
// tabs are edited on screen and stored by their 套用; the pick lists are stored when the
// window closes. The code is split by tab: frmEng.cpp (the frame, the editors' keys, the
// exports), frmEng_areas.cpp, frmEng_items.cpp and frmEng_lists.cpp.
#include "vocabulary/Vocabulary.h"

#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

class FlexGrid;
class QAction;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QToolButton;
class Worksheet;

class frmEng : public QWidget {
    Q_OBJECT
public:
    explicit frmEng(QWidget *parent = nullptr);
    ~frmEng() override;

    static constexpr int AreasPerGrid = 20;

    QTabWidget *Tab1;
    QProgressBar *ani;

    // Tab 0: categories and areas.
    QPushButton *cmEdK;
    QComboBox *cbK;
    QPushButton *cmdPrK;
    QGroupBox *fraA;
    QList<FlexGrid *> hfgA;
    QLineEdit *txtA;
    QToolButton *cmdUpA;
    QToolButton *cmdDnA;
    QPushButton *cmAp;
    QPushButton *cmdCancel;
    QMenu *mA;
    QAction *mAddA, *mDelA, *mEditA, *mAp, *mAc;

    // Tab 1: kinds, work items, add-ons.
    QPushButton *Command2;
    QComboBox *cbT;
    QPushButton *cmdPrt;
    FlexGrid *hfgW;
    QToolButton *cmdUpW;
    QToolButton *cmdDnW;
    QPushButton *cmWp;
    QPushButton *Command4;
    QLabel *lbl2;
    QLabel *Label1;
    QPushButton *cmdPrd;
    FlexGrid *hfgD;
    QToolButton *cmUpD;
    QToolButton *cmDnD;
    QPushButton *cmdP;
    QPushButton *Command5;
    QLineEdit *txtW;
    QComboBox *cbW;
    QLineEdit *txtD;
    QMenu *mW;
    QAction *mAddW, *mDelW, *mEditW, *mWap, *mWc;
    QMenu *mD;
    QAction *mAddD, *mDelD, *mEditD, *mDap, *mDc;

    // Tab 2: the pick lists.
    QList<FlexGrid *> hfgS;
    QLineEdit *txtS;
    QPushButton *cmdPo;

    // Window-level editing state.
    bool Editing = false;
    int EditRow = 0;
    int EditCol = 0;
    int CurrentAreaGrid = 0;
    int LastAreaGrid = 0;
    bool ModifyMode = false;
    QString CurrentWorkItem;
    QStringList RemovedWorkItems;
    int CurrentListGrid = 0;

    // The areas on screen, in list order (grid g row r is entry g * 20 + r).
    const QStringList &areas() const { return areas_; }

    void LoadCategories();
    void LoadAreas();
    void LayoutAreaGrids(int n);
    void EditAreaCell();
    void AddArea();
    void DeleteArea();
    void ModifyAreas();
    void ApplyAreas();
    void CancelAreas();
    void MoveAreaUp();
    void MoveAreaDown();
    void moveArea(int delta);

    void LoadKinds();
    void LoadUnits();
    void LoadWorkItems();
    void LoadAddOns();
    void EditWorkItemCell();
    void EditAddOnCell();
    void NextWorkItemCell();
    void NextAddOnCell();
    void nextCell(FlexGrid *grid, int lastCol, void (frmEng::*add)(), void (frmEng::*edit)());
    void previousCell(FlexGrid *grid, int lastCol, void (frmEng::*edit)());
    void AddWorkItem();
    void DeleteWorkItem();
    void ModifyWorkItems();
    void AddAddOn();
    void DeleteAddOn();
    void ModifyAddOns();
    void MoveWorkItemUp();
    void MoveWorkItemDown();
    void MoveAddOnUp();
    void MoveAddOnDown();
    void ApplyWorkItems();
    void CancelWorkItems();
    void ApplyAddOns();
    void CancelAddOns();

    void LoadLookupLists();
    // False when the store failed (*error); the grids keep what was edited.
    bool StoreLookupLists(DbError *error);

    void ExportCategoryAreas();
    void ExportKindItems();
    void ExportItemAddOns();
    void ExportLookupLists();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRect onPage(int left, int top, int width, int height) const;
    void buildAreasTab(QWidget *page);
    void buildWorkItemsTab(QWidget *page);
    void buildListsTab(QWidget *page);
    void Form_Load();
    void Tab1_Click(int index);
    bool hasEditRight() const;
    bool reportError(const DbError &error, const QString &what = QStringLiteral("詞庫資料讀寫失敗。"));
    bool settleBeforeMove(QPushButton *applyButton, void (frmEng::*apply)(), void (frmEng::*cancel)(),
                          const std::function<void()> &back, const std::function<void()> &onward);

    FlexGrid *areaGrid(int g);
    int visibleAreaGrids() const;
    void showAreas();
    int currentAreaIndex() const;
    void setAreasPending(bool pending);
    void cbK_Chosen();
    void showCategoryText(const QString &text);
    void hfgA_MouseDown(int g, Qt::MouseButton button, int row);
    void txtA_Change();

    void cbT_Chosen();
    void showKind(int index);
    void followCurrentWorkItem();
    void highlightAgain(int row, int col, const QString &item);
    void setWorkItemsPending(bool pending);
    void setAddOnsPending(bool pending);
    void hfgW_MouseDown(Qt::MouseButton button, int row, int col);
    bool takeWorkItemRow(int row, int col);
    void backToAddOnItemRow();
    void hfgD_MouseDown(Qt::MouseButton button, int row, int col);
    void placeEditor(QWidget *editor, FlexGrid *grid, int row, int col, bool withHeight);
    void workItemEditorChanged(const QString &text);
    void addOnEditorChanged(const QString &text);
    void moveGridRow(FlexGrid *grid, int delta, void (frmEng::*setPending)(bool));
    void onFocusChanged(QWidget *old, QWidget *now);
    FlexGrid *editorGrid(QObject *editor) const;
    void leaveEditor(FlexGrid *grid);
    void revertEditor(QObject *editor, FlexGrid *grid);
    bool editorKey(QObject *watched, QKeyEvent *key);

    void hfgS_MouseDown(int i, Qt::MouseButton button, int row, int col);

    void runExport(const QString &templateBase, const std::function<bool(Worksheet &, DbError *)> &write);
    void openListEditor(const QString &kind);

    QPoint pageOffset_;
    QWidget *areaHost_ = nullptr;
    QScrollArea *areaScroll_ = nullptr;
    QStringList areas_;
    // The lists as last read, to which each store compares what is stored by then.
    QStringList loadedAreas_;
    QString loadedCategory_;   // the category whose areas loadedAreas_ holds
    // The box's text before the choice now being made: as loaded, or as typed since.
    QString categoryText_;
    QList<WorkItemRow> loadedWorkItems_;
    int loadedKind_ = -1;   // the entry of cbT whose items loadedWorkItems_ holds
    QList<AddOnRow> loadedAddOns_;
    QList<QStringList> loadedLists_;
    int currentTab_ = 0;
    bool listsLoaded_ = false;
    bool placingEditor_ = false;
    QString editorStart_;   // the cell's text when its editor opened, for Esc
    int listEditRow_ = 0;
};
