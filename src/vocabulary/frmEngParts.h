#pragma once
// What the vocabulary window's files share: its fonts, messages and the builders of its
// controls.
#include "common/ListMerge.h"
#include "common/Twips.h"
#include "platform/database/Database.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/grid/FlexGrid.h"

#include <QAction>
#include <QFont>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace EngParts {

inline const QString FontFamily = QStringLiteral("新細明體");
inline const QString PendingQuestion = QStringLiteral("正在編輯中\r\n是否套用?");
inline const QString SelectFirst = QStringLiteral("請先選取 再行調整順序");
inline const QString SaveFailed = QStringLiteral("資料儲存失敗，未儲存任何變更。");

// Entries stored elsewhere while a window had their list open are stored with the
// window's list, never dropped; the user learns which.
inline void reportKept(const QStringList &kept)
{
    if (!kept.isEmpty())
        Dialogs::msgBox(KeptMessage(kept), Dialogs::Buttons::Ok, Dialogs::Icon::Information);
}

// A store at close that failed keeps the window and what was edited in it, for another
// try; the user may instead choose to leave without the edits. True to leave. A store
// whose wait for another copy the user cancelled (取消) keeps the window unasked.
inline bool leaveUnsaved(const DbError &error)
{
    if (error.cancelled())
        return false;
    return Dialogs::msgBoxDefault(Dialogs::failureText(SaveFailed, error.number, error.description)
                                      + QStringLiteral("\n\n是否放棄變更並關閉視窗?"),
                                  Dialogs::Buttons::YesNo, Dialogs::Icon::Critical, Dialogs::AppTitle,
                                  Dialogs::Answer::No)
        == Dialogs::Answer::Yes;
}

inline QFont vocabFont(double points, bool bold = false)
{
    QFont f(FontFamily);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

template <class W> W *named(W *w, const char *name, const QRect &r)
{
    w->setObjectName(QLatin1String(name));
    w->setGeometry(r);
    return w;
}

inline QPushButton *button(const QString &text, const char *name, QWidget *parent, const QRect &r, double points)
{
    auto *b = named(new QPushButton(text, parent), name, r);
    b->setFont(vocabFont(points));
    return b;
}

inline QToolButton *arrow(Qt::ArrowType type, const char *name, QWidget *parent, const QRect &r)
{
    auto *b = named(new QToolButton(parent), name, r);
    b->setArrowType(type);
    return b;
}

inline void setBackColor(QWidget *w, const QColor &back, const QColor &fore = QColor())
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, back);
    p.setColor(QPalette::Button, back);
    if (fore.isValid()) {
        p.setColor(QPalette::Text, fore);
        p.setColor(QPalette::ButtonText, fore);
    }
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

inline void setForeColor(QWidget *w, const QColor &fore)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, fore);
    w->setPalette(p);
}

// Pop-up menu: 新增, 刪除, 修改 with separators, then 套用 and 取消.
inline QMenu *popupMenu(QWidget *parent, const char *name, QAction **add, const char *addName, QAction **del,
                 const char *delName, QAction **edit, const char *editName, QAction **apply,
                 const char *applyName, QAction **cancel, const char *cancelName)
{
    auto *m = new QMenu(parent);
    m->setObjectName(QLatin1String(name));
    auto make = [m](QAction **a, const QString &text, const char *n) {
        *a = m->addAction(text);
        (*a)->setObjectName(QLatin1String(n));
    };
    make(add, QStringLiteral("新增"), addName);
    m->addSeparator();
    make(del, QStringLiteral("刪除"), delName);
    m->addSeparator();
    make(edit, QStringLiteral("修改"), editName);
    m->addSeparator();
    make(apply, QStringLiteral("套用"), applyName);
    make(cancel, QStringLiteral("取消"), cancelName);
    (*apply)->setEnabled(false);
    return m;
}

inline FlexGrid *plainGrid(QWidget *parent, const char *name, double points)
{
    auto *g = new FlexGrid(parent);
    g->setObjectName(QLatin1String(name));
    g->setFont(vocabFont(points));
    g->setFixedRows(0);
    g->setCols(1);
    g->setRows(0);
    g->setRightClickSelects(false);
    g->verticalHeader()->setDefaultSectionSize(qMax(twips(300), g->fontMetrics().height() + 4));
    return g;
}

} // namespace EngParts
