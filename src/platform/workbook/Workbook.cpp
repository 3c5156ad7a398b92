#include "platform/workbook/Workbook.h"

#include "platform/textfile/OwnerOnly.h"
#include "platform/workbook/Spreadsheet.h"
#include "platform/workbook/WorkbookParts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <set>
#include <zip.h>

using namespace workbook_detail;

namespace {

// What opening a template may cost. Bounded is the memory its parts take unpacked,
// parsed and indexed, not what they hold: a firm's template with a logo, a detail sheet
// formatted tens of thousands of rows deep and a price list on another sheet costs some
// tens of MB, whereas a small file can otherwise parse into gigabytes. The cost of every
// part is counted before any part is parsed; past a bound the template is refused, the
// refusal naming the part that costs most.
// What the parts unpack to, and how many there are, is looked at before any part is
// unpacked (a zip bomb, a damaged header).
constexpr zip_uint64_t MaxUnpackedBytes = zip_uint64_t(128) << 20;
constexpr zip_int64_t MaxParts = 1000;
constexpr qint64 MaxCostBytes = qint64(256) << 20;
// Memory a parsed tag and a parsed attribute take at most: the parser's node with its
// share of the indexes built over it (a row's entry, a shared string's text).
constexpr qint64 TagBytes = 128;
constexpr qint64 AttributeBytes = 40;
// Far more attributes than any element of the file format has.
constexpr qint64 MaxTagAttributes = 1000;
// The spreadsheet program's own limit for the text of one cell.
constexpr qsizetype MaxStringLength = 32767;
// A text's UTF-8 bytes are at most seven per character (an escape).
constexpr qsizetype MaxTextBytes = 7 * MaxStringLength;

constexpr unsigned XmlParse = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;

struct ByteWriter : pugi::xml_writer {
    QByteArray out;
    void write(const void *data, size_t size) override
    {
        out.append(static_cast<const char *>(data), qsizetype(size));
    }
};

QByteArray serialize(const pugi::xml_document &doc)
{
    ByteWriter w;
    doc.save(w, "", pugi::format_raw, pugi::encoding_utf8);
    return w.out;
}

QString damaged() { return QStringLiteral("檔案不是完整的 .xlsx 活頁簿"); }

QString quoted(const QString &text) { return Workbook::quotedText(text); }
QString quoted(const char *utf8) { return Workbook::quotedText(QString::fromUtf8(utf8)); }

// A part name that would land outside the folder the package is unpacked in.
bool leavesPackage(const std::string &name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':'))
        return true;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = name.find_first_of("/\\", start);
        const size_t stop = end == std::string::npos ? name.size() : end;
        if (name.compare(start, stop - start, "..") == 0)
            return true;
        start = stop + 1;
    }
    return false;
}

quint64 littleEndian(const char *p, int bytes)
{
    quint64 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | quint8(p[i]);
    return v;
}

// The number of parts in the package's directory, counted in the directory itself without
// the archive library (which takes long over hundreds of thousands of parts, and whose
// count a writer may have cut to 16 bits); -1 when the directory is not found, which the
// library then reports.
qint64 countParts(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The end record (22 bytes and a comment of up to 65,535) closes the file.
    const qint64 tail = std::min<qint64>(f.size(), 22 + 65535);
    if (!f.seek(f.size() - tail))
        return -1;
    const QByteArray end = f.read(tail);
    const qsizetype at = end.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (at < 0 || end.size() - at < 22)
        return -1;
    quint64 size = littleEndian(end.constData() + at + 12, 4);
    quint64 offset = littleEndian(end.constData() + at + 16, 4);
    if (at >= 20 && end.mid(at - 20, 4) == QByteArray("PK\x06\x07", 4)) {
        // A large package: its own end record, which the locator points at, holds the place.
        QByteArray end64;
        if (f.seek(qint64(std::min<quint64>(littleEndian(end.constData() + at - 20 + 8, 8), quint64(f.size())))))
            end64 = f.read(56);
        if (end64.size() < 56 || !end64.startsWith(QByteArray("PK\x06\x06", 4)))
            return -1;
        size = littleEndian(end64.constData() + 40, 8);
        offset = littleEndian(end64.constData() + 48, 8);
    }
    if (size > quint64(f.size()) || offset > quint64(f.size()) - size || !f.seek(qint64(offset)))
        return -1;
    // At most 32 MB of the directory is read: a longer one is counted that far, and left to
    // the library when that much holds no more parts than the bound.
    constexpr qint64 readAtMost = qint64(32) << 20;
    const QByteArray directory = f.read(std::min(qint64(size), readAtMost));
    qint64 parts = 0;
    for (qsizetype p = 0; p + 46 <= directory.size() && std::memcmp(directory.constData() + p, "PK\x01\x02", 4) == 0; ++parts)
        p += 46 + qsizetype(littleEndian(directory.constData() + p + 28, 2) + littleEndian(directory.constData() + p + 30, 2)
                            + littleEndian(directory.constData() + p + 32, 2));
    return parts > MaxParts || qint64(size) <= readAtMost ? parts : -1;
}

