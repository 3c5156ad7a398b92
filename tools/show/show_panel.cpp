// Shows the page-end panel alone with a worked example, for a look at its layout.
#include "platform/keys/FocusMarks.h"
#include "quotation/editor/frmPe.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

// Fills a standalone frmPe with example values, each box set as a user would type it, and shows it
// without the quotation window around it.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("AR PL UMing TW"), 9));   // as the program
    installFocusMarks();
    frmPe pe;
    pe.cbPe[0]->setEditText(QStringLiteral("本報價單有效期限為三十天"));
    pe.cbTax->addItems({"5%", "10%"});
    pe.cbTax->setEditText(QStringLiteral("5%"));
    pe.setSum(QStringLiteral("200000"));
    // Runs after setSum, so the bases receive the 200000 sum rather than an empty one.
    pe.copySumToBases();
    pe.txtdx->setText(QStringLiteral("0.1"));
    pe.ckD->setChecked(true);
    pe.Lop2->setChecked(true);
    pe.txtLp->setText(QStringLiteral("30"));
    pe.txtlx->setText(QStringLiteral("2000"));
    pe.ckL->setChecked(true);
    pe.txtOff->setText(QStringLiteral("-1000"));
    pe.setWindowTitle(QStringLiteral("frmPe"));
    pe.show();
    return app.exec();
}
