#pragma once
// Shared steps of the record prints: the spreadsheet check, the busy indicator and
// showing the filled template.
#include <QString>

class QProgressBar;
class QWidget;
class Workbook;

namespace RecordWorkbook {
// HasExcel, or the message "系統偵測無 Excel" / "無法列印"; true when printing may go on.
bool spreadsheetPresent();
// A busy indicator named "ani" over `parent`, hidden until started.
QProgressBar *makeAnimation(QWidget *parent);
void startAnimation(QProgressBar *ani);
void stopAnimation(QProgressBar *ani);
// Opens a template; a missing or damaged one is reported and gives false.
bool openTemplate(Workbook &book, const QString &path);
// Shows the filled workbook in the spreadsheet program (a failure is told with the
// workbook's path); remembers where it was written.
void show(const Workbook &book);
// The file the last record print was written to (tests read it).
QString lastWritten();
} // namespace RecordWorkbook
