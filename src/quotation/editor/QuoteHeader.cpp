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

QDate QuoteDateValue(const QString &quoteDate)
{
    const QStringList parts = quoteDate.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 3)
        return {};
    int numbers[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numbers[i] = parts[i].toInt(&ok);
        if (!ok || parts[i].isEmpty() || !parts[i].front().isDigit())
            return {};
    }
    return QDate(numbers[0] + 1911, numbers[1], numbers[2]);
}
