#pragma once
// The ground of the direct-access import tests: a document made through the data store (with the
// securities, exchange-rate, import and loan extensions) and its root context in UTC, content-service
// objects parsed from answer fragments as the service would send them, and the connections of
// document accounts to service accounts.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Import/ORVCAccountingImportBankServiceAccountInfo.h"
#include "BankServices/Accounts/ORVCContentServiceAccount.h"
#include "BankServices/ContentService/ORVCContentServiceItem.h"
#include "BankServices/Transactions/ORVCContentServiceTransaction.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace orvtest {

// The objects of the answer's result element: the fragment is what stands inside <result>.
QVariantMap directAccessResult(const QByteArray& fragment);
std::shared_ptr<ORVCContentServiceTransaction> directAccessTransaction(const QByteArray& element);
std::shared_ptr<ORVCContentServiceAccount> directAccessAccount(const QByteArray& element);
// "<amount>..</amount><currency-code>USD</currency-code>" of a money element's value.
QByteArray usdMoney(const char* amount);
// A bank transaction's body of the id, date (yyyy-MM-dd) and amount (a debit when negative).
QByteArray bankTransactionBody(qint64 identifier, const QString& date, const QString& amount);

class DirectAccessDocument {
public:
    DirectAccessDocument();
    ~DirectAccessDocument();
    DirectAccessDocument(const DirectAccessDocument&) = delete;
    DirectAccessDocument& operator=(const DirectAccessDocument&) = delete;
    bool ready() const { return m_ready; }

    void perform(const std::function<void()>& block) { context->performBlockAndWait(block); }
    std::shared_ptr<ORVCAccountingPrimaryAccount> account(quint64 accountClass, const QString& name);
    // A direct-access connection of the account to the service account of the item.
    ORVCAccountingImportBankServiceAccountInfoRef connect(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account,
                                                          qint64 serviceAccountId, qint64 itemId = 900, qint64 contentServiceId = 77);
    ORVCAccountingImportBankServiceAccountInfoRef infoOf(const QString& accountID);
    ORVCAccountingImportBankServiceAccountInfoRef infoOfServiceAccount(qint64 serviceAccountId);
    qsizetype lineItemCount(const QString& accountID);
    static orv::Date utc(int year, int month, int day, int hour = 12);

    QTemporaryDir folder;
    std::shared_ptr<ORVCAccountingDataStore> dataStore;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
    ORVCAccountingContextRef context;
    ORVCAccountingCurrencyRef usd;

private:
    bool m_ready = false;
};

} // namespace orvtest
