// The vocabulary window's frame: building, load, tab changes and closing, the cell
// editors' placing and keys, the exports.
#include "vocabulary/frmEng.h"

#include "common/Helpers.h"
#include "common/Twips.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/WindowTeardown.h"
#include "platform/grid/FlexGrid.h"
#include "platform/keys/ControlKeys.h"
#include "platform/workbook/Spreadsheet.h"
#include "platform/workbook/Workbook.h"
#include "shell/OpenMainDb.h"
#include "shell/SharedState.h"
#include "vocabulary/VocabularyExport.h"
#include "vocabulary/frmEm.h"
#include "vocabulary/frmEngParts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>

using namespace EngParts;

frmEng::frmEng(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmEng"));
    setWindowTitle(QStringLiteral("工程資料"));
    setFixedSize(twipsSize(10950, 8100));
    setFont(vocabFont(9));

    Tab1 = named(new QTabWidget(this), "Tab1", twipsRect(45, 75, 10860, 7965));
    auto *areasPage = new QWidget;
    auto *itemsPage = new QWidget;
    auto *listsPage = new QWidget;
    Tab1->addTab(areasPage, QStringLiteral("工程類別 與 區域"));
    Tab1->addTab(itemsPage, QStringLiteral("工程種類 與 施工 、 加成"));
    Tab1->addTab(listsPage, QStringLiteral("其他詞庫"));
    // Places are given on the tab control as a whole; its pages start under the tab row.
    const int frameWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    pageOffset_ = QPoint(frameWidth, Tab1->tabBar()->sizeHint().height() + frameWidth);

    buildAreasTab(areasPage);
    buildWorkItemsTab(itemsPage);
    buildListsTab(listsPage);

    // The busy indicator of the exports.
    ani = named(new QProgressBar(this), "ani", twipsRect(3915, 3960, 3345, 555));
    ani->setRange(0, 0);
    ani->setTextVisible(false);
    ani->hide();
    ani->setEnabled(false);

    connect(Tab1, &QTabWidget::currentChanged, this, &frmEng::Tab1_Click);
    connect(qApp, &QApplication::focusChanged, this, &frmEng::onFocusChanged);

    Form_Load();

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    move(screen.center() - rect().center());
}

// The application's focus signal must not reach this window while QWidget's destructor
// deletes its controls: by then the window's own members are gone.
frmEng::~frmEng()
{
    releaseWindow(this);
}

QRect frmEng::onPage(int left, int top, int width, int height) const
{
    return twipsRect(left, top, width, height).translated(-pageOffset_);
}

bool frmEng::hasEditRight() const
{
    return RightsText(Shared.UserRights).mid(9, 1) != QLatin1String("0");
}

bool frmEng::reportError(const DbError &error, const QString &what)
{
    if (!error)
        return false;
    if (error.cancelled())
        return true;   // the user stopped the wait for another copy: nothing to tell
    Dialogs::msgBox(Dialogs::failureText(what, error.number, error.description), Dialogs::Buttons::Ok,
                    Dialogs::Icon::Critical);
    return true;
}

// A move away from what changes wait on (another category, kind or work item) never drops
// them unasked: the user applies them where they were made, drops them, or takes the move
// back. `back` shows what was left, `onward` what was moved to, neither loading anything.
// True when the move goes on; the caller then loads what it moved to.
bool frmEng::settleBeforeMove(QPushButton *applyButton, void (frmEng::*apply)(), void (frmEng::*cancel)(),
                              const std::function<void()> &back, const std::function<void()> &onward)
{
    if (!applyButton->isEnabled())
        return true;
    switch (Dialogs::msgBox(PendingQuestion, Dialogs::Buttons::YesNoCancel, Dialogs::Icon::Question)) {
    case Dialogs::Answer::Yes:
        back();
        (this->*apply)();
        if (applyButton->isEnabled())
            return false;   // not stored: the changes stay waiting where they were made
        onward();
        return true;
    case Dialogs::Answer::No:
        (this->*cancel)();
        return true;
    default:
        back();
        return false;
    }
}

