#pragma once
// auto.ini in the program folder: line 1 "1" when autosave is on, line 2 the interval
// as typed in the settings window (digits, possibly none).
#include <QString>
#include <QStringList>

inline const QString AutoSaveIniFile = QStringLiteral("auto.ini");

// The number a text begins with: blanks skipped, an optional sign, digits, one point
// and an optional exponent; 0 when it begins with no number.
double LeadingNumber(const QString &text);
// An interval line as a whole number: rounded half to even, kept within the 16-bit range (above 32767 reads 32767).
qint16 AutoSaveIntervalOf(const QString &text);

// Sets Shared.AutoSaveOn and Shared.AutoSaveInterval from auto.ini; a missing file
// leaves autosave off, and so does a file that cannot be read, which is left as it is.
// Returns what to tell the user about such a file; empty when there is nothing to tell.
QString LoadAutoSave();
// The two lines the settings window writes.
QStringList AutoSaveLines(bool on, const QString &intervalText);
