// The Excel print commands of the quotation window: each sets the print flags, names
// its template and runs one of the four layouts into the template workbook.
#include "quotation/editor/frmQ.h"

#include "common/Helpers.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/tree/TreeView.h"
#include "platform/workbook/Spreadsheet.h"
#include "platform/workbook/Workbook.h"
#include "quotation/editor/LineGrid.h"
#include "quotation/editor/frmPe.h"
#include "quotation/workbooks/QuotationPrint.h"
#include "quotation/workbooks/frmXlSet.h"
#include "shell/SharedState.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>

namespace {

enum class Preset { None, Estimate, Cost, Blank };

// Grouping of a command: a fixed value, or 1 in a kinds-only document and 2 otherwise.
constexpr qint16 ByDocument = -1;

struct PrintCommand {
    QAction *action;
    Preset preset;
    bool single, flat;           // the estimate preset's single sheet and no hierarchy
    bool areaFrontPage;
    qint16 grouping;
    const char *file;
    const char *folder;
    XlLayoutKind layout;
};

void tellPrintReadFailed(const DbError &e)
{
    Dialogs::msgBox(Dialogs::failureText(QStringLiteral("無法讀取列印資料，未列印。"), e.number, e.description),
                    Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
}

}   // namespace

void frmQ::buildPrintCommands()
{
    using L = XlLayoutKind;
    const QList<PrintCommand> commands{
        {mPs, Preset::Estimate, true, false, false, ByDocument, "單張報價單.xlsx", "PrintNF", L::Quotation},
        {mPss, Preset::Estimate, true, true, false, ByDocument, "單張報價單.xlsx", "PrintNF", L::Quotation},
        {mPa, Preset::Estimate, false, false, true, 1, "報價單.xlsx", "PrintQ", L::Quotation},
        // Grouped by area like its front page, whatever an earlier command left.
        {mPnw, Preset::Estimate, false, false, true, 1, "報價單.xlsx", "PrintQ", L::AreaPagesNoKinds},
        {mAs, Preset::None, false, false, false, 2, "報價單.xlsx", "PrintQ", L::AreaPages},
        {mPw, Preset::Estimate, false, false, false, ByDocument, "報價單.xlsx", "PrintQ", L::Quotation},
        {mPwa, Preset::Estimate, false, false, false, 3, "報價單.xlsx", "PrintQ", L::Quotation},
        {mWs, Preset::None, false, false, false, ByDocument, "報價單.xlsx", "PrintQ", L::KindPages},
        {mPas, Preset::Blank, false, false, true, 1, "空白報價單.xlsx", "PrintS", L::Quotation},
        {mPws, Preset::Blank, false, false, false, ByDocument, "空白報價單.xlsx", "PrintS", L::Quotation},
        {mPwaS, Preset::Blank, false, false, false, 3, "空白報價單.xlsx", "PrintS", L::Quotation},
        {mPwsb, Preset::None, false, false, false, ByDocument, "報價單.xlsx", "PrintQ", L::KindPages},
        {mPac, Preset::Cost, false, false, true, 1, "成本分析.xlsx", "PrintC", L::Quotation},
        {mPwc, Preset::Cost, false, false, false, ByDocument, "成本分析.xlsx", "PrintC", L::Quotation},
        {mPwac, Preset::Cost, false, false, false, 3, "成本分析.xlsx", "PrintC", L::Quotation},
    };
    for (const PrintCommand &c : commands) {
        connect(c.action, &QAction::triggered, this, [this, c] {
            switch (c.preset) {
            case Preset::Estimate:
                PrintCostLayout = false;
                PrintSingleSheet = c.single;
                PrintNoHierarchy = c.flat;
                PrintBlank = NoPriceRight;
                PrintCostColumns = false;
                break;
            case Preset::Cost:
                PrintCostLayout = true;
                PrintSingleSheet = false;
                PrintNoHierarchy = false;
                PrintBlank = NoPriceRight;
                PrintCostColumns = !NoCostRight;
                break;
            case Preset::Blank:
                PrintCostLayout = false;
                PrintSingleSheet = false;
                PrintNoHierarchy = false;
                PrintBlank = true;
                PrintCostColumns = false;
                break;
            case Preset::None:
                // A user without the price right never prints prices.
                if (NoPriceRight)
                    PrintBlank = true;
                break;
            }
            if (doc.GTxM(1, LineCol::Item).isEmpty()) {
                Dialogs::msgBox(QStringLiteral("空白表單無法列印"), Dialogs::Buttons::Ok,
                                Dialogs::Icon::Warning);
                return;
            }
            PrintAreaFrontPage = c.areaFrontPage;
            PrintGrouping = c.grouping == ByDocument ? (doc.KindsOnly ? 1 : 2) : c.grouping;
            PrintTemplateFile = QString::fromUtf8(c.file);
            PrintTemplateFolder = Shared.TemplateFolder + QLatin1Char('/') + QLatin1String(c.folder);
            if (c.action == mPwsb) {
                const bool kept = PrintBlank;
                PrintBlank = true;
                runLayout(c.layout);
                PrintBlank = kept;
            } else {
                runLayout(c.layout);
            }
        });
        c.action->setEnabled(true);
    }
    SetAreaPrintEntries();

    mPxlset->setEnabled(true);
    connect(mPxlset, &QAction::triggered, this, [this] {
        frmXlSet window(this);
        window.exec();
    });

    ani = new QProgressBar(this);
    ani->setObjectName(QStringLiteral("ani"));
    ani->setRange(0, 0);
    ani->setTextVisible(false);
    ani->resize(240, 18);
    ani->hide();
    ani->setEnabled(false);
}

void frmQ::runLayout(XlLayoutKind layout)
{
    if (!HasExcel()) {
        Dialogs::msgBox(QStringLiteral("系統偵測無 Excel\r\n無法列印"), Dialogs::Buttons::Ok,
                        Dialogs::Icon::Warning);
        return;
    }
    // Settings that cannot print are told before anything is read or written.
    if (const QString problem = XlSettingsProblem(XlSettings::current()); !problem.isEmpty()) {
        Dialogs::msgBox(problem + QStringLiteral("\n請先修改列印設定"), Dialogs::Buttons::Ok,
                        Dialogs::Icon::Warning);
        return;
    }
    QuotationPrintInput in;
    DbError readError;
    const Recordset company = Shared.MainDb.query(QStringLiteral("SELECT * FROM \"company\""), {}, &readError);
    if (readError) {
        tellPrintReadFailed(readError);
        return;
    }
    for (int i = 0; i < 6; ++i)
        in.header.firm << (company.eof() ? QString() : company.text(i));

    QApplication::setOverrideCursor(Qt::WaitCursor);
    CommitView();
    if (!commitPageEnd()) {
        QApplication::restoreOverrideCursor();
        return;
    }
    if (layout == XlLayoutKind::AreaPages)
        PrintGrouping = 1;
    // A database failure has been told to the user; the print stops there.
    const std::optional<qint16> mode = StatGroupMode(layout, PrintGrouping);
    if (!underStatsLock([&](DbError *e) { return PrepareStatTable(mode, e); })) {
        QApplication::restoreOverrideCursor();
        return;
    }

    Shared.HeaderSalesperson = cbSal->currentText();
    Shared.HeaderCustomer = txtCn->text();
    Shared.HeaderProject = cbEcn->currentText();
    Shared.HeaderAddress = txtAddr->text();
    Shared.HeaderDate = txtQD->text();
    Shared.HeaderNumber = txtNo->text();

    in.layout = layout;
    in.flags = {PrintAreaFrontPage, PrintGrouping, PrintCostColumns, PrintBlank,
                PrintSingleSheet, PrintCostLayout, PrintNoHierarchy};
    in.NoPriceRight = NoPriceRight;
    in.KindsOnly = doc.KindsOnly;
    in.settings = XlSettings::current();
    in.fixedHeader = Shared.XlFixedHeader;
    in.header.customer = Shared.HeaderCustomer;
    in.header.project = Shared.HeaderProject;
    in.header.address = Shared.HeaderAddress;
    in.header.phone = Shared.HeaderPhone;
    in.header.fax = Shared.HeaderFax;
    in.header.contact = Shared.HeaderContact;
    in.header.date = Shared.HeaderDate;
    in.header.number = Shared.HeaderNumber;
    in.header.salesperson = Shared.HeaderSalesperson;
    in.pageEnd = frmPe->values();

    const QString path = Dialogs::openFile(QStringLiteral("輸出檔案"), PrintTemplateFolder,
                                           PrintTemplateFile,
                                           QStringLiteral("MS Excel Files (*.xlsx)|*.xlsx"), 1);
    if (path.isEmpty()) {
        Dialogs::msgBox(QStringLiteral("取消列印"));
        QApplication::restoreOverrideCursor();
        return;
    }
    ani->move((width() - ani->width()) / 2, (height() - ani->height()) / 2);
    ani->setEnabled(true);
    ani->show();
    ani->raise();
    // Lets the indicator show; no user input, so no second command starts meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    Workbook wb;
    LastWorkbookPath.clear();
    QString whyNot;
    // Sheets past the layout's own (a price list, notes) are kept as the template has them,
    // but for worksheet 2's header placeholders.
    const bool opened = OpenPrintTemplate(wb, path, in, &whyNot);
    // A template that the settings do not fit is told before anything is written.
    QString templateProblem = opened ? TemplateProblem(wb, in) : QString();
    bool prepared = true;
    if (opened && templateProblem.isEmpty()) {
        // The table is read back under the lock it is checked (and, when another copy
        // filled it since, filled again) under: what the workbook holds is this quotation.
        prepared = underStatsLock([&](DbError *e) {
            if (!PrepareStatTable(mode, e))
                return false;
            QuotationPrint print(wb, StatsDb, in);
            // Pages past the sheet's last row would lose their lines: the print is refused.
            templateProblem = print.SheetProblem();
            if (templateProblem.isEmpty())
                readError = print.run();
            return true;
        });
    }
    ani->hide();
    ani->setEnabled(false);
    QApplication::restoreOverrideCursor();
    if (!prepared)
        return;
    if (!opened) {
        Dialogs::msgBox(QStringLiteral("無法開啟範本檔案\n") + QDir::toNativeSeparators(path) + '\n' + whyNot,
                        Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return;
    }
    if (!templateProblem.isEmpty()) {
        Dialogs::msgBox(templateProblem + QStringLiteral("\n請先修改列印設定"), Dialogs::Buttons::Ok,
                        Dialogs::Icon::Warning);
        return;
    }
    // An unfinished workbook is neither saved nor shown.
    if (readError) {
        tellPrintReadFailed(readError);
        return;
    }
    LastWorkbookPath = ShowWorkbook(wb);
}
