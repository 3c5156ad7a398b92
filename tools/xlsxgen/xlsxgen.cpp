// xlsxgen DESCRIPTION OUTPUT.xlsx
//
// Writes a spreadsheet template from its readable description, so that a change to a
// template is a reviewable change of a text file. The output is byte for byte the same
// for the same description. The description language (one statement a line, "#" starts
// a comment line, texts in double quotes with \" \\ \t \n escapes):
//
//   include FILE                      statements of another file (relative to this one)
//   font NAME family="..." size=N [bold] [italic] [underline]   "default" is the sheet font
//   style NAME [font=NAME] [align=left|center|right] [valign=top|center|bottom] [wrap]
//              [shrink] [border=LRTB] [format="0%"]             border: edges with thin lines;
//                                     shrink: a text or number wider than its cell is set
//                                     smaller instead of being cut or shown as "###"
//   sheet "TITLE"                     starts a worksheet; what follows belongs to it
//   default-height POINTS
//   width COLS POINTS                 COLS "A" or "A:G", width in characters
//   height ROWS POINTS                ROWS "1" or "8:37"
//   cell REF STYLE "text" ...         texts to the right of REF; "" is a blank styled cell
//   number REF STYLE N ...            numbers to the right of REF
//   fill RANGE STYLE                  the style on every cell of the range, no value
//   merge RANGE
//   page portrait|landscape [paper=N] [fit-width] [scale=PERCENT]
//                                     fit-width: one page wide, as many pages tall as needed
//   margins LEFT RIGHT TOP BOTTOM HEADER FOOTER                  in inches
//   print-area RANGE
//   print-titles ROWS
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Every error ends the program at once with status 1, so no caller checks a return value. The
// message is prefixed with the place it concerns: a "path:line" while reading, or the output path
// while writing.
[[noreturn]] void fail(const std::string &where, const std::string &what)
{
    std::fprintf(stderr, "xlsxgen: %s: %s\n", where.c_str(), what.c_str());
    std::exit(1);
}

