/*
 * Reads and writes the XML parts of an .xlsx package. It turns cell references into numbers and
 * back, escapes characters as "_xHHHH_" sequences, reads the text of shared-string items, and
 * edits the styles part through StylePart. StylePart::load must run first, because every other
 * StylePart method indexes the node lists it collects. New xf, font, border and number-format
 * entries are only ever appended. addUnique finds an existing entry by its serialized XML, so an
 * equal entry's index is returned instead of a duplicate being added.
 */
#include "platform/workbook/WorkbookParts.h"

#include "platform/workbook/CellRange.h"

#include <algorithm>
#include <cstring>

namespace workbook_detail {

namespace {

// Collects pugixml output in memory; save and key both serialize through it.
struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void *data, size_t size) override
    {
        out.append(static_cast<const char *>(data), size);
    }
};

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// "_x" four hex digits "_" at p.
bool isEscapeAt(const char *p)
{
    // The && chain stops at the first failing test, and a terminating NUL fails every test, so
    // this never reads past the end of a NUL-terminated string.
    return p[0] == '_' && p[1] == 'x' && isHex(p[2]) && isHex(p[3]) && isHex(p[4])
        && isHex(p[5]) && p[6] == '_';
}

void appendEscape(std::string &out, unsigned code)
{
    char buf[8];
    // "_xHHHH_" is seven characters plus NUL, which fills the eight bytes exactly for any code up
    // to 0xFFFF.
    std::snprintf(buf, sizeof buf, "_x%04X_", code);
    out += buf;
}

} // namespace

// Reads the leading capital letters as a 1-based column, e.g. "AB12": A gives 1, then 1*26+2 = 28.
// The clamp to MaxColumns+1 keeps long letter runs from overflowing. The result is 0 when there is
// no leading letter.
int cellColumn(const char *ref)
{
    constexpr int pastLast = CellRange::MaxColumns + 1;
    int c = 0;
    for (; *ref >= 'A' && *ref <= 'Z'; ++ref)
        c = std::min(c * 26 + (*ref - 'A' + 1), pastLast);
    return c;
}

// True only for letters, then a row number without a leading zero that equals `row`, then the end
// of the string. "B07" fails on the zero, and "C12" names row 12. Parsing stops as soon as the
// number passes `row`, so long digit runs cannot overflow.
bool namesRow(const char *ref, int row)
{
    const char *p = ref;
    while (*p >= 'A' && *p <= 'Z')
        ++p;
    if (p == ref || *p < '1' || *p > '9')
        return false;
    qint64 n = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if ((n = n * 10 + (*p - '0')) > row)
            return false;
    return *p == '\0' && n == row;
}

// Bijective base 26, e.g. column 28: (27 % 26) gives 'B', then c = 27 / 26 = 1 gives 'A', and
// reversed this is "AB". `letters` holds at most four letters. Column 0 writes only the row
// number.
std::string refOf(int row, int column)
{
    char buf[16];
    char letters[4];
    int n = 0;
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters[n++] = char('A' + (c - 1) % 26);
    int i = 0;
    while (n > 0)
        buf[i++] = letters[--n];
    std::snprintf(buf + i, sizeof buf - size_t(i), "%d", row);
    return buf;
}

// A merged area's reference as the file writes it ("A1:B2"), read in place: copies and
// merges look at every merged area of the sheet, and a sheet of many pages has thousands.
// Any other form goes through the general reader.
CellRange mergeRange(const char *ref)
{
    // At most three letters and seven digits are read per corner, which keeps the arithmetic well
    // inside int. A corner needs at least one of each.
    auto corner = [](const char *&p, int *row, int *column) {
        *row = *column = 0;
        int letters = 0;
        for (; *p >= 'A' && *p <= 'Z' && letters < 3; ++p, ++letters)
            *column = *column * 26 + (*p - 'A' + 1);
        int digits = 0;
        for (; *p >= '0' && *p <= '9' && digits < 7; ++p, ++digits)
            *row = *row * 10 + (*p - '0');
        return letters > 0 && digits > 0;
    };
    const char *p = ref;
    CellRange r;
    if (corner(p, &r.top, &r.left)) {
        r.bottom = r.top;
        r.right = r.left;
        // "B3" becomes a one-cell range and "A1:B2" needs both corners followed by the end.
        // Anything else ("$A$1", "A1:", an invalid range) falls through to CellRange::fromName.
        if (*p == '\0' || (*p++ == ':' && corner(p, &r.bottom, &r.right) && *p == '\0'))
            if (r.isValid())
                return r;
    }
    return CellRange::fromName(QString::fromUtf8(ref));
}

