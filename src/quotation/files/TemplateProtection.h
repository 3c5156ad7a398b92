#pragma once
// The template workbooks are opened in place by the spreadsheet outputs; making them
// read-only keeps a save of such an open workbook from overwriting its template.
#include <QString>
#include <QStringList>

// The template folders under the program folder, in the order they are visited.
QStringList TemplateFolders(const QString &programFolder);

// Makes every ordinary file of those folders read-only: not subfolders, not hidden
// files. A missing folder is passed over; a file whose permissions cannot be changed
// is skipped. Returns the number of files that could not be changed.
int ProtectTemplates(const QString &programFolder);
