#include "platform/textfile/TextFile.h"

#include "platform/textfile/OwnerOnly.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <QStringDecoder>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <iconv.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace TextFile {

namespace {

const QByteArray Bom("\xEF\xBB\xBF", 3);

// Converts between UTF-8 and code page 950 with iconv, one piece after another into
// the same output: a text is converted in large runs, not character by character.
class Converter {
public:
    Converter(const char *to, const char *from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (ok())
            iconv_close(cd_);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Appends the conversion of `size` bytes to `out`; false on the first character
    // that cannot be converted (when `lenient`, such bytes become U+FFFD instead).
    bool append(const char *in, qsizetype size, QByteArray *out, bool lenient)
    {
        if (!ok())
            return false;
        char *inPtr = const_cast<char *>(in);   // iconv reads it only
        size_t inLeft = size_t(size);
        qsizetype used = out->size();
        while (inLeft > 0) {
            // Code page 950 takes at most 2 bytes for a character that UTF-8 writes in
            // 1 to 3, UTF-8 at most 3 for 2: twice the input always fits.
            out->resize(used + qsizetype(inLeft) * 2 + 16);
            char *outPtr = out->data() + used;
            size_t outLeft = size_t(out->size() - used);
            const size_t r = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            used = outPtr - out->data();
            if (r == size_t(-1) && errno != E2BIG) {
                if (!lenient) {
                    out->resize(used);
                    return false;
                }
                // Skip one bad byte (or an incomplete tail) and mark it.
                out->resize(used);
                out->append("\xEF\xBF\xBD");
                used = out->size();
                ++inPtr;
                --inLeft;
            }
        }
        out->resize(used);
        return true;
    }

private:
    iconv_t cd_;
};

// Code page 950 leaves three blocks of lead bytes to the firm's own characters (造字:
// rare name characters). Windows maps them, row by row, onto the Private Use Area from
// U+E000; the system's table rejects them, so they are mapped here as Windows does.
struct UserBlock {
    uchar firstLead, lastLead;
    char16_t first;
};
constexpr UserBlock UserBlocks[] = {{0xFA, 0xFE, 0xE000}, {0x8E, 0xA0, 0xE311}, {0x81, 0x8D, 0xEEB8}};
constexpr int TrailsPerLead = 157;   // 0x40-0x7E, then 0xA1-0xFE
// The Private Use characters the blocks hold, one after another.
constexpr char16_t UserBlocksFirst = 0xE000, UserBlocksLast = 0xF6B0;

int trailIndex(uchar trail)
{
    if (trail >= 0x40 && trail <= 0x7E)
        return trail - 0x40;
    if (trail >= 0xA1 && trail <= 0xFE)
        return trail - 0xA1 + 63;
    return -1;
}

// The Private Use character of a user-defined code; 0 when the bytes are none.
char16_t userCharacter(uchar lead, uchar trail)
{
    const int t = trailIndex(trail);
    if (t < 0)
        return 0;
    for (const UserBlock &b : UserBlocks)
        if (lead >= b.firstLead && lead <= b.lastLead)
            return char16_t(b.first + (lead - b.firstLead) * TrailsPerLead + t);
    return 0;
}

// The two bytes of a Private Use character in the user-defined blocks; empty otherwise.
QByteArray userCode(char16_t c)
{
    for (const UserBlock &b : UserBlocks) {
        const int n = c - b.first;
        if (n < 0 || n >= (b.lastLead - b.firstLead + 1) * TrailsPerLead)
            continue;
        const int t = n % TrailsPerLead;
        const char bytes[] = {char(b.firstLead + n / TrailsPerLead), char(t < 63 ? 0x40 + t : 0xA1 + t - 63)};
        return QByteArray(bytes, 2);
    }
    return {};
}

// Decodes code page 950 with the user-defined blocks; nullopt on invalid bytes unless
// `lenient`, which marks each with U+FFFD.
std::optional<QString> decodeCp950(const QByteArray &bytes, bool lenient)
{
    Converter toUtf8("UTF-8", "CP950");
    QByteArray utf8;
    utf8.reserve(bytes.size() * 3 / 2 + 16);
    qsizetype start = 0;
    auto flush = [&](qsizetype end) {
        return toUtf8.append(bytes.constData() + start, end - start, &utf8, lenient);
    };
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const uchar lead = uchar(bytes[i]);
        if (lead < 0x81 || lead == 0xFF || i + 1 == n) {
            ++i;
            continue;
        }
        if (const char16_t c = userCharacter(lead, uchar(bytes[i + 1]))) {
            if (!flush(i))
                return std::nullopt;
            utf8 += QStringView(&c, 1).toUtf8();
            start = i + 2;
        }
        i += 2;
    }
    if (!flush(n))
        return std::nullopt;
    return QString::fromUtf8(utf8);
}

// The line number (from 1) of the first line whose bytes are not UTF-8.
int firstNonUtf8Line(const QByteArray &bytes)
{
    const QList<QByteArray> lines = bytes.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString line = decoder.decode(lines[i]);   // decodes only when taken as a text
        if (decoder.hasError())
            return i + 1;
    }
    return lines.size();
}

