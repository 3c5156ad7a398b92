#pragma once
// The state that lives for the whole run and that the windows hand to each other.
// Written and read only on the user-interface thread.
#include "platform/database/Database.h"

#include <QString>

struct SharedState {
    Database MainDb;
    QString DbFolder;
    QString TemplateFolder;
    QString DocFolder;

    qint16 UserRights = 0;
    QString CurrentUserName;
    QString CurrentPassword;
    QString SuperPassword;

    bool AutoSaveOn = false;
    qint16 AutoSaveInterval = 0;

    QString XlStartRow;
    QString XlStartCol;
    QString XlPageTopLeft;
    QString XlPageBottomRight;
    QString XlRowsPerPage;
    bool XlFixedHeader = false;

    bool PickMode = false;
    bool PickDone = false;
    QString HeaderCustomer;
    QString HeaderAddress;
    QString HeaderPhone;
    QString HeaderFax;
    QString HeaderContact;
    QString HeaderProject;
    QString HeaderDate;
    QString HeaderSalesperson;
    QString HeaderNumber;
    qint16 PrintSubject = 0;
    QString LinkKind;
    QString CurrentVendor;
    QString EmListKind;
    QString LastSearchText;
};

// The one shared state of the run.
extern SharedState Shared;
