#include "platform/textfile/TextFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <cerrno>
#include <iconv.h>

namespace TextFile {

namespace {

const QByteArray Bom("\xEF\xBB\xBF", 3);

// Converts between UTF-8 and code page 950 with iconv; false on the first character
// that cannot be converted (when `lenient`, such bytes become U+FFFD instead).
bool convert(const char *to, const char *from, const QByteArray &in, QByteArray *out,
             bool lenient)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    out->clear();
    out->reserve(in.size() * 2 + 16);
    QByteArray src = in;
    char *inPtr = src.data();
    size_t inLeft = size_t(src.size());
    char buf[4096];
    bool ok = true;
    while (inLeft > 0) {
        char *outPtr = buf;
        size_t outLeft = sizeof buf;
        const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out->append(buf, int(sizeof buf - outLeft));
        if (r == size_t(-1)) {
            if (errno == E2BIG)
                continue;
            if (!lenient) {
                ok = false;
                break;
            }
            // Skip one bad byte (or an incomplete tail) and mark it.
            out->append("\xEF\xBF\xBD");
            ++inPtr;
            --inLeft;
        }
    }
    iconv_close(cd);
    return ok;
}

} // namespace

std::optional<QByteArray> toCp950(const QString &text)
{
    QByteArray out;
    if (!convert("CP950", "UTF-8", text.toUtf8(), &out, false))
        return std::nullopt;
    return out;
}

QString fromCp950(const QByteArray &bytes)
{
    QByteArray out;
    convert("UTF-8", "CP950", bytes, &out, true);
    return QString::fromUtf8(out);
}

QByteArray encodeLines(const QStringList &lines)
{
    QString joined;
    for (const QString &l : lines)
        joined += l + QStringLiteral("\r\n");
    if (auto cp = toCp950(joined))
        return *cp;
    return Bom + joined.toUtf8();
}

std::optional<QString> decodeTextStrict(const QByteArray &bytes)
{
    if (bytes.startsWith(Bom))
        return QString::fromUtf8(bytes.mid(3));
    QByteArray utf8;
    if (convert("UTF-8", "CP950", bytes, &utf8, false))
        return QString::fromUtf8(utf8);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (!decoder.hasError())
        return text;
    return std::nullopt;
}

QString decodeText(const QByteArray &bytes)
{
    if (auto text = decodeTextStrict(bytes))
        return *text;
    return fromCp950(bytes);
}

QStringList decodeLines(const QByteArray &bytes)
{
    const QString text = decodeText(bytes);
    QStringList lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    return lines;
}

bool readLines(const QString &path, QStringList *lines, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    *lines = decodeLines(f.readAll());
    return true;
}

bool writeLines(const QString &path, const QStringList &lines, QString *error, int *errorNumber)
{
    const QByteArray bytes = encodeLines(lines);
    QSaveFile f(path);
    // Unbuffered, so that the write itself meets a full disk: an error while the buffer is
    // flushed at commit would not stop the commit. A nearly full disk takes part of the
    // bytes and reports no error: only a write of every byte may replace the file.
    bool ok = f.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    qint64 written = -1;
    if (ok) {
        written = f.write(bytes);
        ok = written == bytes.size();
    }
    ok = ok && f.commit();
    if (ok)
        return true;
    const bool shortWrite = written >= 0 && written < bytes.size();
    if (error)
        *error = shortWrite ? QStringLiteral("只寫入 %1 個位元組，應寫入 %2 個 (磁碟空間不足?)")
                                  .arg(written)
                                  .arg(bytes.size())
                            : f.errorString();
    if (errorNumber)
        *errorNumber = shortWrite ? int(QFileDevice::ResourceError) : int(f.error());
    return false;
}

} // namespace TextFile