// Escapes the four characters that would break element text or a double-quoted attribute (&, <, >,
// "). It is used for every user text put into the XML, such as font families, titles, custom
// formats and shared strings.
std::string xml(const std::string &s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// One entry of the stylesheet's font list. A default-constructed Font is the sheet font at index 0
// until a "font default" statement replaces it.
struct Font {
    std::string family = "新細明體";
    std::string size = "12";
    bool bold = false, italic = false, underline = false;
    // Emits bold, italic and underline flags before size and name. The size is inserted unescaped,
    // exactly as written in the description.
    std::string xml() const
    {
        std::string s = "<font>";
        if (bold) s += "<b/>";
        if (italic) s += "<i/>";
        if (underline) s += "<u/>";
        s += "<sz val=\"" + size + "\"/><name val=\"" + ::xml(family) + "\"/><family val=\"1\"/><charset val=\"136\"/></font>";
        return s;
    }
};

// One cell format. font is an index into the generator's font list, and the strings stay empty
// when the option was not given. borders holds the letters from "border=", e.g. "LB" for left and
// bottom edges.
struct Style {
    int font = 0;
    std::string align, valign, borders, format;
    bool wrap = false, shrink = false;
};

// A cell that has a style but neither hasText nor hasNumber is written as an empty styled cell.
// This is how "" texts and fill ranges appear in the output.
struct Cell {
    int style = 0;
    bool hasText = false, hasNumber = false;
    std::string text, number;
};

// Everything one sheet statement collects until the next sheet statement. The std::map members
// keep rows, columns and cells sorted, so the output order does not depend on the order of the
// description.
struct Sheet {
    std::string title;
    std::string defaultHeight = "16.5";
    // Keyed by the first column of the span, so a second width statement starting at the same
    // column replaces the first.
    std::map<int, std::pair<int, std::string>> widths;   // min -> (max, width)
    std::map<int, std::string> heights;
    std::map<int, std::map<int, Cell>> cells;
    std::vector<std::string> merges;
    bool landscape = false, fitWidth = false;
    std::string paper = "9";
    std::string scale;
    // Left, right, top, bottom, header and footer in inches, the same order as the margins
    // statement.
    std::vector<std::string> margins = {"0.4", "0.4", "0.6", "0.6", "0.3", "0.3"};
    std::string printArea, printTitles;
};

// Base-26 with A=1 and no zero digit: "AB" gives 1*26+2 = 28. Any character outside A-Z, or an
// empty string, gives 0, which callers treat as invalid.
int columnNumber(const std::string &letters)
{
    int n = 0;
    for (char c : letters) {
        if (c < 'A' || c > 'Z')
            return 0;
        n = n * 26 + (c - 'A' + 1);
    }
    return n;
}

// The inverse of columnNumber. For 28, (27 % 26) gives 'B' and c becomes 27/26 = 1, then (0 % 26)
// gives 'A', so the result is "AB". A value of 0 or less gives an empty string.
std::string columnName(int c)
{
    std::string s;
    for (; c > 0; c = (c - 1) / 26)
        s.insert(s.begin(), char('A' + (c - 1) % 26));
    return s;
}

struct Ref {
    int row = 0, col = 0;
};

// Splits the leading capitals from the digits: "B12" gives row 12, column 2. Lowercase letters, a
// missing column or row, or any non-digit after the letters all fail. For example, "b3" yields
// column 0 and "B3x" has a stray character.
Ref parseRef(const std::string &where, const std::string &s)
{
    size_t i = 0;
    while (i < s.size() && s[i] >= 'A' && s[i] <= 'Z')
        ++i;
    Ref r{std::atoi(s.c_str() + i), columnNumber(s.substr(0, i))};
    if (r.row < 1 || r.col < 1 || s.find_first_not_of("0123456789", i) != std::string::npos)
        fail(where, "bad cell name " + s);
    return r;
}

// A single cell name is accepted as a one-cell range, so "C5" gives C5:C5. The two ends are not
// reordered.
std::pair<Ref, Ref> parseRange(const std::string &where, const std::string &s)
{
    const size_t colon = s.find(':');
    if (colon == std::string::npos)
        return {parseRef(where, s), parseRef(where, s)};
    return {parseRef(where, s.substr(0, colon)), parseRef(where, s.substr(colon + 1))};
}

// letters selects column letters ("A:G" gives 1..7) or row numbers ("8:37" gives 8..37). A single
// value gives a span of one, and any end below 1 fails.
std::pair<int, int> parseSpan(const std::string &where, const std::string &s, bool letters)
{
    const size_t colon = s.find(':');
    auto one = [&](const std::string &p) {
        const int n = letters ? columnNumber(p) : std::atoi(p.c_str());
        if (n < 1)
            fail(where, "bad span " + s);
        return n;
    };
    if (colon == std::string::npos)
        return {one(s), one(s)};
    return {one(s.substr(0, colon)), one(s.substr(colon + 1))};
}

// Splits a statement into words; quoted texts keep their blanks. A quoted word is
// marked by a leading '\x01' so that "" stays distinguishable from a missing word.
std::vector<std::string> words(const std::string &where, const std::string &line)
{
    // The result keeps word order. A blank line, or one of only blanks, gives an empty vector,
    // which read() skips.
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        std::string w;
        bool quoted = false;
        // Quotes may sit inside a word, so family="x y" stays one word with its blank kept and the
        // quote marks removed.
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            if (line[i] == '"') {
                quoted = true;
                for (++i; i < line.size() && line[i] != '"'; ++i) {
                    if (line[i] == '\\' && i + 1 < line.size()) {
                        const char e = line[++i];
                        w += e == 't' ? '\t' : e == 'n' ? '\n' : e;
                    } else {
                        w += line[i];
                    }
                }
                if (i >= line.size())
                    fail(where, "unclosed quote");
                ++i;
            } else {
                w += line[i++];
            }
        }
        // Words containing '=' are never marked, even when quoted, so option() can split
        // family="name" into key and value without first stripping a marker.
        out.push_back(quoted && w.find('=') == std::string::npos ? "\x01" + w : w);
    }
    return out;
}

// Removes the quoted-word marker added by words(). Unquoted words come back unchanged.
std::string unquote(const std::string &w)
{
    return !w.empty() && w[0] == '\x01' ? w.substr(1) : w;
}