void frmEng::Form_Load()
{
    hfgA[0]->setColWidth(0, hfgA[0]->width() - twips(60));
    OpenMainDb();
    LoadCategories();
    LoadAreas();
    LoadKinds();
    LoadUnits();
    LoadLookupLists();
    const int itemWidths[4] = {4000, 650, 800, 580};
    for (int c = 0; c < 4; ++c)
        hfgW->setColWidth(c, twips(itemWidths[c]));
    LoadWorkItems();
    const double addOnWidth = double(hfgD->width() * TwipsPerPixel - 60) / 3.0;
    hfgD->setColWidth(0, twips(qRound(addOnWidth * 2)));
    hfgD->setColWidth(1, twips(qRound(addOnWidth - 280)));
    LoadAddOns();

    if (!hasEditRight()) {
        for (QWidget *w : std::initializer_list<QWidget *>{cmEdK, Command2, cmdUpA, cmdDnA, cmdUpW, cmdDnW, cmUpD, cmDnD})
            w->setEnabled(false);
        for (QWidget *w : {cmdPrK, cmdPrt, cmdPrd, cmdPo})
            w->hide();
    }
}

void frmEng::Tab1_Click(int index)
{
    const int left = currentTab_;
    currentTab_ = index;
    auto ask = [] {
        return Dialogs::msgBox(PendingQuestion, Dialogs::Buttons::YesNoCancel, Dialogs::Icon::Question);
    };
    bool back = false;
    // A store that failed (and said so) keeps the tab whose changes still wait.
    auto apply = [this, &back](void (frmEng::*store)(), QPushButton *applyButton) {
        (this->*store)();
        if (applyButton->isEnabled())
            back = true;
    };
    if (left == 0 && cmAp->isEnabled()) {
        switch (ask()) {
        case Dialogs::Answer::Yes: apply(&frmEng::ApplyAreas, cmAp); txtA->hide(); break;
        case Dialogs::Answer::No: CancelAreas(); txtA->hide(); break;
        default: back = true;
        }
    } else if (left == 1) {
        if (cmWp->isEnabled()) {
            switch (ask()) {
            case Dialogs::Answer::Yes: apply(&frmEng::ApplyWorkItems, cmWp); break;
            case Dialogs::Answer::No: CancelWorkItems(); break;
            default: back = true;
            }
            txtW->hide();
            cbW->hide();
        }
        if (cmdP->isEnabled()) {
            switch (ask()) {
            case Dialogs::Answer::Yes: apply(&frmEng::ApplyAddOns, cmdP); break;
            case Dialogs::Answer::No: CancelAddOns(); break;
            default: back = true;
            }
            txtD->hide();
        }
    }
    if (back) {
        // Back to the tab being left; nothing is pending on the one the user clicked.
        currentTab_ = left;
        const QSignalBlocker block(Tab1);
        Tab1->setCurrentIndex(left);
    }
}

void frmEng::closeEvent(QCloseEvent *event)
{
    txtS->hide();
    DbError e;
    if (!StoreLookupLists(&e) && !leaveUnsaved(e)) {
        event->ignore();
        return;
    }
    event->accept();
}

void frmEng::placeEditor(QWidget *editor, FlexGrid *grid, int row, int col, bool withHeight)
{
    const QRect cell = grid->visualRect(grid->model()->index(row, col));
    const QPoint at = grid->viewport()->mapTo(editor->parentWidget(), cell.topLeft());
    editor->setGeometry(QRect(at, withHeight ? cell.size() : QSize(cell.width(), editor->sizeHint().height())));
    editor->show();
    editor->raise();
    editor->setFocus();
}

