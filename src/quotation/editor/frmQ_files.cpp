// The quotation window's document commands: new, open, save, save as, autosave, the
// recent-file entries and the protection of the template files.
#include "quotation/editor/frmQ.h"

#include "common/Helpers.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/tree/TreeView.h"
#include "quotation/editor/Pricing.h"
#include "quotation/editor/QuoteFormats.h"
#include "quotation/editor/QuoteLinesModel.h"
#include "quotation/editor/frmPe.h"
#include "quotation/files/QuoteDocument.h"
#include "quotation/files/RecentFiles.h"
#include "quotation/files/TemplateProtection.h"
#include "shell/Config.h"
#include "shell/ProgramFolder.h"
#include "shell/SharedState.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

using Dialogs::Answer;
using Dialogs::Buttons;
using Dialogs::Icon;

namespace {

const QString DocumentFilter =
    QStringLiteral("All Files (*.*)|*.*|維斯克 檔案(*.vsk)|*.vsk|Text Files(*.txt)|*.txt");
constexpr int DocumentFilterIndex = 2;

QString documentCaption(const QString &path)
{
    return QStringLiteral("報價系統\t- ") + path;
}

// The page end as ResetPageEnd leaves it: the tax box and the fee titles stay.
PageEnd resetValues(PageEnd pe)
{
    const PageEnd fresh;
    pe.remarks = QStringList(5);
    for (FeeLine *fee : {&pe.design, &pe.supervision}) {
        fee->included = Qt::Unchecked;
        fee->byTotal = true;
        fee->base.clear();
        fee->factor.clear();
        fee->fee.clear();
    }
    pe.total.clear();
    pe.taxRate = fresh.taxRate;
    pe.tax.clear();
    pe.totalWithTax.clear();
    pe.discount.clear();
    pe.quoteTotal.clear();
    return pe;
}

// Each node goes under its parent's item: no path is looked up per node.
void addTreeNodes(TreeView *tv, const QuoteTree &tree)
{
    QHash<const QuoteNode *, QTreeWidgetItem *> items;
    walkTree(tree.root(), [tv, &items](const QuoteNode *n) {
        items.insert(n, tv->add(items.value(n->parent), n->name));
    });
}

} // namespace

void frmQ::connectFileMenu()
{
    for (QAction *a : {mNew, mOpen, mSaveF, mSaveAs, mExit})
        a->setEnabled(true);
    connect(mNew, &QAction::triggered, this, &frmQ::mNew_Click);
    connect(mOpen, &QAction::triggered, this, &frmQ::mOpen_Click);
    connect(mSaveF, &QAction::triggered, this, &frmQ::mSaveF_Click);
    connect(mSaveAs, &QAction::triggered, this, &frmQ::SaveDocumentAs);
    connect(mExit, &QAction::triggered, this, &QWidget::close);
    for (int i = 0; i < 5; ++i) {
        mRF[i]->setEnabled(true);
        connect(mRF[i], &QAction::triggered, this, [this, i] { mRF_Click(i); });
    }
}

void frmQ::ProtectTemplates()
{
    ::ProtectTemplates(ProgramFolder::path());
}

// --- saving ---------------------------------------------------------------------------

QuoteDocument frmQ::documentShown() const
{
    QuoteDocument d;
    d.kindsOnly = doc.KindsOnly;
    d.customer = txtCn->text();
    d.project = cbEcn->currentText();
    d.salesperson = cbSal->currentText();
    d.category = cbK->currentText();
    d.number = txtNo->text();
    d.address = txtAddr->text();
    d.date = txtQD->text();
    d.treePaths = doc.tree.leafPaths();
    d.lines = doc.committedLines();
    d.pageEnd = frmPe->values();
    return d;
}

TextFile::Replaced frmQ::writeDocumentTo(const QString &path, const TextFile::FileStamp *expected,
                                         TextFile::FileStamp *now, QString *failure)
{
    // The saves show the root first, as their callers expect. The autosave leaves the
    // user's view, open editor and pick list alone and writes the same lines.
    if (!autoSaving_) {
        CommitView();
        frmPe->acceptTyping();   // a refused number leaves the box as it was, and is saved so
    }
    frmPe->followSum();
    int number = 0;
    QString error;
    const TextFile::Replaced result = replaceQuoteDocument(path, documentShown(), expected, now, &number, &error);
    if (result == TextFile::Replaced::Failed)
        *failure = QStringLiteral("存檔錯誤\r\n%1\r\n%2").arg(number).arg(error);
    return result;
}