// The line number (from 1) of the first line whose bytes are neither code page 950 nor
// UTF-8; of the first that is not code page 950 when each line is one or the other.
int firstNonTextLine(const QByteArray &bytes)
{
    const QList<QByteArray> lines = bytes.split('\n');
    int firstNotCp950 = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (decodeCp950(lines[i], false))
            continue;
        if (firstNotCp950 == 0)
            firstNotCp950 = i + 1;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString line = decoder.decode(lines[i]);   // decodes only when taken as a text
        if (decoder.hasError())
            return i + 1;
    }
    return firstNotCp950;
}

// Why a file could not be read, from what the file system shows of it.
QString readFailure(const QString &path, QFileDevice::FileError error)
{
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("這是一個資料夾，不是檔案。");
    if (!info.exists())
        return QStringLiteral("找不到這個檔案。");
    if (!info.isReadable())
        return QStringLiteral("沒有讀取這個檔案的權限。");
    return QStringLiteral("讀取時發生錯誤 (錯誤 %1)。").arg(int(error));
}

// Why a file could not be written: the file system's state first, then the error the
// failed write met (`writeErrno`, 0 when none was seen).
QString writeFailure(const QString &path, QFileDevice::FileError error, int writeErrno)
{
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("這是一個資料夾，不是檔案。");
    const QFileInfo folder(info.absolutePath());
    const QString shownFolder = QDir::toNativeSeparators(folder.absoluteFilePath());
    if (!folder.isDir())
        return QStringLiteral("資料夾 %1 不存在。").arg(shownFolder);
    if (QStorageInfo(folder.absoluteFilePath()).isReadOnly())
        return QStringLiteral("資料夾 %1 所在的磁碟是唯讀的。").arg(shownFolder);
    if (info.exists() && !info.isWritable())
        return QStringLiteral("檔案是唯讀的。");
    if (!folder.isWritable())
        return QStringLiteral("資料夾 %1 是唯讀的，或沒有寫入的權限。").arg(shownFolder);
    switch (writeErrno) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁碟空間不足。");
    case EFBIG:
        return QStringLiteral("檔案超過系統允許的大小。");
    case EIO:
        return QStringLiteral("磁碟讀寫錯誤。");
    default:
        return QStringLiteral("寫入時發生錯誤 (錯誤 %1)。").arg(int(error));
    }
}

} // namespace

std::optional<QByteArray> toCp950(const QString &text)
{
    // Runs between user-defined characters go to iconv whole, in slices small enough to
    // stay in the processor's cache.
    constexpr qsizetype Slice = 16384;
    Converter fromUtf8("CP950", "UTF-8");
    QByteArray out;
    out.reserve(text.size() * 2);
    const QChar *chars = text.constData();
    qsizetype start = 0;
    auto flush = [&](qsizetype end) {
        while (start < end) {
            qsizetype stop = qMin(end, start + Slice);
            if (stop < end && chars[stop - 1].isHighSurrogate())
                --stop;   // a pair stays whole
            const QByteArray utf8 = QStringView(chars + start, stop - start).toUtf8();
            if (!fromUtf8.append(utf8.constData(), utf8.size(), &out, false))
                return false;
            start = stop;
        }
        return true;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = chars[i].unicode();
        if (c < UserBlocksFirst || c > UserBlocksLast)
            continue;
        if (!flush(i))
            return std::nullopt;
        out += userCode(c);
        start = i + 1;
    }
    if (!flush(text.size()))
        return std::nullopt;
    return out;
}

QString fromCp950(const QByteArray &bytes)
{
    return decodeCp950(bytes, true).value_or(QString());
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

std::optional<QString> decodeTextStrict(const QByteArray &bytes, QString *reason)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    if (bytes.startsWith(Bom)) {
        // A marked file that is damaged would read with replacement characters, and a
        // save would write them over the original: it is no text.
        const QString text = utf8.decode(bytes.mid(3));
        if (!utf8.hasError())
            return text;
        if (reason)
            *reason = QStringLiteral("檔案標明為 UTF-8 文字，但第 %1 行有不是 UTF-8 的位元組。")
                          .arg(firstNonUtf8Line(bytes.mid(3)));
        return std::nullopt;
    }
    if (auto text = decodeCp950(bytes, false))
        return text;
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    if (reason)
        *reason = QStringLiteral("檔案不是 Big5 (CP950) 也不是 UTF-8 文字 (見第 %1 行)。")
                      .arg(firstNonTextLine(bytes));
    return std::nullopt;
}

