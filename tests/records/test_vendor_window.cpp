// The vendor window and its link editor driven as a user: kinds, links, cascading delete.
#include "../support/TestSupport.h"

#include "platform/grid/FlexGrid.h"
#include "records/frmPrv.h"
#include "records/frmWP.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

// Runs the query and returns its first field as an int; used both for COUNT(*) totals and for
// reading the 施工供應 kind code of a vendor.
static int count(const QString &sql, const QVariantList &p = {})
{
    Recordset rs = Shared.MainDb.query(sql, p, IgnoreDbError);
    return rs.field(0).toInt();
}

class TestVendorWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

private slots:
    // Each test gets a fresh program folder with every right (4095), a reset window state and no
    // current vendor. It then has three crews, one vendor with one crew link (工班2) and one
    // material link.
    void init()
    {
        fx = std::make_unique<ProgramFolderFixture>();
        QVERIFY(fx->ok());
        Shared.UserRights = 4095;
        frmPrv::state() = RecordState{};
        Shared.CurrentVendor.clear();
        QVERIFY(Shared.MainDb.execute("DELETE FROM \"工班\"", {}, IgnoreDbError));
        for (int i = 1; i <= 3; ++i)
            QVERIFY(Shared.MainDb.insertRow("工班", {i, QStringLiteral("工班%1").arg(i)}, IgnoreDbError));
        // The vendor name holds an apostrophe, so every statement that uses the name must cope
        // with a quote. T3's 'O'Ne' is the name's first four characters.
        QVariantList v{"01001", "O'Neil 工程", "O'Ne"};
        while (v.size() < 38)
            v << QString();
        // Column 35 holds the kind code. 1 shows as ck0 checked and ck1 unchecked, as the test
        // then checks.
        v[35] = 1;
        QVERIFY(Shared.MainDb.insertRow("廠商", v, IgnoreDbError));
        QVERIFY(Shared.MainDb.insertRow("商vs工", {"O'Neil 工程", "工班2"}, IgnoreDbError));
        QVERIFY(Shared.MainDb.insertRow("商vs料", {"O'Neil 工程", "磁磚"}, IgnoreDbError));
    }
    void cleanup() { fx.reset(); }

    void kindsLinksAndDelete()
    {
        frmPrv w;
        w.show();
        // The window opens on the prefix of the seeded code 01001.
        QCOMPARE(w.currentPrefix(), QString("01"));
        QCOMPARE(w.cbW->count(), 3);
        // Row 1 is the first vendor row. Clicking its name cell selects the vendor as a user
        // would.
        const QRect r = w.HFG->visualItemRect(w.HFG->item(1, 2));
        QTest::mouseClick(w.HFG->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(Shared.CurrentVendor, QString("O'Neil 工程"));
        QVERIFY(w.ck0->isChecked() && !w.ck1->isChecked());
        QVERIFY(!w.Fm1->isHidden());
        QVERIFY(w.Fm2->isHidden());
        QCOMPARE(w.Lw->count(), 1);

        // The link editor: add 工班1, take 工班2 back, write the set.
        QTimer::singleShot(0, [] {
            auto *ed = qobject_cast<frmWP *>(QApplication::activeModalWidget());
            QVERIFY(ed);
            QCOMPARE(ed->windowTitle(), QString("施工廠商 編輯"));
            QCOMPARE(ed->LsO->count(), 1);
            QCOMPARE(ed->LsAll->count(), 2);
            ed->LsAll->item(0)->setSelected(true);
            QTest::mouseClick(ed->cmAd, Qt::LeftButton);
            ed->LsO->item(0)->setSelected(true);
            QTest::mouseClick(ed->cmMv, Qt::LeftButton);
            QCOMPARE(ed->LsAll->item(ed->LsAll->count() - 1)->text(), QString("工班2"));
            QTest::mouseClick(ed->Command1, Qt::LeftButton);
        });
        QTest::mouseClick(w.Command2, Qt::LeftButton);
        // After the editor closes, the list shows only the new set: 工班1.
        QTest::mouseClick(w.cmdEdit, Qt::LeftButton);
        QTest::mouseClick(w.cmW, Qt::LeftButton);
        QCOMPARE(w.Lw->count(), 1);
        QCOMPARE(w.Lw->item(0)->text(), QString("工班1"));

        // Both kinds checked and saved: code 3.
        QTest::mouseClick(w.ck1, Qt::LeftButton);
        QVERIFY(!w.Fm2->isHidden());
        QTest::mouseClick(w.cmdY, Qt::LeftButton);
        QCOMPARE(count("SELECT \"施工供應\" FROM \"廠商\""), 3);

        // Unchecking a kind with links asks first; No keeps everything.
        QTest::mouseClick(w.cmdEdit, Qt::LeftButton);
        {
            DialogScript script;
            // Answering No keeps ck0 checked and the crew link row. cmdN then leaves edit mode
            // without saving.
            script.expectMessage("這個動作會將(負責工班)內的資料刪除\n確定執行?", Dialogs::Answer::No)
                .withIcon(Dialogs::Icon::Question).withDefault(Dialogs::Answer::No);
            QTest::mouseClick(w.ck0, Qt::LeftButton);
            QVERIFY(script.verify());
        }
        QVERIFY(w.ck0->isChecked());
        QCOMPARE(count("SELECT COUNT(*) FROM \"商vs工\""), 1);
        QTest::mouseClick(w.cmdN, Qt::LeftButton);

        // Delete: the vendor and both link sets go.
        DialogScript script;
        // The two messages come in order. The delete is confirmed with Yes, then the window
        // reports that the selected code no longer has a record.
        script.expectMessage("確定刪除 ( O'Neil 工程 )", Dialogs::Answer::Yes);
        script.expectMessage("所選編號無記錄");
        QTest::mouseClick(w.cmdDel, Qt::LeftButton);
        QVERIFY(script.verify());
        QCOMPARE(count("SELECT COUNT(*) FROM \"廠商\""), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM \"商vs工\""), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM \"商vs料\""), 0);
        QVERIFY(Shared.CurrentVendor.isEmpty());
    }

    // A new vendor starts with both kind boxes disabled and unchecked. Typing 'Zeta Build' copies
    // the full name into T38 and its first four characters, 'Zeta', into T3. Leaving the box with
    // Tab gives the code Z001 under prefix Z. The saved record has kind 0 and no crew links.
    void newVendorHasNoKind()
    {
        frmPrv w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
        QVERIFY(!w.ck0->isEnabled() && !w.ck0->isChecked());
        auto *t2 = qobject_cast<QLineEdit *>(w.box("T2"));
        QTest::mouseClick(t2, Qt::LeftButton, {}, t2->rect().center());
        QCOMPARE(QApplication::focusWidget(), t2);
        typeIntoFocus("Zeta Build");
        QCOMPARE(w.boxText("T38"), QString("Zeta Build"));
        QCOMPARE(w.boxText("T3"), QString("Zeta"));
        keyIntoFocus(Qt::Key_Tab);
        QCOMPARE(w.boxText("T1"), QString("Z001"));
        QCOMPARE(w.currentPrefix(), QString("Z"));
        QTest::mouseClick(w.cmdY, Qt::LeftButton);
        QCOMPARE(count("SELECT \"施工供應\" FROM \"廠商\" WHERE \"廠商名稱\" = ?", {"Zeta Build"}), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM \"商vs工\" WHERE \"廠商名稱\" = ?", {"Zeta Build"}), 0);
        // Listing by a crew nobody has: a notice, both link filters reset.
        DialogScript script;
        script.expectMessage("所選無資料").withIcon(Dialogs::Icon::None);
        // Index 2 is 工班3, which no vendor links. setCurrentIndex does not emit activated, so the
        // signal is sent by hand as a user pick would. Afterwards the combo reads '工班' again.
        w.cbW->setCurrentIndex(2);
        emit w.cbW->activated(2);
        QVERIFY(script.verify());
        QCOMPARE(w.cbW->currentText(), QString("工班"));
    }

    // The link editor's 確定 after another copy of the program changed the vendor's links
    // or deleted the vendor since the editor read them.
    void linksAfterAnotherCopy_data()
    {
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("stored");
        // A link added by the other copy is kept and named in the notice. By rowid the editor's
        // own set comes first, then the kept link.
        QTest::newRow("a link added elsewhere is kept")
            << QStringLiteral("INSERT INTO \"商vs工\" VALUES ('O''Neil 工程', '工班3')")
            << QStringLiteral("下列項目已由其他視窗或程式加入，已一併保留：\r\n工班3")
            << QStringList{"工班2", "工班1", "工班3"};
        // With the vendor gone, nothing is stored and the notice carries error number 3167.
        QTest::newRow("the vendor deleted: nothing stored")
            << QStringLiteral("DELETE FROM \"廠商\"; DELETE FROM \"商vs工\"")
            << QStringLiteral("清單儲存失敗，未儲存任何變更。\n錯誤 3167：資料已被刪除或變更。") << QStringList{};
    }
    void linksAfterAnotherCopy()
    {
        QFETCH(QString, other);
        QFETCH(QString, message);
        QFETCH(QStringList, stored);
        // Setting these shared values opens the editor straight onto the seeded vendor's crew
        // links, without going through frmPrv.
        Shared.LinkKind = "w";
        Shared.CurrentVendor = "O'Neil 工程";
        frmWP ed;
        ed.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ed));
        QCOMPARE(ed.LsO->count(), 1);
        ed.LsAll->item(0)->setSelected(true);
        QTest::mouseClick(ed.cmAd, Qt::LeftButton);
        DbError e;
        // A second handle on the same database file plays the other copy of the program. The data
        // string is split on '; ' so each statement runs by itself.
        const Database otherCopy = Database::open(Shared.MainDb.fileName(), QString(), &e);
        for (const QString &sql : other.split("; "))
            QVERIFY2(otherCopy.execute(sql, {}, &e), qPrintable(e.description));
        DialogScript script;
        script.expectMessage(message);
        QTest::mouseClick(ed.Command1, Qt::LeftButton);
        QVERIFY(script.verify());
        QStringList links;
        // Ordering by rowid reads the links in the order they were written.
        const Recordset rs = Shared.MainDb.query("SELECT \"工\" FROM \"商vs工\" ORDER BY rowid", {}, IgnoreDbError);
        for (const QVariantList &r : rs.rows())
            links << r.value(0).toString();
        QCOMPARE(links, stored);
        QCOMPARE(ed.isVisible(), stored.isEmpty());   // a refused store leaves the editor open
    }
};

VOSK_TEST_MAIN(TestVendorWindow)
#include "test_vendor_window.moc"
