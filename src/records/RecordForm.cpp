#include "records/RecordForm.h"

#include "common/Helpers.h"
#include "common/Twips.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/WindowTeardown.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/ListRows.h"
#include "platform/grid/TypedText.h"
#include "records/DatePicker.h"
#include "shell/SharedState.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>

// The title bar and borders that the outer heights include.
static const int FrameTwips = 405;

// The width a cell needs to show `text` whole in the grid's font, its margins included.
static int cellWidthFor(const FlexGrid *grid, const QString &text)
{
    if (text.isEmpty())
        return 0;
    const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 1;
    return grid->fontMetrics().horizontalAdvance(text) + margins;
}

static QPushButton *button(QWidget *parent, const char *name, const QString &text, QRect geo)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geo);
    return b;
}

RecordForm::RecordForm(const Spec &shape, RecordState &state, QString *selectedName,
                       QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint)
    , shape_(shape)
    , state_(state)
    , selected_(selectedName)
{
    setWindowTitle(shape.caption);
    QFont f = font();
    f.setPointSize(9);
    setFont(f);

    Label1 = new QLabel(QStringLiteral("搜尋條件:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(60, 30, 900, 255));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->addItems(ListPrefixes());
    Combo1->setEditText(QStringLiteral("編號"));
    Combo1->setGeometry(twipsRect(960, 0, 1000, 300));
    onListChoice(Combo1, this, [this](int i) { ListByPrefix(Combo1->itemText(i)); });
    cmdPp = button(this, "cmdPp", QStringLiteral("列印"),
                   twipsRect(shape.width - 1100, 0, 1000, 300));
    connect(cmdPp, &QPushButton::clicked, this, [this] { cmdPp_Click(); });

    HFG = new FlexGrid(this);
    HFG->setObjectName(QStringLiteral("HFG"));
    HFG->setGeometry(twipsRect(0, shape.gridTop, shape.width, shape.gridHeight));
    // The record shown is the framed row's, however the row came to be framed: arrows,
    // page keys, a typed letter, a click, a new list or search.
    connect(HFG, &QTableWidget::currentCellChanged, this, [this](int row, int, int previousRow, int) {
        if (!listing_ && row != previousRow && row > 0)
            showFramedRecord();
    });

    connect(HFG, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row <= 0)
            return;
        SetPageMode(true);
        showFramedRecord();
        EnablePanes(false);
    });

    const int y = shape.buttonTop;
    cmdAdd = button(this, "cmdAdd", QStringLiteral("新增"), twipsRect(120, y, 1000, 375));
    cmdDel = button(this, "cmdDel", QStringLiteral("刪除"), twipsRect(1200, y, 1000, 375));
    lbf = new QLabel(this);
    lbf->setObjectName(QStringLiteral("lbf"));
    lbf->setGeometry(twipsRect(2300, y + 60, 1200, 300));
    lbf->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    Command1 = button(this, "Command1", QStringLiteral("全文搜尋"),
                      twipsRect(shape.width - 4500, y, 1300, 375));
    Command3 = button(this, "Command3", shape.showAll, twipsRect(shape.width - 3100, y, 1300, 375));
    Command2 = button(this, "Command2", QStringLiteral("整頁模式>>"),
                      twipsRect(shape.width - 1700, y, 1500, 375));
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { cmdDel_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });

    Frame1 = new QGroupBox(QStringLiteral("詳細資料"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // The frame starts below the button row kept whole in simple mode (see SetPageMode),
    // so that simple mode shows nothing of it; the full page grows by as much.
    const QRect frame = twipsRect(0, shape.frameTop, shape.width, shape.fullHeight - FrameTwips - shape.frameTop - 60);
    Frame1->setGeometry(frame.translated(0, qMax(0, simpleModeBottom() - frame.top())));
    const int frameW = shape.width;
    cmdEdit = button(Frame1, "cmdEdit", QStringLiteral("修改"), twipsRect(frameW - 1000, 300, 900, 375));
    cmdY = button(Frame1, "cmdY", QStringLiteral("確定"), twipsRect(frameW - 1000, 780, 900, 375));
    cmdN = button(Frame1, "cmdN", QStringLiteral("取消"), twipsRect(frameW - 1000, 1260, 900, 375));
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    connect(cmdY, &QPushButton::clicked, this, [this] { cmdY_Click(); });
    connect(cmdN, &QPushButton::clicked, this, [this] { cmdN_Click(); });

    L1 = new QListWidget(this);
    L1->setObjectName(QStringLiteral("L1"));
    L1->hide();
}

RecordForm::~RecordForm()
{
    releaseWindow(this);
}

void RecordForm::placeWindow()
{
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect geo = s->availableGeometry();
    move(geo.x() + (geo.width() - twips(shape_.width)) / 2, geo.y() + twips(615));
}

QString RecordForm::boxText(const QString &name) const
{
    QWidget *w = boxes_.value(name);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    if (auto *t = qobject_cast<QPlainTextEdit *>(w))
        return t->toPlainText();
    return QString();
}

void RecordForm::setBoxText(const QString &name, const QString &text)
{
    QWidget *w = boxes_.value(name);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setText(text);
    else if (auto *c = qobject_cast<QComboBox *>(w))
        c->setEditText(text);
    else if (auto *t = qobject_cast<QPlainTextEdit *>(w))
        t->setPlainText(text);
}

QLineEdit *RecordForm::addLine(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    boxes_.insert(name, e);
    return e;
}

QComboBox *RecordForm::addCombo(QWidget *parent, const QString &name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    spaceListRows(c);
    wheelChoosesOnlyWithFocus(c);   // an entry chosen goes into the record
    boxes_.insert(name, c);
    return c;
}

QPlainTextEdit *RecordForm::addMultiLine(QWidget *parent, const QString &name)
{
    auto *t = new QPlainTextEdit(parent);
    t->setObjectName(name);
    // Tab moves on: a tab typed into a remark would be stored with it.
    t->setTabChangesFocus(true);
    t->installEventFilter(this);
    boxes_.insert(name, t);
    return t;
}

DatePicker *RecordForm::addPicker(QWidget *parent, const QString &name, const QString &dateBox)
{
    auto *p = new DatePicker(parent);
    p->setObjectName(name);
    pickers_ << p;
    // The calendar opens on the record's date (today for a box without one), and only a
    // day picked there changes the box: a glance at the calendar re-dates nothing.
    auto *box = qobject_cast<QLineEdit *>(boxes_.value(dateBox));
    Q_ASSERT(box);
    const auto showBoxDate = [p, box] {
        const QDate date = RocDateValue(box->text());
        p->setDate(date.isValid() ? date : QDate::currentDate());
    };
    connect(box, &QLineEdit::textChanged, p, showBoxDate);
    connect(p, &DatePicker::closeUp, p, showBoxDate);
    connect(p, &DatePicker::picked, this, [this, p, dateBox](QDate date) {
        setBoxText(dateBox, RocDate(date));
        p->setDate(date);
    });
    return p;
}

// The width a line box needs to show a text whole in its font, frame and margins included.
int RecordForm::widthToShow(const QLineEdit *box, const QString &text)
{
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
    const QMargins margins = box->textMargins();
    const QSize contents(box->fontMetrics().horizontalAdvance(text) + 4 + margins.left() + margins.right(),
                         box->fontMetrics().height());
    return box->style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, box).width();
}

