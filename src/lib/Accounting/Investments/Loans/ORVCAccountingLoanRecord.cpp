#include "Accounting/Investments/Loans/ORVCAccountingLoanRecord.h"

void ORVCAccountingLoanRecord::awakeFromInsert()
{
    ORVCAccountingStampedObject::awakeFromInsert();
    markAsCreated();
}
