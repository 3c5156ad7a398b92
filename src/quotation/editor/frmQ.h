#pragma once
// The quotation window: header, the tree tv of areas and work kinds, the line grid hfgQ
// over the document model, menus and the page-end button. The node the tree menu acts
// on is always the node shown: only the user's press or keyboard move shows a node.
#include "platform/database/Database.h"
#include "platform/report/Report.h"
#include "platform/textfile/TextFile.h"
#include "quotation/editor/Pricing.h"
#include "quotation/editor/QuoteModel.h"
#include "quotation/editor/RowCommands.h"
#include "records/DatePicker.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QKeyEvent;
class QMouseEvent;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;
class QTreeWidgetItem;
class QValidator;
class QuoteLinesModel;
class frmCal;
class frmPe;
struct ReportHeader;
class TreeView;
enum class XlLayoutKind;
struct QuoteDocument;

class frmQ : public QMainWindow {
    Q_OBJECT
public:
    explicit frmQ(QWidget *parent = nullptr);
    ~frmQ() override;

    // Stores the leaf shown until now and shows the node's lines.
    void ShowNode(QuoteNode *node);
    // Shows the root (every line) and selects it.
    void CommitView();
    // The page-end button: shows or hides the panel (the root first, so that 合計 is
    // the whole quotation's).
    void cmdPe_Click();
    // Double clicks of 比例: and 合計:: a ratio for every line, scaling to a total.
    void lbSc_DblClick();
    void lbSum_DblClick();
    // --- document files (frmQ_files.cpp) ---
    // 建立新檔, 開啟舊檔, a recent entry, 儲存檔案 and 另存新檔 (also the answer Yes to a
    // save question). Outcomes are shown to the user; SaveDocumentAs also returns whether
    // the file was written, so that a command that asked for the save stops without it.
    void mNew_Click();
    void mOpen_Click();
    void mRF_Click(int index);
    void mSaveF_Click();
    bool SaveDocumentAs();
    // Saves into the fixed autosave file; the timer runs it every so many ticks.
    void AutoSaveDocument();
    void TimeSv_Timer();

    // Statistics and report prints (frmQ_stats.cpp).
    void mCalA_Click();
    void mCalT_Click();
    void mP_Click();
    void mPfp_Click();
    void mPdt_Click();

    // header
    QPushButton *cmdC, *cmdK;
    QLineEdit *txtCn, *txtNo, *txtAddr, *txtQD;
    QComboBox *cbEcn, *cbSal, *cbK;
    QLabel *lbCN, *l10, *lbConn, *lbSal, *lbNo, *lbAddr, *l11, *lbCtel, *lbQd;
    DatePicker *DTP;
    QFrame *Line1;
    // totals row
    QLabel *lbPath, *lbSum, *lbSumT, *lbCsum, *lbCsumT, *lbPro, *lbProT, *lbSc, *lbScT;
    // panes
    TreeView *tv;
    QFrame *fme;
    QTableView *hfgQ;
    QPushButton *cmdPe;
    class frmPe *frmPe;
    QListWidget *lstAK;
    // hidden cell editors and pick lists
    QLineEdit *T, *txt;
    QComboBox *cbU, *cbD, *cbS, *cbPs;
    QListWidget *Ls, *LsA;
    QPushButton *c, *ca;
    QTimer *TimeSv;
    QProgressBar *ani = nullptr;   // the Excel prints' busy animation

    // menus
    QMenu *mFile, *mPxls, *mP, *mCalset, *mTV, *mAddN, *mInsN, *mCal, *mQ, *mADAK;
    QAction *mNew, *mOpen, *mSaveF, *mSaveAs, *mExit, *mRF[5];
    QAction *mPxlset, *mClose;
    QAction *mPs, *mPss, *mPa, *mPnw, *mAs, *mPw, *mPwa, *mWs, *mPas, *mPws, *mPwaS, *mPwsb,
        *mPac, *mPwc, *mPwac;
    QAction *mPfp, *mPdt;
    QAction *mEpCr, *mEpCc, *mEcCp, *mEcCr, *mErCp, *mErCc;
    QAction *mAddA, *mAddT, *mInsA, *mInsT, *mDelN, *mCalT, *mCalA;
    QAction *mInsQ, *mInsQcp, *mDelQ, *mCpq, *mPstQ, *mUndo, *mAdd2W;
    QAction *mADakO, *mADakC;
    QList<QAction *> AreaPrintEntries() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Tests and benchmarks read and set the window's state through their driver.
    friend class QuoteWindowDriver;

    QuoteModel doc;              // tree, line buffer hfgB and view hfgQ
    QuoteLinesModel *lines;      // the grid's model: every change of the view goes through it

