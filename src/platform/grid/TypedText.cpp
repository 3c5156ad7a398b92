#include "platform/grid/TypedText.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

namespace {

// Leaves the wheel over a box without the focus to the box's parents: ignored and taken
// past the box, it goes on up as the system delivers it.
class WheelOnlyWithFocus : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel || static_cast<QWidget *>(watched)->hasFocus())
            return false;
        event->ignore();
        return true;
    }
};

} // namespace

void keepTypedText(QComboBox *combo)
{
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Nor is the beginning of an entry completed to the entry as it is typed.
    combo->setCompleter(nullptr);
    QObject::disconnect(combo->lineEdit(), &QLineEdit::returnPressed, combo, nullptr);
    QObject::disconnect(combo->lineEdit(), &QLineEdit::editingFinished, combo, nullptr);
}

void wheelChoosesOnlyWithFocus(QComboBox *combo)
{
    // A box takes the focus on a click or a key, not from a wheel turned over it.
    combo->setFocusPolicy(Qt::StrongFocus);
    const QString name = QStringLiteral("wheelOnlyWithFocus");
    if (combo->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;   // a box given the rule twice (a record box with a choice handler) keeps one
    auto *filter = new WheelOnlyWithFocus(combo);
    filter->setObjectName(name);
    combo->installEventFilter(filter);
}
