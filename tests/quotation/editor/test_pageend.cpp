#include "TestSupport.h"

#include "quotation/editor/PageEnd.h"
#include "quotation/editor/frmPe.h"
#include "quotation/files/ReportTables.h"
#include "common/Helpers.h"
#include "common/Numbers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

Qt::CheckState state(char c)
{
    return c == '1' ? Qt::Checked : c == '2' ? Qt::PartiallyChecked : Qt::Unchecked;
}

double figure(const QString &printed) { return ReadNumber(QString(printed).remove(QLatin1Char(','))); }

// The fee rows of a printed front page, each checked as the customer checks it: the
// printed area times the printed price per 坪, or the printed rate times 合計, is the
// printed fee. Returns the fees as printed.
QStringList printedFees(const PageEnd &pe, double sum)
{
    QStringList fees;
    for (const QStringList &row : FrontPageLines({}, pe, false)) {
        if (row.value(2) == QStringLiteral("坪")) {
            const QString price = row[1].section(QLatin1Char('\t'), 1).section(QStringLiteral("元/坪"), 0, 0);
            [&] { QCOMPARE(figure(row[4]), RoundProduct(figure(row[3]), figure(price))); }();
        } else if (row.value(2) == QStringLiteral("總價")) {
            [&] { QVERIFY(row[3].endsWith(QLatin1Char('%'))); }();
            [&] { QCOMPARE(figure(row[4]), RoundProduct(sum, figure(row[3].chopped(1)) / 100)); }();
        } else {
            continue;
        }
        fees << row[4];
    }
    return fees;
}

} // namespace

class TestPageEnd : public QObject {
    Q_OBJECT

    // The panel a user works with, shown, with 合計 given by its owner.
    std::unique_ptr<frmPe> panel(const QString &sum)
    {
        auto pe = std::make_unique<frmPe>();
        pe->setSum(sum);
        pe->show();
        pe->activateWindow();
        if (!QTest::qWaitForWindowActive(pe.get()))
            qWarning("the page-end panel did not become active");
        return pe;
    }
    // Keys go where a user's keys go: to the widget that has the focus.
    static void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, k, modifiers);
    }
    static QStringList totals(const frmPe &pe)
    {
        return {pe.lbNtax->text(), pe.lbTax->text(), pe.lbHtax->text(), pe.lbApr->text()};
    }
    // A click into the box, then its text typed over.
    static void retype(QLineEdit *box, const QString &text)
    {
        QTest::mouseClick(box, Qt::LeftButton);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(focus, Qt::Key_Delete);
        typeIntoFocus(text);   // full-width characters too, as an input method gives them
    }

