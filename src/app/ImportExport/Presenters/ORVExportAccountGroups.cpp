/*
 * Splits the chosen accounts by currency and lets a caller's writer turn each group into a
 * document. The ids are looked up afresh for every active currency, and an account whose currency
 * is not among those ends up in no document.
 */
#include "ImportExport/Presenters/ORVExportAccountGroups.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"

#include <optional>

QList<std::shared_ptr<ORVCAccountingAccountBase>> orvExportAccountsForCurrency(ORVCAccountingContext& context,
                                                                               const QStringList& accountIDs,
                                                                               const std::shared_ptr<ORVCAccountingCurrency>& currency)
{
    QList<std::shared_ptr<ORVCAccountingAccountBase>> accounts;
    for (const auto& account : context.accountBasesForIDs(accountIDs)) {
        // Currencies are compared by pointer: an equal currency held in another object does not
        // match.
        if (account && currency && account->currency() == currency)
            accounts.append(account);
    }
    return accounts;
}

QVariant orvExportDocumentPerCurrency(ORVCAccountingContext& context, const QStringList& accountIDs,
                                      const ORVExportCurrencyDocumentWriter& writeDocument, orv::Error* error)
{
    QVariantList documents;
    std::optional<orv::Error> failure;
    for (const auto& currency : context.orderedActiveCurrencies()) {
        const auto accounts = orvExportAccountsForCurrency(context, accountIDs, currency);
        if (accounts.isEmpty())
            continue;
        QByteArray document;
        orv::Error documentError;
        if (writeDocument(accounts, document, documentError))
            documents.append(document);
        else
            failure = documentError;
    }
    // An invalid QVariant tells the caller of a failure, while an empty list only means there was
    // nothing to write. One failed currency out of three therefore discards the two good
    // documents.
    if (failure) {
        orv::setError(error, *failure);
        return {};
    }
    return documents;
}
