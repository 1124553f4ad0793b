/*
 * Builds old-format stores, migrates them and reads the result back for the migration tests. A
 * test fills a Store through add and the Row setters, calls write to save and release the file,
 * and passes the Store to Migration::run. After that, rows, values and perform open the migrated
 * store on first use and share one context. The archived helpers produce the binary values that
 * old records hold, and configurationOf decodes a stored one. Migration fixes the clock and the
 * default locale for the whole process, and clears the clock when it is destroyed.
 */
#include "lib/Accounting/Migration/Tallora5TestSupport.h"

#include "Accounting/Core/DataStore/NSMigrationManager_ORVCAccountingDataStore.h"
#include "Accounting/Core/DataStore/NSMigrationManager_ORVCAccountingMigrationIssue.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroup.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Import/ORVCAccountingImportExtension.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesExtension.h"
#include "Accounting/Payment/ORVCAccountingPaymentExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalExtension.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportConfigurationFactory.h"
#include "Accounting/Reports/Migration/ORVCAccountingDataStore_MacMigration.h"
#include "Accounting/Reports/Migration/ORVCTallora55MigrationSupport.h"
#include "Accounting/Reports/Migration/ORVCTallora5PredicateArchive.h"
#include "Accounting/Reports/Migration/ORVLoanDetailsFee.h"
#include "Accounting/Reports/Migration/ORVScheduledEvent.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateExtension.h"
#include "platform/KeyedArchiver.h"
#include "platform/PropertyList.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/StoreConstants.h"
#include "platform/store/migration/EntityMapping.h"
#include "platform/store/migration/MigrationManager.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>

