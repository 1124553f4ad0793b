#pragma once
// The exchange rates the account page's totals convert with, apart from the amounts' formatting so
// that controllers showing amounts need no model header.
#include "Accounting/Core/Model/Registers/ORVCAccountingLineItemQueries.h"

// The shared exchange-rate block of the model as the totals take it (1 where no rate is stored).
ORVCAccountingExchangeRateHandler orvAccountExchangeRateHandler();
