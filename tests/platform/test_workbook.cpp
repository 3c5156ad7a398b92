/*
 * Exercises the workbook layer through Qt Test. Each slot builds a small .xlsx in one of three
 * ways: with XlsxFixture, with zip bytes laid out by hand, or by editing the shipped quotation
 * template with pugixml. It then opens the file with Workbook, calls Worksheet methods, saves, and
 * reads the saved parts back as XML or raw bytes to check attributes, element order and counts.
 * Each data-driven slot is paired with a _data function that fills its columns. Templates that are
 * costly to load run in the separate TEMPLATE_PROBE process, whose outcome line and cost line are
 * checked against memory and time bounds. initTestCase runs first and points the cache folder into
 * the temporary directory dir_, which every slot writes into.
 */
#include "TestSupport.h"
#include "Umask.h"
#include "WriteFailures.h"
#include "XlsxFixture.h"

#include "common/Helpers.h"
#include "platform/workbook/Spreadsheet.h"
#include "platform/workbook/Workbook.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <sys/resource.h>
#include <ctime>
#include <latch>
#include <limits>
#include <thread>
#include <map>
#include <sstream>
#include <zlib.h>

// Registering CellRange lets QTest::addColumn<CellRange> and QFETCH carry ranges as a data column,
// as cellNames_data does.
Q_DECLARE_METATYPE(CellRange)

namespace QTest {
// QCOMPARE calls this to print both sides when two CellRange values differ. QTest frees the
// returned buffer with delete[], which is why the text is handed over through qstrdup.
template <> char *toString(const CellRange &r)
{
    // Printed as top,left:bottom,right, so A1:G39 shows as 1,1:39,7.
    return qstrdup(QStringLiteral("%1,%2:%3,%4").arg(r.top).arg(r.left).arg(r.bottom).arg(r.right).toUtf8().constData());
}
}

namespace {

// A missing attribute comes back as an empty QString, because pugixml gives an empty value for a
// null attribute. Tests can therefore compare absence against an empty expected string.
QString attr(pugi::xml_node n, const char *name)
{
    return QString::fromUtf8(n.attribute(name).value());
}

// Searches the whole sheetData subtree depth first for a c element whose r attribute matches ref
// exactly, by spelling. So "a1" does not find A1, and a null node comes back when nothing matches.
pugi::xml_node cellNode(const pugi::xml_document &sheet, const char *ref)
{
    return sheet.child("worksheet").child("sheetData").find_node([&](pugi::xml_node n) {
        return std::strcmp(n.name(), "c") == 0 && std::strcmp(n.attribute("r").value(), ref) == 0;
    });
}

// Returns the ref of each mergeCell in document order, unsorted. Callers that compare without
// sorting therefore depend on where the writer placed new merges.
QStringList mergeRefs(const pugi::xml_document &sheet)
{
    QStringList out;
    for (pugi::xml_node m : sheet.child("worksheet").child("mergeCells").children("mergeCell"))
        out << attr(m, "ref");
    return out;
}

// Lists the worksheet's direct child element names in order, so a test can check where new
// elements such as rowBreaks landed among the existing ones.
QStringList childNames(const pugi::xml_document &sheet)
{
    QStringList out;
    for (pugi::xml_node c : sheet.child("worksheet").children())
        out << QString::fromUtf8(c.name());
    return out;
}

// A zip file put together byte by byte, so that a part can be packed beforehand (a huge
// part of zeros costs no time to pack). Parts with method 0 are stored as they are.
struct ZipPart {
    QByteArray name;
    // For method 8 these are raw deflate bytes with no zlib header, as zeroPart builds them.
    QByteArray data;    // as stored in the file
    quint16 method;     // 0 stored, 8 deflated
    // CRC-32 of the unpacked bytes, written unchanged into both the local and the central header.
    quint32 crc;
    quint32 size;       // unpacked
};

// Writes each local header followed by its data, and collects the matching central-directory
// entries in a second buffer. It then appends that directory and the end record. No ZIP64 fields
// are written, so every offset and size must fit in 32 bits. Returns false if the file cannot be
// opened or not all bytes are written.
bool writeZip(const QString &file, const QList<ZipPart> &parts)
{
    // Appends the low `bytes` bytes of v, least significant first, the byte order ZIP headers use.
    // For example, 0x04034b50 with 4 gives 50 4b 03 04.
    auto le = [](QByteArray &b, quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.append(char(v >> (8 * i)));
    };
    QByteArray out, central;
    for (const ZipPart &p : parts) {
        // Taken before the local header is appended, so the central entry points at the start of
        // that header, not at its data.
        const quint32 offset = quint32(out.size());
        // One lambda writes both header kinds because they share the run from version to name
        // length. The central form adds a made-by field in front, and disk, attribute and offset
        // fields after.
        auto header = [&](QByteArray &b, bool isCentral) {
            le(b, isCentral ? 0x02014b50 : 0x04034b50, 4);
            if (isCentral)
                le(b, 20, 2);                                        // made by
            // Version needed 20, no flags, the part's method, and a zero DOS time and date in one
            // 4-byte field.
            le(b, 20, 2), le(b, 0, 2), le(b, p.method, 2), le(b, 0, 4);   // version, flags, method, time
            // The compressed size is the stored data's length, while the unpacked size comes from
            // the part. A deflated part can therefore declare far more bytes than it occupies in
            // the file.
            le(b, p.crc, 4), le(b, quint32(p.data.size()), 4), le(b, p.size, 4);
            // File-name length, then an extra-field length of zero: no extra field is ever
            // written.
            le(b, quint32(p.name.size()), 2), le(b, 0, 2);
            // The central entry adds comment length, disk number, internal and external
            // attributes, all zero, then the local header's offset.
            if (isCentral)
                le(b, 0, 2), le(b, 0, 2), le(b, 0, 2), le(b, 0, 4), le(b, offset, 4);
            b += p.name;
        };
        header(out, false);
        out += p.data;
        header(central, true);
    }
    // The central directory starts right after the last part's data, and the end record points
    // here.
    const quint32 centralAt = quint32(out.size());
    out += central;
    // End-of-central-directory record: signature, both disk numbers zero, entry counts for this
    // disk and in total, then the directory's size and offset and a zero comment length.
    le(out, 0x06054b50, 4), le(out, 0, 4), le(out, quint32(parts.size()), 2), le(out, quint32(parts.size()), 2);
    le(out, quint32(central.size()), 4), le(out, centralAt, 4), le(out, 0, 2);
    QFile f(file);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(out) == out.size();
}

// `megabytes` MB of zeros as a deflated part: one packed megabyte that ends with a full
// flush (so it stands alone) repeated, then the closing block.
ZipPart zeroPart(const QByteArray &name, int megabytes)
{
    constexpr int Mb = 1 << 20;
    const QByteArray zeros(Mb, '\0');
    // block has room for the whole packed megabyte. tail's 64 bytes hold the final empty block
    // that Z_FINISH emits.
    QByteArray block(Mb, '\0'), tail(64, '\0');
    z_stream z{};
    // Window bits of -15 ask for raw deflate with no zlib header or trailer, which is what a ZIP
    // entry of method 8 holds. Level 9 and memory level 9 are zlib's largest.
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
    z.avail_in = Mb;
    z.next_out = reinterpret_cast<Bytef *>(block.data());
    z.avail_out = Mb;
    // Z_FULL_FLUSH ends the output on a byte boundary and resets the dictionary. The packed block
    // therefore refers to nothing before it, and copies of it laid end to end decode as that many
    // megabytes of zeros.
    deflate(&z, Z_FULL_FLUSH);
    // Keeps only the bytes deflate produced; avail_out is what is left unused of the 1 MB buffer.
    block.resize(Mb - int(z.avail_out));
    z.next_out = reinterpret_cast<Bytef *>(tail.data());
    z.avail_out = uInt(tail.size());
    // Z_FINISH with no further input emits the block that marks the stream's end. It appears once,
    // after all the repeated blocks.
    deflate(&z, Z_FINISH);
    tail.resize(tail.size() - int(z.avail_out));
    deflateEnd(&z);
    // The CRC of one zero megabyte is combined `megabytes` times. crc32_combine gives the CRC of
    // two joined pieces from their CRCs and the second piece's length, so the CRC of a huge part
    // costs no pass over its bytes.
    const uLong crcMb = crc32(0, reinterpret_cast<const Bytef *>(zeros.constData()), Mb);
    uLong crc = crc32(0, nullptr, 0);
    for (int i = 0; i < megabytes; ++i)
        crc = crc32_combine(crc, crcMb, Mb);
    // For 1,536 MB the stored data is 1,536 copies of the small block plus the tail. The declared
    // size is 1,536 × 2^20 = 1,610,612,736 bytes, still below 2^32.
    return {name, block.repeated(megabytes) + tail, 8, quint32(crc), quint32(megabytes) * Mb};
}

// format_raw writes no indentation or line breaks between elements. A reserialized part can
// therefore differ from the bytes it was parsed from while keeping the same elements.
QByteArray xmlBytes(const pugi::xml_document &doc)
{
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw);
    return QByteArray::fromStdString(out.str());
}

// Parses a part on first request and keeps the tree in docs under its name, so every later edit to
// that part lands in the same tree. A part absent from parts gives an empty document, because
// operator[] inserts an empty entry. The caller must write every cached tree back once it is done.
pugi::xml_document *parsed(std::map<QString, pugi::xml_document> &docs, QMap<QString, QByteArray> &parts, const QString &name)
{
    pugi::xml_document &doc = docs[name];
    // A document with no child counts as not yet loaded; parse_declaration keeps the XML
    // declaration as a node, so it is written back.
    if (!doc.first_child()) {
        const QByteArray &bytes = parts[name];
        doc.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default | pugi::parse_declaration);
    }
    return &doc;
}

// The child `name` of a worksheet, placed before the first of `before` it holds.
pugi::xml_node sheetChildBefore(pugi::xml_node ws, const char *name, std::initializer_list<const char *> before)
{
    // An element already present is returned as is, so repeated calls never add a second one.
    if (pugi::xml_node c = ws.child(name))
        return c;
    // Scans the children in order and inserts before the first whose name appears in `before`,
    // keeping the schema's element order. When none is found, the new element goes last.
    for (pugi::xml_node c = ws.first_child(); c; c = c.next_sibling())
        for (const char *b : before)
            if (std::strcmp(c.name(), b) == 0)
                return ws.insert_child_before(name, c);
    return ws.append_child(name);
}

// Creates the Relationships root with its namespace when the document is empty, so it also works
// on a part that parsed did not find. It then appends one Relationship whose Type is the
// officeDocument relationships URI plus `type`, such as "image". Ids are not checked for clashes.
pugi::xml_node addRelationship(pugi::xml_document &rels, const char *id, const char *type, const char *target)
{
    pugi::xml_node list = rels.child("Relationships");
    if (!list) {
        list = rels.append_child("Relationships");
        list.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/relationships";
    }
    pugi::xml_node r = list.append_child("Relationship");
    r.append_attribute("Id") = id;
    r.append_attribute("Type") = (std::string("http://schemas.openxmlformats.org/officeDocument/2006/relationships/") + type).c_str();
    r.append_attribute("Target") = target;
    return r;
}