namespace tallora5test {

namespace {

// The model files are read as JSON text. If one cannot be opened the test is marked as failed, but
// an empty object is still returned, so the caller goes on with it.
QJsonObject supportReadModel(const QString& name)
{
    QFile file(QDir(ORVCAccountingMacMigrationBundlePath).filePath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Turns the JSON into a model after writing the wanted version identifiers into it, which lets one
// model file stand for several versions. Without custom start dates it also removes
// pCustomStartDate from the Report entity and leaves the other entities as they are.
orv::ManagedObjectModelRef supportModelFrom(QJsonObject json, const QStringList& identifiers, bool withCustomStartDate)
{
    json.insert(QStringLiteral("versionIdentifiers"), QJsonArray::fromStringList(identifiers));
    if (!withCustomStartDate) {
        QJsonArray entities = json.value(QStringLiteral("entities")).toArray();
        for (qsizetype i = 0; i < entities.size(); ++i) {
            QJsonObject entity = entities.at(i).toObject();
            if (entity.value(QStringLiteral("name")).toString() != QLatin1String("Report"))
                continue;
            QJsonArray attributes;
            for (const QJsonValue& attribute : entity.value(QStringLiteral("attributes")).toArray())
                if (attribute.toObject().value(QStringLiteral("name")).toString() != QLatin1String("pCustomStartDate"))
                    attributes.append(attribute);
            entity.insert(QStringLiteral("attributes"), attributes);
            // Qt's JSON values are copies, so the changed entity must be put back into the array
            // here, and the array back into the document below. Otherwise the attribute would
            // still be there.
            entities[i] = entity;
        }
        json.insert(QStringLiteral("entities"), entities);
    }
    orv::Error error;
    auto model = orv::ManagedObjectModel::fromJson(QJsonDocument(json).toJson(), &error);
    EXPECT_TRUE(model) << error.debugDescription().toStdString();
    return model;
}

// Creates new extension objects on each call, so two Migration objects do not share any. The core
// extension is not in this list because the Migration constructor passes it to the data store
// directly.
QList<ORVCAccountingDataStoreExtensionRef> supportDocumentExtensions()
{
    return {std::make_shared<ORVCAccountingImportExtension>(),       std::make_shared<ORVCAccountingSecuritiesExtension>(),
            std::make_shared<ORVCAccountingExchangeRateExtension>(), std::make_shared<ORVCAccountingLoanExtension>(),
            std::make_shared<ORVCAccountingTemplateExtension>(),     std::make_shared<ORVCAccountingBudgetExtension>(),
            std::make_shared<ORVCAccountingSyncExtension>(),         std::make_shared<ORVCAccountingPaymentExtension>(),
            std::make_shared<ORVCAccountingReportExtension>(),       std::make_shared<ORVCAccountingGroupExtension>(),
            std::make_shared<ORVCAccountingGoalExtension>()};
}

// What the document-migration assistant does once the passes are over: each group's items in
// the order of the old indexes (a missing one counts as 0).
void supportOrderGroupItems(orv::MigrationManager& manager)
{
    // Without a destination context there is nothing to order, and the function leaves quietly.
    const auto destination = destinationAccountingContext(manager);
    if (!destination)
        return;
    // Waits for the block to finish, which is what makes it valid to capture the manager and the
    // destination by reference.
    destination->performBlockAndWait([&] {
        orv::FetchRequest request(ORVCAccountingGroup::EntityName);
        for (const auto& object :
             destination->managedObjectContext()->executeFetchRequest(request).value_or(QList<orv::ManagedObjectRef>())) {
            const auto group = std::dynamic_pointer_cast<ORVCAccountingGroup>(object);
            if (!group)
                continue;
            QList<ORVCAccountingGroupItem> items = group->orderedItems();
            // The old index of an item is looked up under its item id. The sort is stable, so
            // items with equal indexes keep their present order: indexes 2, missing, 1 end up as
            // missing, 1, 2.
            std::stable_sort(items.begin(), items.end(), [&](const ORVCAccountingGroupItem& a, const ORVCAccountingGroupItem& b) {
                return migrationObjectForKey(manager, a.itemID).toLongLong() < migrationObjectForKey(manager, b.itemID).toLongLong();
            });
            EXPECT_TRUE(group->setOrderedItems(items));
        }
        orv::Error error;
        // One commit after the loop covers all groups, and it runs inside the block, on the
        // context's own queue.
        EXPECT_TRUE(destination->commitChanges(&error)) << error.debugDescription().toStdString();
    });
}

} // namespace

// Merges the index model and the data model under the same version identifiers. The custom-start
// choice matters only for the data model, so the index model is always built in full. Returns null
// if either part could not be built.
orv::ManagedObjectModelRef sourceModel(const QStringList& versionIdentifiers, bool withCustomStartDate)
{
    const auto index = supportModelFrom(supportReadModel(QStringLiteral("ORVCBankServicesIndexDataModel.mom")), versionIdentifiers, true);
    const auto data =
        supportModelFrom(supportReadModel(QStringLiteral("ORVCTallora55DataModel.mom")), versionIdentifiers, withCustomStartDate);
    return index && data ? orv::ManagedObjectModel::merged({index, data}) : nullptr;
}

// Reads the text as a UTC date, so the resulting moment does not depend on the time zone of the
// machine.
orv::Date day(const char* iso, int hour, int minute)
{
    const QDate date = QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
    return orv::Date::fromQDateTime(QDateTime(date, QTime(hour, minute), QTimeZone::utc()));
}

// Goes from text to decimal, so a value such as 0.1 is not rounded through binary floating point
// first.
orv::Decimal dec(const char* text)
{
    return orv::Decimal::fromString(QString::fromLatin1(text));
}

// A refused key marks the test as failed and names the key, but does not stop it. Returning the
// row lets calls be chained, as in add(...).link(...).
Row& Row::set(const char* key, const QVariant& value)
{
    EXPECT_TRUE(m_object->setValueForKey(value, QString::fromLatin1(key))) << key;
    return *this;
}

// Sets a relationship that points at a single object; linkMany is the form for a list.
Row& Row::link(const char* key, const Row& target)
{
    EXPECT_TRUE(m_object->setObjectForKey(target.object(), QString::fromLatin1(key))) << key;
    return *this;
}

// Collects the targets first and sets the relationship in one call, so the list passed in has to
// be complete.
Row& Row::linkMany(const char* key, const QList<Row>& targets)
{
    QList<orv::ManagedObjectRef> objects;
    for (const Row& target : targets)
        objects.append(target.object());
    EXPECT_TRUE(m_object->setObjectsForKey(objects, QString::fromLatin1(key))) << key;
    return *this;
}

Store::Store(const QString& path, const QStringList& versionIdentifiers, bool withCustomStartDate)
    : m_path(path), m_model(sourceModel(versionIdentifiers, withCustomStartDate))
{
    // The path may lie in a folder that does not exist yet, such as old/ in the report tests, and
    // SQLite creates the file but not the folders above it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    m_coordinator = orv::PersistentStoreCoordinator::create(m_model);
    orv::Error error;
    EXPECT_TRUE(m_coordinator->addPersistentStore(orv::NSSQLiteStoreType, {}, url(), {}, &error)) << error.debugDescription().toStdString();
    m_context = orv::ManagedObjectContext::create(orv::ConcurrencyType::MainQueue);
    m_context->setPersistentStoreCoordinator(m_coordinator);
}

// After write the coordinator has no store left and there is nothing to do. A Store that was only
// filled still has its file open, and it is released here before the caller's temporary folder
// goes away.
Store::~Store()
{
    if (m_coordinator && !m_coordinator->persistentStores().isEmpty())
        (void)m_coordinator->removePersistentStore(m_coordinator->persistentStores().first());
}

// Notes the entity name, inserts an object and sets the values in the order given. The object
// exists only in the context until write is called.
Row Store::add(const char* entity, std::initializer_list<std::pair<const char*, QVariant>> values)
{
    orv::Error error;
    m_added.insert(QString::fromLatin1(entity));
    Row row(m_context->insertNewObject(QString::fromLatin1(entity), &error));
    EXPECT_TRUE(row.object()) << entity << ": " << error.debugDescription().toStdString();
    for (const auto& [key, value] : values)
        row.set(key, value);
    return row;
}

// Saves, then empties the context, then detaches the file so that the migration can open it. The
// steps depend on this order: a reset before the save would throw the new objects away. Call it
// once, after the last change, and do not use a Row afterwards. When the save fails, the context
// and the store stay as they were.
bool Store::write(orv::Error* error)
{
    if (!m_context->save(error))
        return false;
    m_context->reset();
    return m_coordinator->removePersistentStore(m_coordinator->persistentStores().first(), error);
}

QVariantMap Store::metadata() const
{
    // Reads the metadata from the file and not through the coordinator, so it still works after
    // write has detached the store. A file that cannot be read gives an empty map.
    return orv::PersistentStoreCoordinator::metadataForPersistentStoreOfType(orv::NSSQLiteStoreType, url(), {}).value_or(QVariantMap());
}

// Parses the format with its arguments and hands the result to the overload below. A format that
// does not parse marks the test as failed and gives empty bytes.
QByteArray archivedPredicate(const char* format, const QVariantList& arguments)
{
    const auto predicate = orv::Predicate::predicateWithFormat(QString::fromUtf8(format), arguments);
    EXPECT_TRUE(predicate) << format;
    return predicate ? archivedPredicate(*predicate) : QByteArray();
}

QByteArray archivedPredicate(const orv::Predicate& predicate)
{
    orv::Error error;
    const QByteArray data = orvcTallora5ArchivedPredicate(predicate, &error);
    EXPECT_FALSE(data.isEmpty()) << error.debugDescription().toStdString();
    return data;
}

// Packs the events as an archived set, while the fees below are archived as a list. Each event is
// wrapped in a CodingRef, the form in which the archiver receives an object.
QByteArray archivedLegacyEvents(const QList<LegacyEvent>& events)
{
    orv::KeyedArchiveSet set;
    for (const LegacyEvent& event : events)
        set.members.append(
            QVariant::fromValue(orv::CodingRef(std::make_shared<ORVScheduledEvent>(event.scheduleID, event.date, event.priority))));
    return orv::KeyedArchiver::archivedData(QVariant::fromValue(set));
}

QByteArray archivedLegacyFees(const QList<LegacyFee>& fees)
{
    QVariantList list;
    for (const LegacyFee& fee : fees)
        list.append(QVariant::fromValue(orv::CodingRef(std::make_shared<ORVLoanDetailsFee>(fee.categoryID, fee.amount))));
    return orv::KeyedArchiver::archivedData(list);
}

QByteArray archivedValue(const QVariant& value)
{
    return orv::KeyedArchiver::archivedData(value);
}

// Noon in UTC falls on 15 June from UTC-12 up to UTC+11, so tests that work with local calendar
// days get the same date on most machines.
orv::Date fixedNow()
{
    return day("2026-06-15", 12);
}

Migration::Migration()
{
    // Formatted numbers and texts would otherwise follow the language settings of the machine, and
    // tests compare them literally.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    orvcTallora55SetNow(fixedNow());
    // The core extension goes in at creation, the others follow, and only then is the store
    // configured, so it knows its full set of extensions from the start.
    store = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
    for (const auto& extension : supportDocumentExtensions())
        store->addDataStoreExtension(extension);
    orv::Error failure;
    EXPECT_TRUE(store->configureWithURL({}, QUrl::fromLocalFile(folder.filePath(QStringLiteral("work"))), {}, &failure))
        << failure.debugDescription().toStdString();
}

Migration::~Migration()
{
    // An empty block that is waited for: the queue runs its blocks in turn, so work queued earlier
    // has finished before the context is released. The context is dropped before the store it was
    // created from discards its configuration.
    if (context)
        context->performBlockAndWait([] {});
    context.reset();
    store->discardConfiguration();
    orvcTallora55SetNow(std::nullopt);
}

// Migrates a written Store. With no mappings given, the passes are chosen from the metadata in the
// source file, so write must have been called first. Warnings and the error are left in the
// members for the test to check.
bool Migration::run(const Store& source, const QList<orv::MappingModelRef>& mappings)
{
    const QList<orv::MappingModelRef> passes =
        mappings.isEmpty() ? mappingModelsForStoreMetadata(source.metadata(), source.model()) : mappings;
    const bool migrated =
        store->migrateDataStoreAtURL(source.url(), source.model(), {}, nullptr, &warnings, &error,
                                     [&](orv::MigrationManager& manager, const QList<ORVCAccountingDataStoreExtensionRef>&, int pass,
                                         bool* custom, bool* cancel, orv::Error*) -> orv::MappingModelRef {
                                         // The callback runs before each pass and once more after
                                         // the last. With two passes it sees 0, 1 and 2, so at 1
                                         // and 2 it can collect the issues left by then, while at
                                         // 0 nothing has run.
                                         if (pass > 0)
                                             passIssues.append(*migrationIssues(manager));
                                         // Called before the mapping is handed out, so a test can
                                         // set cancel ahead of a given pass.
                                         if (onPass)
                                             onPass(pass, cancel);
                                         if (pass < passes.size()) {
                                             *custom = true;
                                             return passes.at(pass);
                                         }
                                         // Reached once the passes are used up. The manager is
                                         // still at hand here, so the group items are ordered and
                                         // its user info is kept before null ends the migration.
                                         hadDestinationContextAtEnd = destinationAccountingContext(manager) != nullptr;
                                         supportOrderGroupItems(manager);
                                         migrationObjects = manager.userInfo();
                                         return nullptr;
                                     });
    return migrated;
}

// Opens the migrated store on the first call and returns the same context afterwards. If opening
// fails, the context stays unset, so a later call tries again.
ORVCAccountingContextRef Migration::open()
{
    if (context)
        return context;
    m_coordinator = orv::PersistentStoreCoordinator::create(store->managedObjectModel());
    orv::Error failure;
    if (!store->openPersistentStore(m_coordinator, &failure)) {
        ADD_FAILURE() << failure.debugDescription().toStdString();
        return nullptr;
    }
    // A private queue context may be used only on its own queue, which is why tests read through
    // perform and not from the context directly.
    auto managedObjectContext = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    managedObjectContext->setPersistentStoreCoordinator(m_coordinator);
    context = ORVCAccountingContext::create(store, managedObjectContext);
    // The extensions are attached in the order the store gives, not in the order they were added.
    for (const auto& extension : store->orderedDataStoreExtensions())
        extension->addContextExtenstionToAccountingContext(context);
    return context;
}

// Copies the wanted values out of the objects, so the result can be used outside the context's
// queue. If the store cannot be opened, the list is empty.
QList<QVariantMap> Migration::rows(const QString& entity, const QStringList& keys)
{
    QList<QVariantMap> found;
    perform([&](ORVCAccountingContext& opened) {
        orv::FetchRequest request(entity);
        for (const auto& object : opened.managedObjectContext()->executeFetchRequest(request).value_or(QList<orv::ManagedObjectRef>())) {
            QVariantMap row;
            for (const QString& key : keys) {
                // A key that names a relationship yields the unique id of the related object, or
                // an invalid value when nothing is linked. This works only for relationships to a
                // single object.
                const bool toOne = object->entity() && object->entity()->relationshipNamed(key);
                if (toOne) {
                    const auto related = object->objectForKey(key);
                    row.insert(key, related ? related->valueForKey(QStringLiteral("pUniqueID")) : QVariant());
                } else {
                    row.insert(key, object->valueForKey(key));
                }
            }
            found.append(row);
        }
    });
    // Fetch order is not fixed, so the rows are sorted by the first key to make comparisons
    // repeatable. The key is compared as text, which puts 10 before 9. With no keys, the fetch
    // order stays.
    if (!keys.isEmpty())
        std::stable_sort(found.begin(), found.end(), [&](const QVariantMap& a, const QVariantMap& b) {
            return a.value(keys.first()).toString() < b.value(keys.first()).toString();
        });
    return found;
}

// Sorted like rows, since the one key is also the sort key. An empty value becomes an empty
// string.
QStringList Migration::values(const QString& entity, const QString& key)
{
    QStringList texts;
    for (const QVariantMap& row : rows(entity, {key}))
        texts.append(row.value(key).toString());
    return texts;
}

// Runs the block on the context's queue and waits, so the block may write to the caller's local
// variables. If the store did not open, the block is skipped and the failure has already been
// reported.
void Migration::perform(const std::function<void(ORVCAccountingContext&)>& block)
{
    const auto opened = open();
    if (!opened)
        return;
    opened->performBlockAndWait([&] { block(*opened); });
}

ORVCAccountingReportConfigurationRef configurationOf(const QVariant& storedConfiguration)
{
    const QByteArray bytes = storedConfiguration.toByteArray();
    if (bytes.isEmpty())
        return nullptr;
    const QVariant plist = orv::PropertyList::fromData(bytes);
    // The factory returns a generic value. The conversion gives null if it holds something other
    // than a report configuration.
    return ORVCAccountingReportConfigurationFactory::sharedFactory()
        .rootObjectForPropertyListData(plist)
        .value<ORVCAccountingReportConfigurationRef>();
}

QStringList messages(const QList<ORVCAccountingMigrationIssue>& issues)
{
    QStringList texts;
    for (const auto& issue : issues)
        texts.append(issue.message());
    return texts;
}

QList<qint64> types(const QList<ORVCAccountingMigrationIssue>& issues)
{
    QList<qint64> list;
    for (const auto& issue : issues)
        list.append(issue.issueType());
    return list;
}

// Builds one mapping model that carries out just the named entity mappings and removes all other
// concrete source entities. Given to Migration::run as its only mapping, it makes a single pass,
// which lets a test look at a few entities on their own.
orv::MappingModelRef mappingOnly(const QStringList& entityMappingNames)
{
    // Made by hand and holding only the version identifier, which is enough to look up the 5.5
    // mappings without a store file.
    QVariantMap metadata{{orv::NSStoreModelVersionIdentifiersKey, QVariantList{QStringLiteral("5.5")}}};
    QList<orv::EntityMapping> chosen;
    QSet<QString> claimed;
    for (const auto& model : mappingModelsForStoreMetadata(metadata, nullptr))
        for (const orv::EntityMapping& mapping : model->entityMappings())
            if (entityMappingNames.contains(mapping.name()) && !claimed.contains(mapping.sourceEntityName())) {
                // A source entity is taken once. If two of the named mappings, perhaps from
                // different passes, start from the same entity, the first one found wins and the
                // other is left out.
                chosen.append(mapping);
                claimed.insert(mapping.sourceEntityName());
            }
    // Keep the order asked for.
    std::stable_sort(chosen.begin(), chosen.end(), [&](const orv::EntityMapping& a, const orv::EntityMapping& b) {
        return entityMappingNames.indexOf(a.name()) < entityMappingNames.indexOf(b.name());
    });
    const auto model = sourceModel(); // held: the loop reads the model's entities
    for (const auto* entity : model->entities()) {
        // Abstract entities have no records of their own, so they need no removal.
        if (claimed.contains(entity->name()) || entity->isAbstract())
            continue;
        orv::EntityMapping removal;
        removal.setName(QStringLiteral("Remove%1").arg(entity->name()));
        removal.setMappingType(orv::EntityMappingType::Remove);
        removal.setSourceEntityName(entity->name());
        // Added after the sort on purpose: indexOf gives -1 for a name that was not asked for, and
        // that would put the removals ahead of the chosen mappings.
        chosen.append(removal);
    }
    auto mapping = std::make_shared<orv::MappingModel>();
    mapping->setEntityMappings(chosen);
    return mapping;
}

} // namespace tallora5test