// read() parses the whole description into fonts, styles and sheets. write() then turns that model
// into the XLSX parts in one pass. Shared strings are numbered while the sheet XML is produced, so
// write() must render every sheet before it builds the string table.
class Generator {
public:
    void read(const std::string &path);
    void write(const std::string &out);

private:
    void statement(const std::string &where, const std::vector<std::string> &w);
    // Statements that describe a sheet apply to the most recently started one. This is why any of
    // them before the first sheet statement is an error.
    Sheet &sheet(const std::string &where)
    {
        if (sheets_.empty())
            fail(where, "no sheet statement yet");
        return sheets_.back();
    }
    // Deduplicates texts and numbers them in order of first use. The same text in two cells gets
    // one index.
    int sharedString(const std::string &s)
    {
        auto [it, added] = stringIndex_.emplace(s, int(strings_.size()));
        if (added)
            strings_.push_back(s);
        return it->second;
    }
    std::string stylesXml();
    std::string sheetXml(const Sheet &s, bool first);

    // Font names map to indexes in fonts_. Index 0 is always the sheet font, named "default" once
    // it is redefined.
    std::map<std::string, int> fontNames_;
    std::vector<Font> fonts_ = {Font()};
    // The style named "-" is index 0, the plain format with no attributes. A cell given "-" gets
    // no s attribute in the sheet XML.
    std::map<std::string, int> styleNames_ = {{"-", 0}};
    std::vector<Style> styles_ = {Style()};
    std::vector<Sheet> sheets_;
    std::vector<std::string> strings_;
    std::map<std::string, int> stringIndex_;
    // Counts every text cell written, including repeats, for the string table's count attribute.
    // uniqueCount comes from strings_.
    int stringUses_ = 0;
};

void Generator::read(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail(path, "cannot read");
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        // Strips a trailing carriage return so descriptions with CRLF line endings parse the same
        // as LF ones.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string where = path + ":" + std::to_string(n);
        const auto w = words(where, line);
        // Only an unquoted word can start a comment. A quoted first word begins with the marker
        // character, so it is never taken as "#".
        if (w.empty() || w[0][0] == '#')
            continue;
        if (w[0] == "include") {
            if (w.size() != 2)
                fail(where, "include FILE");
            // An included file is resolved against the directory of the file that includes it,
            // found by its last '/'. The included file is read recursively, with its own file name
            // and line numbers in error messages.
            const size_t slash = path.rfind('/');
            read((slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + unquote(w[1]));
            continue;
        }
        statement(where, w);
    }
}

