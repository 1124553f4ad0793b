#pragma once
// Copies the credentials an upgraded version-6 document kept in its own key store into the key
// store of the new document: the OFX sign-on of every OFX-connected account (the server found
// through the institution catalogue), the service-account password (the new store keeps one
// user, so the last one listed wins) and the password of the synced document. Runs as an
// accounting operation of the new document. The answer is a bool: false only when storing a
// service-account password failed. No credential is ever logged.
#include "Accounting/Core/Engine/ORVCAccountingOperation.h"

#include <QStringList>

#include <memory>

class ORVFEncryptedStore;
class ORVSBankServicesController;

class ORVDocumentMigrateKeyStoreOperation : public ORVCAccountingOperation {
public:
    // The OFX ids are the unique ids of the new document's bank connection records of OFX type.
    ORVDocumentMigrateKeyStoreOperation(std::shared_ptr<ORVFEncryptedStore> sourceKeyStore,
                                        std::shared_ptr<ORVFEncryptedStore> destinationKeyStore, const QString& sourceCloudSyncDocumentID,
                                        const QStringList& ofxBankServiceInfoIDs);

    const std::shared_ptr<ORVFEncryptedStore>& sourceKeyStore() const { return m_sourceKeyStore; }
    const std::shared_ptr<ORVFEncryptedStore>& destinationKeyStore() const { return m_destinationKeyStore; }
    QString sourceCloudSyncDocumentID() const { return m_sourceCloudSyncDocumentID; }
    QStringList ofxBankServiceInfoIDs() const { return m_ofxBankServiceInfoIDs; }
    // The catalogue the OFX servers are looked up in; the process's shared one unless set.
    void setBankServicesController(std::shared_ptr<ORVSBankServicesController> controller) { m_controller = std::move(controller); }

protected:
    [[nodiscard]] QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                 orv::Error* error) override;

private:
    void copyOFXCredentials(ORVCAccountingContext& context);
    [[nodiscard]] bool copyServiceAccountPasswords(orv::Error* error);
    void copySyncedDocumentPassword();

    const std::shared_ptr<ORVFEncryptedStore> m_sourceKeyStore;
    const std::shared_ptr<ORVFEncryptedStore> m_destinationKeyStore;
    const QString m_sourceCloudSyncDocumentID;
    const QStringList m_ofxBankServiceInfoIDs;
    std::shared_ptr<ORVSBankServicesController> m_controller;
};
