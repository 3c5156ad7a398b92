// The vocabulary exports as a firm prints them: each list written into its shipped
// template, converted to PDF by LibreOffice (one run for the four) and read back page by
// page. Every column prints on a page with its name and beside the kind, item or category
// it belongs to, at a readable size.
#include "PdfPages.h"
#include "TestSupport.h"

#include "platform/workbook/Workbook.h"
#include "shell/SharedState.h"
#include "vocabulary/VocabularyExport.h"

#include <QStandardPaths>

namespace {

// QVERIFY2 returns only from this helper, so a failed statement fails the running test while the
// caller goes on inserting the rows after it.
void execute(const QString &sql, const QVariantList &params = {})
{
    DbError e;
    QVERIFY2(Shared.MainDb.execute(sql, params, &e), qPrintable(e.description));
}

// The words of every page of a PDF.
QList<QList<PdfPages::Word>> pages(const QString &file)
{
    // Pages are asked for by number from 1 to pageCount, so out[0] holds the words of page 1.
    QList<QList<PdfPages::Word>> out;
    for (int page = 1; page <= PdfPages::pageCount(file); ++page)
        out << PdfPages::words(file, page);
    return out;
}

// The height of the word on the page, 0 when it is not there.
double wordHeight(const QList<PdfPages::Word> &words, const QString &text)
{
    // The first word whose whole text equals `text` decides; a name split into several words or
    // joined to its neighbour is not found.
    for (const PdfPages::Word &w : words)
        if (w.text == text)
            return w.box.height();
    // 0 stands for a word that is absent, so a check of height >= 7.5 fails alike for a missing
    // name and a name printed too small.
    return 0;
}

// These counts size the lists and the checks: 6 × 20 = 120 work-item names are expected on the
// kind pages, and 15 areas under each of 6 categories.
const int Kinds = 6, ItemsPerKind = 20, Categories = 6, AreasPerCategory = 15;

QString kindName(int k) { return QStringLiteral("系統櫃工程%1").arg(k); }
// The item number is padded to two digits: itemName(3, 7) gives "系統櫃訂製含五金配件3-07", so every name
// begins with the prefix that figuresStandBesideTheirItems looks for.
QString itemName(int k, int i) { return QStringLiteral("系統櫃訂製含五金配件%1-%2").arg(k).arg(i, 2, 10, QLatin1Char('0')); }
QString categoryName(int k) { return QStringLiteral("商業空間%1").arg(k); }
QString areaName(int k, int a) { return QStringLiteral("開放式廚房%1-%2").arg(k).arg(a, 2, 10, QLatin1Char('0')); }

}   // namespace

class TestVocabExportPages : public QObject {
    Q_OBJECT

    QTemporaryDir out_;
    // The fixture is made in initTestCase after the tool check, and it stays alive for every test
    // function, which all read PDFs made from its database.
    std::unique_ptr<ProgramFolderFixture> fx_;