QString tooManyParts(qint64 n)
{
    return QStringLiteral("範本有 %1 個組件，超過上限 %2 個").arg(n).arg(MaxParts);
}

bool readPackage(const QString &path, std::vector<std::pair<std::string, QByteArray>> *entries, QString *reason)
{
    if (const qint64 parts = countParts(path); parts > MaxParts) {
        *reason = tooManyParts(parts);
        return false;
    }
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!za) {
        *reason = damaged();
        return false;
    }
    // Every part's name and size is looked at before any part is unpacked.
    const zip_int64_t n = zip_get_num_entries(za, 0);
    if (n > MaxParts) {
        *reason = tooManyParts(n);
        zip_discard(za);
        return false;
    }
    std::vector<zip_stat_t> stats(size_t(std::max<zip_int64_t>(n, 0)));
    zip_uint64_t unpacked = 0;
    bool ok = true;
    for (zip_int64_t i = 0; i < n && ok; ++i) {
        zip_stat_t &st = stats[size_t(i)];
        zip_stat_init(&st);
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_NAME)) {
            *reason = damaged();
            ok = false;
        } else if (leavesPackage(st.name)) {
            *reason = QStringLiteral("範本的組件名稱「%1」指向範本以外的位置").arg(quoted(st.name));
            ok = false;
        } else if (st.size > MaxUnpackedBytes - unpacked) {
            *reason = QStringLiteral("範本解壓後超過 %1 MB").arg(MaxUnpackedBytes >> 20);
            ok = false;
        } else {
            unpacked += st.size;
        }
    }
    for (zip_int64_t i = 0; i < n && ok; ++i) {
        const zip_stat_t &st = stats[size_t(i)];
        QByteArray data;
        if (st.size > 0) {
            zip_file_t *f = zip_fopen_index(za, zip_uint64_t(i), 0);
            if (!f) {
                ok = false;
                break;
            }
            data.resize(qsizetype(st.size));
            ok = zip_fread(f, data.data(), st.size) == zip_int64_t(st.size);
            zip_fclose(f);
        }
        entries->emplace_back(st.name, data);
    }
    if (!ok && reason->isEmpty())
        *reason = damaged();
    zip_discard(za);
    return ok;
}

bool isXmlPart(const std::string &name)
{
    return name.ends_with(".xml") || name.ends_with(".rels");
}

// What parsing an XML part costs, counted without parsing, so that millions of tiny
// elements are refused without being built.
struct ParseCost {
    // Memory, at most: the parser's copy of the part and its tags and attributes (each
    // '<' opens a tag; each '=' may give an attribute).
    qint64 bytes = 0;
    // The longest text between tags: one longer than any cell holds is refused before
    // it is parsed; where it starts, so that the refusal can name its cell.
    qsizetype longestText = 0;
    qsizetype longestTextAt = 0;
    // The most attributes one tag has: the layer looks a node's attributes up one by one.
    qint64 mostAttributes = 0;
};

