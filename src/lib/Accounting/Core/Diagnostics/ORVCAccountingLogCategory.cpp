/*
 * Defines the category that the header declares, named "orv.accounting".
 */
#include "Accounting/Core/Diagnostics/ORVCAccountingLogCategory.h"

Q_LOGGING_CATEGORY(orvAccountingLog, "orv.accounting")