// Dispatches on the first word. Every option word has the form key or key=value, and an unknown
// key or statement stops the program with the line's location.
void Generator::statement(const std::string &where, const std::vector<std::string> &w)
{
    const std::string &op = w[0];
    // Counts the statement word too, so need(4) for cell means the statement word, a reference, a
    // style and at least one value.
    auto need = [&](size_t n) {
        if (w.size() < n)
            fail(where, op + ": too few words");
    };
    // A word without '=' gives the whole word as key and an empty value. This is how flags such as
    // bold or wrap are read.
    auto option = [&](const std::string &word, std::string *key, std::string *value) {
        const size_t eq = word.find('=');
        *key = word.substr(0, eq);
        *value = eq == std::string::npos ? std::string() : word.substr(eq + 1);
    };
    if (op == "font") {
        need(2);
        Font f;
        for (size_t i = 2; i < w.size(); ++i) {
            std::string k, v;
            option(w[i], &k, &v);
            if (k == "family") f.family = v;
            else if (k == "size") f.size = v;
            else if (k == "bold") f.bold = true;
            else if (k == "italic") f.italic = true;
            else if (k == "underline") f.underline = true;
            else fail(where, "unknown font option " + k);
        }
        // "default" overwrites font 0 in place, so styles without a font option use the new
        // default. Any other name appends a font, and repeating a name points it at the new entry.
        if (w[1] == "default") {
            fonts_[0] = f;
            fontNames_["default"] = 0;
        } else {
            fontNames_[w[1]] = int(fonts_.size());
            fonts_.push_back(f);
        }
    } else if (op == "style") {
        need(2);
        Style s;
        for (size_t i = 2; i < w.size(); ++i) {
            std::string k, v;
            option(w[i], &k, &v);
            // A style can only name a font that an earlier font statement defined. Lookup happens
            // here, not at write time.
            if (k == "font") {
                if (!fontNames_.count(v))
                    fail(where, "unknown font " + v);
                s.font = fontNames_[v];
            } else if (k == "align") s.align = v;
            else if (k == "valign") s.valign = v;
            else if (k == "wrap") s.wrap = true;
            else if (k == "shrink") s.shrink = true;
            else if (k == "border") s.borders = v;
            else if (k == "format") s.format = v;
            else fail(where, "unknown style option " + k);
        }
        // Redefining a style name appends a new entry and remaps the name. Cells set earlier keep
        // the old index, and the old entry is still written out.
        styleNames_[w[1]] = int(styles_.size());
        styles_.push_back(s);
    } else if (op == "sheet") {
        need(2);
        sheets_.emplace_back();
        sheets_.back().title = unquote(w[1]);
    } else if (op == "default-height") {
        need(2);
        sheet(where).defaultHeight = w[1];
    } else if (op == "width") {
        need(3);
        const auto [a, b] = parseSpan(where, w[1], true);
        sheet(where).widths[a] = {b, w[2]};
    } else if (op == "height") {
        need(3);
        const auto [a, b] = parseSpan(where, w[1], false);
        // Heights are stored per row, so "8:37" writes 30 entries. A later height statement for an
        // overlapping span overwrites those rows.
        for (int r = a; r <= b; ++r)
            sheet(where).heights[r] = w[2];
    } else if (op == "cell" || op == "number") {
        need(4);
        const Ref at = parseRef(where, w[1]);
        if (!styleNames_.count(w[2]))
            fail(where, "unknown style " + w[2]);
        // Values fill consecutive columns to the right of the reference: "cell B3 hdr "a" "b""
        // sets B3 to a and C3 to b, both with style hdr.
        for (size_t i = 3; i < w.size(); ++i) {
            Cell &c = sheet(where).cells[at.row][at.col + int(i) - 3];
            c.style = styleNames_[w[2]];
            if (op == "number") {
                c.hasNumber = true;
                c.number = w[i];
            } else if (!unquote(w[i]).empty()) {
                c.hasText = true;
                c.text = unquote(w[i]);
            }
        }
    } else if (op == "fill") {
        need(3);
        const auto [a, b] = parseRange(where, w[1]);
        if (!styleNames_.count(w[2]))
            fail(where, "unknown style " + w[2]);
        // Only the style is set, so text or numbers already placed in the range stay. Cells that
        // did not exist are created empty.
        for (int r = a.row; r <= b.row; ++r)
            for (int c = a.col; c <= b.col; ++c)
                sheet(where).cells[r][c].style = styleNames_[w[2]];
    } else if (op == "merge") {
        need(2);
        // Parsed only to reject bad cell names. The range is stored exactly as written.
        parseRange(where, w[1]);
        sheet(where).merges.push_back(w[1]);
    } else if (op == "page") {
        need(2);
        // Any orientation word other than "landscape" gives portrait.
        sheet(where).landscape = w[1] == "landscape";
        for (size_t i = 2; i < w.size(); ++i) {
            std::string k, v;
            option(w[i], &k, &v);
            if (k == "paper") sheet(where).paper = v;
            else if (k == "fit-width") sheet(where).fitWidth = true;
            else if (k == "scale") sheet(where).scale = v;
            else fail(where, "unknown page option " + k);
        }
    } else if (op == "margins") {
        need(7);
        // Takes exactly the six words after the statement word. Extra words are ignored.
        sheet(where).margins.assign(w.begin() + 1, w.begin() + 7);
    } else if (op == "print-area") {
        need(2);
        const auto [a, b] = parseRange(where, w[1]);
        // Written with absolute references, so "A1:G37" becomes "$A$1:$G$37", ready for the
        // sheet-qualified defined name built in write().
        sheet(where).printArea = "$" + columnName(a.col) + "$" + std::to_string(a.row) + ":$"
            + columnName(b.col) + "$" + std::to_string(b.row);
    } else if (op == "print-titles") {
        need(2);
        const auto [a, b] = parseSpan(where, w[1], false);
        // Whole rows as an absolute span: "1:3" becomes "$1:$3".
        sheet(where).printTitles = "$" + std::to_string(a) + ":$" + std::to_string(b);
    } else {
        fail(where, "unknown statement " + op);
    }
}