ParseCost parseCost(const QByteArray &xml)
{
    qint64 tags = 0, attributes = 0, tagAttributes = 0;
    qsizetype run = 0;
    ParseCost c;
    // Where the scan is: in text, in a tag, in a tag's quoted value (which may hold '>');
    // a comment, a declaration or a marked section counts as text.
    enum { Text, Tag, Quoted } at = Text;
    char quote = 0;
    for (qsizetype i = 0; i < xml.size(); ++i) {
        const char ch = xml[i];
        attributes += ch == '=';
        if (ch == '<') {
            ++tags;
            if (run > c.longestText) {
                c.longestText = run;
                c.longestTextAt = i - run;
            }
            run = 0;
            const char next = i + 1 < xml.size() ? xml[i + 1] : '\0';
            at = next == '!' || next == '?' ? Text : Tag;
            tagAttributes = 0;
        } else if (at == Text) {
            ++run;
        } else if (at == Quoted) {
            at = ch == quote ? Tag : Quoted;
        } else if (ch == '"' || ch == '\'') {
            at = Quoted;
            quote = ch;
        } else if (ch == '=') {
            c.mostAttributes = std::max(c.mostAttributes, ++tagAttributes);
        } else if (ch == '>') {
            at = Text;
        }
    }
    if (run > c.longestText) {
        c.longestText = run;
        c.longestTextAt = xml.size() - run;
    }
    c.bytes = xml.size() + tags * TagBytes + attributes * AttributeBytes;
    return c;
}

// A text of the file longer than a cell may hold. Its UTF-8 bytes are at least its
// characters and at most seven per character (an escape), so few texts need decoding.
bool tooLong(const char *utf8)
{
    const size_t bytes = std::strlen(utf8);
    if (bytes <= size_t(MaxStringLength))
        return false;
    return bytes > size_t(MaxTextBytes) || decodeText(utf8).size() > MaxStringLength;
}

struct LongTextFinder : pugi::xml_tree_walker {
    pugi::xml_node found;
    bool for_each(pugi::xml_node &n) override
    {
        if ((n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) && tooLong(n.value()))
            found = n;
        return !found;
    }
};

QString partLabel(const WorkbookData &d, const std::string &part);
QString tooLongText(const WorkbookData &d, const std::string &part, qsizetype at);

QString tooCostly(const WorkbookData &d, const std::string &part, qint64 cost)
{
    return QStringLiteral("範本的%1內容過多：開啟範本約需 %2 MB 記憶體，超過上限 %3 MB")
        .arg(partLabel(d, part), QString::number((cost + (1 << 20) - 1) >> 20), QString::number(MaxCostBytes >> 20));
}

// A part before it is parsed: no text longer than a cell holds, and no tag with more
// attributes than any element of the file format has.
bool admitted(const WorkbookData &d, const std::string &part, const ParseCost &c, QString *reason)
{
    if (c.longestText > MaxTextBytes)
        *reason = tooLongText(d, part, c.longestTextAt);
    else if (c.mostAttributes > MaxTagAttributes)
        *reason = QStringLiteral("範本的%1內容過多：一個標記有 %2 個屬性，超過上限 %3 個")
                      .arg(partLabel(d, part), QString::number(c.mostAttributes), QString::number(MaxTagAttributes));
    return reason->isEmpty();
}

// Parses the parts of one template, noting the first reason to refuse it. What parsing
// costs is charged before each part is parsed: every part named as XML at once (see
// withinCost), any other part the relationships make parse when it is reached.
struct PartParser {
    QString reason;
    qint64 cost = 0;
    std::set<const QByteArray *> charged;

    bool charge(const WorkbookData &d, const std::string &name, const QByteArray &xml)
    {
        if (!charged.insert(&xml).second)
            return true;
        const ParseCost c = parseCost(xml);
        QString why;
        if (!admitted(d, name, c, &why))
            return fail(why);
        cost += c.bytes;
        return cost <= MaxCostBytes || fail(tooCostly(d, name, cost));
    }
    bool parse(const WorkbookData &d, const std::string &name, pugi::xml_document &doc, unsigned options = XmlParse)
    {
        const QByteArray *xml = d.part(name);
        if (!xml)
            return fail(damaged());
        if (!charge(d, name, *xml))
            return false;
        if (!doc.load_buffer(xml->constData(), size_t(xml->size()), options))
            return fail(damaged());
        LongTextFinder finder;
        doc.traverse(finder);
        return !finder.found || fail(tooLongText(d, name, finder.found.offset_debug()));
    }
    bool fail(const QString &why)
    {
        if (reason.isEmpty())
            reason = why;
        return false;
    }
};

