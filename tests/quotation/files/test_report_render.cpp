// The reports as drawn: every cell's text whole inside its cell (long names wrap or shrink,
// numbers shrink), bold text that copies as written, the page set up in the
// preview kept, a PDF reported written only when it was, the preview's print and PDF
// reached by keys, Qt's dialogs in Chinese.
#include "TestSupport.h"
#include "Umask.h"
#include "WriteFailures.h"
#include "common/ChineseNumerals.h"
#include "platform/report/Report.h"
#include "quotation/files/ReportTables.h"

#include <QAction>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLibraryInfo>
#include <QPaintEngine>
#include <QPainter>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTimer>
#include <QTranslator>

namespace {

struct DrawnText {
    QString text;
    QFont font;
    QRectF box;   // device pixels
    int page;
};

// A paint device that keeps every text drawn on it, with its font and its box.
class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    QList<DrawnText> texts;
    int page = 1;

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawLines(const QLineF *, int) override {}
    void drawRects(const QRectF *, int) override {}
    // The box is the glyphs' em square: 0.88 of it above the baseline, as in the
    // Chinese faces (the font's ascent and descent hold much air besides).
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        const double em = item.font().pointSizeF() / 72 * painter()->device()->logicalDpiY();
        texts << DrawnText{item.text(), item.font(), QRectF(p.x(), p.y() - 0.88 * em, item.width(), em), page};
    }
    Type type() const override { return QPaintEngine::User; }
};

class RecordingDevice : public QPaintDevice {
public:
    static constexpr int Dpi = 600;
    explicit RecordingDevice(const QSizeF &mm) : mm_(mm) {}
    QPaintEngine *paintEngine() const override { return &engine; }
    mutable RecordingEngine engine;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return int(mm_.width() / 25.4 * Dpi);
        case PdmHeight: return int(mm_.height() / 25.4 * Dpi);
        case PdmWidthMM: return int(mm_.width());
        case PdmHeightMM: return int(mm_.height());
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return Dpi;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    QSizeF mm_;
};

double px(double mm) { return mm / 25.4 * RecordingDevice::Dpi; }

QString squeezed(QString s)
{
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

// Draws the report on a page of its content's size and returns what was drawn.
QList<DrawnText> draw(const ReportLayout &layout, const ReportData &data)
{
    const double width = 210 - layout.margins[0] - layout.margins[2];
    const double height = 297 - layout.margins[1] - layout.margins[3];
    RecordingDevice device(QSizeF(width + 1, height + 1));
    QPainter p(&device);
    const bool drawn = Report::render(layout, data, &p, [&] {
        ++device.engine.page;
        return true;
    });
    p.end();
    return drawn ? device.engine.texts : QList<DrawnText>();
}

// The texts drawn inside the box, in reading order, and whether any of them leaves it.
QString textIn(const QList<DrawnText> &drawn, int page, const QRectF &box, bool *outside)
{
    QList<DrawnText> in;
    for (const DrawnText &t : drawn)
        if (t.page == page && box.contains(t.box.center()))
            in << t;
    std::sort(in.begin(), in.end(), [](const DrawnText &a, const DrawnText &b) {
        return qRound(a.box.top()) != qRound(b.box.top()) ? a.box.top() < b.box.top() : a.box.left() < b.box.left();
    });
    QString out;
    const QRectF slack = box.adjusted(-1, -1, 1, 1);
    for (const DrawnText &t : in) {
        out += t.text;
        if (!slack.contains(t.box))
            *outside = true;
    }
    return out;
}

// Every cell of the table: its text drawn whole and inside the cell.
void verifyCells(const ReportLayout &layout, const ReportData &data, const QList<DrawnText> &drawn)
{
    for (qsizetype r = 0; r < data.rows.size(); ++r) {
        const int page = int(r / layout.rowsPerPage) + 1;
        const double top = layout.header.height + (r % layout.rowsPerPage + 1) * layout.rowHeight;
        double left = 0;
        for (int c = 0; c < layout.columns.size(); ++c) {
            const QRectF cell(px(left), px(top), px(layout.columns[c].width), px(layout.rowHeight));
            bool outside = false;
            const QString text = textIn(drawn, page, cell, &outside);
            const QString want = data.rows[r].value(c);
            QVERIFY2(squeezed(text) == squeezed(want),
                     qPrintable(QStringLiteral("row %1 column %2: drew \"%3\", not \"%4\"").arg(r).arg(c).arg(text, want)));
            QVERIFY2(!outside, qPrintable(QStringLiteral("row %1 column %2: \"%3\" leaves its cell").arg(r).arg(c).arg(want)));
            left += layout.columns[c].width;
        }
    }
}

double sizeOf(const QList<DrawnText> &drawn, const QString &text)
{
    for (const DrawnText &t : drawn)
        if (t.text == text)
            return t.font.pointSizeF();
    return 0;
}

} // namespace

