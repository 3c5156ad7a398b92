/*
 * Shows the current vendor's links of one kind in three lists and stores the changes.
 * FillLinkLists reads every crew or material and the vendor's own links. It keeps the links it
 * read in loaded_ and takes them out of LsAll. cmAd copies picks from LsAll into LsNew, and cmMv
 * moves picks from LsO back to LsAll. Command1 hands loaded_ and the edited set to
 * StoreVendorLinks. Command3 rereads everything and drops any unsaved moves.
 */
#include "records/frmWP.h"

#include "common/ListMerge.h"
#include "common/Twips.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/grid/ListBox.h"
#include "records/RecordLogic.h"
#include "shell/SharedState.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

// Only the exact value "w" means crews; any other LinkKind, empty included, takes the materials
// branch.
static bool crews()
{
    return Shared.LinkKind == QLatin1String("w");
}

static QStringList texts(const QListWidget *l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

// Walks from the end so that taking an item out does not shift the indices still to be visited;
// every item whose text is in gone is deleted, duplicates included.
static void removeTexts(QListWidget *l, const QStringList &gone)
{
    for (int i = l->count() - 1; i >= 0; --i)
        if (gone.contains(l->item(i)->text()))
            delete l->takeItem(i);
}

frmWP::frmWP(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmWP"));
    setFixedSize(twipsSize(7200, 5400));
    setAutoFillBackground(true);
    auto label = [this](QLabel *&l, const char *name, QRect geo) {
        l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(geo);
    };
    auto list = [this](QListWidget *&l, const char *name, QRect geo, bool multi) {
        l = new ListBox(this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(geo);
        l->setSelectionMode(multi ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    };
    auto button = [this](QPushButton *&b, const char *name, const QString &text, QRect geo) {
        b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(geo);
    };
    label(lbCusName, "lbCusName", twipsRect(120, 60, 6900, 300));
    label(LbO, "LbO", twipsRect(120, 420, 2000, 255));
    label(LbNew, "LbNew", twipsRect(120, 2700, 2000, 255));
    label(LbAll, "LbAll", twipsRect(4200, 420, 2500, 255));
    list(LsO, "LsO", twipsRect(120, 700, 2800, 1900), true);
    list(LsNew, "LsNew", twipsRect(120, 2980, 2800, 1500), false);
    list(LsAll, "LsAll", twipsRect(4200, 700, 2800, 3780), true);
    button(cmMv, "cmMv", QStringLiteral("移除"), twipsRect(3050, 1100, 1000, 400));
    button(cmAd, "cmAd", QStringLiteral("加入"), twipsRect(3050, 3100, 1000, 400));
    button(Command1, "Command1", QStringLiteral("確定"), twipsRect(120, 4700, 1300, 400));
    button(Command2, "Command2", QStringLiteral("取消"), twipsRect(1550, 4700, 1300, 400));
    button(Command3, "Command3", QStringLiteral("恢復原始狀態"), twipsRect(2980, 4700, 2000, 400));
    button(Command4, "Command4", QStringLiteral("離開"), twipsRect(5700, 4700, 1300, 400));
    connect(cmMv, &QPushButton::clicked, this, &frmWP::cmMv_Click);
    connect(cmAd, &QPushButton::clicked, this, &frmWP::cmAd_Click);
    connect(Command1, &QPushButton::clicked, this, &frmWP::Command1_Click);
    // Command2 and Command4 both close without storing anything; Command3 reloads from the
    // database, so loaded_ and all three lists are reset.
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Command4, &QPushButton::clicked, this, &QDialog::reject);
    connect(Command3, &QPushButton::clicked, this, &frmWP::FillLinkLists);
    lbCusName->setText(QStringLiteral("目前廠商：【") + Shared.CurrentVendor + QStringLiteral("】"));
    FillLinkLists();
}

void frmWP::FillLinkLists()
{
    LsAll->clear();
    LsO->clear();
    LsNew->clear();
    // Colour and captions are set again on every fill, so a reload follows LinkKind as it is at
    // that moment.
    const bool w = crews();
    QPalette p = palette();
    p.setColor(QPalette::Window, w ? QColor(128, 128, 255) : QColor(128, 255, 128));
    setPalette(p);
    setWindowTitle(w ? QStringLiteral("施工廠商 編輯") : QStringLiteral("材料供應 編輯"));
    LbO->setText(w ? QStringLiteral("負責施工：") : QStringLiteral("供應材料："));
    LbNew->setText(w ? QStringLiteral("新增施工：") : QStringLiteral("新增材料："));
    LbAll->setText(w ? QStringLiteral("所有施工：") : QStringLiteral("所有供應材料："));
    DbError e;
    const Recordset all = Shared.MainDb.query(w ? QStringLiteral("SELECT \"工班\" FROM \"工班\" ORDER BY \"w_id\"")
                                                : QStringLiteral("SELECT \"材料\" FROM \"材料\" ORDER BY \"p_id\""), {}, &e);
    for (const QVariantList &row : all.rows())
        LsAll->addItem(row.value(0).toString());
    // The vendor's current links are shown even when the pick list is empty, so that
    // 確定 never drops them unseen.
    DbError ownError;
    const Recordset own = Shared.MainDb.query(
        w ? QStringLiteral("SELECT \"工\" FROM \"商vs工\" WHERE \"廠商名稱\" = ?")
          : QStringLiteral("SELECT \"料\" FROM \"商vs料\" WHERE \"廠商名稱\" = ?"),
        {Shared.CurrentVendor}, &ownError);
    // Unread links are not dropped on 確定: only the changes to what was read are stored.
    if (!e)
        e = ownError;
    // One message covers both reads; when both fail, e holds the error of the query of all items.
    if (e)
        Dialogs::msgBox(Dialogs::failureText(QStringLiteral("無法讀取清單資料。"), e.number, e.description),
                        Dialogs::Buttons::Ok, Dialogs::Icon::None, QString());
    for (const QVariantList &row : own.rows())
        LsO->addItem(row.value(0).toString());
    // loaded_ is the baseline that Command1 passes to StoreVendorLinks, taken after LsO is filled
    // so that it matches what the user sees.
    loaded_ = texts(LsO);
    // With all = A,B,C and own = B, LsAll ends as A,C.
    DropAssigned();
}

void frmWP::DropAssigned()
{
    removeTexts(LsAll, texts(LsO));
}

void frmWP::cmAd_Click()
{
    // LsAll is left untouched inside the loop, so its indices stay valid while the picks are
    // copied.
    for (int i = 0; i < LsAll->count(); ++i)
        if (LsAll->item(i)->isSelected())
            LsNew->addItem(LsAll->item(i)->text());
    // Returns only when LsNew is empty as a whole; otherwise every text now in LsNew, older
    // additions included, is taken out of LsAll.
    if (LsNew->count() == 0)
        return;
    removeTexts(LsAll, texts(LsNew));
}

void frmWP::cmMv_Click()
{
    // Items moved back are appended to the end of LsAll, not put back in their place in the id
    // order of the first read.
    for (int i = 0; i < LsO->count(); ++i)
        if (LsO->item(i)->isSelected())
            LsAll->addItem(LsO->item(i)->text());
    removeTexts(LsO, texts(LsAll));
    DropAssigned();
}

void frmWP::Command1_Click()
{
    DbError e;
    QStringList kept;
    // The new set is LsO followed by LsNew; loaded_ tells StoreVendorLinks what the set was before
    // the edits.
    if (!StoreVendorLinks(Shared.MainDb, Shared.LinkKind, Shared.CurrentVendor, loaded_, texts(LsO) + texts(LsNew),
                          &kept, &e)) {
        // 取消 in the wait for another copy: the editor stays as it was, without a word.
        if (e.cancelled())
            return;
        Dialogs::msgBox(Dialogs::failureText(QStringLiteral("清單儲存失敗，未儲存任何變更。"), e.number, e.description),
                        Dialogs::Buttons::Ok, Dialogs::Icon::None, QString());
        return;
    }
    // Names that StoreVendorLinks returns in kept are shown through KeptMessage before the dialog
    // closes.
    if (!kept.isEmpty())
        Dialogs::msgBox(KeptMessage(kept), Dialogs::Buttons::Ok, Dialogs::Icon::Information);
    // Reached only after a successful store; any failure returns earlier and leaves the dialog
    // open with the lists as edited.
    accept();
}