bool writePackage(const QString &path, const std::vector<std::pair<std::string, QByteArray>> &entries)
{
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(partial).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za)
        return false;
    bool ok = true;
    for (const auto &[name, data] : entries) {
        zip_source_t *src = zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
        if (!src) {
            ok = false;
            break;
        }
        const zip_int64_t idx = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (idx < 0) {
            zip_source_free(src);
            ok = false;
            break;
        }
        // The fastest level: a written workbook is for showing at once, and the spreadsheet
        // program packs it its own way when the user saves it.
        zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_DEFLATE, 1);
    }
    if (!ok || zip_close(za) != 0) {
        zip_discard(za);
        QFile::remove(partial);
        return false;
    }
    // The archive library gives a new file the umask's permissions; a workbook holds the
    // firm's prices and is its user's alone.
    if (!QFile::setPermissions(partial, OwnerOnly::File)) {
        QFile::remove(partial);
        return false;
    }
    // Replaces the old file in one step: it stays whole until the new one is complete.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(partial);
        return false;
    }
    return true;
}

// A relationship target, resolved against the folder of the part that refers to it.
std::string resolveTarget(const std::string &base, const std::string &target)
{
    if (!target.empty() && target[0] == '/')
        return target.substr(1);
    QString folder = QString::fromStdString(base);
    folder = folder.left(folder.lastIndexOf('/') + 1);
    return QDir::cleanPath(folder + QString::fromStdString(target)).toStdString();
}

std::string relsPathOf(const std::string &part)
{
    const size_t slash = part.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
    return folder + "_rels/" + file + ".rels";
}

bool hasSuffix(const char *s, const char *suffix)
{
    const size_t a = std::strlen(s), b = std::strlen(suffix);
    return a >= b && std::strcmp(s + a - b, suffix) == 0;
}

// The main part's name, from the package's root relationships.
std::string mainPartOf(const pugi::xml_document &rootRels)
{
    std::string path;
    for (pugi::xml_node r : rootRels.child("Relationships").children("Relationship"))
        if (hasSuffix(r.attribute("Type").value(), "/officeDocument"))
            path = resolveTarget("", r.attribute("Target").value());
    return path;
}

struct SheetEntry {
    QString name;
    std::string path;
};

// The worksheets in tab order, their names and parts, from the few small parts that say
// so, read without parsing the sheets; empty when those parts do not read as such.
std::vector<SheetEntry> sheetList(const WorkbookData &d)
{
    auto small = [&d](const std::string &name, pugi::xml_document &doc) {
        const QByteArray *xml = d.part(name);
        return xml && xml->size() < (1 << 20) && doc.load_buffer(xml->constData(), size_t(xml->size()));
    };
    pugi::xml_document rootRels, book, rels;
    if (!small("_rels/.rels", rootRels))
        return {};
    const std::string main = mainPartOf(rootRels);
    if (!small(main, book) || !small(relsPathOf(main), rels))
        return {};
    std::map<std::string, std::string> targets;
    for (pugi::xml_node r : rels.child("Relationships").children("Relationship"))
        targets[r.attribute("Id").value()] = resolveTarget(main, r.attribute("Target").value());
    std::vector<SheetEntry> out;
    for (pugi::xml_node sh : book.child("workbook").child("sheets").children("sheet"))
        out.push_back({QString::fromUtf8(sh.attribute("name").value()), targets[sh.attribute("r:id").value()]});
    return out;
}

// How a refusal names a part: a worksheet by its tab's name, as the user knows it, and
// any other part as stored; each quoted the same way.
QString partLabel(const WorkbookData &d, const std::string &part)
{
    const QString stored = quoted(part.c_str());
    for (const SheetEntry &sheet : sheetList(d))
        if (sheet.path == part)
            return QStringLiteral("工作表「%1」（%2）").arg(quoted(sheet.name), stored);
    return QStringLiteral("「%1」").arg(stored);
}

// Whether a character of a part's text is one of `set`.
bool isOneOf(char c, const char *set) { return c != '\0' && std::strchr(set, c); }

// The place of the last tag `name` that opens before `before` in a part's text, -1 when
// there is none.
qsizetype lastTagBefore(const QByteArray &xml, const QByteArray &name, qsizetype before)
{
    const QByteArray open = '<' + name;
    // (A negative start would search from the end.)
    for (qsizetype at = before > 0 ? xml.lastIndexOf(open, before - 1) : -1; at >= 0;
         at = at > 0 ? xml.lastIndexOf(open, at - 1) : -1) {
        const qsizetype next = at + open.size();
        if (next < xml.size() && isOneOf(xml[next], " \t\r\n/>"))
            return at;
    }
    return -1;
}