class TestReportRender : public QObject {
    Q_OBJECT

    ProgramFolderFixture fx;

    ReportLayout shipped(const QString &name)
    {
        ReportLayout layout;
        QString error;
        if (!layout.load(fx.file(name), &error))
            qWarning() << error;
        return layout;
    }

private slots:
    void initTestCase() { QVERIFY2(fx.ok(), qPrintable(fx.error())); }

    void fontWithARealBold_data()
    {
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<bool>("kept");
        // stands for a machine that has the layout's font
        QTest::newRow("installed") << "Noto Sans CJK TC" << true;
        QTest::newRow("missing") << "新細明體" << QFontDatabase::hasFamily(QStringLiteral("新細明體"));
    }
    void fontWithARealBold()
    {
        QFETCH(QString, wanted);
        QFETCH(bool, kept);
        const QString family = Report::fontFamily(wanted);
        if (kept) {
            QCOMPARE(family, wanted);
            return;
        }
        QVERIFY(family != wanted);
        QFont bold(family);
        bold.setBold(true);
        const QFontInfo info(bold);
        QCOMPARE(info.family(), family);
        QVERIFY2(QFontDatabase::bold(family, info.styleName()), qPrintable(info.styleName()));
        QVERIFY(QFontDatabase::writingSystems(family).contains(QFontDatabase::TraditionalChinese));
    }

