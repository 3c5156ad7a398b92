#pragma once
// A whole list that a window read, let the user edit and now stores again, while another
// window or another copy of the program on the same database may have changed the stored
// list meanwhile: what to store so that nothing stored elsewhere is dropped unseen.
#include <QList>
#include <QStringList>

template <class T> struct ListMerge {
    QList<T> rows;   // the list to store, in order
    QList<T> kept;   // entries stored elsewhere meanwhile, kept after the edited ones
};

// `loaded` is the list as read when editing began, `stored` as it is stored now, `shown`
// as edited. Entries are compared whole; an entry changed elsewhere counts as removed and
// added there.
// - Not changed elsewhere: the edited list.
// - Not edited: the stored list.
// - Both: the edited list less the entries removed elsewhere that the editor left as they
//   were, followed by the entries added elsewhere (unless the editor added the same).
//   An entry the editor removed itself stays removed.
template <class T>
ListMerge<T> MergeList(const QList<T> &loaded, const QList<T> &stored, const QList<T> &shown)
{
    if (stored == loaded)
        return {shown, {}};
    if (shown == loaded)
        return {stored, {}};
    QList<T> unseen = stored;      // stored now, not read by the editor
    QList<T> goneElsewhere;        // read by the editor, no longer stored
    for (const T &entry : loaded)
        if (!unseen.removeOne(entry))
            goneElsewhere << entry;
    ListMerge<T> m;
    QList<T> untouched = loaded;   // entries shown as they were read
    for (const T &entry : shown) {
        if (untouched.removeOne(entry)) {
            if (goneElsewhere.removeOne(entry))
                continue;
        } else {
            unseen.removeOne(entry);   // the editor added it too
        }
        m.rows << entry;
    }
    m.kept = unseen;
    m.rows << unseen;
    return m;
}

// The message that tells the user which entries stored elsewhere were kept.
inline QString KeptMessage(const QStringList &kept)
{
    return QStringLiteral("下列項目已由其他視窗或程式加入，已一併保留：\r\n") + kept.join(QStringLiteral("\r\n"));
}
