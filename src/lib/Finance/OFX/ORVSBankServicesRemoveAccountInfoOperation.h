#pragma once
// Disconnects accounts from their online service: for each account it deletes the account's
// bank-service connection record and, for an OFX connection, the OFX credentials stored for the
// account in the document's key store. The accounts and their transactions stay.
//
// The server of an OFX account is looked up in the catalogue before anything is deleted; when
// the catalogue cannot name it (site missing, no network) every key-store entry of the account
// goes, under whatever server it was stored, so that no password is left that nothing reaches.

#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Finance/ORVFinanceExport.h"

#include <QStringList>

#include <memory>

class ORVCAccountingContext;
class ORVFEncryptedStore;
class ORVSBankServicesController;

class ORV_FINANCE_EXPORT ORVSBankServicesRemoveAccountInfoOperation : public ORVCAccountingOperation {
public:
    ORVSBankServicesRemoveAccountInfoOperation(const QStringList& primaryAccountIDs, std::shared_ptr<ORVFEncryptedStore> credentialStore);
    ~ORVSBankServicesRemoveAccountInfoOperation() override;

    const QStringList& primaryAccountIDs() const { return m_primaryAccountIDs; }
    const std::shared_ptr<ORVFEncryptedStore>& credentialStore() const { return m_credentialStore; }
    // The catalogue controller (the shared one when not set).
    void setBankServicesController(const std::shared_ptr<ORVSBankServicesController>& controller) { m_bankServicesController = controller; }

    // True when every account was handled; false with the error of the deletion or commit that
    // stopped the run.
    bool succeeded(orv::Error* error = nullptr) const;

protected:
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    QStringList m_primaryAccountIDs;
    std::shared_ptr<ORVFEncryptedStore> m_credentialStore;
    std::shared_ptr<ORVSBankServicesController> m_bankServicesController;
};
