#pragma once
// What the window launchers share: a throwaway program folder, installed as on a first
// start, with its main database open and the user 王小明 holding every right.
#include "quotation/editor/LineGrid.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class frmQ;

class ShowFolder {
public:
    ShowFolder();
    bool ok() const { return ok_; }
    QString file(const QString &name) const { return dir_.filePath(name); }
    // Empties the vocabulary a new firm starts with, for a launcher that brings its own.
    void clearVocabulary();

private:
    QTemporaryDir dir_;
    bool ok_ = false;
};

// A line of the quotation: its leaf path and its cells from the item name on.
GridRow sampleLine(const QString &path, const QStringList &cells);
// Adds the leaves (paths below the root, "客廳‧木作") to the quotation window's tree.
void addLeaves(frmQ &w, const QStringList &leaves);