private slots:
    void calcPageEnd_data()
    {
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("boxes");      // ckD ckL ckTax: 0, 1, or 2 (third state)
        QTest::addColumn<QString>("designFee");
        QTest::addColumn<QString>("supervisionFee");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QStringList>("expected");  // 總價 稅金 含稅總價 報價總價
        // The totals before the computation are "t", "x", "h", "a".
        QTest::newRow("nothing ticked") << "12345" << "000" << "" << "" << "5%" << "" << QStringList{"12345", "x", "h", "12345"};
        QTest::newRow("empty sum copied") << "" << "000" << "" << "" << "5%" << "" << QStringList{"", "x", "h", "0"};
        QTest::newRow("empty sum, discount") << "" << "000" << "" << "" << "5%" << "-50" << QStringList{"", "x", "h", "-50"};
        QTest::newRow("tax 5%") << "1000" << "001" << "" << "" << "5%" << "" << QStringList{"1000", "50", "1050", "1050"};
        QTest::newRow("tax, discount -50") << "1000" << "001" << "" << "" << "5%" << "-50" << QStringList{"1000", "50", "1050", "1000"};
        QTest::newRow("tax, discount 50") << "1000" << "001" << "" << "" << "5%" << "50" << QStringList{"1000", "50", "1050", "1100"};
        QTest::newRow("discount -1,000 reads as typed") << "1000" << "001" << "" << "" << "5%" << "-1,000" << QStringList{"1000", "50", "1050", "50"};
        QTest::newRow("full-width discount") << "1000" << "001" << "" << "" << "5%" << "－１，０００" << QStringList{"1000", "50", "1050", "50"};
        QTest::newRow("half 10") << "10" << "001" << "" << "" << "5%" << "" << QStringList{"10", "0", "10", "10"};
        QTest::newRow("half 30") << "30" << "001" << "" << "" << "5%" << "" << QStringList{"30", "2", "32", "32"};
        QTest::newRow("half 50") << "50" << "001" << "" << "" << "5%" << "" << QStringList{"50", "2", "52", "52"};
        QTest::newRow("half 12345") << "12345" << "001" << "" << "" << "5%" << "" << QStringList{"12345", "617", "12962", "12962"};
        QTest::newRow("design fee by total") << "200000" << "101" << "20000" << "" << "5%" << "" << QStringList{"220000", "11000", "231000", "231000"};
        // A fee stored with decimals counts whole (halves to even).
        QTest::newRow("both fees") << "1000" << "110" << "100" << "50.5" << "5%" << "" << QStringList{"1150", "x", "h", "1150"};
        QTest::newRow("fee not included") << "1000" << "010" << "100" << "50" << "5%" << "" << QStringList{"1050", "x", "h", "1050"};
        QTest::newRow("fee included but empty") << "" << "100" << "" << "" << "5%" << "" << QStringList{"0", "x", "h", "0"};
        QTest::newRow("empty rate") << "100" << "101" << "0.5" << "" << "" << "" << QStringList{"100", "0", "100", "100"};
        // Every figure whole, 含稅總價 = 總價 + 稅金 and 報價總價 = 含稅總價 + 折扣, to the unit.
        QTest::newRow("fees 8% and 5% of 383,740") << "383740" << "111" << "30699.2" << "19187" << "5%" << "-3000"
                                                  << QStringList{"433626", "21681", "455307", "452307"};
        QTest::newRow("decimal discount") << "1000" << "001" << "" << "" << "5%" << "-1.5" << QStringList{"1000", "50", "1050", "1048"};
        QTest::newRow("discount rounds to 0") << "1000" << "001" << "" << "" << "5%" << "-0.5" << QStringList{"1000", "50", "1050", "1050"};
        QTest::newRow("decimal sum of an old document") << "1234.5" << "000" << "" << "" << "5%" << "" << QStringList{"1234", "x", "h", "1234"};
        QTest::newRow("tax of a decimal rate") << "12345" << "001" << "" << "" << "4.5%" << "" << QStringList{"12345", "556", "12901", "12901"};
        QTest::newRow("rate without % reads whole") << "1000" << "001" << "" << "" << "10" << "" << QStringList{"1000", "100", "1100", "1100"};
        QTest::newRow("rate % alone") << "1000" << "001" << "" << "" << "%" << "" << QStringList{"1000", "0", "1000", "1000"};
        QTest::newRow("rate with blank") << "1000" << "001" << "" << "" << "10 %" << "" << QStringList{"1000", "100", "1100", "1100"};
        QTest::newRow("third state changes nothing") << "1000" << "201" << "" << "" << "5%" << "" << QStringList{"t", "x", "h", "a"};
        QTest::newRow("third state of tax") << "1000" << "002" << "" << "" << "5%" << "" << QStringList{"t", "x", "h", "a"};
    }
    void calcPageEnd()
    {
        QFETCH(QString, sum);
        QFETCH(QString, boxes);
        QFETCH(QString, designFee);
        QFETCH(QString, supervisionFee);
        QFETCH(QString, rate);
        QFETCH(QString, discount);
        QFETCH(QStringList, expected);
        PageEnd in;
        in.design.included = state(boxes[0].toLatin1());
        in.supervision.included = state(boxes[1].toLatin1());
        in.taxIncluded = state(boxes[2].toLatin1());
        in.design.fee = designFee;
        in.supervision.fee = supervisionFee;
        in.taxRate = rate;
        in.discount = discount;
        in.total = "t";
        in.tax = "x";
        in.totalWithTax = "h";
        in.quoteTotal = "a";
        const PageEnd out = CalcPageEnd(in, sum);
        QCOMPARE((QStringList{out.total, out.tax, out.totalWithTax, out.quoteTotal}), expected);
        // A second run from its own result changes nothing: the chain of change events
        // that each written total raises ends where this one pass does.
        QCOMPARE(CalcPageEnd(out, sum), out);
    }

    void feeText_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("factor");
        QTest::addColumn<QString>("fee");
        QTest::newRow("by total") << "200000" << "0.1" << "20000";
        QTest::newRow("by area") << "30" << "2000" << "60000";
        QTest::newRow("rounded whole") << "1234.5" << "0.15" << "185";
        QTest::newRow("8% of 383,740") << "383740" << "0.08" << "30699";
        QTest::newRow("half to even") << "25" << "0.1" << "2";
        QTest::newRow("empty factor") << "30" << "" << "";
        QTest::newRow("empty base") << "" << "0.1" << "0";
        QTest::newRow("units typed") << "30坪" << "2000元" << "60000";
    }
    void feeText()
    {
        QFETCH(QString, base);
        QFETCH(QString, factor);
        QFETCH(QString, fee);
        QCOMPARE(FeeText(base, factor), fee);
    }

    // The figures of a stored page end that read no number whole are named with what
    // they count as; those read as meant, blank ones and a base by total are not.
    void storedNotNumbers_data()
    {
        QTest::addColumn<PageEnd>("stored");
        QTest::addColumn<QStringList>("notes");
        PageEnd plain;
        plain.design = FeeLine{Qt::Checked, "設計費", false, "30", "1,500", ""};
        plain.supervision = FeeLine{Qt::Checked, "監工費", true, "abc", "4.7%", ""};
        plain.discount = "-1.5";
        plain.taxRate = QStringLiteral("\x01") + "５％";
        QTest::newRow("read as meant") << plain << QStringList();
        PageEnd blank;
        blank.discount = " ";
        blank.taxRate = "";
        QTest::newRow("blank") << blank << QStringList();
        PageEnd words;
        words.design = FeeLine{Qt::Checked, "設計費", false, "30坪", "2,00", ""};
        words.supervision = FeeLine{Qt::Checked, "管理費", true, "", "5%%", ""};
        words.taxRate = "五%";
        words.discount = "-5元";
        PageEnd hidden;
        hidden.taxRate = QStringLiteral("\x01") + "五%";
        hidden.discount = QStringLiteral("-5\u200b元");
        QTest::newRow("a character that shows nothing, by its code")
            << hidden << QStringList{"稅率「\\u0001五%」以 0% 計算", "折扣「-5\\u200B元」以 -5 計算"};
        QTest::newRow("no number whole")
            << words << QStringList{"設計費的坪數「30坪」以 30 計算", "設計費的每坪單價「2,00」以 2 計算",
                                    "管理費的比率「5%%」以 5 計算", "稅率「五%」以 0% 計算", "折扣「-5元」以 -5 計算"};
    }
    void storedNotNumbers()
    {
        QFETCH(PageEnd, stored);
        QFETCH(QStringList, notes);
        QCOMPARE(PageEndNotNumbers(stored), notes);
    }

    void rateOnEnter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("rewritten");   // "-" when left alone
        QTest::newRow("0.05") << "0.05" << "5%";
        QTest::newRow("0.1") << "0.1" << "10%";
        QTest::newRow("5 means 500 per cent") << "5" << "500%";
        QTest::newRow("half goes even") << "0.125" << "12%";
        QTest::newRow("already a percentage") << "5%" << "-";
        QTest::newRow("empty") << "" << "-";
        QTest::newRow("text") << "abc" << "-";
    }
    void rateOnEnter()
    {
        QFETCH(QString, text);
        QFETCH(QString, rewritten);
        const auto r = RateOnEnter(text);
        QCOMPARE(r.value_or("-"), rewritten);
    }

    // The rate box shows the widest rates whole in our fonts, typed or picked, and the tax
    // amount beside it keeps its place clear of the box.
    void taxRateShownWhole_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::newRow("500%") << "500%";
        QTest::newRow("12.5%") << "12.5%";
    }
    void taxRateShownWhole()
    {
        QFETCH(QString, rate);
        const auto pe = panel(QStringLiteral("1000"));
        pe->cbTax->setEditText(rate);
        QLineEdit *edit = pe->cbTax->lineEdit();
        QVERIFY(edit->isVisible());
        QVERIFY2(edit->width() - 4 >= edit->fontMetrics().horizontalAdvance(rate),
                 qPrintable(QStringLiteral("%1 for %2").arg(edit->width()).arg(rate)));
        QVERIFY(pe->cbTax->geometry().right() < pe->lbTax->geometry().left());
        QVERIFY(pe->lbTax->width() >= pe->lbTax->fontMetrics().horizontalAdvance(QStringLiteral("1234567")));
    }

    void panelAtLoad()
    {
        frmPe pe;
        QCOMPARE(pe.title(), QStringLiteral("頁尾備註 設計 監工費"));
        QCOMPARE(pe.size(), QSize(511, 268));
        const QStringList names{"cbPe0", "cbPe1", "cbPe2", "cbPe3", "cbPe4", "ckD", "tD", "Dop1",
                                "Dop2", "txtDp", "lbd", "txtdx", "txtDt", "ckL", "tL", "Lop1",
                                "Lop2", "txtLp", "lbl", "txtlx", "txtLt", "ckTax", "cbTax",
                                "txtOff", "lbNtax", "lbTax", "lbHtax", "lbApr"};
        for (const QString &n : names)
            QVERIFY2(pe.findChild<QWidget *>(n), qPrintable(n));
        QVERIFY(!pe.ckD->isChecked());
        QVERIFY(!pe.ckL->isChecked());
        QVERIFY(pe.ckTax->isChecked());
        QCOMPARE(pe.cbTax->currentText(), QStringLiteral("5%"));
        QCOMPARE(pe.tD->text(), QStringLiteral("設計費"));
        QCOMPARE(pe.tL->text(), QStringLiteral("監工費"));
        QVERIFY(pe.Dop1->isChecked());
        QVERIFY(pe.Lop1->isChecked());
        QCOMPARE(pe.lbd->text(), QStringLiteral("元"));
        QCOMPARE(pe.lbl->text(), QStringLiteral("元"));
        QCOMPARE(pe.Dop2->text(), QStringLiteral("依坪數"));
        QCOMPARE(totals(pe), (QStringList{"", "", "", ""}));
        QCOMPARE(pe.values(), PageEnd());
    }

    void userTicksTheBoxes()
    {
        auto pe = panel("1000");
        QTest::mouseClick(pe->ckTax, Qt::LeftButton);   // untick: total without tax
        QCOMPARE(totals(*pe), (QStringList{"1000", "", "", "1000"}));
        QTest::mouseClick(pe->ckTax, Qt::LeftButton);
        QCOMPARE(totals(*pe), (QStringList{"1000", "50", "1050", "1050"}));
        pe->setSum("2000");   // lines edited: the totals follow 合計 at once
        QCOMPARE(totals(*pe), (QStringList{"2000", "100", "2100", "2100"}));
        QTest::mouseClick(pe->ckTax, Qt::LeftButton);   // tax and total with tax keep their texts
        QCOMPARE(totals(*pe), (QStringList{"2000", "100", "2100", "2000"}));
        // Code that ticks a box runs the same handler.
        pe->ckTax->setChecked(true);
        QCOMPARE(totals(*pe), (QStringList{"2000", "100", "2100", "2100"}));
    }

    void designFeeByTotal()
    {
        auto pe = panel("200000");
        // Choosing the basis again copies 合計 into the base.
        QTest::mouseClick(pe->Dop2, Qt::LeftButton);
        QCOMPARE(pe->lbd->text(), QStringLiteral("坪"));
        QTest::mouseClick(pe->Dop1, Qt::LeftButton);
        QCOMPARE(pe->lbd->text(), QStringLiteral("元"));
        QCOMPARE(pe->txtDp->text(), QStringLiteral("200000"));
        retype(pe->txtdx, "0.1");
        QCOMPARE(pe->txtDt->text(), QStringLiteral("20000"));
        QTest::mouseClick(pe->ckD, Qt::LeftButton);
        QCOMPARE(totals(*pe), (QStringList{"220000", "11000", "231000", "231000"}));
        // Emptying the factor empties the fee, which then counts 0.
        retype(pe->txtdx, "");
        QCOMPARE(pe->txtDt->text(), QString());
        QCOMPARE(totals(*pe), (QStringList{"200000", "10000", "210000", "210000"}));
    }

    void supervisionFeeByArea()
    {
        auto pe = panel("1000");
        QTest::mouseClick(pe->Lop2, Qt::LeftButton);
        QCOMPARE(pe->lbl->text(), QStringLiteral("坪"));
        retype(pe->txtLp, "30");
        retype(pe->txtlx, "2000");
        QCOMPARE(pe->txtLt->text(), QStringLiteral("60000"));
        QTest::mouseClick(pe->ckL, Qt::LeftButton);
        QCOMPARE(totals(*pe), (QStringList{"61000", "3050", "64050", "64050"}));
        // The area stays when the panel is shown or hidden; a base by total follows 合計.
        pe->setSum("5000");
        pe->copySumToBases();
        QCOMPARE(pe->txtLp->text(), QStringLiteral("30"));
        QCOMPARE(pe->txtDp->text(), QStringLiteral("5000"));
        // An empty base with a factor gives the fee "0".
        retype(pe->txtLp, "");
        QCOMPARE(pe->txtLt->text(), QStringLiteral("0"));
    }

    void userTypesTheDiscount()
    {
        auto pe = panel("1000");
        retype(pe->txtOff, "-50");
        QCOMPARE(totals(*pe), (QStringList{"1000", "50", "1050", "1000"}));
        retype(pe->txtOff, "-1,000");
        QCOMPARE(pe->lbApr->text(), QStringLiteral("50"));
    }

    void enterInTaxRate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("fraction") << "0.1" << "10%" << QStringList{"1000", "100", "1100", "1100"};
        QTest::newRow("five per cent") << "0.05" << "5%" << QStringList{"1000", "50", "1050", "1050"};
        QTest::newRow("half to even") << "0.125" << "12%" << QStringList{"1000", "120", "1120", "1120"};
        QTest::newRow("whole number is a fraction") << "5" << "500%" << QStringList{"1000", "5000", "6000", "6000"};
        QTest::newRow("percentage left alone") << "10%" << "10%" << QStringList{"", "", "", ""};
        QTest::newRow("empty left alone") << "" << "" << QStringList{"", "", "", ""};
    }
    void enterInTaxRate()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QStringList, expected);
        auto pe = panel("1000");
        pe->cbTax->addItems({"5%", "10%"});
        retype(pe->cbTax->lineEdit(), typed);
        QCOMPARE(QApplication::focusWidget(), pe->cbTax);
        QCOMPARE(totals(*pe), (QStringList{"", "", "", ""}));   // typing recomputes nothing
        key(Qt::Key_Return);
        QCOMPARE(pe->cbTax->currentText(), shown);
        QCOMPARE(totals(*pe), expected);
        QCOMPARE(pe->cbTax->count(), 2);   // Enter adds nothing to the list
    }

    // A rate that Enter would write past 15 digits, or that would take the tax past them,
    // is refused as a typed rate is: the box goes back to its rate, the totals stay.
    void enterInTaxRatePastFifteenDigits_data()
    {
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("rate of 16 digits") << "" << "12345678901234.5" << "「12345678901234.5」超過 15 位數，無法輸入";
        QTest::newRow("tax of 16 digits") << "303000000000000" << "5" << "「5」會使稅金超過 15 位數，無法輸入";
    }
    void enterInTaxRatePastFifteenDigits()
    {
        QFETCH(QString, sum);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        auto pe = panel(sum);
        pe->CalcPageEnd();
        const QStringList before = totals(*pe);
        retype(pe->cbTax->lineEdit(), typed);
        DialogScript script;
        script.expectMessage(refusal).withIcon(Dialogs::Icon::Warning);
        key(Qt::Key_Return);
        QVERIFY(script.verify());
        QCOMPARE(pe->cbTax->currentText(), QStringLiteral("5%"));
        QCOMPARE(totals(*pe), before);
    }

    void taxRateFromTheList()
    {
        auto pe = panel("1000");
        pe->cbTax->addItems({"5%", "10%"});
        pe->cbTax->setCurrentIndex(0);
        QTest::mouseClick(pe->cbTax->lineEdit(), Qt::LeftButton);
        key(Qt::Key_Down);   // the next entry, as a choice from the list
        QCOMPARE(pe->cbTax->currentText(), QStringLiteral("10%"));
        QCOMPARE(totals(*pe), (QStringList{"1000", "100", "1100", "1100"}));
    }

    // A rate chosen from the list is held to 15 digits as a typed one is: the refused
    // choice leaves the box and every total at the rate counted before.
    void refusedRateFromTheList_data()
    {
        QTest::addColumn<Qt::Key>("way");
        QTest::newRow("arrow on the closed box") << Qt::Key_Down;
        QTest::newRow("Enter in the open list") << Qt::Key_Return;
    }
    void refusedRateFromTheList()
    {
        QFETCH(Qt::Key, way);
        auto pe = panel("303000000000000");
        pe->cbTax->addItems({"5%", "500%", "10%"});
        pe->cbTax->setCurrentIndex(0);
        pe->CalcPageEnd();
        const QStringList before = totals(*pe);
        QCOMPARE(before.at(1), QStringLiteral("15150000000000"));
        const auto chooseInList = [&](int row) {
            pe->cbTax->showPopup();
            QAbstractItemView *list = pe->cbTax->view();
            QTRY_VERIFY(list->isVisible());
            list->setCurrentIndex(list->model()->index(row, 0));
            QTest::keyClick(list, Qt::Key_Return);
        };
        QTest::mouseClick(pe->cbTax->lineEdit(), Qt::LeftButton);
        DialogScript script;
        script.expectMessage(QStringLiteral("「500%」會使稅金超過 15 位數，無法輸入")).withIcon(Dialogs::Icon::Warning);
        if (way == Qt::Key_Return)
            chooseInList(1);
        else
            key(way);
        QTRY_VERIFY(script.verify());
        QCOMPARE(pe->cbTax->currentText(), QStringLiteral("5%"));
        QCOMPARE(totals(*pe), before);
        // A rate within the limit is still taken from the list.
        chooseInList(2);
        QCOMPARE(pe->cbTax->currentText(), QStringLiteral("10%"));
        QCOMPARE(totals(*pe).at(1), QStringLiteral("30300000000000"));
    }

    void docLoadingMutesTheHandlers()
    {
        auto pe = panel("1000");
        pe->setDocLoading(true);
        QTest::mouseClick(pe->ckD, Qt::LeftButton);
        retype(pe->txtdx, "0.1");
        retype(pe->txtOff, "5");
        QCOMPARE(pe->txtDt->text(), QString());
        QCOMPARE(totals(*pe), (QStringList{"", "", "", ""}));
        QTest::mouseClick(pe->cbTax->lineEdit(), Qt::LeftButton);
        key(Qt::Key_Return);
        // The basis still applies while loading: unit and base, but no fee.
        QTest::mouseClick(pe->Dop2, Qt::LeftButton);
        QCOMPARE(pe->lbd->text(), QStringLiteral("坪"));
        QTest::mouseClick(pe->Dop1, Qt::LeftButton);
        QCOMPARE(pe->txtDp->text(), QStringLiteral("1000"));
        QCOMPARE(pe->txtDt->text(), QString());
        QCOMPARE(totals(*pe), (QStringList{"", "", "", ""}));
        pe->setDocLoading(false);
        pe->CalcPageEnd();   // as a print would: the fee is its base times its factor
        QCOMPARE(pe->txtDt->text(), QStringLiteral("100"));
        QCOMPARE(totals(*pe), (QStringList{"1100", "55", "1155", "1160"}));
    }

    void storedValuesUnderLoading()
    {
        PageEnd stored;
        stored.remarks = QStringList{"一", "二", "", "", "五"};
        stored.design = FeeLine{Qt::Checked, "設計", false, "30", "2000", "60000"};
        stored.supervision = FeeLine{Qt::Unchecked, "監工", true, "999", "0.1", "7"};
        stored.taxIncluded = Qt::Checked;
        stored.taxRate = "10%";
        stored.discount = "-5";
        stored.total = "1";
        stored.tax = "2";
        stored.totalWithTax = "3";
        stored.quoteTotal = "4";
        frmPe pe;
        pe.setSum("1000");
        pe.setDocLoading(true);
        pe.setValues(stored);
        pe.setDocLoading(false);
        QCOMPARE(pe.values(), stored);   // the panel shows the stored texts
        pe.CalcPageEnd();
        QCOMPARE(totals(pe), (QStringList{"61000", "6100", "67100", "67095"}));
        QCOMPARE(pe.lbd->text(), QStringLiteral("坪"));
    }

    void storedDecimalsCountWhole()
    {
        // A document saved with a decimal fee and discount: the print's CalcPageEnd shows
        // the fee whole and the totals add up from the whole figures.
        PageEnd stored;
        stored.design = FeeLine{Qt::Checked, "設計", false, "30.5", "404.8", "12346.4"};
        stored.supervision = FeeLine{Qt::Checked, "監工", true, "383740", "0.047", "18035.78"};
        stored.discount = "-2.5";
        stored.total = "414122.18";
        frmPe pe;
        pe.setSum("383740");
        pe.setDocLoading(true);
        pe.setValues(stored);
        pe.setDocLoading(false);
        pe.CalcPageEnd();
        QCOMPARE(pe.txtDt->text(), QStringLiteral("12346"));
        QCOMPARE(pe.txtLt->text(), QStringLiteral("18036"));
        QCOMPARE(totals(pe), (QStringList{"414122", "20706", "434828", "434826"}));
        QCOMPARE(PrintTotals(pe.values()).total, 434826.0);
    }

    void amountsHiddenWithoutPriceRight()
    {
        auto pe = panel("1000");
        pe->setNoPriceRight(true);
        for (QWidget *w : std::initializer_list<QWidget *>{pe->txtDp, pe->txtLp, pe->txtDt, pe->txtLt,
                                                           pe->lbNtax, pe->lbTax, pe->lbHtax, pe->lbApr})
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
        for (QWidget *w : std::initializer_list<QWidget *>{pe->cbPe[0], pe->tD, pe->ckD, pe->Dop1,
                                                           pe->txtdx, pe->ckTax, pe->cbTax, pe->txtOff})
            QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
        QTest::mouseClick(pe->Dop2, Qt::LeftButton);   // a floor area is no amount
        QVERIFY(pe->txtDp->isVisible());
        QVERIFY(!pe->txtLp->isVisible());
        QTest::mouseClick(pe->ckTax, Qt::LeftButton);
        QCOMPARE(pe->lbApr->text(), QStringLiteral("1000"));   // computed all the same
    }

    void sameBaseRecomputesNothing()
    {
        // Copying 合計 into a base that already holds it is no change: a fee written by
        // the document reader stays until base or factor really change.
        auto pe = panel("1000");
        pe->copySumToBases();
        pe->setDocLoading(true);
        pe->txtdx->setText("0.1");
        pe->txtDt->setText("77");
        pe->setDocLoading(false);
        pe->copySumToBases();
        QCOMPARE(pe->txtDt->text(), QStringLiteral("77"));
    }

    // Every box that takes a number, typed as firms type: each text is read as meant and
    // shown so when the box is left, or refused with a message that leaves the box as it
    // was. The printed fee rows agree with their own figures either way.
    void typedNumbers_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");   // "" when refused: the box keeps its text
        // Small figures are shown, saved and printed in the number text form, with an
        // exponent below 0.0001 ("1E-05"), as every computed figure is.
        const QStringList inputs{"1,500", "１５００", "1,500.5", "-1,500.5", "4.7%", "abc", "0.00001", "1.5E-07"};
        const QMap<QString, QStringList> shown{
            {"txtDp", {"1500", "1500", "1500.5", "-1500.5", "", "", "1E-05", "1.5E-07"}},     // floor area
            {"txtdx", {"1500", "1500", "1500.5", "-1500.5", "", "", "1E-05", "1.5E-07"}},     // price per 坪
            {"txtlx", {"1500", "1500", "1500.5", "-1500.5", "0.047", "", "1E-05", "1.5E-07"}},   // rate by total
            {"txtOff", {"1500", "1500", "1500", "-1500", "", "", "0", "0"}},        // discount, whole
        };
        for (auto it = shown.begin(); it != shown.end(); ++it)
            for (int i = 0; i < inputs.size(); ++i)
                QTest::addRow("%s %s", qPrintable(it.key()), qPrintable(inputs[i]))
                    << it.key() << inputs[i] << it.value()[i];
    }
    void typedNumbers()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        // Design fee by floor area, supervision fee by total, both included; tax 5%.
        auto pe = panel("100000");
        QTest::mouseClick(pe->Dop2, Qt::LeftButton);
        retype(pe->txtDp, "32.5");
        retype(pe->txtdx, "1500");
        retype(pe->txtlx, "0.05");
        retype(pe->txtOff, "-100");
        QTest::mouseClick(pe->ckD, Qt::LeftButton);
        QTest::mouseClick(pe->ckL, Qt::LeftButton);
        auto *edit = pe->findChild<QLineEdit *>(box);
        QVERIFY(edit);
        const QString before = edit->text();

        DialogScript script;
        if (shown.isEmpty())
            script.expectMessage(QStringLiteral("請輸入數字")).withIcon(Dialogs::Icon::Warning);
        retype(edit, typed);
        key(Qt::Key_Tab);
        QVERIFY(script.verify());
        QCOMPARE(edit->text(), shown.isEmpty() ? before : shown);

        const PageEnd v = pe->values();
        const double area = ReadNumber(v.design.base), price = ReadNumber(v.design.factor);
        const double rate = ReadNumber(v.supervision.factor);
        QCOMPARE(v.design.fee, NumberText(RoundProduct(area, price)));
        QCOMPARE(v.supervision.base, QStringLiteral("100000"));
        QCOMPARE(v.supervision.fee, NumberText(RoundProduct(100000, rate)));
        QCOMPARE(printedFees(v, 100000), (QStringList{GroupThousands(v.design.fee), GroupThousands(v.supervision.fee)}));
        // The totals stand on the figures the boxes show.
        const double total = 100000 + ReadNumber(v.design.fee) + ReadNumber(v.supervision.fee);
        QCOMPARE(v.total, NumberText(total));
        QCOMPARE(v.quoteTotal, NumberText(ReadNumber(v.totalWithTax) + ReadNumber(v.discount)));
    }

    // The tax rate typed as a user types it: read as meant and the tax on it, or refused
    // with the box as it was; never a rate printed beside the tax of another.
    void typedTaxRate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");   // "" when refused: the box keeps "5%"
        QTest::addColumn<QString>("tax");     // on 總價 20,000
        QTest::newRow("full-width") << "１０％" << "10%" << "2000";
        QTest::newRow("full-width digits, half-width sign") << "８%" << "8%" << "1600";
        QTest::newRow("decimal percentage") << "2.5%" << "2.5%" << "500";
        QTest::newRow("blanks") << " 7 % " << "7%" << "1400";
        QTest::newRow("words") << "五%" << "" << "1000";
        QTest::newRow("letters") << "abc" << "" << "1000";
        QTest::newRow("small") << "0.00001%" << "1E-05%" << "0";
    }
    void typedTaxRate()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, tax);
        auto pe = panel("20000");
        QVERIFY(pe->ckTax->isChecked());
        pe->CalcPageEnd();
        QCOMPARE(pe->lbTax->text(), QStringLiteral("1000"));
        DialogScript script;
        if (shown.isEmpty())
            script.expectMessage(QStringLiteral("請輸入數字")).withIcon(Dialogs::Icon::Warning);
        retype(pe->cbTax->lineEdit(), typed);
        key(Qt::Key_Tab);
        QVERIFY(script.verify());
        QCOMPARE(pe->cbTax->currentText(), shown.isEmpty() ? QStringLiteral("5%") : shown);
        QCOMPARE(pe->lbTax->text(), tax);
        const PageEnd v = pe->values();
        QCOMPARE(v.tax, tax);
        QCOMPARE(NumberText(RoundProduct(20000, TaxRatePercent(v.taxRate) / 100)), tax);
    }

    // A typed figure whose fee or totals the panel cannot show in full is refused, with
    // the box as it was; so is one that no figure can hold.
    void figuresPastFifteenDigitsAreRefused_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("figure");   // the figure named in the refusal
        QTest::newRow("price per 坪") << "txtdx" << "99999999999999" << "設計費";
        QTest::newRow("floor area") << "txtDp" << "1e20" << "設計費";
        QTest::newRow("rate by total") << "txtlx" << "2000" << "監工費";
        QTest::newRow("discount") << "txtOff" << "-9,999,999,999,999,999" << "報價總價";
        QTest::newRow("tax rate") << "cbTax" << "1e15%" << "稅金";
    }
    void figuresPastFifteenDigitsAreRefused()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, figure);
        auto pe = panel("900000000000");
        QTest::mouseClick(pe->Dop2, Qt::LeftButton);
        retype(pe->txtDp, "32.5");
        retype(pe->txtdx, "1500");
        retype(pe->txtlx, "0.05");
        QTest::mouseClick(pe->ckD, Qt::LeftButton);
        QTest::mouseClick(pe->ckL, Qt::LeftButton);
        QLineEdit *edit = box == "cbTax" ? pe->cbTax->lineEdit() : pe->findChild<QLineEdit *>(box);
        QVERIFY(edit);
        key(Qt::Key_Tab);
        const QString before = edit->text();
        const QStringList totalsBefore = totals(*pe);
        DialogScript script;
        script.expectMessage(QStringLiteral("「%1」會使%2超過 15 位數，無法輸入").arg(typed, figure))
            .withIcon(Dialogs::Icon::Warning);
        retype(edit, typed);
        key(Qt::Key_Tab);
        QVERIFY(script.verify());
        QCOMPARE(edit->text(), before);
        QCOMPARE(totals(*pe), totalsBefore);
        for (const QString &t : totals(*pe))
            QVERIFY2(!t.contains('E') && !t.contains(QLatin1String("inf")), qPrintable(t));
    }

    // A typed figure that the box itself cannot show in full is refused even where no fee
    // or total grows past the limit (no price per 坪 yet, no 合計 yet): it would show as
    // "1E+22".
    void boxFiguresPastFifteenDigitsAreRefused_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::newRow("floor area") << "txtDp" << "9999999999999999999999";
        QTest::newRow("price per 坪") << "txtdx" << "1,000,000,000,000,000";
        QTest::newRow("rate by total") << "txtlx" << "１２３４５６７８９０１２３４５６７８%";
        QTest::newRow("rate by total, 17 digits") << "txtlx" << "0.0000012345678901234567";
        QTest::newRow("tax rate, 17 digits") << "cbTax" << "0.12345678901234567%";
        QTest::newRow("floor area, grouped") << "txtDp" << "1,234,567,890,123,456";
    }
    void boxFiguresPastFifteenDigitsAreRefused()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        auto pe = panel(QString());
        QTest::mouseClick(pe->Dop2, Qt::LeftButton);
        QTest::mouseClick(pe->ckD, Qt::LeftButton);
        QTest::mouseClick(pe->ckL, Qt::LeftButton);
        QLineEdit *edit = box == "cbTax" ? pe->cbTax->lineEdit() : pe->findChild<QLineEdit *>(box);
        QVERIFY(edit);
        const QString before = edit->text();
        DialogScript script;
        script.expectMessage(QStringLiteral("「%1」超過 15 位數，無法輸入").arg(typed)).withIcon(Dialogs::Icon::Warning);
        retype(edit, typed);
        key(Qt::Key_Tab);
        QVERIFY(script.verify());
        QCOMPARE(edit->text(), before);
        const PageEnd v = pe->values();
        for (const QString &figure : {v.design.base, v.design.factor, v.design.fee, v.supervision.factor,
                                      v.supervision.fee, v.taxRate, v.total, v.tax, v.quoteTotal})
            QVERIFY2(!figure.contains('E') && !figure.contains(QLatin1String("INF")), qPrintable(figure));
    }

    // A box left with the focus in it, as when a print is chosen from the menu, is read
    // all the same; a refused text is put back and the caller told.
    void typingAcceptedBeforeAPrint()
    {
        auto pe = panel("1000");
        QTest::mouseClick(pe->ckD, Qt::LeftButton);
        retype(pe->txtdx, "4.7%");
        QVERIFY(pe->acceptTyping());
        QCOMPARE(pe->txtdx->text(), QStringLiteral("0.047"));
        QCOMPARE(pe->txtDt->text(), QStringLiteral("47"));
        retype(pe->txtOff, "1,5");
        DialogScript script;
        script.expectMessage(QStringLiteral("請輸入數字"));
        QVERIFY(!pe->acceptTyping());
        QVERIFY(script.verify());
        QCOMPARE(pe->txtOff->text(), QString());
        QCOMPARE(pe->lbApr->text(), QStringLiteral("1099"));
        // A text read from a file is no typing: it stays, and reads its leading number.
        pe->setDocLoading(true);
        pe->txtOff->setText("-5元");
        pe->setDocLoading(false);
        QVERIFY(pe->acceptTyping());
        QCOMPARE(pe->txtOff->text(), QStringLiteral("-5元"));
    }

    // Halves of the fees, the tax and the discount are decided on the decimal figures,
    // alike in the panel and on the print.
    void halvesInDecimal_data()
    {
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("rate");      // the supervision fee by total, typed
        QTest::addColumn<QString>("discount");  // typed
        QTest::addColumn<QString>("taxRate");
        QTest::addColumn<QString>("fee");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("shownDiscount");
        QTest::newRow("3.5% of 100,300") << "100300" << "3.5%" << "" << "5%" << "3510" << "5190" << "";
        QTest::newRow("4.7% of 31,500") << "31500" << "4.7%" << "" << "5%" << "1480" << "1649" << "";
        QTest::newRow("1.4% of 750") << "750" << "1.4%" << "" << "5%" << "10" << "38" << "";
        QTest::newRow("1.4% of 250") << "250" << "0.014" << "" << "5%" << "4" << "13" << "";
        QTest::newRow("1.25% of 100,040") << "100040" << "1.25%" << "" << "5%" << "1250" << "5064" << "";
        QTest::newRow("1.25% of 120") << "120" << "0.0125" << "" << "5%" << "2" << "6" << "";
        QTest::newRow("5% tax of 10,010") << "10010" << "" << "" << "5%" << "" << "500" << "";
        QTest::newRow("discount -2.5") << "1000" << "" << "-2.5" << "5%" << "" << "50" << "-2";
        QTest::newRow("7% tax of 150") << "150" << "" << "" << "7%" << "" << "10" << "";
        QTest::newRow("3.5% of 300, 3.5% tax") << "300" << "3.5%" << "" << "3.5%" << "10" << "11" << "";
        QTest::newRow("discount -1.5") << "1000" << "" << "-1.5" << "5%" << "" << "50" << "-2";
    }
    void halvesInDecimal()
    {
        QFETCH(QString, sum);
        QFETCH(QString, rate);
        QFETCH(QString, discount);
        QFETCH(QString, taxRate);
        QFETCH(QString, fee);
        QFETCH(QString, tax);
        QFETCH(QString, shownDiscount);
        auto pe = panel(sum);
        pe->cbTax->setEditText(taxRate);
        if (!rate.isEmpty()) {
            QTest::mouseClick(pe->ckL, Qt::LeftButton);
            retype(pe->txtlx, rate);
        }
        retype(pe->txtOff, discount);
        key(Qt::Key_Tab);
        pe->CalcPageEnd();
        QCOMPARE(pe->txtLt->text(), fee);
        QCOMPARE(pe->lbTax->text(), tax);
        QCOMPARE(pe->txtOff->text(), shownDiscount);
        // The panel adds up as shown: 總價 + 稅金 = 含稅總價, and that + 折扣 = 報價總價.
        const PageEnd v = pe->values();
        QCOMPARE(v.totalWithTax, NumberText(ReadNumber(v.total) + ReadNumber(v.tax)));
        QCOMPARE(v.quoteTotal, NumberText(ReadNumber(v.totalWithTax) + ReadNumber(v.discount)));
        // The print: its fee row, 稅金 and 折扣 rows show the panel's figures.
        QCOMPARE(printedFees(v, ReadNumber(sum)), fee.isEmpty() ? QStringList() : QStringList{GroupThousands(fee)});
        const PrintedTotals t = PrintTotals(v);
        QCOMPARE(NumberText(t.tax), tax);
        QCOMPARE(t.hasDiscount ? NumberText(t.discount) : QString(), shownDiscount);
        QCOMPARE(NumberText(t.total), v.quoteTotal);
    }

    void thirdStateLeavesTotals()
    {
        auto pe = panel("1000");
        pe->CalcPageEnd();
        pe->ckD->setCheckState(Qt::PartiallyChecked);
        pe->setSum("3000");
        retype(pe->txtOff, "100");
        QCOMPARE(totals(*pe), (QStringList{"1000", "50", "1050", "1050"}));
    }
};

VOSK_TEST_MAIN(TestPageEnd)
#include "test_pageend.moc"
