#pragma once
// The quotation window as a user meets it, over a fresh program folder: shown maximized
// and active for a user with the given rights; closed again without saving.
#include "TestSupport.h"

#include "quotation/editor/frmQ.h"

#include <memory>

struct QuoteWindowFixture {
    std::unique_ptr<ProgramFolderFixture> fx;
    std::unique_ptr<frmQ> w;

    // `vocabulary` fills the new main database before the window reads its lists.
    void open(qint16 rights, const std::function<void()> &vocabulary)
    {
        fx = std::make_unique<ProgramFolderFixture>();
        QVERIFY2(fx->ok(), qPrintable(fx->error()));
        vocabulary();
        Shared.UserRights = rights;
        Shared.CurrentUserName = QStringLiteral("王小明");
        w = std::make_unique<frmQ>();
        w->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }

    // Closes the window, answering No to the save question, and drops the folder.
    void close()
    {
        if (w) {
            DialogScript script;
            script.expectMessage(QStringLiteral("是否儲存報價單 ?"), Dialogs::Answer::No);
            w->close();
            script.verify();
        }
        w.reset();
        fx.reset();
    }
};
