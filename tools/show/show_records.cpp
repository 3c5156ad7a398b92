// Shows one record window over a sample program folder, for looking at it:
// show_records cus|sta|prv|psel|prt [full]
#include "ShowSupport.h"

#include "platform/dialogs/Dialogs.h"
#include "records/RecordLogic.h"
#include "records/frmCus.h"
#include "records/frmPrt.h"
#include "records/frmPrv.h"
#include "records/frmPsel.h"
#include "records/frmSta.h"
#include "shell/SharedState.h"

#include <QApplication>
#include <QPushButton>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("AR PL UMing TW"), 9));   // the program's own
    ShowFolder folder;
    if (!folder.ok())
        return 1;
    // Every dialog is answered Ok with no text, so no message box waits for a click while the
    // window is shown.
    Dialogs::setHandler([](const Dialogs::Request &) { return Dialogs::Reply{Dialogs::Answer::Ok, {}}; });
    Shared.PickMode = true;
    // Values are positional, in the column order of the 客戶 table; a second customer is made from
    // this list below.
    const QVariantList c1{"01001", "乙木設計有限公司", "乙木設計", "12345678", "臺北市;信義路五段 7 號", "110",
                          "臺北市;信義路五段 7 號", "臺北市;松仁路 100 號", "info@example.tw", "02;2722-0000",
                          "02;2722-0001", "02;2722-0002", "林大明", "A123456789", "02;2722-0000",
                          "0912-345-678", "02;2345-6789", "董事長", "陳小姐", "02;2722-0000",
                          "0922-333-444", "經理", "王先生", "王小明", "張會計", "主任", "02;2722-0000",
                          "北區", "建築", "91/9/5", "25", "5", "月結", "老客戶", "公司"};
    Shared.MainDb.insertRow("客戶", c1, IgnoreDbError);
    // The copy differs only in its first three values, so the two rows have distinct keys and
    // names.
    QVariantList c2 = c1;
    c2[0] = "A001"; c2[1] = "Acme 室內裝修"; c2[2] = "Acme";
    Shared.MainDb.insertRow("客戶", c2, IgnoreDbError);
    // This statement names its columns, so the employee row needs only the six values given.
    Shared.MainDb.execute("INSERT INTO \"員工\" (\"員工編號\", \"中文姓名\", \"英文姓名\", \"地址\", \"住家電話\", \"行動電話\") "
                          "VALUES ('04001', '王小明', 'ming', '臺北市;忠孝東路 1 號', '02;2700-1111', '0933-111-222')", {}, IgnoreDbError);
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("cus");
    // Any second argument, whatever its value, turns on full.
    const bool full = argc > 2;
    QWidget *w = nullptr;
    if (which == "sta") {
        auto *s = new frmSta;
        // SelectedName is set before Command2_Click runs, as in the cus branch below.
        s->state().SelectedName = "王小明";
        if (full) s->Command2_Click();
        w = s;
    } else if (which == "prv") {
        auto *p = new frmPrv;
        if (full) p->cmdAdd_Click();
        w = p;
    } else if (which == "psel") {
        auto *p = new frmPsel;
        p->setWindowTitle("客戶資料列印");
        w = p;
    } else if (which == "prt") {
        auto *p = new frmPrt;
        p->setWindowTitle("客戶資料列印");
        // The print window gets its field list from PrintableColumns over the main database.
        p->setFields(PrintableColumns(Shared.MainDb, 1));
        w = p;
    } else {
        auto *c = new frmCus;
        c->state().SelectedName = "乙木設計有限公司";
        if (full) c->Command2_Click();
        w = c;
    }
    // Each branch sets w, and the cus branch also covers unknown names, so show is never called on
    // null.
    w->show();
    return app.exec();
}