    void SetupGridColumns(bool leafView);
    void HideColumnsByRights();
    void HideCellEditors();
    void LayoutPanes();
    // The view's rows changed in the document model: the grid shows them again.
    void RefreshGrid();
    // Enables the eight area print entries exactly while KindsOnly is clear.
    void SetAreaPrintEntries();
    // The four total labels from the lines in view, shown by the user's rights; the page
    // end takes the whole quotation's 合計.
    void UpdateViewTotals();
    // 合計 of the whole quotation as CommitView would show it, from the view's 合計.
    QString DocumentSum(const QString &viewSum);
    // Before a print, report or save: the page end takes what was typed and the current
    // 合計. False when a typed number was refused.
    bool commitPageEnd();
    // The calculation modes as the menu 計算設定 has them checked.
    CalcModes CurrentCalcModes() const;
    // The page end of a new quotation (remarks, fees, totals; not ckTax or the titles).
    void ResetPageEnd();
    // The path becomes the first recent entry.
    void AddRecentFile(const QString &path);
    // The program folder's template files become read-only.
    void ProtectTemplates();

    // Statistics (frmQ_stats.cpp). Each step below runs under the statistics database's
    // lock (underStatsLock) and tells nothing: a failure comes back in `error`, and is told
    // once the lock is released.
    // Fills the statistics table from the grid (after CommitView), unless it holds the
    // grid's rows unnumbered already.
    bool FillStatTable(DbError *error);
    bool NumberStatGroups(qint16 flag, DbError *error);
    // The statistics table as a print needs it: filled from the grid and numbered by
    // `mode` (nullopt: not numbered). Left as it is when it holds exactly that already,
    // so that a print of an unchanged quotation does not rebuild it.
    bool PrepareStatTable(std::optional<qint16> mode, DbError *error);
    // The report tables, after the caller took the cell editor and the page end.
    bool FillReportFrontPage(const Database &reportDb, DbError *error);
    bool FillReportDetail(const Database &reportDb, DbError *error);
    // Runs `work` under the statistics database's write lock: every copy of the program on
    // the program folder shares the table, and another copy's fill must not land between
    // this one's fill and its reads. A wait for another copy is shown, and the user may
    // cancel it (`cancelled`: nothing was done, nothing is told). `work` asks and tells the
    // user nothing: a failed one rolls back, and its error is told after the lock is gone.
    bool underStatsLock(const std::function<bool(DbError *)> &work, bool *cancelled = nullptr);
    // The two reports as the menu 列印(&R) last filled them, read back at once: the items
    // and the preview show these, whatever another copy writes into the report database.
    struct PrintedReport {
        ReportLayout layout;
        ReportData data;
        QString error;   // the layout or the tables could not be read
    };
    QHash<QString, PrintedReport> PrintedReports;
    QPointer<frmCal> CalWindow;   // the statistics window, while it exists
    qint16 PrintGrouping = 0;
    bool PrintAreaFrontPage = false;

    bool NoPriceRight = false;
    bool NoCostRight = false;
    QString DocFileName;
    qint16 AutoSaveTicks = 0;
    bool OpenFromRecent = false;
    bool PickInsert = false;
    bool PickForKinds = false;
    Database StatsDb;
    // What the statistics table holds: the grid rows it was filled from and the numbering
    // since (group flag, kinds only, print grouping), while no other connection wrote to it.
    struct StatNumbering {
        qint16 flag = 0;
        bool kindsOnly = false;
        qint16 grouping = 0;
        bool operator==(const StatNumbering &) const = default;
    };
    struct StatTableContent {
        bool known = false;
        QList<GridRow> rows;
        bool numbered = false;
        StatNumbering numbering;
        qint64 othersVersion = -1;
    } StatTableHolds;
    bool statTableIs(std::optional<qint16> mode) const;
    // Opens the statistics database and brings its queries up to date (under the lock, and
    // only when they differ from this version's: opening the window never waits for another
    // copy's print otherwise); on failure tells the cause and leaves StatsDb closed, so that
    // the next statistics or print tries again. A wait cancelled by the user tells nothing.
    bool openStatsDb(bool *cancelled = nullptr);

    // --- line editing (frmQ_editing.cpp) ---
    RowEditState Rows;            // EditRow, EditCol, the row selection, copy and undo
    bool EditorLoading = false;   // OpenCellEditor is filling the editor
    // Opens the editor of the cell (Rows.EditRow, Rows.EditCol).
    void OpenCellEditor();
    void LoadItemList();
    void LoadDetailList();

    // Excel prints (frmQ_print.cpp)
    // The print flags carry over from one print command to the next (with PrintGrouping
    // and PrintAreaFrontPage above).
    bool PrintCostColumns = false;
    bool PrintBlank = false;
    bool PrintSingleSheet = false;
    bool PrintCostLayout = false;
    bool PrintNoHierarchy = false;
    // The template dialog's file name and start folder, as the command names them.
    QString PrintTemplateFile;
    QString PrintTemplateFolder;
    // The filled workbook the last print showed.
    QString LastWorkbookPath;

