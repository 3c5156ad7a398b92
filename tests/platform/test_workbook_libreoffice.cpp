// An independent reader checks written workbooks: LibreOffice converts them to CSV
// (every sheet, cells as shown) and the cells are compared; a conversion that reports
// an error or writes nothing fails.
#include "TestSupport.h"

#include "platform/workbook/Spreadsheet.h"
#include "platform/workbook/Workbook.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Splits CSV text into rows of fields. A double quote toggles quoted mode, and inside quotes a
// doubled quote gives one quote character. Commas and line feeds inside quotes stay in the field;
// outside quotes, a comma ends the field and a line feed ends the row. Carriage returns outside
// quotes are dropped. An empty text gives no rows.
QList<QStringList> parseCsv(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row << field;
            field.clear();
        } else if (c == '\n') {
            row << field;
            rows << row;
            row.clear();
            field.clear();
        } else if (c != '\r') {
            field += c;
        }
    }
    // A last row with no closing line feed is still kept; text that ends in a line feed adds
    // nothing more here.
    if (!field.isEmpty() || !row.isEmpty())
        rows << (row << field);
    return rows;
}

} // namespace

class TestWorkbookLibreOffice : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QMap<QString, QList<QStringList>> sheets_;   // "file-sheet" -> rows

    // Looks up a cell by its name in a converted sheet, using the range's 1-based top row and left
    // column. For example, B3 reads rows[2][1]. An unknown sheet or a cell past the CSV's rows or
    // fields reads as an empty string, which is also how an empty cell reads.
    QString cell(const QString &sheet, const QString &name) const
    {
        const CellRange at = CellRange::fromName(name);
        const auto rows = sheets_.value(sheet);
        if (at.top > rows.size() || at.left > rows[at.top - 1].size())
            return {};
        return rows[at.top - 1][at.left - 1];
    }

    // Copies a bundled resource from under ":/install/" into the temporary directory, so the
    // workbook opened and changed is a copy; the copy's result is not checked.
    QString templateCopy(const QString &resource, const QString &name)
    {
        const QString p = dir_.filePath(name);
        QFile::copy(":/install/" + resource, p);
        return p;
    }

