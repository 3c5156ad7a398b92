// Shows the wait for another copy's lock over the customer window: another connection holds
// the main database's write lock, and a store of this copy waits for it with its window up,
// counting the seconds, until the other one is done (a minute) or 取消 is pressed.
#include "ShowSupport.h"

#include "platform/database/Database.h"
#include "records/frmCus.h"
#include "shell/SharedState.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <sqlite3.h>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ShowFolder folder;
    if (!folder.ok())
        return 1;
    QVariantList customer{QStringLiteral("01001"), QStringLiteral("林先生"), QStringLiteral("林")};
    while (customer.size() < 35)
        customer << QString();
    Shared.MainDb.insertRow(QStringLiteral("客戶"), customer, IgnoreDbError);
    // The other copy, in the middle of its own store.
    sqlite3 *other = nullptr;
    if (sqlite3_open(QFile::encodeName(Shared.MainDb.fileName()).constData(), &other) != SQLITE_OK
        || sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return 1;
    frmCus w;
    w.show();
    w.activateWindow();
    QTimer::singleShot(500, [] {
        DbError e;
        WriteLock lock(Shared.MainDb, &e);
        QApplication::quit();
    });
    const int rc = app.exec();
    sqlite3_close(other);
    Shared = SharedState{};   // close the databases while Qt is still there
    return rc;
}