// Works byte by byte on UTF-8, so multibyte sequences (bytes of 0x80 and above) pass through
// unchanged. Tab and LF are written as they are.
std::string encodeText(const QString &text)
{
    const std::string utf8 = text.toStdString();
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c == '_' && isEscapeAt(utf8.c_str() + i)) {
            // The underscore becomes "_x005F_" and "x0041_" follows as plain text, so "_x0041_"
            // reads back as itself and not as "A".
            appendEscape(out, '_');   // a literal "_xHHHH_" must not read back as a character
        } else if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7f) {
            appendEscape(out, c);     // CR and the other controls have no XML form of their own
        } else {
            out += char(c);
        }
    }
    return out;
}

QString decodeText(const char *utf8)
{
    // Text without "_x" can hold no escape and skips the copy.
    if (!std::strstr(utf8, "_x"))
        return QString::fromUtf8(utf8);
    std::string out;
    for (const char *p = utf8; *p;) {
        if (isEscapeAt(p)) {
            // Each escape gives one UTF-16 unit, re-encoded to UTF-8. For example, "_x005F_x0041_"
            // gives "_" and then, since p moves seven bytes, "x0041_" is copied literally.
            const unsigned code = unsigned(std::strtoul(std::string(p + 2, 4).c_str(), nullptr, 16));
            out += QString(QChar(char16_t(code))).toStdString();
            p += 7;
        } else {
            out += *p++;
        }
    }
    return QString::fromStdString(out);
}

// A plain item's t is its whole text, and a rich item's value is the t of each run in order.
QString stringItemText(pugi::xml_node item)
{
    QString s;
    for (pugi::xml_node c : item.children()) {
        if (std::strcmp(c.name(), "t") == 0)
            s += decodeText(c.text().get());
        else if (std::strcmp(c.name(), "r") == 0)
            s += decodeText(c.child("t").text().get());
        // rPh (phonetic runs) and phoneticPr are not part of the value
    }
    return s;
}

// Linear search by part name; null when absent. The pointer refers into `entries` and lasts only
// while that list is unchanged.
const QByteArray *WorkbookData::part(const std::string &name) const
{
    for (const auto &e : entries)
        if (e.first == name)
            return &e.second;
    return nullptr;
}

// ---- styles ------------------------------------------------------------------------------

bool StylePart::load(const QByteArray &xml)
{
    // parse_declaration keeps the XML declaration so that save writes it back;
    // parse_ws_pcdata_single keeps text that is only whitespace.
    if (!doc_.load_buffer(xml.constData(), size_t(xml.size()),
                          pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single))
        return false;
    root_ = doc_.child("styleSheet");
    cellXfs_ = root_.child("cellXfs");
    fonts_ = root_.child("fonts");
    borders_ = root_.child("borders");
    const auto entries = [](pugi::xml_node list, const char *name) {
        std::vector<pugi::xml_node> items;
        for (pugi::xml_node x = list.child(name); x; x = x.next_sibling(name))
            items.push_back(x);
        return items;
    };
    xfs_ = entries(cellXfs_, "xf");
    fontList_ = entries(fonts_, "font");
    // Cached QFonts belong to the previous list's ids.
    qfonts_.clear();
    borderList_ = entries(borders_, "border");
    // Only styleSheet and cellXfs are required. Without fonts or borders, fontWithBold and
    // borderThinAround return -1.
    return bool(root_) && bool(cellXfs_);
}

// The entry at `index` of a list, a null node past its ends.
static pugi::xml_node entryAt(const std::vector<pugi::xml_node> &items, int index)
{
    return index >= 0 && size_t(index) < items.size() ? items[size_t(index)] : pugi::xml_node();
}