QString decodeText(const QByteArray &bytes)
{
    if (bytes.startsWith(Bom))
        return QString::fromUtf8(bytes.mid(3));
    if (auto text = decodeTextStrict(bytes))
        return *text;
    return fromCp950(bytes);
}

QList<std::optional<QString>> decodeLinesInPlace(const QByteArray &bytes)
{
    QList<std::optional<QString>> lines;
    if (const auto text = decodeTextStrict(bytes)) {
        QStringList split = text->split('\n');
        if (!split.isEmpty() && split.last().isEmpty())
            split.removeLast();
        lines.reserve(split.size());
        for (const QString &l : std::as_const(split))
            lines << (l.endsWith('\r') ? l.chopped(1) : l);
        return lines;
    }
    // Line by line: code page 950 and UTF-8 bytes never hold a line feed inside a character.
    const bool marked = bytes.startsWith(Bom);
    QList<QByteArray> raw = (marked ? bytes.mid(3) : bytes).split('\n');
    if (!raw.isEmpty() && raw.last().isEmpty())
        raw.removeLast();
    for (const QByteArray &r : std::as_const(raw)) {
        std::optional<QString> line = decodeTextStrict(marked ? Bom + r : r);
        if (line && line->endsWith('\r'))
            line->chop(1);
        lines << line;
    }
    return lines;
}

QStringList decodeLines(const QByteArray &bytes, int *damagedLine)
{
    if (damagedLine)
        *damagedLine = 0;
    const QList<std::optional<QString>> inPlace = decodeLinesInPlace(bytes);
    QStringList lines;
    lines.reserve(inPlace.size());
    for (qsizetype i = 0; i < inPlace.size(); ++i) {
        if (inPlace[i])
            lines << *inPlace[i];
        else if (damagedLine && *damagedLine == 0)
            *damagedLine = int(i + 1);
    }
    return lines;
}

bool readBytes(const QString &path, QByteArray *bytes, QString *error)
{
    QFile f(path);
    bytes->clear();
    if (f.open(QIODevice::ReadOnly)) {
        *bytes = f.readAll();
        if (f.error() == QFileDevice::NoError)
            return true;
        bytes->clear();
    }
    if (error)
        *error = readFailure(path, f.error());
    return false;
}

bool readLinesInPlace(const QString &path, QList<std::optional<QString>> *lines, QString *error)
{
    lines->clear();
    QByteArray bytes;
    if (!readBytes(path, &bytes, error))
        return false;
    *lines = decodeLinesInPlace(bytes);
    return true;
}

bool readLines(const QString &path, QStringList *lines, QString *error)
{
    lines->clear();
    QList<std::optional<QString>> inPlace;
    if (!readLinesInPlace(path, &inPlace, error))
        return false;
    int damaged = 0;
    for (qsizetype i = 0; i < inPlace.size(); ++i) {
        if (inPlace[i])
            *lines << *inPlace[i];
        else if (damaged == 0)
            damaged = int(i + 1);
    }
    if (damaged == 0)
        return true;
    if (error)
        *error = QStringLiteral("第 %1 行不是 Big5 (CP950) 也不是 UTF-8 文字。").arg(damaged);
    return false;
}

namespace {

// An exclusive lock on the file that stands at `path` now, taken by every copy of the
// program for a guarded write. A save replaces the file by renaming a new one over it, so a
// lock got on a file that was replaced meanwhile is let go and taken on the new one.
class ReplaceLock {
public:
    // Unlocked: the file system keeps no locks; the compare is made all the same.
    enum State { Locked, Unlocked, NoFile, Busy, Failed };

