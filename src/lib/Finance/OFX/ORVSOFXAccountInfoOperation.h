#pragma once
// Asks an institution's OFX server which accounts a user has, during account set-up, before
// anything is stored: the account-information request (discovery), or, for institutions that
// do not offer it, a probe of one described account by a statement request. It writes nothing
// into the document and does not touch the key store.
//
// The program's own client identity is tried first (when "ORVSOFXSupportsCoffraAppID" is on),
// the connection's preferred identity second; a refused sign-on ends the run after the first
// attempt. Which identity an institution accepted is reported to the https address in
// "ORVSOFXAppIDNotificationURL" (any other value sends nothing), from a background queue; the
// report outlives the operation and its failures only reach the log.

#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "BankServices/OFX/ORVCOFXAccount.h"
#include "BankServices/OFX/ORVCOFXServiceRequestClient.h"
#include "BankServices/OFX/ORVCOFXServiceRequestTransformer.h"
#include "BankServices/OFX/ORVCOFXUserCredentials.h"
#include "Finance/Catalogue/ORVSCatalogueDocuments.h"
#include "Finance/ORVFinanceExport.h"
#include "platform/DispatchQueue.h"

#include <optional>

namespace orv {
class UserDefaults;
}

// Try the program's own OFX client identity first (registered YES).
inline const QString ORVSOFXSupportsCoffraAppIDDefault = QStringLiteral("ORVSOFXSupportsCoffraAppID");
// The https address that receives the client-identity report; no report without it.
inline const QString ORVSOFXAppIDNotificationURLEndpointDefault = QStringLiteral("ORVSOFXAppIDNotificationURL");

class ORV_FINANCE_EXPORT ORVSOFXAccountInfoOperation : public ORVCAccountingOperation {
public:
    using Accounts = QList<ORVCOFXAccountRef>;

    // Discovery of all accounts (kind 0).
    ORVSOFXAccountInfoOperation(const ORVCOFXUserCredentials& credentials, const ORVSOFXConnectionInfo& endpoint);
    // Probes of one account: kinds 1 (bank), 2 (credit card) and 3 (investment).
    static std::shared_ptr<ORVSOFXAccountInfoOperation>
    makeBankAccountProbe(const QString& accountNumber, qint32 type, const QString& routingNumber, const QString& branchId,
                         const QString& accountKey, const ORVCOFXUserCredentials& credentials, const ORVSOFXConnectionInfo& endpoint);
    static std::shared_ptr<ORVSOFXAccountInfoOperation> makeCreditCardAccountProbe(const QString& accountNumber, const QString& accountKey,
                                                                                   const ORVCOFXUserCredentials& credentials,
                                                                                   const ORVSOFXConnectionInfo& endpoint);
    static std::shared_ptr<ORVSOFXAccountInfoOperation> makeInvestmentAccountProbe(const QString& accountNumber, const QString& brokerId,
                                                                                   const ORVCOFXUserCredentials& credentials,
                                                                                   const ORVSOFXConnectionInfo& endpoint);
    ~ORVSOFXAccountInfoOperation() override;

    // Registers "ORVSOFXSupportsCoffraAppID" as YES; the constructor does so once for the
    // standard defaults.
    static void registerDefaults(orv::UserDefaults& defaults);
    // The defaults read (the standard ones when not set).
    void setUserDefaults(orv::UserDefaults* defaults) { m_defaults = defaults; }

    // The accounts found, or none with the error (none without an error when cancelled).
    std::optional<Accounts> accounts(orv::Error* error = nullptr) const;

    // One attempt with the identity (discovery presents it; probes present the preferred one).
    std::optional<Accounts> retrieveAccountInfosWithServiceRequestClient(const ORVCOFXServiceRequestClientRef& client, orv::Error* error);
    // Queues the client-identity report of this endpoint, identity and error; false when nothing
    // is sent (no https address).
    bool submitAccountInfoRequestNotification(const orv::Error& error, const ORVCOFXServiceRequestClientRef& client);
    // The report's bytes.
    static QByteArray clientIdentityReport(const ORVSOFXConnectionInfo& endpoint, const ORVCOFXServiceRequestClientRef& client,
                                           const orv::Error& error);
    // The serial background queue the reports are sent from.
    static orv::DispatchQueue reportQueue();

    qint32 accountKind() const { return m_accountKind; }
    const ORVCOFXServiceRequestTransformerRef& transformer() const { return m_transformer; }
    const ORVSOFXConnectionInfo& endpoint() const { return m_endpoint; }

protected:
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    orv::UserDefaults& defaults() const;

    qint32 m_accountKind = 0;
    qint32 m_bankAccountType = 0;
    ORVCOFXServiceRequestTransformerRef m_transformer;
    ORVSOFXConnectionInfo m_endpoint;
    QString m_accountNumber;
    QString m_routingNumber;
    QString m_accountKey;
    QString m_branchId;
    QString m_brokerId;
    orv::UserDefaults* m_defaults = nullptr;
};

Q_DECLARE_METATYPE(ORVSOFXAccountInfoOperation::Accounts)
