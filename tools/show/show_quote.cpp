// Opens the quotation window on a temporary program folder with a small document, for a
// look at its layout (screenshots).
#include "ShowSupport.h"

#include "platform/tree/TreeView.h"
#include "quotation/editor/frmQ.h"
#include "QuoteWindowDriver.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ShowFolder folder;
    if (!folder.ok())
        return 1;

    frmQ w;
    // Leaves go into the tree view before the rows, so each row's path already has a node.
    addLeaves(w, {"客廳‧木作", "客廳‧油漆", "臥室‧油漆", "臥室‧水電"});
    QList<GridRow> rows;
    const QString k1 = QStringLiteral("Ｑ‧客廳‧木作"), k2 = QStringLiteral("Ｑ‧客廳‧油漆"),
                  k3 = QStringLiteral("Ｑ‧臥室‧油漆");
    // Cells run from the item name onward; the second line traces as 8 × 4500 = 36000, 8 × 3000 =
    // 24000, and 36000 / 24000 = 1.5.
    rows << sampleLine(k1, {"天花板", "平頂", "坪", "1", "3000", "3000", "2000", "2000", "1.5", "", "天花板"})
         << sampleLine(k1, {"木作櫃", "系統", "尺", "8", "4500", "36000", "3000", "24000", "1.5", "含門片", "木作櫃"})
         << sampleLine(k2, {"牆面", "乳膠漆", "坪", "12", "1000", "12000", "700", "8400", "1.43", "", "牆面"})
         << sampleLine(k3, {"牆面", "乳膠漆", "坪", "9", "1000", "9000", "700", "6300", "1.43", "含批土", "牆面"});
    drive(w).doc().hfgB.setRows(rows);
    drive(w).doc().ShownPath = QStringLiteral("OpenFile");
    // CommitView comes after the document's rows and ShownPath are set, so it works on the
    // finished sample.
    w.CommitView();
    w.tv->expandAll();
    w.showMaximized();
    return app.exec();
}
