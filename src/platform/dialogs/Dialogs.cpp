#include "platform/dialogs/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QWindow>
#include <QPushButton>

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

// "Text|*.a;*.b|Other|*.c" -> "Text (*.a *.b);;Other (*.c)"
QString toQtFilter(const QString &filter, int index, QString *selected)
{
    const QStringList parts = filter.split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString text = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(';', ' ');
        if (!text.contains('('))
            text += " (" + patterns + ")";
        out << text;
    }
    if (index >= 1 && index <= out.size())
        *selected = out[index - 1];
    return out.join(";;");
}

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

} // namespace

Q_COREAPP_STARTUP_FUNCTION(trackWorkWindows)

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
    if (handler()) {
        Request r;
        r.kind = Kind::Message;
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

static QString askText(const QString &prompt, const QString &caption, const QString &defaultText,
                      bool secret, bool *cancelled)
{
    Reply reply;
    if (handler()) {
        Request r;
        r.kind = Kind::Input;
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
    if (handler()) {
        Request r;
        r.kind = kind;
        r.caption = title;
        r.folder = folder;
        r.defaultText = fileName;
        r.filter = filter;
        r.filterIndex = filterIndex;
        const Reply reply = handler()(r);
        return reply.answer == Answer::Ok ? reply.text : QString();
    }
    QString selected;
    const QString qtFilter = toQtFilter(filter, filterIndex, &selected);
    const QString start = fileName.isEmpty() ? folder : folder + '/' + fileName;
    switch (kind) {
    case Kind::OpenFile:
        return QFileDialog::getOpenFileName(dialogParent(), title, start, qtFilter, &selected);
    case Kind::SaveFile:
        return QFileDialog::getSaveFileName(dialogParent(), title, start, qtFilter, &selected);
    case Kind::Folder:
        return QFileDialog::getExistingDirectory(dialogParent(), title, folder);
    default:
        return QString();
    }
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
