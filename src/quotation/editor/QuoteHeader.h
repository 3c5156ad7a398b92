#pragma once
// The quotation header's computed texts: the project name chosen from the project list,
// the customer handed over by a pick, and the date the date picker starts from.
#include <QString>

struct SharedState;

// Choosing an entry of the project list: the customer's name directly followed by it.
QString ProjectName(const QString &customer, const QString &entry);

// The header fields a customer pick fills.
struct PickedHeader {
    QString customer;   // txtCn
    QString project;    // cbEcn
    QString address;    // txtAddr
    QString contact;    // lbConn
    QString phone;      // lbCtel
    bool operator==(const PickedHeader &) const = default;
};
// After the customer window closed: when it handed a customer back (PickDone), the
// header takes the hand-over values, whatever it held; otherwise it stays as it was.
// Returns true when it changed.
bool TakePickedCustomer(const SharedState &shared, PickedHeader &header);