void RecordForm::addField(QGridLayout *grid, int row, int col, const QString &label,
                          const QStringList &names)
{
    auto *l = new QLabel(label, grid->parentWidget());
    grid->addWidget(l, row, col * 2);
    auto *h = new QHBoxLayout;
    h->setSpacing(2);
    for (const QString &n : names) {
        QWidget *w = boxes_.value(n);
        if (!w) {
            w = grid->parentWidget()->findChild<QWidget *>(n);
            if (!w)
                continue;
        }
        // The narrow first box of a telephone pair holds an area code.
        const bool areaCode = names.size() == 2 && n == names.first()
            && qobject_cast<QLineEdit *>(w)
            && qobject_cast<QLineEdit *>(boxes_.value(names.last()));
        // A picker as wide as its longest date, which leaves its date box the rest.
        if (qobject_cast<DatePicker *>(w))
            w->setFixedWidth(w->sizeHint().width());
        // A date box beside its picker shows the longest date of our era whole.
        if (names.size() == 2 && n == names.first() && grid->parentWidget()->findChild<DatePicker *>(names.last()))
            if (auto *e = qobject_cast<QLineEdit *>(w))
                e->setMinimumWidth(widthToShow(e, QStringLiteral("115/12/15")));
        if (areaCode)
            w->setFixedWidth(twips(600));
        // The second box of a pair shows a whole number after its area code, or a whole
        // street address after its city.
        if (names.size() == 2 && n == names.last())
            if (auto *e = qobject_cast<QLineEdit *>(w))
                e->setMinimumWidth(widthToShow(e, qobject_cast<QComboBox *>(boxes_.value(names.first()))
                                                      ? QStringLiteral("信義路五段 7 號")
                                                      : QStringLiteral("0912345678")));
        h->addWidget(w, areaCode ? 0 : 1);
    }
    grid->addLayout(h, row, col * 2 + 1);
}

