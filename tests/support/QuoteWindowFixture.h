#pragma once
// The quotation window as a user meets it, over a fresh program folder: shown maximized
// and active for a user with the given rights; closed again without saving.
#include "TestSupport.h"

#include "quotation/editor/frmQ.h"
#include "shell/SharedState.h"

#include <QDir>

#include <functional>
#include <memory>

struct QuoteWindowFixture {
    std::unique_ptr<ProgramFolderFixture> fx;
    std::unique_ptr<frmQ> w;

    // `prepare` fills the new program folder (vocabulary, customers, settings) before the
    // window reads it.
    void open(qint16 rights, const std::function<void()> &prepare = [] {})
    {
        openFolder(rights);
        if (QTest::currentTestFailed())
            return;
        prepare();
        showWindow();
    }

    // The fresh program folder and the user alone; showWindow shows the window over them.
    void openFolder(qint16 rights)
    {
        fx = std::make_unique<ProgramFolderFixture>();
        QVERIFY2(fx->ok(), qPrintable(fx->error()));
        Shared.UserRights = rights;
        Shared.CurrentUserName = QStringLiteral("王小明");
    }

    // A new window over the same folder, as the program's next start shows it.
    void showWindow()
    {
        w = std::make_unique<frmQ>();
        w->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }

    // The folder the quotation files go to. The window's load sets the folders from the
    // settings, so this comes after it.
    QString useDocFolder()
    {
        const QString docs = fx->file(QStringLiteral("docs"));
        QDir().mkpath(docs);
        Shared.DocFolder = docs;
        return docs;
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
