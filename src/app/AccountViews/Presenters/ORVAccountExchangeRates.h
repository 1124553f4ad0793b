#pragma once
// The exchange rates the account page's totals convert with, apart from the amounts' formatting so
// that controllers showing amounts need no model header.
#include "Accounting/Core/Model/Registers/ORVCAccountingLineItemQueries.h"

// The reports' currency rule as the totals take it: the document's stored rate, none where no rate
// is stored (a total that needs it is then unavailable, never converted at 1).
ORVCAccountingExchangeRateHandler orvAccountExchangeRateHandler();
