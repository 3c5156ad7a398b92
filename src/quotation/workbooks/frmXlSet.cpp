#include "quotation/workbooks/frmXlSet.h"

#include "common/Numbers.h"
#include "common/Twips.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/textfile/TextFile.h"
#include "quotation/workbooks/QuotationPrint.h"
#include "quotation/workbooks/XlLayout.h"
#include "shell/PrintSettings.h"
#include "shell/ProgramFolder.h"
#include "shell/SettingsStore.h"
#include "shell/SharedState.h"

#include <QDir>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

template <typename W> W *control(QWidget *parent, const QString &name, const QRect &place)
{
    auto *w = new W(parent);
    w->setObjectName(name);
    w->setGeometry(place);
    return w;
}

QLabel *label(QWidget *parent, const QString &name, const QString &text, const QRect &place)
{
    QLabel *l = control<QLabel>(parent, name, place);
    l->setText(text);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// A spin button beside its box: it steps the box's number within its range, and
// follows what is typed into the box.
QSpinBox *upDown(QWidget *parent, const QString &name, QLineEdit *buddy, int min, int max)
{
    const QRect b = buddy->geometry();
    auto *s = control<QSpinBox>(parent, name, QRect(b.right() + 1, b.top(), twips(255), b.height()));
    s->setRange(min, max);
    s->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // Only the arrows show: the number is the buddy box's.
    if (auto *edit = s->findChild<QLineEdit *>())
        edit->hide();
    // The box's number as typed ("1,000" is 1000); a text on its way to one leaves the
    // button where it stands.
    QObject::connect(s, &QSpinBox::valueChanged, buddy, [buddy](int v) {
        const std::optional<double> n = ReadTypedNumber(buddy->text());
        if (!n || *n != v)
            buddy->setText(QString::number(v));
    });
    QObject::connect(buddy, &QLineEdit::textChanged, s, [s](const QString &t) {
        const QSignalBlocker block(s);
        if (const std::optional<double> n = ReadTypedNumber(t))
            s->setValue(int(RoundTo(qBound(double(s->minimum()), *n, double(s->maximum())), 0)));
    });
    return s;
}

bool capitalFirst(const QString &cell)
{
    return !cell.isEmpty() && cell.at(0) >= QLatin1Char('A') && cell.at(0) <= QLatin1Char('Z');
}

QChar letterOf(const QString &code)
{
    const int c = int(RoundTo(ReadNumber(code), 0));
    return c > 0 && c <= 0xFFFF ? QChar(c) : QChar();
}

// The settings tried on the quotation templates of the program folder, as their prints
// use them (the cost template's block reaching its three cost columns further, the
// single-sheet template filling its first sheet only).
QString InstalledTemplatesProblem(const XlSettings &settings)
{
    const char *const templates[] = {"PrintQ/報價單.xlsx", "PrintS/空白報價單.xlsx",
                                     "PrintNF/單張報價單.xlsx", "PrintC/成本分析.xlsx"};
    for (const char *name : templates) {
        const QString file = QString::fromUtf8(name);
        QuotationPrintInput in;
        in.settings = settings;
        in.flags.CostLayout = file.startsWith(QLatin1String("PrintC"));
        in.flags.SingleSheet = file.startsWith(QLatin1String("PrintNF"));
        Workbook wb;
        if (!wb.open(Shared.TemplateFolder + QLatin1Char('/') + file, nullptr, LayoutSheets(in)))
            continue;   // a template the firm does not keep is not in the way
        if (const QString problem = TemplateProblem(wb, in); !problem.isEmpty())
            return problem;
    }
    return {};
}

}   // namespace