namespace {

bool samePath(const QString &a, const QString &b)
{
    return !a.isEmpty() && QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

bool frmQ::saveDocumentTo(const QString &path)
{
    // Only the file this window read or wrote is compared: another file chosen in the
    // dialog is replaced as the dialog agreed.
    std::optional<TextFile::FileStamp> expected;
    if (samePath(stampedPath_, path))
        expected = stamp_;
    for (;;) {
        TextFile::FileStamp now;
        QString failure;
        const TextFile::Replaced result = writeDocumentTo(path, expected ? &*expected : nullptr, &now, &failure);
        if (result == TextFile::Replaced::Failed) {
            // A failed write leaves the window naming the file it holds, not the one it missed.
            Dialogs::msgBox(failure);
            return false;
        }
        if (result == TextFile::Replaced::Written) {
            DocFileName = path;
            setWindowTitle(documentCaption(path));
            AddRecentFile(path);
            stampedPath_ = path;
            stamp_ = now;
            noteSavedWork();
            return true;
        }
        // Asked with no lock held. Overwriting replaces the file as it was found now: one
        // saved again while the question stood is asked about again.
        const Answer a = Dialogs::msgBoxDefault(
            QStringLiteral("檔案「%1」在這個視窗開啟或上次儲存之後，已被其他程式或其他工作站儲存過。\n"
                           "覆蓋它，對方儲存的內容就會遺失。\n\n"
                           "是：仍然覆蓋\n否：另存新檔\n取消：不儲存，報價單留在視窗中")
                .arg(QDir::toNativeSeparators(path)),
            Buttons::YesNoCancel, Icon::Warning, Dialogs::AppTitle, Answer::No);
        if (a == Answer::Yes)
            expected = now;
        else if (a == Answer::No)
            return SaveDocumentAs();
        else
            return false;
    }
}

bool frmQ::SaveDocumentAs()
{
    const QString path =
        Dialogs::saveFile(QString(), Shared.DocFolder, QString(), DocumentFilter, DocumentFilterIndex);
    if (path.isEmpty()) {
        Dialogs::msgBox(QStringLiteral("取消另存檔案"));
        return false;
    }
    return saveDocumentTo(path);
}

void frmQ::mSaveF_Click()
{
    const int slash = DocFileName.lastIndexOf(QLatin1Char('/'));
    const QString folder = DocFileName.isEmpty() ? Shared.DocFolder
        : slash < 0                              ? DocFileName
                                                 : DocFileName.left(slash);
    const QString path = Dialogs::saveFile(QString(), folder, QFileInfo(DocFileName).fileName(),
                                           DocumentFilter, DocumentFilterIndex);
    if (path.isEmpty()) {
        Dialogs::msgBox(QStringLiteral("取消存檔"));
        return;
    }
    saveDocumentTo(path);
}

void frmQ::noteSavedWork()
{
    savedWork_ = workDigest(documentShown());
}

bool frmQ::holdsUnsavedWork() const
{
    return workDigest(documentShown()) != savedWork_;
}

void frmQ::AutoSaveDocument()
{
    // A tick during the error message of the autosave before waits for the next one.
    if (autoSaving_)
        return;
    autoSaving_ = true;
    const QString path = ProgramFolder::file(Config::AutoSaveFile);
    QString failure;
    TextFile::FileStamp now;
    // The autosave file opened as the document is written by this window too.
    if (writeDocumentTo(path, nullptr, &now, &failure) == TextFile::Replaced::Written
        && samePath(stampedPath_, path))
        stamp_ = now;
    // A failure that lasts (a full disk, a folder the user may not write) is told once, not
    // at every interval, until an autosave writes its file again. The timer also runs while
    // a command waits for another copy's lock, or holds one: the failure is then told once
    // the command is done with its locks.
    if (failure.isEmpty()) {
        autoSaveFailureTold_ = false;
    } else if (!autoSaveFailureTold_) {
        autoSaveFailureTold_ = true;
        Dialogs::tellWhenFree(failure + QStringLiteral("\r\n之後的自動存檔若仍失敗，不再提示，直到自動存檔再次成功。"));
    }
    autoSaving_ = false;
}

void frmQ::TimeSv_Timer()
{
    if (AutoSaveTicks < Shared.AutoSaveInterval) {
        ++AutoSaveTicks;
        return;
    }
    AutoSaveDocument();
    AutoSaveTicks = 0;
}

// --- new document ---------------------------------------------------------------------

void frmQ::ResetPageEnd()
{
    // Written one by one, in this order: outside an open each write runs its handler.
    for (QComboBox *cb : frmPe->cbPe)
        cb->setEditText(QString());
    frmPe->ckD->setChecked(false);
    frmPe->ckL->setChecked(false);
    frmPe->Dop1->setChecked(true);
    frmPe->txtDp->clear();
    frmPe->txtdx->clear();
    frmPe->txtDt->clear();
    frmPe->Lop1->setChecked(true);
    frmPe->txtLp->clear();
    frmPe->txtlx->clear();
    frmPe->txtLt->clear();
    frmPe->lbNtax->clear();
    frmPe->cbTax->setEditText(PageEnd().taxRate);
    frmPe->lbTax->clear();
    frmPe->lbHtax->clear();
    frmPe->txtOff->clear();
    frmPe->lbApr->clear();
}

void frmQ::mNew_Click()
{
    AutoSaveTicks = 0;
    CommitView();
    if (holdsUnsavedWork()) {
        const Answer a = Dialogs::msgBox(QStringLiteral("是否存檔?"), Buttons::YesNoCancel,
                                         Icon::Question);
        // A save asked for and not made keeps the quotation.
        if (a == Answer::Cancel || (a == Answer::Yes && !SaveDocumentAs()))
            return;
    }
    setWindowTitle(QStringLiteral("報價系統\t- 新報價單"));
    HideCellEditors();
    doc.reset();
    tv->clearNodes();
    tv->add(nullptr, RootName);
    tv->select(RootName);
    txtCn->setText(QStringLiteral("新客戶"));
    cbEcn->setCurrentIndex(cbEcn->count() ? 0 : -1);
    cbEcn->setEditText(cbEcn->count() ? cbEcn->itemText(0) : QString());
    cbSal->setEditText(QString());
    txtQD->setText(QuoteDate(QDate::currentDate()));
    showQuoteDateInPicker();
    txtNo->setText(QuoteNumber(txtQD->text()));
    txtAddr->clear();
    // The last customer's contact, phone and fax would otherwise print on the new quotation.
    Shared.HeaderPhone.clear();
    Shared.HeaderFax.clear();
    Shared.HeaderContact.clear();
    lbCtel->clear();
    lbConn->clear();
    SetupGridColumns(true);
    DocFileName.clear();
    doc.ShownPath.clear();   // so that the root is shown anew
    CommitView();
    ResetPageEnd();
    SetAreaPrintEntries();
    stampedPath_.clear();
    noteSavedWork();
}

// --- opening --------------------------------------------------------------------------

void frmQ::mOpen_Click()
{
    OpenFromRecent = false;
    openDocument(QString());
}

void frmQ::mRF_Click(int index)
{
    OpenFromRecent = true;
    openDocument(mRF[index]->text());
}

void frmQ::openDocument(const QString &recentPath)
{
    AutoSaveTicks = 0;
    frmPe->setDocLoading(true);
    auto finish = [this] {
        OpenFromRecent = false;
        frmPe->setDocLoading(false);
        frmPe->followSum();   // the page end stands on the 合計 of the lines read
    };

    CommitView();
    if (holdsUnsavedWork()) {
        const Answer a = Dialogs::msgBox(QStringLiteral("是否存檔?"), Buttons::YesNoCancel,
                                         Icon::Question);
        // A save asked for and not made keeps the quotation.
        if (a == Answer::Cancel || (a == Answer::Yes && !SaveDocumentAs())) {
            finish();
            return;
        }
    }

    QString path = recentPath;
    if (!OpenFromRecent) {
        path = Dialogs::openFile(QString(), Shared.DocFolder, QString(), DocumentFilter,
                                 DocumentFilterIndex);
        if (path.isEmpty()) {
            Dialogs::msgBox(QStringLiteral("取消開啟檔案"));
            finish();
            return;
        }
    }
    if (!QFileInfo(path).isFile()) {
        Dialogs::msgBox(QStringLiteral("檔案不存在"), Buttons::Ok, Icon::Critical);
        finish();
        return;
    }

    // The whole file is read before the window changes: a damaged file leaves the
    // quotation shown (and its path) as it was.
    QuoteDocument d;
    d.pageEnd = resetValues(frmPe->values());
    QString error;
    TextFile::FileStamp stamp;
    const LoadResult result = loadQuoteDocument(path, &d, &error, &stamp);
    if (result != LoadResult::Loaded) {
        QString text = QStringLiteral("開啟檔案錯誤");
        if (!error.isEmpty())
            text += QStringLiteral("\r\n") + error;
        Dialogs::msgBox(text, Buttons::Ok, Icon::Critical, QStringLiteral("VoskIII"));
        finish();
        return;
    }
    // Figures written with groups, full width or with characters that show nothing are
    // taken as meant, and told, as their totals may change; those that read no number
    // whole are told with what they count as.
    StoredFigures figures = ReadStoredFigures(d.lines);
    showDocument(path, d);
    frmPe->showStoredFigures();
    figures.notNumbers += PageEndNotNumbers(frmPe->values());
    // Figures past what the window and the prints show in full are told, and kept as
    // the file holds them for the user to mend.
    if (const QString problem = LinesFigureProblem(d.lines); !problem.isEmpty())
        Dialogs::msgBox(QStringLiteral("報價單的數字超出視窗與列印能完整顯示及加總的範圍：\n") + problem
                            + QStringLiteral("\n數字照檔案原樣保留，請修改後再列印或存檔"),
                        Buttons::Ok, Icon::Warning);
    if (const QString told = StoredFiguresMessage(figures); !told.isEmpty())
        Dialogs::msgBox(told, Buttons::Ok, Icon::Warning);
    lookUpCustomer();
    AddRecentFile(DocFileName);
    finish();
    stampedPath_ = path;
    stamp_ = stamp;
    noteSavedWork();
}

void frmQ::showDocument(const QString &path, const QuoteDocument &d)
{
    DocFileName = path;
    setWindowTitle(documentCaption(path));
    HideCellEditors();
    const bool kindsOnly = d.kindsOnly.value_or(doc.KindsOnly);
    ResetPageEnd();
    doc.reset();
    doc.KindsOnly = kindsOnly;
    SetAreaPrintEntries();

    txtCn->setText(d.customer);
    cbEcn->setEditText(d.project);
    cbSal->setEditText(d.salesperson);
    cbK->setEditText(d.category);   // refills the area list
    txtNo->setText(d.number);
    txtAddr->setText(d.address);
    txtQD->setText(d.date);
    showQuoteDateInPicker();

    // The reader refuses paths under another root than the quotation's.
    for (const QString &p : d.treePaths)
        doc.tree.ensurePath(p);
    tv->clearNodes();
    addTreeNodes(tv, doc.tree);
    doc.hfgB.setRows(d.lines);
    frmPe->setValues(d.pageEnd);

    tv->node(RootName)->setExpanded(true);
    doc.ShownPath = QStringLiteral("OpenFile");   // no node's path: the root is shown anew
    CommitView();
}

void frmQ::lookUpCustomer()
{
    DbError e;
    Recordset rs = Shared.MainDb.query(
        QStringLiteral(R"(select "電話1", "公司傳真", "連絡人" from "客戶" where "客戶名稱" = ?)"),
        {txtCn->text()}, &e);
    if (e)
        Dialogs::msgBox(Dialogs::failureText(QStringLiteral("無法讀取客戶資料。"), e.number, e.description),
                        Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
    const bool found = !rs.eof();
    Shared.HeaderPhone = found ? PhoneText(rs.text(0)) : QString();
    Shared.HeaderFax = found ? PhoneText(rs.text(1)) : QString();
    Shared.HeaderContact = found ? rs.text(2) : QString();
    lbCtel->setText(Shared.HeaderPhone);
    lbConn->setText(Shared.HeaderContact);
}

// --- recent files ---------------------------------------------------------------------

void frmQ::AddRecentFile(const QString &path)
{
    RecentList list;
    for (int i = 0; i < 5; ++i)
        list[i] = RecentEntry{mRF[i]->text(), mRF[i]->isVisible()};
    ::AddRecentFile(list, path);
    for (int i = 0; i < 5; ++i) {
        mRF[i]->setText(list[i].path);
        mRF[i]->setVisible(list[i].visible);
    }
}
