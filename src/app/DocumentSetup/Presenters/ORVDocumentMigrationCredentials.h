#pragma once
// Which credentials of an upgraded document can be moved into the new document's key store, and
// the operation that moves them. The upgrade's information is kept in the session's setup data
// (`ORVDocumentSetupSessionData::migrationInfo`); the OFX connections are read from the session's accounting context.
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class ORVMAssistantSession;
class ORVFEncryptedStore;
namespace orv {
class Operation;
}

namespace ORVDocumentMigrationCredentials {

inline const QString version4KeychainKeysKey = QStringLiteral("ORVTallora4KeychainKeys");
inline const QString version5DocumentIDKey = QStringLiteral("ORVTallora5DocumentID");

QVariantMap migrationInfo(ORVMAssistantSession& session);
// The unique ids of the active bank connections of OFX type, in their order; none without a context.
QStringList ofxBankServiceInfoIDs(ORVMAssistantSession& session);
// Whether anything is to be moved: an OFX connection, an older document id, or an older key store
// that holds a service-account user or the password of its synced document.
bool canMigrateCredentials(const QVariantMap& migrationInfo, bool hasOFXConnections);
bool sessionCanMigrateCredentials(ORVMAssistantSession& session);
// The operation for the session's information into the document's key store: the version-4
// keychain copy when the information lists version 4's keychain keys, else the key-store copy
// for an older key store, else the version-5 keychain copy; null without a destination store.
std::shared_ptr<orv::Operation> makeCredentialOperation(ORVMAssistantSession& session,
                                                        const std::shared_ptr<ORVFEncryptedStore>& destination);
std::shared_ptr<orv::Operation> makeSessionCredentialOperation(ORVMAssistantSession& session);
// Closes the older key store the information holds (it was opened read-only for the copy) and
// drops it from the information.
void closeSourceKeyStore(ORVMAssistantSession& session);

} // namespace ORVDocumentMigrationCredentials
