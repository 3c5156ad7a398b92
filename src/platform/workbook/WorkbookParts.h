#pragma once
// The parsed parts of an open workbook, shared by Workbook and its Worksheet handles.
// Internal to the workbook layer.
#include "platform/workbook/CellRange.h"

#include <QByteArray>
#include <QFont>
#include <QString>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

namespace workbook_detail {

// A worksheet part: its XML and an index of its rows by number.
struct SheetPart {
    QString name;
    std::string path;   // part name inside the package, e.g. "xl/worksheets/sheet1.xml"
    pugi::xml_document doc;
    pugi::xml_node sheetData;
    std::map<int, pugi::xml_node> rows;
    bool dirty = false;
};

// The cell formats (styles.xml). A changed format is a copy of a cellXfs entry with one
// field changed; an identical entry is reused, so each variant is added once.
class StylePart {
public:
    bool load(const QByteArray &xml);
    bool isLoaded() const { return bool(root_); }
    bool dirty() const { return dirty_; }
    QByteArray save() const;

    int xfCount() const;
    pugi::xml_node xf(int index) const;
    // Index of a format equal to xf(index) after `change` was applied to a copy of it.
    template <typename F> int derive(int index, F change)
    {
        if (!root_)
            return -1;
        pugi::xml_document scratch;
        pugi::xml_node base = xf(index);
        pugi::xml_node copy = base ? scratch.append_copy(base) : scratch.append_child("xf");
        if (!base)
            for (const char *a : {"numFmtId", "fontId", "fillId", "borderId"})
                copy.append_attribute(a) = "0";
        change(copy);
        return addXf(copy);
    }
    int fontWithBold(int fontId, bool bold);
    // A font of the list as the spreadsheet draws it: family, size in points (11 when it
    // states none), bold and italic. Needs a running QGuiApplication.
    QFont font(int fontId) const;
    int borderThinAround(int borderId);
    // The id of a number format of that code, added when the list has none; -1 when no id
    // is left.
    int numberFormatId(const QString &code);
    // The first number-format id of the formats and the format lists that is no whole
    // number from 0 to MaxNumberFormatId; null when there is none.
    const char *numberFormatIdOffRange() const;
    // The largest id the spreadsheet program takes.
    static constexpr int MaxNumberFormatId = 65535;

private:
    int addXf(pugi::xml_node xf);
    int addUnique(pugi::xml_node list, std::vector<pugi::xml_node> &items, pugi::xml_node item,
                  std::map<std::string, int> &cache);
    static std::string key(pugi::xml_node n);
    pugi::xml_document doc_;
    pugi::xml_node root_;
    pugi::xml_node cellXfs_, fonts_, borders_;
    // The lists' entries by index: a print looks a format up for every cell it styles, and
    // a template may hold thousands.
    std::vector<pugi::xml_node> xfs_, fontList_, borderList_;
    // The fonts as drawn, made once each: a print measures the text of every cell it fits.
    mutable std::map<int, QFont> qfonts_;
    std::map<std::string, int> xfCache_, fontCache_, borderCache_;
    std::map<std::string, int> numFmtIds_;   // the custom number formats by code, once read
    std::set<int> usedNumFmtIds_;
    int numFmtCount_ = 0, nextNumFmtId_ = 164;
    bool dirty_ = false;
};

struct WorkbookData {
    QString templatePath;
    std::vector<std::pair<std::string, QByteArray>> entries;   // package parts in stored order
    std::string workbookPath;
    pugi::xml_document workbookXml;
    bool workbookDirty = false;
    std::string stylesPath;
    StylePart styles;
    std::vector<QString> sharedStrings;
    std::vector<std::unique_ptr<SheetPart>> sheets;

    const QByteArray *part(const std::string &name) const;
};

// Sets the sheet's dimension element (when it has one) to the rows and columns in use.
void updateDimension(SheetPart &sheet);

// The column of a cell reference ("AB12" is 28); a column past the sheet's last one
// reads as one past it, however many letters it has.
int cellColumn(const char *ref);
// Whether a cell reference is column letters and then the number `row`, nothing else.
bool namesRow(const char *ref, int row);
// The reference of a cell ("AB12"); the row and column on the sheet.
std::string refOf(int row, int column);
// A merged area's reference ("A1:B2"); an invalid range when it does not read as one
// on the sheet.
CellRange mergeRange(const char *ref);

// Texts of cells follow the file format's escaping of control characters (_xHHHH_).
std::string encodeText(const QString &text);
QString decodeText(const char *utf8);
// Text of a shared or inline string item: its own text or its runs joined.
QString stringItemText(pugi::xml_node item);

} // namespace workbook_detail
