// The prints of the vocabulary, customer and statistics windows over a template that is
// no workbook or a hostile one: the user is told which file and why, and no workbook is
// written or opened.
#include "TestSupport.h"
#include "../../platform/XlsxFixture.h"

#include "platform/workbook/Workbook.h"
#include "quotation/editor/LineGrid.h"
#include "quotation/editor/frmQ.h"
#include "quotation/files/frmCal.h"
#include "QuoteWindowDriver.h"
#include "QuoteWindowFixture.h"
#include "records/frmCus.h"
#include "records/frmPrt.h"
#include "records/frmPsel.h"
#include "vocabulary/frmEng.h"

#include <QDir>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

// Replaces the installed template by a damaged one.
bool damage(const QString &path, const QString &how)
{
    // Removing first lets a new file be created in its place, where writing into the installed one
    // directly would fail.
    QFile::remove(path);   // installed read-only
    if (how == QLatin1String("text")) {
        QFile f(path);
        // The file gets nine bytes of plain text with no zip structure at all. The result is true
        // only when the file opened and something was written.
        return f.open(QIODevice::WriteOnly) && f.write("just text") > 0;
    }
    // The other cases start from the parts of a one-sheet fixture workbook and alter them before
    // they are written out as the package.
    XlsxFixture book;
    book.sheets = {QString()};
    QMap<QString, QByteArray> parts = book.parts();
    // Any other `how`, such as "part outside", adds a part whose name begins with "../" and so
    // points outside the package.
    if (how == QLatin1String("no content types"))
        parts.remove(QStringLiteral("[Content_Types].xml"));
    else
        parts[QStringLiteral("../統計.xml")] = QByteArray("<x/>");
    return XlsxFixture::writeParts(path, parts);
}

}   // namespace

// Each data row damages one template in the program folder and runs one print against it, with a
// single message expected. It then checks that the cache folder holds no workbook.
class TestUnusableTemplates : public QObject {
    Q_OBJECT

    QuoteWindowFixture window;
    // It is made anew in init, so a workbook written by an earlier row cannot count for or against
    // this one.
    std::unique_ptr<QTemporaryDir> cache;   // where a written workbook would go
    // This is the parent of the polling timers. Cleanup deletes those whose window never showed,
    // so no step from a failed row runs during the next row.
    QObject steps;   // the pending steps in modal windows

    // Runs `step` once a window of type T is the active modal one; one still open
    // afterwards is closed, so that a failed check never leaves the test waiting.
    template <typename T>
    void whenModalShows(std::function<void(T *)> step)
    {
        auto *poll = new QTimer(&steps);
        connect(poll, &QTimer::timeout, poll, [poll, step] {
            // The print buttons open their windows modally and block until those close. The step
            // therefore runs from this timer inside that window's event loop, which polls every 10
            // ms.
            auto *dlg = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!dlg || !dlg->isVisible())
                return;
            // The timer is stopped before the step runs, so a step that opens a nested modal
            // window is not entered again by this same timer.
            poll->stop();
            poll->deleteLater();
            step(dlg);
            if (dlg->isVisible())
                dlg->reject();
        });
        poll->start(10);
    }

    void printVocabulary()
    {
        frmEng eng;
        eng.show();
        eng.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&eng));
        QTest::mouseClick(eng.cmdPrK, Qt::LeftButton);
        QVERIFY(eng.ani->isHidden());
    }

    void printCustomerList()
    {
        QVariantList customer{QStringLiteral("01001"), QStringLiteral("乙商行"), QStringLiteral("乙商")};
        while (customer.size() < 35)
            customer << QString();
        QVERIFY(Shared.MainDb.insertRow(QStringLiteral("客戶"), customer, IgnoreDbError));
        // This resets the window's saved record state, so an earlier row leaves nothing behind.
        frmCus::state() = RecordState{};
        frmCus cus;
        cus.show();
        cus.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&cus));
        // The frmPrt step is registered inside the frmPsel step, before cmdNext is clicked. Its
        // timer is therefore already polling when the field window opens from that click.
        whenModalShows<frmPsel>([this](frmPsel *chooser) {
            QTest::mouseClick(chooser->oPsel1, Qt::LeftButton);
            whenModalShows<frmPrt>([](frmPrt *fields) {
                // The first field moves from lstOr into lstTa, so the print runs with exactly one
                // field. Command1 then leaves the window.
                QListWidgetItem *first = fields->lstOr->item(0);
                QVERIFY(first);
                QTest::mouseClick(fields->lstOr->viewport(), Qt::LeftButton, {},
                                  fields->lstOr->visualItemRect(first).center());
                QTest::mouseClick(fields->cmAd, Qt::LeftButton);
                QCOMPARE(fields->lstTa->count(), 1);
                QTest::mouseClick(fields->cmdP, Qt::LeftButton);
                QVERIFY(fields->ani->isHidden());
                QTest::mouseClick(fields->Command1, Qt::LeftButton);
            });
            QTest::mouseClick(chooser->cmdNext, Qt::LeftButton);
        });
        // This click comes last because it blocks until the chain of modal windows has closed.
        QTest::mouseClick(cus.cmdPp, Qt::LeftButton);
    }

    void printStatistics()
    {
        window.showWindow();
        // The quotation gets one line before mCalA_Click opens the statistics window, which the
        // step below then drives.
        drive(*window.w).setCell(1, LineCol::Item, QStringLiteral("木門"));
        whenModalShows<frmCal>([](frmCal *stats) {
            QTest::mouseClick(stats->Command3, Qt::LeftButton);
            QVERIFY(stats->ani->isHidden());
            stats->close();
        });
        window.w->mCalA_Click();
    }

