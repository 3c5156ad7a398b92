/*
 * Builds small xlsx packages in memory from raw XML fragments, writes them with libzip, and reads
 * saved packages back. parts() derives every package part from the fixture's fields. Each sheets
 * entry becomes a worksheet part, a relationship and a workbook entry, all numbered from 1; styles
 * and shared strings are always included. The free functions work on the same map from part name
 * to bytes: readParts unzips a file into it, addSheet edits it in place, and writeParts zips it
 * again. textRow builds row XML, and readXml and fileHash inspect a saved file.
 */
#pragma once
// Small workbooks written part by part, so that a test states exactly what the template
// holds (merges, breaks, names, rich text), and reading parts back out of a saved file.
#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <pugixml.hpp>
#include <zip.h>

struct XlsxFixture {
    // Each entry is written as given between the <worksheet> tags, so it has to carry its own
    // <sheetData> and any merges or breaks. Entry i becomes xl/worksheets/sheet{i+1}.xml and the
    // tab Sheet{i+1}.
    QStringList sheets;       // what goes inside <worksheet>, one entry per sheet
    QString sharedStrings;    // <si> items
    QString definedNames;     // <definedName> items
    // When set, parts() adds a calcChain part with its relationship and content type, holding a
    // single entry for A1 with i="1".
    bool calcChain = false;

    // Styles: 0 plain; 1 font 14pt, left border, "#,##0", centred vertically; 2 custom "0.0".
    QString numFmts = QStringLiteral("<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"0.0\"/></numFmts>");
    QString fonts = QStringLiteral(
        "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
        "<font><sz val=\"14\"/><color rgb=\"FF112233\"/><name val=\"Noto Sans CJK TC\"/></font></fonts>");
    QString borders = QStringLiteral(
        "<borders count=\"2\"><border><left/><right/><top/><bottom/><diagonal/></border>"
        "<border><left style=\"thin\"><color auto=\"1\"/></left><right/><top/><bottom/><diagonal/></border></borders>");
    // A cell's s attribute is an index into these xf entries, counted from 0.
    QString cellXfs = QStringLiteral(
        "<cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
        "<xf numFmtId=\"3\" fontId=\"1\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyNumberFormat=\"1\" applyFont=\"1\" applyBorder=\"1\" applyAlignment=\"1\"><alignment vertical=\"center\"/></xf>"
        "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/></cellXfs>");

    // Zero-based, so sheetName(0) is "Sheet1", matching the sheetId and rId numbers parts() gives
    // the same sheet.
    static QString sheetName(int i) { return QStringLiteral("Sheet%1").arg(i + 1); }

    // types, rels and book start as open tags, grow inside the loop and are closed only after it.
    // That way each sheet's content-type override, relationship and <sheet> entry share one number
    // n.
    QMap<QString, QByteArray> parts() const
    {
        const QString head = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
        const QString main = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
        const QString rel = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
        QString types = head + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
            "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
            "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
            "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>";
        QString rels = head + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
        QString book = head + "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel + "\"><sheets>";
        QMap<QString, QByteArray> p;
        for (int i = 0; i < sheets.size(); ++i) {
            const QString n = QString::number(i + 1);
            types += "<Override PartName=\"/xl/worksheets/sheet" + n
                + ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
            rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
            book += "<sheet name=\"" + sheetName(i) + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
            p["xl/worksheets/sheet" + n + ".xml"] = (head + "<worksheet xmlns=\"" + main + "\" xmlns:r=\"" + rel + "\">"
                                                     + sheets[i] + "</worksheet>").toUtf8();
        }
        book += "</sheets>";
        // An empty definedNames leaves the <definedNames> element out entirely rather than writing
        // an empty one.
        if (!definedNames.isEmpty())
            book += "<definedNames>" + definedNames + "</definedNames>";
        book += "</workbook>";
        // Styles and shared strings get the fixed ids rIdS and rIdT, which cannot clash with the
        // numeric rId1..rIdN of the sheets.
        rels += "<Relationship Id=\"rIdS\" Type=\"" + rel + "/styles\" Target=\"styles.xml\"/>"
                "<Relationship Id=\"rIdT\" Type=\"" + rel + "/sharedStrings\" Target=\"/xl/sharedStrings.xml\"/>";
        if (calcChain) {
            rels += "<Relationship Id=\"rIdC\" Type=\"" + rel + "/calcChain\" Target=\"calcChain.xml\"/>";
            types += "<Override PartName=\"/xl/calcChain.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/>";
            p["xl/calcChain.xml"] = (head + "<calcChain xmlns=\"" + main + "\"><c r=\"A1\" i=\"1\"/></calcChain>").toUtf8();
        }
        rels += "</Relationships>";
        types += "</Types>";
        p["[Content_Types].xml"] = types.toUtf8();
        p["_rels/.rels"] = (head + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                            "<Relationship Id=\"rId1\" Type=\"" + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>").toUtf8();
        p["xl/workbook.xml"] = book.toUtf8();
        p["xl/_rels/workbook.xml.rels"] = rels.toUtf8();
        p["xl/styles.xml"] = (head + "<styleSheet xmlns=\"" + main + "\">" + numFmts + fonts
                              + "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
                              + borders + "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
                              + cellXfs + "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>").toUtf8();
        // The shared-string table is written even when sharedStrings is empty, because the content
        // types and relationships always name it.
        p["xl/sharedStrings.xml"] = (head + "<sst xmlns=\"" + main + "\">" + sharedStrings + "</sst>").toUtf8();
        return p;
    }

    // The map parts() returns lives until the end of this full expression, so the buffers handed
    // to libzip stay valid through zip_close.
    bool write(const QString &path) const { return writeParts(path, parts()); }

    static bool writeParts(const QString &path, const QMap<QString, QByteArray> &p)
    {
        int err = 0;
        zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        if (!za)
            return false;
        // QMap iterates in key order, so "[Content_Types].xml" comes first in the archive, since
        // '[' sorts before '_' and 'x'.
        for (auto it = p.begin(); it != p.end(); ++it) {
            // The final 0 tells libzip not to free the buffer. The data is read only at zip_close,
            // so the map p must outlive that call.
            zip_source_t *src = zip_source_buffer(za, it.value().constData(), zip_uint64_t(it.value().size()), 0);
            if (zip_file_add(za, it.key().toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0)
                return zip_discard(za), false;
        }
        // zip_close is where the entries are actually compressed and the file written, so its
        // failure also returns false.
        return zip_close(za) == 0;
    }
};

// Every part of a package by name; empty when the file is no zip.
inline QMap<QString, QByteArray> readParts(const QString &path)
{
    QMap<QString, QByteArray> out;
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!za)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        // The buffer is sized from the uncompressed size in the entry's stat, then filled by
        // zip_fread.
        QByteArray data(qsizetype(st.size), '\0');
        zip_file_t *f = zip_fopen_index(za, zip_uint64_t(i), 0);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        out[QString::fromUtf8(st.name)] = data;
    }
    // The archive was opened read-only, so it is closed with zip_discard and nothing is written
    // back.
    zip_discard(za);
    return out;
}

