#pragma once
// A small book-keeping extension with its own model (tags, transaction types, transactions with
// line items, security line items), a context extension that records what the deletion protocol
// asks and tells, and documents opened on a temporary folder.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextExtension.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStoreExtension.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "support/EventLog.h"

#include <QHash>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace enginetest {

// A tag note that the store refuses to write, so that a save of the tag fails.
inline const QString RefusedNote = QStringLiteral("refused");

// Logs every call as "<name> <call> <id>"; refuses tag and currency deletions when told to.
class RecordingContextExtension : public ORVCAccountingContextExtension {
public:
    struct Refusal {
        bool refuse = false;
        orv::Error error; // handed out with the refusal when not null
    };

    RecordingContextExtension(std::shared_ptr<ORVCAccountingDataStoreExtension> dataStoreExtension, QString name,
                              std::shared_ptr<orvtest::EventLog> log)
        : ORVCAccountingContextExtension(std::move(dataStoreExtension)), m_name(std::move(name)), m_log(std::move(log))
    {
    }

    Refusal tagRefusal;
    Refusal currencyRefusal;
    bool reportsIntegrityProblem = false;

    bool shouldDeleteTagWithId(const QString& id, orv::Error* error) override
    {
        return answer(QStringLiteral("should-delete-tag"), id, tagRefusal, error);
    }
    void willDeleteTagWithId(const QString& id) override { record(QStringLiteral("will-delete-tag"), id); }
    void didDeleteTagWithId(const QString& id) override { record(QStringLiteral("did-delete-tag"), id); }
    bool shouldDeleteCurrencyWithId(const QString& id, orv::Error* error) override
    {
        return answer(QStringLiteral("should-delete-currency"), id, currencyRefusal, error);
    }
    void willDeleteCurrencyWithId(const QString& id) override { record(QStringLiteral("will-delete-currency"), id); }
    void didDeleteCurrencyWithId(const QString& id) override { record(QStringLiteral("did-delete-currency"), id); }
    bool verifyDatabaseIntegrityFix(bool fix) override
    {
        record(QStringLiteral("verify"), fix ? QStringLiteral("fix") : QStringLiteral("check"));
        return reportsIntegrityProblem;
    }

private:
    void record(const QString& call, const QString& id) const { m_log->add(QStringLiteral("%1 %2 %3").arg(m_name, call, id)); }
    bool answer(const QString& call, const QString& id, const Refusal& refusal, orv::Error* error) const
    {
        record(call, id);
        if (!refusal.refuse)
            return true;
        if (!refusal.error.isNull())
            orv::setError(error, refusal.error);
        return false;
    }

    QString m_name;
    std::shared_ptr<orvtest::EventLog> m_log;
};

// A data-store extension over the book model; it gives each new accounting context the context
// extensions its maker makes (none without a maker).
class BookExtension : public ORVCAccountingDataStoreExtension {
public:
    using ContextExtensionMaker =
        std::function<QList<ORVCAccountingContextExtensionRef>(const std::shared_ptr<ORVCAccountingDataStoreExtension>&)>;

    explicit BookExtension(const QString& identifier = QStringLiteral("BookExtensionId"));

    QString modelFileName() const override { return QStringLiteral("Book"); }
    QString storeFileName() const override { return QStringLiteral("core.sql"); }
    QString storeType() const override { return QStringLiteral("SQLite"); }
    QString configurationName() const override { return {}; }
    QString bundlePath() const override;
    void addContextExtenstionToAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context) override;

    ContextExtensionMaker contextExtensionMaker;
};

// A document package in a temporary folder, configured in place (no working copy) and unlocked.
class Document {
public:
    explicit Document(bool readOnly = false);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    QUrl packageURL() const;
    // Reopens the same package read-only (the package must have been written).
    std::unique_ptr<Document> reopenedReadOnly() const;

    std::shared_ptr<BookExtension> extension;
    std::shared_ptr<ORVCAccountingDataStore> dataStore;
    // The data store opens its object store on one coordinator: the first context made on it.
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;

private:
    Document(std::shared_ptr<QTemporaryDir> folder, bool readOnly);
    std::shared_ptr<QTemporaryDir> m_folder;
};

// A root accounting context on the document's coordinator (without an engine).
ORVCAccountingContextRef makeRootContext(const Document& document, orv::ConcurrencyType type = orv::ConcurrencyType::PrivateQueue);

// Call on the context's queue.
orv::ManagedObjectRef insertObject(const ORVCAccountingContextRef& context, const QString& entityName, const QVariantMap& values);

// The values of one key of every object of the entity, sorted (waits on the context's queue).
QStringList valuesOf(const ORVCAccountingContextRef& context, const QString& entityName, const QString& key);

// Tag names as stored, read through a new root context of the document.
QStringList storedTagNames(const Document& document);

} // namespace enginetest
