// One-line boxes take a pasted text as the user saw it, whichever way it is pasted: each
// run of line breaks inside it one blank, those at either end dropped. Multi-line boxes,
// and the boxes that keep line breaks on purpose, take them as they are. Every one-line
// box of the record and vocabulary windows obeys, as the program installs the rule at
// start-up.
#include "../support/TestSupport.h"

#include "platform/keys/LineBreaks.h"
#include "records/frmCus.h"
#include "records/frmPrv.h"
#include "records/frmSta.h"
#include "vocabulary/frmEm.h"
#include "vocabulary/frmEng.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QIntValidator>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>

static const QString Pasted = QStringLiteral("\r\n一\r\n二\r\n");
static const QString Seen = QStringLiteral("一 二");

static void showActive(QWidget *w)
{
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// The box's own menu, as a right click opens it, and its 貼上.
static void pasteFromMenu(QLineEdit *box)
{
    QContextMenuEvent press(QContextMenuEvent::Mouse, box->rect().center(),
                            box->mapToGlobal(box->rect().center()));
    QApplication::sendEvent(box, &press);
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QAction *paste = nullptr;
    for (QAction *a : menu->actions())
        if (a->text().startsWith(QLineEdit::tr("&Paste")))
            paste = a;
    QVERIFY(paste && paste->isEnabled());
    paste->trigger();
    menu->close();
}

static void dropOn(QLineEdit *box, const QString &text)
{
    QMimeData data;
    data.setText(text);
    QDragEnterEvent enter(box->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(box, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(box->rect().center()), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(box, &drop);
    QVERIFY(drop.isAccepted());
}

// The line edit a box pastes into.
static QLineEdit *lineOf(QWidget *box)
{
    if (auto *combo = qobject_cast<QComboBox *>(box))
        return combo->lineEdit();
    return qobject_cast<QLineEdit *>(box);
}

class TestPasteBoxes : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

private slots:
    void cleanup()
    {
        fx.reset();
    }

    void oneLineText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::newRow("no break") << "台北市 信義路" << "台北市 信義路";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("breaks only") << "\r\n\r\n" << "";
        QTest::newRow("crlf inside") << "一\r\n二" << "一 二";
        QTest::newRow("cr inside") << "一\r二" << "一 二";
        QTest::newRow("lf inside") << "一\n二" << "一 二";
        QTest::newRow("empty line inside") << "一\r\n\r\n二" << "一 二";
        QTest::newRow("lf cr inside") << "一\n\r二" << "一 二";
        QTest::newRow("at either end") << "\r\n一\r" << "一";
        QTest::newRow("blanks and tabs stay") << " 一\t\r\n 二 " << " 一\t  二 ";
        QTest::newRow("three lines") << "一\r\n二\n三\r\n" << "一 二 三";
    }
    void oneLineText()
    {
        QFETCH(QString, text);
        QFETCH(QString, line);
        QCOMPARE(::oneLineText(text), line);
    }

    // Each way of pasting into a line edit and into an editable combo box's; a paste
    // straight after typing, with nothing selected, is a step of its own that Ctrl+Z takes
    // back alone.
    void everyWayOfPasting_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("combo");
        for (const char *way : {"Ctrl+V", "Shift+Insert", "menu", "drop", "middle button"})
            for (bool combo : {false, true})
                QTest::addRow("%s, %s", way, combo ? "combo box" : "line edit") << QString(way) << combo;
    }
    void everyWayOfPasting()
    {
        QFETCH(QString, way);
        QFETCH(bool, combo);
        QWidget window;
        auto *box = combo ? static_cast<QWidget *>(new QComboBox(&window)) : new QLineEdit(&window);
        if (combo)
            static_cast<QComboBox *>(box)->setEditable(true);
        box->setGeometry(10, 10, 200, 30);
        showActive(&window);
        box->setFocus();
        QLineEdit *line = lineOf(box);
        // A drop lands where it is dropped; the other ways at the cursor, after the typing.
        const QString typed = way == QLatin1String("drop") ? QString() : QStringLiteral("abc");
        typeIntoFocus(typed);
        QVERIFY(!line->hasSelectedText());
        if (way == QLatin1String("Ctrl+V") || way == QLatin1String("Shift+Insert")) {
            QApplication::clipboard()->setText(Pasted);
            keyIntoFocus(way == QLatin1String("Ctrl+V") ? Qt::Key_V : Qt::Key_Insert,
                         way == QLatin1String("Ctrl+V") ? Qt::ControlModifier : Qt::ShiftModifier);
        } else if (way == QLatin1String("menu")) {
            QApplication::clipboard()->setText(Pasted);
            pasteFromMenu(line);
        } else if (way == QLatin1String("drop")) {
            dropOn(line, Pasted);
        } else {
            if (!QApplication::clipboard()->supportsSelection())
                QSKIP("this desktop keeps no selection to paste");
            QApplication::clipboard()->setText(Pasted, QClipboard::Selection);
            QTest::mouseClick(line, Qt::MiddleButton, {}, line->rect().center());
        }
        QCOMPARE(line->text(), typed + Seen);
        if (typed.isEmpty())
            return;
        box->setFocus();
        keyIntoFocus(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(line->text(), typed);
    }

    // The paste is one step that Ctrl+Z takes back, replaces the selection, and meets the
    // box's validator and length limit as the text seen: a number copied with its line
    // end is taken whole.
    void pasteIsTheBoxsOwn()
    {
        QWidget window;
        auto *box = new QLineEdit(&window);
        showActive(&window);
        box->setFocus();
        typeIntoFocus(QStringLiteral("abc"));
        box->setSelection(1, 1);
        QApplication::clipboard()->setText(Pasted);
        keyIntoFocus(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->text(), QStringLiteral("a一 二c"));
        keyIntoFocus(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box->text(), QStringLiteral("abc"));

        box->clear();
        box->setValidator(new QIntValidator(0, 99999, box));
        QApplication::clipboard()->setText(QStringLiteral("1500\r\n"));
        keyIntoFocus(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->text(), QStringLiteral("1500"));

        box->setValidator(nullptr);
        box->clear();
        box->setMaxLength(3);
        QApplication::clipboard()->setText(QStringLiteral("\r\n一二\r\n三四"));
        keyIntoFocus(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->text(), QStringLiteral("一二 "));
    }

    // A multi-line box keeps the lines, a box marked to keep them keeps them as pasted, a
    // read-only box takes nothing.
    void boxesThatKeepLineBreaks()
    {
        QWidget window;
        auto *lines = new QPlainTextEdit(&window);
        auto *kept = new QLineEdit(&window);
        auto *keptCombo = new QComboBox(&window);
        keptCombo->setEditable(true);
        auto *readOnly = new QLineEdit(QStringLiteral("唯讀"), &window);
        readOnly->setReadOnly(true);
        keepPastedLineBreaks(kept);
        keepPastedLineBreaks(keptCombo);
        showActive(&window);
        QApplication::clipboard()->setText(Pasted);
        for (QWidget *box : std::initializer_list<QWidget *>{lines, kept, keptCombo, readOnly}) {
            box->setFocus();
            keyIntoFocus(Qt::Key_V, Qt::ControlModifier);
        }
        QCOMPARE(lines->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 QStringList({"一", "二"}));
        QCOMPARE(kept->text(), Pasted);
        QCOMPARE(keptCombo->currentText(), Pasted);
        QCOMPARE(readOnly->text(), QStringLiteral("唯讀"));
    }

    // Every one-line box of the record and vocabulary windows takes a text pasted with
    // line breaks as it takes the text seen, whatever else it does with a paste (a
    // number box, a length limit); none keeps a line break.
    void recordAndVocabularyWindows_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("customers") << "frmCus";
        QTest::newRow("vendors") << "frmPrv";
        QTest::newRow("staff") << "frmSta";
        QTest::newRow("vocabulary") << "frmEng";
        QTest::newRow("pick-list editor") << "frmEm";
    }
    void recordAndVocabularyWindows()
    {
        QFETCH(QString, window);
        fx.reset();
        fx = std::make_unique<ProgramFolderFixture>();
        QVERIFY2(fx->ok(), qPrintable(fx->error()));
        Shared.UserRights = 4095;
        Shared.CurrentUserName = QStringLiteral("王小明");
        // A record each, which the record windows list on opening.
        QVariantList customer{"01001", "甲公司", "甲"};
        while (customer.size() < 35)
            customer << QString();
        QVERIFY(Shared.MainDb.insertRow("客戶", customer, IgnoreDbError));
        QVERIFY(Shared.MainDb.execute(R"(INSERT INTO "員工" ("員工編號", "中文姓名") VALUES ('01001', '王小明'))",
                                      {}, IgnoreDbError));
        QVariantList vendor{"01001", "甲工程", "甲"};
        while (vendor.size() < 38)
            vendor << QString();
        vendor[35] = 1;
        QVERIFY(Shared.MainDb.insertRow("廠商", vendor, IgnoreDbError));
        std::unique_ptr<QWidget> w;
        if (window == QLatin1String("frmCus"))
            w.reset(new frmCus);
        else if (window == QLatin1String("frmPrv"))
            w.reset(new frmPrv);
        else if (window == QLatin1String("frmSta"))
            w.reset(new frmSta);
        else if (window == QLatin1String("frmEng"))
            w.reset(new frmEng);
        else
            w.reset(new frmEm);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        showActive(w.get());
        if (auto *em = qobject_cast<frmEm *>(w.get()))
            QTest::mouseClick(em->cmdNew, Qt::LeftButton);   // its box is for a new entry

        // The boxes a user can paste into: a combo box's line edit through its combo box.
        QList<QWidget *> boxes;
        for (QLineEdit *line : w->findChildren<QLineEdit *>()) {
            if (!line->isVisible() || !line->isEnabled() || line->isReadOnly()
                || qobject_cast<QAbstractSpinBox *>(line->parent()))
                continue;
            auto *combo = qobject_cast<QComboBox *>(line->parent());
            boxes << (combo ? static_cast<QWidget *>(combo) : line);
        }
        QVERIFY2(!boxes.isEmpty(), qPrintable(window));
        int takesText = 0;
        for (QWidget *box : boxes) {
            const QString name = box->objectName();
            box->setFocus();
            QVERIFY2(box->hasFocus(), qPrintable(name));
            QLineEdit *line = lineOf(box);
            const QString before = line->text();
            line->selectAll();
            QApplication::clipboard()->setText(Seen);
            keyIntoFocus(Qt::Key_V, Qt::ControlModifier);
            const QString asSeen = line->text();
            line->setText(before);
            line->selectAll();
            QApplication::clipboard()->setText(Pasted);
            keyIntoFocus(Qt::Key_V, Qt::ControlModifier);
            QVERIFY2(line->text() == asSeen,
                     qPrintable(QStringLiteral("%1: \"%2\", not \"%3\"").arg(name, line->text(), asSeen)));
            if (asSeen != before)
                ++takesText;
            line->setText(before);
        }
        QVERIFY2(takesText > 0, qPrintable(window));
        w->close();
    }
};

VOSK_TEST_MAIN(TestPasteBoxes)
#include "test_paste_boxes.moc"