private slots:
    void init()
    {
        window.openFolder(0x0FFF);
        qputenv("VOSK_SPREADSHEET", "true");   // a program that opens nothing
        cache = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CACHE_HOME", cache->path().toUtf8());
    }
    void cleanup()
    {
        qDeleteAll(steps.findChildren<QTimer *>());
        qunsetenv("VOSK_SPREADSHEET");
        qunsetenv("XDG_CACHE_HOME");
        window.close();
    }

    void unusableTemplateIsTold_data()
    {
        QTest::addColumn<QString>("print");
        QTest::addColumn<QString>("templateFile");   // in the program folder
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");        // %1 the template's path
        QTest::newRow("vocabulary, not a workbook")
            << "vocabulary" << "Pother/工程類別.xlsx" << "text"
            << "無法開啟範本檔案\r\n%1\r\n檔案不是完整的 .xlsx 活頁簿";
        QTest::newRow("customer list, no content types")
            << "customers" << "Pother/客戶資料.xlsx" << "no content types"
            << "無法開啟範本檔\n%1\n範本缺少「[Content_Types].xml」";
        QTest::newRow("statistics, a part outside the package")
            << "statistics" << "Pother/統計.xlsx" << "part outside"
            << "無法開啟範本 %1\r\n範本的組件名稱「../統計.xml」指向範本以外的位置";
    }
    void unusableTemplateIsTold()
    {
        QFETCH(QString, print);
        QFETCH(QString, templateFile);
        QFETCH(QString, how);
        QFETCH(QString, message);
        const QString path = window.fx->file(templateFile);
        QVERIFY(damage(path, how));
        DialogScript script;
        // The message shows the path with native separators, so the expected text is built the
        // same way.
        script.expectMessage(message.arg(QDir::toNativeSeparators(path)));
        if (print == QLatin1String("vocabulary"))
            printVocabulary();
        else if (print == QLatin1String("customers"))
            printCustomerList();
        else
            printStatistics();
        QVERIFY(script.verify());
        // A refused template must leave no .xlsx in the cache folder, since nothing was to be
        // written or opened.
        QVERIFY(QDir(Workbook::cacheFolder()).entryList({QStringLiteral("*.xlsx")}).isEmpty());
    }
};

VOSK_TEST_MAIN(TestUnusableTemplates)
#include "test_unusable_templates.moc"