// Adds a worksheet after the package's last tab, named `name`, holding `rows` (what goes
// inside <sheetData>); returns its part's name.
inline QString addSheet(QMap<QString, QByteArray> &parts, const QString &name, const QString &rows)
{
    // Takes the lowest free sheet number. With a two-sheet fixture, sheet1.xml and sheet2.xml
    // exist, so n is 3 and the part is xl/worksheets/sheet3.xml.
    int n = 1;
    while (parts.contains(QStringLiteral("xl/worksheets/sheet%1.xml").arg(n)))
        ++n;
    const QByteArray number = QByteArray::number(n);
    const QString part = QStringLiteral("xl/worksheets/sheet%1.xml").arg(n);
    // The rIdAdded prefix keeps this id apart from the rId1..rIdN that parts() assigns.
    const QByteArray id = "rIdAdded" + number;
    parts[part] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                  "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
        + rows.toUtf8() + "</sheetData></worksheet>";
    // Each edit splices an entry in just before a closing tag, so the new entry lands at the end
    // of its list. If the map lacks one of these parts, operator[] adds it empty and nothing is
    // spliced.
    parts[QStringLiteral("xl/_rels/workbook.xml.rels")].replace(
        "</Relationships>", "<Relationship Id=\"" + id + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                            "relationships/worksheet\" Target=\"worksheets/sheet" + number + ".xml\"/></Relationships>");
    parts[QStringLiteral("xl/workbook.xml")].replace(
        "</sheets>", "<sheet name=\"" + name.toUtf8() + "\" sheetId=\"" + QByteArray::number(100 + n) + "\" r:id=\"" + id
                         + "\"/></sheets>");
    parts[QStringLiteral("[Content_Types].xml")].replace(
        "</Types>", "<Override PartName=\"/" + part.toUtf8()
                        + "\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>");
    return part;
}

// A row of texts, each an inline string: {"A8", "油漆"}.
inline QString textRow(int row, const QList<QPair<QString, QString>> &cells)
{
    // Inline strings need no shared-string entries. The text is HTML-escaped, so "a&b" becomes
    // <t>a&amp;b</t>, but the reference is used as given.
    QString out = QStringLiteral("<row r=\"%1\">").arg(row);
    for (const auto &[ref, text] : cells)
        out += QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t>%2</t></is></c>").arg(ref, text.toHtmlEscaped());
    return out + QStringLiteral("</row>");
}

// Unzips the whole package and parses one part; a missing part gives empty bytes and so a document
// with no element. parse_ws_pcdata_single keeps whitespace-only text that is an element's sole
// child, so <t> </t> keeps its space.
inline std::unique_ptr<pugi::xml_document> readXml(const QString &path, const QString &part)
{
    auto doc = std::make_unique<pugi::xml_document>();
    const QByteArray bytes = readParts(path).value(part);
    doc->load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default | pugi::parse_ws_pcdata_single);
    return doc;
}

// Returns the SHA-256 of the file's bytes, so tests can tell whether a saved file changed.
inline QByteArray fileHash(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}
