#pragma once
// The base of the loan store's records: a unique id and creation time are given on insertion (the
// modification date takes the creation time), the modification date is stamped on marked changes
// and lowered by sync. Each subclass names the slots of its unique id, creation time and
// modification date.

#include "Accounting/Core/Contexts/ORVCAccountingStampedObject.h"

class ORVCAccountingLoanRecord : public ORVCAccountingStampedObject {
public:
    void awakeFromInsert() override;
};
