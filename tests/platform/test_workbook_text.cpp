// How the workbook layer sees a wrapped cell and a printed page as the spreadsheet draws
// them: column widths, where a text breaks into lines and how tall a row must be, what a
// page of each paper holds. The figures of LibreOffice are read off its own output (its
// column widths and the lines of its PDFs) for the faces scripts/setup installs.
#include "TestSupport.h"
#include "XlsxFixture.h"

#include "platform/workbook/CellText.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/Worksheet.h"

namespace {

QFont face(const QString &family, int size)
{
    QFont f(family);
    f.setPointSizeF(size);
    return f;
}

} // namespace

class TestWorkbookText : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // A workbook whose font (every cell's) is `family` at `size`, its column A `width`
    // characters wide; cell A1 wraps.
    QString book(const QString &name, const QString &family, int size, double width, const QString &pageSetup = {})
    {
        XlsxFixture f;
        f.fonts = QStringLiteral("<fonts count=\"1\"><font><sz val=\"%1\"/><name val=\"%2\"/></font></fonts>").arg(size).arg(family);
        f.cellXfs = QStringLiteral("<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
                                   "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyAlignment=\"1\">"
                                   "<alignment wrapText=\"1\"/></xf></cellXfs>");
        f.sheets << QStringLiteral("<sheetFormatPr defaultRowHeight=\"15\"/><cols><col min=\"1\" max=\"1\" width=\"%1\" customWidth=\"1\"/></cols>"
                                   "<sheetData/><pageMargins left=\"0.5\" right=\"0.5\" top=\"0.5\" bottom=\"0.5\" header=\"0.2\" footer=\"0.2\"/>%2")
                        .arg(width).arg(pageSetup);
        const QString path = dir_.filePath(name + QStringLiteral(".xlsx"));
        return f.write(path) ? path : QString();
    }