    void buildControls();
    void buildMenus();
    void connectStatsCommands();
    frmCal *statsWindow();
    void runStatistics(bool byKind);
    void showReport(const QString &layout);
    // The report's header; the firm's fields read from the company table.
    ReportHeader reportHeader(DbError *error) const;
    void load();
    void placeHeader();
    void setShownPath(const QString &path);
    void syncView(bool rebuilt);
    QuoteNode *selectedNode() const;

    void treeActivated(QTreeWidgetItem *item, Qt::MouseButton button);
    void popUpTreeMenu(const QPoint &globalPos);
    void fillPicker(bool addMode, bool kinds);
    void AddPickedNodes();
    void InsertPickedNodes();
    void deleteSelectedNode();
    void gridDoubleClicked(const QModelIndex &index);

    void LoadProjectCategoryList();
    void LoadAreaList();
    void LoadSalespersonList();
    void LoadProjectNameList();
    void LoadUnitList();
    void LoadRatioLists();
    void LoadLineRemarkList();
    void LoadPageEndRemarkLists();
    void rescale(bool toTotal);
    void readRecentFiles();
    void writeRecentFiles();

    void connectFileMenu();
    void openDocument(const QString &recentPath);
    void showDocument(const QString &path, const QuoteDocument &document);
    void lookUpCustomer();
    // The quotation as a save writes it, taken from the window as it stands.
    QuoteDocument documentShown() const;
    // Writes the quotation to `path`, with `expected` only over a file that still holds
    // it; `failure` gets what the user is told ("存檔錯誤", the error's number and
    // description), `now` the file written.
    TextFile::Replaced writeDocumentTo(const QString &path, const TextFile::FileStamp *expected,
                                       TextFile::FileStamp *now, QString *failure);
    // 儲存檔案 and 另存新檔 into the chosen path. A file that another copy of the program
    // saved since this window read or wrote it is written over only on the user's word, or
    // the quotation is saved under another name. True when the quotation was saved.
    bool saveDocumentTo(const QString &path);
    // The file this window last read or wrote, as it left it.
    QString stampedPath_;
    TextFile::FileStamp stamp_;
    // What the quotation held when it was begun, opened or saved: 建立新檔 and an open
    // ask to save only when the user made something since.
    size_t savedWork_ = 0;
    void noteSavedWork();
    bool holdsUnsavedWork() const;
    bool autoSaving_ = false;
    bool autoSaveFailureTold_ = false;   // since the last autosave that wrote its file
    // The 金額 total of the lines outside the shown leaf, read from the line buffer once
    // per view (stale after the buffer lost lines).
    double restSum_ = 0;
    QString restPath_;
    bool restStale_ = true;

    bool draggingSplitter_ = false;
    // The date picker shows the day of 報價日期 (today when the text names none).
    void showQuoteDateInPicker();

    void buildPrintCommands();
    void runLayout(XlLayoutKind layout);

    // line editing (frmQ_editing.cpp)
    void buildEditing();
    bool editingEvent(QObject *watched, QEvent *event);
    // A press on a cell (row 0: the header); Enter on the grid presses its current cell.
    bool gridPress(Qt::MouseButton button, const QPoint &globalPos, int row, int col);   // true: taken
    bool gridKey(QKeyEvent *event);
    bool listKey(QListWidget *list, QKeyEvent *event);
    void giveGridACurrentCell();
    // Leaves the grid for the window's next control (previous when back).
    void leaveGrid(bool back);
    void cancelCellEdit();
    void pasteIntoNumberBox();
    void setEditedCell(int col, const QString &text);
    void afterNumberEdit();
    // `figure` is the number `text` typed into `box` stands for.
    bool figureRefused(QLineEdit *box, const QString &text, const QString &figure);
    bool ratioRefused();
    void moveEditorTo(int col);   // on the same row; -1 stays
    void areaPicked(const QString &area);
    void showItemList(QListWidget *list);
    void itemPicked(const QString &item);
    void detailPicked();
    void runRowCommand(bool (*command)(RowEditState &, QList<GridRow> &));
    void takeRowSelection();
    void openRowMenuByKeys();
    void addItemsToVocabulary();
    void pickCustomer();
    // The cell the open editor writes into, whatever cell is current later.
    int editorRow_ = 0;
    int editorCol_ = 0;
    GridRow editorLineBefore_;   // the editor's line as it was when the editor opened
    QValidator *numberBoxValidator_ = nullptr;
    bool itemListFilled_ = false;   // Ls holds the items of the shown path
};
