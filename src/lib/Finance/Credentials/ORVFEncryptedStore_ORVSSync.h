#pragma once
// The cloud-sync password of each synced document in a document's key store: one entry per
// synced document id, under the service "com.orvworks.service.sync" without context, the
// password in the keychain.

#include "Finance/ORVFinanceExport.h"

#include <QString>

class ORVFEncryptedStore;

namespace orv {
class Error;
}

inline const QString ORVSSyncServiceName = QStringLiteral("com.orvworks.service.sync");

// The password of the synced document, or null.
ORV_FINANCE_EXPORT QString syncedDocumentPasswordForID(ORVFEncryptedStore& store, const QString& syncedDocumentID);
// Stores the password for that id (a null password removes it); other ids are left alone.
// False for a null id, or with the error of the keychain or of writing the file.
[[nodiscard]] ORV_FINANCE_EXPORT bool setSyncedDocumentPassword(ORVFEncryptedStore& store, const QString& password,
                                                                const QString& syncedDocumentID, orv::Error* error = nullptr);
