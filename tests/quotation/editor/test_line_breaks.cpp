// A text copied from another program often ends its lines with CR LF, or CR alone. Pasted
// into a one-line box of the quotation window (the header, the page end's remarks and fee
// titles, a node name typed for the tree), it is taken as the box showed it: one line,
// each break inside a blank, those at either end gone. 另存新檔 writes it and the quotation
// opens with the text as it was seen.
#include "QuoteWindowDriver.h"
#include "QuoteWindowFixture.h"
#include "TestSupport.h"

#include "platform/tree/TreeView.h"
#include "quotation/editor/QuoteTree.h"
#include "quotation/editor/TreeRules.h"
#include "quotation/editor/frmPe.h"
#include "quotation/editor/frmQ.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <functional>

// The text a box shows: a combo box's edit text, a line edit's text.
static QString shown(QWidget *box)
{
    if (auto *combo = qobject_cast<QComboBox *>(box))
        return combo->currentText();
    return qobject_cast<QLineEdit *>(box)->text();
}

// Runs `user` on the real input box once it is the active modal window; the scripted
// dialogs are back on from then, so that any other dialog fails the test. A box still
// open afterwards is cancelled.
static void whenInputBoxShows(std::function<void(QInputDialog *)> user)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, user] {
        auto *dlg = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        if (!dlg || !dlg->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        initTestEnvironment();
        dlg->activateWindow();
        if (QTest::qWaitFor([dlg] { return QApplication::activeWindow() == dlg; }))
            user(dlg);
        if (dlg->isVisible())
            dlg->reject();
    });
    poll->start(10);
}

class TestLineBreaks : public QObject {
    Q_OBJECT

    QuoteWindowFixture window;
    std::unique_ptr<frmQ> &w = window.w;

    // The box a row names, on the window or its page-end panel (shown for it).
    QWidget *box(const QString &name)
    {
        if (name.startsWith(QLatin1String("cbPe")) || name == QLatin1String("tD")
            || name == QLatin1String("tL")) {
            if (!w->frmPe->isVisible())
                QTest::mouseClick(w->cmdPe, Qt::LeftButton);
            if (name.startsWith(QLatin1String("cbPe")))
                return w->frmPe->cbPe[name.mid(4).toInt()];
            return name == QLatin1String("tD") ? w->frmPe->tD : w->frmPe->tL;
        }
        return w->findChild<QWidget *>(name);
    }

    // The way a user pastes into the focused box.
    static void paste(const QString &keys)
    {
        if (keys == QLatin1String("Ctrl+V"))
            keyIntoFocus(Qt::Key_V, Qt::ControlModifier);
        else
            keyIntoFocus(Qt::Key_Insert, Qt::ShiftModifier);
    }

    // A first-level node named by the user: 新增區域, "???...", and the name pasted into the
    // real input box. Returns the name the box held when confirmed.
    QString nodeNamePasted(const QString &keys)
    {
        QTreeWidgetItem *root = w->tv->node(RootName);
        QTest::mouseClick(w->tv->viewport(), Qt::RightButton, {}, w->tv->visualItemRect(root).center());
        w->mTV->hide();
        w->mAddA->trigger();
        QListWidgetItem *typeOwn = w->lstAK->item(0);
        if (!typeOwn || typeOwn->text() != PickerTypeOwn)
            return QStringLiteral("no ???... entry");
        QTest::mouseClick(w->lstAK->viewport(), Qt::LeftButton, {}, w->lstAK->visualItemRect(typeOwn).center());
        QString typed = QStringLiteral("no input box");
        Dialogs::setHandler(nullptr);
        whenInputBoxShows([&typed, keys](QInputDialog *dlg) {
            auto *line = dlg->findChild<QLineEdit *>();
            if (QApplication::focusWidget() != line)
                return;
            paste(keys);
            typed = line->text();
            keyIntoFocus(Qt::Key_Return);
        });
        w->mADakO->trigger();
        initTestEnvironment();
        return typed;
    }

private slots:
    void init()
    {
        window.open(0x0FFF);
        window.useDocFolder();
    }
    void cleanup() { window.close(); }

    // Each box with each kind of line break, pasted by Shift+Insert and again by Ctrl+V
    // over it (a node name by one of them: each adds a node).
    void pastedIntoOneLineBox_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("pasted");
        const QStringList boxes = {"txtCn", "cbEcn", "cbSal", "cbK", "txtNo", "txtAddr",
                                   "cbPe0", "cbPe1", "cbPe2", "cbPe3", "cbPe4", "tD", "tL"};
        const QList<std::pair<const char *, QString>> breaks = {
            {"CR LF", QStringLiteral("\r\n")}, {"CR", QStringLiteral("\r")}, {"LF", QStringLiteral("\n")}};
        const QStringList bothKeys = {"Shift+Insert", "Ctrl+V"};
        for (const auto &[name, br] : breaks) {
            const QString pasted = br + QStringLiteral("台北市信義路") + br + QStringLiteral("五段7號") + br;
            for (const QString &b : boxes)
                QTest::addRow("%s, %s", qPrintable(b), name) << b << bothKeys << pasted;
            for (const QString &keys : bothKeys)
                QTest::addRow("node name, %s, %s", name, qPrintable(keys))
                    << "node name" << QStringList{keys} << pasted;
        }
    }
    void pastedIntoOneLineBox()
    {
        QFETCH(QString, box);
        QFETCH(QStringList, keys);
        QFETCH(QString, pasted);
        const QString seen = QStringLiteral("台北市信義路 五段7號");
        QApplication::clipboard()->setText(pasted);
        const bool nodeName = box == QLatin1String("node name");
        if (nodeName) {
            QCOMPARE(nodeNamePasted(keys.first()), seen);
            QCOMPARE(drive(*w).doc().tree.leafPaths(), QStringList{RootName + PathSeparator + seen});
        } else {
            QWidget *target = this->box(box);
            QVERIFY2(target && target->isVisible() && target->isEnabled(), qPrintable(box));
            target->setFocus();
            QVERIFY(target->hasFocus());
            auto *line = qobject_cast<QLineEdit *>(target);
            if (auto *combo = qobject_cast<QComboBox *>(target))
                line = combo->lineEdit();
            for (const QString &k : keys) {
                line->selectAll();
                paste(k);
                QCOMPARE(shown(target), seen);
            }
        }

        const QString path = window.fx->file(QStringLiteral("docs/貼上.vsk"));
        {
            DialogScript script;
            script.expectSaveFile(path);
            w->mSaveAs->trigger();
            QVERIFY(script.verify());
        }
        QVERIFY(QFileInfo(path).isFile());
        // Opened in a new window, so that nothing shown comes from before.
        {
            DialogScript script;
            script.expectMessage(QStringLiteral("是否儲存報價單 ?"), Dialogs::Answer::No);
            w->close();
            QVERIFY(script.verify());
        }
        w.reset();
        window.showWindow();
        {
            DialogScript script;
            script.expectOpenFile(path);
            w->mOpen->trigger();
            QVERIFY(script.verify());
        }
        if (nodeName)
            QCOMPARE(w->tv->node(RootName)->child(0)->text(0), seen);
        else
            QCOMPARE(shown(this->box(box)), seen);
    }
};

VOSK_TEST_MAIN(TestLineBreaks)
#include "test_line_breaks.moc"
