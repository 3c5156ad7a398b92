/*
 * Shared steps of the record prints: a check for Excel that warns when it is absent, a busy bar
 * shown around slow work, a template opened with any failure reported, and the filled workbook
 * shown with its written path kept for lastWritten.
 */
#include "records/RecordWorkbook.h"

#include "common/Helpers.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/workbook/Spreadsheet.h"
#include "platform/workbook/Workbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QProgressBar>

static QString lastPath;

bool RecordWorkbook::spreadsheetPresent()
{
    if (HasExcel())
        return true;
    Dialogs::msgBox(QStringLiteral("系統偵測無 Excel\n無法列印"), Dialogs::Buttons::Ok,
                    Dialogs::Icon::Warning);
    return false;
}

QProgressBar *RecordWorkbook::makeAnimation(QWidget *parent)
{
    auto *ani = new QProgressBar(parent);
    ani->setObjectName(QStringLiteral("ani"));
    // A range of 0 to 0 turns the bar into an endless busy indicator instead of a percentage.
    ani->setRange(0, 0);
    ani->setTextVisible(false);
    ani->hide();
    ani->setEnabled(false);
    return ani;
}

void RecordWorkbook::startAnimation(QProgressBar *ani)
{
    ani->setEnabled(true);
    ani->show();
    ani->raise();
    // Lets the bar paint before the caller's blocking work begins.
    QCoreApplication::processEvents();
}

void RecordWorkbook::stopAnimation(QProgressBar *ani)
{
    ani->hide();
    ani->setEnabled(false);
}

bool RecordWorkbook::openTemplate(Workbook &book, const QString &path)
{
    QString whyNot;
    // A template that opens but has no valid first sheet is refused as well.
    if (book.open(path, &whyNot) && book.sheet(1).isValid())
        return true;
    Dialogs::msgBox(QStringLiteral("無法開啟範本檔\n") + QDir::toNativeSeparators(path)
                        + (whyNot.isEmpty() ? QString() : '\n' + whyNot),
                    Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    return false;
}

void RecordWorkbook::show(const Workbook &book)
{
    lastPath = ShowWorkbook(book);
}

QString RecordWorkbook::lastWritten()
{
    return lastPath;
}
