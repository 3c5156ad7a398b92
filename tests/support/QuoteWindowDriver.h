#pragma once
// What tests and benchmarks reach inside the quotation window beyond its named controls:
// the document model, the editing state, the file and print state. The view's lines are
// set only through the grid's model, as the window's own commands set them, so that the
// grid and its totals follow.
#include "quotation/editor/QuoteLinesModel.h"
#include "quotation/editor/frmQ.h"
#include "shell/Config.h"
#include "shell/ProgramFolder.h"

class QuoteWindowDriver {
public:
    explicit QuoteWindowDriver(frmQ &w) : w_(w) {}

    QuoteModel &doc() const { return w_.doc; }
    RowEditState &Rows() const { return w_.Rows; }
    // The view shows these lines (the document model's view, not the buffer).
    void setLines(const QList<GridRow> &lines) const
    {
        w_.lines->changeRows([&lines](QList<GridRow> &view) {
            view = lines;
            return true;
        });
    }
    // One cell of data row `row` (from 1), as an editor writes it.
    void setCell(int row, int col, const QString &text) const { w_.lines->setCell(row, col, text); }
    // The statistics table filled from the view, under its lock as the commands fill it.
    bool FillStatTable() const
    {
        return w_.underStatsLock([&](DbError *e) { return w_.FillStatTable(e); });
    }
    // The report's front page, as the report print fills it (into the program folder's
    // report database): what was typed taken first, then the tables under both locks.
    bool FillReportFrontPage() const
    {
        w_.CommitView();
        if (!w_.commitPageEnd())
            return false;
        const Database reportDb = Database::open(ProgramFolder::file(Config::ReportDbFile), QString(), nullptr);
        return w_.underStatsLock([&](DbError *e) {
            WriteLock lock(reportDb, e);
            return lock.isHeld() && w_.FillReportFrontPage(reportDb, e) && lock.commit(e);
        });
    }

    QString &DocFileName() const { return w_.DocFileName; }
    qint16 &AutoSaveTicks() const { return w_.AutoSaveTicks; }
    bool &OpenFromRecent() const { return w_.OpenFromRecent; }
    Database &StatsDb() const { return w_.StatsDb; }
    QPointer<frmCal> &CalWindow() const { return w_.CalWindow; }
    qint16 &PrintGrouping() const { return w_.PrintGrouping; }
    bool &PrintAreaFrontPage() const { return w_.PrintAreaFrontPage; }
    bool &PrintCostColumns() const { return w_.PrintCostColumns; }
    bool &PrintBlank() const { return w_.PrintBlank; }
    bool &PrintCostLayout() const { return w_.PrintCostLayout; }
    QString &LastWorkbookPath() const { return w_.LastWorkbookPath; }
    // The reports the menu 列印(&R) read back when it filled them, by layout file.
    const QHash<QString, frmQ::PrintedReport> &PrintedReports() const { return w_.PrintedReports; }

private:
    frmQ &w_;
};

inline QuoteWindowDriver drive(frmQ &w) { return QuoteWindowDriver(w); }