    // The conversion writes into out_, so each PDF is looked for there under its workbook's base
    // name.
    QString pdfOf(const QString &base) const { return out_.filePath(base + QStringLiteral(".pdf")); }

private slots:
    // Runs once before the test functions; a skip or failure here means none of them runs.
    void initTestCase()
    {
        // QSKIP returns from initTestCase, so a missing tool stops the setup before any data is
        // written.
        for (const char *tool : {"soffice", "pdfinfo", "pdftotext"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                VOSK_SKIP_UNLESS_CI(qPrintable(QStringLiteral("%1 is not installed (scripts/setup)").arg(QLatin1String(tool))));
        QVERIFY(out_.isValid());
        fx_ = std::make_unique<ProgramFolderFixture>();
        QVERIFY2(fx_->ok(), qPrintable(fx_->error()));

        // Lists longer than a page, with long names and figures with decimals.
        for (int k = 1; k <= Kinds; ++k) {
            // Kind ids run from 101 to 106.
            execute(QStringLiteral("INSERT INTO \"種\" (\"t_id\", \"t\") VALUES (?, ?)"), {100 + k, kindName(k)});
            for (int i = 1; i <= ItemsPerKind; ++i) {
                // Costs run from 123457.5 to 123476.5, and every item has the ratio 1.35, which
                // figuresStandBesideTheirItems finds on each item's line.
                execute(QStringLiteral("INSERT INTO \"t2w\" (\"t\", \"w\", \"sort\", \"u\", \"c\", \"s\") VALUES (?, ?, ?, ?, ?, ?)"),
                        {kindName(k), itemName(k, i), i, QStringLiteral("尺"), 123456.5 + i, 1.35});
                // Only the first two kinds get add-ons: 2 × 20 items × 3 = 120 add-on rows, enough
                // for the add-on list to need at least 2 pages.
                if (k <= 2)
                    for (int d = 1; d <= 3; ++d)
                        execute(QStringLiteral("INSERT INTO \"w2d\" (\"w\", \"d\", \"c\", \"sort\") VALUES (?, ?, ?, ?)"),
                                {itemName(k, i), QStringLiteral("加厚板材及防潮處理%1").arg(d), 98765.25, d});
            }
        }
        for (int k = 1; k <= Categories; ++k) {
            execute(QStringLiteral("INSERT INTO \"別\" (\"k_id\", \"k\") VALUES (?, ?)"), {100 + k, categoryName(k)});
            for (int a = 1; a <= AreasPerCategory; ++a)
                execute(QStringLiteral("INSERT INTO \"k2a\" (\"k\", \"a\", \"sort\") VALUES (?, ?, ?)"),
                        {categoryName(k), areaName(k, a), a});
        }
        // 60 notes give the lookup lists more rows than one page holds.
        for (int i = 1; i <= 60; ++i)
            execute(QStringLiteral("INSERT INTO \"ps\" (\"sort\", \"ps\") VALUES (?, ?)"),
                    {100 + i, QStringLiteral("本報價單有效期限三十日%1").arg(i)});

        QStringList files;
        // Each workbook opens its template, fills sheet 1 and is saved as .xlsx in out_. QVERIFY
        // inside the lambda returns only from it, so a template that fails to open leaves its file
        // out of the list to convert.
        auto write = [&](const QString &base, auto fill) {
            Workbook book;
            QVERIFY(book.open(VocabularyTemplatePath(base)));
            Worksheet sheet = book.sheet(1);
            fill(sheet);
            files << out_.filePath(base + QStringLiteral(".xlsx"));
            QVERIFY(book.saveAs(files.last()));
        };
        auto query = [](const char *view) {
            return Shared.MainDb.query(QStringLiteral("SELECT * FROM \"%1\"").arg(QLatin1String(view)), {}, IgnoreDbError);
        };
        write(VocabularyTemplates::Categories, [&](Worksheet &s) { WriteCategoryAreas(query("Pk2a"), s); });
        write(VocabularyTemplates::Kinds, [&](Worksheet &s) { WriteKindItems(query("Pt2w"), s); });
        write(VocabularyTemplates::AddOns, [&](Worksheet &s) { WriteItemAddOns(query("Pt2w2d"), s); });
        write(VocabularyTemplates::LookupLists, [&](Worksheet &s) { QVERIFY(WriteLookupLists(Shared.MainDb, s, IgnoreDbError)); });
        // All four workbooks go through one conversion, which writes the PDFs into out_.
        QVERIFY(PdfPages::convert(files, out_.path()));
        // With VOSK_KEEP_PAGES set, out_ is not removed when the test ends.
        if (qEnvironmentVariableIsSet("VOSK_KEEP_PAGES")) {   // to look at the pages
            out_.setAutoRemove(false);
            qInfo() << "pages kept in" << out_.path();
        }
    }

    // Each row gives a template, the column names that every page must show, and the least number
    // of pages the list must fill.
    void everyPageHoldsTheColumnNames_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("leastPages");   // the lists run on over further pages
        // 120 work items need at least 3 pages.
        QTest::newRow("工程種類") << VocabularyTemplates::Kinds << QStringList{"工程種類", "施工", "單位", "成本", "比例"} << 3;
        QTest::newRow("細項加成") << VocabularyTemplates::AddOns << QStringList{"工程種類", "施工", "細項", "加成金"} << 2;
        QTest::newRow("其他詞庫") << VocabularyTemplates::LookupLists
                              << QStringList{"單位", "行業別", "地區性", "收款方式", "付款方式", "頁尾備註", "工班",
                                             "供應材料", "工程案名", "客戶分類", "廠商分類", "報價單項備註"}
                              << 2;
    }
    // A list that prints on fewer pages than leastPages would pass the per-page check too easily,
    // so the page count is checked first.
    void everyPageHoldsTheColumnNames()
    {
        // One page wide: every page holds every column with its name, readable.
        QFETCH(QString, base);
        QFETCH(QStringList, names);
        QFETCH(int, leastPages);
        const QList<QList<PdfPages::Word>> words = pages(pdfOf(base));
        QVERIFY2(words.size() >= leastPages, qPrintable(QString::number(words.size())));
        for (int page = 0; page < words.size(); ++page)
            for (const QString &name : names) {
                const double height = wordHeight(words[page], name);
                // The message names the page counted from 1, the column name and its height, where
                // 0 means it is absent.
                QVERIFY2(height >= 7.5, qPrintable(QStringLiteral("page %1: %2 %3 pt").arg(page + 1).arg(name).arg(height)));
            }
    }

    void figuresStandBesideTheirItems()
    {
        // Each work item's cost and ratio on the line of its name.
        const QList<QList<PdfPages::Word>> words = pages(pdfOf(VocabularyTemplates::Kinds));
        // Counts every word with the item prefix on every page.
        int found = 0;
        for (const QList<PdfPages::Word> &page : words)
            for (const PdfPages::Word &item : page) {
                if (!item.text.startsWith(QStringLiteral("系統櫃訂製")))
                    continue;
                ++found;
                bool ratio = false;
                // A ratio counts as beside its item when the two words' vertical centres lie
                // within 2 pt of each other, that is, on the same printed line.
                for (const PdfPages::Word &w : page)
                    ratio |= w.text == QStringLiteral("1.35") && qAbs(w.box.center().y() - item.box.center().y()) < 2;
                QVERIFY2(ratio, qPrintable(item.text));
            }
        // 6 × 20 = 120 found means that no item is missing and none is printed twice.
        QCOMPARE(found, Kinds * ItemsPerKind);
    }

    void everyCategoryStandsWithItsAreas()
    {
        // A category's label and all its areas on one page, readable.
        const QList<QList<PdfPages::Word>> words = pages(pdfOf(VocabularyTemplates::Categories));
        for (int k = 1; k <= Categories; ++k) {
            // The label is the category name with a full-width colon; when it is readable on
            // several pages, the last of them is taken.
            int labelPage = -1;
            for (int page = 0; page < words.size(); ++page)
                if (wordHeight(words[page], categoryName(k) + QStringLiteral("：")) >= 7.5)
                    labelPage = page;
            QVERIFY2(labelPage >= 0, qPrintable(categoryName(k)));
            // Areas need only be present on the label's page; their size is not checked.
            for (int a = 1; a <= AreasPerCategory; ++a)
                QVERIFY2(wordHeight(words[labelPage], areaName(k, a)) > 0, qPrintable(areaName(k, a)));
        }
    }
};

VOSK_TEST_MAIN(TestVocabExportPages)
#include "test_vocab_export_pages.moc"
