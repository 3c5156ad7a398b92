/*
 * Each setting is its environment variable when that is set and not empty, or else a built-in
 * fallback, read anew on every call.
 */
#include "shell/Config.h"

#include <QtGlobal>

namespace Config {

static QString setting(const char *name, const char *fallback)
{
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? QString::fromLatin1(fallback) : v;
}

QString mainDbPassword() { return setting("VOSK_MAINDB_PASSWORD", "qazorbexnuwpj"); }
QString statsDbPassword() { return setting("VOSK_STATSDB_PASSWORD", "kowmlrtnzpa"); }
QString superUserId() { return setting("VOSK_SUPER_ID", "qorm"); }

} // namespace Config
