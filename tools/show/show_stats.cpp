// Opens the quotation window on a temporary program folder with a small document and
// shows the statistics window ("cal", by area; "kind", by work kind) or the preview of
// a report ("fp" front page, "pb" details), for a look at them (screenshots).
#include "ShowSupport.h"

#include "platform/tree/TreeView.h"
#include "quotation/editor/frmPe.h"
#include "quotation/editor/frmQ.h"
#include "QuoteWindowDriver.h"
#include "shell/SharedState.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("cal");
    ShowFolder folder;
    if (!folder.ok())
        return 1;
    Shared.HeaderPhone = QStringLiteral("02-27001234");
    // With no WHERE clause, every row of company takes these details; errors are ignored.
    Shared.MainDb.execute(QStringLiteral("UPDATE company SET co_name = ?, co_add = ?, co_tel = ?, co_fax = ?, co_no = ?, co_email = ?"),
                          {QStringLiteral("維新室內設計有限公司"), QStringLiteral("台北市大安區信義路四段1號"),
                           QStringLiteral("02-2700-0001"), QStringLiteral("02-2700-0002"),
                           QStringLiteral("12345678"), QStringLiteral("service@example.tw")}, IgnoreDbError);

    frmQ w;
    // The tree gets all four leaves, including 臥室‧水電, which the fifth line below uses.
    addLeaves(w, {"客廳‧木作", "客廳‧油漆", "臥室‧油漆", "臥室‧水電"});
    const QString k1 = QStringLiteral("Ｑ‧客廳‧木作"), k2 = QStringLiteral("Ｑ‧客廳‧油漆"),
                  k3 = QStringLiteral("Ｑ‧臥室‧油漆"), k4 = QStringLiteral("Ｑ‧臥室‧水電");
    QList<GridRow> rows;
    // The first line now has 12 units: 12 × 3000 = 36000 and 12 × 2000 = 24000; together the five
    // lines sell for 36000 + 36000 + 12000 + 9000 + 7200 = 100200.
    rows << sampleLine(k1, {"天花板", "平頂", "坪", "12", "3000", "36000", "2000", "24000", "1.5", "", "天花板"})
         << sampleLine(k1, {"木作櫃", "系統", "尺", "8", "4500", "36000", "3000", "24000", "1.5", "含門片", "木作櫃"})
         << sampleLine(k2, {"牆面", "乳膠漆", "坪", "12", "1000", "12000", "700", "8400", "1.43", "", "牆面"})
         << sampleLine(k3, {"牆面", "乳膠漆", "坪", "9", "1000", "9000", "700", "6300", "1.43", "含批土", "牆面"})
         << sampleLine(k4, {"插座", "新增", "組", "6", "1200", "7200", "800", "4800", "1.5", "", "插座"});
    drive(w).doc().hfgB.setRows(rows);
    drive(w).doc().ShownPath = QStringLiteral("OpenFile");
    w.CommitView();
    w.tv->expandAll();
    // The customer name and address are typed into the window's own boxes, as a user would.
    w.txtCn->setText(QStringLiteral("林志明"));
    w.txtAddr->setText(QStringLiteral("新北市板橋區文化路一段100號"));
    // Fills remarks 0 and 2 of the page-end panel embedded in the window.
    w.frmPe->cbPe[0]->setEditText(QStringLiteral("本報價有效期限三十天"));
    w.frmPe->cbPe[2]->setEditText(QStringLiteral("付款方式: 簽約 30%, 完工 70%"));
    w.showMaximized();
    // Waits 500 ms so the maximized window is up first; w is captured by reference and what by
    // value.
    QTimer::singleShot(500, &w, [&w, what] {
        if (what == QLatin1String("cal"))
            w.mCalA_Click();
        else if (what == QLatin1String("kind"))
            w.mCalT_Click();
        else {
            // Any word other than cal or kind opens the preview first; then fp picks the front
            // page, and every other word, pb included, picks the details.
            w.mP_Click();
            if (what == QLatin1String("fp"))
                w.mPfp_Click();
            else
                w.mPdt_Click();
        }
    });
    return app.exec();
}
