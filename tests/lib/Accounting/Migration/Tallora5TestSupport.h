#pragma once
// Test support for the migration of version-5 documents: stores of the reconstructed version-5.5
// model written row by row (with chosen model version identifiers), the archives those stores
// keep (predicates, scheduled events, fees, id lists), and a run of the migration into a new
// document of every extension through the data store's passes, with a fixed clock and locale.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/DataStore/ORVCAccountingMigrationIssue.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportConfiguration.h"
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/predicate/Predicate.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/migration/MappingModel.h"

#include <QTemporaryDir>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <initializer_list>

namespace tallora5test {

// The version-5.5 source model as the resources give it, with other version identifiers and
// optionally without the report's custom start date.
orv::ManagedObjectModelRef sourceModel(const QStringList& versionIdentifiers = {QStringLiteral("5.5")}, bool withCustomStartDate = true);

// Midnight UTC of an ISO day, plus hours and minutes.
orv::Date day(const char* iso, int hour = 0, int minute = 0);
orv::Decimal dec(const char* text);

// One row being filled.
class Row {
public:
    explicit Row(orv::ManagedObjectRef object) : m_object(std::move(object)) {}
    Row& set(const char* key, const QVariant& value);
    Row& link(const char* key, const Row& target);
    Row& linkMany(const char* key, const QList<Row>& targets);
    const orv::ManagedObjectRef& object() const { return m_object; }

private:
    orv::ManagedObjectRef m_object;
};

// A version-5.5 store being written; rows are added and then saved in one go.
class Store {
public:
    explicit Store(const QString& path, const QStringList& versionIdentifiers = {QStringLiteral("5.5")}, bool withCustomStartDate = true);
    ~Store();
    Row add(const char* entity, std::initializer_list<std::pair<const char*, QVariant>> values = {});
    // Saves and closes; the store is then ready to migrate.
    [[nodiscard]] bool write(orv::Error* error = nullptr);

    const orv::ManagedObjectModelRef& model() const { return m_model; }
    // The entities rows were added to.
    const QSet<QString>& addedEntities() const { return m_added; }
    QUrl url() const { return QUrl::fromLocalFile(m_path); }
    QVariantMap metadata() const;

private:
    QString m_path;
    orv::ManagedObjectModelRef m_model;
    std::shared_ptr<orv::PersistentStoreCoordinator> m_coordinator;
    std::shared_ptr<orv::ManagedObjectContext> m_context;
    QSet<QString> m_added;
};

// ---- Archives of the old format ----
QByteArray archivedPredicate(const char* format, const QVariantList& arguments = {});
QByteArray archivedPredicate(const orv::Predicate& predicate);
struct LegacyEvent {
    QString scheduleID;
    orv::Date date;
    qint64 priority;
};
QByteArray archivedLegacyEvents(const QList<LegacyEvent>& events);
struct LegacyFee {
    QString categoryID;
    orv::Decimal amount;
};
QByteArray archivedLegacyFees(const QList<LegacyFee>& fees);
// Any plain value (a list of strings, of numbers, a string ...) as a keyed archive.
QByteArray archivedValue(const QVariant& value);

// ---- Runs ----
// The clock every run is fixed at: 15 June 2026, 12:00 UTC.
orv::Date fixedNow();

// Runs a migration of the store into a new document and keeps what the tests look at.
class Migration {
public:
    Migration();
    ~Migration();

    // Every shipped mapping model, in order (the default); or a list of one's own.
    [[nodiscard]] bool run(const Store& source, const QList<orv::MappingModelRef>& mappings = {});
    // The passes are asked for one after another; the callback may cancel (set *cancel) at a pass.
    std::function<void(int pass, bool* cancel)> onPass;

    // The migrated document, opened; valid after a successful run.
    ORVCAccountingContextRef open();
    // The values of the keys of every object of an entity of the opened document, sorted by the
    // first key (read on the context's queue; to-one keys give the related object's pUniqueID).
    QList<QVariantMap> rows(const QString& entity, const QStringList& keys);
    // The first key's values of rows(), as text.
    QStringList values(const QString& entity, const QString& key);
    // Runs the block on the opened document's queue.
    void perform(const std::function<void(ORVCAccountingContext&)>& block);

    QTemporaryDir folder;
    std::shared_ptr<ORVCAccountingDataStore> store;
    orv::Error error;
    QList<ORVCAccountingMigrationIssue> warnings;
    // The issue list as each pass left it, and the migration objects after the last pass.
    QList<QList<ORVCAccountingMigrationIssue>> passIssues;
    QVariantMap migrationObjects;
    bool hadDestinationContextAtEnd = false;
    ORVCAccountingContextRef context;

private:
    std::shared_ptr<orv::PersistentStoreCoordinator> m_coordinator;
};

// The configuration stored in a report's pConfiguration (null when there is none or it is unreadable).
ORVCAccountingReportConfigurationRef configurationOf(const QVariant& storedConfiguration);

// Messages of issues, in order.
QStringList messages(const QList<ORVCAccountingMigrationIssue>& issues);
QList<qint64> types(const QList<ORVCAccountingMigrationIssue>& issues);

// A one-pass mapping made of the named entity mappings of the shipped models, with removals for
// every other entity of the source model.
orv::MappingModelRef mappingOnly(const QStringList& entityMappingNames);

} // namespace tallora5test
