// The print settings window: loading, the letter spin button, 套用 and 離開.
#include "TestSupport.h"
#include "../../platform/XlsxFixture.h"

#include "platform/textfile/TextFile.h"
#include "quotation/workbooks/frmXlSet.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {
// Reads a file into a list so that a whole file can be compared line by line; the return value of
// readLines is ignored, so the test compares whatever it put into the list.
QStringList lines(const QString &path)
{
    QStringList l;
    TextFile::readLines(path, &l);
    return l;
}
}   // namespace

// Each test builds its own ProgramFolderFixture and then the window, so the window loads from that
// folder. The test then checks Xp.ini, fastP.ini and the fields of Shared that 套用 (Command1) or 離開
// (Command2) leave behind.
class TestXlSet : public QObject {
    Q_OBJECT
private slots:
    // Xp.ini holds five lines in order: start row, column letter, top-left cell, bottom-right cell
    // and rows per page. A fastP.ini of "1" turns on ckf.
    void loadsTheFiles()
    {
        ProgramFolderFixture fx;
        QVERIFY(TextFile::writeLines(fx.file("Xp.ini"), {"10", "B", "A3", "H41", "25"}));
        QVERIFY(TextFile::writeLines(fx.file("fastP.ini"), {"1"}));
        frmXlSet w;
        QCOMPARE(w.windowTitle(), QStringLiteral("列印設定"));
        QCOMPARE(w.txtLU->text(), QStringLiteral("A3"));
        QCOMPARE(w.txtRD->text(), QStringLiteral("H41"));
        QCOMPARE(w.txtRow->text(), QStringLiteral("10"));
        // txtCol shows the code of the letter loaded into Text3 (66 for B) and stays hidden, as
        // the next check shows.
        QCOMPARE(w.txtCol->text(), QStringLiteral("66"));
        QCOMPARE(w.Text3->text(), QStringLiteral("B"));
        QCOMPARE(w.txtPr->text(), QStringLiteral("25"));
        QVERIFY(w.ckf->isChecked());
        QVERIFY(!w.txtCol->isVisibleTo(&w));
    }

    // UpDown2 holds the letter's code: 65 shows A and 90 shows Z. Stepping past either end keeps
    // the letter at that end, and stepping down from 90 gives Y.
    void letterSpinStopsAtAAndZ()
    {
        ProgramFolderFixture fx;
        frmXlSet w;
        w.show();
        w.UpDown2->setValue(65);
        w.UpDown2->stepDown();
        QCOMPARE(w.Text3->text(), QStringLiteral("A"));
        w.UpDown2->setValue(90);
        w.UpDown2->stepUp();
        QCOMPARE(w.Text3->text(), QStringLiteral("Z"));
        QCOMPARE(w.txtCol->text(), QStringLiteral("90"));
        w.UpDown2->stepDown();
        QCOMPARE(w.Text3->text(), QStringLiteral("Y"));
        // UpDown1 writes its value into txtRow.
        w.UpDown1->setValue(12);
        QCOMPARE(w.txtRow->text(), QStringLiteral("12"));
        // Typing a letter moves the code with it.
        w.Text3->clear();
        // The link also works the other way: after Text3 is cleared, typing D sets the code to 68.
        QTest::keyClicks(w.Text3, QStringLiteral("D"));
        QCOMPARE(w.txtCol->text(), QStringLiteral("68"));
    }