void RecordForm::addSpreadField(QGridLayout *grid, int row, const QString &label, const QString &name)
{
    auto *h = new QHBoxLayout;
    h->setSpacing(grid->horizontalSpacing());
    h->addWidget(new QLabel(label, grid->parentWidget()));
    h->addWidget(boxes_.value(name), 1);
    grid->addLayout(h, row, 0, 1, 2);
}

void RecordForm::enterAsTab(const QStringList &names)
{
    for (const QString &n : names)
        if (QWidget *w = boxes_.value(n)) {
            w->installEventFilter(this);
            enterAsTab_ << w;
        }
}

void RecordForm::setTabChain(const QStringList &names)
{
    QList<QWidget *> chain;
    QList<QWidget *> tabBars;
    for (const QString &n : names) {
        QWidget *w = boxes_.value(n);
        if (!w)
            w = findChild<QWidget *>(n);
        // A tab control takes the focus on its tabs; its pages' boxes follow them.
        // The tab control itself takes no stop of its own: reached in the chain, it would
        // hand the focus to its tabs and Tab would go round the pages for ever.
        if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            tabs->setFocusPolicy(Qt::NoFocus);
            w = tabs->tabBar();
            tabBars << w;
        }
        if (w)
            chain << w;
    }
    // The record's buttons end the chain, so that Tab from the last box reaches 確定.
    chain << cmdEdit << cmdY << cmdN;
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain.at(i - 1), chain.at(i));
    // The control's policy passed to its tabs as well: they take theirs back, so that Tab
    // stops on the tab row and the arrows there choose the page. Only now, as tabs that
    // take the focus would tangle the chain just set (they stand in for the control);
    // they keep their place after the boxes made before the control.
    for (QWidget *bar : tabBars)
        bar->setFocusPolicy(Qt::TabFocus);
}

bool RecordForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Ctrl+Enter makes a new line in every multi-line box; Enter moves on from the
            // boxes of the family, from a multi-line one without a new line.
            auto *t = qobject_cast<QPlainTextEdit *>(watched);
            if (t && (k->modifiers() & Qt::ControlModifier)) {
                t->insertPlainText(QStringLiteral("\n"));
                return true;
            }
            if (enterAsTab_.contains(watched)) {
                focusNextChild();
                return t != nullptr;
            }
        }
    }
    // Only a record being added gets a number: the name box also loses the focus when the
    // window leaves adding, and the record stored by then keeps the number it was saved with.
    if (event->type() == QEvent::FocusOut && watched == boxes_.value(QStringLiteral("T2"))
        && editing_ && state_.RecordMode == QLatin1String("AddF"))
        AssignRecordNumber();
    return QWidget::eventFilter(watched, event);
}

bool RecordForm::focusNextPrevChild(bool next)
{
    // In simple mode the record frame lies cut off below the buttons: Tab from the list's
    // controls passes over its boxes rather than stopping where the focus cannot be seen.
    QWidget *start = QApplication::focusWidget();
    if (isFullPage() || !start || Frame1->isAncestorOf(start))
        return QWidget::focusNextPrevChild(next);
    for (int guard = 0; guard < 500; ++guard) {
        if (!QWidget::focusNextPrevChild(next))
            return false;
        QWidget *now = QApplication::focusWidget();
        if (!Frame1->isAncestorOf(now) || now == start)
            return true;
    }
    return true;
}

void RecordForm::showFramedRecord()
{
    // While a record is added or edited its boxes hold what the user typed: a list refilled
    // meanwhile (by number prefix, category, link or search) shows its rows and leaves the
    // boxes and the record being saved alone.
    if (editing_)
        return;
    // With the heading row current no row is framed: the record selected last stays.
    if (HFG->Row() > 0)
        *selected_ = HFG->TextMatrix(HFG->Row(), nameColumn());
    if (!LoadRecord()) {
        // A row whose record was deleted meanwhile selects nothing.
        if (HFG->Row() > 0)
            selected_->clear();
        showNoRecord();
    }
}

void RecordForm::showNoRecord()
{
    for (const ColumnBoxes &c : shape_.columns)
        showColumn(c, QVariant());
}

int RecordForm::nameColumn() const
{
    return HFG->Cols() == 3 ? 1 : 2;
}

bool RecordForm::isFullPage() const
{
    return Command2->text() == QStringLiteral("簡單模式<<");
}

void RecordForm::SetPageMode(bool fullPage)
{
    Command2->setText(fullPage ? QStringLiteral("簡單模式<<") : QStringLiteral("整頁模式>>"));
    const int height = fullPage ? qMax(twips(shape_.fullHeight - FrameTwips), Frame1->geometry().bottom() + 1 + twips(60))
                                : qMin(qMax(twips(shape_.simpleHeight - FrameTwips), simpleModeBottom()), Frame1->y());
    setFixedSize(twips(shape_.width), height);
}

