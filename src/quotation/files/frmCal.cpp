/*
 * Builds the statistics dialog: a seven-column grid with one fixed row and one fixed column, four
 * coloured buttons below it, and a busy bar over the grid that stays hidden until printing. The
 * owner fills the grid by calling PrepareGrid once, then ShowRows for a view, then
 * HideColumnsByRights. The two view buttons only hide the dialog and emit a signal, so the owner
 * runs the other view and fills this same dialog again. The print button copies every visible grid
 * cell into the first sheet of a workbook template, turning number texts and percentages back into
 * numbers.
 */
#include "quotation/files/frmCal.h"

#include "common/Helpers.h"
#include "common/Numbers.h"
#include "common/Twips.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/grid/FlexGrid.h"
#include "platform/workbook/Spreadsheet.h"
#include "platform/workbook/Workbook.h"
#include "shell/ProgramFolder.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

// All four buttons share this font and frame; only the background colour and boldness differ. The
// font names a second family for systems without the first, and a disabled button greys its
// caption.
static QPushButton *button(QWidget *parent, const char *name, const QString &caption,
                           const QString &colour, bool bold)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    QFont f;
    f.setFamilies({QStringLiteral("新細明體"), QStringLiteral("AR PL UMing TW")});
    f.setPointSizeF(11.25);
    f.setBold(bold);
    b->setFont(f);
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid #808080; padding: 0px; }"
                                    "QPushButton:disabled { color: #808080; }")
                         .arg(colour));
    return b;
}

