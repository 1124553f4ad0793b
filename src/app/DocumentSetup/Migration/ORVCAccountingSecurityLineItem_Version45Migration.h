#pragma once
// The repair of one security line item of a store that came through version 4, after the
// upgrade's passes: income with an unknown distribution becomes cash, a reinvested return of
// capital becomes a reinvested dividend, and reinvested income that does not equal shares times
// price is set to that product. Every change is described in a migration issue for the user.
#include "Accounting/Core/DataStore/ORVCAccountingMigrationIssue.h"

#include <QList>

class ORVCAccountingSecurityLineItem;

// Called inside the item's context's perform calls; the caller commits. The version is the
// store's source version (4.0); the repairs are the same for every version. Never fails: what
// cannot be repaired is left as it was.
QList<ORVCAccountingMigrationIssue> validateAndFixAfterMigrationFromVersion(ORVCAccountingSecurityLineItem& item, double version);