    explicit ReplaceLock(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
            if (fd < 0) {
                errno_ = errno;
                state_ = errno_ == ENOENT ? NoFile : Failed;
                return;
            }
            struct flock l = {};
            l.l_type = F_WRLCK;
            l.l_whence = SEEK_SET;
            if (::fcntl(fd, F_OFD_SETLK, &l) != 0) {
                const int e = errno;
                if (e == ENOLCK || e == EINVAL || e == EOPNOTSUPP) {
                    fd_ = fd;
                    state_ = Unlocked;
                    return;
                }
                ::close(fd);
                if (e != EAGAIN && e != EACCES && e != EINTR) {
                    errno_ = e;
                    state_ = Failed;
                    return;
                }
            } else {
                struct stat held = {}, named = {};
                if (::fstat(fd, &held) == 0 && ::stat(name.constData(), &named) == 0
                    && held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
                    fd_ = fd;
                    state_ = Locked;
                    return;
                }
                ::close(fd);   // replaced or removed since it was opened
            }
            if (waited.elapsed() > 2000) {
                state_ = Busy;
                return;
            }
            QThread::msleep(10);
        }
    }
    ~ReplaceLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    ReplaceLock(const ReplaceLock &) = delete;
    ReplaceLock &operator=(const ReplaceLock &) = delete;

    State state() const { return state_; }
    int error() const { return errno_; }
    // The bytes of the file held.
    bool read(QByteArray *bytes) const
    {
        QFile f;
        if (!f.open(fd_, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            return false;
        *bytes = f.readAll();
        return f.error() == QFileDevice::NoError;
    }

private:
    int fd_ = -1;
    State state_ = Failed;
    int errno_ = 0;
};

// Writes the file whole through a new file renamed over it; with `expected`, only over a
// file that still holds those bytes (see replaceLines).
Replaced writeBytes(const QString &path, const QByteArray &bytes, const FileStamp *expected,
                    FileStamp *now, QString *error, int *errorNumber)
{
    QSaveFile f(path);
    // Unbuffered, so that the write itself meets a full disk: an error while the buffer is
    // flushed at commit would not stop the commit. A nearly full disk takes part of the
    // bytes and reports no error: only a write of every byte may replace the file.
    const bool isNew = !QFileInfo::exists(path);
    bool ok = f.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    // Whatever the umask: the files the program writes (settings, documents) are its user's.
    if (ok && isNew)
        ok = f.setPermissions(OwnerOnly::File);
    qint64 written = -1;
    int writeErrno = 0;
    if (ok) {
        errno = 0;
        written = f.write(bytes);
        writeErrno = errno;
        ok = written == bytes.size();
    }
    // The new file is complete before the old one is looked at: the lock is held for the
    // compare and the rename alone.
    std::optional<ReplaceLock> lock;
    int lockErrno = 0;
    if (ok && expected) {
        lock.emplace(path);
        if (lock->state() == ReplaceLock::Busy) {
            if (error)
                *error = QStringLiteral("另一個程式正在儲存這個檔案，請稍後再試。");
            if (errorNumber)
                *errorNumber = int(QFileDevice::WriteError);
            return Replaced::Failed;
        }
        if (lock->state() == ReplaceLock::Failed) {
            ok = false;
            lockErrno = lock->error();
        } else if (lock->state() != ReplaceLock::NoFile) {
            QByteArray found;
            if (!lock->read(&found)) {
                if (error)
                    *error = QStringLiteral("無法讀取要覆蓋的檔案。");
                if (errorNumber)
                    *errorNumber = int(QFileDevice::ReadError);
                return Replaced::Failed;
            }
            if (const FileStamp stamp = stampOf(found); stamp != *expected) {
                if (now)
                    *now = stamp;
                return Replaced::ChangedMeanwhile;
            }
        }
    }
    ok = ok && f.commit();
    if (ok) {
        if (now)
            *now = stampOf(bytes);
        return Replaced::Written;
    }
    const bool shortWrite = written >= 0 && written < bytes.size();
    if (error)
        *error = shortWrite ? QStringLiteral("只寫入 %1 個位元組，應寫入 %2 個 (磁碟空間不足?)")
                                  .arg(written)
                                  .arg(bytes.size())
                            : writeFailure(path, f.error(), written < 0 ? writeErrno : lockErrno);
    if (errorNumber)
        *errorNumber = shortWrite ? int(QFileDevice::ResourceError) : int(f.error());
    return Replaced::Failed;
}

} // namespace

FileStamp stampOf(const QByteArray &bytes)
{
    return {bytes.size(), QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256)};
}

bool writeLines(const QString &path, const QStringList &lines, QString *error, int *errorNumber)
{
    return writeBytes(path, encodeLines(lines), nullptr, nullptr, error, errorNumber) == Replaced::Written;
}

Replaced replaceLines(const QString &path, const QStringList &lines, const FileStamp *expected,
                      FileStamp *now, QString *error, int *errorNumber)
{
    return writeBytes(path, encodeLines(lines), expected, now, error, errorNumber);
}

} // namespace TextFile
