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
#include <QTimer>

// A failure of the statistics or report tables, told once every lock is released. A wait
// the user cancelled is no failure.
static void tellDbError(const DbError &e)
{
    if (!e || e.cancelled())
        return;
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

bool frmQ::openStatsDb(bool *cancelled)
{
    const QString file = ProgramFolder::file(Config::StatsDbFile);
    DbError e;
    StatsDb = Database::open(file, Config::statsDbPassword(), &e);
    StatTableHolds = {};
    if (StatsDb.isOpen()) {
        // Queries that could not be brought up to date would give the prints wrong groups.
        // They are, under the lock as the prints write, only when they differ from this
        // version's: opening the window does not wait for another copy's print.
        bool current = ProgramFolder::statsQueriesCurrent(StatsDb, &e);
        if (!current && !e) {
            WriteLock lock(StatsDb, ScratchLockWaitMs, &e);
            current = lock.isHeld() && ProgramFolder::refreshStatsQueries(StatsDb, &e) && lock.commit(&e);
        }
        if (!current)
            StatsDb.close();
    }
    if (cancelled)
        *cancelled = e.cancelled();
    if (!StatsDb.isOpen() && !e.cancelled())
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

bool frmQ::FillStatTable(DbError *error)
{
    if (!statTableIs(std::nullopt)) {
        StatTableHolds = {};
        if (!::FillStatTable(StatsDb, doc.hfgQ, error))
            return false;
        StatTableHolds = {true, doc.hfgQ, false, {}, StatsDb.changesByOthers()};
    }
    return true;
}

bool frmQ::NumberStatGroups(qint16 flag, DbError *error)
{
    // Numbered once after a fill, the table is known; numbered again, it is not (grouping
    // 2 and 3 rewrite its paths and items).
    const bool fresh = StatTableHolds.known && !StatTableHolds.numbered;
    StatTableHolds.known = false;
    if (!::NumberStatGroups(StatsDb, flag, doc.KindsOnly, PrintGrouping, error))
        return false;
    if (fresh) {
        StatTableHolds.known = true;
        StatTableHolds.numbered = true;
        StatTableHolds.numbering = StatNumbering{flag, doc.KindsOnly, PrintGrouping};
    }
    return true;
}

bool frmQ::underStatsLock(const std::function<bool(DbError *)> &work, bool *cancelled)
{
    if (cancelled)
        *cancelled = false;
    if (!StatsDb.isOpen() && !openStatsDb(cancelled))
        return false;
    DbError e;
    bool done = false;
    {
        WriteLock lock(StatsDb, ScratchLockWaitMs, &e);
        done = lock.isHeld() && work(&e) && lock.commit(&e);
    }
    if (done)
        return true;
    // Rolled back (or never begun): the table holds what it held before this run, which
    // this window no longer knows. Told now that no lock is held.
    StatTableHolds = {};
    if (cancelled)
        *cancelled = e.cancelled();
    tellDbError(e);
    return false;
}

bool frmQ::PrepareStatTable(std::optional<qint16> mode, DbError *error)
{
    if (statTableIs(mode))
        return true;
    return FillStatTable(error) && (!mode || NumberStatGroups(*mode, error));
}

void frmQ::mCalA_Click() { runStatistics(false); }
void frmQ::mCalT_Click() { runStatistics(true); }

void frmQ::runStatistics(bool byKind)
{
    // What the open cell editor holds is taken, or refused and told, before the lock.
    HideCellEditors();
    frmCal *w = statsWindow();
    const bool kinds = byKind && !doc.KindsOnly;
    Recordset total, groups;
    const bool read = underStatsLock([&](DbError *e) {
        lines->changeRows([](QList<GridRow> &view) {
            MoveUnnamedRowsDown(view);
            return true;
        });
        CommitView();
        if (!FillStatTable(e))
            return false;
        total = StatsDb.query(QStringLiteral("SELECT * FROM \"TOTAL\""), {}, e);
        if (!*e)
            groups = StatsDb.query(kinds ? QStringLiteral("SELECT * FROM \"T\"") : QStringLiteral("SELECT * FROM \"Aot\""),
                                   {}, e);
        return !*e;
    });
    if (!read)
        return;
    w->hfgC->clearAll();
    w->hfgC->setRows(2);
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

bool frmQ::FillReportFrontPage(const Database &reportDb, DbError *error)
{
    // The caller took the cell editor and the page end before the locks; here both only
    // show the whole quotation again, which asks nothing.
    CommitView();
    frmPe->CalcPageEnd();
    if (!FillStatTable(error))
        return false;
    const ReportHeader header = reportHeader(error);
    return !*error
        && ::FillReportFrontPage(reportDb, StatsDb, header, frmPe->values(), doc.KindsOnly, NoPriceRight, error);
}

bool frmQ::FillReportDetail(const Database &reportDb, DbError *error)
{
    CommitView();
    frmPe->CalcPageEnd();
    if (!FillStatTable(error))
        return false;
    if (PrintGrouping == 1 && !NumberStatGroups(0, error))
        return false;
    if (PrintGrouping == 2 && !NumberStatGroups(-1, error))
        return false;
    const ReportHeader header = reportHeader(error);
    return !*error && ::FillReportDetail(reportDb, StatsDb, header, PrintGrouping == 2, NoPriceRight, error);
}

static const QStringList ReportLayouts = {QStringLiteral("fp.rpt"), QStringLiteral("pb.rpt")};

void frmQ::mP_Click()
{
    PrintAreaFrontPage = false;
    PrintGrouping = doc.KindsOnly ? 1 : 2;
    // What the open cell editor and the page end hold is taken, or refused and told,
    // before any lock is taken, as the workbook prints do.
    CommitView();
    const bool typed = commitPageEnd();
    // Filled and read back under the locks of both databases (always the statistics
    // database first), so that the reports hold this quotation whatever another copy
    // prints meanwhile.
    QHash<QString, PrintedReport> reports;
    bool cancelled = false;
    const bool filled = typed && underStatsLock([&](DbError *e) {
        const Database reportDb = Database::open(ProgramFolder::file(Config::ReportDbFile), QString(), e);
        if (!reportDb.isOpen())
            return false;
        WriteLock lock(reportDb, ScratchLockWaitMs, e);
        if (!lock.isHeld() || !FillReportFrontPage(reportDb, e) || !FillReportDetail(reportDb, e))
            return false;
        for (const QString &layout : ReportLayouts) {
            PrintedReport &report = reports[layout];
            if (!Report::load(ProgramFolder::file(layout), reportDb, &report.layout, &report.data, &report.error)
                && report.error.isEmpty())
                report.error = QStringLiteral("無法讀取報表資料。");
        }
        return lock.commit(e);
    }, &cancelled);
    if (cancelled) {
        // 取消 stops this opening of the menu and changes nothing: the menu closes, and
        // what it last filled stays.
        QTimer::singleShot(0, mP, &QMenu::hide);
        return;
    }
    PrintedReports = reports;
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