QByteArray StylePart::save() const
{
    StringWriter w;
    // format_raw adds no indentation or line breaks to the saved part.
    doc_.save(w, "", pugi::format_raw, pugi::encoding_utf8);
    return QByteArray::fromStdString(w.out);
}

// The identity used by addUnique. Two entries whose attributes differ only in order count as
// different.
std::string StylePart::key(pugi::xml_node n)
{
    StringWriter w;
    n.print(w, "", pugi::format_raw);
    return w.out;
}

int StylePart::xfCount() const
{
    return int(xfs_.size());
}

pugi::xml_node StylePart::xf(int index) const
{
    return entryAt(xfs_, index);
}

int StylePart::addUnique(pugi::xml_node list, std::vector<pugi::xml_node> &items, pugi::xml_node item,
                         std::map<std::string, int> &cache)
{
    // Built on first use from the list as loaded. When the template holds equal entries, emplace
    // keeps the first index.
    if (cache.empty())
        for (size_t i = 0; i < items.size(); ++i)
            cache.emplace(key(items[i]), int(i));
    const std::string k = key(item);
    if (auto it = cache.find(k); it != cache.end())
        return it->second;
    items.push_back(list.append_copy(item));
    const int index = int(items.size()) - 1;
    cache.emplace(k, index);
    // The count attribute is set to the new number of entries, index + 1.
    list.attribute("count") ? list.attribute("count").set_value(index + 1)
                            : list.append_attribute("count").set_value(index + 1);
    dirty_ = true;
    return index;
}

int StylePart::addXf(pugi::xml_node xf)
{
    return addUnique(cellXfs_, xfs_, xf, xfCache_);
}

int StylePart::fontWithBold(int fontId, bool bold)
{
    if (!fonts_)
        return -1;
    // The changed copy is built outside the list and is appended only if no equal font exists. An
    // unknown fontId yields a font holding only the bold flag, if any.
    pugi::xml_document scratch;
    const pugi::xml_node base = entryAt(fontList_, fontId);
    pugi::xml_node font = base ? scratch.append_copy(base) : scratch.append_child("font");
    font.remove_child("b");
    if (bold)
        font.prepend_child("b");   // b comes first among a font's properties
    return addUnique(fonts_, fontList_, font, fontCache_);
}

QFont StylePart::font(int fontId) const
{
    // A font of the list is never changed: a changed one is added.
    if (const auto it = qfonts_.find(fontId); it != qfonts_.end())
        return it->second;
    // An unknown id gives a null node: an empty family name, 11 points, neither bold nor italic.
    const pugi::xml_node f = entryAt(fontList_, fontId);
    QFont &font = qfonts_[fontId];
    font = QFont(QString::fromUtf8(f.child("name").attribute("val").value()));
    font.setPointSizeF(f.child("sz").attribute("val").as_double(11));
    // An element without a value is on, as the format reads it.
    font.setBold(f.child("b") && f.child("b").attribute("val").as_bool(true));
    font.setItalic(f.child("i") && f.child("i").attribute("val").as_bool(true));
    return font;
}

// Copies the base border's attributes and gives it thin, automatically colored left, right, top
// and bottom edges. An unknown id starts from an empty border.
int StylePart::borderThinAround(int borderId)
{
    if (!borders_)
        return -1;
    const pugi::xml_node base = entryAt(borderList_, borderId);
    pugi::xml_document scratch;
    pugi::xml_node border = scratch.append_child("border");
    for (pugi::xml_attribute a : base.attributes())
        border.append_copy(a);
    // Edges in the order the format requires; diagonal and inner edges stay as they were.
    for (const char *edge : {"left", "right", "top", "bottom"}) {
        pugi::xml_node e = border.append_child(edge);
        e.append_attribute("style") = "thin";
        e.append_child("color").append_attribute("auto") = "1";
    }
    // diagonal is always written, empty when the base has none; vertical and horizontal only when
    // the base has them.
    for (const char *edge : {"diagonal", "vertical", "horizontal"})
        if (pugi::xml_node e = base.child(edge))
            border.append_copy(e);
        else if (std::strcmp(edge, "diagonal") == 0)
            border.append_child(edge);
    return addUnique(borders_, borderList_, border, borderCache_);
}

