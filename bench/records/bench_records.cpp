// The record prints of 5,000 vendors as a firm prints them: the address labels, and the
// field list with every column the print offers. Each print reads the records, fills the
// template as the windows do (rows fitted to their wrapped texts, the labels' page breaks)
// and writes the workbook; nothing is shown. The first print of the process (the fonts
// measured for the first time) and the median of five later ones.
#include "platform/database/Database.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/Worksheet.h"
#include "records/RecordLogic.h"
#include "records/RecordPrints.h"
#include "shell/OpenMainDb.h"
#include "shell/ProgramFolder.h"
#include "shell/SharedState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const int Vendors = 5000;

// A vendor's value for a column: names, addresses, e-mail addresses, telephone numbers
// and remarks as firms type them, long enough to wrap in the list's columns.
QString value(const QString &column, int n)
{
    const QString number = QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
    if (column == QStringLiteral("廠商編號"))
        return QStringLiteral("P") + number;
    if (column == QStringLiteral("廠商名稱"))
        return n % 2 ? QStringLiteral("HORIZON ARCHITECTURE AND RENOVATION GROUP LTD. N%1 PACIFIC").arg(number)
                     : QStringLiteral("大明%1室內設計裝修工程有限公司").arg(number);
    if (column.contains(QStringLiteral("地址")))
        return n % 3 ? QStringLiteral("新北市;板橋區文化路一段三百八十八巷十二弄%1號十五樓之三（大樓管理室代收）").arg(n)
                     : QStringLiteral("NO. %1, LANE 388, SEC. 1, WENHUA RD., BANQIAO DIST., NEW TAIPEI CITY 220").arg(n);
    if (column == QStringLiteral("電子郵件"))
        return QStringLiteral("wellington-smythe.%1@momentum-workshop-interior.com.tw").arg(n);
    if (column.contains(QStringLiteral("電話")) || column.contains(QStringLiteral("大哥大"))
        || column == QStringLiteral("公司傳真"))
        return QStringLiteral("02;2345-%1").arg(number);
    if (column == QStringLiteral("備註") || column == QStringLiteral("敘述"))
        return QStringLiteral("今天到府丈量客廳與主臥室，確認天花板高度。\n窗簾盒位置與燈具配置請於三日內回覆（含稅）。");
    if (column == QStringLiteral("施工供應"))
        return QString::number(n % 3);
    return QStringLiteral("%1 %2").arg(column).arg(number);
}

bool addVendors(const QStringList &columns)
{
    DbError e;
    WriteLock lock(Shared.MainDb, &e);
    QStringList names, marks;
    for (const QString &c : columns) {
        names << sqlName(c);
        marks << QStringLiteral("?");
    }
    const QString sql = QStringLiteral("INSERT INTO \"廠商\" (%1) VALUES (%2)")
                            .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    for (int n = 1; n <= Vendors; ++n) {
        QVariantList values;
        for (const QString &c : columns)
            values << value(c, n);
        if (!Shared.MainDb.execute(sql, values, &e))
            return false;
    }
    return lock.commit(&e);
}

// One print: milliseconds from opening the template to the written workbook.
double timed(const std::function<bool()> &print)
{
    QElapsedTimer t;
    t.start();
    if (!print())
        return -1;
    return t.nsecsElapsed() / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("VOSK_HOME", dir.filePath(QStringLiteral("home")).toUtf8());
    QString error;
    if (!ProgramFolder::install(dir.filePath(QStringLiteral("home")), QStringLiteral("bench-only"), &error)
        || !OpenMainDb()) {
        std::fprintf(stderr, "no program folder: %s\n", qPrintable(error));
        return 1;
    }
    const QStringList columns = PrintableColumns(Shared.MainDb, 2);
    if (!addVendors(columns)) {
        std::fprintf(stderr, "cannot add the vendors\n");
        return 1;
    }
    const QString out = dir.filePath(QStringLiteral("print.xlsx"));
    auto labels = [&] {
        Workbook book;
        if (!book.open(LabelTemplatePath()))
            return false;
        Worksheet sheet = book.sheet(1);
        const QList<SheetCell> cells = LabelCells(Shared.MainDb, 2, IgnoreDbError);
        WriteLabels(sheet, cells);
        return cells.size() == 4 * Vendors && book.saveAs(out);
    };
    auto list = [&] {
        Workbook book;
        if (!book.open(FieldListTemplatePath(2)))
            return false;
        Worksheet sheet = book.sheet(1);
        const QList<QStringList> rows = FieldListRows(Shared.MainDb, 2, columns, IgnoreDbError);
        WriteFieldList(sheet, columns, rows);
        return rows.size() == Vendors && book.saveAs(out);
    };

    QString result = QStringLiteral("RESULT records");
    for (const auto &[name, print] : {std::pair{QStringLiteral("labels"), std::function<bool()>(labels)},
                                       std::pair{QStringLiteral("list"), std::function<bool()>(list)}}) {
        const double first = timed(print);
        std::vector<double> later;
        for (int i = 0; i < 5; ++i)
            later.push_back(timed(print));
        if (first < 0 || *std::min_element(later.begin(), later.end()) < 0) {
            std::fprintf(stderr, "the %s print failed\n", qPrintable(name));
            return 1;
        }
        std::printf("%d vendors' %s (%lld columns): first %.0f ms, then %.0f ms (median of 5, %.0f to %.0f)\n",
                    Vendors, qPrintable(name == QStringLiteral("labels") ? QStringLiteral("labels")
                                                                          : QStringLiteral("field list")),
                    name == QStringLiteral("labels") ? 4LL : qint64(columns.size()), first, median(later),
                    *std::min_element(later.begin(), later.end()), *std::max_element(later.begin(), later.end()));
        result += QStringLiteral(" %1_first_ms=%2 %1_ms=%3").arg(name).arg(first, 0, 'f', 0).arg(median(later), 0, 'f', 0);
    }
    std::printf("%s\n", qPrintable(result));
    Shared.MainDb.close();   // before the application's end
    return 0;
}
