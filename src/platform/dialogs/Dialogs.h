#pragma once
// Every message box, input box and file dialog of the program goes through here, so
// that captions, icons and default buttons stay as the program specifies them and
// tests can script the user's answers.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace Dialogs {

inline const QString AppTitle = QStringLiteral("Vosk III");

enum class Icon { None, Warning, Question, Critical, Information };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };
enum class Kind { Message, Input, OpenFile, SaveFile, Folder };

// What the program asks; a test's script sees exactly this.
struct Request {
    Kind kind = Kind::Message;
    QString text;          // message text or input prompt
    QString caption;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    Answer defaultButton = Answer::Ok;
    QString defaultText;   // input box default answer, or the file name filled in
    QString folder;        // start folder of a file dialog
    QString filter;        // "MS Excel Files (*.xlsx)|*.xlsx" style, as the program writes it
    int filterIndex = 1;
    bool secret = false;   // an input box whose text is hidden (passwords)
    // The database files this program held a lock on when the dialog was asked for: none,
    // ever. A dialog waits for the user, and other copies of the program would wait with
    // it; a locked step tells its failure after the lock is released. A test's handler
    // fails on any (the program itself asserts in a debug build and warns otherwise).
    QStringList locksHeld;
};

// The user's answer: the button, and the text or path for inputs and file dialogs.
// An empty text with Answer::Cancel means the dialog was cancelled.
struct Reply {
    Answer answer = Answer::Cancel;
    QString text;
};

// Shows a message box. Default button: Yes for YesNoCancel, No for YesNo, else Ok.
Answer msgBox(const QString &text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
              const QString &caption = AppTitle);
// Same with an explicit default button.
Answer msgBoxDefault(const QString &text, Buttons buttons, Icon icon, const QString &caption,
                     Answer defaultButton);

// Tells a message that no command waits for (a timer's): at once when the program holds
// no database lock and waits for none; otherwise the message is kept and told once the
// locks are released and the wait is over, in the order told.
void tellWhenFree(const QString &text, Icon icon = Icon::None, const QString &caption = AppTitle);

// The text shown for a failure that the database engine or the system described: our own
// line saying what failed, then the error's number and the engine's description, which
// alone is often English and says nothing of what the user was doing.
QString failureText(const QString &what, int number, const QString &description);

// One-line input box; returns the typed text, or "" when cancelled (as the original did).
// `cancelled` tells the two apart when the caller cares.
QString inputBox(const QString &prompt, const QString &caption = AppTitle,
                 const QString &defaultText = QString(), bool *cancelled = nullptr);

// The same for a password: the typed text is not shown.
QString passwordBox(const QString &prompt, const QString &caption = AppTitle,
                    bool *cancelled = nullptr);

// File dialogs; return "" when cancelled. The filter uses the "Text|pattern|Text|pattern" form.
QString openFile(const QString &title, const QString &folder, const QString &fileName,
                 const QString &filter, int filterIndex = 1);
QString saveFile(const QString &title, const QString &folder, const QString &fileName,
                 const QString &filter, int filterIndex = 1);
QString chooseFolder(const QString &title, const QString &folder);

// Replaces the real dialogs (tests): every request goes to the handler instead.
using Handler = std::function<Reply(const Request &)>;
void setHandler(Handler handler);
bool hasHandler();

// Parent of the real dialogs: the active window when there is one.
QWidget *dialogParent();

} // namespace Dialogs