private slots:
    // A column's width: the widest digit of the workbook's font in whole twips, times the
    // characters. Never wider than LibreOffice makes it (a line that fits here fits there),
    // and within a twip a digit of it.
    void columnWidths_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("size");
        QTest::addColumn<double>("libreOffice");   // points of 30 characters
        QTest::newRow("新細明體 12") << "新細明體" << 12 << 202.5;
        QTest::newRow("新細明體 9") << "新細明體" << 9 << 151.5;
        QTest::newRow("新細明體 11") << "新細明體" << 11 << 184.5;
        QTest::newRow("新細明體 13") << "新細明體" << 13 << 219.0;
        QTest::newRow("Noto Sans CJK TC 9") << "Noto Sans CJK TC" << 9 << 150.0;
        QTest::newRow("Noto Sans CJK TC 13") << "Noto Sans CJK TC" << 13 << 216.0;
        QTest::newRow("DejaVu Sans Mono 12") << "DejaVu Sans Mono" << 12 << 216.0;
        QTest::newRow("DejaVu Sans Mono 13") << "DejaVu Sans Mono" << 13 << 234.0;
        QTest::newRow("Noto Sans Mono CJK TC 12") << "Noto Sans Mono CJK TC" << 12 << 180.0;
    }
    void columnWidths()
    {
        QFETCH(QString, family);
        QFETCH(int, size);
        QFETCH(double, libreOffice);
        const double points = CellText::columnPoints(30, face(family, size));
        QVERIFY2(points <= libreOffice + 1e-9 && points >= libreOffice - 30 * 0.05, qPrintable(QString::number(points)));
    }

    // The lines of a wrapped text: as many as LibreOffice draws, or one more where its
    // rules are not sure, never fewer. A Latin word breaks after a hyphen, not at "." or
    // "@"; a word longer than the line breaks at its edge; CJK text between any two
    // characters; a line break of the text starts a line.
    void wrapsAsTheSpreadsheet_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("size");
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");   // as LibreOffice draws them
        const QString email = QStringLiteral("wellington-smythe@momentum-workshop-interior.com.tw");
        const QString name = QStringLiteral("    N0002 PACIFIC HORIZON ARCHITECTURE AND RENOVATION GROUP LTD.");
        QTest::newRow("words at the edge, width 17") << "新細明體" << 12 << 17.0 << "AND RENOVATION" << 2;
        QTest::newRow("words at the edge, width 18") << "新細明體" << 12 << 18.0 << "AND RENOVATION" << 1;
        QTest::newRow("e-mail address, width 14") << "新細明體" << 12 << 14.0 << email << 6;
        QTest::newRow("e-mail address, width 30") << "新細明體" << 12 << 30.0 << email << 2;
        QTest::newRow("e-mail address, 9 pt sans") << "Noto Sans CJK TC" << 9 << 16.0 << email << 4;
        QTest::newRow("e-mail address, monospaced") << "DejaVu Sans Mono" << 13 << 16.0 << email << 4;
        QTest::newRow("name with blanks before") << "新細明體" << 12 << 17.0 << name << 6;
        QTest::newRow("name, 13 pt") << "新細明體" << 13 << 30.0 << name << 3;
        QTest::newRow("name, sans") << "Noto Sans CJK TC" << 12 << 21.0
                                    << "HORIZON ARCHITECTURE AND RENOVATION GROUP LTD." << 4;
        QTest::newRow("address without blanks") << "新細明體" << 12 << 14.0
                                                << "No.12-3,Lane388,Sec.1,Wenhua-Rd.,Banqiao-Dist.,New-Taipei-City220" << 6;
        QTest::newRow("Chinese address") << "新細明體" << 12 << 14.0
                                         << "新北市板橋區文化路一段三百八十八巷十二弄6號十五樓之三（大樓管理室代收）" << 5;
        QTest::newRow("lines of a remark") << "新細明體" << 12 << 14.0
                                           << "R0001今天到府丈量客廳與主臥室確認天花板高度\nR0002今天到府丈量客廳與主臥室確認天花板高度" << 8;
        QTest::newRow("a word longer than the line") << "新細明體" << 12 << 14.0 << "ANTIDISESTABLISHMENTARIANISM" << 3;
        QTest::newRow("Latin and Chinese, monospaced") << "DejaVu Sans Mono" << 12 << 24.0
                                                       << "台北 MOMENTUM 設計 WORKSHOP 有限公司 INTERIOR 裝修工程" << 3;
        QTest::newRow("telephone numbers") << "Noto Sans Mono CJK TC" << 12 << 14.0 << "02-2345-6789 #123 (02)2345-6789" << 3;
    }
    void wrapsAsTheSpreadsheet()
    {
        QFETCH(QString, family);
        QFETCH(int, size);
        QFETCH(double, width);
        QFETCH(QString, text);
        QFETCH(int, lines);
        const QFont font = face(family, size);
        const CellText::Wrapped wrapped = CellText::wrap(text, font, CellText::columnPoints(width, font));
        QVERIFY2(wrapped.lines() >= lines && wrapped.lines() <= lines + 1, qPrintable(QString::number(wrapped.lines())));
        QCOMPARE(wrapped.lineStarts.first(), 0);
        QVERIFY(std::is_sorted(wrapped.lineStarts.begin(), wrapped.lineStarts.end()));
    }

    // A row holds its lines as LibreOffice draws them: 17.2 points apart for this face at
    // 12 points, 15.8 for the first (13.0 and 12.2 at 9 points); the row keeps a little to
    // spare, less than a line.
    void rowHeights_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("lines");
        QTest::addColumn<double>("apart");
        QTest::addColumn<double>("first");
        for (int lines : {1, 2, 6, 24}) {
            QTest::addRow("12 pt, %d lines", lines) << 12 << lines << 17.2 << 15.8;
            QTest::addRow("9 pt, %d lines", lines) << 9 << lines << 13.017 << 12.2;
        }
    }
    void rowHeights()
    {
        QFETCH(int, size);
        QFETCH(int, lines);
        QFETCH(double, apart);
        QFETCH(double, first);
        const QFont font = face(QStringLiteral("新細明體"), size);
        const CellText::Wrapped wrapped = CellText::wrap(QStringList(lines, QStringLiteral("甲")).join(u'\n'), font, 100);
        QCOMPARE(wrapped.lines(), lines);
        const double needed = first + (lines - 1) * apart;
        QVERIFY2(wrapped.height(lines) >= needed && wrapped.height(lines) < needed + apart,
                 qPrintable(QString::number(wrapped.height(lines))));
        QCOMPARE(wrapped.linesIn(wrapped.height(lines)), lines);
        QCOMPARE(wrapped.linesIn(wrapped.height(lines) - 0.01), qMax(1, lines - 1));
    }

    // A cell's text too tall for a row, cut where its lines break: each piece fits a row of
    // the height asked, and the pieces give the text back; a line break where a piece ends
    // is left out. An empty text needs no row at all.
    void splitsWhereLinesBreak()
    {
        const QString path = book(QStringLiteral("split"), QStringLiteral("新細明體"), 12, 14);
        Workbook wb;
        QVERIFY(wb.open(path));
        Worksheet sheet = wb.sheet(1);
        QStringList paragraphs;
        for (int i = 1; i <= 7; ++i)
            paragraphs << QStringLiteral("R%1今天到府丈量客廳與主臥室確認天花板高度").arg(i, 4, 10, QLatin1Char('0'));
        const QString remark = paragraphs.join(u'\n');
        QVERIFY(sheet.setText(1, 1, remark));
        QVERIFY(sheet.setWrapText(1, 1));
        QVERIFY(sheet.wrappedTextHeight(1, 1, remark) > Worksheet::MaxRowHeight);
        // Fitted, the row goes no further than a row can.
        QVERIFY(sheet.fitRowHeight(1));
        QCOMPARE(sheet.rowHeight(1), Worksheet::MaxRowHeight);
        for (double points : {409.0, 100.0, 20.0}) {
            const QStringList pieces = sheet.splitWrappedText(1, 1, remark, points);
            QVERIFY(pieces.size() > 1);
            for (const QString &piece : pieces)
                QVERIFY2(sheet.wrappedTextHeight(1, 1, piece) <= points, qPrintable(piece));
            QCOMPARE(pieces.join(QString()).remove(u'\n'), QString(remark).remove(u'\n'));
            QVERIFY(!pieces.first().endsWith(u'\n'));
        }
        // Split at the paragraphs, each piece is one.
        const double paragraph = sheet.wrappedTextHeight(1, 1, paragraphs.first());
        QCOMPARE(sheet.splitWrappedText(1, 1, remark, paragraph), paragraphs);
        QCOMPARE(sheet.splitWrappedText(1, 1, QStringLiteral("短"), 409), QStringList{QStringLiteral("短")});
    }

    // What a printed page holds: the paper (by its number, LibreOffice's sizes, or the
    // template's own size), less the top and bottom margins, at the print scale. A paper
    // number not known, or none, is the smaller of Letter and A4.
    void pageHeights_data()
    {
        QTest::addColumn<QString>("pageSetup");
        QTest::addColumn<double>("points");
        const double margins = 72;   // half an inch at top and bottom
        QTest::newRow("A4") << "<pageSetup paperSize=\"9\"/>" << 841.9 - margins;
        QTest::newRow("A4 landscape") << "<pageSetup paperSize=\"9\" orientation=\"landscape\"/>" << 595.3 - margins;
        QTest::newRow("Letter") << "<pageSetup paperSize=\"1\"/>" << 792 - margins;
        QTest::newRow("B4 (JIS)") << "<pageSetup paperSize=\"12\"/>" << 1031.8 - margins;
        QTest::newRow("B5 (JIS)") << "<pageSetup paperSize=\"13\"/>" << 728.5 - margins;
        QTest::newRow("B5 (ISO) landscape") << "<pageSetup paperSize=\"34\" orientation=\"landscape\"/>" << 498.9 - margins;
        QTest::newRow("A5 at 90%") << "<pageSetup paperSize=\"11\" scale=\"90\"/>" << (595.3 - margins) / 0.9;
        QTest::newRow("A6") << "<pageSetup paperSize=\"70\"/>" << 419.6 - margins;
        QTest::newRow("own size in millimetres") << "<pageSetup paperWidth=\"200mm\" paperHeight=\"230mm\"/>" << 230 / 25.4 * 72 - margins;
        QTest::newRow("own size before its number") << "<pageSetup paperSize=\"9\" paperWidth=\"5in\" paperHeight=\"7in\"/>" << 7 * 72 - margins;
        QTest::newRow("own size in centimetres, landscape")
            << "<pageSetup paperWidth=\"10cm\" paperHeight=\"20.5cm\" orientation=\"landscape\"/>" << 10 / 2.54 * 72 - margins;
        QTest::newRow("a number not known") << "<pageSetup paperSize=\"256\"/>" << 792 - margins;
        QTest::newRow("none") << QString() << 792 - margins;
        QTest::newRow("none, landscape") << "<pageSetup orientation=\"landscape\"/>" << 595.3 - margins;
    }
    void pageHeights()
    {
        QFETCH(QString, pageSetup);
        QFETCH(double, points);
        Workbook wb;
        QVERIFY(wb.open(book(QStringLiteral("page"), QStringLiteral("新細明體"), 12, 10, pageSetup)));
        QVERIFY2(qAbs(wb.sheet(1).pageRowsHeight() - points) < 0.2, qPrintable(QString::number(wb.sheet(1).pageRowsHeight())));
    }
};

VOSK_TEST_MAIN(TestWorkbookText)
#include "test_workbook_text.moc"
