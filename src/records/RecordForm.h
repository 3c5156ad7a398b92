#pragma once
// The frame shared by the customer, vendor and staff windows: a list grid on top, a row of
// buttons under it and a record frame of entry boxes below, with the lists, the search,
// the editing commands and the numbering. Each window adds its own record pages and the
// table of its columns; what differs is given by a Spec and a few overridden steps.
#include "records/RecordLogic.h"

#include <QHash>
#include <QWidget>

class DatePicker;
class FlexGrid;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QGridLayout;

// What a record window keeps between its openings (the window is rebuilt at each opening,
// its state is not).
struct RecordState {
    QString RecordMode;     // "AddF", "EditF", "QureF" or ""
    QString SelectedName;
    QString CurrentPrefix;
};

class RecordForm : public QWidget {
    Q_OBJECT
public:
    // A table column by its name and its entry boxes: a plain column has only `first`; a
    // pair column writes first ";" second. A column without boxes is read with the record
    // but never written by the window.
    struct ColumnBoxes {
        QString column;
        QString first;
        QString second;
    };
    struct Spec {
        const RecordTable *table = nullptr;
        QString caption;
        int width = 0;                        // twips, the window's design width
        int simpleHeight = 0, fullHeight = 0; // twips, outer height
        int gridTop = 0, gridHeight = 0, buttonTop = 0, frameTop = 0;
        QList<int> colWidths;                 // twips, columns 0..6
        QStringList headers;                  // row 0, columns 0..6
        bool headerRowCurrent = true;
        int editRight = 0;                    // character of RightsText (1-based)
        QString refusal;                      // nothing selected
        QString missingEntries;
        QString duplicateName;
        QString showAll;
        QString noRecordIcon;                 // "warning-first", "reset-first", "plain"
        QList<ColumnBoxes> columns;           // paired by column name, in any order
        QString invoiceColumn;                // its second part is trimmed when an edit is saved
        QStringList areaCodeBoxes;            // filled by a city chosen in cb1
        QStringList cityCopies;               // other city combos cb1's choice is copied into
        QString categoryView;                 // stored query of the category filter, if any
    };

    ~RecordForm() override;

    // Controls shared by the three windows, named as in the program.
    QLabel *Label1;
    QComboBox *Combo1;
    QPushButton *cmdPp;
    FlexGrid *HFG;
    QPushButton *cmdAdd;
    QPushButton *cmdDel;
    QLabel *lbf;
    QPushButton *Command1;
    QPushButton *Command3;
    QPushButton *Command2;
    QGroupBox *Frame1;
    QPushButton *cmdEdit;
    QPushButton *cmdY;
    QPushButton *cmdN;
    QListWidget *L1;
    QComboBox *Combo2 = nullptr;   // the category filter (customers, vendors)

    // An entry box (T1.., cb1.., txt..) by its name; nullptr when the window has none.
    QWidget *box(const QString &name) const { return boxes_.value(name); }
    QString boxText(const QString &name) const;
    void setBoxText(const QString &name, const QString &text);

    const QString &recordMode() const { return state_.RecordMode; }
    QString selectedName() const { return *selected_; }
    const QString &currentPrefix() const { return state_.CurrentPrefix; }
    bool isEditing() const { return editing_; }
    bool isFullPage() const;

    // The frame's operations.
    void SetPageMode(bool fullPage);
    void SetGridHeaders();
    void SetEditButtons(bool editing);
    virtual void EnablePanes(bool enabled);
    void ListByPrefix(const QString &prefix);
    void LoadCityLists();
    void ListByCategory(const QString &category);
    void LoadCategoryFilter();
    // Reads the selected record into the boxes; false when none is selected or no row
    // bears its name (the boxes are then left as they are).
    virtual bool LoadRecord();
    virtual void ClearAllBoxes();

    // The commands.
    virtual void cmdAdd_Click();
    virtual void cmdEdit_Click();
    void cmdY_Click();
    virtual void cmdN_Click();
    void cmdDel_Click();
    virtual void cmdPp_Click() = 0;
    void Command1_Click();
    virtual void Command3_Click();
    void Command2_Click();
    // The city chosen in cb1 at `index`.
    void cb1_Click(int index);

protected:
    RecordForm(const Spec &shape, RecordState &state, QString *selectedName, QWidget *parent);

