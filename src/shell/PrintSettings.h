#pragma once
// The workbook print settings of the program folder.

// Reads Xp.ini and fastP.ini from the program folder into the shared print settings.
void LoadPrintSettings();