// Builds one xf per style in styles_ order, so a cell's style index is also its index in the XML.
// The number format and border lists fill up during that loop, so they are emitted after it.
std::string Generator::stylesXml()
{
    std::vector<std::string> numFmts;
    std::vector<std::string> borders = {"<border><left/><right/><top/><bottom/><diagonal/></border>"};
    std::string xfs;
    for (const Style &s : styles_) {
        int fmt = 0;
        // These format codes map to their built-in ids and add no numFmt entry. Any other
        // non-empty code gets a custom entry.
        if (s.format == "0") fmt = 1;
        else if (s.format == "0.00") fmt = 2;
        else if (s.format == "#,##0") fmt = 3;
        else if (s.format == "#,##0.00") fmt = 4;
        else if (s.format == "0%") fmt = 9;
        else if (s.format == "@") fmt = 49;
        else if (!s.format.empty()) {
            // Custom formats are deduplicated and numbered from 164 in first-use order. The id is
            // computed before the push, which works because a missing format lands at index
            // size(). For example, "0.0" gets 164, a new "0.000" gets 165, and "0.0" again gets
            // 164.
            auto it = std::find(numFmts.begin(), numFmts.end(), s.format);
            fmt = 164 + int(it - numFmts.begin());
            if (it == numFmts.end())
                numFmts.push_back(s.format);
        }
        int border = 0;
        // Each edge letter found in the border option gets a thin line, and the rest stay empty.
        // Identical edge sets share one border entry. Index 0 is the no-border entry that
        // unbordered styles use.
        if (!s.borders.empty()) {
            std::string b = "<border>";
            for (auto [letter, edge] : {std::pair{'L', "left"}, {'R', "right"}, {'T', "top"}, {'B', "bottom"}})
                b += s.borders.find(letter) != std::string::npos
                    ? std::string("<") + edge + " style=\"thin\"><color auto=\"1\"/></" + edge + ">"
                    : std::string("<") + edge + "/>";
            b += "<diagonal/></border>";
            auto it = std::find(borders.begin(), borders.end(), b);
            border = int(it - borders.begin());
            if (it == borders.end())
                borders.push_back(b);
        }
        xfs += "<xf numFmtId=\"" + std::to_string(fmt) + "\" fontId=\"" + std::to_string(s.font)
            + "\" fillId=\"0\" borderId=\"" + std::to_string(border) + "\" xfId=\"0\"";
        // The apply flags are set only for attributes that differ from the default, so the plain
        // style 0 has none of them.
        if (fmt) xfs += " applyNumberFormat=\"1\"";
        if (s.font) xfs += " applyFont=\"1\"";
        if (border) xfs += " applyBorder=\"1\"";
        const bool aligned = !s.align.empty() || !s.valign.empty() || s.wrap || s.shrink;
        if (aligned) {
            xfs += " applyAlignment=\"1\"><alignment";
            if (!s.align.empty()) xfs += " horizontal=\"" + s.align + "\"";
            if (!s.valign.empty()) xfs += " vertical=\"" + s.valign + "\"";
            if (s.wrap) xfs += " wrapText=\"1\"";
            if (s.shrink) xfs += " shrinkToFit=\"1\"";
            xfs += "/></xf>";
        } else {
            xfs += "/>";
        }
    }
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    if (!numFmts.empty()) {
        out += "<numFmts count=\"" + std::to_string(numFmts.size()) + "\">";
        for (size_t i = 0; i < numFmts.size(); ++i)
            out += "<numFmt numFmtId=\"" + std::to_string(164 + i) + "\" formatCode=\"" + xml(numFmts[i]) + "\"/>";
        out += "</numFmts>";
    }
    out += "<fonts count=\"" + std::to_string(fonts_.size()) + "\">";
    for (const Font &f : fonts_)
        out += f.xml();
    // Two fixed fill entries are written, and every xf uses fill 0.
    out += "</fonts><fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill></fills>";
    out += "<borders count=\"" + std::to_string(borders.size()) + "\">";
    for (const auto &b : borders)
        out += b;
    out += "</borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
    out += "<cellXfs count=\"" + std::to_string(styles_.size()) + "\">" + xfs + "</cellXfs>";
    out += "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
           "<dxfs count=\"0\"/><tableStyles count=\"0\"/></styleSheet>";
    return out;
}