// The simple height ends just below the button row; the heights were made for a lower
// title bar than ours, so the row is kept whole.
int RecordForm::simpleModeBottom() const
{
    return Command2->geometry().bottom() + 1 + twips(60);
}

void RecordForm::SetGridHeaders()
{
    if (shape_.headerRowCurrent && HFG->Rows() > 0)
        HFG->setCurrentCell(0, qMax(HFG->Col(), 0));
    HFG->setCols(7);
    if (HFG->Rows() < 1)
        HFG->setRows(1);
    // A heading wider than its column in our fonts widens the column: it is shown whole.
    for (int c = 0; c < 7; ++c) {
        const QString heading = shape_.headers.value(c);
        HFG->setColWidth(c, qMax(twips(shape_.colWidths.value(c)), cellWidthFor(HFG, heading)));
        HFG->setTextMatrix(0, c, heading);
    }
}

void RecordForm::SetEditButtons(bool editing)
{
    editing_ = editing;
    for (QWidget *w : {static_cast<QWidget *>(cmdAdd), static_cast<QWidget *>(cmdEdit),
                       static_cast<QWidget *>(cmdDel)})
        w->setVisible(!editing);
    cmdY->setVisible(editing);
    cmdN->setVisible(editing);
    Command1->setVisible(!editing);
    Command2->setVisible(!editing);
    Command3->setVisible(!editing);
    lbf->setVisible(editing);
    applyRightsGate();
}

void RecordForm::applyRightsGate()
{
    if (RightsText(Shared.UserRights).mid(shape_.editRight - 1, 1) == QLatin1String("0"))
        for (QWidget *w : {static_cast<QWidget *>(cmdAdd), static_cast<QWidget *>(cmdEdit),
                           static_cast<QWidget *>(cmdDel), static_cast<QWidget *>(cmdPp)})
            w->setVisible(false);
}

void RecordForm::EnablePanes(bool) {}

void RecordForm::showDbError(const DbError &e, const QString &what, const QString &todo) const
{
    if (e.cancelled())
        return;
    const QString text = Dialogs::failureText(what, e.number, e.description);
    Dialogs::msgBox(todo.isEmpty() ? text : text + '\n' + todo, Dialogs::Buttons::Ok,
                    Dialogs::Icon::None, QString());
}

void RecordForm::ListByPrefix(const QString &prefix)
{
    HFG->hide();
    DbError e;
    const RecordList list = ListRecordsByPrefix(Shared.MainDb, *shape_.table, prefix, &e);
    if (e) {
        HFG->show();
        showDbError(e, QStringLiteral("無法讀取資料列表。"));
        return;
    }
    if (!list.found()) {
        HFG->show();
        const QString text = QStringLiteral("所選編號無記錄");
        if (shape_.noRecordIcon == QLatin1String("reset-first"))
            Combo1->setEditText(QStringLiteral("編號"));
        Dialogs::msgBox(text, Dialogs::Buttons::Ok,
                        shape_.noRecordIcon == QLatin1String("plain") ? Dialogs::Icon::None
                                                                     : Dialogs::Icon::Warning);
        Combo1->setEditText(QStringLiteral("編號"));
        return;
    }
    fillList(list.rows);
    Combo1->setEditText(HFG->TextMatrix(1, 1).chopped(qMin<qsizetype>(3, HFG->TextMatrix(1, 1).size())));
    HFG->show();
}

void RecordForm::fillList(const Recordset &rows)
{
    {
        const QScopedValueRollback<bool> quiet(listing_, true);
        fillRows(rows);
    }
    showFramedRecord();
}

void RecordForm::showListRow(int r, const QVariantList &row)
{
    for (int c = 1; c < HFG->Cols(); ++c) {
        const QVariant v = row.value(c - 1);
        const QString text = v.isNull() ? QString() : v.toString();
        if (c >= 3 && c <= 5) {
            HFG->setCellAlignment(r, c, Qt::AlignLeft | Qt::AlignVCenter);
            HFG->setTextMatrix(r, c, PairAsText(text));
        } else {
            HFG->setTextMatrix(r, c, text);
        }
    }
}