    // Builds the entry boxes; each is registered by its name.
    QLineEdit *addLine(QWidget *parent, const QString &name);
    QComboBox *addCombo(QWidget *parent, const QString &name);
    QPlainTextEdit *addMultiLine(QWidget *parent, const QString &name);
    DatePicker *addPicker(QWidget *parent, const QString &name, const QString &dateBox);
    // A label and its boxes on one row of a page's grid, at the given column pair.
    static int widthToShow(const QLineEdit *box, const QString &text);
    void addField(QGridLayout *grid, int row, int col, const QString &label,
                  const QStringList &boxes);
    // A caption spread with blanks ("負        責        人:") to the width of the captions
    // below it: our fonts' blanks make it wider than they are, so the caption and its box
    // share the whole row.
    void addSpreadField(QGridLayout *grid, int row, const QString &label, const QString &box);
    // A city chosen from cb1's list, and only that, runs cb1_Click.
    void connectCityPick();
    // Enter in these boxes moves on as Tab does.
    void enterAsTab(const QStringList &names);
    // The order of Tab and Enter through the record: the named boxes and controls in the
    // order given, then 修改, 確定 and 取消.
    void setTabChain(const QStringList &names);
    // 615 twips from the top of the screen, centred across it.
    void placeWindow();
    void applyRightsGate();
    // Fills the list with `rows` and shows the record of the row it frames.
    void fillList(const Recordset &rows);
    // The framed row's record becomes the selected one and is shown; empty boxes when the
    // row holds none (a search that found nothing, a record deleted meanwhile).
    void showFramedRecord();
    virtual void showNoRecord();
    // A database error after our own line saying what failed, then what the user can do.
    // 取消 in a wait for another copy is no failure: nothing is told, the command simply
    // ends, and the window stays as it was.
    void showDbError(const DbError &e, const QString &what = QStringLiteral("資料庫讀寫失敗。"),
                     const QString &todo = QString()) const;
    // Fills a pick-list combo with field 0 of each row, as the rows come.
    void fillCombo(const QString &box, const QString &sql);
    // The load of the customer and vendor windows up to their first list: place the
    // window, fill the record category combo and the category filter, lay out the grid,
    // the browse buttons and the simple page, then the city, salesperson, trade, region
    // and payment lists. `typeSql` and `paymentSql` give the category and payment lists.
    void loadFirmWindow(const QString &typeSql, const QString &paymentSql);
    // Customers and vendors alike: the company telephone's number copied into the other
    // telephones' numbers.
    void copyPhoneToOtherPhones();
    // The category filter in the top row, right of the prefix combo at `left` twips.
    void addCategoryFilter(int left);

    // Column values between the database and the boxes (overridden for special columns).
    virtual QVariant columnValue(const ColumnBoxes &c, bool editing) const;
    virtual void showColumn(const ColumnBoxes &c, const QVariant &value);
    // Reads the named record into the boxes; false when no row bears the name.
    bool readRecord(const QString &name);
    virtual void recordRead(const Recordset &) {}
    // Steps of the commands where the windows differ.
    virtual bool acceptSave() { return true; }
    virtual void afterSave();
    virtual bool deleteRecord(const QString &name, DbError *error);
    virtual void afterAddCleared() {}
    virtual void afterEditRead() {}
    // The number box is filled when the name box is left while adding.
    virtual void AssignRecordNumber();

    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void closeEvent(QCloseEvent *event) override;

    Spec shape_;
    RecordState &state_;
    QString *selected_;
    QHash<QString, QWidget *> boxes_;
    QList<DatePicker *> pickers_;
    QList<QWidget *> enterAsTab_;
    bool editing_ = false;

private:
    void fillRows(const Recordset &rows);
    // A list row's cells from the record's list columns.
    void showListRow(int r, const QVariantList &row);
    // The framed list row shows its record as stored now.
    void showFramedRowAsStored();
    void listHits(const QString &answer);
    // Empties the boxes and the list and selects nothing: the record is gone.
    void forgetGoneRecord();
    bool listStale_ = false;   // a save found its record deleted meanwhile
    QStringList readTexts_;    // the saved columns of the record read last, as stored
    QStringList editRead_;     // the same when 修改 began
    bool listing_ = false;     // the list is being refilled: its rows are not yet what they show
    int simpleModeBottom() const;
    int nameColumn() const;
};
