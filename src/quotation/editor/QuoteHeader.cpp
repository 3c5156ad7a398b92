#include "quotation/editor/QuoteHeader.h"

#include "shell/SharedState.h"

#include <QStringList>

QString ProjectName(const QString &customer, const QString &entry)
{
    return customer + entry;
}

bool TakePickedCustomer(const SharedState &shared, PickedHeader &header)
{
    if (!shared.PickDone)
        return false;
    // The fax stays in the shared state for the printed header; it is not shown.
    header.customer = shared.HeaderCustomer;
    header.project = shared.HeaderCustomer;
    header.address = shared.HeaderAddress;
    header.contact = shared.HeaderContact;
    header.phone = shared.HeaderPhone;
    return true;
}
