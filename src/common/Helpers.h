#pragma once
// Small helpers that windows of every subsystem call.
#include <QDate>
#include <QString>

// A spreadsheet program is named in the settings (VOSK_SPREADSHEET: a program found on the
// path, or "none" for no spreadsheet), or one is registered for .xlsx files, or LibreOffice
// is installed.
bool HasExcel();
// Waits the given seconds on a monotonic clock while window events keep running.
void WaitSeconds(float seconds);
// The stroke-count prefix "01".."30" (or "33") of a name's first character. Texts not
// beginning with an ideograph (digits, letters, marks, empty) give "01".
QString GetStrokeBucket(const QString &text);
QString PairFirst(const QString &pair);
QString PairSecond(const QString &pair);
QString PairAsText(const QString &pair);
// A telephone or fax number of a record's pair ("02;27231234") as it prints: the area
// code, a blank and the number, as the record lists show it; "" when the pair holds no
// number (an area code alone is no number to call).
QString PhoneText(const QString &pair);
// Rights as "0"/"1", least significant bit first, at least twelve characters.
QString RightsText(qint16 rights);
// "," between groups of three digits of the integer part; sign and fraction kept.
QString GroupThousands(const QString &number);

// The day an era date names ("91/9/5", "110/01/05": era year = year - 1911); invalid for
// any other text (an empty box, a document edited elsewhere).
QDate RocDateValue(const QString &rocDate);