// Returns the worksheet XML. Rendering has a side effect: text cells are added to the shared
// string table and counted, so the table is only complete after every sheet has been rendered.
std::string Generator::sheetXml(const Sheet &s, bool first)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
    if (s.fitWidth)
        out += "<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>";
    // Rows and columns start at 1, so 0 marks "no cell seen yet" for top and left. A sheet with no
    // cells gets the dimension A1.
    int top = 0, bottom = 0, left = 0, right = 0;
    for (const auto &[r, row] : s.cells)
        for (const auto &[c, cell] : row) {
            top = top ? std::min(top, r) : r;
            bottom = std::max(bottom, r);
            left = left ? std::min(left, c) : c;
            right = std::max(right, c);
        }
    out += "<dimension ref=\"" + (top ? columnName(left) + std::to_string(top) + ":" + columnName(right) + std::to_string(bottom) : std::string("A1")) + "\"/>";
    // Only the first sheet is marked as the selected tab.
    out += std::string("<sheetViews><sheetView ") + (first ? "tabSelected=\"1\" " : "") + "workbookViewId=\"0\"/></sheetViews>";
    out += "<sheetFormatPr defaultRowHeight=\"" + s.defaultHeight + "\" customHeight=\"1\"/>";
    if (!s.widths.empty()) {
        out += "<cols>";
        for (const auto &[min, mw] : s.widths)
            out += "<col min=\"" + std::to_string(min) + "\" max=\"" + std::to_string(mw.first) + "\" width=\""
                + mw.second + "\" customWidth=\"1\"/>";
        out += "</cols>";
    }
    out += "<sheetData>";
    // Rows are the union of rows with cells and rows with a custom height, in ascending order. A
    // row with only a height is written with no cells.
    std::map<int, bool> rows;
    for (const auto &[r, row] : s.cells)
        rows[r] = true;
    for (const auto &[r, h] : s.heights)
        rows[r] = true;
    for (const auto &[r, unused] : rows) {
        out += "<row r=\"" + std::to_string(r) + "\"";
        if (auto h = s.heights.find(r); h != s.heights.end())
            out += " ht=\"" + h->second + "\" customHeight=\"1\"";
        out += ">";
        if (auto cells = s.cells.find(r); cells != s.cells.end())
            for (const auto &[c, cell] : cells->second) {
                out += "<c r=\"" + columnName(c) + std::to_string(r) + "\"";
                if (cell.style)
                    out += " s=\"" + std::to_string(cell.style) + "\"";
                // Text cells refer to the shared string table by index. Numbers are written as
                // given, without checking.
                if (cell.hasText) {
                    ++stringUses_;
                    out += " t=\"s\"><v>" + std::to_string(sharedString(cell.text)) + "</v></c>";
                } else if (cell.hasNumber) {
                    out += "><v>" + cell.number + "</v></c>";
                } else {
                    out += "/>";
                }
            }
        out += "</row>";
    }
    out += "</sheetData>";
    if (!s.merges.empty()) {
        out += "<mergeCells count=\"" + std::to_string(s.merges.size()) + "\">";
        for (const auto &m : s.merges)
            out += "<mergeCell ref=\"" + m + "\"/>";
        out += "</mergeCells>";
    }
    out += "<pageMargins left=\"" + s.margins[0] + "\" right=\"" + s.margins[1] + "\" top=\"" + s.margins[2]
        + "\" bottom=\"" + s.margins[3] + "\" header=\"" + s.margins[4] + "\" footer=\"" + s.margins[5] + "\"/>";
    out += "<pageSetup paperSize=\"" + s.paper + "\"" + (s.scale.empty() ? "" : " scale=\"" + s.scale + "\"")
        + (s.fitWidth ? " fitToWidth=\"1\" fitToHeight=\"0\"" : "")
        + " orientation=\"" + (s.landscape ? "landscape" : "portrait") + "\"/>";
    out += "</worksheet>";
    return out;
}