    // Each row gives the number of "can't" messages to expect, one for each corner cell that is
    // not a capital letter and row, such as "a1", "1G" or an empty box. Every row is still applied
    // and saved.
    void applyWritesFilesAndSharedSettings_data()
    {
        QTest::addColumn<QString>("topLeft");
        QTest::addColumn<QString>("bottomRight");
        QTest::addColumn<int>("warnings");
        QTest::newRow("both right") << "A1" << "G39" << 0;
        QTest::newRow("small letter") << "a1" << "G39" << 1;
        QTest::newRow("both wrong") << "a1" << "1G" << 2;
        QTest::newRow("empty") << "" << "G39" << 1;
    }
    void applyWritesFilesAndSharedSettings()
    {
        QFETCH(QString, topLeft);
        QFETCH(QString, bottomRight);
        QFETCH(int, warnings);
        ProgramFolderFixture fx;
        frmXlSet w;
        w.show();
        w.txtLU->setText(topLeft);
        w.txtRD->setText(bottomRight);
        w.txtRow->setText(QStringLiteral("9"));
        // Code 67 gives the letter C, which is what the second line of Xp.ini and
        // Shared.XlStartCol must hold.
        w.UpDown2->setValue(67);
        w.txtPr->setText(QStringLiteral("28"));
        w.ckf->setChecked(true);
        DialogScript script;
        for (int i = 0; i < warnings; ++i)
            script.expectMessage(QStringLiteral("can't")).withIcon(Dialogs::Icon::None);
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        QVERIFY(script.verify());
        QCOMPARE(lines(fx.file("Xp.ini")), (QStringList{"9", "C", topLeft, bottomRight, "28"}));
        QCOMPARE(lines(fx.file("fastP.ini")), QStringList{"1"});
        QCOMPARE(Shared.XlStartRow, QStringLiteral("9"));
        QCOMPARE(Shared.XlStartCol, QStringLiteral("C"));
        QCOMPARE(Shared.XlPageTopLeft, topLeft);
        QCOMPARE(Shared.XlPageBottomRight, bottomRight);
        QCOMPARE(Shared.XlRowsPerPage, QStringLiteral("28"));
        QVERIFY(Shared.XlFixedHeader);
        // 套用 saves without closing the window; only 離開 hides it.
        QVERIFY(w.isVisible());   // the window stays open
    }

    // Each row pairs a block and row counts that must be refused with text that the warning must
    // contain. Rows without a block of their own rely on the fixture's block ending at row 39.
    void applyRefusesWhatCannotPrint_data()
    {
        QTest::addColumn<QString>("topLeft");
        QTest::addColumn<QString>("bottomRight");
        QTest::addColumn<QString>("startRow");
        QTest::addColumn<QString>("rowsPerPage");
        QTest::addColumn<QString>("message");
        QTest::newRow("start row past the block") << "A1" << "G39" << "60" << "30" << "起始列 60 不在頁面範圍的第 1 到 39 列之內";
        QTest::newRow("no rows per page") << "A1" << "G39" << "8" << "0" << "每一頁列數 0 太少";
        QTest::newRow("five rows per page") << "A1" << "G39" << "8" << "5" << "每一頁列數 5 太少";
        QTest::newRow("two capitals") << "AA1" << "G39" << "8" << "30" << "頁面範圍「AA1」到「G39」";
        // Both rows must fail as too large for the sheet, not as a wrong order or a wrong count.
        QTest::newRow("block past the sheet") << "A1" << "G2147483647" << "8" << "30" << "列數超出工作表的範圍";
        QTest::newRow("rows per page past the sheet") << "A1" << "G39" << "8" << "2147483000" << "列數超出工作表的範圍";
        // the sheet must hold a second page below the block
        QTest::newRow("whole sheet, 8 rows a page") << "A1" << "G1048576" << "65" << "8"
                                                    << "頁面範圍「A1」到「G1048576」太高，工作表放不下第二頁：列數超出工作表的範圍";
        QTest::newRow("whole sheet, 30 rows a page") << "A1" << "G1048576" << "65" << "30"
                                                     << "頁面範圍「A1」到「G1048576」太高";
        QTest::newRow("last row 1048000") << "A1" << "G1048000" << "65" << "8" << "頁面範圍「A1」到「G1048000」太高";
        // Half the sheet is 524288 rows. A block ending at row 524289 therefore leaves too few
        // rows under it for a second copy.
        QTest::newRow("just past half the sheet") << "A1" << "G524289" << "8" << "30" << "頁面範圍「A1」到「G524289」太高";
        // numbers quoted as typed, not as counted
        QTest::newRow("start row -3") << "A1" << "G39" << "-3" << "30" << "起始列 -3 不在頁面範圍的第 1 到 39 列之內";
        // 3.5 is quoted as typed, not rounded. In the next row, 33.5 rows from start row 8 run
        // past row 39.
        QTest::newRow("3.5 rows per page") << "A1" << "G39" << "8" << "3.5" << "每一頁列數 3.5 太少";
        QTest::newRow("33.5 rows past the block") << "A1" << "G39" << "8" << "33.5"
                                                  << "從起始列 8 起的 33.5 列超出頁面範圍的最後一列（第 39 列）";
        // tried on the installed templates
        QTest::newRow("start row in the headings") << "A1" << "G39" << "4" << "30"
                                                   << "起始列 4 落在範本的表頭裡：範本「封面」A4 的「客戶名稱：#客戶名稱#」";
        QTest::newRow("block narrower than the template") << "A1" << "E39" << "8" << "30"
                                                          << "頁面範圍到 E 行為止，範本「封面」F3 的「報　價　單」在它的右邊";
    }
    void applyRefusesWhatCannotPrint()
    {
        // The value is told and nothing is saved: neither file nor the shared settings.
        QFETCH(QString, topLeft);
        QFETCH(QString, bottomRight);
        QFETCH(QString, startRow);
        QFETCH(QString, rowsPerPage);
        QFETCH(QString, message);
        ProgramFolderFixture fx;
        // The file is read before the window is built, so it can be compared after the refused 套用.
        const QStringList xp = lines(fx.file("Xp.ini"));
        frmXlSet w;
        w.show();
        const QString keptRows = Shared.XlRowsPerPage;
        w.txtLU->setText(topLeft);
        w.txtRD->setText(bottomRight);
        w.txtRow->setText(startRow);
        w.txtPr->setText(rowsPerPage);
        w.ckf->setChecked(true);
        DialogScript script;
        // With containing(), the listed text need only be part of the warning. The next check
        // requires the warning to end with 列印設定未套用.
        script.expectMessage(message).containing().withIcon(Dialogs::Icon::Warning);
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        QVERIFY(script.verify());
        QVERIFY(script.seen().first().text.endsWith(QStringLiteral("列印設定未套用")));
        QCOMPARE(lines(fx.file("Xp.ini")), xp);
        // ckf was checked, yet fastP.ini still reads 0 and XlFixedHeader stays false, because a
        // refusal saves neither.
        QCOMPARE(lines(fx.file("fastP.ini")), QStringList{"0"});
        QCOMPARE(Shared.XlRowsPerPage, keptRows);
        QVERIFY(!Shared.XlFixedHeader);
        QVERIFY(w.isVisible());
    }

