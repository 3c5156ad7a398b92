#pragma once
// Configuration values with defaults, read from the environment. Secrets are never
// logged or shown.
#include <QString>

namespace Config {

QString mainDbPassword();   // VOSK_MAINDB_PASSWORD
QString statsDbPassword();  // VOSK_STATSDB_PASSWORD
QString superUserId();      // VOSK_SUPER_ID

// File names inside the folders.
inline const QString MainDbFile = QStringLiteral("vosk3lt.db");
inline const QString StatsDbFile = QStringLiteral("sta.db");
inline const QString ReportDbFile = QStringLiteral("pt.db");
inline const QString AutoSaveFile = QStringLiteral("autosave.vsk");

} // namespace Config
