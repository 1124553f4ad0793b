#pragma once
// Checks OFX credentials against an institution's server without downloading statements.
//
// - For a connected account: signs on with the credentials stored for it; when the institution
//   rejects them (OFX status 15500) they are removed from the key store, so that the next
//   download asks the user again.
// - For credentials just typed for a connection (or a new password, which is submitted as a
//   password change and, once accepted, put on the given credentials): once the server accepts
//   them they are stored for every connected account of the document at the same server, ORG
//   and FID.
//
// The result is whether the institution accepted the credentials, with the OFX client's error
// when it did not. The operation never asks the user for anything.

#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "BankServices/OFX/ORVCOFXServiceRequestClient.h"
#include "BankServices/OFX/ORVCOFXServiceRequestTransformer.h"
#include "BankServices/OFX/ORVCOFXUserCredentials.h"
#include "Finance/Catalogue/ORVSCatalogueDocuments.h"
#include "Finance/ORVFinanceExport.h"

#include <QUrl>

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVFEncryptedStore;
class ORVSBankServicesController;

class ORV_FINANCE_EXPORT ORVSOFXCredentialValidationOperation : public ORVCAccountingOperation {
public:
    // The stored credentials of a connected account.
    ORVSOFXCredentialValidationOperation(const QString& primaryAccountID, std::shared_ptr<ORVFEncryptedStore> credentialStore);
    // The credentials (or, with a new password, a password change) at the server; the profile is
    // read from the profile server first unless the credentials show it was read.
    ORVSOFXCredentialValidationOperation(ORVCOFXUserCredentialsRef credentials, const QString& newPassword, const QUrl& profileServer,
                                         const QUrl& server, const QString& org, const QString& fid, const QString& version,
                                         ORVCOFXServiceRequestClientRef preferredClient,
                                         std::shared_ptr<ORVFEncryptedStore> credentialStore);
    ~ORVSOFXCredentialValidationOperation() override;

    // Whether the credentials were accepted; `error` receives the operation's error.
    bool returningCredentialsValid(orv::Error* error = nullptr) const;

    // The OFX connection of an account connected by OFX (none for other accounts and for sites the
    // catalogue does not know), with the catalogue's error. Call on the context's queue.
    static std::optional<ORVSOFXConnectionInfo> retrieveOFXConnectionDataForAccountID(const QString& accountID,
                                                                                      ORVCAccountingContext& context, orv::Error* error,
                                                                                      ORVSBankServicesController* controller = nullptr);
    // A request writer for the connection and credentials; the connection's profile is read
    // (errors ignored) and marked on the credentials.
    static ORVCOFXServiceRequestTransformerRef makeNewTransformerWithConnectionData(const ORVSOFXConnectionInfo& connection,
                                                                                    ORVCOFXUserCredentialsRef credentials);

    const QString& password() const { return m_password; }
    const QString& accountID() const { return m_accountID; }
    const ORVCOFXServiceRequestTransformerRef& transformer() const { return m_transformer; }
    const QUrl& profileServer() const { return m_profileServer; }
    const QUrl& server() const { return m_server; }
    const std::shared_ptr<ORVFEncryptedStore>& credentialStore() const { return m_credentialStore; }
    // The catalogue controller (the shared one when not set).
    void setBankServicesController(const std::shared_ptr<ORVSBankServicesController>& controller) { m_bankServicesController = controller; }

protected:
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    bool validateStoredCredentials(ORVCAccountingContext& context, orv::Error* error);
    bool validateGivenCredentials(ORVCAccountingContext& context, orv::Error* error);
    void spreadCredentials(ORVCAccountingContext& context);

    QString m_password;
    QString m_accountID;
    ORVCOFXServiceRequestTransformerRef m_transformer;
    QUrl m_profileServer;
    QUrl m_server;
    std::shared_ptr<ORVFEncryptedStore> m_credentialStore;
    std::shared_ptr<ORVSBankServicesController> m_bankServicesController;
};
