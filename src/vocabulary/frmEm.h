#pragma once
// The list editor of the work categories or the work kinds (Shared.EmListKind "k" or
// "t"): adds, renames and deletes at once, carrying renames and deletes into the areas
// or work items; stores the order of the list when it closes.
#include "vocabulary/Vocabulary.h"

#include <QDialog>

class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QToolButton;

class frmEm : public QDialog {
    Q_OBJECT
public:
    explicit frmEm(QWidget *parent = nullptr);

    QListWidget *LsM;
    QToolButton *cmdUp;
    QToolButton *cmdDn;
    QPushButton *cmdNew;
    QPushButton *cmdDel;
    QPushButton *cmdEdit;
    QPushButton *Command1;
    QGroupBox *fm;
    QLabel *lb1;
    QLabel *lb2;
    QLineEdit *txt;
    QPushButton *cmdY;
    QPushButton *cmdN;

    QString EntryMode;

    void LoadList();
    // False when the store failed (*error); the list keeps its order as moved.
    bool SaveListOrder(DbError *error);

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdY_Click();
    void cmdN_Click();
    void cmdDel_Click();
    void move(int delta);
    void showEntryFrame(bool shown);
    bool reportError(const DbError &error, const QString &what);

    QScrollArea *scroll_;
    NameListDef list_;
    QString listName_;   // 工程類別 / 工程種類
    QColor windowColor_;
    QString editedEntry_;
    QStringList loaded_;   // the list as last read, to which the order save compares
};
