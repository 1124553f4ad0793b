#pragma once
// One section of a report's transaction table: the transactions of one account (the account of
// each transaction's main line item), by the identifiers of those main line items, each once.
#include "platform/store/ManagedObjectID.h"

#include <QList>
#include <QString>

struct ORVReportLineItemAccountContainer {
    // The section header shows it.
    QString accountName;
    // The account's unique id, under which the section is collected.
    QString accountID;
    QList<orv::ManagedObjectID> lineItemObjectIDs;
    bool operator==(const ORVReportLineItemAccountContainer&) const = default;
};
