#pragma once
// What the document migrator asks of the document it migrates an older document into: migrate the
// older store into it (its key store and engine closed, its store configuration reset first),
// cancel a running migration, and open it afterwards. The document is such a destination.
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/DataStore/ORVCAccountingMigrationIssue.h"
#include "platform/Error.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <optional>

class ORVFProgressItem;
class QObject;

class ORVDocumentMigrationDestination {
public:
    virtual ~ORVDocumentMigrationDestination() = default;

    // Migrates the store of the older document at `sourceURL` (its database at `storeURL`, of
    // `model`) into this document in the passes the mapping gives. An untitled document then takes
    // "<older document's name> (migrated)" as the name it proposes, and counts as edited.
    [[nodiscard]] virtual bool migrateFromURL(const QUrl& sourceURL, const QUrl& storeURL, const orv::ManagedObjectModelRef& model,
                                              const QVariantMap& attributes, const std::shared_ptr<ORVFProgressItem>& progress,
                                              QList<ORVCAccountingMigrationIssue>* warnings, orv::Error* error,
                                              const ORVCAccountingDataStore::MigrationPassMapping& mapping) = 0;
    // Cancels the running migration (any thread): it ends with the user-cancelled error.
    virtual void cancelMigration() = 0;
    // Opens the migrated document.
    [[nodiscard]] virtual bool openWithPasscode(const std::optional<QString>& passcode, orv::Error* error = nullptr) = 0;
    // Protects the opened document with the passcode (none: left without one).
    [[nodiscard]] virtual bool setPasscode(const std::optional<QString>& passcode, orv::Error* error = nullptr) = 0;
    // Saves a titled document over its own file (save as, nothing waits for it); an untitled one
    // is left for the user to save.
    virtual void saveIfTitled() = 0;
    // Copy a category image or a transaction attachment of the older document into the opened
    // document, under the file's name less its last extension; a file that cannot be had is skipped.
    virtual void addCategoryImageAtURL(const QUrl& fileURL) = 0;
    virtual void addTransactionAttachmentAtURL(const QUrl& fileURL) = 0;
    // The object this destination lives and goes with (the document), so that work queued for
    // later can tell it went; none for a destination that outlives its migration.
    virtual QObject* lifetimeOwner() const { return nullptr; }
};