frmXlSet::frmXlSet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmXlSet"));
    setWindowTitle(QStringLiteral("列印設定"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(twipsSize(4395, 3135));

    Frame1 = control<QGroupBox>(this, QStringLiteral("Frame1"), twipsRect(120, 120, 1920, 1335));
    Frame1->setTitle(QStringLiteral("頁面範圍"));
    Label1[2] = label(Frame1, QStringLiteral("Label1_2"), QStringLiteral("左上:"), twipsRect(120, 360, 600, 300));
    txtLU = control<QLineEdit>(Frame1, QStringLiteral("txtLU"), twipsRect(780, 345, 900, 330));
    txtLU->setText(QStringLiteral("A1"));
    Label1[3] = label(Frame1, QStringLiteral("Label1_3"), QStringLiteral("右下:"), twipsRect(120, 840, 600, 300));
    txtRD = control<QLineEdit>(Frame1, QStringLiteral("txtRD"), twipsRect(780, 825, 900, 330));
    txtRD->setText(QStringLiteral("G39"));

    Frame2 = control<QGroupBox>(this, QStringLiteral("Frame2"), twipsRect(2160, 120, 2100, 1335));
    Frame2->setTitle(QStringLiteral("輸出範圍"));
    Label1[1] = label(Frame2, QStringLiteral("Label1_1"), QStringLiteral("起始行："), twipsRect(60, 360, 900, 300));
    Text3 = control<QLineEdit>(Frame2, QStringLiteral("Text3"), twipsRect(1020, 345, 660, 330));
    Text3->setText(QStringLiteral("A"));
    txtCol = control<QLineEdit>(Frame2, QStringLiteral("txtCol"), twipsRect(1020, 345, 660, 330));
    txtCol->setText(QStringLiteral("1"));
    txtCol->hide();
    Label1[0] = label(Frame2, QStringLiteral("Label1_0"), QStringLiteral("起始列："), twipsRect(60, 840, 900, 300));
    txtRow = control<QLineEdit>(Frame2, QStringLiteral("txtRow"), twipsRect(1020, 825, 660, 330));
    txtRow->setText(QStringLiteral("8"));

    Label2 = label(this, QStringLiteral("Label2"), QStringLiteral("每一頁列數:"), twipsRect(120, 1650, 1200, 300));
    txtPr = control<QLineEdit>(this, QStringLiteral("txtPr"), twipsRect(1380, 1635, 660, 330));
    txtPr->setText(QStringLiteral("30"));
    ckf = control<QCheckBox>(this, QStringLiteral("ckf"), twipsRect(2400, 1650, 1500, 300));
    ckf->setText(QStringLiteral("固定頁首"));

    UpDown2 = upDown(Frame2, QStringLiteral("UpDown2"), Text3, 65, 90);
    // The letter's spin button steps the hidden code box; the letter follows it.
    disconnect(UpDown2, nullptr, Text3, nullptr);
    disconnect(Text3, nullptr, UpDown2, nullptr);
    connect(UpDown2, &QSpinBox::valueChanged, this, [this](int v) {
        if (int(ReadNumber(txtCol->text())) != v)
            txtCol->setText(QString::number(v));
    });
    UpDown1 = upDown(Frame2, QStringLiteral("UpDown1"), txtRow, 1, 32767);
    UpDown3 = upDown(this, QStringLiteral("UpDown3"), txtPr, 1, 32767);

    Command1 = control<QPushButton>(this, QStringLiteral("Command1"), twipsRect(720, 2400, 1215, 495));
    Command1->setText(QStringLiteral("套用"));
    Command2 = control<QPushButton>(this, QStringLiteral("Command2"), twipsRect(2460, 2400, 1215, 495));
    Command2->setText(QStringLiteral("離開"));

    // Tab as the window reads: each spin button right after its box, not after 固定頁首
    // where their making would put them.
    const QList<QWidget *> chain{txtLU, txtRD, Text3, UpDown2, txtRow, UpDown1, txtPr, UpDown3, ckf, Command1, Command2};
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);

    connect(txtCol, &QLineEdit::textChanged, this, &frmXlSet::txtCol_Change);
    // A letter typed into the box moves the code with it, so the file and the shared
    // setting never disagree.
    connect(Text3, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (!t.isEmpty())
            txtCol->setText(QString::number(t.at(0).unicode()));
    });
    connect(Command1, &QPushButton::clicked, this, &frmXlSet::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    load();
}

