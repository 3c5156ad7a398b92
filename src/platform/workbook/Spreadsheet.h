#pragma once
// The spreadsheet program that shows written workbooks. One rule decides both whether
// there is one (the Excel presence test) and what opens a workbook: the program named by
// VOSK_SPREADSHEET, possibly with arguments in shell quoting ("%f" for the file, else the
// file comes last; "none": no spreadsheet), else the desktop's handler for .xlsx.
#include <QString>
#include <QStringList>

class Workbook;

namespace Spreadsheet {

// The command that opens a workbook: program and arguments, "%f" standing for the file.
// Empty when there is no spreadsheet program.
QStringList command();
bool available();
// Starts the program on the file; false when there is none, it cannot be started, or it
// ends at once with a failure (a program still running after a moment counts as showing it).
bool open(const QString &path);

}   // namespace Spreadsheet

// Writes the filled workbook to the cache folder and opens it in the spreadsheet program.
// When that fails the user is told, with the workbook's full path when it was written (the
// file is kept). Returns the written path, "" when nothing was written.
QString ShowWorkbook(const Workbook &book);
