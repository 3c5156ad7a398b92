#pragma once
// The toolbar: the program's main window, always on top at the top right of the screen.
// Its buttons open the working windows; the hide button shrinks it to a thin strip that
// a mouse move over it restores.
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

class QToolButton;

class frmMenu : public QWidget {
    Q_OBJECT
public:
    explicit frmMenu(QWidget *parent = nullptr);

    QToolButton *cmdQ;
    QToolButton *cmdC;
    QToolButton *cmdP;
    QToolButton *cmdSt;
    QToolButton *cmdSa;
    QToolButton *cmdPws;
    QToolButton *Command1;
    QToolButton *Command2;

    bool isCollapsed() const { return collapsed_; }
    // The window a button opened, while it is open.
    QWidget *openedWindow(QToolButton *button) const { return opened_.value(button); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Load();
    void placeWindow();
    void setCollapsed(bool collapsed);
    void showWindow(QToolButton *button);
    bool askExit();
    // Ends the program unless the quotation window's save question is cancelled.
    bool endRun();
    void Command1_Click();
    void Command2_Click();

    QHash<QToolButton *, std::function<QWidget *()>> windowFactory_;
    QHash<QToolButton *, QPointer<QWidget>> opened_;
    bool collapsed_ = false;
    bool ending_ = false;
};
