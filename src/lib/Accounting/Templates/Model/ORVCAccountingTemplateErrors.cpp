#include "Accounting/Templates/Model/ORVCAccountingTemplateErrors.h"

#include <QCoreApplication>

orv::Error orvNilAccountErrorForRecurringTransaction()
{
    return orv::Error::make(kORVAccountingTemplateErrorDomain, 1, QCoreApplication::translate("text", "No account selected"),
                            QCoreApplication::translate("text", "Please select an account."));
}