// An attribute's value in the tag that opens at `tag`, read from the part's text; empty
// when the tag has none.
QByteArray tagAttribute(const QByteArray &xml, qsizetype tag, const QByteArray &name)
{
    qsizetype i = tag + 1;
    while (i < xml.size() && !isOneOf(xml[i], " \t\r\n/>"))
        ++i;   // the tag's name
    while (i < xml.size() && xml[i] != '>' && xml[i] != '/') {
        while (i < xml.size() && isOneOf(xml[i], " \t\r\n"))
            ++i;
        const qsizetype nameAt = i;
        while (i < xml.size() && !isOneOf(xml[i], " \t\r\n=/>"))
            ++i;
        const QByteArray attribute = xml.mid(nameAt, i - nameAt);
        while (i < xml.size() && isOneOf(xml[i], " \t\r\n="))
            ++i;
        if (i >= xml.size() || (xml[i] != '"' && xml[i] != '\''))
            break;
        const qsizetype end = xml.indexOf(xml[i], i + 1);
        if (end < 0)
            break;
        if (attribute == name)
            return xml.mid(i + 1, end - i - 1);
        i = end + 1;
    }
    return {};
}

// The reference of the cell whose contents stand at `at` of a worksheet's text; empty
// when no cell holds that place or the cell has no reference.
QByteArray cellAt(const QByteArray &xml, qsizetype at)
{
    const qsizetype tag = lastTagBefore(xml, "c", at);
    if (tag < 0)
        return {};
    const qsizetype closed = xml.indexOf("</c>", tag);
    if (closed >= 0 && closed < at)
        return {};
    return tagAttribute(xml, tag, "r");
}

// A text longer than a cell holds, named as the other cell refusals name theirs: by the
// sheet and the cell that shows it (for a shared string, the first cell showing it);
// else by its part.
QString tooLongText(const WorkbookData &d, const std::string &part, qsizetype at)
{
    const QString over = QStringLiteral("的文字超過 %1 字").arg(MaxStringLength);
    const QByteArray *xml = d.part(part);
    const std::vector<SheetEntry> sheets = sheetList(d);
    auto inCell = [&](const QString &sheet, const QByteArray &cell) {
        return QStringLiteral("範本的工作表「%1」的儲存格「%2」").arg(quoted(sheet), quoted(cell.constData())) + over;
    };
    if (xml && at >= 0 && at <= xml->size()) {
        const auto sheet = std::find_if(sheets.begin(), sheets.end(), [&](const SheetEntry &s) { return s.path == part; });
        if (sheet != sheets.end()) {
            if (const QByteArray cell = cellAt(*xml, at); !cell.isEmpty())
                return inCell(sheet->name, cell);
        } else if (xml->left(512).contains("<sst")) {
            // The string's index is the number of items opened before it, its own included.
            qint64 index = -1;
            for (qsizetype i = lastTagBefore(*xml, "si", at); i >= 0; i = lastTagBefore(*xml, "si", i))
                ++index;
            const QByteArray value = "<v>" + QByteArray::number(index) + "</v>";
            for (const SheetEntry &s : sheets) {
                const QByteArray *sheetXml = d.part(s.path);
                for (qsizetype v = sheetXml && index >= 0 ? sheetXml->indexOf(value) : -1; v >= 0;
                     v = sheetXml->indexOf(value, v + 1)) {
                    const qsizetype tag = lastTagBefore(*sheetXml, "c", v);
                    if (tag >= 0 && tagAttribute(*sheetXml, tag, "t") == "s")
                        if (const QByteArray cell = cellAt(*sheetXml, v); !cell.isEmpty())
                            return inCell(s.name, cell);
                }
            }
        }
    }
    return QStringLiteral("範本的%1有一段").arg(partLabel(d, part)) + over.mid(1);
}

