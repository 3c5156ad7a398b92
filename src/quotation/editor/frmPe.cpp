#include "quotation/editor/frmPe.h"

#include "common/Numbers.h"
#include "common/Twips.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/WindowTeardown.h"
#include "platform/grid/TypedText.h"
#include "quotation/editor/Pricing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace {

// Colours are given as &H00BBGGRR values.
QColor bgr(quint32 v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }

const QColor PanelBack = bgr(0xC0C0FF);    // light red
const QColor PanelText = bgr(0x800000);    // dark blue
const QColor TitleText = bgr(0x000080);    // dark red
const QColor OptionText = bgr(0xC00000);   // blue
const QColor FeeBack = bgr(0xC0FFFF);      // light yellow
const QColor TotalBack = bgr(0x80FFFF);    // yellow
const QColor QuoteBack = bgr(0xFFFFC0);    // light cyan
const QColor LineRed = bgr(0x0000FF);

QFont mingFont(double points, bool bold = false)
{
    QFont f;
    f.setFamilies({QStringLiteral("新細明體"), QStringLiteral("AR PL UMing TW"),
                   QStringLiteral("AR PL UMing TW MBE"), QStringLiteral("Noto Serif CJK TC")});
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QFont kaiFont(double points)
{
    QFont f;
    f.setFamilies({QStringLiteral("標楷體"), QStringLiteral("AR PL UKai TW"),
                   QStringLiteral("Noto Serif CJK TC")});
    f.setPointSizeF(points);
    return f;
}

void paint(QWidget *w, const QColor &back, const QColor &text)
{
    QPalette pal = w->palette();
    // Background and caption only: entry boxes inside keep their own white.
    pal.setColor(QPalette::Window, back);
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::ButtonText, text);
    w->setPalette(pal);
    w->setBackgroundRole(QPalette::Window);   // buttons would fill with the button colour
    w->setAutoFillBackground(true);
}

template <typename W>
W *place(W *w, const QString &name, int left, int top, int width, int height)
{
    if (!name.isEmpty())
        w->setObjectName(name);
    w->setGeometry(twipsRect(left, top, width, height));
    return w;
}

// A label that sizes itself to its caption, at a place in twips.
QLabel *caption(QWidget *parent, const QString &text, int left, int top, const QFont &font)
{
    auto *l = new QLabel(text, parent);
    l->setFont(font);
    l->adjustSize();
    l->move(twips(left), twips(top));
    return l;
}

QLabel *totalLabel(QWidget *parent, const QString &name, int left, int top, int width,
                   int height, const QColor &back)
{
    auto *l = place(new QLabel(parent), name, left, top, width, height);
    l->setFrameShape(QFrame::Box);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFont(mingFont(11.25, true));
    paint(l, back, PanelText);
    return l;
}

QFrame *line(QWidget *parent, int left, int top, int right, const QColor &colour)
{
    auto *f = new QFrame(parent);
    f->setGeometry(twips(left), twips(top), twips(right) - twips(left), 1);
    f->setFrameShape(QFrame::NoFrame);
    paint(f, colour, colour);
    return f;
}

} // namespace