void RecordForm::fillRows(const Recordset &rows)
{
    SetGridHeaders();
    HFG->setRows(rows.recordCount() + 1);
    HFG->setCols(rows.fieldCount() + 1);
    int r = 1;
    for (const QVariantList &row : rows.rows())
        showListRow(r++, row);
    // The number names the record: its column widens to show the longest one whole.
    int numberWidth = HFG->colWidth(1);
    for (int row = 1; row < HFG->Rows(); ++row)
        numberWidth = qMax(numberWidth, cellWidthFor(HFG, HFG->TextMatrix(row, 1)));
    HFG->setColWidth(1, numberWidth);
    // The list frames the record shown (a record just saved) or else the one selected
    // last, when it lists it; otherwise its last row.
    const QString shown = boxText(QStringLiteral("T2")).isEmpty() ? *selected_ : boxText(QStringLiteral("T2"));
    int row = HFG->Rows() - 1;
    for (int r = 1; r < HFG->Rows() && !shown.isEmpty(); ++r)
        if (HFG->TextMatrix(r, nameColumn()).compare(shown, Qt::CaseInsensitive) == 0) {
            row = r;
            break;
        }
    HFG->setCurrentCell(row, qMin(5, HFG->Cols() - 1));
}

void RecordForm::LoadCityLists()
{
    QList<QComboBox *> combos;
    for (const QString &n : {QStringLiteral("cb1"), QStringLiteral("cb2"), QStringLiteral("cb3")})
        if (auto *c = qobject_cast<QComboBox *>(boxes_.value(n)))
            if (n == QLatin1String("cb1") || shape_.cityCopies.contains(n))
                combos << c;
    for (QComboBox *c : combos)
        c->clear();
    L1->clear();
    DbError e;
    const Recordset rs = Shared.MainDb.query(QStringLiteral("SELECT \"縣市名\", \"區碼\" FROM \"縣市\""), {}, &e);
    if (e)
        showDbError(e, QStringLiteral("無法讀取縣市資料。"));
    for (const QVariantList &row : rs.rows()) {
        for (QComboBox *c : combos)
            c->addItem(row.value(0).toString());
        L1->addItem(row.value(1).toString());
    }
    for (QComboBox *c : combos)
        c->setEditText(QString());
}

void RecordForm::connectCityPick()
{
    auto *cb1 = qobject_cast<QComboBox *>(box(QStringLiteral("cb1")));
    // A typed city is no pick: the area codes typed stay.
    onListChoice(cb1, this, &RecordForm::cb1_Click);
}

void RecordForm::cb1_Click(int index)
{
    const QString code = index >= 0 && index < L1->count() ? L1->item(index)->text() : QString();
    for (const QString &n : shape_.areaCodeBoxes)
        setBoxText(n, code);
    const QString city = boxText(QStringLiteral("cb1"));
    for (const QString &n : shape_.cityCopies)
        setBoxText(n, city);
    focusNextChild();
}

QVariant RecordForm::columnValue(const ColumnBoxes &c, bool editing) const
{
    if (c.second.isEmpty())
        return boxText(c.first);
    QString second = boxText(c.second);
    if (editing && c.column == shape_.invoiceColumn)
        second = second.trimmed();
    return boxText(c.first) + QLatin1Char(';') + second;
}

void RecordForm::showColumn(const ColumnBoxes &c, const QVariant &value)
{
    const QString text = value.isNull() ? QString() : value.toString();
    if (c.first.isEmpty())
        return;
    if (c.second.isEmpty()) {
        setBoxText(c.first, text);
    } else {
        setBoxText(c.first, PairFirst(text));
        setBoxText(c.second, PairSecond(text));
    }
}

bool RecordForm::readRecord(const QString &name)
{
    QStringList cols;
    for (const ColumnBoxes &c : shape_.columns)
        cols << sqlName(c.column);
    DbError e;
    const Recordset rs = Shared.MainDb.query(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
            .arg(cols.join(QStringLiteral(", ")), sqlName(shape_.table->table),
                 sqlName(shape_.table->nameColumn)),
        {name}, &e);
    if (e)
        showDbError(e, QStringLiteral("無法讀取資料。"));
    if (rs.eof())
        return false;
    readTexts_.clear();
    for (qsizetype i = 0; i < shape_.columns.size(); ++i) {
        showColumn(shape_.columns.at(i), rs.field(int(i)));
        if (!shape_.columns.at(i).first.isEmpty())
            readTexts_ << rs.text(int(i));
    }
    recordRead(rs);
    return true;
}

bool RecordForm::LoadRecord()
{
    return !selected_->isEmpty() && readRecord(*selected_);
}

void RecordForm::ClearAllBoxes()
{
    for (auto it = boxes_.cbegin(); it != boxes_.cend(); ++it)
        setBoxText(it.key(), QString());
    Combo1->setEditText(QString());
    if (Combo2)
        Combo2->setEditText(QString());
}