// Cells follow their row's rule: in column order, each once, each in its own row; a cell
// without a reference takes the column after the one before it (the first column for the
// first), as rows without a number do. Anything else would be written twice or out of
// place, which the spreadsheet program reports as a damaged workbook.
bool readCells(const SheetPart &sheet, pugi::xml_node row, int r, PartParser &parser)
{
    int previous = 0;
    for (pugi::xml_node c = row.child("c"); c; c = c.next_sibling("c")) {
        const pugi::xml_attribute ref = c.attribute("r");
        const int column = ref ? cellColumn(ref.value()) : previous + 1;
        if (column > CellRange::MaxColumns)
            // Named as the spreadsheet program would name it; one without a reference is
            // the first column past the last.
            return parser.fail(QStringLiteral("範本的工作表「%1」的儲存格「%2」在最後一欄 %3 之後")
                                   .arg(quoted(sheet.name),
                                        ref ? quoted(ref.value()) : QStringLiteral("XFE%1").arg(r),
                                        CellRange::columnName(CellRange::MaxColumns)));
        if (!ref)
            c.prepend_attribute("r") = refOf(r, column).c_str();
        else if (!namesRow(ref.value(), r))
            return parser.fail(QStringLiteral("範本的工作表「%1」的儲存格「%2」放在列號「%3」的列裡，不屬於這一列")
                                   .arg(quoted(sheet.name), quoted(ref.value()), QString::number(r)));
        if (column <= previous)
            return parser.fail(QStringLiteral("範本的工作表「%1」的儲存格「%2」重複，或排在同一列較右的儲存格之後")
                                   .arg(quoted(sheet.name), quoted(ref.value())));
        previous = column;
    }
    return true;
}

// Whether opening the template stays within its memory bound, counted before any part
// is parsed: every part held unpacked, the parts named as XML parsed besides, except the
// sheets that are kept unread.
bool withinCost(const WorkbookData &d, PartParser &parser, const std::set<std::string> &unread)
{
    qint64 most = -1;
    std::string costliest;
    for (const auto &[name, data] : d.entries) {
        qint64 cost = data.size();
        if (isXmlPart(name) && !unread.count(name)) {
            const ParseCost c = parseCost(data);
            cost += c.bytes;
            parser.charged.insert(&data);
            if (QString why; !admitted(d, name, c, &why))
                return parser.fail(why);
        }
        parser.cost += cost;
        if (cost > most) {
            most = cost;
            costliest = name;
        }
    }
    // Past the bound, the part that costs most is named, whichever crossed it.
    return parser.cost <= MaxCostBytes || parser.fail(tooCostly(d, costliest, parser.cost));
}

