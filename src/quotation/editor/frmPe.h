#pragma once
// The page-end panel of the quotation window: remarks, the design and supervision fee
// lines, tax, discount and the totals. The panel holds the page end's values in its
// controls; the totals are computed by CalcPageEnd and only shown here.
#include "quotation/editor/PageEnd.h"

#include <QGroupBox>
#include <QHash>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class frmPe : public QGroupBox {
    Q_OBJECT
public:
    explicit frmPe(QWidget *parent = nullptr);
    ~frmPe() override;

    QComboBox *cbPe[5] = {};
    QCheckBox *ckD = nullptr;
    QLineEdit *tD = nullptr;
    QRadioButton *Dop1 = nullptr;
    QRadioButton *Dop2 = nullptr;
    QLineEdit *txtDp = nullptr;
    QLabel *lbd = nullptr;
    QLineEdit *txtdx = nullptr;
    QLabel *txtDt = nullptr;
    QCheckBox *ckL = nullptr;
    QLineEdit *tL = nullptr;
    QRadioButton *Lop1 = nullptr;
    QRadioButton *Lop2 = nullptr;
    QLineEdit *txtLp = nullptr;
    QLabel *lbl = nullptr;
    QLineEdit *txtlx = nullptr;
    QLabel *txtLt = nullptr;
    QCheckBox *ckTax = nullptr;
    QComboBox *cbTax = nullptr;
    QLineEdit *txtOff = nullptr;
    QLabel *lbNtax = nullptr;
    QLabel *lbTax = nullptr;
    QLabel *lbHtax = nullptr;
    QLabel *lbApr = nullptr;

    // 合計 of the whole quotation, as lbSumT shows it at the root. A new 合計 is taken
    // into the 依總價 bases, the fees and the totals at once, unless the page end has
    // not been computed yet or a document is being read.
    void setSum(const QString &sum);
    QString sum() const { return sum_; }
    // The same for the 合計 already given (after a document has been read).
    void followSum();

    // DocLoading: while set, the handlers that recompute do nothing (the basis options
    // still set their unit and base).
    void setDocLoading(bool loading) { loading_ = loading; }
    bool docLoading() const { return loading_; }

    // Users without the right to see selling prices see no amounts here.
    void setNoPriceRight(bool noPrice);

    // Recomputes the 依總價 bases, the fees, 總價, 稅金, 含稅總價 and 報價總價 from the
    // controls and 合計.
    void CalcPageEnd();
    // Takes what was typed into the base, factor and discount boxes as the numbers
    // meant ("1,500" becomes 1500, a factor "4.7%" by total 0.047, a discount whole) or
    // refuses it with a message, the box going back to its text from before the typing.
    // False when something was refused. Every print and save calls it first.
    bool acceptTyping();
    // The numbers a document gave the boxes, written in the form the boxes keep ("1,500"
    // as 1500, a discount "-1.5" as the -2 that counts), so that the panel adds up as shown.
    void showStoredFigures();
    // The 依總價 bases take 合計 again (when the panel is shown or hidden).
    void copySumToBases();

    // The page end as the controls hold it, and writing it back into them (the
    // document reader does so under DocLoading; otherwise the change handlers run).
    PageEnd values() const;
    void setValues(const PageEnd &pageEnd);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void feeChanged(QLineEdit *base, QLineEdit *factor, QLabel *fee);
    void basisChanged(QRadioButton *first, QLabel *unit, QLineEdit *base);
    void recalcUnlessLoading();
    void taxRateEntered();
    void taxRateChosen();
    void updateAmountVisibility();
    bool acceptBox(QLineEdit *box);
    // The refusal of `text` typed into `box`, to be written there as `accepted`, for a
    // figure past 15 digits ("" when it fits).
    QString limitRefusal(QLineEdit *box, const QString &text, const QString &accepted) const;
    // Puts the box back to its text from before the typing and says why.
    void refuse(QLineEdit *box, const QString &refusal);
    // What `text` in `box` would take past 15 digits that was within them ("" when nothing).
    QString figureProblemWith(QLineEdit *box, const QString &text) const;
    bool computed() const;

    QList<QLineEdit *> typedBoxes() const;
    // Each box's text as code last wrote it, before the user's typing.
    QHash<QLineEdit *, QString> typedFrom_;
    bool accepting_ = false;
    // The rate the totals were last counted at: a rate chosen from the list replaces the
    // box's text before its handler runs, and a refused choice goes back to this one.
    QString countedRate_;
    QString sum_;
    bool loading_ = false;
    bool noPrice_ = false;
};