void frmXlSet::load()
{
    TellUnreadSettings(LoadPrintSettings());
    txtLU->setText(Shared.XlPageTopLeft);
    txtRD->setText(Shared.XlPageBottomRight);
    txtRow->setText(Shared.XlStartRow);
    txtCol->setText(Shared.XlStartCol.isEmpty()
                        ? QString() : QString::number(Shared.XlStartCol.at(0).unicode()));
    UpDown2->setValue(int(ReadNumber(txtCol->text())));
    txtPr->setText(Shared.XlRowsPerPage);
    ckf->setChecked(Shared.XlFixedHeader);
}

void frmXlSet::txtCol_Change()
{
    const QChar letter = letterOf(txtCol->text());
    if (!Text3->hasFocus() || Text3->text().isEmpty() || Text3->text().at(0) != letter)
        Text3->setText(letter.isNull() ? QString() : QString(letter));
    const QSignalBlocker block(UpDown2);
    UpDown2->setValue(int(RoundTo(ReadNumber(txtCol->text()), 0)));
}

void frmXlSet::Command1_Click()
{
    // The row numbers are read as the number boxes read a typed number ("1,000" is 1000,
    // and the box and the file keep it so); a text that reads no number whole is refused
    // and nothing is saved.
    for (QLineEdit *box : {txtRow, txtPr}) {
        const std::optional<QString> plain = TypedNumberText(box->text());
        if (!plain) {
            Dialogs::msgBox(QStringLiteral("請輸入數字"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
            box->setFocus();
            box->selectAll();
            return;
        }
        box->setText(*plain);
    }
    const bool lettersOk = capitalFirst(txtLU->text()) && capitalFirst(txtRD->text());
    if (!capitalFirst(txtLU->text()))
        Dialogs::msgBox(QStringLiteral("can't"));
    if (!capitalFirst(txtRD->text()))
        Dialogs::msgBox(QStringLiteral("can't"));
    // Cells that are warned of above are kept as typed; other values that cannot print are
    // refused, and nothing is saved.
    if (lettersOk) {
        const QChar letter = letterOf(txtCol->text());
        const XlSettings settings = XlSettings::parse(
            txtRow->text(), letter.isNull() ? QString() : QString(letter), txtLU->text(), txtRD->text(),
            txtPr->text());
        QString problem = XlSettingsProblem(settings);
        if (problem.isEmpty())
            problem = InstalledTemplatesProblem(settings);
        if (!problem.isEmpty()) {
            Dialogs::msgBox(problem + QStringLiteral("\n列印設定未套用"), Dialogs::Buttons::Ok,
                            Dialogs::Icon::Warning);
            return;
        }
    }

    const QString xp = ProgramFolder::file(QStringLiteral("Xp.ini"));
    const QString fast = ProgramFolder::file(QStringLiteral("fastP.ini"));
    // Both files are attempted whatever happened to the other; each failure is told.
    const bool xpWritten = TextFile::writeLines(xp, {txtRow->text(), Text3->text(), txtLU->text(),
                                                     txtRD->text(), txtPr->text()});
    const bool fastWritten = TextFile::writeLines(
        fast, {ckf->isChecked() ? QStringLiteral("1") : QStringLiteral("0")});

    Shared.XlPageTopLeft = txtLU->text();
    Shared.XlPageBottomRight = txtRD->text();
    Shared.XlStartRow = txtRow->text();
    const QChar letter = letterOf(txtCol->text());
    Shared.XlStartCol = letter.isNull() ? QString() : QString(letter);
    Shared.XlRowsPerPage = txtPr->text();
    Shared.XlFixedHeader = ckf->isChecked();
    if (!xpWritten)
        Dialogs::msgBox(QStringLiteral("列印設定無法存檔\n") + QDir::toNativeSeparators(xp),
                        Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    if (!fastWritten)
        Dialogs::msgBox(QStringLiteral("列印設定無法存檔\n") + QDir::toNativeSeparators(fast),
                        Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
}