// The template parsed, or null with the parser's reason. Worksheets past the first
// `sheetsRead` are neither parsed nor checked: they pass into a saved workbook as stored.
std::shared_ptr<WorkbookData> loadTemplate(const QString &templatePath, PartParser &parser, int sheetsRead)
{
    auto d = std::make_shared<WorkbookData>();
    d->templatePath = templatePath;
    if (!readPackage(templatePath, &d->entries, &parser.reason))
        return nullptr;
    if (!d->part("[Content_Types].xml")) {
        parser.fail(QStringLiteral("範本缺少「[Content_Types].xml」"));
        return nullptr;
    }
    std::set<std::string> unread;
    const std::vector<SheetEntry> listed = sheetList(*d);
    for (size_t i = size_t(std::max(sheetsRead, 1)); i < listed.size(); ++i)
        unread.insert(listed[i].path);
    if (!withinCost(*d, parser, unread))
        return nullptr;

    // The package's main part, from its root relationships.
    pugi::xml_document rootRels;
    if (!parser.parse(*d, "_rels/.rels", rootRels, pugi::parse_default))
        return nullptr;
    d->workbookPath = mainPartOf(rootRels);
    if (!parser.parse(*d, d->workbookPath, d->workbookXml))
        return nullptr;

    pugi::xml_document rels;
    if (!parser.parse(*d, relsPathOf(d->workbookPath), rels, pugi::parse_default))
        return nullptr;
    std::map<std::string, std::string> targets;
    for (pugi::xml_node r : rels.child("Relationships").children("Relationship")) {
        const std::string target = resolveTarget(d->workbookPath, r.attribute("Target").value());
        targets[r.attribute("Id").value()] = target;
        const char *type = r.attribute("Type").value();
        if (hasSuffix(type, "/styles"))
            d->stylesPath = target;
        else if (hasSuffix(type, "/sharedStrings")) {
            pugi::xml_document sst;
            if (!parser.parse(*d, target, sst))
                return nullptr;
            for (pugi::xml_node si : sst.child("sst").children("si")) {
                d->sharedStrings.push_back(stringItemText(si));
                if (d->sharedStrings.back().size() > MaxStringLength) {
                    parser.fail(tooLongText(*d, target, si.offset_debug()));
                    return nullptr;
                }
            }
        }
    }
    if (const QByteArray *st = d->part(d->stylesPath)) {
        if (!parser.charge(*d, d->stylesPath, *st))
            return nullptr;
        if (!d->styles.load(*st)) {
            parser.fail(damaged());
            return nullptr;
        }
        // An id the spreadsheet program does not take would pass into the print.
        if (const char *id = d->styles.numberFormatIdOffRange()) {
            parser.fail(QStringLiteral("範本的%1的數字格式編號「%2」不在 0 到 %3 之間")
                            .arg(partLabel(*d, d->stylesPath), quoted(id), QString::number(StylePart::MaxNumberFormatId)));
            return nullptr;
        }
    }

    for (pugi::xml_node s : d->workbookXml.child("workbook").child("sheets").children("sheet")) {
        if (!d->sheets.empty() && int(d->sheets.size()) >= sheetsRead)
            break;
        auto sheet = std::make_unique<SheetPart>();
        sheet->name = QString::fromUtf8(s.attribute("name").value());
        sheet->path = targets[s.attribute("r:id").value()];
        if (!parser.parse(*d, sheet->path, sheet->doc))
            return nullptr;
        pugi::xml_node ws = sheet->doc.child("worksheet");
        sheet->sheetData = ws.child("sheetData");
        if (!ws || !sheet->sheetData) {
            parser.fail(damaged());
            return nullptr;
        }
        qint64 next = 1;
        for (pugi::xml_node row : sheet->sheetData.children("row")) {
            // Rows without a number follow the one before. A number off the sheet is
            // refused here, so that no later step counts past the last row.
            const qint64 r = row.attribute("r") ? row.attribute("r").as_llong() : next;
            if (r < 1 || r > CellRange::MaxRows) {
                parser.fail(QStringLiteral("範本的工作表「%1」的列號「%2」不在 1 到 %3 之間")
                                .arg(quoted(sheet->name),
                                     row.attribute("r") ? quoted(row.attribute("r").value()) : QString::number(r),
                                     QString::number(CellRange::MaxRows)));
                return nullptr;
            }
            // Rows stand in ascending order, each once: a row given again or before its
            // predecessor would be written twice or out of place, which the spreadsheet
            // program reports as a damaged workbook.
            if (r < next) {
                parser.fail(QStringLiteral("範本的工作表「%1」的列號「%2」重複，或排在較大的列號之後")
                                .arg(quoted(sheet->name), QString::number(r)));
                return nullptr;
            }
            // Numbered as the spreadsheet program numbers it, so that it prints as such a row.
            if (!row.attribute("r"))
                row.prepend_attribute("r") = r;
            if (!readCells(*sheet, row, int(r), parser))
                return nullptr;
            sheet->rows[int(r)] = row;
            next = r + 1;
        }
        // A merge off the sheet would pass into the print, which the spreadsheet program
        // reports as damage.
        for (pugi::xml_node m : ws.child("mergeCells").children("mergeCell"))
            if (!mergeRange(m.attribute("ref").value()).isValid()) {
                parser.fail(QStringLiteral("範本的工作表「%1」的合併儲存格「%2」不在 A1 到 %3 之間")
                                .arg(quoted(sheet->name), quoted(m.attribute("ref").value()),
                                     CellRange::cellName(CellRange::MaxRows, CellRange::MaxColumns)));
                return nullptr;
            }
        d->sheets.push_back(std::move(sheet));
    }
    if (d->sheets.empty()) {
        parser.fail(damaged());
        return nullptr;
    }
    return d;
}

} // namespace

Workbook::Workbook() = default;
Workbook::~Workbook() = default;

bool Workbook::open(const QString &templatePath, QString *reason, int sheetsRead)
{
    d_.reset();
    PartParser parser;
    if (!QFileInfo(templatePath).isFile())
        parser.fail(QStringLiteral("找不到檔案"));
    else
        d_ = loadTemplate(templatePath, parser, sheetsRead);
    if (reason)
        *reason = d_ ? QString() : parser.reason.isEmpty() ? damaged() : parser.reason;
    return bool(d_);
}