void RecordForm::cmdAdd_Click()
{
    state_.RecordMode = QStringLiteral("AddF");
    lbf->setText(QStringLiteral("新增中"));
    HFG->setEnabled(false);
    SetPageMode(true);
    SetEditButtons(true);
    EnablePanes(true);
    ClearAllBoxes();
    for (DatePicker *p : pickers_)
        p->setDate(QDate::currentDate());
    afterAddCleared();
    QWidget *t2 = boxes_.value(QStringLiteral("T2"));
    t2->setEnabled(true);
    t2->setFocus();
}

void RecordForm::cmdEdit_Click()
{
    if (selected_->isEmpty()) {
        Dialogs::msgBox(shape_.refusal);
        return;
    }
    state_.RecordMode = QStringLiteral("EditF");
    lbf->setText(QStringLiteral("修改中"));
    HFG->setEnabled(false);
    SetPageMode(true);
    SetEditButtons(true);
    EnablePanes(true);
    boxes_.value(QStringLiteral("T3"))->setFocus();
    // What the save compares with the row as stored then: another copy's change meanwhile.
    editRead_ = readRecord(*selected_) ? readTexts_ : QStringList();
    afterEditRead();
    boxes_.value(QStringLiteral("T1"))->setEnabled(false);
    boxes_.value(QStringLiteral("T2"))->setEnabled(false);
}