    // The row numbers are read as typed, as the number boxes read a number: with groups,
    // full width or blanks around as they show, and saved so; a text that reads no number
    // whole is refused and nothing is saved. The spin buttons follow the number read.
    void applyReadsRowNumbersAsTyped_data()
    {
        QTest::addColumn<QString>("startRow");
        QTest::addColumn<QString>("rowsPerPage");
        QTest::addColumn<QString>("message");     // "" when applied
        QTest::addColumn<QStringList>("saved");   // 起始列, 每一頁列數 in Xp.ini
        QTest::newRow("full width") << QStringLiteral("１０") << QStringLiteral("２５") << ""
                                    << QStringList{"10", "25"};
        QTest::newRow("blanks around") << " 9 " << "28 " << "" << QStringList{"9", "28"};
        // "1,000" is read as 1000. Start row 8 plus 1000 rows passes the block's last row, 39, so
        // this row is refused by the range check, not as unreadable.
        QTest::newRow("groups") << "8" << "1,000" << "從起始列 8 起的 1000 列超出頁面範圍的最後一列（第 39 列）\n列印設定未套用"
                                << QStringList();
        // A group with a single digit, a trailing word or an empty box does not read whole as a
        // number. Each gives 請輸入數字 and leaves Xp.ini unchanged.
        QTest::newRow("a group of one") << "1,0" << "30" << "請輸入數字" << QStringList();
        QTest::newRow("a word after") << "8" << QStringLiteral("30列") << "請輸入數字" << QStringList();
        QTest::newRow("empty") << "" << "30" << "請輸入數字" << QStringList();
    }
    void applyReadsRowNumbersAsTyped()
    {
        QFETCH(QString, startRow);
        QFETCH(QString, rowsPerPage);
        QFETCH(QString, message);
        QFETCH(QStringList, saved);
        ProgramFolderFixture fx;
        const QStringList xp = lines(fx.file("Xp.ini"));
        frmXlSet w;
        w.show();
        w.txtRow->setText(startRow);
        w.txtPr->setText(rowsPerPage);
        if (!saved.isEmpty()) {
            // Before 套用, the spin buttons already follow the number read. For example, the
            // full-width "１０" puts 10 in UpDown1.
            QCOMPARE(w.UpDown1->value(), saved[0].toInt());
            QCOMPARE(w.UpDown3->value(), saved[1].toInt());
        }
        DialogScript script;
        if (!message.isEmpty())
            script.expectMessage(message).withIcon(Dialogs::Icon::Warning);
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        QVERIFY(script.verify());
        if (saved.isEmpty()) {
            QCOMPARE(lines(fx.file("Xp.ini")), xp);
            return;
        }
        const QStringList written = lines(fx.file("Xp.ini"));
        QCOMPARE((QStringList{written.value(0), written.value(4)}), saved);
        QCOMPARE((QStringList{w.txtRow->text(), w.txtPr->text()}), saved);
        QCOMPARE((QStringList{Shared.XlStartRow, Shared.XlRowsPerPage}), saved);
    }