void Generator::write(const std::string &outPath)
{
    if (sheets_.empty())
        fail(outPath, "the description has no sheet");
    std::vector<std::pair<std::string, std::string>> parts;
    std::string types = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
    std::string rels = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    std::string book = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<bookViews><workbookView/></bookViews><sheets>";
    std::string names;
    std::vector<std::string> sheetParts;
    for (size_t i = 0; i < sheets_.size(); ++i) {
        const Sheet &s = sheets_[i];
        const std::string n = std::to_string(i + 1);
        sheetParts.push_back(sheetXml(s, i == 0));
        types += "<Override PartName=\"/xl/worksheets/sheet" + n
            + ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        book += "<sheet name=\"" + xml(s.title) + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        // Apostrophes in a sheet title are doubled for the quoted sheet name in a defined name.
        // For example, Bob's becomes 'Bob''s'!$A$1:$G$37. Stepping p by 2 skips the pair just
        // made.
        std::string quoted = s.title;
        for (size_t p = 0; (p = quoted.find('\'', p)) != std::string::npos; p += 2)
            quoted.insert(p, "'");
        if (!s.printArea.empty())
            names += "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"" + std::to_string(i) + "\">'"
                + xml(quoted) + "'!" + s.printArea + "</definedName>";
        if (!s.printTitles.empty())
            names += "<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"" + std::to_string(i) + "\">'"
                + xml(quoted) + "'!" + s.printTitles + "</definedName>";
    }
    book += "</sheets>";
    if (!names.empty())
        book += "<definedNames>" + names + "</definedNames>";
    book += "<calcPr calcId=\"191029\"/></workbook>";
    // Worksheet relationships use rId1..rIdN, so the styles and shared-string parts take N+1 and
    // N+2 to stay distinct.
    rels += "<Relationship Id=\"rId" + std::to_string(sheets_.size() + 1)
        + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>";
    rels += "<Relationship Id=\"rId" + std::to_string(sheets_.size() + 2)
        + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    rels += "</Relationships>";
    types += "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
             "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
             "</Types>";
    std::string sst = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\""
        + std::to_string(stringUses_) + "\" uniqueCount=\"" + std::to_string(strings_.size()) + "\">";
    for (const auto &s : strings_) {
        // A string gets xml:space="preserve" when its blanks could be lost: a leading or trailing
        // blank, two blanks in a row, a tab or a newline.
        const bool keep = !s.empty() && (s.front() == ' ' || s.back() == ' ' || s.find("  ") != std::string::npos
                                         || s.find_first_of("\t\n") != std::string::npos);
        sst += std::string("<si><t") + (keep ? " xml:space=\"preserve\"" : "") + ">" + xml(s) + "</t></si>";
    }
    sst += "</sst>";

    // The archive holds the parts in this order, and that order, with fixed settings per entry,
    // keeps the file the same from run to run.
    parts.emplace_back("[Content_Types].xml", types);
    parts.emplace_back("_rels/.rels",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
        "</Relationships>");
    parts.emplace_back("xl/workbook.xml", book);
    parts.emplace_back("xl/_rels/workbook.xml.rels", rels);
    parts.emplace_back("xl/styles.xml", stylesXml());
    parts.emplace_back("xl/sharedStrings.xml", sst);
    for (size_t i = 0; i < sheetParts.size(); ++i)
        parts.emplace_back("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml", sheetParts[i]);

    // The archive is built under a temporary name and renamed only when complete, so a failure
    // never leaves a truncated file at the output path. A leftover temporary file from an earlier
    // run is removed first.
    const std::string partial = outPath + ".part";
    std::remove(partial.c_str());
    int err = 0;
    zip_t *za = zip_open(partial.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za)
        fail(outPath, "cannot create");
    for (const auto &[name, data] : parts) {
        // The buffers are not copied. libzip reads them when zip_close runs, so every part must
        // already be in parts, and parts must not change, until the archive is closed.
        zip_source_t *src = zip_source_buffer(za, data.data(), data.size(), 0);
        const zip_int64_t idx = src ? zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (idx < 0)
            fail(outPath, zip_strerror(za));
        // Level 9 deflate for each entry, applied at close.
        zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_DEFLATE, 9);
        zip_file_set_mtime(za, zip_uint64_t(idx), 315532800 + 86400, 0);   // fixed: the same bytes every build
    }
    if (zip_close(za) != 0)
        fail(outPath, "cannot write");
    if (std::rename(partial.c_str(), outPath.c_str()) != 0)
        fail(outPath, "cannot rename");
}

} // namespace

int main(int argc, char **argv)
{
    // Exit status 2 for wrong usage. Failures while reading or writing exit with 1 from fail().
    if (argc != 3) {
        std::fprintf(stderr, "usage: xlsxgen DESCRIPTION OUTPUT.xlsx\n");
        return 2;
    }
    Generator g;
    g.read(argv[1]);
    g.write(argv[2]);
    return 0;
}
