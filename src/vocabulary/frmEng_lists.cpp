// Tab 2 of the vocabulary window: the other pick lists.
#include "vocabulary/frmEng.h"

#include "common/Twips.h"
#include "platform/grid/FlexGrid.h"
#include "shell/SharedState.h"
#include "vocabulary/frmEngParts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

using namespace EngParts;

void frmEng::buildListsTab(QWidget *page)
{
    struct Place {
        int left, top, width, height;
        QColor color;
    };
    const QColor purple(192, 0, 192), blue(0, 0, 192), brown(192, 64, 0);
    const Place places[13] = {
        {75, 675, 1440, 7140, purple},   {1575, 675, 1440, 7140, purple}, {3075, 675, 1515, 7140, purple},
        {6150, 675, 2190, 1515, blue},   {8400, 675, 2340, 1515, blue},   {6150, 4575, 3075, 1515, blue},
        {4650, 675, 1440, 3315, purple}, {4650, 4425, 1440, 3390, purple}, {6165, 6450, 3030, 1365, blue},
        {6165, 2475, 1485, 1740, brown}, {7695, 2475, 1485, 1740, brown}, {9225, 2475, 1485, 1740, brown},
        {9270, 4545, 1410, 3270, purple},
    };
    const QList<LookupListDef> &lists = LookupLists();
    QList<QLabel *> captions;
    for (int i = 0; i < 13; ++i) {
        const Place &p = places[i];
        FlexGrid *g = plainGrid(page, "hfgS", 9);
        g->setObjectName(QStringLiteral("hfgS") + QString::number(i));
        g->setGeometry(onPage(p.left, p.top, p.width, p.height));
        g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        g->setClickByKeys(true);
        auto *caption = new QLabel(lists[i].caption, page);
        caption->setFont(vocabFont(11.25));
        setForeColor(caption, p.color);
        caption->adjustSize();
        captions << caption;
        connect(g, &FlexGrid::mouseDown, this,
                [this, i](Qt::MouseButton b, int row, int col) { hfgS_MouseDown(i, b, row, col); });
        for (QScrollBar *s : {g->verticalScrollBar(), g->horizontalScrollBar()})
            connect(s, &QScrollBar::valueChanged, this, [this] { txtS->hide(); });
        hfgS << g;
    }
    // Our tab row and captions are taller than the places allow for: a caption stands in
    // the page and clear of the list above it, and its list starts below it.
    for (int i = 0; i < 13; ++i) {
        FlexGrid *g = hfgS[i];
        QLabel *caption = captions[i];
        int top = qMax(0, g->y() - caption->height());
        for (FlexGrid *above : hfgS)
            if (above->y() < g->y() && above->geometry().bottom() >= top
                && above->x() < g->geometry().right() && g->x() < above->geometry().right())
                top = above->geometry().bottom() + 1;
        const int gridTop = qMax(g->y(), top + caption->height());
        g->setGeometry(g->x(), gridTop, g->width(), g->geometry().bottom() + 1 - gridTop);
        caption->move(g->x(), gridTop - caption->height());
    }
    txtS = named(new QLineEdit(page), "txtS", onPage(0, 0, 1365, 315));
    txtS->setFrame(false);
    txtS->installEventFilter(this);
    txtS->hide();
    // In the captions' line at the page's top.
    const QRect printPlace = onPage(9855, 315, 870, 345);
    cmdPo = button(QStringLiteral("列印"), "cmdPo", page,
                   QRect(printPlace.x(), 0, printPlace.width(), captions.first()->height()), 9.75);
    setBackColor(cmdPo, QColor(255, 255, 192));
    // Tab as the page reads, line by line of captions: 單位 to 付款方式 and 列印 at the
    // top, then 客戶分類 to 報價單項備註, 供應材料, 頁尾備註 and 比例, and 工程案名 last.
    const QList<QWidget *> chain{hfgS[0], hfgS[1], hfgS[2], hfgS[6], hfgS[3], hfgS[4], cmdPo,
                                 hfgS[9], hfgS[10], hfgS[11], hfgS[7], hfgS[5], hfgS[12], hfgS[8]};
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
    connect(txtS, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!txtS->isHidden() && CurrentListGrid >= 0 && CurrentListGrid < hfgS.size())
            hfgS[CurrentListGrid]->setTextMatrix(listEditRow_, 0, text);
    });
    connect(cmdPo, &QPushButton::clicked, this, &frmEng::ExportLookupLists);
}

void frmEng::LoadLookupLists()
{
    const QList<LookupListDef> &lists = LookupLists();
    listsLoaded_ = true;
    loadedLists_.clear();
    for (int i = 0; i < lists.size(); ++i) {
        FlexGrid *grid = hfgS[i];
        // The column takes the whole list beside the scroll bar, so that an entry such as
        // 實際數量計價 shows whole in our fonts.
        grid->setColWidth(0, grid->width() - 2 * grid->frameWidth() - grid->verticalScrollBar()->sizeHint().width());
        DbError e;
        const QStringList values = ReadColumn(Shared.MainDb, lists[i].table, lists[i].valueColumn,
                                              lists[i].orderColumn, &e);
        if (reportError(e))
            listsLoaded_ = false;
        loadedLists_ << values;
        grid->setRows(int(values.size()));
        grid->clearAll();
        for (int r = 0; r < values.size(); ++r)
            grid->setTextMatrix(r, 0, values[r]);
    }
}

bool frmEng::StoreLookupLists(DbError *error)
{
    // Lists that could not be read are not written back: that would empty the tables.
    if (!listsLoaded_)
        return true;
    QList<QStringList> lists;
    for (FlexGrid *grid : hfgS) {
        QStringList values;
        for (int r = 0; r < grid->Rows(); ++r)
            values << grid->TextMatrix(r, 0);
        lists << values;
    }
    QStringList kept;
    if (!::StoreLookupLists(Shared.MainDb, loadedLists_, lists, &kept, error))
        return false;
    reportKept(kept);
    return true;
}

void frmEng::hfgS_MouseDown(int i, Qt::MouseButton button, int row, int col)
{
    if (!hasEditRight() || button != Qt::LeftButton)
        return;
    FlexGrid *grid = hfgS[i];
    EditCol = qMax(col, 0);
    EditRow = row;
    CurrentListGrid = i;
    if (grid->Rows() == 0 || !grid->TextMatrix(grid->Rows() - 1, 0).isEmpty())
        grid->setRows(grid->Rows() + 1);
    // A click below the last entry edits the empty row at the end.
    if (EditRow < 0 || EditRow >= grid->Rows())
        EditRow = grid->Rows() - 1;
    listEditRow_ = EditRow;
    grid->setCurrentCell(EditRow, 0);
    txtS->hide();
    placeEditor(txtS, grid, EditRow, 0, true);
    editorStart_ = grid->TextMatrix(EditRow, 0);
    txtS->setText(editorStart_);
    txtS->selectAll();
}