// A firm's template made of a shipped one: a logo on the front sheet, 50 more styles,
// 2,000 merges and `formattedRows` formatted rows of 10 columns on the detail sheet, and
// with `priceListRows` a third sheet holding a price list of shared strings.
void firmTemplate(QMap<QString, QByteArray> &parts, int formattedRows, int priceListRows)
{
    // Every part edited below is parsed once into docs and serialized at the end. This way, the
    // several steps that touch [Content_Types].xml all add to one tree.
    std::map<QString, pugi::xml_document> docs;
    const QString types = QStringLiteral("[Content_Types].xml");
    pugi::xml_node typeList = parsed(docs, parts, types)->child("Types");
    // Adds an Override that declares the content type of one named part. Each new part whose
    // extension has no Default entry needs one.
    auto override = [&](const char *part, const char *type) {
        pugi::xml_node o = typeList.append_child("Override");
        o.append_attribute("PartName") = part;
        o.append_attribute("ContentType") = type;
    };

    // New styles are copies of the first cellXf, so they keep its font, fill and border and differ
    // only in number format.
    pugi::xml_node xfs = parsed(docs, parts, QStringLiteral("xl/styles.xml"))->child("styleSheet").child("cellXfs");
    // Counts the existing xf elements, since a cell's s attribute is a position in cellXfs. The
    // first added style gets this index.
    const int firstStyle = int(std::distance(xfs.children("xf").begin(), xfs.children("xf").end()));
    // i % 5 + 1 cycles the built-in number formats 1 to 5 over the 50 copies, each with
    // applyNumberFormat set. The list's count is then raised by 50.
    for (int i = 0; i < 50; ++i) {
        pugi::xml_node xf = xfs.append_copy(xfs.child("xf"));
        (xf.attribute("numFmtId") ? xf.attribute("numFmtId") : xf.append_attribute("numFmtId")) = i % 5 + 1;
        (xf.attribute("applyNumberFormat") ? xf.attribute("applyNumberFormat") : xf.append_attribute("applyNumberFormat")) = 1;
    }
    (xfs.attribute("count") ? xfs.attribute("count") : xfs.append_attribute("count")) = firstStyle + 50;

    // The logo: a picture part, its drawing, and the front sheet's reference to it.
    QByteArray picture("\x89PNG\r\n\x1a\n", 8);
    // A PNG signature followed by bytes from a multiply-and-add sequence, until the part reaches
    // 200,000 bytes. The part only has the size of a picture; its bytes are not decoded here.
    for (quint32 x = 1; picture.size() < 200000; x = x * 1103515245u + 12345u)
        picture.append(char(x >> 16));
    parts[QStringLiteral("xl/media/logo.png")] = picture;
    // A one-cell anchor at A1 whose picture names relationship rIdLogo. The drawing's rels part
    // written below must carry that same id.
    parts[QStringLiteral("xl/drawings/drawing1.xml")] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<xdr:oneCellAnchor><xdr:from><xdr:col>0</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>0</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from>"
        "<xdr:ext cx=\"1200000\" cy=\"400000\"/><xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"2\" name=\"logo\"/><xdr:cNvPicPr/></xdr:nvPicPr>"
        "<xdr:blipFill><a:blip r:embed=\"rIdLogo\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill>"
        "<xdr:spPr><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/></xdr:oneCellAnchor></xdr:wsDr>";
    // Built from scratch rather than through parsed, since the new drawing has no rels part to
    // edit.
    pugi::xml_document drawingRels;
    addRelationship(drawingRels, "rIdLogo", "image", "../media/logo.png");
    parts[QStringLiteral("xl/drawings/_rels/drawing1.xml.rels")] = xmlBytes(drawingRels);
    // The front sheet's rels gain rIdDrawing. If the template has no such part, parsed gives an
    // empty document and addRelationship creates its root.
    addRelationship(*parsed(docs, parts, QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels")), "rIdDrawing", "drawing", "../drawings/drawing1.xml");
    pugi::xml_node front = parsed(docs, parts, QStringLiteral("xl/worksheets/sheet1.xml"))->child("worksheet");
    // The r:id attribute set below needs the relationships namespace declared on the worksheet
    // root.
    if (!front.attribute("xmlns:r"))
        front.append_attribute("xmlns:r") = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // A worksheet's drawing element must come before these siblings, so it is inserted ahead of
    // the first one found.
    sheetChildBefore(front, "drawing", {"legacyDrawing", "legacyDrawingHF", "picture", "oleObjects", "tableParts", "extLst"})
        .append_attribute("r:id") = "rIdDrawing";
    // A Default entry gives every .png part its content type, so the picture needs no Override of
    // its own.
    pugi::xml_node png = typeList.prepend_child("Default");
    png.append_attribute("Extension") = "png";
    png.append_attribute("ContentType") = "image/png";
    override("/xl/drawings/drawing1.xml", "application/vnd.openxmlformats-officedocument.drawing+xml");

    // The detail sheet formatted far below its page block, with merges among the rows.
    pugi::xml_node detail = parsed(docs, parts, QStringLiteral("xl/worksheets/sheet2.xml"))->child("worksheet");
    pugi::xml_node data = detail.child("sheetData");
    // Starts after the r of the last row already in sheetData, or at 1 when it is empty, so the
    // appended rows keep rising numbers.
    const int firstRow = data.last_child() ? data.last_child().attribute("r").as_int() + 1 : 1;
    // Fills up to formattedRows inclusive; if the template already reaches that far, nothing is
    // added.
    for (int r = firstRow; r <= formattedRows; ++r) {
        pugi::xml_node row = data.append_child("row");
        row.append_attribute("r") = r;
        // Every added row gets a custom height of 18 and styled cells but no values.
        row.append_attribute("ht") = "18";
        row.append_attribute("customHeight") = "1";
        for (int c = 1; c <= 10; ++c) {
            pugi::xml_node cell = row.append_child("c");
            cell.append_attribute("r") = CellRange::cellName(r, c).toUtf8().constData();
            // The style index cycles through the 50 added styles. For example, row 40, column 3
            // gives firstStyle + 43.
            cell.append_attribute("s") = firstStyle + (r + c) % 50;
        }
    }
    // mergeCells must precede these siblings in a worksheet, so it is inserted ahead of the first
    // one present.
    pugi::xml_node merges = sheetChildBefore(detail, "mergeCells", {"phoneticPr", "conditionalFormatting", "dataValidations",
        "hyperlinks", "printOptions", "pageMargins", "pageSetup", "headerFooter", "rowBreaks", "colBreaks", "drawing", "extLst"});
    // 2,000 merges of F:G, one every ten rows, on rows 41, 51, … up to 41 + 1,999 × 10 = 20,031.
    // The count attribute is then set to the number of mergeCell children, including any the
    // template already had.
    for (int i = 0; i < 2000; ++i)
        merges.append_child("mergeCell").append_attribute("ref") =
            QStringLiteral("F%1:G%1").arg(41 + i * 10).toUtf8().constData();
    (merges.attribute("count") ? merges.attribute("count") : merges.append_attribute("count")) =
        int(std::distance(merges.children("mergeCell").begin(), merges.children("mergeCell").end()));

    // Only with a price list: a third worksheet whose A and B cells cite new shared strings.
    if (priceListRows) {
        const QString sstName = QStringLiteral("xl/sharedStrings.xml");
        // Checked before parsed is called, because parsed inserts an entry under this name into
        // parts.
        const bool hadStrings = parts.contains(sstName);
        pugi::xml_document *sst = parsed(docs, parts, sstName);
        // Without a strings part, the sst root, the workbook relationship and the content-type
        // override all have to be created so that the package refers to the new part.
        if (!hadStrings) {
            pugi::xml_node root = sst->append_child("sst");
            root.append_attribute("xmlns") = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
            addRelationship(*parsed(docs, parts, QStringLiteral("xl/_rels/workbook.xml.rels")), "rIdStrings", "sharedStrings", "sharedStrings.xml");
            override("/xl/sharedStrings.xml", "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml");
        }
        pugi::xml_node strings = sst->child("sst");
        // Shared-string cells cite an si by its position, so the new strings are numbered after
        // the existing ones.
        int next = int(std::distance(strings.children("si").begin(), strings.children("si").end()));
        QByteArray sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
        for (int r = 1; r <= priceListRows; ++r) {
            const QByteArray n = QByteArray::number(r);
            // Each row appends two si entries, whose positions next and next + 1 the A and B cells
            // cite; next then advances by 2. With no existing strings, row 1 cites 0 and 1.
            strings.append_child("si").append_child("t").text() = QStringLiteral("品項%1").arg(r).toUtf8().constData();
            strings.append_child("si").append_child("t").text() = QStringLiteral("規格 %1x60cm").arg(r % 300).toUtf8().constData();
            // C and D are numbers styled with the first two added styles. r % 97 * 25 and r % 89 *
            // 20 vary the values; for example, row 100 gives 75 and 220.
            sheet += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"s\"><v>" + QByteArray::number(next) + "</v></c>"
                     "<c r=\"B" + n + "\" t=\"s\"><v>" + QByteArray::number(next + 1) + "</v></c>"
                     "<c r=\"C" + n + "\" s=\"" + QByteArray::number(firstStyle) + "\"><v>" + QByteArray::number(r % 97 * 25) + "</v></c>"
                     "<c r=\"D" + n + "\" s=\"" + QByteArray::number(firstStyle + 1) + "\"><v>" + QByteArray::number(r % 89 * 20) + "</v></c></row>";
            next += 2;
        }
        // Stored as raw bytes rather than through pugixml. The workbook relationship, the sheets
        // entry and the override below all name this part.
        parts[QStringLiteral("xl/worksheets/sheet99.xml")] = sheet + "</sheetData></worksheet>";
        addRelationship(*parsed(docs, parts, QStringLiteral("xl/_rels/workbook.xml.rels")), "rIdPriceList", "worksheet", "worksheets/sheet99.xml");
        pugi::xml_node sheets = parsed(docs, parts, QStringLiteral("xl/workbook.xml"))->child("workbook").child("sheets");
        pugi::xml_node s = sheets.append_child("sheet");
        s.append_attribute("name") = "價目表";
        s.append_attribute("sheetId") = 99;
        s.append_attribute("r:id") = "rIdPriceList";
        override("/xl/worksheets/sheet99.xml", "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");
    }
    // Writes every parsed part back, including parts that were only read, so their bytes may
    // change in layout.
    for (const auto &[name, doc] : docs)
        parts[name] = xmlBytes(doc);
}

// ru_maxrss is the process's peak resident size, reported in kilobytes on Linux. Being a peak it
// never falls, so the difference between two readings shows only growth beyond the earlier high
// point.
long peakMemoryKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Covers the cell kinds the reader handles: shared string, number, styled blank, inline string,
// boolean, formula with a cached number, and formula with a cached string. Row 2 has a custom
// height of 30, and row 4 a row style (s=1 with customFormat).
const QString DataRows = QStringLiteral(
    "<sheetData>"
    "<row r=\"1\" spans=\"1:3\"><c r=\"A1\" s=\"1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v>12.5</v></c><c r=\"C1\" s=\"1\"/></row>"
    "<row r=\"2\" ht=\"30\" customHeight=\"1\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\" t=\"inlineStr\"><is><t>inline</t></is></c>"
    "<c r=\"C2\" t=\"b\"><v>1</v></c></row>"
    "<row r=\"3\"><c r=\"A3\"><f>1+2</f><v>3</v></c><c r=\"B3\" s=\"2\"><v>0.1</v></c><c r=\"C3\" t=\"str\"><f>\"x\"</f><v>x</v></c></row>"
    "<row r=\"4\" s=\"1\" customFormat=\"1\"><c r=\"A4\" s=\"1\"><v>4</v></c></row>"
    "<row r=\"5\"><c r=\"A5\" s=\"2\"><v>5</v></c><c r=\"B5\" s=\"1\"/></row>"
    "</sheetData>");

// Index 0 is plain. Index 1 is rich text whose runs join to "rich", followed by an rPh phonetic
// run that readsCellsAsText expects to be left out.
const QString SharedStrings = QStringLiteral(
    "<si><t>plain</t></si>"
    "<si><r><t>ri</t></r><r><rPr><b/></rPr><t>ch</t></r><rPh sb=\"0\" eb=\"1\"><t>ignored</t></rPh></si>");

} // namespace

// Every slot shares dir_ and writes under fixed names, so a file written by one slot may be
// replaced by a later slot using the same name.
class TestWorkbook : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Every file the tests write goes inside the temporary directory, which is removed when the
    // test object is destroyed.
    QString path(const QString &name) const { return dir_.filePath(name); }

    // A two-sheet workbook: data rows, a merge, page setup and a drawing reference
    // (so the place of new elements among the worksheet's children shows).
    QString basic(const QString &extraSheet = QString())
    {
        // Sheet 1 holds, in schema order, a dimension, the data rows, two merges, page margins,
        // page setup and headerFooter. extraSheet is appended after headerFooter, so callers can
        // add breaks or a drawing where the schema places them.
        XlsxFixture f;
        f.sheets << QStringLiteral("<dimension ref=\"A1:C5\"/>") + DataRows
                + "<mergeCells count=\"2\"><mergeCell ref=\"A2:B2\"/><mergeCell ref=\"A4:B5\"/></mergeCells>"
                  "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
                  "<pageSetup paperSize=\"9\"/><headerFooter/>" + extraSheet;
        // Sheet 2 is empty. It gives a second valid index and is the target of the global defined
        // name.
        f.sheets << QStringLiteral("<sheetData/>");
        f.sharedStrings = SharedStrings;
        // A print area local to sheet 1, covering A1:G39, and a global name on Sheet2. insertsRows
        // checks that only the first one shifts.
        f.definedNames = QStringLiteral(
            "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">Sheet1!$A$1:$G$39</definedName>"
            "<definedName name=\"other\">'Sheet2'!$A$3</definedName>");
        // Same name on every call, so each call rewrites basic.xlsx.
        const QString p = path(QStringLiteral("basic.xlsx"));
        f.write(p);
        return p;
    }

private slots:
    // Points XDG_CACHE_HOME into the temporary directory before any slot runs, so saveToCache
    // writes there; savesToTheCacheFolder checks that prefix.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        qputenv("XDG_CACHE_HOME", dir_.filePath(QStringLiteral("cache")).toUtf8());
    }

    // Spellings fromName accepts: lower case, $ anchors, a whole row, and reversed corners put in
    // order. Rejected spellings give a default CellRange: empty, digits first, row 0, column XFE
    // past XFD, and a full-width letter.
    void cellNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<CellRange>("range");
        QTest::newRow("cell") << "A1" << CellRange(1, 1);
        QTest::newRow("lower case") << "g39" << CellRange(39, 7);
        QTest::newRow("block") << "A1:G39" << CellRange(1, 1, 39, 7);
        QTest::newRow("absolute") << "$A$1:$J$39" << CellRange(1, 1, 39, 10);
        // A whole row spans every column up to MaxColumns.
        QTest::newRow("whole row") << "10:10" << CellRange(10, 1, 10, CellRange::MaxColumns);
        QTest::newRow("two letters") << "AA2" << CellRange(2, 27);
        // Corners given bottom-right first come back ordered top-left to bottom-right.
        QTest::newRow("reversed") << "C3:A1" << CellRange(1, 1, 3, 3);
        QTest::newRow("empty") << "" << CellRange();
        QTest::newRow("digits first") << "1A" << CellRange();
        QTest::newRow("row zero") << "A0" << CellRange();
        // XFD is 24 × 676 + 6 × 26 + 4 = 16,384, the last column, so XFE would be the 16,385th.
        QTest::newRow("past last column") << "XFE1" << CellRange();
        QTest::newRow("full-width letter") << "Ａ1" << CellRange();
    }
    // Compares with CellRange's operator==, printing both sides through the toString above when
    // they differ.
    void cellNames()
    {
        QFETCH(QString, name);
        QFETCH(CellRange, range);
        QCOMPARE(CellRange::fromName(name), range);
    }

    // advanceColumn moves letters by n columns. A result left of column A, or letters that are not
    // letters, give an empty string.
    void columnLetters_data()
    {
        QTest::addColumn<QString>("letters");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("advanced");
        QTest::newRow("G + 4") << "G" << 4 << "K";
        QTest::newRow("G + 3") << "G" << 3 << "J";
        // Z is column 26, so one step carries into two letters: 27 is AA.
        QTest::newRow("Z + 1") << "Z" << 1 << "AA";
        QTest::newRow("lower case") << "g" << 1 << "H";
        QTest::newRow("before A") << "A" << -1 << "";
        QTest::newRow("not letters") << "#" << 1 << "";
    }
    void columnLetters()
    {
        QFETCH(QString, letters);
        QFETCH(int, n);
        QFETCH(QString, advanced);
        QCOMPARE(CellRange::advanceColumn(letters, n), advanced);
        // Fixed checks repeated on every data row: XFD equals MaxColumns, and 28 = 26 + 2 spells
        // AB.
        QCOMPARE(CellRange::columnNumber(QStringLiteral("XFD")), CellRange::MaxColumns);
        QCOMPARE(CellRange::columnName(28), QStringLiteral("AB"));
    }

    // Expected text of each DataRows cell on sheet 1. A boolean reads as TRUE, a formula gives its
    // cached value, and a cell absent from the sheet reads as empty.
    void readsCellsAsText_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::newRow("shared string") << 1 << 1 << "plain";
        QTest::newRow("number") << 1 << 2 << "12.5";
        QTest::newRow("styled blank") << 1 << 3 << "";
        QTest::newRow("rich text runs, phonetic left out") << 2 << 1 << "rich";
        QTest::newRow("inline string") << 2 << 2 << "inline";
        QTest::newRow("boolean") << 2 << 3 << "TRUE";
        QTest::newRow("formula result") << 3 << 1 << "3";
        QTest::newRow("fraction") << 3 << 2 << "0.1";
        QTest::newRow("formula text") << 3 << 3 << "x";
        QTest::newRow("missing cell") << 9 << 9 << "";
    }
    // ok must come back true on every row, the missing cell included: an absent cell is not an
    // error.
    void readsCellsAsText()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, text);
        Workbook wb;
        QVERIFY(wb.open(basic()));
        bool ok = false;
        QCOMPARE(wb.sheet(1).text(row, column, &ok), text);
        QVERIFY(ok);
    }

    // Texts go in exactly as given and come back the same, through the file.
    void writesTextsExactly_data()
    {
        // Each text has something a writer might alter: a leading '=', a tab, leading or trailing
        // blanks, CR LF, a string shaped like an _xHHHH_ escape, a vertical tab, XML markup, or a
        // placeholder between # signs.
        QTest::addColumn<QString>("text");
        QTest::newRow("formula-like stays text") << "=1+1";
        QTest::newRow("tab kept") << "設計費\t3000元/坪";
        QTest::newRow("leading blanks") << "    合  計";
        QTest::newRow("trailing blank") << "新台幣 ";
        QTest::newRow("line breaks") << "a\r\nb\nc";
        // The round trip requires these eight characters to come back as written, not decoded as
        // the escape for a single letter.
        QTest::newRow("escape-like text") << "_x0041_";
        // U+000B may not appear as a character in XML 1.0 content, yet it too must read back
        // unchanged.
        QTest::newRow("control character") << QString("a") + QChar(0x0B) + "b";
        QTest::newRow("markup characters") << "<a & \"b\">";
        QTest::newRow("placeholder") << "#客戶名稱#";
    }
    void writesTextsExactly()
    {
        QFETCH(QString, text);
        Workbook wb;
        QVERIFY(wb.open(basic()));
        Worksheet ws = wb.sheet(1);
        // Writing over a number and over a formula checks that the old v and f children go rather
        // than staying beside the new text.
        QVERIFY(ws.setText(1, 2, text));   // over a number
        QVERIFY(ws.setText(3, 1, text));   // over a formula
        const QString out = path(QStringLiteral("text.xlsx"));
        QVERIFY(wb.saveAs(out));

        // Checks the written XML itself: both cells must be inline strings, with no f or v left.
        auto sheet = readXml(out, QStringLiteral("xl/worksheets/sheet1.xml"));
        for (const char *ref : {"B1", "A3"}) {
            pugi::xml_node c = cellNode(*sheet, ref);
            QCOMPARE(attr(c, "t"), QStringLiteral("inlineStr"));
            QVERIFY(!c.child("f"));
            QVERIFY(!c.child("v"));
        }
        // Reopening shows the reader decodes what the writer encoded, for every text in the table.
        Workbook back;
        QVERIFY(back.open(out));
        QCOMPARE(back.sheet(1).text(1, 2), text);
        QCOMPARE(back.sheet(1).text(3, 1), text);
    }

    // A workbook that cannot be written whole is not written: the file it was to replace
    // stays as it was, and no partial file is left beside it.
    void failedSaveKeepsTheOldFile_data()
    {
        // The file-size limit in bytes during the save: 300 stops the write partway through, and 0
        // stops it at its first byte.
        QTest::addColumn<int>("bytes");
        QTest::newRow("no space mid-write") << 300;
        QTest::newRow("no space at 0 bytes") << 0;
    }
    void failedSaveKeepsTheOldFile()
    {
        QFETCH(int, bytes);
        Workbook wb;
        QVERIFY(wb.open(basic()));
        const QString out = path(QStringLiteral("full.xlsx"));
        // A first save creates the file whose bytes must survive the failed save.
        QVERIFY(wb.saveAs(out));
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray old = f.readAll();
        f.close();
        // A change makes the second save's content differ, so unchanged bytes show that the failed
        // save left the file alone.
        QVERIFY(wb.sheet(1).setText(1, 1, QStringLiteral("新的內容")));
        {
            // The limit holds only inside this block; the last saveAs expects to succeed once it
            // is gone.
            const FileSizeLimit full{rlim_t(bytes)};
            QVERIFY(!wb.saveAs(out));
        }
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), old);
        // No file named out plus ".part" may be left beside the target after the failure.
        QVERIFY(!QFileInfo::exists(out + QStringLiteral(".part")));
        // A save after the limit is lifted must succeed, so the failure left the workbook usable.
        QVERIFY(wb.saveAs(out));
    }

    // setValue takes a QVariant. Null and empty text clear the cell, and numbers are written
    // without a t attribute. Strings, digit-only ones such as 007 included, become inline strings.
    void valuesKeepStyles_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("type");    // t attribute after the write
        QTest::addColumn<QString>("text");
        QTest::newRow("null empties") << QVariant() << "" << "";
        QTest::newRow("empty text empties") << QVariant(QString()) << "" << "";
        QTest::newRow("number") << QVariant(1234.5) << "" << "1234.5";
        QTest::newRow("whole number") << QVariant(qlonglong(42)) << "" << "42";
        QTest::newRow("text") << QVariant(QStringLiteral("式")) << "inlineStr" << "式";
        QTest::newRow("numeric text stays text") << QVariant(QStringLiteral("007")) << "inlineStr" << "007";
    }
    void valuesKeepStyles()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, type);
        QFETCH(QString, text);
        Workbook wb;
        QVERIFY(wb.open(basic()));
        // A1 holds a shared string with style 1, and the new value must keep s=1.
        QVERIFY(wb.sheet(1).setValue(1, 1, value));      // styled shared string
        // Row 7 does not exist in the sheet, so this creates both the row and the cell.
        QVERIFY(wb.sheet(1).setValue(7, 2, value));      // new cell in a new row
        const QString out = path(QStringLiteral("values.xlsx"));
        QVERIFY(wb.saveAs(out));
        auto sheet = readXml(out, QStringLiteral("xl/worksheets/sheet1.xml"));
        pugi::xml_node a1 = cellNode(*sheet, "A1");
        // Style 1 stays whatever was written, cleared cells included.
        QCOMPARE(attr(a1, "s"), QStringLiteral("1"));
        QCOMPARE(attr(a1, "t"), type);
        Workbook back;
        QVERIFY(back.open(out));
        QCOMPARE(back.sheet(1).text(1, 1), text);
        QCOMPARE(back.sheet(1).text(7, 2), text);
    }

    // Row 4 carries s=1 with customFormat, so a new C4 takes style 1. NaN is refused and creates
    // no D4. The dimension stays A1:C5 because C4 already lies inside it.
    void newCellsTakeTheRowFormat()
    {
        Workbook wb;
        QVERIFY(wb.open(basic()));
        QVERIFY(wb.sheet(1).setNumber(4, 3, 7));   // row 4 has its own format
        QVERIFY(!wb.sheet(1).setNumber(4, 4, qQNaN()));
        const QString out = path(QStringLiteral("rowformat.xlsx"));
        QVERIFY(wb.saveAs(out));
        auto sheet = readXml(out, QStringLiteral("xl/worksheets/sheet1.xml"));
        QCOMPARE(attr(cellNode(*sheet, "C4"), "s"), QStringLiteral("1"));
        QVERIFY(!cellNode(*sheet, "D4"));
        QCOMPARE(attr(sheet->child("worksheet").child("dimension"), "ref"), QStringLiteral("A1:C5"));
    }

    // Copy: values, every style (blank cells too) and inner merges, shifted; merges the
    // target cuts into are undone; cells outside the target stay.
    void copiesRanges_data()
    {
        // Each row gives the source, the destination's top-left cell, the full list of merges
        // after the copy, and cells to check as REF=text@style. An empty style means the cell must
        // carry no s attribute.
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QStringList>("merges");
        QTest::addColumn<QStringList>("cells");   // "REF=text@style"
        // Copying A1:C5 to A40 shifts everything by 39 rows: A2:B2 becomes A41:B41 and A4:B5
        // becomes A43:B44, while the originals stay.
        QTest::newRow("page block below")
            << "A1:C5" << "A40" << QStringList{"A2:B2", "A4:B5", "A41:B41", "A43:B44"}
            << QStringList{"A40=plain@1", "B40=12.5@", "C40=@1", "A41=rich@", "C42=x@", "A42=3@", "B44=@1"};
        // A1:B2 to E1 shifts by four columns. A2:B2 lies inside the source and becomes E2:F2,
        // while A4:B5 lies outside and is only kept. C1's styled blank lies outside the target and
        // stays.
        QTest::newRow("right of the source")
            << "A1:B2" << "E1" << QStringList{"A2:B2", "A4:B5", "E2:F2"}
            << QStringList{"E1=plain@1", "F1=12.5@", "E2=rich@", "C1=@1"};
        // Source A1:C2 copied to A2 overlaps itself. The source is read as it was: A2 gets "plain"
        // and A3 gets "rich". The original A2:B2 lies in the target and is undone, and its copy
        // A3:B3 appears.
        QTest::newRow("onto itself, shifted down")
            << "A1:C2" << "A2" << QStringList{"A4:B5", "A3:B3"}
            << QStringList{"A2=plain@1", "B2=12.5@", "A3=rich@", "C3=TRUE@", "A1=plain@1"};
        // A2:B2 reaches past the column-A source, so it is not copied; it lies outside D1:D2, so
        // it stays.
        QTest::newRow("partial merge in source not copied")
            << "A1:A2" << "D1" << QStringList{"A2:B2", "A4:B5"}
            << QStringList{"D1=plain@1", "D2=rich@"};
    }
    void copiesRanges()
    {
        QFETCH(QString, source);
        QFETCH(QString, destination);
        QFETCH(QStringList, merges);
        QFETCH(QStringList, cells);
        Workbook wb;
        QVERIFY(wb.open(basic()));
        // The destination is one cell, and the copy's size comes from the source.
        QVERIFY(wb.sheet(1).copyRange(CellRange::fromName(source), CellRange::fromName(destination)));
        const QString out = path(QStringLiteral("copy.xlsx"));
        QVERIFY(wb.saveAs(out));
        auto sheet = readXml(out, QStringLiteral("xl/worksheets/sheet1.xml"));
        QStringList got = mergeRefs(*sheet);
        got.sort();
        merges.sort();
        QCOMPARE(got, merges);
        // The count attribute must equal the number of merges left after some were added and
        // others removed.
        QCOMPARE(attr(sheet->child("worksheet").child("mergeCells"), "count"), QString::number(merges.size()));
        Workbook back;
        QVERIFY(back.open(out));
        for (const QString &c : cells) {
            // Splits REF=text@style: \w+ takes the cell name, the text may be empty, and an empty
            // style group means no s attribute.
            const QRegularExpressionMatch m = QRegularExpression("^(\\w+)=(.*)@(\\d*)$").match(c);
            QVERIFY2(m.hasMatch(), qPrintable(c));
            const CellRange at = CellRange::fromName(m.captured(1));
            QCOMPARE(back.sheet(1).text(at.top, at.left), m.captured(2));
            const QByteArray ref = m.captured(1).toUtf8();
            // The cell must exist in the XML even when blank, because styled blanks are copied
            // too.
            QVERIFY2(cellNode(*sheet, ref.constData()), ref.constData());
            QCOMPARE(attr(cellNode(*sheet, ref.constData()), "s"), m.captured(3));
            // A3's formula 1+2 reaches A42 only as its value 3, with no f child.
            QVERIFY(!cellNode(*sheet, ref.constData()).child("f"));
        }
        // Rows and cells stay in order.
        int lastRow = 0;
        // Row numbers and columns within each row must rise strictly, so a copied row or cell
        // placed out of order fails here.
        for (pugi::xml_node r : sheet->child("worksheet").child("sheetData").children("row")) {
            QVERIFY(r.attribute("r").as_int() > lastRow);
            lastRow = r.attribute("r").as_int();
            int lastCol = 0;
            for (pugi::xml_node c : r.children("c")) {
                const int col = CellRange::fromName(attr(c, "r")).left;
                QVERIFY(col > lastCol);
                lastCol = col;
            }
        }
    }

    // Many copies straight below the source, with their page breaks, in one pass: the
    // sheet comes out as the copies and breaks one at a time make it, byte for byte.
    void repeatedCopiesMatchSingleCopies_data()
    {
        // copyRangeDown plus addHorizontalPageBreaks must give the same sheet bytes as making each
        // copy and break one at a time.
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("copies");
        QTest::addColumn<QString>("extraSheet");   // after the basic sheet's children
        QTest::newRow("page block with merges") << "A1:C5" << 12 << QString();
        QTest::newRow("one row, no merges inside") << "B1:C1" << 30 << QString();
        // Existing breaks at 10 (automatic) and 18 (manual) must combine with the new ones the
        // same way on both paths.
        QTest::newRow("breaks already in the sheet")
            << "A1:C5" << 6
            << QStringLiteral("<rowBreaks count=\"2\" manualBreakCount=\"1\"><brk id=\"10\" max=\"16383\"/>"
                              "<brk id=\"18\" max=\"16383\" man=\"1\"/></rowBreaks>");
        // With no copies, both paths leave the sheet as opened apart from the shared merge.
        QTest::newRow("no copies") << "A1:C5" << 0 << QString();
    }
    void repeatedCopiesMatchSingleCopies()
    {
        QFETCH(QString, source);
        QFETCH(int, copies);
        QFETCH(QString, extraSheet);
        const CellRange range = CellRange::fromName(source);
        const QString templ = basic(extraSheet);
        Workbook one, many;
        QVERIFY(one.open(templ));
        // Both workbooks open the same file, so any byte difference comes from the two paths
        // alone.
        QVERIFY(many.open(templ));
        // A merge below the source that the copies cut into.
        for (Workbook *wb : {&one, &many})
            QVERIFY(wb->sheet(1).mergeCells(CellRange(range.bottom + 2, 1, range.bottom + 3, 2)));
        // The top row of each copy, collected for the single batch call to
        // addHorizontalPageBreaks.
        QList<int> rows;
        for (int i = 1; i <= copies; ++i) {
            // Copy i starts i heights below the source. For A1:C5, height 5, copy 1 starts at row
            // 6 and copy 12 at row 61.
            const int top = range.top + i * range.rowCount();
            QVERIFY(one.sheet(1).copyRange(range, CellRange(top, range.left)));
            QVERIFY(one.sheet(1).addHorizontalPageBreak(top));
            rows << top;
        }
        // One call makes all copies, each directly below the one before.
        QVERIFY(many.sheet(1).copyRangeDown(range, copies));
        QVERIFY(many.sheet(1).addHorizontalPageBreaks(rows));
        const QString a = path(QStringLiteral("one.xlsx")), b = path(QStringLiteral("many.xlsx"));
        QVERIFY(one.saveAs(a));
        QVERIFY(many.saveAs(b));
        const QByteArray sheetA = readParts(a).value(QStringLiteral("xl/worksheets/sheet1.xml"));
        QVERIFY(!sheetA.isEmpty());
        // Compared as raw bytes of the sheet part, so attribute order, counts and element
        // placement must match too.
        QCOMPARE(readParts(b).value(QStringLiteral("xl/worksheets/sheet1.xml")), sheetA);
    }

    void copiesPastTheLastRowAreNotMade()
    {
        Workbook wb;
        QVERIFY(wb.open(basic()));
        // Blocks of 1,025 rows (the five rows of data at their top): 1,023 of them, the
        // template's and 1,022 copies, end a row above the sheet's end; one copy more would
        // end below it.
        const int height = 1025;
        // The call reports failure as a whole: 1,024 blocks of 1,025 rows would need 1,049,600
        // rows.
        QVERIFY(!wb.sheet(1).copyRangeDown(CellRange(1, 1, height, 3), 1023));
        // The copies that fit are made: the last one ends a row above the sheet's end.
        const int lastCopy = CellRange::MaxRows - height;
        QCOMPARE(wb.sheet(1).text(lastCopy, 1), QStringLiteral("plain"));
        QCOMPARE(wb.sheet(1).text(lastCopy + 4, 1), QStringLiteral("5"));
        // The copy 1,025 rows further up is checked too, and the sheet's last row stays empty.
        QCOMPARE(wb.sheet(1).text(CellRange::MaxRows - height - height, 1), QStringLiteral("plain"));
        QCOMPARE(wb.sheet(1).text(CellRange::MaxRows, 1), QString());
        // A 1,025-row block ending at MaxRows − 1 has no room below it for even one copy.
        QVERIFY(!wb.sheet(1).copyRangeDown(CellRange(lastCopy, 1, CellRange::MaxRows - 1, 3), 1));
        // A batch holding one break past the sheet is refused.
        QVERIFY(!wb.sheet(1).addHorizontalPageBreaks({5, CellRange::MaxRows + 1}));
    }

    // Copying A1 onto C1 undoes C1:D1, the only merge. The test expects the mergeCells element to
    // be gone rather than left empty.
    void copyDropsEmptyMergeList()
    {
        XlsxFixture f;
        f.sheets << QStringLiteral("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>"
                                   "<mergeCells count=\"1\"><mergeCell ref=\"C1:D1\"/></mergeCells>");
        const QString p = path(QStringLiteral("merge.xlsx"));
        QVERIFY(f.write(p));
        Workbook wb;
        QVERIFY(wb.open(p));
        QVERIFY(wb.sheet(1).copyRange(CellRange::fromName("A1"), CellRange::fromName("C1")));
        const QString out = path(QStringLiteral("merge-out.xlsx"));
        QVERIFY(wb.saveAs(out));
        auto sheet = readXml(out, QStringLiteral("xl/worksheets/sheet1.xml"));
        QVERIFY(!sheet->child("worksheet").child("mergeCells"));
    }

    // A merged area however the file spells it is copied with its block.
    void copiesMergesOfAnySpelling_data()
    {
        QTest::addColumn<QString>("merge");
        QTest::newRow("plain") << "A2:B2";
        QTest::newRow("absolute") << "$A$2:$B$2";
        QTest::newRow("lower case") << "a2:b2";
        // B2:A2 names the same area with its corners swapped. Each spelling must be recognised as
        // A2:B2, inside the source A1:C3.
        QTest::newRow("corners swapped") << "B2:A2";
    }
    void copiesMergesOfAnySpelling()
    {
        QFETCH(QString, merge);
        XlsxFixture f;
        f.sheets << QStringLiteral("<sheetData><row r=\"2\"><c r=\"A2\"><v>1</v></c></row></sheetData>"
                                   "<mergeCells count=\"1\"><mergeCell ref=\"%1\"/></mergeCells>").arg(merge);
        const QString p = path(QStringLiteral("spelling.xlsx"));
        QVERIFY(f.write(p));
        Workbook wb;
        QVERIFY(wb.open(p));
        // A1:C3 to A40 shifts by 39 rows, so the merge becomes A41:B41 whatever its spelling in
        // the file.
        QVERIFY(wb.sheet(1).copyRange(CellRange::fromName("A1:C3"), CellRange::fromName("A40")));
        // A merge cutting into the copy's place is undone.
        QVERIFY(wb.sheet(1).mergeCells(CellRange::fromName("C40:D40")));
        const QString out = path(QStringLiteral("spelling-out.xlsx"));
        QVERIFY(wb.saveAs(out));
        auto sheet = readXml(out, QStringLiteral("xl/worksheets/sheet1.xml"));
        // The original keeps its spelling, the copy is written plainly, and C40:D40 follows
        // without overlapping either, in the order they were added.
        QCOMPARE(mergeRefs(*sheet), (QStringList{merge, "A41:B41", "C40:D40"}));
        // B2:C2 overlaps the original area in column B, so that merge is removed however it was
        // spelled, and B2:C2 is appended last.
        QVERIFY(wb.sheet(1).mergeCells(CellRange::fromName("B2:C2")));
        QVERIFY(wb.saveAs(out));
        sheet = readXml(out, QStringLiteral("xl/worksheets/sheet1.xml"));
        QCOMPARE(mergeRefs(*sheet), (QStringList{"A41:B41", "C40:D40", "B2:C2"}));
    }

    // Insert: rows, heights, merges, breaks and names below move down; a merge across the
    // insertion grows; the new rows copy the format of the row above.
    void insertsRows_data()
    {
        // Each row gives where to insert and how many, then the merges, row-break ids and print
        // area expected after, and the row where A5's value 5 ends up.
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("merges");
        QTest::addColumn<QString>("breaks");
        QTest::addColumn<QString>("printArea");
        QTest::addColumn<int>("movedRow");     // where row 5 went
        // One row at 3: A4:B5 moves to A5:B6 while A2:B2 above stays. Breaks 3 and 10 become 4 and
        // 11, and the print area's end moves from 39 to 40.
        QTest::newRow("one row at 3") << 3 << 1 << QStringList{"A2:B2", "A5:B6"} << "4,11" << "Sheet1!$A$1:$G$40" << 6;
        // 100 rows at 5 land inside A4:B5, which grows to A4:B105. Break 3 stays, 10 becomes 110,
        // and the print area ends at 139.
        QTest::newRow("many rows at 5, inside a merge") << 5 << 100 << QStringList{"A2:B2", "A4:B105"} << "3,110" << "Sheet1!$A$1:$G$139" << 105;
        // Inserting at 50, below everything: no merge, break or name moves.
        QTest::newRow("below everything") << 50 << 2 << QStringList{"A2:B2", "A4:B5"} << "3,10" << "Sheet1!$A$1:$G$39" << 5;
        // At row 1, the print area's first row moves too, to $A$2.
        QTest::newRow("at the first row") << 1 << 1 << QStringList{"A3:B3", "A5:B6"} << "4,11" << "Sheet1!$A$2:$G$40" << 6;
    }
    void insertsRows()
    {
        QFETCH(int, at);
        QFETCH(int, count);
        QFETCH(QStringList, merges);
        QFETCH(QString, breaks);
        QFETCH(QString, printArea);
        QFETCH(int, movedRow);
        // Two manual row breaks, at 3 and 10, are placed after headerFooter for the break checks.
        const QString p = basic(QStringLiteral("<rowBreaks count=\"2\" manualBreakCount=\"2\"><brk id=\"3\" max=\"16383\" man=\"1\"/>"
                                               "<brk id=\"10\" max=\"16383\" man=\"1\"/></rowBreaks>"));
        Workbook wb;
        QVERIFY(wb.open(p));
        Worksheet ws = wb.sheet(1);
        QVERIFY(ws.insertRows(at, count));
        // Checked before saving, so the live worksheet must already show the shift.
        QCOMPARE(ws.text(movedRow, 1), QStringLiteral("5"));
        const QString out = path(QStringLiteral("insert.xlsx"));
        QVERIFY(wb.saveAs(out));
        auto sheet = readXml(out, QStringLiteral("xl/worksheets/sheet1.xml"));
        QCOMPARE(mergeRefs(*sheet), merges);
        QStringList ids;
        for (pugi::xml_node b : sheet->child("worksheet").child("rowBreaks").children("brk"))
            ids << attr(b, "id");
        QCOMPARE(ids.join(','), breaks);
        auto book = readXml(out, QStringLiteral("xl/workbook.xml"));
        pugi::xml_node names = book->child("workbook").child("definedNames");
        // The print area is the first defined name, and the global name on Sheet2 must keep its
        // reference.
        QCOMPARE(QString::fromUtf8(names.first_child().text().get()), printArea);
        QCOMPARE(QString::fromUtf8(names.last_child().text().get()), QStringLiteral("'Sheet2'!$A$3"));

        Workbook back;
        QVERIFY(back.open(out));
        Worksheet bs = back.sheet(1);
        // Row 2's height moved with it when the insertion was above it.
        QCOMPARE(bs.rowHeight(at <= 2 ? 2 + count : 2), 30.0);
        // The new row 3 sits directly below row 2 and copies its height of 30, but none of its
        // values.
        if (at == 3) {
            // The new row copies row 2: its height and the styles, not the values.
            QCOMPARE(bs.rowHeight(3), 30.0);
            QCOMPARE(bs.text(3, 1), QString());
        }
        // A4 carries s=1 and the value 4. The 100 new rows, 5 to 104, take its styles without
        // values, and the old row 5 is now 105.
        if (at == 5) {
            pugi::xml_node c = cellNode(*sheet, "A5");
            QCOMPARE(attr(c, "s"), QStringLiteral("1"));   // from A4
            QVERIFY(!c.child("v"));
            QCOMPARE(attr(cellNode(*sheet, "A104"), "s"), QStringLiteral("1"));
        }
    }

    // Every refused insert must leave sheet 1 as it was, which the final read of A1 confirms.
    void insertRefusesRowsOffTheSheet()
    {
        Workbook wb;
        QVERIFY(wb.open(basic()));
        // MaxRows new rows at row 1 would push the five used rows past the end.
        QVERIFY(!wb.sheet(1).insertRows(1, CellRange::MaxRows));
        // Rows start at 1, so 0 is refused. The INT_MAX count that follows must be refused without
        // its end wrapping around.
        QVERIFY(!wb.sheet(1).insertRows(0, 1));
        // Below the last used row: the new rows themselves must fit.
        QVERIFY(!wb.sheet(1).insertRows(10, std::numeric_limits<int>::max()));
        // Two rows starting at the last row would end one row past it.
        QVERIFY(!wb.sheet(1).insertRows(CellRange::MaxRows, 2));
        // Sheet 2 is empty, so only the inserted rows count: a huge count from MaxRows − 1 fails,
        // while a single row at MaxRows fits.
        QVERIFY(!wb.sheet(2).insertRows(CellRange::MaxRows - 1, std::numeric_limits<int>::max()));
        QVERIFY(wb.sheet(2).insertRows(CellRange::MaxRows, 1));
        QCOMPARE(wb.sheet(1).text(1, 1), QStringLiteral("plain"));
    }

    // Numbers of the template that reach the sheet's end (a break at the largest number,
    // a rule down to the last row) stay on the sheet when rows are inserted above them.
    void insertKeepsReferencesOnTheSheet()
    {
        // A row break at the int maximum and a column break whose max is the int maximum. The test
        // expects the first moved onto the sheet and the second left alone.
        const QString p = basic(QStringLiteral("<rowBreaks count=\"1\" manualBreakCount=\"1\"><brk id=\"2147483647\" max=\"16383\" man=\"1\"/></rowBreaks>"
                                               "<colBreaks count=\"1\" manualBreakCount=\"1\"><brk id=\"3\" max=\"2147483647\" man=\"1\"/></colBreaks>"));
        QMap<QString, QByteArray> parts = readParts(p);
        QByteArray &sheet = parts[QStringLiteral("xl/worksheets/sheet1.xml")];
        // A third merge ending on the last row is spliced in by text replacement, with the count
        // raised to match.
        sheet.replace("<mergeCell ref=\"A4:B5\"/>", "<mergeCell ref=\"A4:B5\"/><mergeCell ref=\"D1000000:E1048576\"/>");
        sheet.replace("<mergeCells count=\"2\">", "<mergeCells count=\"3\">");
        const QString q = path(QStringLiteral("to-the-end.xlsx"));
        QVERIFY(XlsxFixture::writeParts(q, parts));
        Workbook wb;
        QVERIFY(wb.open(q));
        // Five rows at 2: A2:B2 becomes A7:B7 and A4:B5 becomes A9:B10. The last merge's top moves
        // to D1000005 while its bottom stays on the last row.
        QVERIFY(wb.sheet(1).insertRows(2, 5));
        const QString out = path(QStringLiteral("to-the-end-out.xlsx"));
        QVERIFY(wb.saveAs(out));
        const auto doc = readXml(out, QStringLiteral("xl/worksheets/sheet1.xml"));
        QCOMPARE(mergeRefs(*doc), QStringList({QStringLiteral("A7:B7"), QStringLiteral("A9:B10"),
                                               QStringLiteral("D1000005:E1048576")}));
        const pugi::xml_node ws = doc->child("worksheet");
        // The break at the int maximum ends at MaxRows − 1, that is 1,048,575.
        QCOMPARE(attr(ws.child("rowBreaks").child("brk"), "id"), QString::number(CellRange::MaxRows - 1));
        QCOMPARE(attr(ws.child("colBreaks").child("brk"), "max"), QStringLiteral("2147483647"));
    }

    // Row 2 has ht=30 in the file, while row 1 has none and reports 15. A height set on an absent
    // row reads back, and both a negative height and 500 are refused.
    void rowHeights()
    {
        Workbook wb;
        QVERIFY(wb.open(basic()));
        Worksheet ws = wb.sheet(1);
        QCOMPARE(ws.rowHeight(2), 30.0);
        QCOMPARE(ws.rowHeight(1), 15.0);   // the format's default
        QVERIFY(ws.setRowHeight(60, 22.5));
        QCOMPARE(ws.rowHeight(60), 22.5);
        QVERIFY(!ws.setRowHeight(61, -1));
        QVERIFY(!ws.setRowHeight(61, 500));
    }

    // Breaks: no duplicates, exact counts, and the elements at their place in the sheet.
    void addsPageBreaks()
    {
        Workbook wb;
        // A drawing element placed after headerFooter shows whether the break lists are inserted
        // before it.
        QVERIFY(wb.open(basic(QStringLiteral("<drawing r:id=\"rId9\"/>"))));
        Worksheet ws = wb.sheet(1);
        // Breaks are given as the first row of the new page and stored one less: 79 is stored as
        // 78 and 40 as 39, and column K (11) as 10.
        QVERIFY(ws.addHorizontalPageBreak(79));
        QVERIFY(ws.addHorizontalPageBreak(40));
        // Adding 40 again adds nothing, so the count stays at 2.
        QVERIFY(ws.addHorizontalPageBreak(40));
        QVERIFY(ws.addVerticalPageBreak(CellRange::columnNumber("K")));
        QVERIFY(ws.addVerticalPageBreak(CellRange::columnNumber("K")));
        // A break before row 1 or before column 0 has no place and is refused.
        QVERIFY(!ws.addHorizontalPageBreak(1));
        QVERIFY(!ws.addVerticalPageBreak(0));
        const QString out = path(QStringLiteral("breaks.xlsx"));
        QVERIFY(wb.saveAs(out));
        auto sheet = readXml(out, QStringLiteral("xl/worksheets/sheet1.xml"));
        // Schema order: the new breaks come after headerFooter and before drawing.
        QCOMPARE(childNames(*sheet), (QStringList{"dimension", "sheetData", "mergeCells", "pageMargins", "pageSetup",
                                                  "headerFooter", "rowBreaks", "colBreaks", "drawing"}));
        pugi::xml_node rows = sheet->child("worksheet").child("rowBreaks");
        QCOMPARE(attr(rows, "count"), QStringLiteral("2"));
        QCOMPARE(attr(rows, "manualBreakCount"), QStringLiteral("2"));
        QCOMPARE(attr(rows.first_child(), "id"), QStringLiteral("39"));
        QCOMPARE(attr(rows.last_child(), "id"), QStringLiteral("78"));
        pugi::xml_node cols = sheet->child("worksheet").child("colBreaks");
        QCOMPARE(attr(cols, "count"), QStringLiteral("1"));
        QCOMPARE(attr(cols.first_child(), "id"), QStringLiteral("10"));
    }

    // One property changes; a new format is added once and then reused.
    void changesOneStyleProperty_data()
    {
        // Each row names a change, then the number-format id, horizontal alignment and bold state
        // expected in the single new cellXf.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("numFmtId");
        QTest::addColumn<QString>("horizontal");
        QTest::addColumn<bool>("bold");
        QTest::newRow("bold") << "bold" << "3" << "" << true;
        QTest::newRow("right") << "right" << "3" << "right" << false;
        QTest::newRow("left") << "left" << "3" << "left" << false;
        // 0% is built-in format 9, so no custom format is added.
        QTest::newRow("percent") << "0%" << "9" << "" << false;
        // 0.000 is new and takes 165, after the template's own custom format 164.
        QTest::newRow("custom format") << "0.000" << "165" << "" << false;
        // 0.0 is the template's format 164 and is reused, so numFmts keeps its single entry.
        QTest::newRow("existing custom format") << "0.0" << "164" << "" << false;
    }
    void changesOneStyleProperty()
    {
        QFETCH(QString, change);
        QFETCH(QString, numFmtId);
        QFETCH(QString, horizontal);
        QFETCH(bool, bold);
        Workbook wb;
        QVERIFY(wb.open(basic()));
        Worksheet ws = wb.sheet(1);
        // Sends the change name to its setter; anything other than bold, right or left is taken as
        // a number-format code.
        auto apply = [&](int row, int col) {
            if (change == "bold")
                return ws.setBold(row, col);
            if (change == "right")
                return ws.setHorizontalAlignment(row, col, Worksheet::Alignment::Right);
            if (change == "left")
                return ws.setHorizontalAlignment(row, col, Worksheet::Alignment::Left);
            return ws.setNumberFormat(row, col, change);
        };
        QVERIFY(apply(1, 1));   // style 1
        QVERIFY(apply(1, 3));   // style 1 again: the same new format
        QVERIFY(apply(1, 1));   // applied twice: no further format
        const QString out = path(QStringLiteral("style.xlsx"));
        QVERIFY(wb.saveAs(out));

        auto styles = readXml(out, QStringLiteral("xl/styles.xml"));
        auto sheet = readXml(out, QStringLiteral("xl/worksheets/sheet1.xml"));
        pugi::xml_node xfs = styles->child("styleSheet").child("cellXfs");
        // The template's three formats plus one new one: count 4, with the new format at index 3.
        QCOMPARE(attr(xfs, "count"), QStringLiteral("4"));
        QCOMPARE(attr(cellNode(*sheet, "A1"), "s"), QStringLiteral("3"));
        QCOMPARE(attr(cellNode(*sheet, "C1"), "s"), QStringLiteral("3"));
        // The fourth xf is the new one. It keeps style 1's border 1 and vertical centering, and
        // only the one property changes.
        pugi::xml_node xf = xfs.child("xf").next_sibling().next_sibling().next_sibling();
        QCOMPARE(attr(xf, "numFmtId"), numFmtId);
        QCOMPARE(attr(xf, "borderId"), QStringLiteral("1"));
        QCOMPARE(attr(xf.child("alignment"), "vertical"), QStringLiteral("center"));
        QCOMPARE(attr(xf.child("alignment"), "horizontal"), horizontal);
        pugi::xml_node fonts = styles->child("styleSheet").child("fonts");
        // Walks to the font the new xf names; fontId is a position in fonts.
        pugi::xml_node font = fonts.first_child();
        for (int i = 0; i < xf.attribute("fontId").as_int(); ++i)
            font = font.next_sibling();
        QCOMPARE(bool(font.child("b")), bold);
        // Size 14 and colour FF112233 come from style 1's font. For bold, a copy of that font is
        // added, with b as its first child, which raises the font count to 3.
        QCOMPARE(attr(font.child("sz"), "val"), QStringLiteral("14"));
        QCOMPARE(attr(font.child("color"), "rgb"), QStringLiteral("FF112233"));
        QCOMPARE(QString::fromUtf8(font.first_child().name()), bold ? QStringLiteral("b") : QStringLiteral("sz"));
        QCOMPARE(attr(fonts, "count"), bold ? QStringLiteral("3") : QStringLiteral("2"));
        pugi::xml_node numFmts = styles->child("styleSheet").child("numFmts");
        // Only the 0.000 row adds a numFmt, making two.
        QCOMPARE(attr(numFmts, "count"), numFmtId == "165" ? QStringLiteral("2") : QStringLiteral("1"));
        // The value and the other cells are untouched.
        QCOMPARE(attr(cellNode(*sheet, "A1"), "t"), QStringLiteral("s"));
        // A4 shares style 1 with A1 and must still point at it, so the change made a new format
        // rather than editing style 1.
        QCOMPARE(attr(cellNode(*sheet, "A4"), "s"), QStringLiteral("1"));
    }

    // A template that carries tens of thousands of formats and fonts (a firm's sheets copied
    // into it over the years): styling thousands of cells, each of its own format, costs a
    // fraction of a second of the processor's time, and each cell gets the format it asked
    // for, with the lists' counts kept.
    // A new number format takes an id the spreadsheet program takes, also when the template
    // holds the largest one.
    void newNumberFormatsStayInRange_data()
    {
        QTest::addColumn<QString>("ids");     // of the template's own formats
        QTest::addColumn<QStringList>("added");
        // With 164 and 170 taken, the new ids follow the largest: 171 and 172.
        QTest::newRow("after the template's") << "164 170" << QStringList{"171", "172"};
        // With 65535 taken there is no id above it, so the new ones take the first free ids above
        // 164: 165 and 166.
        QTest::newRow("the largest taken") << "164 65535" << QStringList{"165", "166"};
    }
    void newNumberFormatsStayInRange()
    {
        QFETCH(QString, ids);
        QFETCH(QStringList, added);
        XlsxFixture f;
        // count is 2 whatever ids holds. Each format's code is "0." followed by its own id.
        f.numFmts = QStringLiteral("<numFmts count=\"2\">");
        for (const QString &id : ids.split(' '))
            f.numFmts += QStringLiteral("<numFmt numFmtId=\"%1\" formatCode=\"0.%1\"/>").arg(id);
        f.numFmts += QStringLiteral("</numFmts>");
        f.sheets << QStringLiteral("<sheetData/>");
        const QString p = path(QStringLiteral("formats.xlsx")), out = path(QStringLiteral("formats-out.xlsx"));
        QVERIFY(f.write(p));
        Workbook wb;
        QVERIFY(wb.open(p));
        QVERIFY(wb.sheet(1).setNumberFormat(1, 1, QStringLiteral("#,##0.000")));
        QVERIFY(wb.sheet(1).setNumberFormat(1, 2, QStringLiteral("#,##0.0000")));
        QVERIFY(wb.saveAs(out));
        QStringList found;
        const auto styles = readXml(out, QStringLiteral("xl/styles.xml"));
        for (pugi::xml_node n : styles->child("styleSheet").child("numFmts").children("numFmt"))
            found << attr(n, "numFmtId");
        // The two template formats come first in the list, and only the added ids are compared.
        QCOMPARE(found.mid(2), added);
    }

    // A template carrying many styles: 4,000 cells each get a number format and bold within a
    // processor-time bound. Then the counts of all three lists are checked, along with a sample of
    // cells' formats and fonts.
    void manyStylesCostLittle()
    {
        // 40,000 xfs, each with its own font, 3,000 custom formats with ids 164 to 3,163, and
        // 4,000 one-cell rows.
        constexpr int Styles = 40000, NumberFormats = 3000, Cells = 4000;
        XlsxFixture f;
        f.fonts = QStringLiteral("<fonts count=\"%1\">").arg(Styles);
        f.cellXfs = QStringLiteral("<cellXfs count=\"%1\">").arg(Styles);
        for (int i = 0; i < Styles; ++i) {
            f.fonts += QStringLiteral("<font><sz val=\"%1\"/><name val=\"F%2\"/></font>").arg(8 + i % 20).arg(i);
            f.cellXfs += QStringLiteral("<xf numFmtId=\"0\" fontId=\"%1\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>").arg(i);
        }
        f.fonts += QStringLiteral("</fonts>");
        f.cellXfs += QStringLiteral("</cellXfs>");
        f.numFmts = QStringLiteral("<numFmts count=\"%1\">").arg(NumberFormats);
        for (int i = 0; i < NumberFormats; ++i)
            f.numFmts += QStringLiteral("<numFmt numFmtId=\"%1\" formatCode=\"0.0&quot;%2&quot;\"/>").arg(164 + i).arg(i);
        f.numFmts += QStringLiteral("</numFmts>");
        QString rows;
        // Row r's cell uses style r × 7 mod 40,000, which spreads rows over many template styles;
        // for example, row 3 uses style 21.
        for (int r = 1; r <= Cells; ++r)
            rows += QStringLiteral("<row r=\"%1\"><c r=\"A%1\" s=\"%2\"><v>%1</v></c></row>").arg(r).arg(r * 7 % Styles);
        f.sheets << QStringLiteral("<sheetData>") + rows + QStringLiteral("</sheetData>");
        const QString p = path(QStringLiteral("多格式.xlsx"));
        QVERIFY(f.write(p));
        Workbook wb;
        QVERIFY(wb.open(p));
        Worksheet ws = wb.sheet(1);
        // std::clock counts the processor time of the whole process rather than wall time, so
        // waiting does not count against the bound.
        const std::clock_t start = std::clock();
        // An odd row asks for 0.0"n" with n = r mod 3,000, a code the template already holds as id
        // 164 + n. An even row asks for one of ten 0.00"xk" codes the template lacks, so exactly
        // ten formats are added.
        for (int r = 1; r <= Cells; ++r) {
            // a format the template has, or one it gets
            QVERIFY(ws.setNumberFormat(r, 1, r % 2 ? QStringLiteral("0.0\"%1\"").arg(r % NumberFormats) : QStringLiteral("0.00\"x%1\"").arg(r / 2 % 10)));
            QVERIFY(ws.setBold(r, 1));
        }
        const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
        QVERIFY2(seconds < 3, qPrintable(QString::number(seconds)));   // under a second, sanitized too
        const QString out = path(QStringLiteral("多格式-styled.xlsx"));
        QVERIFY(wb.saveAs(out));

        auto styles = readXml(out, QStringLiteral("xl/styles.xml"));
        auto sheet = readXml(out, QStringLiteral("xl/worksheets/sheet1.xml"));
        std::vector<pugi::xml_node> xfs, fonts;
        std::map<int, QString> codes;
        pugi::xml_node root = styles->child("styleSheet");
        for (pugi::xml_node x : root.child("cellXfs").children("xf"))
            xfs.push_back(x);
        for (pugi::xml_node x : root.child("fonts").children("font"))
            fonts.push_back(x);
        for (pugi::xml_node x : root.child("numFmts").children("numFmt"))
            codes[x.attribute("numFmtId").as_int()] = attr(x, "formatCode");
        QCOMPARE(attr(root.child("cellXfs"), "count").toInt(), int(xfs.size()));
        QCOMPARE(attr(root.child("fonts"), "count").toInt(), int(fonts.size()));
        QCOMPARE(attr(root.child("numFmts"), "count").toInt(), int(codes.size()));
        // The ten new codes are added once each, however often they are asked for.
        QCOMPARE(int(codes.size()), NumberFormats + 10);
        // Sample rows include 3,001, where r mod 3,000 wraps back to 1.
        for (int r : {1, 2, 3, 10, 2999, 3001, Cells}) {
            const pugi::xml_node xf = xfs.at(size_t(attr(cellNode(*sheet, QStringLiteral("A%1").arg(r).toUtf8().constData()), "s").toInt()));
            QCOMPARE(codes[xf.attribute("numFmtId").as_int()],
                     r % 2 ? QStringLiteral("0.0\"%1\"").arg(r % NumberFormats) : QStringLiteral("0.00\"x%1\"").arg(r / 2 % 10));
            // The bold font must be a copy of the cell's original font, keeping the size and name
            // from style r × 7 mod 40,000.
            const pugi::xml_node font = fonts.at(size_t(xf.attribute("fontId").as_int()));
            QVERIFY(font.child("b"));
            const int original = r * 7 % Styles;
            QCOMPARE(attr(font.child("sz"), "val"), QString::number(8 + original % 20));
            QCOMPARE(attr(font.child("name"), "val"), QStringLiteral("F%1").arg(original));
        }
    }

    // A2:AA2 spans 27 cells, and only A2 to C2 exist. All of them start from the default style, so
    // all share one new style, 3, with one new border.
    void bordersRanges()
    {
        Workbook wb;
        QVERIFY(wb.open(basic()));
        QVERIFY(wb.sheet(1).setThinBorders(CellRange::fromName("A2:AA2")));
        const QString out = path(QStringLiteral("borders.xlsx"));
        QVERIFY(wb.saveAs(out));
        auto styles = readXml(out, QStringLiteral("xl/styles.xml"));
        auto sheet = readXml(out, QStringLiteral("xl/worksheets/sheet1.xml"));
        pugi::xml_node xfs = styles->child("styleSheet").child("cellXfs");
        QCOMPARE(attr(xfs, "count"), QStringLiteral("4"));   // all 27 cells share one new format
        for (const char *ref : {"A2", "B2", "Z2", "AA2"})
            QCOMPARE(attr(cellNode(*sheet, ref), "s"), QStringLiteral("3"));
        // B2's inline text survives the border change; only its style changes.
        QCOMPARE(QString::fromUtf8(cellNode(*sheet, "B2").child("is").child("t").text().get()), QStringLiteral("inline"));
        pugi::xml_node border = styles->child("styleSheet").child("borders").last_child();
        // One new border is added after the template's two.
        QCOMPARE(attr(styles->child("styleSheet").child("borders"), "count"), QStringLiteral("3"));
        QStringList edges;
        for (pugi::xml_node e : border.children())
            edges << QString::fromUtf8(e.name()) + '=' + attr(e, "style") + (e.child("color").attribute("auto").as_bool() ? "/auto" : "");
        // Each side is thin with an automatic colour, followed by an empty diagonal, in this child
        // order.
        QCOMPARE(edges, (QStringList{"left=thin/auto", "right=thin/auto", "top=thin/auto", "bottom=thin/auto", "diagonal="}));
    }

    void wrapsAndMerges()
    {
        Workbook wb;
        QVERIFY(wb.open(basic()));
        Worksheet sheet = wb.sheet(1);
        // The height of a row with nothing set, used as the reference for every comparison below.
        const double plain = sheet.rowHeight(20);
        // A long text wrapped in a narrow column: its row grows to show every line; a short
        // one and an unwrapped one leave their rows as they are.
        QVERIFY(sheet.setText(20, 1, QStringLiteral("台北市信義區松仁路一百號二十三樓之五")));
        QVERIFY(sheet.setWrapText(20, 1));
        QVERIFY(sheet.setText(21, 1, QStringLiteral("台北")));
        QVERIFY(sheet.setWrapText(21, 1));
        QVERIFY(sheet.setText(22, 1, QStringLiteral("台北市信義區松仁路一百號二十三樓之五")));
        // Only row 20 has both wrapping and a text too long for its column, so only it grows, to
        // at least three lines.
        for (int row : {20, 21, 22})
            QVERIFY(sheet.fitRowHeight(row));
        QVERIFY2(sheet.rowHeight(20) >= 3 * plain, qPrintable(QString::number(sheet.rowHeight(20))));
        QCOMPARE(sheet.rowHeight(21), plain);
        QCOMPARE(sheet.rowHeight(22), plain);
        // A merge replaces the merges it cuts into.
        QVERIFY(sheet.mergeCells(CellRange::fromName("B30:G30")));
        // C30:E31 overlaps B30:G30 and replaces it.
        QVERIFY(sheet.mergeCells(CellRange::fromName("C30:E31")));
        // A single cell is not a merge, so it is refused.
        QVERIFY(!sheet.mergeCells(CellRange::fromName("B32")));
        const QString out = path(QStringLiteral("wraps.xlsx"));
        QVERIFY(wb.saveAs(out));
        auto xml = readXml(out, QStringLiteral("xl/worksheets/sheet1.xml"));
        QStringList merges;
        for (pugi::xml_node m : xml->child("worksheet").child("mergeCells").children("mergeCell"))
            merges << attr(m, "ref");
        QVERIFY2(merges.contains(QStringLiteral("C30:E31")) && !merges.contains(QStringLiteral("B30:G30")),
                 qPrintable(merges.join(' ')));
        auto styles = readXml(out, QStringLiteral("xl/styles.xml"));
        // Finds A20's xf by position to confirm the wrap flag is set on the cell's style.
        const int s = cellNode(*xml, "A20").attribute("s").as_int();
        pugi::xml_node xf = styles->child("styleSheet").child("cellXfs").child("xf");
        for (int i = 0; i < s; ++i)
            xf = xf.next_sibling("xf");
        QVERIFY(xf.child("alignment").attribute("wrapText").as_bool());
    }

    // VOSK_SPREADSHEET gives the command. A bare path containing a blank is taken whole. A quoted
    // path may be followed by arguments, with single quotes grouping words. %f is replaced by the
    // file's absolute path; without %f, the path goes last.
    void spreadsheetCommandWithArguments()
    {
        XlsxFixture f;
        f.sheets << QStringLiteral("<sheetData/>");
        const QString book = path(QStringLiteral("args.xlsx"));
        QVERIFY(f.write(book));
        // A program in a folder with a blank, recording its arguments one a line.
        QDir().mkpath(path(QStringLiteral("my calc")));
        const QString program = path(QStringLiteral("my calc/calc"));
        const QString record = path(QStringLiteral("args.txt"));
        {
            QFile script(program);
            QVERIFY(script.open(QIODevice::WriteOnly));
            // The script writes each argument on a line of its own to args.txt, replacing it on
            // each run.
            script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n").arg(record).toUtf8());
        }
        // Owner execute permission lets the opener run the script directly, through its #! line.
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // A record not yet written gives an empty list, and QTRY_COMPARE retries until the script
        // has run.
        auto recorded = [&] {
            QFile in(record);
            return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()).split('\n', Qt::SkipEmptyParts)
                                                : QStringList();
        };
        const QString file = QFileInfo(book).absoluteFilePath();

        // The opener does not wait for the program: what it records shows up as it runs.
        qputenv("VOSK_SPREADSHEET", program.toUtf8());   // the path as it stands, blank and all
        QVERIFY(Spreadsheet::open(book));
        QTRY_COMPARE(recorded(), QStringList{file});
        // A quoted path followed by two arguments; 'two words' must arrive as a single argument.
        qputenv("VOSK_SPREADSHEET", ('"' + program + "\" --view 'two words'").toUtf8());
        QVERIFY(Spreadsheet::open(book));
        QTRY_COMPARE(recorded(), (QStringList{"--view", "two words", file}));
        // %f inside an argument is replaced in place, and no path is added at the end.
        qputenv("VOSK_SPREADSHEET", ('"' + program + "\" --file=%f --last").toUtf8());
        QVERIFY(Spreadsheet::open(book));
        QTRY_COMPARE(recorded(), (QStringList{"--file=" + file, "--last"}));
        qunsetenv("VOSK_SPREADSHEET");
    }

    // Showing a workbook returns as soon as the program is started; a program that cannot
    // start or fails soon after is told when that happens, with the kept workbook's place.
    void showingDoesNotWaitForTheProgram_data()
    {
        QTest::addColumn<QString>("body");   // the program's shell script
        QTest::addColumn<bool>("lasts");     // still running when the opener returns
        QTest::addColumn<bool>("told");
        // Rows vary how long the program runs and how it ends, and told says whether a warning
        // appears. The last row fails only after two seconds and is expected to pass silently.
        QTest::newRow("keeps running, then ends") << "sleep 1\nexit 0" << true << false;
        QTest::newRow("hands the file on at once") << "exit 0" << false << false;
        QTest::newRow("fails after a moment") << "sleep 0.5\nexit 3" << true << true;
        QTest::newRow("fails at once") << "exit 3" << false << true;
        // An empty body gives a script whose interpreter does not exist, so it cannot be started
        // at all.
        QTest::newRow("cannot start") << "" << false << true;
        // One that fails long after it showed the workbook was closed by the user.
        QTest::newRow("fails when closed later") << "sleep 2\nexit 3" << true << false;
    }
    void showingDoesNotWaitForTheProgram()
    {
        QFETCH(QString, body);
        QFETCH(bool, lasts);
        QFETCH(bool, told);
        XlsxFixture f;
        f.sheets << QStringLiteral("<sheetData/>");
        const QString book = path(QStringLiteral("No.5 王宅 報價.xlsx"));
        QVERIFY(f.write(book));
        // One program per data row, named after its tag with blanks turned into hyphens, so rows
        // never share a script or an end marker.
        const QString program = path(QStringLiteral("calc-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
        const QString ended = program + QStringLiteral(".ended");
        // Removes a marker left by an earlier run, so its presence means this run's program has
        // ended.
        QFile::remove(ended);
        {
            // The script's EXIT trap touches the marker however the body ends, exit 3 included.
            QFile script(program);
            QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // No interpreter: the program exists but cannot be started.
            script.write(body.isEmpty() ? QByteArray("#!/no/such/interpreter\n")
                                        : QStringLiteral("#!/bin/sh\ntrap \"touch '%1'\" EXIT\n%2\n")
                                              .arg(ended, body).toUtf8());
        }
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("VOSK_SPREADSHEET", program.toUtf8());
        Workbook wb;
        QVERIFY(wb.open(book));
        DialogScript script;
        // When told, the dialog script expects one warning; its text is checked once it has been
        // seen.
        if (told)
            script.expectMessage(QString()).containing().withIcon(Dialogs::Icon::Warning);
        // ShowWorkbook returns the path of the workbook it wrote, which must exist whatever the
        // program does.
        const QString shown = ShowWorkbook(wb);
        // Back before the program has ended, and before anything about it is told.
        if (lasts)
            QVERIFY(!QFileInfo::exists(ended));
        // Nothing may be shown before ShowWorkbook returns, even for a program that fails at once.
        // For sleeping programs, the missing marker just above shows the call came back while they
        // still ran.
        QCOMPARE(script.seen().size(), 0);
        QVERIFY(QFileInfo(shown).isFile());
        if (told) {
            // Waits until the expected warning has actually appeared.
            QTRY_COMPARE(script.pending(), 0);
        } else {
            // Waits up to 10 s for the program to end, then 300 ms more so that its exit is
            // handled before checking that nothing was shown.
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(ended), 10000);
            QTest::qWait(300);   // its end reaches the event loop: nothing is told
        }
        QVERIFY(script.verify());
        // The warning names the kept workbook's path in native separators.
        if (told)
            QCOMPARE(script.seen().first().text,
                     QStringLiteral("無法開啟試算表程式\n活頁簿已存於：\n") + QDir::toNativeSeparators(shown));
        QFile::remove(shown);
        qunsetenv("VOSK_SPREADSHEET");
    }

    // A template whose parts unpack to more than any real one is refused without unpacking
    // them; one with a picture-sized part opens.
    void hugeTemplateIsRefused_data()
    {
        QTest::addColumn<int>("parts");   // extra parts of zeros
        QTest::addColumn<int>("megabytes");   // each
        QTest::addColumn<bool>("opens");
        QTest::newRow("the workbook alone") << 0 << 0 << true;
        QTest::newRow("a picture of 8 MB") << 1 << 8 << true;
        // One deflated part declaring 1.5 GB, although its stored bytes are few.
        QTest::newRow("a part of 1.5 GB") << 1 << 1536 << false;
        // Three parts of 60 MB each, 180 MB together, must be refused, while the single 8 MB part
        // opens.
        QTest::newRow("parts that add up past the bound") << 3 << 60 << false;
    }
    void hugeTemplateIsRefused()
    {
        QFETCH(int, parts);
        QFETCH(int, megabytes);
        QFETCH(bool, opens);
        XlsxFixture f;
        f.sheets << QStringLiteral("<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>𠝹記工程</t></is></c></row></sheetData>");
        QList<ZipPart> zip;
        const QMap<QString, QByteArray> xml = f.parts();
        // The fixture's XML parts are stored uncompressed (method 0) with their CRC and size, so
        // writeZip needs no packing for them.
        for (auto it = xml.begin(); it != xml.end(); ++it)
            zip << ZipPart{it.key().toUtf8(), it.value(), 0,
                           quint32(crc32(0, reinterpret_cast<const Bytef *>(it.value().constData()), uInt(it.value().size()))),
                           quint32(it.value().size())};
        for (int i = 0; i < parts; ++i)
            zip << zeroPart("xl/media/image" + QByteArray::number(i + 1) + ".bin", megabytes);
        const QString p = path(QStringLiteral("大範本.xlsx"));
        QVERIFY(writeZip(p, zip));
        // The peak before opening. A refusal must raise the peak by less than 100 MB (102,400 KB),
        // which shows the parts were not unpacked.
        const long before = peakMemoryKb();
        Workbook wb;
        QCOMPARE(wb.open(p), opens);
        // The inline text uses a character outside the Basic Multilingual Plane and must read back
        // whole.
        if (opens)
            QCOMPARE(wb.sheet(1).text(1, 1), QStringLiteral("𠝹記工程"));
        else
            QVERIFY2(peakMemoryKb() - before < 100 * 1024, qPrintable(QString::number(peakMemoryKb() - before)));
    }

    // One probe run: its outcome line and its cost line checked against the bounds (a
    // sanitized build may take three times the memory and time).
    static QString probe(const QStringList &arguments, long maxMb, long maxMs)
    {
        // Runs the TEMPLATE_PROBE program in a process of its own, so its memory and time are
        // measured apart from this test's.
        QProcess probe;
        probe.start(QStringLiteral(TEMPLATE_PROBE), arguments);
        // Waits at most 240 s; a probe still running by then is reported as a failure string
        // rather than waited for further.
        if (!probe.waitForFinished(240000))
            return QStringLiteral("probe did not end");
        // Line one of the probe's output is the outcome, and line two is the cost.
        const QStringList out = QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'));
        if (probe.exitCode() != 0 || out.size() < 2)
            return QStringLiteral("probe failed: ") + out.join('|') + QString::fromUtf8(probe.readAllStandardError());
        const QStringList cost = out[1].split(QLatin1Char(' '));   // peak KB cpu milliseconds sanitized 0|1
        if (cost.size() != 6)
            return QStringLiteral("no cost line: ") + out[1];
        // A sanitized build triples both bounds, so 300 MB becomes 900 MB.
        const long scale = cost[5] == QLatin1String("1") ? 3 : 1;
        qInfo("%s: %s", qPrintable(out[0].left(60)), qPrintable(out[1]));
        // A peak of zero or less also fails. maxMb is turned into KB, so 300 MB means 307,200 KB.
        if (cost[1].toLong() <= 0 || cost[1].toLong() > scale * maxMb * 1024 || cost[3].toLong() > scale * maxMs)
            return QStringLiteral("over its bound: ") + out[1];
        // On success only the outcome line is returned, for the caller to compare.
        return out[0];
    }

    // Templates that cost more than any real one: each is refused with its reason, naming
    // what is too large, before anything is written; or opens, fills and saves. Either
    // within 300 MB and 3 s of the processor's time. Each runs in a process of its own, so
    // that a regression fails here rather than taking the machine's memory.
    void hostileTemplates_data()
    {
        // Each row picks a kind of oversized or malformed template and a size, plus the start of
        // the expected refusal, which is empty when the template must open.
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("refusal");   // the start of the reason; "" when it opens
        // 600,000 one-character strings, refused for the cost of loading the strings part.
        QTest::newRow("600,000 tiny shared strings") << QByteArray("strings") << 600000
                                                     << QStringLiteral("範本的「xl/sharedStrings.xml」內容過多：開啟範本約需 ");
        // A firm's price list: many strings, each costing what it holds.
        QTest::newRow("100,001 shared strings") << QByteArray("strings") << 100001 << QString();
        // A text longer than a cell holds is named by the cell that shows it, as the other
        // cell refusals name theirs; one that no cell shows, by its part.
        const QString tooLongIn = QStringLiteral("範本的工作表「Sheet1」的儲存格「%1」的文字超過 32767 字");
        // 100 MB in one string of ASCII letters; the refusal names A1, the cell that shows string
        // 0.
        QTest::newRow("one string of 100 MB") << QByteArray("long") << (100 << 20) << tooLongIn.arg("A1");
        // 32,768 characters, one past the 32,767 the message states.
        QTest::newRow("one string a character too long") << QByteArray("long") << 32768 << tooLongIn.arg("A1");
        QTest::newRow("a text of 1 MB in a cell") << QByteArray("inline") << (1 << 20) << tooLongIn.arg("B2");
        QTest::newRow("a text in a cell a character too long") << QByteArray("inline") << 32768 << tooLongIn.arg("B2");
        QTest::newRow("a long string no cell shows") << QByteArray("long unused") << 32768
                                                     << QStringLiteral("範本的「xl/sharedStrings.xml」有一段文字超過 32767 字");
        // Exactly 32,767 characters opens.
        QTest::newRow("one string as long as a cell holds") << QByteArray("long") << 32767 << QString();
        // A part too large to be looked into for its tab's name is quoted all the same.
        QTest::newRow("a workbook part of 2.2 million tags") << QByteArray("workbook") << 2200000
                                                             << QStringLiteral("範本的「xl/workbook.xml」內容過多：開啟範本約需 ");
        // 200,000 extra parts plus the fixture's seven make 200,007, far over 1,000.
        QTest::newRow("200,000 parts") << QByteArray("parts") << 200000
                                       << QStringLiteral("範本有 200007 個組件，超過上限 1000 個");
        // 993 extra parts plus the fixture's seven make exactly 1,000, which opens.
        QTest::newRow("1,000 parts") << QByteArray("parts") << 993 << QString();
        // Many tiny cells on one sheet: the refusal names the sheet as its tab does.
        QTest::newRow("3 million empty cells") << QByteArray("cells") << 3000000
                                               << QStringLiteral("範本的工作表「Sheet1」（xl/worksheets/sheet1.xml）內容過多");
        // The same in a part whose name does not say XML: charged when it is reached.
        QTest::newRow("3 million empty cells in a .bin part") << QByteArray("cells.bin") << 3000000
                                                             << QStringLiteral("範本的工作表「Sheet1」（xl/worksheets/sheet1.bin）內容過多");
        // A row of many attributes, their values holding '>': refused for its size, not
        // read as a long text.
        QTest::newRow("a row of a million attributes") << QByteArray("attributes") << 1000000
            << QStringLiteral("範本的工作表「Sheet1」（xl/worksheets/sheet1.xml）內容過多：一個標記有 1000001 個屬性，超過上限 1000 個");
        // 999 added attributes plus r make 1,000, which opens; the million-attribute row's message
        // counts 1,000,001 for the same reason.
        QTest::newRow("a row of 999 attributes more") << QByteArray("attributes") << 999 << QString();
        QTest::newRow("no [Content_Types].xml") << QByteArray("untyped") << 0
                                                << QStringLiteral("範本缺少「[Content_Types].xml」");
        // Names that climb out with .. or start with a slash point outside the package and are
        // refused by name.
        QTest::newRow("a part above the package") << QByteArray("../../.bashrc") << 0
                                                  << QStringLiteral("範本的組件名稱「../../.bashrc」指向範本以外的位置");
        QTest::newRow("a part with an absolute name") << QByteArray("/tmp/x.xml") << 0
                                                      << QStringLiteral("範本的組件名稱「/tmp/x.xml」指向範本以外的位置");
    }
    void hostileTemplates()
    {
        QFETCH(QByteArray, kind);
        QFETCH(int, count);
        QFETCH(QString, refusal);
        XlsxFixture f;
        f.sheets << QStringLiteral("<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row></sheetData>");
        QMap<QString, QByteArray> parts = f.parts();
        const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
        // Above 500,000 strings, each is one ASCII letter, to keep the part small; below that,
        // each is a three-byte character followed by its index.
        if (kind == "strings") {
            QByteArray sst = head;
            sst.reserve(head.size() + qsizetype(count) * 24);
            for (int i = 0; i < count; ++i)
                sst += count > 500000 ? QByteArray("<si><t>a</t></si>") : "<si><t>字" + QByteArray::number(i) + "</t></si>";
            parts[QStringLiteral("xl/sharedStrings.xml")] = sst + "</sst>";
        } else if (kind == "long") {
            // Three-byte characters where it is near the bound: the length counts characters.
            const QByteArray text = count > 1000000 ? QByteArray(count, 'a') : QString(count, QChar(0x5B57)).toUtf8();
            // Near the bound the text is U+5B57 repeated, three UTF-8 bytes each. 32,768
            // characters take 98,304 bytes, so only a character count lands exactly on the bound.
            parts[QStringLiteral("xl/sharedStrings.xml")] = head + "<si><t>" + text + "</t></si></sst>";
        } else if (kind == "long unused") {
            // String 0 is short and used by A1. String 1, the long one, is cited by no cell, so
            // the refusal can only name the part.
            parts[QStringLiteral("xl/sharedStrings.xml")] = head + "<si><t>a</t></si><si><t>" + QByteArray(count, 'a') + "</t></si></sst>";
        } else if (kind == "inline") {
            // Adds row 2 with an empty A2 and the long inline text in B2.
            parts[QStringLiteral("xl/worksheets/sheet1.xml")].replace(
                "</row>", "</row><row r=\"2\"><c r=\"A2\"/><c r=\"B2\" t=\"inlineStr\"><is><t>" + QByteArray(count, 'b') + "</t></is></c></row>");
        } else if (kind == "workbook") {
            QByteArray tags;
            tags.reserve(qsizetype(count) * 4);
            // 2.2 million empty x tags of four bytes each add 8.8 MB to the workbook part.
            for (int i = 0; i < count; ++i)
                tags += "<x/>";
            parts[QStringLiteral("xl/workbook.xml")].replace("</workbook>", tags + "</workbook>");
        } else if (kind == "parts") {
            // Each tiny part holds only its own number.
            for (int i = 0; i < count; ++i)
                parts[QStringLiteral("xl/media/p%1.bin").arg(i)] = QByteArray::number(i);
        } else if (kind.startsWith("cells")) {
            // A new row 1 of count empty c elements, placed ahead of the original row.
            QByteArray rows = "<sheetData><row r=\"1\">";
            rows.reserve(qsizetype(count) * 6);
            for (int i = 0; i < count; ++i)
                rows += "<c/>";
            QByteArray sheet = parts.take(QStringLiteral("xl/worksheets/sheet1.xml"));
            // The original row becomes row 2 first, so the new row 1 can precede it with row
            // numbers still rising.
            sheet.replace("<row r=\"1\">", "<row r=\"2\">").replace("<sheetData>", rows + "</row>");
            const QString name = kind == "cells" ? QStringLiteral("sheet1.xml") : QStringLiteral("sheet1.bin");
            parts[QStringLiteral("xl/worksheets/") + name] = sheet;
            // The workbook relationship is repointed to the renamed part, so the sheet is still
            // found under its new name.
            parts[QStringLiteral("xl/_rels/workbook.xml.rels")].replace("worksheets/sheet1.xml", name.toUtf8().prepend("worksheets/"));
        } else if (kind == "attributes") {
            QByteArray row = "<row r=\"1\"";
            // Adds attributes a0, a1 and so on to row 1's start tag, each with the value '>'.
            for (int i = 0; i < count; ++i)
                row += " a" + QByteArray::number(i) + "=\">\"";
            parts[QStringLiteral("xl/worksheets/sheet1.xml")].replace("<row r=\"1\"", row);
        } else if (kind == "untyped") {
            parts.remove(QStringLiteral("[Content_Types].xml"));
        } else {
            // Any other kind is itself a part name, stored with a tiny XML body.
            parts[QString::fromUtf8(kind)] = "<x/>";
        }
        const QString file = path(QStringLiteral("hostile.xlsx"));
        const QString printed = path(QStringLiteral("hostile-printed.xlsx"));
        QFile::remove(printed);
        // Packed as stored entries by writeZip rather than by XlsxFixture.
        if (kind == "parts") {
            // Packed as stored: a packing library takes long over so many parts.
            QList<ZipPart> zip;
            for (auto it = parts.begin(); it != parts.end(); ++it)
                zip << ZipPart{it.key().toUtf8(), it.value(), 0,
                               quint32(crc32(0, reinterpret_cast<const Bytef *>(it.value().constData()), uInt(it.value().size()))),
                               quint32(it.value().size())};
            QVERIFY(writeZip(file, zip));
        } else {
            QVERIFY(XlsxFixture::writeParts(file, parts));
        }
        // Confirms the archive kept the unusual name, so the refusal comes from the name itself.
        if (kind.contains('/'))   // a part's name
            QVERIFY(readParts(file).contains(QString::fromUtf8(kind)));   // the archive kept the name
        // Frees the part data, which may exceed 100 MB, before the probe runs.
        parts.clear();

        // The probe opens file and, when it can, fills and writes printed, within 300 MB and 3,000
        // ms.
        const QString outcome = probe({file, printed}, 300, 3000);
        if (refusal.isEmpty())
            QCOMPARE(outcome, QStringLiteral("opened"));
        else
            QVERIFY2(outcome.startsWith(QStringLiteral("refused ") + refusal), qPrintable(outcome));
        // printed exists exactly when the template opened, so a refusal writes nothing.
        QCOMPARE(QFileInfo::exists(printed), refusal.isEmpty());
    }

    // The shipped quotation template changed as a hand-edited one may be: cells and rows
    // without their references print as the template itself does, part for part; cells
    // out of order, repeated or in another row, a merge off the sheet, a number-format id
    // the spreadsheet program does not take and a row of a million attributes are refused
    // where the template is read, naming the sheet and the cell (or the part); a long text
    // is quoted by its start. Printed as a user prints, in a process of its own.
    void templateVariantsPrintOrAreRefused_data()
    {
        QTest::addColumn<QByteArray>("variant");
        QTest::addColumn<QString>("refusal");   // a part of the told reason; "" when it prints
        // One message pattern for a cell repeated or placed after a cell to its right; reversed
        // and duplicated cells both name A3.
        const QString cellAgain = QStringLiteral("範本的工作表「封面」的儲存格「%1」重複，或排在同一列較右的儲存格之後");
        // These two variants must print byte for byte like the shipped template.
        QTest::newRow("cells without references") << QByteArray("no cell references") << QString();
        QTest::newRow("rows and cells without references") << QByteArray("no references") << QString();
        QTest::newRow("a row's cells reversed") << QByteArray("reversed") << cellAgain.arg(QStringLiteral("A3"));
        QTest::newRow("a cell given twice") << QByteArray("twice") << cellAgain.arg(QStringLiteral("A3"));
        QTest::newRow("a cell naming another row") << QByteArray("another row")
            << QStringLiteral("範本的工作表「封面」的儲存格「A4」放在列號「3」的列裡，不屬於這一列");
        QTest::newRow("a cell past the last column") << QByteArray("past the last column")
            << QStringLiteral("範本的工作表「封面」的儲存格「XFE3」在最後一欄 XFD 之後");
        QTest::newRow("a merge past the last row") << QByteArray("merge A1048576:B1048577")
            << QStringLiteral("範本的工作表「封面」的合併儲存格「A1048576:B1048577」不在 A1 到 XFD1048576 之間");
        QTest::newRow("a merge past the last column") << QByteArray("merge XFD1:XFE2")
            << QStringLiteral("範本的工作表「封面」的合併儲存格「XFD1:XFE2」不在 A1 到 XFD1048576 之間");
        // 2^31 and 2^32 do not fit a 32-bit int, and both must be reported as out of range, quoted
        // as written.
        QTest::newRow("a number-format id past 2^31") << QByteArray("number format 2147483648")
            << QStringLiteral("範本的「xl/styles.xml」的數字格式編號「2147483648」不在 0 到 65535 之間");
        // A value past 2^32 must not be read as a small id after wrapping.
        QTest::newRow("a number-format id past 2^32") << QByteArray("number format 4294967296")
            << QStringLiteral("範本的「xl/styles.xml」的數字格式編號「4294967296」不在 0 到 65535 之間");
        QTest::newRow("a negative number-format id") << QByteArray("number format -1")
            << QStringLiteral("範本的「xl/styles.xml」的數字格式編號「-1」不在 0 到 65535 之間");
        // A 32,000-character text in A9 is quoted by its first 32 characters followed by an
        // ellipsis.
        QTest::newRow("a long text where the lines go") << QByteArray("long text")
            << QStringLiteral("起始列 8 落在範本的表頭裡：範本「封面」A9 的「%1…」 會被資料列蓋掉")
                   .arg(QString(32, QChar(0x5B57)));
        // Only the start of the attribute count is matched.
        QTest::newRow("a row of a million attributes") << QByteArray("attributes")
            << QStringLiteral("範本的工作表「封面」（xl/worksheets/sheet1.xml）內容過多：一個標記有 100000");
    }
    void templateVariantsPrintOrAreRefused()
    {
        QFETCH(QByteArray, variant);
        QFETCH(QString, refusal);
        ProgramFolderFixture fx;
        QVERIFY2(fx.ok(), qPrintable(fx.error()));
        const QMap<QString, QByteArray> shipped = readParts(fx.file(QStringLiteral("templates/PrintQ/報價單.xlsx")));
        // Both sheets pass through the same writer, so that only the variant tells them apart.
        auto written = [&](const QByteArray &change) -> QString {
            QMap<QString, QByteArray> parts = shipped;
            std::map<QString, pugi::xml_document> docs;
            const QStringList sheets{QStringLiteral("xl/worksheets/sheet1.xml"), QStringLiteral("xl/worksheets/sheet2.xml")};
            for (const QString &name : sheets) {
                // Both sheets are parsed whatever the change, so both pass through xmlBytes the
                // same way.
                pugi::xml_node data = parsed(docs, parts, name)->child("worksheet").child("sheetData");
                // A reference may be left out where it names the column after the cell
                // before (the first column for the first), a row's where it follows the row before.
                if (change != "no cell references" && change != "no references")
                    continue;
                // Reached only for the two reference-dropping variants; the others skip this loop.
                int previousRow = 0;
                for (pugi::xml_node row : data.children("row")) {
                    int previous = 0;
                    // A cell's r is removed only where its column is one past the cell before it,
                    // or 1 for the first cell, so it can be inferred.
                    for (pugi::xml_node c : row.children("c")) {
                        const int column = CellRange::fromName(attr(c, "r")).left;
                        if (column == previous + 1)
                            c.remove_attribute("r");
                        previous = column;
                    }
                    const int number = row.attribute("r").as_int();
                    // A row's r is removed only when it is one past the row before. previousRow
                    // keeps the number read before the removal.
                    if (change == "no references" && number == previousRow + 1)
                        row.remove_attribute("r");
                    previousRow = number;
                }
            }
            pugi::xml_node front = docs[sheets[0]].child("worksheet");
            pugi::xml_node row3 = front.child("sheetData").find_child_by_attribute("row", "r", "3");
            if (change == "reversed") {   // A3 F3 becomes F3 A3
                row3.append_move(row3.first_child());
            } else if (change == "twice") {
                // Copies row 3's first cell directly after itself, so A3 appears twice.
                row3.insert_copy_after(row3.first_child(), row3.first_child());
            } else if (change == "another row") {
                // Row 3's first cell now claims A4 while sitting in row 3.
                row3.first_child().attribute("r") = "A4";
            } else if (change == "past the last column") {
                // XFE3 is appended one column past the last.
                row3.append_child("c").append_attribute("r") = "XFE3";
            } else if (change.startsWith("merge ")) {
                pugi::xml_node merges = sheetChildBefore(front, "mergeCells", {"phoneticPr", "conditionalFormatting",
                    "dataValidations", "hyperlinks", "printOptions", "pageMargins", "pageSetup", "headerFooter", "rowBreaks",
                    "colBreaks", "drawing", "extLst"});
                // mid(6) drops "merge " and leaves the ref as written.
                merges.append_child("mergeCell").append_attribute("ref") = change.mid(6).constData();
            } else if (change.startsWith("number format ")) {
                pugi::xml_node styles = parsed(docs, parts, QStringLiteral("xl/styles.xml"))->child("styleSheet");
                // Prepended because numFmts is the first child a styleSheet may hold.
                pugi::xml_node formats = styles.prepend_child("numFmts");
                formats.append_attribute("count") = 1;
                pugi::xml_node f = formats.append_child("numFmt");
                // mid(14) drops "number format " and keeps the id text as written, negative or
                // oversized.
                f.append_attribute("numFmtId") = change.mid(14).constData();
                f.append_attribute("formatCode") = "0.0";
            } else if (change == "attributes") {
                pugi::xml_node row1 = front.child("sheetData").child("row");
                // A million empty attributes on row 1's start tag.
                for (int i = 0; i < 1000000; ++i)
                    row1.append_attribute(("a" + std::to_string(i)).c_str()) = "";
            }
            for (const auto &[name, doc] : docs)
                parts[name] = xmlBytes(doc);
            const QString file = path(QStringLiteral("variant.xlsx"));
            XlsxFixture::writeParts(file, parts);
            return file;
        };
        const QString printedAsShipped = path(QStringLiteral("as-shipped.xlsx"));
        // The unchanged template, printed first, gives the reference parts that every printing
        // variant must match.
        QCOMPARE(probe({QStringLiteral("--print"), written(QByteArray()), printedAsShipped}, 300, 10000), QStringLiteral("printed"));

        QString file = written(variant);
        // The long text is put into A9 through Workbook and saved to its own file; the refusal
        // quotes it by its start.
        if (variant == "long text") {
            Workbook wb;
            QVERIFY(wb.open(file));
            QVERIFY(wb.sheet(1).setText(9, 1, QString(32000, QChar(0x5B57))));
            file = path(QStringLiteral("long.xlsx"));
            QVERIFY(wb.saveAs(file));
        }
        const QString printed = path(QStringLiteral("variant-printed.xlsx"));
        QFile::remove(printed);
        const QString outcome = probe({QStringLiteral("--print"), file, printed}, 300, 10000);
        if (!refusal.isEmpty()) {
            QVERIFY2(outcome.startsWith(QStringLiteral("refused ")) && outcome.contains(refusal), qPrintable(outcome.left(400)));
            // The reason stays under 300 characters even when it quotes a long text.
            QVERIFY(outcome.size() < 300);
            QVERIFY(!QFileInfo::exists(printed));
            return;
        }
        QCOMPARE(outcome, QStringLiteral("printed"));
        const QMap<QString, QByteArray> expected = readParts(printedAsShipped), found = readParts(printed);
        // The part names, and every part's bytes, must equal those of the shipped print.
        QCOMPARE(found.keys(), expected.keys());
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QVERIFY2(found.value(it.key()) == it.value(), qPrintable(it.key()));
    }

    // Sheets past those read for filling (a firm's price list or notes) are neither checked
    // nor changed: one the reading would refuse opens, and comes out byte for byte.
    void sheetsPastTheReadOnesAreKept()
    {
        XlsxFixture f;
        // Sheet 3 has B2 before A2 and a 40,000-character inline text, either of which the reader
        // refuses.
        f.sheets << QStringLiteral("<dimension ref=\"A1:C5\"/>") + DataRows << QStringLiteral("<sheetData/>")
                 << QStringLiteral("<sheetData><row r=\"2\"><c r=\"B2\"/><c r=\"A2\"/><c r=\"C2\" t=\"inlineStr\"><is><t>")
                        + QString(40000, QChar(0x5B57)) + QStringLiteral("</t></is></c></row></sheetData>");
        f.sharedStrings = SharedStrings;
        const QString p = path(QStringLiteral("further.xlsx"));
        QVERIFY(f.write(p));
        Workbook all;
        QString reason;
        // Read in full, the workbook is refused, and the reason names C2's text on Sheet3.
        QVERIFY(!all.open(p, &reason));
        QCOMPARE(reason, QStringLiteral("範本的工作表「Sheet3」的儲存格「C2」的文字超過 32767 字"));

        Workbook wb;
        // The third argument limits reading to the first two sheets, so sheet 3 is neither checked
        // nor reachable.
        QVERIFY2(wb.open(p, &reason, 2), qPrintable(reason));
        QCOMPARE(wb.sheetCount(), 2);
        QVERIFY(!wb.sheet(3).isValid());
        QVERIFY(wb.sheet(1).setText(1, 1, QStringLiteral("填入")));
        QVERIFY(wb.sheet(2).setText(1, 1, QStringLiteral("明細")));
        // Shifting rows on sheet 1 still leaves sheet 3's bytes untouched.
        QVERIFY(wb.sheet(1).insertRows(2, 3));
        const QString out = path(QStringLiteral("further-filled.xlsx"));
        QVERIFY(wb.saveAs(out));
        const QMap<QString, QByteArray> before = readParts(p), after = readParts(out);
        QCOMPARE(after.value(QStringLiteral("xl/worksheets/sheet3.xml")), before.value(QStringLiteral("xl/worksheets/sheet3.xml")));
        Workbook filled;
        QVERIFY(filled.open(out, &reason, 2));
        QCOMPARE(filled.sheet(1).text(1, 1), QStringLiteral("填入"));
        QCOMPARE(filled.sheet(2).text(1, 1), QStringLiteral("明細"));
        // The workbook part still lists Sheet3, so the kept sheet stays part of the workbook.
        QVERIFY(readXml(out, QStringLiteral("xl/workbook.xml"))->child("workbook").child("sheets").find_child_by_attribute("sheet", "name", "Sheet3"));
    }

    // Row and cell numbers past the sheet's end are refused where the template is read,
    // never counted on from.
    void templateRowsPastTheSheetAreRefused_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("refusal");
        const QString rowPast = QStringLiteral("範本的工作表「Sheet1」的列號「%1」不在 1 到 1048576 之間");
        // Row 1,048,576 is the last and opens.
        QTest::newRow("the last row") << "<row r=\"1048576\"><c r=\"A1048576\"/></row>" << QString();
        QTest::newRow("the row after it") << "<row r=\"1048577\"/>" << rowPast.arg(1048577);
        QTest::newRow("the largest integer") << "<row r=\"1\"/><row r=\"2147483647\"/>" << rowPast.arg(2147483647);
        // A number beyond any integer is quoted exactly as written.
        QTest::newRow("past the integers") << "<row r=\"99999999999999999999\"/>" << rowPast.arg(QStringLiteral("99999999999999999999"));
        QTest::newRow("row zero") << "<row r=\"0\"/>" << rowPast.arg(0);
        // An unnumbered row follows the one before it, here becoming 1,048,577.
        QTest::newRow("an unnumbered row after the last") << "<row r=\"1048576\"/><row/>" << rowPast.arg(1048577);
        const QString rowAgain = QStringLiteral("範本的工作表「Sheet1」的列號「%1」重複，或排在較大的列號之後");
        QTest::newRow("a row given twice") << "<row r=\"2\"/><row r=\"3\"/><row r=\"3\"/>" << rowAgain.arg(3);
        QTest::newRow("a row before its predecessor") << "<row r=\"5\"/><row r=\"4\"/>" << rowAgain.arg(4);
        // Two unnumbered rows are 1 and 2, so an explicit 2 repeats a row.
        QTest::newRow("a numbered row after unnumbered ones") << "<row/><row/><row r=\"2\"/>" << rowAgain.arg(2);
        QTest::newRow("the last column") << "<row r=\"1\"><c r=\"XFD1\"/></row>" << QString();
        QTest::newRow("past the last column") << "<row r=\"1\"><c r=\"XFE1\"/></row>"
                                              << QStringLiteral("範本的工作表「Sheet1」的儲存格「XFE1」在最後一欄 XFD 之後");
        QTest::newRow("a column of many letters") << "<row r=\"1\"><c r=\"ZZZZZZZZZZZZZZZZ1\"/></row>"
                                                  << QStringLiteral("範本的工作表「Sheet1」的儲存格「ZZZZZZZZZZZZZZZZ1」在最後一欄 XFD 之後");
        const QString cellAgain = QStringLiteral("範本的工作表「Sheet1」的儲存格「%1」重複，或排在同一列較右的儲存格之後");
        const QString otherRow = QStringLiteral("範本的工作表「Sheet1」的儲存格「%1」放在列號「%2」的列裡，不屬於這一列");
        // After XFC, the two unreferenced cells are XFD and XFE; the message names the inferred
        // XFE1.
        QTest::newRow("cells after the last column") << "<row r=\"1\"><c r=\"XFC1\"/><c/><c/></row>"
                                                     << QStringLiteral("範本的工作表「Sheet1」的儲存格「XFE1」在最後一欄 XFD 之後");
        // The two unreferenced cells are A1 and B1, so an explicit B1 repeats one.
        QTest::newRow("a referenced cell behind unreferenced ones") << "<row r=\"1\"><c/><c/><c r=\"B1\"/></row>" << cellAgain.arg("B1");
        // A lower-case reference or a leading zero is not taken as this row's spelling, so the
        // cell is reported as not belonging to row 1.
        QTest::newRow("a cell in lower case") << "<row r=\"1\"><c r=\"a1\"/></row>" << otherRow.arg("a1").arg(1);
        QTest::newRow("a row number with a leading zero") << "<row r=\"1\"><c r=\"A01\"/></row>" << otherRow.arg("A01").arg(1);
        QTest::newRow("a cell of the row below") << "<row r=\"1\"><c r=\"A2\"/></row>" << otherRow.arg("A2").arg(1);
        QTest::newRow("a cell past the last row") << "<row r=\"1048576\"><c r=\"A99999999999999999999\"/></row>"
                                                  << otherRow.arg("A99999999999999999999").arg(1048576);
        // A reference of 5,002 characters, quoted by its first 32 characters ("A1" plus 30 zeros)
        // and an ellipsis.
        QTest::newRow("a long reference, quoted by its start") << "<row r=\"1\"><c r=\"A1" + QString(5000, '0') + "\"/></row>"
                                                               << otherRow.arg("A1" + QString(30, '0') + "…").arg(1);
    }
    void templateRowsPastTheSheetAreRefused()
    {
        QFETCH(QString, rows);
        QFETCH(QString, refusal);
        XlsxFixture f;
        f.sheets << QStringLiteral("<sheetData>") + rows + QStringLiteral("</sheetData>");
        const QString p = path(QStringLiteral("rows.xlsx"));
        QVERIFY(f.write(p));
        Workbook wb;
        QString reason;
        QCOMPARE(wb.open(p, &reason), refusal.isEmpty());
        QCOMPARE(reason, refusal);
        if (refusal.isEmpty()) {
            // When the template opens, writing the very last row works, and that used row blocks
            // any insert.
            QVERIFY(wb.sheet(1).setText(CellRange::MaxRows, 1, QStringLiteral("末列")));
            QVERIFY(!wb.sheet(1).insertRows(1, 1));   // the last row is in use
        }
    }

    // A firm's own templates: the shipped one with a logo, 50 styles, 2,000 merges and a
    // detail sheet formatted 30,000 rows deep; or 20,000 rows deep with a 25,000-row price
    // list on a third sheet. The quotation window prints 1,000 lines into each within a
    // few seconds of the processor's time and under 800 MB, every line on the detail sheet.
    void firmTemplatesPrint_data()
    {
        QTest::addColumn<int>("formattedRows");
        QTest::addColumn<int>("priceListRows");
        QTest::newRow("a logo, 50 styles, 2,000 merges, 30,000 formatted rows") << 30000 << 0;
        QTest::newRow("20,000 formatted rows and a 25,000-row price list") << 20000 << 25000;
    }
    void firmTemplatesPrint()
    {
        QFETCH(int, formattedRows);
        QFETCH(int, priceListRows);
        ProgramFolderFixture fx;
        QVERIFY2(fx.ok(), qPrintable(fx.error()));
        // Starts from the shipped quotation template, which must have a detail sheet.
        QMap<QString, QByteArray> parts = readParts(fx.file(QStringLiteral("templates/PrintQ/報價單.xlsx")));
        QVERIFY(parts.contains(QStringLiteral("xl/worksheets/sheet2.xml")));
        // Adds the logo, the styles, the merges, the formatted rows and, when asked, the price
        // list.
        firmTemplate(parts, formattedRows, priceListRows);
        const QString file = path(QStringLiteral("firm.xlsx"));
        const QString printed = path(QStringLiteral("firm-printed.xlsx"));
        QVERIFY(XlsxFixture::writeParts(file, parts));
        // Frees the parts before the probe runs in its own process.
        parts.clear();

        // Bounds of 800 MB and 10,000 ms of processor time.
        QCOMPARE(probe({QStringLiteral("--print"), file, printed}, 800, 10000), QStringLiteral("printed"));
        Workbook wb;
        QVERIFY(wb.open(printed));
        QCOMPARE(wb.sheetCount(), priceListRows ? 3 : 2);
        int lines = 0;
        // Counts cells in A:G of rows 1 to 3,000 on the detail sheet whose text starts with the
        // line-item text; 1,000 means every printed line landed there.
        for (int row = 1; row <= 3000; ++row)
            for (int column = 1; column <= 7; ++column)
                lines += wb.sheet(2).text(row, column).startsWith(QStringLiteral("木作天花板"));
        QCOMPARE(lines, 1000);
        // The price list's last row reads back its shared string, so the strings part survived
        // printing.
        if (priceListRows)
            QCOMPARE(wb.sheet(3).text(priceListRows, 1), QStringLiteral("品項%1").arg(priceListRows));
    }
    // A missing or damaged workbook: every later call fails quietly.
    void missingWorkbookFailsQuietly_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing file") << QByteArray();
        QTest::newRow("text file") << QByteArray("not a workbook\n");
        // A zip holding every part except xl/workbook.xml.
        QTest::newRow("zip without workbook") << QByteArray("zip");
        // A row element that is never closed, so the sheet's XML is malformed.
        QTest::newRow("damaged sheet") << QByteArray("badsheet");
    }
    void missingWorkbookFailsQuietly()
    {
        QFETCH(QByteArray, content);
        const QString p = path(QStringLiteral("broken.xlsx"));
        // Removed first, so the missing-file row finds nothing there.
        QFile::remove(p);
        if (content == "zip") {
            XlsxFixture f;
            f.sheets << QStringLiteral("<sheetData/>");
            QVERIFY(f.write(p));
            // Opening the intact file first shows that the later failure comes from the removed
            // part.
            Workbook probe;
            QVERIFY(probe.open(p));
            // Drop the main part's relationship.
            QMap<QString, QByteArray> parts = f.parts();
            parts.remove(QStringLiteral("xl/workbook.xml"));
            // Rewritten with libzip from the remaining parts, while the relationships still name
            // the absent part.
            QFile::remove(p);
            int err = 0;
            zip_t *za = zip_open(QFile::encodeName(p).constData(), ZIP_CREATE, &err);
            // With freep 0, libzip does not take ownership of the buffer; parts stays alive until
            // zip_close reads the data.
            for (auto it = parts.begin(); it != parts.end(); ++it)
                zip_file_add(za, it.key().toUtf8().constData(),
                             zip_source_buffer(za, it.value().constData(), zip_uint64_t(it.value().size()), 0), 0);
            zip_close(za);
        } else if (content == "badsheet") {
            XlsxFixture f;
            f.sheets << QStringLiteral("<sheetData><row r=\"1\"></sheetData>");
            QVERIFY(f.write(p));
        } else if (!content.isEmpty()) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        Workbook wb;
        // Every later call on this workbook and its invalid sheet must report failure and have no
        // effect.
        QVERIFY(!wb.open(p));
        QVERIFY(!wb.isOpen());
        QCOMPARE(wb.sheetCount(), 0);
        Worksheet ws = wb.sheet(1);
        QVERIFY(!ws.isValid());
        bool ok = true;
        QCOMPARE(ws.text(1, 1, &ok), QString());
        // ok is set false for an invalid sheet, unlike a missing cell on a valid one.
        QVERIFY(!ok);
        QVERIFY(!ws.setText(1, 1, QStringLiteral("x")));
        QVERIFY(!ws.setNumber(1, 1, 1));
        QVERIFY(!ws.setValue(1, 1, QVariant()));
        QVERIFY(!ws.copyRange(CellRange::fromName("A1:G39"), CellRange::fromName("A40")));
        QVERIFY(!ws.insertRows(10));
        QVERIFY(!ws.setRowHeight(1, 20));
        QVERIFY(!ws.addHorizontalPageBreak(40));
        QVERIFY(!ws.addVerticalPageBreak(11));
        QVERIFY(!ws.setBold(1, 1));
        QVERIFY(!ws.setHorizontalAlignment(1, 1, Worksheet::Alignment::Left));
        QVERIFY(!ws.setNumberFormat(1, 1, QStringLiteral("0%")));
        QVERIFY(!ws.setThinBorders(CellRange::fromName("A2:B2")));
        QVERIFY(!wb.saveAs(path(QStringLiteral("never.xlsx"))));
        // saveToCache reports failure with an empty path.
        QVERIFY(wb.saveToCache().isEmpty());
        QVERIFY(!wb.show());
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("never.xlsx"))));
    }

    // Sheet indices start at 1, and the fixture has two sheets. Writes at row 0 or column 16,385
    // are refused, as are copies running past the last row or column and copies from a range that
    // does not parse.
    void callsOutsideTheSheetFail()
    {
        Workbook wb;
        QVERIFY(wb.open(basic()));
        Worksheet ws = wb.sheet(1);
        QVERIFY(!wb.sheet(0).isValid());
        QVERIFY(!wb.sheet(3).isValid());
        QVERIFY(wb.sheet(2).isValid());
        QCOMPARE(wb.sheet(2).name(), QStringLiteral("Sheet2"));
        QVERIFY(!ws.setText(0, 1, QStringLiteral("x")));
        QVERIFY(!ws.setText(1, CellRange::MaxColumns + 1, QStringLiteral("x")));
        // A 39-row block placed at the last row would end 38 rows past it.
        QVERIFY(!ws.copyRange(CellRange::fromName("A1:G39"), CellRange(CellRange::MaxRows, 1)));
        // Three columns placed at XFD would need two more columns past it.
        QVERIFY(!ws.copyRange(CellRange::fromName("K1:M1"), CellRange::fromName("XFD1")));
        QVERIFY(!ws.copyRange(CellRange::fromName("bad"), CellRange::fromName("A1")));
    }

    // Reading and saving leave the template as it was; an untouched workbook is saved
    // part by part identical, and a calculation chain goes once cells changed.
    void templateStaysUntouched()
    {
        XlsxFixture f;
        f.sheets << DataRows << QStringLiteral("<sheetData/>");
        f.sharedStrings = SharedStrings;
        // Makes the fixture include a calculation chain part.
        f.calcChain = true;
        const QString p = path(QStringLiteral("template.xlsx"));
        QVERIFY(f.write(p));
        // Read-only, so any write into it fails.
        QFile::setPermissions(p, QFile::ReadOwner);   // as the program folder keeps templates
        // Hashed before reading, and compared at the end to show that neither reading nor saving
        // touched it.
        const QByteArray before = fileHash(p);

        Workbook wb;
        QVERIFY(wb.open(p));
        QCOMPARE(wb.sheet(1).text(2, 1), QStringLiteral("rich"));
        const QString same = path(QStringLiteral("same.xlsx"));
        QVERIFY(wb.saveAs(same));
        // An untouched workbook saves every part byte for byte as in the template.
        QCOMPARE(readParts(same), readParts(p));
        // Saving onto the template's own path is refused, even though the workbook came from it.
        QVERIFY(!wb.saveAs(p));   // never over the template

        QVERIFY(wb.sheet(1).setText(1, 1, QStringLiteral("changed")));
        const QString changed = path(QStringLiteral("changed.xlsx"));
        QVERIFY(wb.saveAs(changed));
        const auto out = readParts(changed);
        const auto in = readParts(p);
        // Once a cell changes, the chain goes, together with its content type and its
        // relationship; the other listed parts stay byte for byte the same.
        QVERIFY(!out.contains(QStringLiteral("xl/calcChain.xml")));
        QVERIFY(!out.value(QStringLiteral("[Content_Types].xml")).contains("calcChain"));
        QVERIFY(!out.value(QStringLiteral("xl/_rels/workbook.xml.rels")).contains("calcChain"));
        for (const QString &part : {QStringLiteral("xl/styles.xml"), QStringLiteral("xl/sharedStrings.xml"),
                                    QStringLiteral("xl/worksheets/sheet2.xml"), QStringLiteral("xl/workbook.xml")})
            QCOMPARE(out.value(part), in.value(part));
        QCOMPARE(fileHash(p), before);
    }

    void shippedTemplatesCarryThePlaceholders_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("sheets");
        QTest::newRow("PrintQ") << "templates/PrintQ/報價單.xlsx" << 2;
        QTest::newRow("PrintS") << "templates/PrintS/空白報價單.xlsx" << 2;
        QTest::newRow("PrintC") << "templates/PrintC/成本分析.xlsx" << 2;
        QTest::newRow("PrintNF") << "templates/PrintNF/單張報價單.xlsx" << 1;
        QTest::newRow("statistics") << "Pother/統計.xlsx" << 1;
        QTest::newRow("labels") << "Pother/Label.xlsx" << 1;
        QTest::newRow("customers") << "Pother/客戶資料.xlsx" << 1;
        QTest::newRow("vendors") << "Pother/廠商資料.xlsx" << 1;
        QTest::newRow("staff") << "Pother/員工資料.xlsx" << 1;
        QTest::newRow("categories") << "Pother/工程類別.xlsx" << 1;
        QTest::newRow("kinds") << "Pother/工程種類.xlsx" << 1;
        QTest::newRow("add-ons") << "Pother/細項加成.xlsx" << 1;
        QTest::newRow("lookup lists") << "Pother/其他詞庫.xlsx" << 1;
    }
    void shippedTemplatesCarryThePlaceholders()
    {
        QFETCH(QString, file);
        QFETCH(int, sheets);
        const QString p = path(QFileInfo(file).fileName());
        QFile::remove(p);
        // Copied out of the Qt resources. QFile::copy does not overwrite, hence the removal just
        // above.
        QVERIFY(QFile::copy(":/install/" + file, p));
        Workbook wb;
        QVERIFY(wb.open(p));
        QCOMPARE(wb.sheetCount(), sheets);
        // Only files under templates/ are quotations with placeholders; the others stop after the
        // sheet count.
        if (!file.startsWith(QLatin1String("templates/")))
            return;
        const QStringList placeholders = {"#客戶名稱#", "#工程名稱#", "#工程地址#", "#客戶電話#", "#客戶傳真#", "#客戶聯絡人#",
                                          "#年#", "#月#", "#日#", "#單號#", "#業務#", "#公司名稱#", "#公司地址#",
                                          "#公司電話#", "#公司傳真#", "#公司統編#", "#公司email#"};
        for (int s = 1; s <= sheets; ++s) {
            QString header;   // rows 1 to 6, columns A to G: what the print scans
            // Cells are joined with '|', so text from neighbouring cells cannot run together into
            // a false placeholder match.
            for (int r = 1; r <= 6; ++r)
                for (int c = 1; c <= 7; ++c)
                    header += wb.sheet(s).text(r, c) + '|';
            for (const QString &ph : placeholders)
                QVERIFY2(header.contains(ph), qPrintable(ph));
            QVERIFY(!wb.sheet(s).text(7, 1).isEmpty());   // column headings above the lines
        }
    }

    // ProgramFolderFixture sets up a program folder, and each listed template in it must open.
    void newProgramFolderGetsTheTemplates()
    {
        ProgramFolderFixture fx;
        QVERIFY2(fx.ok(), qPrintable(fx.error()));
        for (const char *file : {"templates/PrintQ/報價單.xlsx", "templates/PrintS/空白報價單.xlsx",
                                 "templates/PrintC/成本分析.xlsx", "templates/PrintNF/單張報價單.xlsx",
                                 "Pother/統計.xlsx", "Pother/Label.xlsx", "Pother/其他詞庫.xlsx"}) {
            Workbook wb;
            QVERIFY2(wb.open(fx.file(QString::fromUtf8(file))), file);
        }
    }

    void savesToTheCacheFolder()
    {
        XlsxFixture f;
        f.sheets << QStringLiteral("<sheetData/>");
        const QString p = path(QStringLiteral("報價單.xlsx"));
        QVERIFY(f.write(p));
        Workbook wb;
        QVERIFY(wb.open(p));
        const QString first = wb.saveToCache();
        // Two saves in the same second must still get different names.
        const QString second = wb.saveToCache();
        QVERIFY(!first.isEmpty());
        QVERIFY(first != second);
        QCOMPARE(QFileInfo(first).absolutePath(), QDir(Workbook::cacheFolder()).absolutePath());
        QVERIFY(Workbook::cacheFolder().startsWith(dir_.filePath(QStringLiteral("cache"))));
        // The name is the template's base name, an 8-digit date and a 6-digit time, plus an
        // optional -n suffix for repeats.
        QVERIFY(QRegularExpression(QStringLiteral("^報價單_\\d{8}-\\d{6}(-\\d+)?\\.xlsx$")).match(QFileInfo(first).fileName()).hasMatch());

        // The true command exits at once with status 0, so show succeeds and returns the written
        // path.
        qputenv("VOSK_SPREADSHEET", "true");
        QString shown;
        QVERIFY(wb.show(&shown));
        QVERIFY(QFileInfo::exists(shown));
        // A program that cannot be found makes openInSpreadsheet fail.
        qputenv("VOSK_SPREADSHEET", "no-such-spreadsheet-program");
        QVERIFY(!Workbook::openInSpreadsheet(shown));
        qputenv("VOSK_SPREADSHEET", "true");
        // A missing workbook fails even with a working program.
        QVERIFY(!Workbook::openInSpreadsheet(path(QStringLiteral("missing.xlsx"))));
        qunsetenv("VOSK_SPREADSHEET");
    }

    // Prints of the same second (two windows, two programs of one user) each keep their own
    // workbook: none is written over another's.
    void savesOfOneSecondKeepTheirOwnFiles()
    {
        XlsxFixture f;
        f.sheets << QStringLiteral("<sheetData/>");
        const QString p = path(QStringLiteral("同秒.xlsx"));
        QVERIFY(f.write(p));
        // Eight workbooks from one template, each marked with its index in A1.
        constexpr int Prints = 8;
        std::vector<Workbook> books(Prints);
        for (Workbook &wb : books)
            QVERIFY(wb.open(p));
        for (int i = 0; i < Prints; ++i)
            books[i].sheet(1).setText(1, 1, QString::number(i));
        std::vector<QString> saved(Prints);
        // The latch releases all eight threads together, so their saves fall in the same second.
        std::latch start(Prints);
        std::vector<std::thread> printing;
        for (int i = 0; i < Prints; ++i)
            printing.emplace_back([&, i] {
                start.arrive_and_wait();
                // Each thread writes only its own slot of saved, so no lock is needed.
                saved[i] = books[i].saveToCache();
            });
        for (std::thread &t : printing)
            t.join();
        for (int i = 0; i < Prints; ++i) {
            QVERIFY2(!saved[i].isEmpty(), qPrintable(QString::number(i)));
            Workbook back;
            QVERIFY(back.open(saved[i]));
            // Each file holds its own index, so no save overwrote another's.
            QCOMPARE(back.sheet(1).text(1, 1), QString::number(i));
        }
    }

    // A workbook holds the firm's prices: the cache folders the program makes and the
    // workbooks in them are its user's alone, whatever the umask.
    void cacheIsTheUsersAlone()
    {
        XlsxFixture f;
        f.sheets << QStringLiteral("<sheetData/>");
        const QString p = path(QStringLiteral("No.5 王宅.xlsx"));
        QVERIFY(f.write(p));
        Workbook wb;
        QVERIFY(wb.open(p));
        QTemporaryDir home;
        // The cache is pointed at a fresh folder, so this save creates every level it needs.
        const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
        QString saved;
        {
            // With umask 0 nothing is masked off, so the modes checked below are exactly those the
            // code asks for.
            const UmaskScope open(0);
            saved = wb.saveToCache();
        }
        qputenv("XDG_CACHE_HOME", oldCache);
        QVERIFY(!saved.isEmpty());
        QVERIFY(saved.startsWith(home.path()));
        // Every level created, cache, vosk3 and workbooks, must be 0700, and the workbook itself
        // 0600.
        for (const char *folder : {"cache", "cache/vosk3", "cache/vosk3/workbooks"})
            QCOMPARE(modeOf(QFile::encodeName(home.filePath(QString::fromUtf8(folder)))), mode_t(0700));
        QCOMPARE(modeOf(QFile::encodeName(saved)), mode_t(0600));
    }

    void spreadsheetRuleDecidesCheckAndOpening_data()
    {
        // What the desktop holds (mimeapps.list default, desktop files), whether LibreOffice
        // is installed, and the program that then opens a workbook ("" none); the presence
        // test must say the same.
        QTest::addColumn<QString>("mimeapps");
        QTest::addColumn<QString>("desktopFile");
        QTest::addColumn<QString>("exec");
        QTest::addColumn<bool>("office");
        QTest::addColumn<QString>("program");
        const QString type = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
        const QString byDefault = "[Default Applications]\n" + type + "=calc.desktop;\n";
        // Nothing registered and no soffice: no program, so nothing opens.
        QTest::newRow("nothing registered") << "" << "" << "" << false << "";
        // soffice alone is used, with --calc and %f.
        QTest::newRow("nothing registered, LibreOffice installed") << "" << "" << "" << true << "soffice";
        QTest::newRow("default handler") << byDefault << "calc.desktop" << "true --view %U" << false << "true";
        // A registered default wins over soffice.
        QTest::newRow("default handler before LibreOffice")
            << byDefault << "calc.desktop" << "true --view %U" << true << "true";
        // A default whose Exec names a missing program is not used, and nothing else is found.
        QTest::newRow("default whose program is missing")
            << byDefault << "calc.desktop" << "no-such-calc %f" << false << "";
        // A desktop file listing the type, with no mimeapps default, is used as well.
        QTest::newRow("a desktop file listing the type") << "" << "sheets.desktop" << "true" << false << "true";
    }
    void spreadsheetRuleDecidesCheckAndOpening()
    {
        QFETCH(QString, mimeapps);
        QFETCH(QString, desktopFile);
        QFETCH(QString, exec);
        QFETCH(bool, office);
        QFETCH(QString, program);
        const bool opens = !program.isEmpty();
        QTemporaryDir xdg;
        // The programs on the path: `true`, and LibreOffice's soffice when installed.
        const QString bin = xdg.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        // A private bin holding a link named true, and soffice also linked to true when installed;
        // PATH is set to this folder alone.
        QVERIFY(QFile::link(QStandardPaths::findExecutable(QStringLiteral("true")), bin + QStringLiteral("/true")));
        if (office)
            QVERIFY(QFile::link(QStandardPaths::findExecutable(QStringLiteral("true")), bin + QStringLiteral("/soffice")));
        const QString apps = xdg.filePath(QStringLiteral("data/applications"));
        QDir().mkpath(apps);
        QDir().mkpath(xdg.filePath(QStringLiteral("config")));
        auto write = [](const QString &file, const QString &text) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text.toUtf8());
        };
        if (!mimeapps.isEmpty())
            write(xdg.filePath(QStringLiteral("config/mimeapps.list")), mimeapps);
        if (!desktopFile.isEmpty())
            write(apps + '/' + desktopFile,
                  "[Desktop Entry]\nType=Application\nName=Sheets\nExec=" + exec
                      + "\nMimeType=application/vnd.openxmlformats-officedocument.spreadsheetml.sheet;\n");
        // The environment is put back however the test ends.
        const QList<std::pair<const char *, QByteArray>> kept = {
            {"XDG_CONFIG_HOME", qgetenv("XDG_CONFIG_HOME")}, {"XDG_DATA_HOME", qgetenv("XDG_DATA_HOME")},
            {"XDG_DATA_DIRS", qgetenv("XDG_DATA_DIRS")}, {"XDG_CONFIG_DIRS", qgetenv("XDG_CONFIG_DIRS")},
            {"PATH", qgetenv("PATH")}};
        // Restores each saved variable, unsetting those that were unset, whenever the slot
        // returns, including through a failed QVERIFY.
        const auto restore = qScopeGuard([&kept] {
            for (const auto &[name, value] : kept)
                value.isNull() ? qunsetenv(name) : qputenv(name, value);
        });
        qputenv("PATH", bin.toUtf8());
        qputenv("XDG_CONFIG_HOME", xdg.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", xdg.filePath(QStringLiteral("data")).toUtf8());
        // XDG_DATA_DIRS and XDG_CONFIG_DIRS point at a folder that does not exist, so system-wide
        // registrations play no part.
        qputenv("XDG_DATA_DIRS", xdg.filePath(QStringLiteral("none")).toUtf8());
        qputenv("XDG_CONFIG_DIRS", xdg.filePath(QStringLiteral("none")).toUtf8());
        // The override must be absent, so the desktop rule decides.
        qunsetenv("VOSK_SPREADSHEET");

        XlsxFixture f;
        f.sheets << QStringLiteral("<sheetData/>");
        QVERIFY(f.write(path(QStringLiteral("rule.xlsx"))));
        // The first element of command() is the program, and only its file name is compared; with
        // no program it is empty.
        QCOMPARE(QFileInfo(Spreadsheet::command().value(0)).fileName(), program);
        if (program == QLatin1String("soffice"))
            QCOMPARE(Spreadsheet::command().mid(1), (QStringList{QStringLiteral("--calc"), QStringLiteral("%f")}));
        QCOMPARE(Spreadsheet::available(), opens);
        // The presence test and HasExcel must both agree with whether a program opens.
        QCOMPARE(HasExcel(), opens);
        QCOMPARE(Workbook::openInSpreadsheet(path(QStringLiteral("rule.xlsx"))), opens);

        // A written workbook that cannot be shown is kept, and the user is told where it is.
        Workbook wb;
        QVERIFY(wb.open(path(QStringLiteral("rule.xlsx"))));
        DialogScript script;
        if (!opens)
            script.expectMessage(QString()).withIcon(Dialogs::Icon::Warning);
        // When no program opens, the written workbook is kept and the user is warned with its
        // path.
        const QString shown = ShowWorkbook(wb);
        QVERIFY(script.verify());
        QVERIFY(QFileInfo(shown).isFile());
        if (!opens)
            QCOMPARE(script.seen().first().text,
                     QStringLiteral("無法開啟試算表程式\n活頁簿已存於：\n") + QDir::toNativeSeparators(shown));
        QFile::remove(shown);
    }
};

// Defines main for this test object; the moc include supplies the meta-object code for the
// Q_OBJECT class declared in this file.
VOSK_TEST_MAIN(TestWorkbook)
#include "test_workbook.moc"
