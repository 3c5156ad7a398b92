#include "records/RecordPrints.h"

#include "platform/workbook/Worksheet.h"
#include "records/RecordLogic.h"
#include "shell/ProgramFolder.h"

#include <QMap>
#include <algorithm>

QString LabelTemplatePath()
{
    return ProgramFolder::file(QStringLiteral("Pother/Label.xlsx"));
}

QString FieldListTemplatePath(int subject)
{
    static const char *names[] = {"客戶資料", "廠商資料", "員工資料"};
    const int i = subject == 2 ? 1 : subject == 3 ? 2 : 0;
    return ProgramFolder::file(QStringLiteral("Pother/") + QString::fromUtf8(names[i])
                               + QStringLiteral(".xlsx"));
}

QList<SheetCell> LabelCells(const Database &db, int subject, DbError *error, QStringList *numbers)
{
    const RecordTable &t = RecordTable::bySubject(subject);
    const Recordset rs = db.query(
        QStringLiteral("SELECT \"郵遞區號\", \"公司地址\", %1, \"連絡人\", %2 FROM %3 ORDER BY %2")
            .arg(sqlName(t.nameColumn), sqlName(t.numberColumn), sqlName(t.table)),
        {}, error);
    QList<SheetCell> cells;
    int n = 0;
    for (const QVariantList &row : rs.rows()) {
        auto text = [&row](int i) { return row.value(i).isNull() ? QString() : row.value(i).toString(); };
        const int col = n % 3 + 1;
        const int top = 2 + 5 * (n / 3);
        cells << SheetCell{top, col, text(0)}
              << SheetCell{top + 1, col, text(1).remove(QLatin1Char(';'))}
              << SheetCell{top + 2, col, QStringLiteral("    ") + text(2)}
              << SheetCell{top + 3, col, text(3) + QStringLiteral("  君 啟     ") + text(4)};
        if (numbers)
            *numbers << text(4);
        ++n;
    }
    return cells;
}

namespace {

// A little room for the spreadsheet's rounding of heights to its own units.
constexpr double LabelPageSlack = 3;

// Raises the row to `needed` points, as far as a row can be.
void raiseRow(Worksheet &sheet, int row, double needed)
{
    if (needed > sheet.rowHeight(row))
        sheet.setRowHeight(row, qMin(needed, Worksheet::MaxRowHeight));
}

} // namespace

QList<LabelNotWhole> WriteLabels(Worksheet &sheet, const QList<SheetCell> &cells)
{
    QList<LabelNotWhole> notWhole;
    QMap<int, double> needed;   // by row: what its wrapped texts need
    int lastRow = 1;
    for (const SheetCell &c : cells) {
        sheet.setText(c.row, c.column, c.text);
        sheet.setWrapText(c.row, c.column);
        const double height = sheet.wrappedTextHeight(c.row, c.column, c.text);
        needed[c.row] = qMax(needed.value(c.row), height);
        if (height > Worksheet::MaxRowHeight)
            notWhole << LabelNotWhole{(c.row - 2) / 5 * 3 + c.column - 1, (c.row - 2) % 5};
        lastRow = qMax(lastRow, c.row);
    }
    // Every row's height is set, fitted ones and the template's alike, so that what a page
    // holds below is what the spreadsheet prints, whatever its own fitting of rows does.
    for (int r = 1; r <= lastRow + 1; ++r) {
        raiseRow(sheet, r, needed.value(r));
        sheet.setRowHeight(r, sheet.rowHeight(r));
    }
    const double page = sheet.pageRowsHeight();
    QList<double> labelRows;   // each label row with the blank row below it
    for (int top = 2; top <= lastRow; top += 5) {
        double label = 0;
        for (int r = top; r < top + 4; ++r)
            label += sheet.rowHeight(r);
        // A label taller than a page prints on two, whatever the breaks.
        if (page > 0 && label > page - LabelPageSlack)
            for (const SheetCell &c : cells)
                if (c.row == top)
                    notWhole << LabelNotWhole{(top - 2) / 5 * 3 + c.column - 1, -1};
        labelRows << label + sheet.rowHeight(top + 4);
    }
    QList<int> breaks;
    for (int i : LabelPageBreaks(sheet.rowHeight(1), labelRows, page))
        breaks << 2 + 5 * i;
    sheet.addHorizontalPageBreaks(breaks);
    std::sort(notWhole.begin(), notWhole.end(), [](const LabelNotWhole &a, const LabelNotWhole &b) {
        return a.label != b.label ? a.label < b.label : a.line < b.line;
    });
    return notWhole;
}

