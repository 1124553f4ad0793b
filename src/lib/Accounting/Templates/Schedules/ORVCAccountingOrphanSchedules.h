#pragma once
// A repair after migrating a document: schedules without a recurring transaction (written by
// earlier versions of the model) become recurring transactions, one per template and account,
// whose events from two weeks before the migration on are still to be posted and whose versions
// take effect no earlier than the start of the month two years before it. Orphans without an
// account or a start date cannot be placed and are left as they are, with a log line.

#include "Accounting/ORVAccountingExport.h"
#include "platform/Calendar.h"

#include <memory>

class ORVCAccountingTransactionTemplate;
namespace orv {
class ManagedObjectContext;
}

// The number of recurring transactions made for the template's orphan schedules. `calendar`
// gives the Gregorian arithmetic and the migration's "now".
ORV_ACCOUNTING_TESTS_EXPORT int orvcAdoptOrphanSchedules(ORVCAccountingTransactionTemplate& transactionTemplate,
                                                         const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                         const orv::Calendar& calendar);
