#pragma once
// Stored passwords: a salted one-way hash (Argon2id string form). A stored value that is
// not in that form is a password kept from older databases and is compared as plain
// text, exactly, case included.
#include <QString>

// Empty when the hash cannot be made (libsodium unavailable or out of memory); an empty
// stored value verifies nothing, so such a failure never opens an account.
QString hashPassword(const QString &password);
bool isPasswordHash(const QString &stored);
// Whether two password texts are the same password: equal character for character, case
// included. The one comparison of passwords as typed or as kept in plain text: the login,
// the staff window's and the settings window's confirmation boxes all go by it.
bool samePassword(const QString &a, const QString &b);
// An empty stored value never verifies.
bool verifyPassword(const QString &typed, const QString &stored);
// A hash that matches no password, made at the cost of hashPassword: checking a typed
// password against it costs what checking a real one costs.
QString unusablePasswordHash();
// Tests that do not measure what hashing costs make their hashes at the library's least
// cost, so that a busy machine does not run them out of time. A stored hash carries its
// own cost, so hashes of either cost verify alike. Never called by the program.
void useLeastPasswordHashCostForTests(bool least);
// How many hash checks verifyPassword has made in this run (what a login costs is
// measured in these, not in time).
int passwordHashChecks();
