#pragma once
// The workbook print settings of the program folder.

#include <QString>

// Reads Xp.ini and fastP.ini from the program folder into the shared print settings. A
// file that is missing or cannot be read gives the installed defaults and is left as it
// is; returns what to tell the user about such files, empty when there is nothing.
QString LoadPrintSettings();