QString LabelsNotWholeText(int subject, const QStringList &numbers, const QList<LabelNotWhole> &notWhole)
{
    const QString fields[] = {QStringLiteral("郵遞區號"), QStringLiteral("公司地址"),
                              subject == 2 ? QStringLiteral("廠商名稱") : QStringLiteral("客戶名稱"),
                              QStringLiteral("連絡人")};
    const int shown = 10;
    QStringList lines;
    for (const LabelNotWhole &n : notWhole.mid(0, shown))
        lines << numbers.value(n.label) + QStringLiteral("：")
                + (n.line >= 0 && n.line < 4 ? fields[n.line] + QStringLiteral("太長") : QStringLiteral("整張標籤超過一頁"));
    if (notWhole.size() > shown)
        lines << QStringLiteral("……共 %1 處").arg(notWhole.size());
    return QStringLiteral("下列標籤印不完整：\n") + lines.join(QLatin1Char('\n'))
        + QStringLiteral("\n請縮短資料，或加寬標籤範本的欄寬、改小字型。");
}

QList<int> LabelPageBreaks(double firstRow, const QList<double> &labelRows, double page)
{
    const double holds = page - LabelPageSlack;
    QList<int> breaks;
    if (holds <= 0)
        return breaks;
    double used = firstRow;
    for (int i = 0; i < labelRows.size(); ++i) {
        if (i > 0 && used + labelRows[i] > holds) {
            breaks << i;
            used = 0;
        }
        used += labelRows[i];
    }
    return breaks;
}

QList<QStringList> FieldListRows(const Database &db, int subject, const QStringList &columns,
                                 DbError *error)
{
    const RecordTable &t = RecordTable::bySubject(subject);
    // Only names of the table's own columns reach the statement.
    const QStringList known = db.columnNames(t.table);
    QStringList cols;
    for (const QString &c : columns) {
        if (!known.contains(c))
            return {};
        cols << sqlName(c);
    }
    if (cols.isEmpty())
        return {};
    const Recordset rs = db.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                      .arg(cols.join(QStringLiteral(", ")), sqlName(t.table),
                                           sqlName(t.numberColumn)),
                                  {}, error);
    QList<QStringList> out;
    for (const QVariantList &row : rs.rows()) {
        QStringList texts;
        for (const QVariant &v : row)
            texts << (v.isNull() ? QString() : v.toString().remove(QLatin1Char(';')));
        out << texts;
    }
    return out;
}

void WriteFieldList(Worksheet &sheet, const QStringList &columns, const QList<QStringList> &rows)
{
    // A value taller than this goes on in the rows below: no row is taller than a page.
    const double page = sheet.pageRowsHeight();
    const double tallest = page > 0 ? qMin(page, Worksheet::MaxRowHeight) : Worksheet::MaxRowHeight;
    // Writes a record from row r, on as many rows as its tallest value takes; returns them.
    auto writeRecord = [&](int r, const QStringList &texts) {
        // Each value in pieces of a row each: one, unless it is taller than a row may be.
        // A value measured whole is not measured again for its row's height.
        QList<QStringList> pieces;
        QList<double> heights;
        int used = 1;
        for (int k = 0; k < texts.size(); ++k) {
            const double height = sheet.wrappedTextHeight(r, k + 1, texts[k]);
            const bool split = height > tallest;
            pieces << (split ? sheet.splitWrappedText(r, k + 1, texts[k], tallest) : QStringList{texts[k]});
            heights << (split ? -1 : height);
            used = qMax(used, int(pieces.last().size()));
        }
        for (int i = 0; i < used; ++i) {
            double needed = 0;
            for (int k = 0; k < texts.size(); ++k) {
                const QString piece = pieces[k].value(i);
                sheet.setText(r + i, k + 1, piece);
                sheet.setWrapText(r + i, k + 1);
                if (!piece.isEmpty())
                    needed = qMax(needed, heights[k] >= 0 ? heights[k] : sheet.wrappedTextHeight(r + i, k + 1, piece));
            }
            raiseRow(sheet, r + i, needed);
        }
        return used;
    };
    writeRecord(2, columns);
    int r = 3;
    for (const QStringList &row : rows)
        r += writeRecord(r, row);
    if (!columns.isEmpty())
        sheet.setThinBorders(CellRange(2, 1, 2, int(columns.size())));
}
