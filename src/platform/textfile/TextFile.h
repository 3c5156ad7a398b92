#pragma once
// Line files as the program has always kept them: code page 950 (Big5) with CR LF.
// A text that code page 950 cannot hold is never dropped or replaced: such a file is
// written in UTF-8 with a byte-order mark, and a file that starts with the mark is
// read as UTF-8.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace TextFile {

// Encodes to code page 950; nullopt when a character has no code page 950 form. The
// user-defined blocks (造字) hold the Private Use Area from U+E000, as on Windows.
std::optional<QByteArray> toCp950(const QString &text);
// Decodes code page 950 (the user-defined blocks as above); bytes that are not valid
// code page 950 become U+FFFD.
QString fromCp950(const QByteArray &bytes);

// The bytes of a whole line file: lines joined and ended by CR LF, in code page 950
// when every line fits, else UTF-8 with a byte-order mark.
QByteArray encodeLines(const QStringList &lines);
// A file's text when its bytes are text: UTF-8 after a byte-order mark; else code page
// 950 when every byte is valid there; else UTF-8 when every byte is valid there (a file
// saved by another editor); nullopt (and the reason) when neither, or when the bytes
// after a byte-order mark are not all UTF-8.
std::optional<QString> decodeTextStrict(const QByteArray &bytes, QString *reason = nullptr);
// A file's text as decodeTextStrict reads it, each invalid byte as U+FFFD: UTF-8 after
// a byte-order mark, else code page 950.
QString decodeText(const QByteArray &bytes);
// Lines of a file's bytes: CR LF or LF ends a line; a last line without an end counts.
// Read as decodeTextStrict reads a file; when the whole is no text, each line is read
// alone and a line that is no text either is left out (never read with U+FFFD, so that
// no save writes the replacement over it). `damagedLine` gets the first such line, from
// 1, or 0.
QStringList decodeLines(const QByteArray &bytes, int *damagedLine = nullptr);
// The lines of decodeLines, each in its place: a line that is no text is nullopt, so that
// a reader of numbered lines can tell which one it lacks.
QList<std::optional<QString>> decodeLinesInPlace(const QByteArray &bytes);

// The reasons below are the user's words, one sentence or more, in Chinese: what the file
// system shows of the file (a folder in its place, a read-only file or folder), else the
// kind of failure. The system's own texts are English.

// What a file held when the program read or wrote it, to tell later whether someone else
// wrote it since. Two stamps of the same size and digest hold the same bytes: whoever wrote
// them, nothing is lost by writing over them.
struct FileStamp {
    qint64 size = -1;    // -1: no file was read or written
    QByteArray digest;   // BLAKE2b-256 of the bytes
    bool operator==(const FileStamp &) const = default;
};
FileStamp stampOf(const QByteArray &bytes);

// Reads the file's bytes; false (and the reason) when it cannot be read.
bool readBytes(const QString &path, QByteArray *bytes, QString *error = nullptr);
// Reads every line; false (and the reason) when the file cannot be read, or when a line
// is no text: `lines` then holds the other lines.
bool readLines(const QString &path, QStringList *lines, QString *error = nullptr);
// Reads every line in its place as decodeLinesInPlace does; false (and the reason) only
// when the file cannot be read.
bool readLinesInPlace(const QString &path, QList<std::optional<QString>> *lines, QString *error = nullptr);
// Writes the file whole, replacing it; a new file is its owner's alone, a replaced one
// keeps its permissions. False (and the reason, with its QFileDevice error
// number) when it cannot be written. The old file stays intact until the new one is complete.
bool writeLines(const QString &path, const QStringList &lines, QString *error = nullptr,
                int *errorNumber = nullptr);

enum class Replaced { Written, Failed, ChangedMeanwhile };
// Writes as writeLines does; with `expected`, over the file only while it still holds what
// `expected` says (or is gone): another copy of the program, here or on another workstation,
// may have saved it since. The compare and the replacing run under an exclusive lock on the
// file being replaced, which every copy takes for this write, so that no save lands between
// them; another copy's write step holds it for a moment only, and a lock not had within two
// seconds fails the write. ChangedMeanwhile writes nothing. `now` gets the file as this write
// left it (on ChangedMeanwhile, as it was found).
Replaced replaceLines(const QString &path, const QStringList &lines, const FileStamp *expected,
                      FileStamp *now, QString *error = nullptr, int *errorNumber = nullptr);

} // namespace TextFile
