/*
 * Saves a workbook to the cache folder and opens it in the spreadsheet program, warning the user
 * with the cache folder when saving fails, or with the saved path when showing fails.
 */
#include "platform/dialogs/Dialogs.h"
#include "platform/workbook/Spreadsheet.h"
#include "platform/workbook/Workbook.h"

#include <QDir>

namespace {

void tellNotShown(const QString &path)
{
    Dialogs::msgBox(QStringLiteral("無法開啟試算表程式\n活頁簿已存於：\n") + QDir::toNativeSeparators(path),
                    Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
}

}   // namespace

QString ShowWorkbook(const Workbook &book)
{
    const QString path = book.saveToCache();
    if (path.isEmpty()) {
        Dialogs::msgBox(QStringLiteral("活頁簿無法存檔\n") + QDir::toNativeSeparators(Workbook::cacheFolder()),
                        Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return {};
    }
    // The callback covers a failure reported later from the event loop; the direct call covers a
    // refusal at once, when there is no program or no file.
    if (!Spreadsheet::open(path, [path] { tellNotShown(path); }))
        tellNotShown(path);
    return path;
}
