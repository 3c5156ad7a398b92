// The quotation window's statistics commands and report prints: the statistics window
// by area or by work kind, and the menu 列印(&R), which refills the report database and
// prints the front page or the details.
#include "quotation/editor/frmQ.h"

#include "common/Helpers.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/grid/FlexGrid.h"
#include "platform/report/Report.h"
#include "quotation/editor/QuoteLinesModel.h"
#include "quotation/editor/frmPe.h"
#include "quotation/files/ReportTables.h"
#include "quotation/files/StatTable.h"
#include "quotation/files/frmCal.h"
#include "shell/Config.h"
#include "shell/OpenMainDb.h"
#include "shell/ProgramFolder.h"
#include "shell/SharedState.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPushButton>

static void tellDbError(const DbError &e)
{
    Dialogs::msgBox(Dialogs::failureText(QStringLiteral("統計與報表資料準備失敗。"), e.number, e.description),
                    Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
}

void frmQ::connectStatsCommands()
{
    connect(mCalA, &QAction::triggered, this, &frmQ::mCalA_Click);
    connect(mCalT, &QAction::triggered, this, &frmQ::mCalT_Click);
    connect(mP, &QMenu::aboutToShow, this, &frmQ::mP_Click);
    connect(mPfp, &QAction::triggered, this, &frmQ::mPfp_Click);
    connect(mPdt, &QAction::triggered, this, &frmQ::mPdt_Click);
}

frmCal *frmQ::statsWindow()
{
    if (!CalWindow) {
        CalWindow = new frmCal(this);
        // Queued: the switch runs once the window's own modal run has ended.
        connect(CalWindow, &frmCal::byKindRequested, this, &frmQ::mCalT_Click, Qt::QueuedConnection);
        connect(CalWindow, &frmCal::byAreaRequested, this, &frmQ::mCalA_Click, Qt::QueuedConnection);
    }
    return CalWindow;
}

// Another copy's print holds the lock while it fills and reads: a large quotation's
// workbook takes a while, and this copy waits its turn rather than refuse its own print.
constexpr int ScratchLockWaitMs = 120000;

bool frmQ::openStatsDb()
{
    const QString file = ProgramFolder::file(Config::StatsDbFile);
    DbError e;
    StatsDb = Database::open(file, Config::statsDbPassword(), &e);
    StatTableHolds = {};
    // Queries that could not be brought up to date would give the prints wrong groups.
    // Under the lock, as the prints write: another copy may be printing.
    if (StatsDb.isOpen()) {
        WriteLock lock(StatsDb, ScratchLockWaitMs, &e);
        if (!lock.isHeld() || !ProgramFolder::refreshStatsQueries(StatsDb, &e) || !lock.commit(&e))
            StatsDb.close();
    }
    if (!StatsDb.isOpen())
        Dialogs::msgBox(DatabaseOpenFailureText(file, e), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
    return StatsDb.isOpen();
}

bool frmQ::statTableIs(std::optional<qint16> mode) const
{
    const bool numbering = StatTableHolds.numbered == mode.has_value()
        && (!mode || StatTableHolds.numbering == StatNumbering{*mode, doc.KindsOnly, PrintGrouping});
    return StatTableHolds.known && numbering && StatsDb.isOpen()
        && StatTableHolds.othersVersion == StatsDb.changesByOthers() && StatTableHolds.rows == doc.hfgQ;
}

bool frmQ::FillStatTable()
{
    if (!StatsDb.isOpen() && !openStatsDb())
        return false;
    if (!statTableIs(std::nullopt)) {
        StatTableHolds = {};
        DbError e;
        if (!::FillStatTable(StatsDb, doc.hfgQ, &e)) {
            tellDbError(e);
            return false;
        }
        StatTableHolds = {true, doc.hfgQ, false, {}, StatsDb.changesByOthers()};
    }
    return true;
}

bool frmQ::NumberStatGroups(qint16 flag)
{
    // Numbered once after a fill, the table is known; numbered again, it is not (grouping
    // 2 and 3 rewrite its paths and items).
    const bool fresh = StatTableHolds.known && !StatTableHolds.numbered;
    StatTableHolds.known = false;
    DbError e;
    if (!::NumberStatGroups(StatsDb, flag, doc.KindsOnly, PrintGrouping, &e)) {
        tellDbError(e);
        return false;
    }
    if (fresh) {
        StatTableHolds.known = true;
        StatTableHolds.numbered = true;
        StatTableHolds.numbering = StatNumbering{flag, doc.KindsOnly, PrintGrouping};
    }
    return true;
}

bool frmQ::underStatsLock(const std::function<bool()> &work)
{
    if (!StatsDb.isOpen() && !openStatsDb())
        return false;
    DbError e;
    WriteLock lock(StatsDb, ScratchLockWaitMs, &e);
    if (!lock.isHeld()) {
        tellDbError(e);
        return false;
    }
    if (work() && lock.commit(&e))
        return true;
    // Rolled back: the table holds what it held before this run.
    StatTableHolds = {};
    if (e)
        tellDbError(e);
    return false;
}

bool frmQ::PrepareStatTable(std::optional<qint16> mode)
{
    if (statTableIs(mode))
        return true;
    return FillStatTable() && (!mode || NumberStatGroups(*mode));
}

void frmQ::mCalA_Click() { runStatistics(false); }
void frmQ::mCalT_Click() { runStatistics(true); }

void frmQ::runStatistics(bool byKind)
{
    HideCellEditors();
    lines->changeRows([](QList<GridRow> &view) {
        MoveUnnamedRowsDown(view);
        return true;
    });
    CommitView();
    frmCal *w = statsWindow();
    w->hfgC->clearAll();
    w->hfgC->setRows(2);
    const bool kinds = byKind && !doc.KindsOnly;
    Recordset total, groups;
    const bool read = underStatsLock([&] {
        if (!FillStatTable())
            return false;
        DbError e;
        total = StatsDb.query(QStringLiteral("SELECT * FROM \"TOTAL\""), {}, &e);
        if (!e)
            groups = StatsDb.query(kinds ? QStringLiteral("SELECT * FROM \"T\"") : QStringLiteral("SELECT * FROM \"Aot\""),
                                   {}, &e);
        if (e)
            tellDbError(e);
        return !e;
    });
    if (!read)
        return;
    w->PrepareGrid();   // here, not in the fill: a print needs no statistics window
    if (byKind && doc.KindsOnly)
        w->Command2->setEnabled(false);
    w->ShowRows(BuildStatGridRows(total, groups), byKind ? StatGrid::KindHeader : StatGrid::AreaHeader);
    w->HideColumnsByRights(NoPriceRight, NoCostRight);
    w->exec();
}

ReportHeader frmQ::reportHeader(DbError *error) const
{
    ReportHeader h;
    const Recordset company = Shared.MainDb.query(QStringLiteral("SELECT * FROM \"company\""), {}, error);
    for (int i = 0; i < 6; ++i)
        h.firm << company.text(i);
    h.customer = txtCn->text();
    h.phone = Shared.HeaderPhone;
    h.fax = Shared.HeaderFax;
    h.project = cbEcn->currentText();
    h.address = txtAddr->text();
    h.date = txtQD->text();
    h.number = txtNo->text();
    h.salesperson = cbSal->currentText();
    return h;
}

static Database openReportDb()
{
    DbError e;
    Database db = Database::open(ProgramFolder::file(Config::ReportDbFile), QString(), &e);
    if (e)
        tellDbError(e);
    return db;
}

bool frmQ::FillReportFrontPage(const Database &reportDb)
{
    CommitView();
    if (!commitPageEnd() || !FillStatTable())
        return false;
    DbError e;
    const ReportHeader header = reportHeader(&e);
    if (e || !::FillReportFrontPage(reportDb, StatsDb, header, frmPe->values(), doc.KindsOnly,
                                    NoPriceRight, &e)) {
        tellDbError(e);
        return false;
    }
    return true;
}

bool frmQ::FillReportDetail(const Database &reportDb)
{
    CommitView();
    if (!commitPageEnd() || !FillStatTable())
        return false;
    if (PrintGrouping == 1 && !NumberStatGroups(0))
        return false;
    if (PrintGrouping == 2 && !NumberStatGroups(-1))
        return false;
    DbError e;
    const ReportHeader header = reportHeader(&e);
    if (e || !::FillReportDetail(reportDb, StatsDb, header, PrintGrouping == 2, NoPriceRight, &e)) {
        tellDbError(e);
        return false;
    }
    return true;
}

static const QStringList ReportLayouts = {QStringLiteral("fp.rpt"), QStringLiteral("pb.rpt")};

void frmQ::mP_Click()
{
    PrintAreaFrontPage = false;
    PrintGrouping = doc.KindsOnly ? 1 : 2;
    // Filled and read back under the locks of both databases (always the statistics
    // database first), so that the reports hold this quotation whatever another copy
    // prints meanwhile.
    PrintedReports.clear();
    const bool filled = underStatsLock([this] {
        const Database reportDb = openReportDb();
        if (!reportDb.isOpen())
            return false;
        DbError e;
        WriteLock lock(reportDb, ScratchLockWaitMs, &e);
        if (!lock.isHeld()) {
            tellDbError(e);
            return false;
        }
        if (!FillReportFrontPage(reportDb) || !FillReportDetail(reportDb))
            return false;
        for (const QString &layout : ReportLayouts) {
            PrintedReport &report = PrintedReports[layout];
            if (!Report::load(ProgramFolder::file(layout), reportDb, &report.layout, &report.data, &report.error)
                && report.error.isEmpty())
                report.error = QStringLiteral("無法讀取報表資料。");
        }
        if (!lock.commit(&e)) {
            PrintedReports.clear();
            tellDbError(e);
            return false;
        }
        return true;
    });
    // The failure has been told; the items then show no other quotation's tables either.
    if (!filled)
        for (const QString &layout : ReportLayouts)
            PrintedReports[layout] = PrintedReport{{}, {}, QStringLiteral("報表資料未能準備。")};
    WaitSeconds(3);
}

// A report of the tables the menu filled, as read then; before the menu ever filled them,
// of the report database as it stands.
void frmQ::showReport(const QString &layout)
{
    QString error;
    const auto read = PrintedReports.constFind(layout);
    if (read == PrintedReports.cend())
        Report::preview(ProgramFolder::file(layout), ProgramFolder::file(Config::ReportDbFile), this, &error);
    else if (read->error.isEmpty())
        Report::preview(read->layout, read->data, this);
    else
        error = read->error;
    if (!error.isEmpty())
        Dialogs::msgBox(Dialogs::failureText(QStringLiteral("無法顯示報表。"), 0, error), Dialogs::Buttons::Ok,
                        Dialogs::Icon::Critical);
}

void frmQ::mPfp_Click() { showReport(QStringLiteral("fp.rpt")); }
void frmQ::mPdt_Click() { showReport(QStringLiteral("pb.rpt")); }
