#pragma once

// Reads Mdbpath.ini into the three folders and opens the main database into
// Shared.MainDb; asks for the database folder once when the file cannot be found.
// Reports failures itself; true when Shared.MainDb is open afterwards.
bool OpenMainDb();

// Installs the program folder on a start that finds it empty; the super user's first
// password is taken from VOSK_SUPER_PASSWORD or asked for once. False when the
// user gave up or the install failed (already reported).
bool EnsureProgramFolder();