void RecordForm::cmdY_Click()
{
    // A new record whose name got no number is told why, not that its name is missing.
    if (editing_ && state_.RecordMode == QLatin1String("AddF") && boxText(QStringLiteral("T1")).isEmpty()
        && !boxText(QStringLiteral("T2")).isEmpty()) {
        AssignRecordNumber();
        if (boxText(QStringLiteral("T1")).isEmpty())
            return;
    }
    for (const QString &n : {QStringLiteral("T1"), QStringLiteral("T2"), QStringLiteral("T3")})
        if (boxText(n).isEmpty()) {
            Dialogs::msgBox(shape_.missingEntries, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
            return;
        }
    const bool adding = state_.RecordMode.compare(QLatin1String("AddF"), Qt::CaseInsensitive) == 0;
    const bool editing = state_.RecordMode.compare(QLatin1String("EditF"), Qt::CaseInsensitive) == 0;
    if (adding || editing) {
        if (!acceptSave())
            return;
        RecordValues record;
        for (const ColumnBoxes &c : shape_.columns) {
            if (c.first.isEmpty())
                continue;
            record.columns << sqlName(c.column);
            record.values << columnValue(c, editing);
        }
        // Other copies of the program may have saved meanwhile: a number taken since the
        // box showed it gives way to the next free one, and an edit over a record changed
        // since it was read is refused rather than undoing that change.
        DbError e;
        QString number;
        const bool stored = adding ? AddRecord(Shared.MainDb, *shape_.table, record, &number, &e)
                                   : UpdateRecord(Shared.MainDb, *shape_.table, record,
                                                  boxText(QStringLiteral("T2")), editRead_, &e);
        if (!stored) {
            // The record is gone: the list still names it until the next listing.
            listStale_ = e.number == DbErrors::RecordDeleted;
            if (e.number == DbErrors::DuplicateKey)
                Dialogs::msgBox(shape_.duplicateName, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
            else if (e.number == DbErrors::RecordChanged)
                // Every further 確定 compares with the same old reading: only reading the
                // record again lets the edit through.
                showDbError(e, QStringLiteral("資料儲存失敗，未儲存任何變更。"),
                            QStringLiteral("此筆資料在您按「修改」後已被其他使用者變更。請按「取消」，"
                                           "再按「修改」，即可看到目前儲存的資料，修改後再按「確定」。"));
            else
                showDbError(e, QStringLiteral("資料儲存失敗，未儲存任何變更。"));
            return;
        }
        if (adding && number != boxText(QStringLiteral("T1"))) {
            const QString shown = boxText(QStringLiteral("T1"));
            setBoxText(QStringLiteral("T1"), number);
            Dialogs::msgBox(QStringLiteral("編號 %1 已被使用，此筆資料以編號 %2 儲存。").arg(shown, number),
                            Dialogs::Buttons::Ok, Dialogs::Icon::Information);
        }
    }
    SetEditButtons(false);
    afterSave();
}

void RecordForm::afterSave()
{
    state_.CurrentPrefix = boxText(QStringLiteral("T1")).left(2);
    // The headers first: the list then frames the saved record's row, so that Tab into
    // the list, 修改 and 傳回報價單 act on it.
    SetGridHeaders();
    ListByPrefix(state_.CurrentPrefix);
    HFG->setEnabled(true);
    EnablePanes(false);
    LoadCategoryFilter();
}

void RecordForm::cmdN_Click()
{
    SetEditButtons(false);
    EnablePanes(false);
    HFG->setEnabled(true);
    if (listStale_) {
        // The record is gone: it is no longer shown nor selected, so that 修改 and 刪除
        // cannot act on it, and the list is read again without it. An empty list is no
        // news here, the user asked for no listing.
        listStale_ = false;
        forgetGoneRecord();
        DbError e;
        if (ListRecordsByPrefix(Shared.MainDb, *shape_.table, state_.CurrentPrefix, &e).found() || e)
            ListByPrefix(state_.CurrentPrefix);
        else
            Combo1->setEditText(QStringLiteral("編號"));
        return;
    }
    // What was typed is dropped: the boxes show the list's record again, the one that
    // 修改 and 傳回報價單 act on, and its row shows it as stored, another copy's save
    // included.
    showFramedRecord();
    showFramedRowAsStored();
}

void RecordForm::showFramedRowAsStored()
{
    // The search layout's rows show a hit, not the record's list columns.
    if (HFG->Cols() == 3 || HFG->Row() < 1)
        return;
    DbError e;
    const QVariantList row = ReadListRow(Shared.MainDb, *shape_.table, HFG->TextMatrix(HFG->Row(), nameColumn()), &e);
    if (e)
        showDbError(e, QStringLiteral("無法讀取資料列表。"));
    else if (!row.isEmpty())
        showListRow(HFG->Row(), row);
}

void RecordForm::forgetGoneRecord()
{
    ClearAllBoxes();
    HFG->clearAll();
    SetGridHeaders();
    selected_->clear();
}

bool RecordForm::deleteRecord(const QString &name, DbError *error)
{
    return Shared.MainDb.executeOneRow(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                                     .arg(sqlName(shape_.table->table), sqlName(shape_.table->nameColumn)),
                                 {name}, error);
}

void RecordForm::cmdDel_Click()
{
    if (selected_->isEmpty()) {
        Dialogs::msgBox(shape_.refusal);
        return;
    }
    if (Dialogs::msgBoxDefault(QStringLiteral("確定刪除 ( ") + *selected_ + QStringLiteral(" )"),
                               Dialogs::Buttons::YesNo, Dialogs::Icon::Question, Dialogs::AppTitle,
                               Dialogs::Answer::No)
        != Dialogs::Answer::Yes) {
        ListByPrefix(state_.CurrentPrefix);
        return;
    }
    DbError e;
    if (!deleteRecord(*selected_, &e)) {
        showDbError(e, QStringLiteral("資料刪除失敗，未刪除任何資料。"));
        // Any other failure keeps the record, still stored, on screen.
        if (e.number != DbErrors::RecordDeleted)
            return;
    }
    // Deleted, here or meanwhile elsewhere.
    forgetGoneRecord();
    ListByPrefix(state_.CurrentPrefix);
    SetPageMode(false);
}

void RecordForm::Command1_Click()
{
    state_.RecordMode = QStringLiteral("QureF");
    const QString answer = Dialogs::inputBox(QStringLiteral("請輸入搜尋文字"), Dialogs::AppTitle,
                                             Shared.LastSearchText);
    Shared.LastSearchText = answer;
    if (answer.isEmpty()) {
        state_.RecordMode.clear();
        return;
    }
    {
        const QScopedValueRollback<bool> quiet(listing_, true);
        listHits(answer);
    }
    showFramedRecord();
}

void RecordForm::listHits(const QString &answer)
{
    HFG->clearAll();
    HFG->setCols(3);
    HFG->setColWidth(0, twips(300));
    HFG->setColWidth(1, twips(3000));
    HFG->setColWidth(2, twips(6500));
    HFG->setTextMatrix(0, 1, shape_.table->nameColumn);
    HFG->setTextMatrix(0, 2, QStringLiteral("搜尋結果:  (欄位名稱)  -->   找到字串"));
    DbError e;
    const QList<SearchHit> hits = SearchRecords(Shared.MainDb, *shape_.table, answer, &e);
    if (e)
        showDbError(e, QStringLiteral("搜尋失敗。"));
    HFG->setRows(qMax<int>(int(hits.size()) + 1, 2));
    for (int i = 0; i < hits.size(); ++i) {
        HFG->setTextMatrix(i + 1, 1, hits[i].name);
        HFG->setTextMatrix(i + 1, 2, hits[i].text());
    }
    HFG->setCurrentCell(1, 1);
    if (hits.isEmpty()) {
        HFG->setTextMatrix(1, 2, QStringLiteral("找不到資料"));
        HFG->setCurrentCell(1, 2);
    }
}

void RecordForm::Command3_Click()
{
    state_.RecordMode.clear();
    SetGridHeaders();
    SetPageMode(false);
    LoadCityLists();
    ListByPrefix(QString());
}

void RecordForm::Command2_Click()
{
    if (Command2->text().compare(QStringLiteral("整頁模式>>"), Qt::CaseInsensitive) == 0) {
        if (selected_->isEmpty()) {
            Dialogs::msgBox(shape_.refusal);
            return;
        }
        LoadRecord();
        SetPageMode(true);
        SetEditButtons(false);
        EnablePanes(false);
    } else {
        SetPageMode(false);
    }
}

void RecordForm::AssignRecordNumber()
{
    const QString name = boxText(QStringLiteral("T2"));
    if (name.isEmpty())
        return;
    DbError e;
    const QString number = ::AssignRecordNumber(Shared.MainDb, *shape_.table, name, &e);
    if (e) {
        showDbError(e, QStringLiteral("無法為新資料編號。"));
        return;
    }
    setBoxText(QStringLiteral("T1"), number);
    if (number.isEmpty())
        Dialogs::msgBox(NumbersUsedUpText(NumberPrefix(name)), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
}

void RecordForm::closeEvent(QCloseEvent *event)
{
    // Closing while a record is being added or edited would lose what was typed.
    if (editing_
        && Dialogs::msgBoxDefault(QStringLiteral("資料尚未儲存, 確定要關閉?"), Dialogs::Buttons::YesNo,
                                  Dialogs::Icon::Question, Dialogs::AppTitle, Dialogs::Answer::No)
               != Dialogs::Answer::Yes) {
        event->ignore();
        return;
    }
    event->accept();
}

void RecordForm::fillCombo(const QString &name, const QString &sql)
{
    auto *c = qobject_cast<QComboBox *>(boxes_.value(name));
    if (!c)
        return;
    c->clear();
    DbError e;
    const Recordset rs = Shared.MainDb.query(sql, {}, &e);
    if (e)
        showDbError(e, QStringLiteral("無法讀取選單資料。"));
    for (const QVariantList &row : rs.rows())
        c->addItem(row.value(0).toString());
    c->setEditText(QString());
}

void RecordForm::addCategoryFilter(int left)
{
    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setEditable(true);
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    Combo2->setEditText(QStringLiteral("分類"));
    Combo2->setGeometry(twipsRect(left, 0, 1500, 300));
    onListChoice(Combo2, this, [this](int i) { ListByCategory(Combo2->itemText(i)); });
    // Made after the list's controls, it would come last in the Tab chain; it reads
    // between the search box and 列印.
    setTabOrder(Combo1, Combo2);
    setTabOrder(Combo2, cmdPp);
}

void RecordForm::LoadCategoryFilter()
{
    if (!Combo2)
        return;
    DbError e;
    const Recordset rs = Shared.MainDb.query(QStringLiteral("SELECT * FROM ") + sqlName(shape_.categoryView), {}, &e);
    if (e)
        showDbError(e, QStringLiteral("無法讀取分類資料。"));
    Combo2->clear();
    Combo2->setEditText(QString());
    for (const QVariantList &row : rs.rows())
        Combo2->addItem(row.value(0).toString());
    if (rs.recordCount() > 0)
        Combo2->setEditText(QStringLiteral("分類"));
}

void RecordForm::ListByCategory(const QString &category)
{
    HFG->hide();
    DbError e;
    const Recordset rs = ListRecordsByCategory(Shared.MainDb, *shape_.table, category, &e);
    HFG->show();
    if (e) {
        showDbError(e, QStringLiteral("無法讀取分類資料。"));
        return;
    }
    if (rs.recordCount() == 0) {
        Dialogs::msgBox(QStringLiteral("所選分類無記錄"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return;
    }
    fillList(rs);
}

void RecordForm::loadFirmWindow(const QString &typeSql, const QString &paymentSql)
{
    placeWindow();
    fillCombo(QStringLiteral("cbTp"), typeSql);
    LoadCategoryFilter();
    SetGridHeaders();
    SetEditButtons(false);
    SetPageMode(false);
    LoadCityLists();
    fillCombo(QStringLiteral("cb4"), QStringLiteral("SELECT \"中文姓名\" FROM \"員工\""));
    fillCombo(QStringLiteral("cb5"), QStringLiteral("SELECT \"行\" FROM \"行業\""));
    fillCombo(QStringLiteral("cb6"), QStringLiteral("SELECT \"地\" FROM \"地區\""));
    fillCombo(QStringLiteral("cb7"), paymentSql);
}

void RecordForm::copyPhoneToOtherPhones()
{
    connect(qobject_cast<QLineEdit *>(box(QStringLiteral("T11"))), &QLineEdit::textChanged, this,
            [this](const QString &t) {
                for (const char *n : {"T19", "T26", "T33"})
                    setBoxText(QLatin1String(n), t);
            });
}
