// Reading the workbook print settings of the program folder.
#include "TestSupport.h"

#include "platform/textfile/TextFile.h"
#include "shell/PrintSettings.h"
#include "shell/SharedState.h"

#include <QFile>

// Each slot builds its own ProgramFolderFixture, writes Xp.ini and fastP.ini into it, calls
// LoadPrintSettings and reads the results back from Shared.
class TestPrintSettings : public QObject {
    Q_OBJECT
private slots:
    void loadPrintSettings()
    {
        ProgramFolderFixture fx;
        QVERIFY2(fx.ok(), qPrintable(fx.error()));
        // The five lines map by position to start row, start column, page top-left, page
        // bottom-right and rows per page, as the comparisons below check.
        QVERIFY(TextFile::writeLines(fx.file("Xp.ini"), {"10", "B", "B2", "H40", "25"}));
        QVERIFY(TextFile::writeLines(fx.file("fastP.ini"), {"1"}));
        LoadPrintSettings();
        QCOMPARE(Shared.XlStartRow, "10");
        QCOMPARE(Shared.XlStartCol, "B");
        QCOMPARE(Shared.XlPageTopLeft, "B2");
        QCOMPARE(Shared.XlPageBottomRight, "H40");
        QCOMPARE(Shared.XlRowsPerPage, "25");
        QVERIFY(Shared.XlFixedHeader);

        // Writing "0" to the flag file and loading again shows that each load reassigns
        // XlFixedHeader, instead of only ever setting it.
        QVERIFY(TextFile::writeLines(fx.file("fastP.ini"), {"0"}));
        LoadPrintSettings();
        QVERIFY(!Shared.XlFixedHeader);
    }

    void loadPrintSettingsDefaults()
    {
        ProgramFolderFixture fx;
        QVERIFY2(fx.ok(), qPrintable(fx.error()));
        // Short file: the missing lines take the defaults.
        QVERIFY(TextFile::writeLines(fx.file("Xp.ini"), {"12", "C"}));
        QVERIFY(TextFile::writeLines(fx.file("fastP.ini"), {}));
        // The flag is set true first, so the check below proves that an empty fastP.ini clears it
        // rather than leaving the old value.
        Shared.XlFixedHeader = true;
        LoadPrintSettings();
        QCOMPARE((QStringList{Shared.XlStartRow, Shared.XlStartCol, Shared.XlPageTopLeft,
                              Shared.XlPageBottomRight, Shared.XlRowsPerPage}),
                 (QStringList{"12", "C", "A1", "G39", "30"}));
        QVERIFY(!Shared.XlFixedHeader);

        // Missing files.
        QVERIFY(QFile::remove(fx.file("Xp.ini")));
        QVERIFY(QFile::remove(fx.file("fastP.ini")));
        // With both files gone even the first two values fall back, to "8" and "A", while the
        // short file above kept its own "12" and "C".
        Shared.XlFixedHeader = true;
        LoadPrintSettings();
        QCOMPARE((QStringList{Shared.XlStartRow, Shared.XlStartCol, Shared.XlPageTopLeft,
                              Shared.XlPageBottomRight, Shared.XlRowsPerPage}),
                 (QStringList{"8", "A", "A1", "G39", "30"}));
        QVERIFY(!Shared.XlFixedHeader);
    }
};

VOSK_TEST_MAIN(TestPrintSettings)
#include "test_print_settings.moc"
