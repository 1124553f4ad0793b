#pragma once
// Brings a document's bill-payment model in step with the OFX bill-payment servers of the given
// accounts: each account that can pay bills gets a payment account info (and its institution a
// payment service when the catalogue connection or the server's profile says it takes payments),
// each service's parameters are refreshed from the server's profile, then the payee list is
// downloaded once per service and the payments and payment models of every account, each answer
// folded into the model.
//
// Every change of a run lives in the operation's child context and reaches the document only
// through the final commit; a cancelled run commits nothing and answers no result. The result is
// an empty list when the run completed; the only error reported is the final commit's. Accounts
// whose requests fail, that have no stored credentials or no catalogue entry are skipped for this
// run; an invalid sign-on removes the stored credentials of that account at that server.

#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Payment/ORVCAccountingPaymentObjects.h"
#include "BankServices/OFX/ORVCOFXBankAccountInfo.h"
#include "Finance/ORVFinanceExport.h"
#include "Finance/Payments/ORVSPaymentEndpoint.h"
#include "platform/Date.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QStringList>

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVFEncryptedStore;
class ORVSBankServicesController;

// The OFX payer account (BANKACCTFROM) of a stored payment account info.
ORVCOFXBankAccountInfoRef bankAccountInfo(const ORVCAccountingOFXPaymentAccountInfo& info);

class ORV_FINANCE_EXPORT ORVSPaymentServiceSyncOperation : public ORVCAccountingOperation {
public:
    // Payment service id → its endpoint, built during one run.
    using Endpoints = QHash<QString, ORVSPaymentEndpoint>;

    // The accounts to synchronise; the date recorded as the payments' last status check (now
    // when none); reset asks the servers for everything (REFRESH) after emptying the model.
    ORVSPaymentServiceSyncOperation(const QStringList& paymentAccountIds, const std::optional<orv::Date>& syncDate, bool reset);
    ~ORVSPaymentServiceSyncOperation() override;

    const QStringList& accountIds() const { return m_accountIds; }
    const orv::Date& syncDate() const { return m_syncDate; }
    // 1 TOKEN, 3 REFRESH.
    qint32 syncOption() const { return m_syncOption; }

    std::shared_ptr<ORVFEncryptedStore> credentialStore() const;
    void setCredentialStore(const std::shared_ptr<ORVFEncryptedStore>& store);
    // The catalogue controller (the shared one when not set).
    void setBankServicesController(const std::shared_ptr<ORVSBankServicesController>& controller) { m_bankServicesController = controller; }

    // ---- The steps of a run (on the context's queue) ----
    // Payment account infos and services of the accounts; fills the endpoints of new services.
    bool syncPaymentServicesForAccountIds(const QStringList& accountIds, ORVCAccountingContext& context, Endpoints& endpoints);
    // The services' parameters from their servers' profiles.
    bool syncPaymentServices(const QList<ORVCAccountingOFXPaymentServiceRef>& services, Endpoints& endpoints);
    // Reset, payees, payments: the payment-domain errors met, or none when cancelled.
    std::optional<QList<orv::Error>> syncPaymentAccounts(const QList<ORVCAccountingOFXPaymentAccountInfoRef>& accounts,
                                                         const Endpoints& endpoints, ORVCAccountingContext& context);
    std::optional<QList<orv::Error>> syncPayeesForAccounts(const QList<ORVCAccountingOFXPaymentAccountInfoRef>& accounts,
                                                           const Endpoints& endpoints, ORVCAccountingContext& context);
    std::optional<QList<orv::Error>> syncPaymentsForAccounts(const QList<ORVCAccountingOFXPaymentAccountInfoRef>& accounts,
                                                             const Endpoints& endpoints, ORVCAccountingContext& context);

protected:
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    // The writer of an account's request at its service's endpoint, or none (no endpoint, URL or
    // stored credentials, or cancelled).
    ORVCOFXServiceRequestTransformerRef prepareRequest(const ORVCAccountingOFXPaymentAccountInfo& account,
                                                       const ORVSPaymentEndpoint* endpoint, ORVCAccountingContext& context);
    void forgetCredentialsAfterInvalidSignon(const orv::Error& error, const ORVCAccountingOFXPaymentAccountInfo& account, const QUrl& url);
    std::shared_ptr<ORVSBankServicesController> catalogueController() const;

    QStringList m_accountIds;
    orv::Date m_syncDate;
    qint32 m_syncOption = 1;
    mutable QMutex m_mutex;
    std::shared_ptr<ORVFEncryptedStore> m_credentialStore;
    std::shared_ptr<ORVSBankServicesController> m_bankServicesController;
};