// Returns the first numFmtId text that is not a nonempty decimal of at most MaxNumberFormatId. It
// scans numFmts, then cellXfs, cellStyleXfs and the dxfs' numFmt. It returns null when all ids
// fit, and numberFormatId relies on that check. The early stop keeps n from overflowing.
const char *StylePart::numberFormatIdOffRange() const
{
    const auto inRange = [](const char *id) {
        int n = 0;
        for (const char *p = id; *p; ++p)
            if (*p < '0' || *p > '9' || (n = n * 10 + (*p - '0')) > MaxNumberFormatId)
                return false;
        return *id != '\0';
    };
    const auto offRange = [&](pugi::xml_node list, const char *entry, const char *format) -> const char * {
        for (pugi::xml_node e = list.child(entry); e; e = e.next_sibling(entry)) {
            const pugi::xml_node n = format ? e.child(format) : e;
            if (const pugi::xml_attribute id = n.attribute("numFmtId"); id && !inRange(id.value()))
                return id.value();
        }
        return nullptr;
    };
    const char *off = offRange(root_.child("numFmts"), "numFmt", nullptr);
    off = off ? off : offRange(cellXfs_, "xf", nullptr);
    off = off ? off : offRange(root_.child("cellStyleXfs"), "xf", nullptr);
    return off ? off : offRange(root_.child("dxfs"), "dxf", "numFmt");
}

int StylePart::numberFormatId(const QString &code)
{
    // Built-in codes have fixed ids and are never written to the part.
    static const std::map<QString, int> builtIn = {
        {QStringLiteral("General"), 0}, {QStringLiteral("0"), 1}, {QStringLiteral("0.00"), 2},
        {QStringLiteral("#,##0"), 3}, {QStringLiteral("#,##0.00"), 4}, {QStringLiteral("0%"), 9},
        {QStringLiteral("0.00%"), 10}, {QStringLiteral("@"), 49}};
    if (auto it = builtIn.find(code); it != builtIn.end())
        return it->second;
    pugi::xml_node numFmts = root_.child("numFmts");
    // Existing custom formats are read once, recording their codes, the ids in use, and the next
    // id after the largest.
    if (numFmtIds_.empty())
        for (pugi::xml_node f = numFmts.child("numFmt"); f; f = f.next_sibling("numFmt")) {
            ++numFmtCount_;
            const int id = f.attribute("numFmtId").as_int();   // within range: checked when read
            numFmtIds_.emplace(f.attribute("formatCode").value(), id);
            usedNumFmtIds_.insert(id);
            nextNumFmtId_ = std::max(nextNumFmtId_, id + 1);
        }
    const std::string wanted = code.toStdString();
    if (auto it = numFmtIds_.find(wanted); it != numFmtIds_.end())
        return it->second;
    if (!numFmts) {
        numFmts = root_.prepend_child("numFmts");   // numFmts is the first child of styleSheet
        numFmts.append_attribute("count") = 0;
    }
    // Ids normally grow past the largest in use. Once that passes MaxNumberFormatId, the lowest
    // unused id from 164 up is taken, and the result is -1 when the range is full.
    int id = nextNumFmtId_;
    // Past the largest id, the lowest free one of the custom formats' range.
    if (id > MaxNumberFormatId)
        for (id = 164; usedNumFmtIds_.count(id); ++id) {}
    if (id > MaxNumberFormatId)
        return -1;
    pugi::xml_node f = numFmts.append_child("numFmt");
    f.append_attribute("numFmtId") = id;
    f.append_attribute("formatCode") = wanted.c_str();
    numFmtIds_.emplace(wanted, id);
    usedNumFmtIds_.insert(id);
    ++numFmtCount_;
    nextNumFmtId_ = std::max(nextNumFmtId_, id + 1);
    // count follows numFmtCount_, which counts the formats read plus those added.
    numFmts.attribute("count") ? numFmts.attribute("count").set_value(numFmtCount_)
                               : numFmts.append_attribute("count").set_value(numFmtCount_);
    dirty_ = true;
    return id;
}

} // namespace workbook_detail
