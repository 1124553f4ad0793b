#pragma once
// One migration of an older document, run on the document controller's migration queue: the
// source for the file's type taken from the migrator's registry, the passcode the controller asks
// for before queueing, a document migrator while it runs, and the outcome read on the main
// thread afterwards. The module's migration provider makes these for the controller.
#include "DocumentSetup/Migration/ORVDocumentMigrator.h"

#include "Shell/Public/ORVDocumentSetup.h"

#include <QPointer>

class ORVDocument;

class ORVDocumentMigrationOperation : public ORVDocumentMigrationRun {
public:
    // Into a new untitled document of the destination type (the program's own when empty).
    ORVDocumentMigrationOperation(const QUrl& sourceURL, const QString& sourceType, const QUrl& destinationURL,
                                  const QString& destinationType);
    // Into an existing document.
    ORVDocumentMigrationOperation(const QUrl& sourceURL, const QString& sourceType, ORVDocument* destination);
    ~ORVDocumentMigrationOperation() override;

    const ORVDocumentMigratableSourceRef& migratableSource() const { return m_source; }

    bool migratableSourceRequiresPasscode() const override;
    bool validPasscode(const QString& passcode) const override;
    void setPasscode(const QString& passcode) override;
    std::optional<QString> passcode() const;
    void setProgress(const ORVFProgressItemRef& progress) override;

    ORVDocument* migratedDocument() const override;
    QList<ORVCAccountingMigrationIssue> migrationWarnings() const override;
    QVariantMap migrationInfo() const override;
    orv::Error migrationError() const override;

    void cancel() override;

protected:
    void main() override;

private:
    ORVDocument* performMigration(orv::Error* error);
    ORVDocument* migrateToNewDocument(ORVDocumentMigrator& migrator, QList<ORVCAccountingMigrationIssue>* warnings, orv::Error* error);

    ORVDocumentMigratableSourceRef m_source;
    QPointer<ORVDocument> m_destination;
    QUrl m_destinationURL;
    QString m_destinationType;
    mutable QMutex m_lock;
    ORVFProgressItemRef m_progress;
    std::shared_ptr<ORVDocumentMigrator> m_migrator; // while it runs
    std::shared_ptr<ORVDocumentMigrator> m_finishedMigrator;
    QPointer<ORVDocument> m_migratedDocument;
    QList<ORVCAccountingMigrationIssue> m_warnings;
    QVariantMap m_migrationInfo;
    orv::Error m_error;
};

// What the document controller asks of the module: the migratable types and a new run.
class ORVDocumentSetupMigrationProvider final : public ORVDocumentMigrationProvider {
public:
    QStringList migratableTypes() const override;
    ORVDocumentMigrationRunRef makeOperation(const QUrl& sourceURL, const QString& sourceType, ORVDocument* destination) override;
    ORVDocumentMigrationRunRef makeOperation(const QUrl& sourceURL, const QString& sourceType, const QUrl& destinationURL,
                                             const QString& destinationType) override;
};
