/*
 * A two-option chooser: print labels or print a report for the subject in Shared.PrintSubject,
 * which the opener sets (2 for vendors, anything else for customers). 下一步 opens frmPrt, titled and
 * filled for that subject, or writes the label workbook directly. The arrow keys, through
 * eventFilter, switch and check the options, and the toggled signal keeps 下一步 disabled until one
 * is checked.
 */
#include "records/frmPsel.h"

#include "common/Twips.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/workbook/Workbook.h"
#include "records/RecordLogic.h"
#include "records/RecordPrints.h"
#include "records/RecordWorkbook.h"
#include "records/frmPrt.h"
#include "shell/SharedState.h"

#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

frmPsel::frmPsel(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmPsel"));
    setFixedSize(twipsSize(5310, 1125));
    oPsel0 = new QRadioButton(QStringLiteral("列印標籤"), this);
    oPsel0->setObjectName(QStringLiteral("oPsel0"));
    oPsel0->setGeometry(twipsRect(360, 60, 2000, 330));
    oPsel1 = new QRadioButton(QStringLiteral("列印報表"), this);
    oPsel1->setObjectName(QStringLiteral("oPsel1"));
    oPsel1->setGeometry(twipsRect(2900, 60, 2000, 330));
    // Neither option is preset.
    oPsel0->setAutoExclusive(false);
    oPsel1->setAutoExclusive(false);
    oPsel0->setChecked(false);
    oPsel1->setChecked(false);
    oPsel0->setAutoExclusive(true);
    oPsel1->setAutoExclusive(true);
    cmdNext = new QPushButton(QStringLiteral("下一步"), this);
    cmdNext->setObjectName(QStringLiteral("cmdNext"));
    cmdNext->setGeometry(twipsRect(900, 480, 1500, 400));
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twipsRect(2900, 480, 1500, 400));
    ani = RecordWorkbook::makeAnimation(this);
    ani->setGeometry(twipsRect(120, 60, 5000, 330));
    setTabOrder(oPsel0, oPsel1);
    setTabOrder(oPsel1, cmdNext);
    setTabOrder(cmdNext, cmdCancel);
    oPsel0->setFocus();
    // The arrows check the option they move to, as option buttons do; 下一步 (and Enter
    // with it) waits until an option is checked.
    for (QRadioButton *o : {oPsel0, oPsel1}) {
        o->installEventFilter(this);
        connect(o, &QRadioButton::toggled, this,
                [this] { cmdNext->setEnabled(oPsel0->isChecked() || oPsel1->isChecked()); });
    }
    // Stays disabled until a toggle checks one of the options.
    cmdNext->setEnabled(false);
    connect(cmdNext, &QPushButton::clicked, this, &frmPsel::cmdNext_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmPsel::cmdNext_Click()
{
    if (oPsel1->isChecked()) {
        frmPrt printer(this);
        printer.setWindowTitle(Shared.PrintSubject == 2 ? QStringLiteral("廠商資料列印")
                                                        : QStringLiteral("客戶資料列印"));
        // The offered columns come from table 2 for vendors and table 1 for any other subject.
        printer.setFields(PrintableColumns(Shared.MainDb, Shared.PrintSubject == 2 ? 2 : 1));
        printer.exec();
    } else if (oPsel0->isChecked()) {
        PrintLabels();
    }
    // The chooser closes after either path, even when the report dialog was left with 離開.
    accept();
}

bool frmPsel::eventFilter(QObject *watched, QEvent *event)
{
    // Every arrow key jumps to the other option and checks it. Returning true consumes the key, so
    // the button's own arrow handling does not run.
    if (event->type() == QEvent::KeyPress && (watched == oPsel0 || watched == oPsel1)) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down: {
            // Round the two options, checking the one reached.
            QRadioButton *to = watched == oPsel0 ? oPsel1 : oPsel0;
            to->setFocus(Qt::TabFocusReason);
            to->setChecked(true);
            return true;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmPsel::PrintLabels()
{
    if (!RecordWorkbook::spreadsheetPresent())
        return;
    RecordWorkbook::startAnimation(ani);
    Workbook book;
    if (!RecordWorkbook::openTemplate(book, LabelTemplatePath())) {
        RecordWorkbook::stopAnimation(ani);
        return;
    }
    Worksheet sheet = book.sheet(1);
    DbError e;
    QStringList numbers;
    // numbers is filled alongside the cells and is used only in the warning about labels whose
    // text did not fit.
    const QList<SheetCell> cells = LabelCells(Shared.MainDb, Shared.PrintSubject, &e, &numbers);
    // The labels are written before the read error is checked. On an error the workbook is still
    // not shown.
    const QList<LabelNotWhole> notWhole = WriteLabels(sheet, cells);
    RecordWorkbook::stopAnimation(ani);
    if (e) {
        Dialogs::msgBox(Dialogs::failureText(QStringLiteral("無法讀取標籤資料，未列印。"), e.number, e.description),
                        Dialogs::Buttons::Ok, Dialogs::Icon::None, QString());
        return;
    }
    // Told before the labels show, so that no cut text goes unnoticed.
    if (!notWhole.isEmpty())
        Dialogs::msgBox(LabelsNotWholeText(Shared.PrintSubject, numbers, notWhole), Dialogs::Buttons::Ok,
                        Dialogs::Icon::Warning);
    RecordWorkbook::show(book);
}