frmPe::frmPe(QWidget *parent) : QGroupBox(QStringLiteral("頁尾備註 設計 監工費"), parent)
{
    setObjectName(QStringLiteral("frmPe"));
    setFixedSize(twipsSize(7665, 4020));
    setFont(mingFont(11.25));
    paint(this, PanelBack, PanelText);

    for (int i = 0; i < 5; ++i) {
        cbPe[i] = place(new QComboBox(this), QStringLiteral("cbPe%1").arg(i), 90,
                        225 + 360 * i, 7485, 315);
        cbPe[i]->setEditable(true);
        cbPe[i]->setInsertPolicy(QComboBox::NoInsert);
        cbPe[i]->setFont(mingFont(9.75));
        wheelChoosesOnlyWithFocus(cbPe[i]);   // an entry chosen is printed
    }

    // The two fee lines share their layout; the supervision fee sits 945 twips lower.
    auto feeLine = [this](int dy, const QString &suffix, const QString &title, int frameWidth,
                          int secondLeft, QCheckBox *&ck, QLineEdit *&t, QRadioButton *&op1,
                          QRadioButton *&op2, QLineEdit *&base, QLabel *&unit,
                          QLineEdit *&factor, QLabel *&fee, const QString &baseName,
                          const QString &unitName, const QString &factorName,
                          const QString &feeName) {
        ck = new QCheckBox(this);
        ck->setObjectName(QStringLiteral("ck") + suffix);
        ck->move(twips(90), twips(2160 + dy));
        ck->resize(ck->sizeHint());
        t = place(new QLineEdit(title, this), QStringLiteral("t") + suffix, 405, 2160 + dy,
                  1545, 285);
        t->setFrame(false);
        t->setFont(mingFont(11.25, true));
        // A title, not a box: it takes the panel's colour.
        QPalette pal = t->palette();
        pal.setColor(QPalette::Base, PanelBack);
        pal.setColor(QPalette::Text, TitleText);
        t->setPalette(pal);

        auto *frame = place(new QFrame(this), QString(), 2025, 2025 + dy, frameWidth, 465);
        frame->setFrameShape(QFrame::Box);
        paint(frame, PanelBack, PanelText);
        op1 = place(new QRadioButton(QStringLiteral("依總價"), frame),
                    suffix + QStringLiteral("op1"), 90, 180, 915, 195);
        op2 = place(new QRadioButton(QStringLiteral("依坪數"), frame),
                    suffix + QStringLiteral("op2"), secondLeft, 180, 915, 195);
        for (QRadioButton *op : {op1, op2}) {
            op->setFont(mingFont(9.75));
            paint(op, PanelBack, OptionText);
        }
        op1->setChecked(true);

        base = place(new QLineEdit(this), baseName, 225, 2520 + dy, 1185, 375);
        unit = caption(this, BasisUnit(true), 1395, 2610 + dy, font());
        unit->setObjectName(unitName);
        caption(this, QStringLiteral("X"), 1800, 2610 + dy, font());
        factor = place(new QLineEdit(this), factorName, 1980, 2520 + dy, 825, 375);
        caption(this, QStringLiteral("="), 2835, 2610 + dy, font());
        fee = place(new QLabel(this), feeName, 3060, 2520 + dy, 1065, 375);
        fee->setFrameShape(QFrame::Box);
        fee->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        fee->setFont(mingFont(11.25, true));
        paint(fee, FeeBack, PanelText);
    };
    feeLine(0, QStringLiteral("D"), QStringLiteral("設計費"), 2085, 1080, ckD, tD, Dop1, Dop2,
            txtDp, lbd, txtdx, txtDt, QStringLiteral("txtDp"), QStringLiteral("lbd"),
            QStringLiteral("txtdx"), QStringLiteral("txtDt"));
    feeLine(945, QStringLiteral("L"), QStringLiteral("監工費"), 2130, 1125, ckL, tL, Lop1,
            Lop2, txtLp, lbl, txtlx, txtLt, QStringLiteral("txtLp"), QStringLiteral("lbl"),
            QStringLiteral("txtlx"), QStringLiteral("txtLt"));
    line(this, 180, 2925, 4140, PanelText);
    line(this, 180, 3915, 4140, PanelText);

    const QFont kai = kaiFont(14.25);
    caption(this, QStringLiteral("總    價:"), 4590, 2070, kai);
    lbNtax = totalLabel(this, QStringLiteral("lbNtax"), 5940, 2070, 1605, 285, TotalBack);
    ckTax = new QCheckBox(this);
    ckTax->setObjectName(QStringLiteral("ckTax"));
    ckTax->move(twips(4320), twips(2475));
    ckTax->resize(ckTax->sizeHint());
    ckTax->setChecked(true);
    caption(this, QStringLiteral("稅金"), 4590, 2430, kai);
    cbTax = place(new QComboBox(this), QStringLiteral("cbTax"), 5220, 2430, 690, 315);
    cbTax->setEditable(true);
    cbTax->setInsertPolicy(QComboBox::NoInsert);
    cbTax->setCompleter(nullptr);
    cbTax->setEditText(QStringLiteral("5%"));
    countedRate_ = cbTax->currentText();
    cbTax->installEventFilter(this);   // the combo box, which has the focus, gets the keys
    lbTax = totalLabel(this, QStringLiteral("lbTax"), 5940, 2430, 1605, 285, TotalBack);
    // The rate box shows the widest rates, 500% and 12.5%, whole in our fonts; the tax
    // beside it gives up as much at its left.
    {
        const QFontMetrics metrics(cbTax->font());
        QStyleOptionComboBox option;
        option.initFrom(cbTax);
        option.editable = true;
        const int text = qMax(metrics.horizontalAdvance(QStringLiteral("500%")),
                              metrics.horizontalAdvance(QStringLiteral("12.5%")));
        const int width = cbTax->style()->sizeFromContents(QStyle::CT_ComboBox, &option,
                                                           QSize(text + 4, metrics.height()), cbTax).width();
        const int grow = qMax(0, width - cbTax->width());
        cbTax->resize(cbTax->width() + grow, cbTax->height());
        lbTax->setGeometry(lbTax->geometry().adjusted(grow, 0, 0, 0));
    }
    line(this, 4590, 2790, 7515, LineRed);
    caption(this, QStringLiteral("含稅總價:"), 4590, 2835, kai);
    lbHtax = totalLabel(this, QStringLiteral("lbHtax"), 5940, 2835, 1605, 285, TotalBack);
    caption(this, QStringLiteral("折扣:"), 5175, 3150, kai);
    txtOff = place(new QLineEdit(this), QStringLiteral("txtOff"), 5940, 3150, 1590, 330);
    txtOff->setAlignment(Qt::AlignRight);
    txtOff->setFont(mingFont(11.25, true));
    line(this, 4590, 3555, 7515, LineRed);
    caption(this, QStringLiteral("報價總價:"), 4590, 3645, kai);
    lbApr = totalLabel(this, QStringLiteral("lbApr"), 5940, 3600, 1605, 330, QuoteBack);

    // Code that sets a box or an option runs the same handler as a click: toggled and
    // stateChanged fire for both.
    for (QCheckBox *ck : {ckD, ckL, ckTax})
        connect(ck, &QCheckBox::stateChanged, this, [this] { recalcUnlessLoading(); });
    onListChoice(cbTax, this, [this] { taxRateChosen(); });
    connect(txtDp, &QLineEdit::textChanged, this, [this] { feeChanged(txtDp, txtdx, txtDt); });
    connect(txtdx, &QLineEdit::textChanged, this, [this] { feeChanged(txtDp, txtdx, txtDt); });
    connect(txtLp, &QLineEdit::textChanged, this, [this] { feeChanged(txtLp, txtlx, txtLt); });
    connect(txtlx, &QLineEdit::textChanged, this, [this] { feeChanged(txtLp, txtlx, txtLt); });
    connect(txtOff, &QLineEdit::textChanged, this, [this] { recalcUnlessLoading(); });
    for (QLineEdit *box : typedBoxes()) {
        // What code writes (setText clears the modified flag) is the text a refused
        // typing goes back to.
        typedFrom_[box] = box->text();
        connect(box, &QLineEdit::textChanged, this, [this, box] {
            if (!box->isModified())
                typedFrom_[box] = box->text();
        });
        connect(box, &QLineEdit::editingFinished, this, [this, box] { acceptBox(box); });
    }
    for (QRadioButton *op : {Dop1, Dop2})
        connect(op, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                basisChanged(Dop1, lbd, txtDp);
        });
    for (QRadioButton *op : {Lop1, Lop2})
        connect(op, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                basisChanged(Lop1, lbl, txtLp);
        });
}