frmCal::frmCal(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmCal"));
    setWindowTitle(QStringLiteral("統計"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The size is given in twips and converted, as every geometry in this dialog is.
    setFixedSize(twipsSize(9765, 6030));

    hfgC = new FlexGrid(this);
    hfgC->setObjectName(QStringLiteral("hfgC"));
    hfgC->setCols(StatGrid::Cols);
    // One header row and one empty data row until ShowRows sets the real row count.
    hfgC->setRows(2);
    hfgC->setFixedRows(1);
    hfgC->setFixedCols(1);
    hfgC->setGeometry(twipsRect(75, 75, 9615, 5340));

    Command3 = button(this, "Command3", QStringLiteral("列  印"), QStringLiteral("#FFFF80"), false);
    Command3->setGeometry(twipsRect(90, 5535, 990, 390));
    Command2 = button(this, "Command2", QStringLiteral("依 區 域"), QStringLiteral("#C0FFC0"), true);
    Command2->setGeometry(twipsRect(1350, 5535, 2700, 390));
    Command1 = button(this, "Command1", QStringLiteral("依 工 種"), QStringLiteral("#C0FFC0"), true);
    Command1->setGeometry(twipsRect(4275, 5535, 2700, 390));
    cmdExit = button(this, "cmdExit", QStringLiteral("離        開"), QStringLiteral("#FFC0C0"), false);
    // As wide as its spaced caption in our fonts, the right edge kept.
    const int exitWidth = qMax(twips(1215), cmdExit->fontMetrics().horizontalAdvance(cmdExit->text()) + twips(150));
    // The x position keeps the right edge at 8475 + 1215 twips. A caption wider than 1215 twips
    // plus the margin grows the button leftwards instead of past the dialog's edge.
    cmdExit->setGeometry(twips(8475 + 1215) - exitWidth, twips(5550), exitWidth, twips(390));

    ani = new QProgressBar(this);
    ani->setObjectName(QStringLiteral("ani"));
    // A range of 0 to 0 makes the bar an indeterminate busy indicator with no percentage.
    ani->setRange(0, 0);
    ani->setTextVisible(false);
    ani->setGeometry(twipsRect(3105, 2385, 3345, 555));
    ani->hide();

    connect(Command1, &QPushButton::clicked, this, &frmCal::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmCal::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmCal::Command3_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmCal::cmdExit_Click);

    // Centred on the primary screen's free area; without a screen the dialog keeps Qt's own
    // placement.
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void frmCal::PrepareGrid()
{
    // Widths with every right granted; HideColumnsByRights can only narrow columns to 0
    // afterwards.
    const QList<int> widths = StatGrid::widths(false, false);
    for (int c = 0; c < StatGrid::Cols; ++c)
        hfgC->setColWidth(c, twips(widths[c]));
    const QStringList headers = StatGrid::headers(false);
    // Column 1's header depends on the view and is set by ShowRows; column 0 gets no header text.
    for (int c = 2; c < StatGrid::Cols; ++c)
        hfgC->setTextMatrix(0, c, headers[c]);
}

void frmCal::ShowRows(const StatGridRows &rows, const QString &header)
{
    hfgC->setTextMatrix(0, 1, header);
    // One grid row per data row plus the header row; an empty StatGridRows leaves the header
    // alone.
    hfgC->setRows(int(rows.rows.size()) + 1);
    for (int r = 0; r < rows.rows.size(); ++r)
        for (int c = 1; c < StatGrid::Cols; ++c) {
            // value(c) gives an empty text when a row holds fewer than seven texts. Column 0 is
            // never written, and columns 2 to 6 hold figures, hence the right alignment.
            hfgC->setTextMatrix(r + 1, c, rows.rows[r].value(c));
            if (c >= 2)
                hfgC->setCellAlignment(r + 1, c, Qt::AlignRight | Qt::AlignVCenter);
        }
    // The total row is the last data row, which sits at grid index rows.size() because of the
    // header row.
    if (rows.hasTotal)
        for (int c = 1; c < StatGrid::Cols; ++c)
            hfgC->setCellBackColor(int(rows.rows.size()), c, QColor(255, 192, 192));
}

void frmCal::HideColumnsByRights(bool noPriceRight, bool noCostRight)
{
    const QList<int> widths = StatGrid::widths(noPriceRight, noCostRight);
    // Only zero widths are applied, so every other column keeps the width PrepareGrid gave it.
    for (int c = 0; c < StatGrid::Cols; ++c)
        if (widths[c] == 0)
            hfgC->setColWidth(c, 0);
}

void frmCal::Command1_Click()
{
    // hide, not close: with WA_DeleteOnClose a close would delete the dialog the owner is about to
    // refill.
    hide();
    emit byKindRequested();
}

void frmCal::Command2_Click()
{
    hide();
    emit byAreaRequested();
}

void frmCal::cmdExit_Click()
{
    // Because of WA_DeleteOnClose this also deletes the dialog.
    close();
}

void frmCal::Command3_Click()
{
    if (!HasExcel()) {
        Dialogs::msgBox(QStringLiteral("系統偵測無 Excel\r\n無法列印"), Dialogs::Buttons::Ok,
                        Dialogs::Icon::Warning);
        return;
    }
    const QString path = ProgramFolder::file(QStringLiteral("Pother/統計.xlsx"));
    Workbook book;
    if (QString whyNot; !book.open(path, &whyNot)) {
        Dialogs::msgBox(QStringLiteral("無法開啟範本 ") + path + (whyNot.isEmpty() ? QString() : "\r\n" + whyNot),
                        Dialogs::Buttons::Ok,
                        Dialogs::Icon::Critical);
        return;
    }
    ani->show();
    ani->raise();
    // Lets the busy bar paint before the workbook work blocks the event loop.
    QApplication::processEvents();
    Worksheet sheet = book.sheet(1);
    // Grid row i goes to sheet row i + 1 and grid column j to sheet column j. Column 0 is never
    // copied, and zero-width columns are skipped, so figures the user may not see are not printed.
    for (int i = 0; i < hfgC->Rows(); ++i)
        for (int j = 1; j < StatGrid::Cols; ++j) {
            if (hfgC->colWidth(j) == 0)
                continue;
            const QString text = hfgC->TextMatrix(i, j);
            const auto [number, percent] = SplitPercent(text);
            // Header cells stay text even when numeric. A data cell "12,345" is written as a
            // number; "46%" splits into 46 and is written as 0.46 with the format 0%; anything
            // else non-empty is written as text.
            if (i > 0 && IsNumber(text)) {
                sheet.setNumber(i + 1, j, ReadNumber(text));
            } else if (i > 0 && percent && IsNumber(number)) {
                sheet.setNumber(i + 1, j, ReadNumber(number) / 100);
                sheet.setNumberFormat(i + 1, j, QStringLiteral("0%"));
            } else if (!text.isEmpty()) {
                sheet.setText(i + 1, j, text);
            }
        }
    ShowWorkbook(book);
    ani->hide();
}
