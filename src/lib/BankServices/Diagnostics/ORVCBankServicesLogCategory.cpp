#include "BankServices/Diagnostics/ORVCBankServicesLogCategory.h"

Q_LOGGING_CATEGORY(orvBankServicesLog, "orv.bankservices")
