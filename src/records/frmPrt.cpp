/*
 * A dialog for printing a list of records: lstOr holds the columns on offer and lstTa the chosen
 * ones, in print order. The four move buttons shift names between the two lists and reorder lstTa.
 * 列印 reads every record's values for lstTa's columns, in lstTa's order, and writes them into a
 * workbook opened from the template for Shared.PrintSubject. setFields must fill lstOr before the
 * dialog is shown, since nothing else does.
 */
#include "records/frmPrt.h"

#include "common/Twips.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/grid/ListBox.h"
#include "platform/grid/ListRows.h"
#include "platform/workbook/Workbook.h"
#include "records/RecordPrints.h"
#include "records/RecordWorkbook.h"
#include "shell/SharedState.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

frmPrt::frmPrt(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmPrt"));
    setFixedSize(twipsSize(5610, 7020 - 405));
    auto label = [this](const char *name, const QString &text, QRect geo) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(geo);
        return l;
    };
    auto button = [this](const char *name, const QString &text, QRect geo) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(geo);
        return b;
    };
    Label1 = label("Label1", QStringLiteral("欲列印欄位："), twipsRect(600, 120, 2000, 255));
    Label2 = label("Label2", QStringLiteral("所有欄位："), twipsRect(3500, 120, 2000, 255));
    lstTa = new ListBox(this);
    lstTa->setObjectName(QStringLiteral("lstTa"));
    lstTa->setGeometry(twipsRect(600, 400, 2000, 5600));
    lstOr = new ListBox(this);
    lstOr->setObjectName(QStringLiteral("lstOr"));
    // Several offered columns can be selected and moved in one click; the other buttons act only
    // on lstTa's current row.
    lstOr->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstOr->setGeometry(twipsRect(3500, 400, 1950, 5600));
    spaceListRows(lstTa);
    spaceListRows(lstOr);
    cmMv = button("cmMv", QStringLiteral("移除"), twipsRect(2700, 900, 700, 600));
    cmAd = button("cmAd", QStringLiteral("加入"), twipsRect(2700, 3000, 700, 600));
    cmdUp = button("cmdUp", QString(), twipsRect(60, 2200, 480, 600));
    cmdDn = button("cmdDn", QString(), twipsRect(60, 2900, 480, 600));
    cmdUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    cmdDn->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    cmdP = button("cmdP", QStringLiteral("列印"), twipsRect(1200, 6100, 1300, 420));
    Command1 = button("Command1", QStringLiteral("離開"), twipsRect(3100, 6100, 1300, 420));
    ani = RecordWorkbook::makeAnimation(this);
    ani->setGeometry(twipsRect(600, 3000, 4800, 400));
    connect(cmAd, &QPushButton::clicked, this, &frmPrt::MoveFieldsIn);
    connect(cmMv, &QPushButton::clicked, this, &frmPrt::MoveFieldsOut);
    connect(cmdUp, &QPushButton::clicked, this, &frmPrt::MoveFieldUp);
    connect(cmdDn, &QPushButton::clicked, this, &frmPrt::MoveFieldDown);
    connect(cmdP, &QPushButton::clicked, this, &frmPrt::PrintFieldList);
    // 離開 rejects the dialog. 列印 does not close it, so several lists can be printed in one sitting.
    connect(Command1, &QPushButton::clicked, this, &QDialog::reject);
}

void frmPrt::setFields(const QStringList &columns)
{
    // Only the offered list is replaced; lstTa keeps whatever it held.
    lstOr->clear();
    lstOr->addItems(columns);
}

// Collects the selected names first, then appends them to lstTa in lstOr's order. Example: with A,
// B, C offered and A, C selected, lstTa gains A, C and lstOr keeps B.
void frmPrt::MoveFieldsIn()
{
    QStringList moved;
    for (int i = 0; i < lstOr->count(); ++i)
        if (lstOr->item(i)->isSelected())
            moved << lstOr->item(i)->text();
    lstTa->addItems(moved);
    // Walks backwards so that takeItem does not shift rows still to be visited. Removal matches by
    // text, so every offered row carrying a moved name goes.
    for (int i = lstOr->count() - 1; i >= 0; --i)
        if (moved.contains(lstOr->item(i)->text()))
            delete lstOr->takeItem(i);
}

void frmPrt::MoveFieldsOut()
{
    const int i = lstTa->currentRow();
    if (i < 0 || !lstTa->item(i)->isSelected())
        return;
    // The column goes to the end of lstOr, not back to its old place.
    lstOr->addItem(lstTa->item(i)->text());
    delete lstTa->takeItem(i);
}

// step is -1 or +1. Example: the first row with step -1 gives j = -1, which only beeps. A row that
// is current but not selected gets the message instead.
void frmPrt::moveSelected(int step)
{
    const int i = lstTa->currentRow();
    if (i < 0 || !lstTa->item(i)->isSelected()) {
        Dialogs::msgBox(QStringLiteral("請先選取 再行調整順序"));
        return;
    }
    const int j = i + step;
    if (j < 0 || j >= lstTa->count()) {
        QApplication::beep();
        return;
    }
    QListWidgetItem *item = lstTa->takeItem(i);
    lstTa->insertItem(j, item);
    // Keeps the moved row current, so repeated clicks carry it further.
    lstTa->setCurrentRow(j);
}

void frmPrt::MoveFieldUp()
{
    moveSelected(-1);
}

void frmPrt::MoveFieldDown()
{
    moveSelected(1);
}

// The animation runs while the template opens and the data is read, and it is stopped on each
// early exit.
void frmPrt::PrintFieldList()
{
    if (!RecordWorkbook::spreadsheetPresent())
        return;
    if (lstTa->count() == 0) {
        Dialogs::msgBox(QStringLiteral("沒有選取欄位\n無法列印"), Dialogs::Buttons::Ok,
                        Dialogs::Icon::Warning);
        return;
    }
    QStringList columns;
    for (int i = 0; i < lstTa->count(); ++i)
        columns << lstTa->item(i)->text();
    RecordWorkbook::startAnimation(ani);
    Workbook book;
    if (!RecordWorkbook::openTemplate(book, FieldListTemplatePath(Shared.PrintSubject))) {
        RecordWorkbook::stopAnimation(ani);
        return;
    }
    Worksheet sheet = book.sheet(1);
    DbError e;
    const QList<QStringList> rows = FieldListRows(Shared.MainDb, Shared.PrintSubject, columns, &e);
    RecordWorkbook::stopAnimation(ani);
    // On a read failure nothing is written and the workbook is not shown.
    if (e) {
        Dialogs::msgBox(Dialogs::failureText(QStringLiteral("無法讀取列印資料，未列印。"), e.number, e.description),
                        Dialogs::Buttons::Ok, Dialogs::Icon::None, QString());
        return;
    }
    WriteFieldList(sheet, columns, rows);
    RecordWorkbook::show(book);
}
