/*
 * Sorts a key event into the roles every control shares: which Tab it is and which way it goes,
 * whether it opens a pop-up, and whether it acts as a click.
 */
#include "platform/keys/ControlKeys.h"

#include <QKeyEvent>

TabKey tabKey(const QKeyEvent *key, bool *next)
{
    if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
        return TabKey::None;
    // Every check here drops the keypad flag, so the keypad's Enter counts as Enter; Alt or Meta
    // leaves Tab to the desktop.
    const Qt::KeyboardModifiers m = key->modifiers() & ~Qt::KeypadModifier;
    if (m & (Qt::AltModifier | Qt::MetaModifier))
        return TabKey::None;
    // Shift+Tab comes as Backtab, with or without the Shift it was typed with.
    *next = key->key() == Qt::Key_Tab && !(m & Qt::ShiftModifier);
    return (m & Qt::ControlModifier) ? TabKey::ControlTab : TabKey::Tab;
}

bool isMenuKey(const QKeyEvent *key)
{
    const Qt::KeyboardModifiers m = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_Menu && m == Qt::NoModifier)
        || (key->key() == Qt::Key_F10 && m == Qt::ShiftModifier);
}

bool isClickKey(const QKeyEvent *key)
{
    const Qt::KeyboardModifiers m = key->modifiers() & ~Qt::KeypadModifier;
    return m == Qt::NoModifier
        && (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
}
