// Saves a small quotation into a temporary program folder and opens it in the quotation
// window through its open command, for a look at the result (screenshots).
#include "ShowSupport.h"

#include "platform/dialogs/Dialogs.h"
#include "quotation/editor/QuoteTree.h"
#include "quotation/editor/frmQ.h"
#include "quotation/files/QuoteDocument.h"
#include "shell/SharedState.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ShowFolder folder;
    if (!folder.ok())
        return 1;

    const QString s = QString(PathSeparator);
    const QString k1 = "Ｑ" + s + "客廳" + s + "木作", k2 = "Ｑ" + s + "客廳" + s + "油漆",
                  k3 = "Ｑ" + s + "臥室" + s + "油漆";
    QuoteDocument d;
    d.customer = "林先生";
    d.project = "林宅裝修";
    d.salesperson = "王小明";
    d.category = "住宅";
    d.number = "1130512_";
    d.address = "台北市信義路一段1號";
    d.date = "113/05/12";
    d.treePaths = {k1, k2, k3};
    d.lines = {sampleLine(k1, {"天花板", "平頂", "坪", "1", "3000", "3000", "2000", "2000", "1.5", "", "天花板"}),
               sampleLine(k1, {"木作櫃", "系統", "尺", "8", "4500", "36000", "3000", "24000", "1.5", "含門片", "木作櫃"}),
               sampleLine(k2, {"牆面", "乳膠漆", "坪", "12", "1000", "12000", "700", "8400", "1.43", "", "牆面"}),
               sampleLine(k3, {"牆面", "乳膠漆", "坪", "9", "1000", "9000", "700", "6300", "1.43", "含批土", "牆面"})};
    d.pageEnd.remarks[0] = "工期約二十天";
    d.pageEnd.total = "60000";
    d.pageEnd.tax = "3000";
    d.pageEnd.totalWithTax = "63000";
    d.pageEnd.quoteTotal = "63000";
    const QString path = folder.file("林宅.vsk");
    if (!saveQuoteDocument(path, d))
        return 1;

    frmQ w;
    // The open dialog answers with the saved file.
    Dialogs::setHandler([&](const Dialogs::Request &) { return Dialogs::Reply{Dialogs::Answer::Ok, path}; });
    w.mOpen->trigger();
    Dialogs::setHandler({});
    w.showMaximized();
    return app.exec();
}