QString Workbook::quotedText(const QString &text)
{
    constexpr qsizetype shown = 32;   // a sheet's name, whole
    return text.size() > shown ? text.left(shown) + QStringLiteral("…") : text;
}

bool Workbook::isOpen() const
{
    return bool(d_);
}

int Workbook::sheetCount() const
{
    return d_ ? int(d_->sheets.size()) : 0;
}

Worksheet Workbook::sheet(int position) const
{
    if (!d_ || position < 1 || position > int(d_->sheets.size()))
        return {};
    return Worksheet(d_, d_->sheets[size_t(position - 1)].get());
}

bool Workbook::saveAs(const QString &path) const
{
    if (!d_ || path.isEmpty() || QFileInfo(path).absoluteFilePath() == QFileInfo(d_->templatePath).absoluteFilePath())
        return false;
    std::map<std::string, QByteArray> changed;
    bool anySheetChanged = false;
    for (const auto &s : d_->sheets)
        if (s->dirty) {
            updateDimension(*s);
            changed[s->path] = serialize(s->doc);
            anySheetChanged = true;
        }
    if (d_->workbookDirty)
        changed[d_->workbookPath] = serialize(d_->workbookXml);
    if (d_->styles.dirty())
        changed[d_->stylesPath] = d_->styles.save();

    // A calculation chain lists formula cells by place; after cells changed it may name
    // cells that moved or lost their formula, which the spreadsheet reports as damage.
    // Without it, the spreadsheet builds a new one.
    std::string calcChain;
    if (anySheetChanged) {
        pugi::xml_document rels;
        const std::string relsPath = relsPathOf(d_->workbookPath);
        const QByteArray *wr = d_->part(relsPath);
        if (wr && rels.load_buffer(wr->constData(), size_t(wr->size()), XmlParse)) {
            pugi::xml_node list = rels.child("Relationships");
            for (pugi::xml_node r = list.child("Relationship"); r;) {
                pugi::xml_node next = r.next_sibling("Relationship");
                if (hasSuffix(r.attribute("Type").value(), "/calcChain")) {
                    calcChain = resolveTarget(d_->workbookPath, r.attribute("Target").value());
                    list.remove_child(r);
                }
                r = next;
            }
            if (!calcChain.empty()) {
                changed[relsPath] = serialize(rels);
                pugi::xml_document types;
                const QByteArray *ct = d_->part("[Content_Types].xml");
                if (ct && types.load_buffer(ct->constData(), size_t(ct->size()), XmlParse)) {
                    pugi::xml_node t = types.child("Types");
                    const std::string name = "/" + calcChain;
                    if (pugi::xml_node o = t.find_child_by_attribute("Override", "PartName", name.c_str()))
                        t.remove_child(o);
                    changed["[Content_Types].xml"] = serialize(types);
                }
            }
        }
    }

    std::vector<std::pair<std::string, QByteArray>> out;
    out.reserve(d_->entries.size());
    for (const auto &[name, data] : d_->entries) {
        if (name == calcChain)
            continue;
        auto it = changed.find(name);
        out.emplace_back(name, it == changed.end() ? data : it->second);
    }
    OwnerOnly::makeFolder(QFileInfo(path).absolutePath());
    return writePackage(path, out);
}

QString Workbook::cacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/vosk3/workbooks");
}

QString Workbook::saveToCache() const
{
    if (!d_)
        return {};
    const QString folder = cacheFolder();
    if (!OwnerOnly::makeFolder(folder))
        return {};
    const QString base = QFileInfo(d_->templatePath).completeBaseName() + '_'
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The name is taken by creating the file, so that prints of the same second, in this
    // program or another one started by the same user, never write over each other.
    QString path = folder + '/' + base + QStringLiteral(".xlsx");
    for (int n = 2;; ++n) {
        QFile reserved(path);
        if (reserved.open(QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            break;
        if (n > 1000)
            return {};   // the folder takes no file
        path = folder + '/' + base + '-' + QString::number(n) + QStringLiteral(".xlsx");
    }
    if (saveAs(path))
        return path;
    QFile::remove(path);
    return {};
}

bool Workbook::openInSpreadsheet(const QString &path)
{
    return Spreadsheet::open(path);
}

bool Workbook::show(QString *savedPath) const
{
    const QString path = saveToCache();
    if (savedPath)
        *savedPath = path;
    return !path.isEmpty() && openInSpreadsheet(path);
}