    void applyAttemptsBothFiles_data()
    {
        QTest::addColumn<QString>("blocked");
        QTest::addColumn<QString>("written");
        QTest::newRow("Xp.ini blocked") << "Xp.ini" << "fastP.ini";
        QTest::newRow("fastP.ini blocked") << "fastP.ini" << "Xp.ini";
    }
    void applyAttemptsBothFiles()
    {
        // A file that cannot be written (here a folder in its place) is told with its path,
        // and the other file is written all the same.
        QFETCH(QString, blocked);
        QFETCH(QString, written);
        ProgramFolderFixture fx;
        frmXlSet w;
        w.show();
        // A folder placed at the blocked file's path makes its write fail.
        QVERIFY(QFile::remove(fx.file(blocked)));
        QVERIFY(QDir().mkpath(fx.file(blocked)));
        // The other file is deleted first, so finding it as a file afterwards proves that 套用 wrote
        // it.
        QVERIFY(QFile::remove(fx.file(written)));
        w.txtRow->setText(QStringLiteral("9"));
        w.ckf->setChecked(true);
        DialogScript script;
        script.expectMessage(QStringLiteral("列印設定無法存檔\n") + QDir::toNativeSeparators(fx.file(blocked)))
            .withIcon(Dialogs::Icon::Warning);
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        QVERIFY(script.verify());
        QVERIFY(QFileInfo(fx.file(written)).isFile());
        // Shared is updated even though one file failed to save.
        QCOMPARE(Shared.XlStartRow, QStringLiteral("9"));
        QVERIFY(Shared.XlFixedHeader);
    }

    // A firm's templates with a further sheet (a price list) whose header rows hold text:
    // 套用 tries the settings on the sheets each layout fills, so the price list is not
    // in the way.
    void applyTakesTemplatesWithFurtherSheets()
    {
        ProgramFolderFixture fx;
        // The added sheet has text at H3, right of the block's column G, and at A8, on start row
        // 8. If the sheet were checked, either cell would cause a refusal like the ones above.
        for (const QString &name : {QStringLiteral("templates/PrintNF/單張報價單.xlsx"), QStringLiteral("templates/PrintQ/報價單.xlsx")}) {
            QMap<QString, QByteArray> parts = readParts(fx.file(name));
            addSheet(parts, QStringLiteral("價目表"),
                     textRow(3, {{"H3", "單位：元"}}) + textRow(8, {{"A8", "油漆 每坪 300"}}));
            // Owner read and write permission is set before the parts are written back into the
            // template.
            QFile::setPermissions(fx.file(name), QFile::ReadOwner | QFile::WriteOwner);
            QVERIFY(XlsxFixture::writeParts(fx.file(name), parts));
        }
        frmXlSet w;
        w.show();
        w.txtRow->setText(QStringLiteral("8"));
        w.txtPr->setText(QStringLiteral("29"));
        DialogScript script;
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        QVERIFY(script.verify());
        QCOMPARE(lines(fx.file("Xp.ini")).value(4), QStringLiteral("29"));
        QCOMPARE(Shared.XlRowsPerPage, QStringLiteral("29"));
    }

    // 離開 hides the window. Xp.ini, fastP.ini and Shared keep their earlier values even though
    // txtRow and ckf were changed.
    void leaveWritesNothing()
    {
        ProgramFolderFixture fx;
        const QStringList before = lines(fx.file("Xp.ini"));
        frmXlSet w;
        w.show();
        const QString startRow = Shared.XlStartRow;
        w.txtRow->setText(QStringLiteral("20"));
        w.ckf->setChecked(true);
        QTest::mouseClick(w.Command2, Qt::LeftButton);
        QVERIFY(!w.isVisible());
        QCOMPARE(lines(fx.file("Xp.ini")), before);
        QCOMPARE(lines(fx.file("fastP.ini")), QStringList{"0"});
        QCOMPARE(Shared.XlStartRow, startRow);
        QVERIFY(!Shared.XlFixedHeader);
    }
};

VOSK_TEST_MAIN(TestXlSet)
#include "test_xlset.moc"
