#pragma once
// Copies the passwords earlier versions kept in the keychain into the key store of the upgraded
// document. Two operations, both accounting operations of the new document that always answer
// true (an item that is missing, locked or unreadable is skipped):
//
// - ORVDocumentMigrateKeychainItemsOperation, for what version 5 wrote: the OFX sign-on of every
//   OFX-connected account (an internet password of the OFX server holding the user name under
//   the account's id, and one holding the password under that user name), the service-account
//   password (the same pair at the earlier versions' sign-in address, under the older document's
//   id) and the password of the document's synced document.
// - ORVDocumentMigrateVersion4KeychainItemsOperation, for the OFX passwords version 4 wrote: one
//   generic item per account, named by the keys the older document listed.
//
// No secret is ever logged; the two failure lines name the key store's error only.
#include "DocumentSetup/Migration/ORVDocumentMigrationKeychainItems.h"

#include "Accounting/Core/Engine/ORVCAccountingOperation.h"

#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>

class ORVFEncryptedStore;
class ORVSBankServicesController;

// Where the earlier versions signed in to the service account.
inline const QUrl ORVDocumentMigrationEarlierSignInURL = QUrl(QStringLiteral("https://auth.orvworks.com/auth"));
// The service of version 5's synced-document passwords.
inline const QString ORVDocumentMigrationVersion5SyncServiceName = QStringLiteral("Coffra 5 Cloud Sync Document");
// The description and label of version 4's OFX password items.
inline const QString ORVDocumentMigrationVersion4ItemDescription = QStringLiteral("Coffra Security Keychain Item");
inline const QString ORVDocumentMigrationVersion4ItemKind = QStringLiteral("Coffra OFX Password");
// The keys of version 4's keychain keys.
inline const QString ORVDocumentMigrationVersion4UsernameKeys = QStringLiteral("usernameStoreKeys");
inline const QString ORVDocumentMigrationVersion4ItemKeys = QStringLiteral("dateStoreKeys");

// What both copies share: the keychain items they read, the catalogue the OFX servers are found
// in, and the key store they write.
class ORVDocumentMigrateKeychainOperationBase : public ORVCAccountingOperation {
public:
    const std::shared_ptr<ORVFEncryptedStore>& keyStore() const { return m_keyStore; }
    // The earlier versions' items; the program's (which finds nothing) unless set.
    void setKeychainItems(ORVDocumentMigrationKeychainItemsRef items) { m_items = std::move(items); }
    // The catalogue the OFX servers are looked up in; the process's shared one unless set.
    void setBankServicesController(std::shared_ptr<ORVSBankServicesController> controller) { m_controller = std::move(controller); }

protected:
    ORVDocumentMigrateKeychainOperationBase(const QString& name, std::shared_ptr<ORVFEncryptedStore> keyStore);

    ORVDocumentMigrationKeychainItems& items() const { return *m_items; }
    const std::shared_ptr<ORVSBankServicesController>& bankServicesController() const { return m_controller; }

private:
    const std::shared_ptr<ORVFEncryptedStore> m_keyStore;
    ORVDocumentMigrationKeychainItemsRef m_items = ORVDocumentMigrationKeychainItems::defaultItems();
    std::shared_ptr<ORVSBankServicesController> m_controller;
};

class ORVDocumentMigrateKeychainItemsOperation : public ORVDocumentMigrateKeychainOperationBase {
public:
    // The ids are the unique ids of the new document's OFX connection records; the older
    // document id is the one version 5 kept the service-account items under (none skips them).
    ORVDocumentMigrateKeychainItemsOperation(const QStringList& bankServiceInfoIDs, const QString& oldDocumentID,
                                             std::shared_ptr<ORVFEncryptedStore> keyStore);

    QStringList bankServiceInfoIDs() const { return m_bankServiceInfoIDs; }
    QString oldDocumentID() const { return m_oldDocumentID; }

protected:
    [[nodiscard]] QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                 orv::Error* error) override;

private:
    void copyOFXSignOns(ORVCAccountingContext& context);
    void copyServiceAccountPassword();
    void copySyncedDocumentPassword(ORVCAccountingContext& context);

    const QStringList m_bankServiceInfoIDs;
    const QString m_oldDocumentID;
};

class ORVDocumentMigrateVersion4KeychainItemsOperation : public ORVDocumentMigrateKeychainOperationBase {
public:
    // The keys: "usernameStoreKeys" (primary account id → OFX user name) and "dateStoreKeys"
    // (primary account id → the account of the item that holds the OFX password).
    ORVDocumentMigrateVersion4KeychainItemsOperation(const QVariantMap& keychainKeys, std::shared_ptr<ORVFEncryptedStore> keyStore);

    QVariantMap keychainKeys() const { return m_keychainKeys; }

protected:
    [[nodiscard]] QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                 orv::Error* error) override;

private:
    const QVariantMap m_keychainKeys;
};
