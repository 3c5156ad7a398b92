// Several copies of the program on one program folder print at once, each its own
// quotation: a workbook and the reports, over the statistics and report databases that
// they share. Every print succeeds and holds its own customer, lines and totals. The
// copies are separate processes: this program started again with VOSK_COPY set.
#include "TestSupport.h"

#include "QuoteWindowDriver.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/Worksheet.h"
#include "quotation/editor/LineGrid.h"
#include "quotation/editor/frmQ.h"
#include "shell/OpenMainDb.h"
#include "shell/ProgramFolder.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>

namespace {

constexpr int Copies = 4;
constexpr int Rounds = 3;

// Copy n's quotation: customer 客80n, one line of its own item, quantity 80n at 10.
QString customerOf(int n) { return QStringLiteral("客%1").arg(800 + n); }
QString itemOf(int n) { return QStringLiteral("品項%1號").arg(n); }
QString quantityOf(int n) { return QString::number(800 + n); }
QString amountOf(int n) { return QString::number((800 + n) * 10); }
// The amount as the report writes it, in groups of thousands.
QString groupedAmountOf(int n) { return QStringLiteral("8,0%1").arg(n * 10); }

// Every text of the workbook's cells (the layouts fill rows and columns well inside these).
QStringList workbookTexts(const QString &path)
{
    QStringList texts;
    Workbook wb;
    if (!wb.open(path))
        return texts;
    for (int s = 1; s <= wb.sheetCount(); ++s) {
        const Worksheet sheet = wb.sheet(s);
        for (int row = 1; row <= 120; ++row)
            for (int column = 1; column <= 12; ++column)
                if (const QString text = sheet.text(row, column); !text.isEmpty())
                    texts << text;
    }
    return texts;
}

QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// What of the other copies' quotations shows in `texts`.
QStringList othersIn(const QString &texts, int n)
{
    QStringList found;
    for (int other = 1; other <= Copies; ++other)
        if (other != n)
            for (const QString &mark : {customerOf(other), itemOf(other), amountOf(other), groupedAmountOf(other)})
                if (texts.contains(mark))
                    found << mark;
    return found;
}

} // namespace

// One copy of the program: its quotation window prints its quotation, round after round,
// while the other copies print theirs.
class CopyPrints : public QObject {
    Q_OBJECT

private slots:
    void printsItsOwnQuotation()
    {
        const int n = qEnvironmentVariableIntValue("VOSK_COPY");
        const QString home = ProgramFolder::path();
        Shared.UserRights = 0x0FFF;
        QVERIFY(OpenMainDb());
        qputenv("VOSK_SPREADSHEET", "true");
        qputenv("XDG_CACHE_HOME", QStringLiteral("%1/cache%2").arg(home).arg(n).toUtf8());

        frmQ w;
        w.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QuoteModel &doc = drive(w).doc();
        doc.addNodes(doc.tree.root(), {QStringLiteral("客廳")}, false, false);
        w.ShowNode(doc.tree.find(QStringLiteral("Ｑ‧客廳")));
        GridRow line(LineCol::Count);
        line[LineCol::Item] = itemOf(n);
        line[LineCol::Unit] = QStringLiteral("式");
        line[LineCol::Qty] = quantityOf(n);
        line[LineCol::Price] = QStringLiteral("10");
        line[LineCol::Amount] = amountOf(n);
        drive(w).setLines({line});
        w.txtCn->setText(customerOf(n));

        // Ready; all copies start printing together.
        QFile ready(QStringLiteral("%1/ready%2").arg(home).arg(n));
        QVERIFY(ready.open(QIODevice::WriteOnly));
        ready.close();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home + QStringLiteral("/go")), 60000);

        const bool withPdf = !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
        for (int round = 1; round <= Rounds; ++round) {
            // The single-sheet workbook: any refusal would be an unexpected message.
            {
                DialogScript script;
                script.expectOpenFile(home + QStringLiteral("/templates/PrintNF/單張報價單.xlsx"));
                w.mPs->trigger();
                QVERIFY(script.verify());
            }
            const QString texts = workbookTexts(drive(w).LastWorkbookPath()).join('\n');
            QVERIFY2(texts.contains(customerOf(n)) && texts.contains(itemOf(n)) && texts.contains(amountOf(n)),
                     qPrintable(texts));
            QVERIFY2(othersIn(texts, n).isEmpty(), qPrintable(othersIn(texts, n).join(' ')));
            QFile::remove(drive(w).LastWorkbookPath());

            // The reports: the menu fills the tables and waits, while the other copies
            // fill theirs; the preview then opened shows, prints and saves this quotation.
            w.mP->popup(w.mapToGlobal(QPoint(10, 10)));
            w.mP->hide();
            for (QAction *item : {w.mPfp, w.mPdt}) {
                item->trigger();
                QPrintPreviewDialog *preview = w.findChild<QPrintPreviewDialog *>(QStringLiteral("ReportPreview"));
                QVERIFY(preview);
                if (withPdf) {
                    const QString pdf = QStringLiteral("%1/copy%2-%3.pdf").arg(home).arg(n).arg(round);
                    preview->printer()->setOutputFormat(QPrinter::PdfFormat);
                    preview->printer()->setOutputFileName(pdf);
                    emit preview->paintRequested(preview->printer());
                    const QString text = pdfText(pdf);
                    QVERIFY2(text.contains(customerOf(n)) && text.contains(groupedAmountOf(n)), qPrintable(text));
                    if (item == w.mPdt)
                        QVERIFY2(text.contains(itemOf(n)), qPrintable(text));
                    QVERIFY2(othersIn(text, n).isEmpty(), qPrintable(othersIn(text, n).join(' ')));
                    QFile::remove(pdf);
                }
                preview->close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        }

        DialogScript script;
        script.expectMessage(QStringLiteral("是否儲存報價單 ?"), Dialogs::Answer::No);
        w.close();
        QVERIFY(script.verify());
    }
};

class TestCopiesPrint : public QObject {
    Q_OBJECT

private slots:
    void copiesOnOneFolderPrintTheirOwnQuotations()
    {
        ProgramFolderFixture fx;
        QVERIFY2(fx.ok(), qPrintable(fx.error()));
        runCopiesAtOnce(fx, Copies);
        if (QTest::currentTestFailed())
            return;
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    initTestEnvironment();
    QTEST_SET_MAIN_SOURCE_PATH
    int rc = 0;
    if (qEnvironmentVariableIsSet("VOSK_COPY")) {
        CopyPrints copy;
        rc = QTest::qExec(&copy, argc, argv);
    } else {
        TestCopiesPrint tc;
        rc = QTest::qExec(&tc, argc, argv);
    }
    Shared = SharedState{};
    return rc;
}

#include "test_copies_print.moc"
