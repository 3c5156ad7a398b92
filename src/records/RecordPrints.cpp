#include "records/RecordPrints.h"

#include "platform/workbook/Worksheet.h"
#include "records/RecordLogic.h"
#include "shell/ProgramFolder.h"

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

QList<SheetCell> LabelCells(const Database &db, int subject, DbError *error)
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
        ++n;
    }
    return cells;
}

void WriteLabels(Worksheet &sheet, const QList<SheetCell> &cells)
{
    int lastRow = 1;
    for (const SheetCell &c : cells) {
        sheet.setText(c.row, c.column, c.text);
        sheet.setWrapText(c.row, c.column);
        lastRow = qMax(lastRow, c.row);
    }
    // Every row's height is set, fitted ones and the template's alike, so that what a page
    // holds below is what the spreadsheet prints, whatever its own fitting of rows does.
    for (int r = 1; r <= lastRow + 1; ++r) {
        sheet.fitRowHeight(r);
        sheet.setRowHeight(r, sheet.rowHeight(r));
    }
    QList<double> labelRows;   // each label row with the blank row below it
    for (int top = 2; top <= lastRow; top += 5) {
        double height = 0;
        for (int r = top; r < top + 5; ++r)
            height += sheet.rowHeight(r);
        labelRows << height;
    }
    QList<int> breaks;
    for (int i : LabelPageBreaks(sheet.rowHeight(1), labelRows, sheet.pageRowsHeight()))
        breaks << 2 + 5 * i;
    sheet.addHorizontalPageBreaks(breaks);
}

QList<int> LabelPageBreaks(double firstRow, const QList<double> &labelRows, double page)
{
    // A little room for the spreadsheet's rounding of heights to its own units.
    const double holds = page - 3;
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
    auto writeRow = [&sheet](int r, const QStringList &texts) {
        for (int k = 0; k < texts.size(); ++k) {
            sheet.setText(r, k + 1, texts[k]);
            sheet.setWrapText(r, k + 1);
        }
        sheet.fitRowHeight(r);
    };
    writeRow(2, columns);
    int r = 3;
    for (const QStringList &row : rows)
        writeRow(r++, row);
    if (!columns.isEmpty())
        sheet.setThinBorders(CellRange(2, 1, 2, int(columns.size())));
}
