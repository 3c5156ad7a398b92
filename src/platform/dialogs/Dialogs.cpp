#include "platform/dialogs/Dialogs.h"

#include "platform/database/Database.h"
#include "platform/dialogs/LockWaitWindow.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QTimer>

namespace Dialogs {

namespace {

Handler &handler()
{
    static Handler h;
    return h;
}

QMessageBox::Icon toQtIcon(Icon icon)
{
    switch (icon) {
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Information: return QMessageBox::Information;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton toQtButton(Answer a)
{
    switch (a) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

// One entry of a file dialog's filter, as the dialog takes it.
struct NameFilter {
    QString text;        // "Text (*.a *.b)"
    QString extension;   // "a" when the entry names exactly one extension, else empty
};

// "Text|*.a;*.b|Other|*.c" -> "Text (*.a *.b)", "Other (*.c)". The program's "*.*" means
// every file; here it would match only names that hold a dot, so it becomes "*". The
// patterns in the dialog are those in the text's parentheses, so the description's own
// "(...)" gives way to the translated ones.
QList<NameFilter> toNameFilters(const QString &filter)
{
    static const QRegularExpression oneExtension(QStringLiteral("^\\*\\.([^*?\\[\\].]+)$"));
    const QStringList parts = filter.split('|');
    QList<NameFilter> out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
        for (QString &p : patterns) {
            p = p.trimmed();
            if (p == QLatin1String("*.*"))
                p = QStringLiteral("*");
        }
        QString text = parts[i].trimmed();
        const qsizetype paren = text.lastIndexOf('(');
        if (paren >= 0 && text.endsWith(')'))
            text = text.left(paren).trimmed();
        NameFilter f;
        f.text = text + " (" + patterns.join(' ') + ')';
        if (patterns.size() == 1) {
            const QRegularExpressionMatch m = oneExtension.match(patterns.first());
            if (m.hasMatch())
                f.extension = m.captured(1);
        }
        out << f;
    }
    return out;
}

QString extensionOf(const QList<NameFilter> &filters, const QString &text)
{
    for (const NameFilter &f : filters)
        if (f.text == text)
            return f.extension;
    return {};
}

// A saved name takes the chosen entry's extension unless it already ends in it, in any
// letter case: a dot in the name ("No.5 王宅", "3.5F 陳宅") is no extension, and a
// document saved without ".vsk" would be missing from the list of 維斯克 檔案.
QString withExtension(const QString &path, const QString &extension)
{
    if (extension.isEmpty() || path.endsWith('.' + extension, Qt::CaseInsensitive))
        return path;
    return path + '.' + extension;
}

// Qt's save dialog takes a name with a dot for one with an extension. A saved name is
// completed before the dialog accepts it, so that it asks before replacing the file
// that will really be written.
class FileDialog : public QFileDialog {
public:
    FileDialog(QWidget *parent, const QString &title, const QString &folder, QList<NameFilter> filters)
        : QFileDialog(parent, title, folder), filters_(std::move(filters))
    {
    }

protected:
    void accept() override
    {
        // The name box of Qt's own dialog; a folder typed there is opened, not completed.
        auto *name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (acceptMode() == AcceptSave && name && !name->text().isEmpty()
            && !QFileInfo(directory().absoluteFilePath(name->text())).isDir())
            name->setText(withExtension(name->text(), extensionOf(filters_, selectedNameFilter())));
        QFileDialog::accept();
    }

private:
    QList<NameFilter> filters_;
};

Answer defaultFor(Buttons b)
{
    switch (b) {
    case Buttons::YesNoCancel: return Answer::Yes;
    case Buttons::YesNo: return Answer::No;
    case Buttons::OkCancel:
    case Buttons::Ok: break;
    }
    return Answer::Ok;
}

// A window the user works in, as opposed to the toolbar (a tool window) and popups.
bool isWorkWindow(const QWidget *w)
{
    return w && w->isVisible() && !w->isMinimized()
        && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog);
}

QPointer<QWidget> &lastWorkWindow()
{
    static QPointer<QWidget> window;
    return window;
}

// Remembers the work window that was active last, so that a box asked for while the
// toolbar is in front, or while no window is active, still opens over it.
void trackWorkWindows()
{
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [] {
        if (QWidget *w = QApplication::activeWindow(); isWorkWindow(w))
            lastWorkWindow() = w;
    });
}

// The window a message box belongs to and opens centred over: the active work window,
// else the last one still shown; none (the screen's centre) when there is none.
QWidget *messageOwner()
{
    if (QWidget *w = QApplication::activeWindow(); isWorkWindow(w))
        return w;
    QWidget *last = lastWorkWindow();
    return isWorkWindow(last) ? last : nullptr;
}

// The database locks this program holds while a dialog is asked for: there must be none
// (Request::locksHeld). Loud where it can be: an assertion in a debug build, a warning in
// the log otherwise, and the test's handler fails the test.
QStringList locksHeldAt(const QString &what)
{
    const QStringList held = Database::filesLockedHere();
    if (!held.isEmpty()) {
        qCritical("Vosk: a dialog (%s) is shown while the program holds the lock of %s; other copies of "
                  "the program wait for the user.",
                  qUtf8Printable(what), qUtf8Printable(held.join(QStringLiteral(", "))));
        Q_ASSERT_X(false, "Dialogs", "a dialog is shown while a database lock is held");
    }
    return held;
}

void startUp()
{
    trackWorkWindows();
    LockWaitWindow::install();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startUp)

void setHandler(Handler h) { handler() = std::move(h); }
bool hasHandler() { return bool(handler()); }

QWidget *dialogParent() { return QApplication::activeWindow(); }

QString failureText(const QString &what, int number, const QString &description)
{
    // Errors that are the program's own carry no engine number (0 or -1).
    const QString detail = number > 0 ? QStringLiteral("錯誤 %1：%2").arg(QString::number(number), description)
                                      : description;
    return detail.isEmpty() ? what : what + '\n' + detail;
}

Answer msgBox(const QString &text, Buttons buttons, Icon icon, const QString &caption)
{
    return msgBoxDefault(text, buttons, icon, caption, defaultFor(buttons));
}

Answer msgBoxDefault(const QString &text, Buttons buttons, Icon icon, const QString &caption,
                     Answer defaultButton)
{
    const QStringList held = locksHeldAt(text);
    if (handler()) {
        Request r;
        r.kind = Kind::Message;
        r.locksHeld = held;
        r.text = text;
        r.caption = caption;
        r.icon = icon;
        r.buttons = buttons;
        r.defaultButton = defaultButton;
        return handler()(r).answer;
    }
    QMessageBox box(toQtIcon(icon), caption, text, QMessageBox::NoButton, messageOwner());
    switch (buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    box.setDefaultButton(toQtButton(defaultButton));
    const std::pair<QMessageBox::StandardButton, QString> texts[] = {
        {QMessageBox::Yes, QStringLiteral("是(&Y)")},
        {QMessageBox::No, QStringLiteral("否(&N)")},
        {QMessageBox::Cancel, QStringLiteral("取消")},
        {QMessageBox::Ok, QStringLiteral("確定")}};
    for (const auto &[button, text] : texts)
        if (QAbstractButton *b = box.button(button))
            b->setText(text);
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    default: break;
    }
    // Closing a box with the window button answers its cancel, or its only button.
    return buttons == Buttons::YesNo ? Answer::No
         : buttons == Buttons::Ok    ? Answer::Ok
                                     : Answer::Cancel;
}

namespace {

struct KeptMessage {
    QString text;
    Icon icon;
    QString caption;
};

QList<KeptMessage> &keptMessages()
{
    static QList<KeptMessage> kept;
    return kept;
}

bool freeToTell()
{
    return Database::filesLockedHere().isEmpty() && !LockWait::running();
}

void tellKept();

// Looks now and then whether the kept messages may be told; runs only while one is kept.
QTimer *keptTimer()
{
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(qApp);
        timer->setInterval(100);
        QObject::connect(timer, &QTimer::timeout, &tellKept);
    }
    return timer;
}

void tellKept()
{
    static bool telling = false;
    if (telling || !freeToTell())
        return;
    keptTimer()->stop();
    const QScopedValueRollback<bool> once(telling, true);
    while (!keptMessages().isEmpty()) {
        const KeptMessage m = keptMessages().takeFirst();
        msgBox(m.text, Buttons::Ok, m.icon, m.caption);
    }
}

} // namespace

void tellWhenFree(const QString &text, Icon icon, const QString &caption)
{
    if (keptMessages().isEmpty() && freeToTell()) {
        msgBox(text, Buttons::Ok, icon, caption);
        return;
    }
    keptMessages().append({text, icon, caption});
    keptTimer()->start();
}

static QString askText(const QString &prompt, const QString &caption, const QString &defaultText,
                      bool secret, bool *cancelled)
{
    Reply reply;
    const QStringList held = locksHeldAt(prompt);
    if (handler()) {
        Request r;
        r.kind = Kind::Input;
        r.locksHeld = held;
        r.text = prompt;
        r.caption = caption;
        r.buttons = Buttons::OkCancel;
        r.defaultText = defaultText;
        r.secret = secret;
        reply = handler()(r);
    } else {
        QInputDialog dlg(dialogParent());
        dlg.setWindowTitle(caption);
        dlg.setLabelText(prompt);
        dlg.setTextValue(defaultText);
        if (secret)
            dlg.setTextEchoMode(QLineEdit::Password);
        dlg.setOkButtonText(QStringLiteral("確定"));
        dlg.setCancelButtonText(QStringLiteral("取消"));
        reply.answer = dlg.exec() == QDialog::Accepted ? Answer::Ok : Answer::Cancel;
        reply.text = dlg.textValue();
    }
    if (cancelled)
        *cancelled = reply.answer != Answer::Ok;
    return reply.answer == Answer::Ok ? reply.text : QString();
}

QString inputBox(const QString &prompt, const QString &caption, const QString &defaultText,
                 bool *cancelled)
{
    return askText(prompt, caption, defaultText, false, cancelled);
}

QString passwordBox(const QString &prompt, const QString &caption, bool *cancelled)
{
    return askText(prompt, caption, QString(), true, cancelled);
}

static QString fileDialog(Kind kind, const QString &title, const QString &folder,
                          const QString &fileName, const QString &filter, int filterIndex)
{
    const QStringList held = locksHeldAt(title);
    if (handler()) {
        Request r;
        r.kind = kind;
        r.locksHeld = held;
        r.caption = title;
        r.folder = folder;
        r.defaultText = fileName;
        r.filter = filter;
        r.filterIndex = filterIndex;
        const Reply reply = handler()(r);
        return reply.answer == Answer::Ok ? reply.text : QString();
    }
    const QList<NameFilter> filters = toNameFilters(filter);
    FileDialog dlg(dialogParent(), title, folder, filters);
    switch (kind) {
    case Kind::OpenFile:
        dlg.setFileMode(QFileDialog::ExistingFile);
        break;
    case Kind::SaveFile:
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        break;
    case Kind::Folder:
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOption(QFileDialog::ShowDirsOnly);
        break;
    default:
        return QString();
    }
    QStringList texts;
    for (const NameFilter &f : filters)
        texts << f.text;
    if (!texts.isEmpty())
        dlg.setNameFilters(texts);
    if (filterIndex >= 1 && filterIndex <= texts.size())
        dlg.selectNameFilter(texts[filterIndex - 1]);
    if (!fileName.isEmpty())
        dlg.selectFile(fileName);
    // A name saved without an extension takes the one of the chosen entry ("*.vsk"); an
    // entry of several patterns or of every file adds none.
    if (kind == Kind::SaveFile) {
        dlg.setDefaultSuffix(extensionOf(filters, dlg.selectedNameFilter()));
        QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [&](const QString &text) {
            dlg.setDefaultSuffix(extensionOf(filters, text));
        });
    }
    if (dlg.exec() != QDialog::Accepted)
        return QString();
    QString path = dlg.selectedFiles().value(0);
    // The system's own dialog may leave the default extension to us.
    if (kind == Kind::SaveFile && !path.isEmpty())
        path = withExtension(path, extensionOf(filters, dlg.selectedNameFilter()));
    return path;
}

QString openFile(const QString &title, const QString &folder, const QString &fileName,
                 const QString &filter, int filterIndex)
{
    return fileDialog(Kind::OpenFile, title, folder, fileName, filter, filterIndex);
}

QString saveFile(const QString &title, const QString &folder, const QString &fileName,
                 const QString &filter, int filterIndex)
{
    return fileDialog(Kind::SaveFile, title, folder, fileName, filter, filterIndex);
}

QString chooseFolder(const QString &title, const QString &folder)
{
    return fileDialog(Kind::Folder, title, folder, QString(), QString(), 1);
}

} // namespace Dialogs