// The grid whose cell the editor edits; null for any other control.
FlexGrid *frmEng::editorGrid(QObject *editor) const
{
    if (editor == txtA)
        return hfgA.value(CurrentAreaGrid);
    if (editor == txtW || editor == cbW || editor == cbW->lineEdit())
        return hfgW;
    if (editor == txtD)
        return hfgD;
    if (editor == txtS)
        return hfgS.value(CurrentListGrid);
    return nullptr;
}

// The editor closes with the focus on its grid, whose cell keeps what the editor wrote
// into it; the focus leaving is no step to the next cell.
void frmEng::leaveEditor(FlexGrid *grid)
{
    placingEditor_ = true;
    grid->setFocus(Qt::OtherFocusReason);
    for (QWidget *editor : {static_cast<QWidget *>(txtA), static_cast<QWidget *>(txtW),
                            static_cast<QWidget *>(cbW), static_cast<QWidget *>(txtD), static_cast<QWidget *>(txtS)})
        editor->hide();
    placingEditor_ = false;
}

// Esc: the cell as it was when the editor opened over it.
void frmEng::revertEditor(QObject *editor, FlexGrid *grid)
{
    if (editor == txtA) {
        const int i = currentAreaIndex();
        if (i >= 0 && i < areas_.size())
            areas_[i] = editorStart_;
        if (EditRow >= 0 && EditRow < grid->Rows())
            grid->setTextMatrix(EditRow, 0, editorStart_);
    } else if (editor == txtS) {
        if (listEditRow_ >= 0 && listEditRow_ < grid->Rows())
            grid->setTextMatrix(listEditRow_, 0, editorStart_);
    } else if (EditRow >= 1 && EditRow < grid->Rows()) {
        grid->setTextMatrix(EditRow, EditCol, editorStart_);
    }
    leaveEditor(grid);
}

// The keys every cell editor of the window reads alike: Ctrl+Tab and Ctrl+Shift+Tab leave
// the grid for the page's next or previous control, the cell keeping the text; Esc leaves
// the editor with the cell as it was; the Menu key and Shift+F10 open the grid's pop-up
// for the editor's row, as a right press on it does. True when the key was taken.
bool frmEng::editorKey(QObject *watched, QKeyEvent *key)
{
    FlexGrid *grid = editorGrid(watched);
    if (!grid)
        return false;
    bool next = true;
    if (tabKey(key, &next) == TabKey::ControlTab) {
        leaveEditor(grid);
        focusNextPrevChild(next);
        return true;
    }
    if (key->key() == Qt::Key_Escape && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        revertEditor(watched, grid);
        return true;
    }
    if (isMenuKey(key) && watched != txtS) {   // the pick lists have no pop-up
        grid->setCurrentCell(EditRow, watched == txtA ? 0 : EditCol);
        grid->pressByKey(Qt::RightButton);
        return true;
    }
    return false;
}

