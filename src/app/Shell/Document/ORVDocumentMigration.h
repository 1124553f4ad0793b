#pragma once
// The document as the document migrator's destination: the older store is migrated into the
// document's own data store (its key store and engine closed, the store's configuration reset
// first), and the document opened afterwards.
#include "Shell/Public/ORVDocumentMigrationDestination.h"

#include <QPointer>

class ORVDocument;

class ORVDocumentMigration : public ORVDocumentMigrationDestination {
public:
    explicit ORVDocumentMigration(ORVDocument* document);

    [[nodiscard]] bool migrateFromURL(const QUrl& sourceURL, const QUrl& storeURL, const orv::ManagedObjectModelRef& model,
                                      const QVariantMap& attributes, const std::shared_ptr<ORVFProgressItem>& progress,
                                      QList<ORVCAccountingMigrationIssue>* warnings, orv::Error* error,
                                      const ORVCAccountingDataStore::MigrationPassMapping& mapping) override;
    void cancelMigration() override;
    [[nodiscard]] bool openWithPasscode(const std::optional<QString>& passcode, orv::Error* error = nullptr) override;
    [[nodiscard]] bool setPasscode(const std::optional<QString>& passcode, orv::Error* error = nullptr) override;
    void saveIfTitled() override;
    void addCategoryImageAtURL(const QUrl& fileURL) override;
    void addTransactionAttachmentAtURL(const QUrl& fileURL) override;
    QObject* lifetimeOwner() const override;

private:
    ORVDocument* m_document;
};