frmPe::~frmPe()
{
    releaseWindow(this);
}

void frmPe::setSum(const QString &sum)
{
    if (sum == sum_)
        return;
    sum_ = sum;
    followSum();
}

void frmPe::followSum()
{
    if (!loading_ && computed())
        CalcPageEnd();
}

bool frmPe::computed() const
{
    return !lbNtax->text().isEmpty() || !lbApr->text().isEmpty()
        || (Dop1->isChecked() && !txtDp->text().isEmpty())
        || (Lop1->isChecked() && !txtLp->text().isEmpty());
}

void frmPe::CalcPageEnd()
{
    const PageEnd pe = ::CalcPageEnd(FollowSum(values(), sum_), sum_);
    countedRate_ = cbTax->currentText();
    // Only a base by total changes here; a floor area being typed keeps its modified flag.
    for (auto [box, base] : {std::pair{txtDp, pe.design.base}, std::pair{txtLp, pe.supervision.base}})
        if (box->text() != base)
            box->setText(base);
    txtDt->setText(pe.design.fee);
    txtLt->setText(pe.supervision.fee);
    lbNtax->setText(pe.total);
    lbTax->setText(pe.tax);
    lbHtax->setText(pe.totalWithTax);
    lbApr->setText(pe.quoteTotal);
}

void frmPe::recalcUnlessLoading()
{
    if (!loading_)
        CalcPageEnd();
}

