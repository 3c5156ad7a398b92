#pragma once
#include "platform/workbook/Worksheet.h"

#include <QString>
#include <limits>
#include <memory>

namespace workbook_detail {
struct WorkbookData;
}

// An .xlsx template opened for filling. The template file is only read: the filled
// workbook is written to a new file (saveAs / saveToCache) and shown in the desktop's
// spreadsheet program. Parts the layer does not change are written back byte for byte.
class Workbook {
public:
    Workbook();
    ~Workbook();
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    // False ("no workbook") for a missing or damaged file, or one that holds more than any
    // template may (parts, strings, XML nodes, the length of one text), with the reason
    // in words; later calls then fail. Only the first `sheetsRead` worksheets are read
    // for filling: the others (a firm's price list or notes) are neither checked nor
    // changed, and pass into the saved workbook as the template holds them.
    static constexpr int AllSheets = std::numeric_limits<int>::max();
    bool open(const QString &templatePath, QString *reason = nullptr, int sheetsRead = AllSheets);
    bool isOpen() const;
    // The worksheets read.
    int sheetCount() const;
    // Worksheet by its 1-based position in tab order; invalid when there is none.
    Worksheet sheet(int position) const;

    bool saveAs(const QString &path) const;
    // Saves under the user's cache folder with a name made of the template's base name and
    // a time stamp; returns the path, "" on failure.
    QString saveToCache() const;
    // Opens a file in the spreadsheet program (Spreadsheet::open). No shell is involved.
    static bool openInSpreadsheet(const QString &path);
    // saveToCache and openInSpreadsheet: the filled workbook shown to the user, unsaved
    // by any name of theirs.
    bool show(QString *savedPath = nullptr) const;

    static QString cacheFolder();
    // A text of a template as a refusal quotes it: a long one by its start and "…", so
    // that a message stays readable whatever the template holds.
    static QString quotedText(const QString &text);

private:
    std::shared_ptr<workbook_detail::WorkbookData> d_;
};