bool frmEng::eventFilter(QObject *watched, QEvent *event)
{
    // A pop-up opened over the editor (its grid's, by the Menu key) leaves it open.
    if (event->type() == QEvent::FocusOut && watched == txtA) {
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            txtA->hide();
        return false;
    }
    if (event->type() == QEvent::KeyPress && editorKey(watched, static_cast<QKeyEvent *>(event)))
        return true;
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const QString text = key->text();
    // Tab moves on as Enter does and Shift+Tab back one cell; neither is typed nor
    // takes the focus out of the grid.
    bool next = true;
    const bool tab = tabKey(key, &next) == TabKey::Tab;
    const bool back = !next;
    if (tab && (watched == txtW || watched == cbW || watched == cbW->lineEdit())) {
        if (back)
            previousCell(hfgW, 3, &frmEng::EditWorkItemCell);
        else
            NextWorkItemCell();
        return true;
    }
    if (tab && watched == txtD) {
        if (back)
            previousCell(hfgD, 1, &frmEng::EditAddOnCell);
        else
            NextAddOnCell();
        return true;
    }
    if (watched == txtW || watched == txtD) {
        if (watched == txtW && EditCol == 0 && !text.isEmpty() && !hfgD->TextMatrix(1, 0).isEmpty())
            Dialogs::msgBox(QStringLiteral("此工種包含細項加成"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        const bool number = watched == txtW ? (EditCol == 2 || EditCol == 3) : EditCol == 1;
        if (number && !enter && !text.isEmpty() && key->key() != Qt::Key_Backspace) {
            const QChar ch = text.at(0);
            if (!(ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) && ch != QLatin1Char('.')) {
                QApplication::beep();
                return true;
            }
        }
        if (enter) {
            if (watched == txtW)
                NextWorkItemCell();
            else
                NextAddOnCell();
            return true;
        }
    } else if ((watched == cbW || watched == cbW->lineEdit()) && enter) {
        NextWorkItemCell();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmEng::runExport(const QString &templateBase,
                       const std::function<bool(Worksheet &, DbError *)> &write)
{
    if (!HasExcel()) {
        Dialogs::msgBox(QStringLiteral("系統偵測無 Excel\r\n無法列印"), Dialogs::Buttons::Ok,
                        Dialogs::Icon::Warning);
        return;
    }
    ani->setEnabled(true);
    ani->show();
    ani->raise();
    QCoreApplication::processEvents();

    const QString path = VocabularyTemplatePath(templateBase);
    Workbook book;
    DbError e;
    bool written = false;
    QString whyNot;
    if (book.open(path, &whyNot)) {
        Worksheet sheet = book.sheet(1);
        written = write(sheet, &e);
    }
    ani->hide();
    ani->setEnabled(false);

    if (!book.isOpen()) {
        Dialogs::msgBox(QStringLiteral("無法開啟範本檔案\r\n") + path + (whyNot.isEmpty() ? QString() : "\r\n" + whyNot),
                        Dialogs::Buttons::Ok,
                        Dialogs::Icon::Critical);
        return;
    }
    if (!written) {
        reportError(e);
        return;
    }
    ShowWorkbook(book);
}

static std::function<bool(Worksheet &, DbError *)> fromQuery(const QString &query,
                                                             void (*write)(const Recordset &, Worksheet &))
{
    return [query, write](Worksheet &sheet, DbError *e) {
        const Recordset rows = Shared.MainDb.query(QStringLiteral("SELECT * FROM ") + sqlName(query), {}, e);
        if (*e)
            return false;
        write(rows, sheet);
        return true;
    };
}

void frmEng::ExportCategoryAreas()
{
    runExport(VocabularyTemplates::Categories, fromQuery(QStringLiteral("Pk2a"), WriteCategoryAreas));
}

void frmEng::ExportKindItems()
{
    runExport(VocabularyTemplates::Kinds, fromQuery(QStringLiteral("Pt2w"), WriteKindItems));
}

void frmEng::ExportItemAddOns()
{
    runExport(VocabularyTemplates::AddOns, fromQuery(QStringLiteral("Pt2w2d"), WriteItemAddOns));
}

void frmEng::ExportLookupLists()
{
    runExport(VocabularyTemplates::LookupLists,
              [](Worksheet &sheet, DbError *e) { return WriteLookupLists(Shared.MainDb, sheet, e); });
}

void frmEng::openListEditor(const QString &kind)
{
    Shared.EmListKind = kind;
    frmEm editor(this);
    editor.exec();
    if (kind == QLatin1String("k")) {
        LoadCategories();
        LoadAreas();
    } else {
        LoadKinds();
        LoadWorkItems();
        // The kind shown may be another now: the add-on pane goes with the first item
        // shown, unless add-on changes wait under the item they were made for.
        if (!cmdP->isEnabled()) {
            hfgW->setCurrentCell(1, qMax(hfgW->currentColumn(), 0));
            followCurrentWorkItem();
        }
    }
}