void frmPe::taxRateChosen()
{
    if (loading_)
        return;
    // A rate from the list is held to the same 15 digits as a typed one.
    QLineEdit *edit = cbTax->lineEdit();
    const QString chosen = edit->text();
    typedFrom_[edit] = countedRate_;
    if (const QString refusal = limitRefusal(edit, chosen, chosen); !refusal.isEmpty()) {
        refuse(edit, refusal);
        return;
    }
    typedFrom_[edit] = chosen;
    CalcPageEnd();
}

void frmPe::feeChanged(QLineEdit *base, QLineEdit *factor, QLabel *fee)
{
    if (loading_)
        return;
    fee->setText(FeeText(base->text(), factor->text()));
    CalcPageEnd();
}

void frmPe::basisChanged(QRadioButton *first, QLabel *unit, QLineEdit *base)
{
    const bool byTotal = first->isChecked();
    unit->setText(BasisUnit(byTotal));
    unit->adjustSize();
    // A base by total is 合計 and follows it; only a floor area is typed.
    base->setReadOnly(byTotal);
    // The base's own change recomputes the fee and the totals.
    if (byTotal)
        base->setText(BaseFromSum(sum_));
    updateAmountVisibility();
}

void frmPe::copySumToBases()
{
    if (Dop1->isChecked())
        txtDp->setText(BaseFromSum(sum_));
    if (Lop1->isChecked())
        txtLp->setText(BaseFromSum(sum_));
}

void frmPe::taxRateEntered()
{
    if (loading_)
        return;
    QLineEdit *edit = cbTax->lineEdit();
    const QString typed = edit->text();
    if (const auto rate = RateOnEnter(typed)) {
        // The rate as rewritten is held to the limits of a rate typed with its "%".
        if (const QString refusal = limitRefusal(edit, typed, *rate); !refusal.isEmpty()) {
            refuse(edit, refusal);
            return;
        }
        cbTax->setEditText(*rate);
        CalcPageEnd();
    }
}

QList<QLineEdit *> frmPe::typedBoxes() const
{
    return {txtDp, txtdx, txtLp, txtlx, txtOff, cbTax->lineEdit()};
}

bool frmPe::acceptTyping()
{
    bool ok = true;
    for (QLineEdit *box : typedBoxes())
        ok = acceptBox(box) && ok;
    return ok;
}

void frmPe::showStoredFigures()
{
    for (QLineEdit *box : typedBoxes())
        if (!box->isModified())
            acceptBox(box);
}

bool frmPe::acceptBox(QLineEdit *box)
{
    if (accepting_ || box->isReadOnly())
        return true;
    const QString text = box->text();
    if (text.trimmed().isEmpty())
        return true;
    // A factor by total is a fraction, which may be typed as a percentage; a floor area,
    // a price per 坪 and a discount are no percentages.
    const bool percent = (box == txtdx && Dop1->isChecked()) || (box == txtlx && Lop1->isChecked());
    // The tax rate keeps its percent sign; the discount that counts is whole, and the box
    // shows it so.
    std::optional<QString> accepted;
    if (box == cbTax->lineEdit())
        accepted = TaxRateText(text);
    else if (const std::optional<double> value = ReadTypedNumber(text, percent))
        accepted = NumberText(box == txtOff ? RoundTo(*value, 0) : *value);
    // A text the user did not type (one read from an older file) is only written in the
    // form the box keeps, or stays as it was read.
    if (!box->isModified()) {
        if (accepted && *accepted != text) {
            box->setText(*accepted);
            typedFrom_[box] = box->text();
        }
        return true;
    }
    QString refusal = QStringLiteral("請輸入數字");
    if (accepted) {
        refusal = limitRefusal(box, text, *accepted);
        if (refusal.isEmpty()) {
            box->setText(*accepted);
            box->setModified(false);   // a text that was already so raised no change
            typedFrom_[box] = box->text();
            if (box == cbTax->lineEdit())
                recalcUnlessLoading();   // the tax follows the rate the box shows
            return true;
        }
    }
    refuse(box, refusal);
    return false;
}

QString frmPe::limitRefusal(QLineEdit *box, const QString &text, const QString &accepted) const
{
    // Figures past what the panel and the prints show in full are refused: a fee or total
    // they would take past 15 digits, or the typed figure itself, read with its own digits
    // before the box writes it in the number text form (which would round them to 15).
    const QString problem = figureProblemWith(box, accepted);
    const QString digits = TypedNumberText(SplitPercent(text).first).value_or(QString());
    if (problem.isEmpty() && FigureFits(digits) && FigureFits(SplitPercent(accepted).first))
        return {};
    return problem.isEmpty()
        ? QStringLiteral("「%1」超過 %2 位數，無法輸入").arg(text).arg(FigureDigits)
        : QStringLiteral("「%1」會使%2超過 %3 位數，無法輸入").arg(text, problem).arg(FigureDigits);
}