    void fitText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("widthMm");
        QTest::addColumn<double>("heightMm");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<bool>("smaller");
        QTest::addColumn<int>("lines");   // 0: more than one
        const QString name = "客廳電視牆系統櫃訂製含五金配件及安裝工資另計，含運費與保固一年";
        QTest::newRow("fits") << "木作工程" << 72.0 << 6.0 << true << false << 1;
        QTest::newRow("long name wraps in its row") << name << 72.0 << 6.0 << true << true << 0;
        QTest::newRow("long name wraps") << name << 72.0 << 12.0 << true << false << 0;
        // on one line when that keeps it larger than wrapping would
        QTest::newRow("long name shrinks") << name << 72.0 << 4.0 << true << true << 1;
        QTest::newRow("number shrinks") << "999,999,999,999" << 24.0 << 12.0 << false << true << 1;
        QTest::newRow("number never wraps") << "-12,345,678.5" << 12.0 << 12.0 << false << true << 1;
    }
    void fitText()
    {
        QFETCH(QString, text);
        QFETCH(double, widthMm);
        QFETCH(double, heightMm);
        QFETCH(bool, wrap);
        QFETCH(bool, smaller);
        QFETCH(int, lines);
        RecordingDevice device(QSizeF(210, 297));
        QFont font(Report::fontFamily(QStringLiteral("新細明體")));
        font.setPointSizeF(10);
        const QSizeF box(px(widthMm), px(heightMm));
        const Report::Fit fit = Report::fitText(text, font, box, &device, wrap);
        QCOMPARE(fit.pointSize < 10, smaller);
        QCOMPARE(fit.lines.join(QString()), text);
        if (lines)
            QCOMPARE(fit.lines.size(), lines);
        else
            QVERIFY(fit.lines.size() > 1);
        font.setPointSizeF(fit.pointSize);
        const QFontMetricsF fm(font, &device);
        QVERIFY(Report::linePitch(font, &device) * fit.lines.size() <= box.height());
        for (const QString &line : fit.lines)
            QVERIFY2(fm.horizontalAdvance(line) <= box.width(), qPrintable(line));
    }

    void detailsDrawEveryCharacter()
    {
        const ReportLayout layout = shipped(QStringLiteral("pb.rpt"));
        ReportData data;
        data.fields.insert("con", "維斯克室內裝修設計工程有限公司附設建築物室內裝修專業技術人員事務所台北分公司");
        const QString longName = "客廳電視牆系統櫃訂製含五金配件及安裝工資另計（含運費與保固一年）";
        data.rows << QStringList{"壹拾壹", "木作工程", "", "", "", "", ""}
                  << QStringList{"1", longName + "W240xD60xH220cm", "式", "1,234.5", "12,345,678.5",
                                 "999,999,999,999", "含五金、運費及施工保固一年，另計"}
                  << QStringList{"12", "門片", "樘", "-12,345", "0.5", "-6,172.5", ""}
                  << QStringList{"", "小計", "", "", "", "999,999,999,992.5", ""};
        const QList<DrawnText> drawn = draw(layout, data);
        QVERIFY(!drawn.isEmpty());
        verifyCells(layout, data, drawn);
        QVERIFY(sizeOf(drawn, "999,999,999,999") < layout.fontSize);
        QCOMPARE(sizeOf(drawn, "門片"), layout.fontSize);
        // the firm's name is drawn whole and bold, in the face of the regular text, whose
        // glyphs copy as the ideographs drawn
        QString firm;
        for (const DrawnText &t : drawn)
            if (t.box.center().y() < px(9)) {
                firm += t.text;
                QVERIFY(t.font.bold());
                QCOMPARE(QFontInfo(t.font).family(), Report::textFamily(layout.fontFamily));
            }
        QCOMPARE(squeezed(firm), data.fields.value("con"));
    }

    void frontPageDrawsTheWholeTotalInWords_data()
    {
        QTest::addColumn<QString>("total");
        QTest::newRow("10 figures") << "9876543210";
        QTest::newRow("12 figures") << "999999999999";
    }
    void frontPageDrawsTheWholeTotalInWords()
    {
        QFETCH(QString, total);
        const ReportLayout layout = shipped(QStringLiteral("fp.rpt"));
        PageEnd pe;
        pe.design = FeeLine{Qt::Checked, "設計費", false, "1234.5", "12500", "15431250"};
        pe.taxIncluded = Qt::Checked;
        pe.total = total;
        pe.tax = total;
        pe.quoteTotal = total;
        ReportData data;
        data.rows = FrontPageLines({{"系統櫃及木作工程（含客廳、餐廳、主臥室與兒童房之收納櫃體）", total}}, pe, false);
        const QList<DrawnText> drawn = draw(layout, data);
        QVERIFY(!drawn.isEmpty());
        verifyCells(layout, data, drawn);
        QVERIFY(data.rows[5][1].contains(*ToChineseCapitals(total)));
    }

    void previewKeepsThePageSetUp()
    {
        QString error;
        QPrintPreviewDialog *preview = Report::preview(fx.file("fp.rpt"), fx.file("pt.db"), nullptr, &error);
        QVERIFY2(preview, qPrintable(error));
        QCOMPARE(preview->printer()->pageLayout().orientation(), QPageLayout::Portrait);
        QAction *landscape = nullptr;
        for (QAction *a : preview->findChildren<QAction *>())
            if (a->text() == QStringLiteral("Landscape"))
                landscape = a;
        QVERIFY(landscape);
        landscape->trigger();   // the preview draws the pages again
        QCoreApplication::processEvents();
        QCOMPARE(preview->printer()->pageLayout().orientation(), QPageLayout::Landscape);
        preview->close();
    }

    // The preview's print to a file writes beside the file and puts the report in its
    // place only when complete: on a full disk the earlier PDF stays and the user is told.
    void previewPrintToFileKeepsTheOldPdf()
    {
        QString error;
        QPrintPreviewDialog *preview = Report::preview(fx.file("pb.rpt"), fx.file("pt.db"), nullptr, &error);
        QVERIFY2(preview, qPrintable(error));
        auto *pages = preview->findChild<QPrintPreviewWidget *>();
        QVERIFY(pages);
        const QString pdf = fx.file("preview.pdf");
        const QByteArray old = "%PDF-1.4 the earlier print\n%%EOF\n";
        auto content = [&pdf] {
            QFile f(pdf);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        {
            QFile f(pdf);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(old), old.size());
        }
        // What the print dialog leaves on the printer when the user chose a file.
        preview->printer()->setOutputFormat(QPrinter::PdfFormat);
        preview->printer()->setOutputFileName(pdf);
        pages->updatePreview();   // the preview's own pages write no file
        QCoreApplication::processEvents();
        QCOMPARE(content(), old);

        DialogScript script;
        script.expectMessage(QStringLiteral("報表未能存成 PDF 檔，原有的檔案未變更。\n無法寫入 %1").arg(pdf))
            .withIcon(Dialogs::Icon::Critical);
        {
            FileSizeLimit full(1000);
            pages->print();   // what the preview does once its print dialog is accepted
        }
        QVERIFY(script.verify());
        QCOMPARE(content(), old);
        QVERIFY(!QFileInfo::exists(pdf + ".part"));
        QCOMPARE(preview->printer()->outputFileName(), pdf);

        pages->print();
        const QByteArray written = content();
        QVERIFY(written.startsWith("%PDF-"));
        QVERIFY(written.size() > 2000);
        preview->close();
    }

    // Whatever the umask, a report's PDF is its user's alone, printed to a file from the
    // preview as written by the PDF writer; a PDF written over keeps the permissions its
    // owner gave it.
    void pdfsAreTheOwnersAlone_data()
    {
        QTest::addColumn<bool>("fromPreview");
        QTest::addColumn<int>("oldMode");   // 0: no file there before
        QTest::addColumn<int>("mode");
        QTest::newRow("preview, new file") << true << 0 << 0600;
        QTest::newRow("preview, over a 0640 file") << true << 0640 << 0640;
        QTest::newRow("writer, new file") << false << 0 << 0600;
        QTest::newRow("writer, over a 0640 file") << false << 0640 << 0640;
    }
    void pdfsAreTheOwnersAlone()
    {
        QFETCH(bool, fromPreview);
        QFETCH(int, oldMode);
        QFETCH(int, mode);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("報表.pdf"));
        const QByteArray path = QFile::encodeName(pdf);
        const UmaskScope open(0);
        if (oldMode) {
            QFile f(pdf);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.close();
            QVERIFY(::chmod(path.constData(), mode_t(oldMode)) == 0);
        }
        QString error;
        if (fromPreview) {
            QPrintPreviewDialog *preview = Report::preview(fx.file("pb.rpt"), fx.file("pt.db"), nullptr, &error);
            QVERIFY2(preview, qPrintable(error));
            auto *pages = preview->findChild<QPrintPreviewWidget *>();
            QVERIFY(pages);
            preview->printer()->setOutputFormat(QPrinter::PdfFormat);
            preview->printer()->setOutputFileName(pdf);
            pages->print();
            preview->close();
        } else {
            QVERIFY2(Report::toPdf(fx.file("pb.rpt"), fx.file("pt.db"), pdf, &error), qPrintable(error));
        }
        QVERIFY(QFileInfo(pdf).size() > 2000);
        QCOMPARE(modeOf(path.constData()), mode_t(mode));
    }

    void pdfTextCopiesAsWritten()
    {
        // Copying or searching the PDF finds the ideographs that were drawn, not the radicals
        // that some faces draw with the same glyph (工 / ⼯, 金 / ⾦, 小 / ⼩).
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            VOSK_SKIP_UNLESS_CI("pdftotext is not installed (scripts/setup)");
        const ReportLayout layout = shipped(QStringLiteral("pb.rpt"));
        ReportData data;
        data.fields.insert("con", "大同木業工程行");   // bold, as are the title and the column headings
        data.fields.insert("en", "客廳工程");
        data.rows << QStringList{"1", "木作工程金屬小五金", "式", "1", "100", "100", "小心輕放"};
        const QString pdf = fx.file("search.pdf");
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            QVERIFY(Report::render(layout, data, &printer));
        }
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(60000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        for (const char *word : {"工程名稱: 客廳工程", "木作工程金屬小五金", "小心輕放"})
            QVERIFY2(text.contains(QString::fromUtf8(word)), qPrintable(text));
        for (const char *word : {"大同木業工程行", "報價明細表", "項次", "品名規格", "金額"})
            QVERIFY2(squeezed(text).contains(QString::fromUtf8(word)), qPrintable(word + QStringLiteral("\n") + text));
    }

    void pdfWrittenOnlyWhenItWas()
    {
        QString error;
        // an existing folder of that name: the file cannot be written
        const QString folder = fx.file("out.pdf");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(!Report::toPdf(fx.file("pb.rpt"), fx.file("pt.db"), folder, &error));
        QCOMPARE(error, QStringLiteral("無法寫入 %1").arg(folder));
        QVERIFY2(Report::toPdf(fx.file("pb.rpt"), fx.file("pt.db"), fx.file("pb.pdf"), &error), qPrintable(error));
    }


    // From the keyboard alone: Ctrl+P in the preview opens the print dialog, as the tool
    // bar's print button does (the tool bar takes no focus), and the dialog's keys write
    // the PDF; with Qt's own texts in English and in Chinese, as the program shows them.
    void previewPrintsByKeys_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::newRow("English") << false;
        QTest::newRow("Chinese") << true;
    }
    void previewPrintsByKeys()
    {
        QFETCH(bool, chinese);
        QTranslator translator;
        if (chinese) {
            QVERIFY2(translator.load(QLocale(QLocale::Chinese, QLocale::Taiwan), "qtbase", "_",
                                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)),
                     "Qt's zh_TW translations are not installed");
            QCoreApplication::installTranslator(&translator);
        }
        auto removeTranslator = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
        QString error;
        QPointer<QPrintPreviewDialog> preview = Report::preview(fx.file("pb.rpt"), fx.file("pt.db"), nullptr, &error);
        QVERIFY2(preview, qPrintable(error));
        auto closePreview = qScopeGuard([&preview] { if (preview) preview->close(); });
        preview->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(preview));
        const QString pdf = fx.file(chinese ? "按鍵列印.pdf" : "keys.pdf");
        bool typed = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QTRY_VERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
            auto closeDialog = qScopeGuard([dialog] { if (dialog->isVisible()) dialog->reject(); });
            auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
            QVERIFY(file);
            for (int i = 0; i < 20 && QApplication::focusWidget() != file; ++i)
                keyIntoFocus(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), file);
            keyIntoFocus(Qt::Key_A, Qt::ControlModifier);
            typeIntoFocus(pdf);
            typed = true;
            // A completion offered for the path takes the first Enter.
            for (int i = 0; i < 3 && dialog->isVisible(); ++i)
                keyIntoFocus(Qt::Key_Return);
        });
        QTest::keyClick(preview, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(typed);
        QTRY_VERIFY(!preview || !preview->isVisible());   // printed, the preview closes
        QFile written(pdf);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().startsWith("%PDF-"));
    }

    void qtDialogsSpeakChinese()
    {
        QTranslator t;
        QVERIFY2(t.load(QLocale(QLocale::Chinese, QLocale::Taiwan), "qtbase", "_",
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)),
                 "Qt's zh_TW translations are not installed");
        const QString text = t.translate("QPrintPreviewDialog", "Page setup");
        QVERIFY2(!text.isEmpty() && text != "Page setup", qPrintable(text));
    }
};

VOSK_TEST_MAIN(TestReportRender)
#include "test_report_render.moc"
