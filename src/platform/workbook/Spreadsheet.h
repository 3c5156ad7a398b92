#pragma once
// The spreadsheet program that shows written workbooks. One rule decides both whether
// there is one (the Excel presence test) and what opens a workbook: the program named by
// VOSK_SPREADSHEET, possibly with arguments in shell quoting ("%f" for the file, else the
// file comes last; "none": no spreadsheet), else the desktop's handler for .xlsx, else an
// installed LibreOffice (soffice on the path).
#include <QString>
#include <QStringList>
#include <functional>

class Workbook;

namespace Spreadsheet {

// The command that opens a workbook: program and arguments, "%f" standing for the file.
// Empty when there is no spreadsheet program.
QStringList command();
bool available();
// Starts the program on the file and returns at once; false when there is no program or
// no file. A program that cannot be started, or that ends with a failure soon after its
// start, calls `failed` when that happens, from the event loop. A program still running,
// or one that ended at once with success (it handed the file on), shows the workbook.
bool open(const QString &path, std::function<void()> failed = {});

}   // namespace Spreadsheet

// Writes the filled workbook to the cache folder and opens it in the spreadsheet program,
// without waiting for it. When that fails, now or as the program fails soon after, the user
// is told, with the workbook's full path when it was written (the file is kept). Returns
// the written path, "" when nothing was written.
QString ShowWorkbook(const Workbook &book);