void frmPe::refuse(QLineEdit *box, const QString &refusal)
{
    accepting_ = true;
    box->setText(typedFrom_.value(box));
    Dialogs::msgBox(refusal, Dialogs::Buttons::Ok, Dialogs::Icon::Warning, Dialogs::AppTitle);
    accepting_ = false;
}

QString frmPe::figureProblemWith(QLineEdit *box, const QString &text) const
{
    // The page end with the box's text from before the typing, and with `text`.
    PageEnd before = values(), typed = before;
    auto field = [&](PageEnd &pe) -> QString & {
        return box == txtDp ? pe.design.base
            : box == txtdx  ? pe.design.factor
            : box == txtLp  ? pe.supervision.base
            : box == txtlx  ? pe.supervision.factor
            : box == txtOff ? pe.discount
                            : pe.taxRate;
    };
    field(before) = typedFrom_.value(box);
    field(typed) = text;
    // A figure already past the limit (lines near it) does not block other typing.
    const QString after = PageEndFigureProblem(::CalcPageEnd(FollowSum(typed, sum_), sum_));
    if (after.isEmpty() || after == PageEndFigureProblem(::CalcPageEnd(FollowSum(before, sum_), sum_)))
        return {};
    return after;
}

bool frmPe::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cbTax && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter only rewrites the rate; it neither picks a list entry nor adds one.
            taxRateEntered();
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

void frmPe::setNoPriceRight(bool noPrice)
{
    noPrice_ = noPrice;
    updateAmountVisibility();
}

void frmPe::updateAmountVisibility()
{
    txtDp->setVisible(!(noPrice_ && Dop1->isChecked()));
    txtLp->setVisible(!(noPrice_ && Lop1->isChecked()));
    for (QWidget *w : std::initializer_list<QWidget *>{txtDt, txtLt, lbNtax, lbTax, lbHtax, lbApr})
        w->setVisible(!noPrice_);
}

PageEnd frmPe::values() const
{
    PageEnd pe;
    for (int i = 0; i < 5; ++i)
        pe.remarks[i] = cbPe[i]->currentText();
    auto fee = [](QCheckBox *ck, QLineEdit *t, QRadioButton *op1, QLineEdit *base,
                  QLineEdit *factor, QLabel *fee) {
        return FeeLine{ck->checkState(), t->text(), op1->isChecked(), base->text(),
                       factor->text(), fee->text()};
    };
    pe.design = fee(ckD, tD, Dop1, txtDp, txtdx, txtDt);
    pe.supervision = fee(ckL, tL, Lop1, txtLp, txtlx, txtLt);
    pe.taxIncluded = ckTax->checkState();
    pe.taxRate = cbTax->currentText();
    pe.discount = txtOff->text();
    pe.total = lbNtax->text();
    pe.tax = lbTax->text();
    pe.totalWithTax = lbHtax->text();
    pe.quoteTotal = lbApr->text();
    return pe;
}

void frmPe::setValues(const PageEnd &pe)
{
    for (int i = 0; i < 5; ++i)
        cbPe[i]->setEditText(pe.remarks.value(i));
    auto fee = [](const FeeLine &f, QCheckBox *ck, QLineEdit *t, QRadioButton *op1,
                  QRadioButton *op2, QLineEdit *base, QLineEdit *factor, QLabel *fee) {
        ck->setCheckState(f.included);
        t->setText(f.title);
        (f.byTotal ? op1 : op2)->setChecked(true);
        // The stored base comes after the basis, which may have copied 合計.
        base->setText(f.base);
        factor->setText(f.factor);
        fee->setText(f.fee);
    };
    fee(pe.design, ckD, tD, Dop1, Dop2, txtDp, txtdx, txtDt);
    fee(pe.supervision, ckL, tL, Lop1, Lop2, txtLp, txtlx, txtLt);
    ckTax->setCheckState(pe.taxIncluded);
    cbTax->setEditText(pe.taxRate);
    countedRate_ = pe.taxRate;   // the stored totals were counted at it
    txtOff->setText(pe.discount);
    lbNtax->setText(pe.total);
    lbTax->setText(pe.tax);
    lbHtax->setText(pe.totalWithTax);
    lbApr->setText(pe.quoteTotal);
    // Outside loading the written totals would raise their change events and be
    // computed again; so they are.
    recalcUnlessLoading();
}