private slots:
    // Writes four workbooks, converts them all in one soffice run, and loads every resulting CSV
    // into sheets_. The data-driven test only looks up cells, so it depends on this having run
    // first.
    void initTestCase()
    {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty())
            VOSK_SKIP_UNLESS_CI("LibreOffice (soffice) is not installed");
        QVERIFY(dir_.isValid());
        const QString out = dir_.filePath(QStringLiteral("out"));
        QDir().mkpath(out);
        QStringList written;

        // A quotation: placeholders, three page blocks, lines, a fee row's styles.
        {
            Workbook wb;
            QVERIFY(wb.open(templateCopy(QStringLiteral("templates/PrintQ/報價單.xlsx"), QStringLiteral("q.xlsx"))));
            // Replaces placeholders in the first six rows and seven columns of both sheets. #單號#
            // becomes empty, so F4 reads "單號：". A1's #公司名稱# is not in the list and stays.
            for (int s = 1; s <= 2; ++s)
                for (int r = 1; r <= 6; ++r)
                    for (int c = 1; c <= 7; ++c) {
                        Worksheet ws = wb.sheet(s);
                        QString t = ws.text(r, c);
                        const QString before = t;
                        t.replace(QStringLiteral("#客戶名稱#"), QStringLiteral("王小明"))
                            .replace(QStringLiteral("#年#"), QStringLiteral("113"))
                            .replace(QStringLiteral("#月#"), QStringLiteral("5"))
                            .replace(QStringLiteral("#日#"), QStringLiteral("20"))
                            .replace(QStringLiteral("#單號#"), QString());
                        // Only cells whose text changed are written; every other cell of the block
                        // is left as the template had it.
                        if (t != before)
                            QVERIFY(ws.setText(r, c, t));
                    }
            Worksheet front = wb.sheet(1);
            QVERIFY(front.setText(8, 1, QStringLiteral("壹")));
            QVERIFY(front.setText(8, 2, QStringLiteral("客廳")));
            // The template's own number format for E8 is expected to show this as "123,457".
            QVERIFY(front.setNumber(8, 5, 123456.7));
            QVERIFY(front.setText(10, 2, QStringLiteral("設計費\t3000元/坪")));
            // The value 0.1 with the format "0%" is expected to show as "10%".
            QVERIFY(front.setNumber(10, 4, 0.1));
            QVERIFY(front.setHorizontalAlignment(10, 4, Worksheet::Alignment::Right));
            QVERIFY(front.setNumberFormat(10, 4, QStringLiteral("0%")));
            QVERIFY(front.setText(12, 2, QStringLiteral("    合  計")));
            QVERIFY(front.setText(13, 2, QStringLiteral("  總價合計:  新台幣 壹佰元整(含稅)")));
            QVERIFY(front.setBold(13, 2));
            // Text that starts with "=" is expected to read back as the text "=1+1", not as a
            // formula's result.
            QVERIFY(front.setText(14, 2, QStringLiteral("=1+1")));
            QVERIFY(front.setValue(15, 2, QVariant()));
            QVERIFY(front.addVerticalPageBreak(CellRange::columnNumber(QStringLiteral("H"))));

            Worksheet detail = wb.sheet(2);
            QVERIFY(detail.addVerticalPageBreak(CellRange::columnNumber(QStringLiteral("K"))));
            // Copies the 39-row first page to rows 40 and 79 (1 + i * 39 for i = 1 and 2), with a
            // page break and the same row heights. So A43 repeats A4, and B85 repeats B7.
            for (int i = 1; i <= 2; ++i) {
                QVERIFY(detail.copyRange(CellRange::fromName(QStringLiteral("A1:G39")), CellRange(1 + i * 39, 1)));
                QVERIFY(detail.addHorizontalPageBreak(1 + i * 39));
                for (int j = 1; j <= 39; ++j)
                    QVERIFY(detail.setRowHeight(j + i * 39, detail.rowHeight(j)));
            }
            // These lines are set after the copies, so the copied pages do not carry them; B47,
            // the copy of B8, stays empty.
            QVERIFY(detail.setNumber(8, 1, 1));
            QVERIFY(detail.setText(8, 2, QStringLiteral("木作天花板")));
            QVERIFY(detail.setNumber(8, 6, 98765));
            QVERIFY(detail.setNumber(47, 1, 31));
            QVERIFY(detail.setText(86, 2, QStringLiteral("第三頁")));
            const QString p = dir_.filePath(QStringLiteral("out/quotation.xlsx"));
            QVERIFY(wb.saveAs(p));
            written << p;
        }
        // A single sheet with inserted rows.
        {
            Workbook wb;
            QVERIFY(wb.open(templateCopy(QStringLiteral("templates/PrintNF/單張報價單.xlsx"), QStringLiteral("nf.xlsx"))));
            // Inserts rows at row 10; the heading in B7 lies above the insert and must stay in
            // place, while B60 is written after the insert.
            QVERIFY(wb.sheet(1).insertRows(10, 50));
            QVERIFY(wb.sheet(1).setText(60, 2, QStringLiteral("最後一行")));
            QVERIFY(wb.sheet(1).setText(1, 1, QStringLiteral("公司")));
            const QString p = dir_.filePath(QStringLiteral("out/single.xlsx"));
            QVERIFY(wb.saveAs(p));
            written << p;
        }
        // A field list with a bordered header.
        {
            Workbook wb;
            QVERIFY(wb.open(templateCopy(QStringLiteral("Pother/客戶資料.xlsx"), QStringLiteral("list.xlsx"))));
            Worksheet ws = wb.sheet(1);
            QVERIFY(ws.setText(2, 1, QStringLiteral("客戶名稱")));
            QVERIFY(ws.setText(2, 2, QStringLiteral("公司地址")));
            QVERIFY(ws.setThinBorders(CellRange(2, 1, 2, 2)));
            QVERIFY(ws.setValue(3, 1, QStringLiteral("甲公司")));
            // An integer given through setValue is expected to show as "42".
            QVERIFY(ws.setValue(3, 2, 42));
            const QString p = dir_.filePath(QStringLiteral("out/list.xlsx"));
            QVERIFY(wb.saveAs(p));
            written << p;
        }
        // Untouched, through the layer.
        {
            Workbook wb;
            // Opened and saved without changes, to check that the layer alone keeps a template
            // readable; the 明細 sheet's J7 is checked.
            QVERIFY(wb.open(templateCopy(QStringLiteral("templates/PrintC/成本分析.xlsx"), QStringLiteral("c.xlsx"))));
            const QString p = dir_.filePath(QStringLiteral("out/untouched.xlsx"));
            QVERIFY(wb.saveAs(p));
            written << p;
        }

        QProcess lo;
        lo.setWorkingDirectory(out);
        // Pointing UserInstallation at a profile inside the temporary directory keeps the
        // conversion away from any existing LibreOffice profile. All written files go to a single
        // run.
        QStringList args{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(dir_.filePath(QStringLiteral("profile"))).toString(),
                         QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                         QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1"),
                         QStringLiteral("--outdir"), out};
        lo.start(soffice, args + written);
        // Waits up to 240000 ms, four minutes, for the whole conversion.
        QVERIFY(lo.waitForFinished(240000));
        const QString errors = QString::fromUtf8(lo.readAllStandardError());
        QCOMPARE(lo.exitCode(), 0);
        // "rror" and "epair" match both capitalised and lower-case "error" and "repair" in
        // LibreOffice's messages. The message is printed on failure.
        QVERIFY2(!errors.contains(QLatin1String("rror")) && !errors.contains(QLatin1String("epair")), qPrintable(errors));

        // Keys each sheet by its CSV file's complete base name, such as "quotation-封面" for
        // "quotation-封面.csv".
        for (const QFileInfo &fi : QDir(out).entryInfoList({QStringLiteral("*.csv")})) {
            QFile f(fi.filePath());
            QVERIFY(f.open(QIODevice::ReadOnly));
            sheets_[fi.completeBaseName()] = parseCsv(QString::fromUtf8(f.readAll()));
        }
    }

    // Each row gives a sheet key, a cell name, and the text LibreOffice is expected to show there.
    void readsTheFilledQuotation_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("shown");
        QTest::newRow("placeholder replaced") << "quotation-封面" << "A4" << "客戶名稱：王小明";
        QTest::newRow("date parts") << "quotation-明細" << "F6" << "日期：113年5月20日";
        QTest::newRow("empty value") << "quotation-封面" << "F4" << "單號：";
        QTest::newRow("untouched placeholder") << "quotation-封面" << "A1" << "#公司名稱#";
        QTest::newRow("group name") << "quotation-封面" << "B8" << "客廳";
        QTest::newRow("template number format kept") << "quotation-封面" << "E8" << "123,457";
        QTest::newRow("tab kept") << "quotation-封面" << "B10" << "設計費\t3000元/坪";
        QTest::newRow("percent") << "quotation-封面" << "D10" << "10%";
        QTest::newRow("leading blanks") << "quotation-封面" << "B12" << "    合  計";
        QTest::newRow("bold text") << "quotation-封面" << "B13" << "  總價合計:  新台幣 壹佰元整(含稅)";
        QTest::newRow("formula-like text") << "quotation-封面" << "B14" << "=1+1";
        QTest::newRow("headings") << "quotation-明細" << "B7" << "品名及規格";
        QTest::newRow("first line") << "quotation-明細" << "B8" << "木作天花板";
        QTest::newRow("line amount") << "quotation-明細" << "F8" << "98,765";
        // Row 43 is row 4 of the second copied page, so it holds the filled customer line.
        QTest::newRow("copied header, page 2") << "quotation-明細" << "A43" << "客戶名稱：王小明";
        QTest::newRow("copied headings, page 3") << "quotation-明細" << "B85" << "品名及規格";
        QTest::newRow("line on page 2") << "quotation-明細" << "A47" << "31";
        QTest::newRow("line on page 3") << "quotation-明細" << "B86" << "第三頁";
        // An empty expectation also passes when the CSV row is shorter than column B.
        QTest::newRow("copy carries no later values") << "quotation-明細" << "B47" << "";
        QTest::newRow("inserted rows move the rest") << "single-報價單" << "B60" << "最後一行";
        QTest::newRow("headings above the insert stay") << "single-報價單" << "B7" << "品名及規格";
        QTest::newRow("single sheet header") << "single-報價單" << "A1" << "公司";
        QTest::newRow("list header") << "list-客戶資料" << "B2" << "公司地址";
        QTest::newRow("list number") << "list-客戶資料" << "B3" << "42";
        QTest::newRow("untouched cost template") << "untouched-明細" << "J7" << "備註";
    }
    void readsTheFilledQuotation()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, cell);
        QFETCH(QString, shown);
        // On a missing sheet, lists the keys that were converted.
        QVERIFY2(sheets_.contains(sheet), qPrintable(sheets_.keys().join(' ')));
        QCOMPARE(this->cell(sheet, cell), shown);
    }

    // Asks Spreadsheet::command with VOSK_SPREADSHEET unset, so the result comes only from what
    // the machine has installed.
    void setUpMachineHasASpreadsheetProgram()
    {
        // The set-up's LibreOffice opens the workbook prints without VOSK_SPREADSHEET.
        const QByteArray keep = qgetenv("VOSK_SPREADSHEET");
        qunsetenv("VOSK_SPREADSHEET");
        const QStringList command = Spreadsheet::command();
        // Restores the variable only if it was set before; isNull tells an unset variable from one
        // set to an empty value.
        if (!keep.isNull())
            qputenv("VOSK_SPREADSHEET", keep);
        QVERIFY2(!command.isEmpty(), "no spreadsheet program found: run scripts/setup");
        QVERIFY(QFileInfo(command.first()).isExecutable());
        // The command must contain a "%f" argument.
        QVERIFY(command.contains(QStringLiteral("%f")));
    }
};

VOSK_TEST_MAIN(TestWorkbookLibreOffice)
#include "test_workbook_libreoffice.moc"
