// Recognising version-5 stores, their source model and mapping models, the issue list, the shared
// steps and the version policies of current-generation stores.

#include "lib/Accounting/Migration/Tallora5TestSupport.h"

#include "Accounting/Core/DataStore/NSMigrationManager_ORVCAccountingDataStore.h"
#include "Accounting/Core/DataStore/NSMigrationManager_ORVCAccountingMigrationIssue.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Reports/Migration/ORVCAccountingDataStore_MacMigration.h"
#include "Accounting/Reports/Migration/ORVCTallora55MigrationSupport.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncExtension.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/StoreConstants.h"
#include "platform/store/migration/EntityMapping.h"
#include "platform/store/migration/EntityMigrationPolicyRegistry.h"
#include "platform/store/migration/MigrationManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tallora5test;

namespace {

// With withKey false the map has no identifiers entry at all, which differs from an entry holding
// an empty list.
QVariantMap macMigrationMetadata(const QStringList& identifiers, bool withKey = true)
{
    if (!withKey)
        return {};
    return {{orv::NSStoreModelVersionIdentifiersKey, QVariant(identifiers)}};
}

// The order is the order of the passes, and tests rely on the positions: 0 is accounting, 1
// reporting, 2 budgets, 3 loans, 4 templates and 5 security prices. Inserting or moving a name
// shifts those indices.
const QStringList macMigrationNames55{QStringLiteral("ORVCTallora55AccountingMappingModel"),
                                      QStringLiteral("ORVCTallora55ReportingMappingModel"),
                                      QStringLiteral("ORVCTallora55BudgetMappingModel"),
                                      QStringLiteral("ORVCTallora55LoanMappingModel"),
                                      QStringLiteral("ORVCTallora55TemplateMappingModel"),
                                      QStringLiteral("ORVCTallora55SecurityPriceMappingModel"),
                                      QStringLiteral("ORVCTallora55ImportMappingModel"),
                                      QStringLiteral("ORVCTallora55SyncMappingModel"),
                                      QStringLiteral("ORVCTallora55PaymentMappingModel"),
                                      QStringLiteral("ORVCTallora55ExchangeRateMappingModel"),
                                      QStringLiteral("ORVCTallora55DocumentAttributesMappingModel")};

// A model of one entity "Thing" with the given attributes (all strings or dates by their names).
orv::ManagedObjectModelRef macMigrationThingModel(const QStringList& attributes)
{
    // The type follows from the name, with case respected: pCreationTime and pModificationDate
    // become dates because they contain "Time" or "Date", while pUniqueID and pName become
    // strings. The names go into the JSON unescaped, so they must not contain quotes or
    // backslashes.
    QStringList parts;
    for (const QString& name : attributes)
        parts.append(QStringLiteral("{\"name\": \"%1\", \"type\": \"%2\"}")
                         .arg(name,
                              name.contains(QLatin1String("Time")) || name.contains(QLatin1String("Date")) ? QStringLiteral("date")
                                                                                                           : QStringLiteral("string")));
    const QString json = QStringLiteral("{\"versionIdentifiers\": [\"1\"], \"entities\": [{\"name\": \"Thing\", \"attributes\": [%1]}]}")
                             .arg(parts.join(QLatin1Char(',')));
    orv::Error error;
    // A model that does not parse is reported but does not stop the test here, so the caller then
    // receives an empty reference.
    auto model = orv::ManagedObjectModel::fromJson(json.toUtf8(), &error);
    EXPECT_TRUE(model) << error.debugDescription().toStdString();
    return model;
}

} // namespace

TEST(Tallora5MacMigration, RecognisesTheVersionFromTheModelIdentifiers)
{
    // Here names is the number of mapping model file names the version lists, and sourceModel
    // tells whether a source model can be loaded for it. The two are separate: 5.0 lists 9 names
    // but has no source model.
    struct Case {
        const char* label;
        QStringList identifiers;
        bool withKey;
        const char* version;
        qsizetype names;
        bool sourceModel;
    };
    // When a store names both versions, 5.5 wins although 5.0 comes first in the list. 5.1 shows
    // that the identifier has to match a known version; being close to 5.5 is not enough.
    const Case cases[] = {
        {"5.5", {QStringLiteral("5.5")}, true, "5.5", 11, true},
        {"5.0", {QStringLiteral("5.0")}, true, "5.0", 9, false}, // recognised, but its model is not shipped
        {"both", {QStringLiteral("5.0"), QStringLiteral("5.5")}, true, "5.5", 11, true},
        {"5.1", {QStringLiteral("5.1")}, true, "", 0, false},
        {"none", {}, false, "", 0, false},
    };
    for (const Case& c : cases) {
        const QVariantMap metadata = macMigrationMetadata(c.identifiers, c.withKey);
        EXPECT_EQ(orvcMacMigrationVersionForPersistentStoreMetadata(metadata), QLatin1String(c.version)) << c.label;
        EXPECT_EQ(orderedMappingModelFilenamesForStoreMetadata(metadata).size(), c.names) << c.label;
        EXPECT_EQ(bool(sourceMigrationManagedObjectModelForPersistentStoreMetadata(metadata)), c.sourceModel) << c.label;
        // Mapping models are only given when the source model is there too. For 5.0 the 9 names
        // therefore lead to 0 loaded models, while 5.5 gives all 11. The null source leaves it to
        // the function to find the model from the metadata.
        EXPECT_EQ(mappingModelsForStoreMetadata(metadata, nullptr).size(), c.sourceModel ? 11 : 0) << c.label;
    }
    EXPECT_EQ(orderedMappingModelFilenamesForStoreMetadata(macMigrationMetadata({QStringLiteral("5.5")})), macMigrationNames55);
    const auto model = sourceMigrationManagedObjectModelForPersistentStoreMetadata(macMigrationMetadata({QStringLiteral("5.5")}));
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->entityNamed(QStringLiteral("BankServiceIndexEntry"))) << "the index model is merged in";
    // The four account kinds must share the parent entity Account in the merged model, so that the
    // old inheritance is still visible to the mappings.
    for (const char* name : {"PrimaryAccount", "GroupAccount", "SmartAccount", "Category"})
        EXPECT_EQ(model->entityNamed(QLatin1String(name))->superentity()->name(), QStringLiteral("Account")) << name;
}

TEST(Tallora5MacMigration, AMissingMappingModelIsSkippedAndTheOrderKept)
{
    // The test works on a copy of the bundle, so that files can be left out and removed without
    // touching the shipped ones.
    QTemporaryDir bundle;
    for (const QString& name : QDir(ORVCAccountingMacMigrationBundlePath).entryList(QDir::Files)) {
        if (name != QLatin1String("ORVCTallora55TemplateMappingModel.cdm")) {
            // A failed copy has to end the test, since it would look the same as the file left out
            // on purpose.
            ASSERT_TRUE(QFile::copy(QDir(ORVCAccountingMacMigrationBundlePath).filePath(name), bundle.filePath(name)));
        }
    }
    const QVariantMap metadata = macMigrationMetadata({QStringLiteral("5.5")});
    const auto models = mappingModelsForStoreMetadata(metadata, nullptr, bundle.path());
    // One of the 11 models is gone and the other 10 still load. The template model stood at index
    // 4, so the loan model keeps index 3 and the price model moves from 5 to 4.
    ASSERT_EQ(models.size(), 10);
    EXPECT_TRUE(models.at(3)->entityMappingNamed(QStringLiteral("LoanDetailsToLoanAccountInfo")));
    EXPECT_TRUE(models.at(4)->entityMappingNamed(QStringLiteral("PriceToSecurityPrice"))) << "the price model follows the loan model";
    EXPECT_TRUE(sourceMigrationManagedObjectModelForPersistentStoreMetadata(metadata, bundle.path()));
    // This comes last because the checks above still need a complete source model. Unlike a
    // mapping model, which is skipped when absent, one lost source-model file makes the whole
    // source model unavailable.
    QFile::remove(bundle.filePath(QStringLiteral("ORVCBankServicesIndexDataModel.mom")));
    EXPECT_FALSE(sourceMigrationManagedObjectModelForPersistentStoreMetadata(metadata, bundle.path()))
        << "a missing source-model resource gives no source model";
}

TEST(Tallora5MacMigration, EveryShippedMappingModelLoadsWithRegisteredPoliciesAndClaimsEveryEntity)
{
    const auto source = sourceModel();
    ASSERT_TRUE(source);
    // The source model is handed in this time, so the mappings are loaded against the same model
    // whose entities are counted below.
    const auto models = mappingModelsForStoreMetadata(macMigrationMetadata({QStringLiteral("5.5")}), source);
    ASSERT_EQ(models.size(), 11);
    // These are names that must turn up in some model; the list is not complete, and further
    // mappings do not make the test fail.
    const QStringList named{QStringLiteral("PrimaryAccountToPrimaryAccount"),
                            QStringLiteral("ReportToReport"),
                            QStringLiteral("TransactionTypeToTransactionType"),
                            QStringLiteral("LineItemToLineItem"),
                            QStringLiteral("LineItemSourceToLineItemSource"),
                            QStringLiteral("CategoryToCategory"),
                            QStringLiteral("SecurityToSecurity"),
                            QStringLiteral("CurrencyToCurrency"),
                            QStringLiteral("StatementToStatement"),
                            QStringLiteral("TransactionFileAttachmentToTransactionFileAttachment"),
                            QStringLiteral("LineItemTemplateToLineItemTemplate"),
                            QStringLiteral("TransactionTemplateToTransactionTemplate"),
                            QStringLiteral("ImportSourceMatchTemplateToImportSourceTemplateSelector"),
                            QStringLiteral("ScheduleMatchTemplateToScheduledTemplateSelector"),
                            QStringLiteral("PayeeMatchTemplateToPayeeTemplateSelector"),
                            QStringLiteral("RecurringTransactionToRecurringTransaction"),
                            QStringLiteral("LoanDetailsToLoanAccountInfo"),
                            QStringLiteral("PriceToSecurityPrice"),
                            QStringLiteral("SyncedDocumentToSyncedDocument"),
                            QStringLiteral("CurrencyExchangeRateToExchangeRate"),
                            QStringLiteral("BudgetPlanToBudget"),
                            QStringLiteral("CashFlowBudgetToCashFlowBudget"),
                            QStringLiteral("CashFlowCategoryToCashFlowCategory"),
                            QStringLiteral("CashFlowTransactionToCashFlowTransaction"),
                            QStringLiteral("CashFlowLineItemToCashFlowLineItem")};
    QStringList found;
    QSet<QString> policies;
    for (const auto& model : models) {
        // The set starts empty for each model, so one model cannot rely on another to claim an
        // entity. Each of the 11 has to name a mapping for each concrete source entity, also for
        // those its own pass does not carry over.
        QSet<QString> claimed;
        for (const orv::EntityMapping& mapping : model->entityMappings()) {
            claimed.insert(mapping.sourceEntityName());
            found.append(mapping.name());
            // A mapping may do without a policy class. Where it names one, the name is only a
            // string in the model file, and the class must be in the registry to be found at run
            // time.
            if (!mapping.entityMigrationPolicyClassName().isEmpty()) {
                policies.insert(mapping.entityMigrationPolicyClassName());
                EXPECT_TRUE(orv::EntityMigrationPolicyRegistry::isRegistered(mapping.entityMigrationPolicyClassName()))
                    << mapping.entityMigrationPolicyClassName().toStdString();
            }
        }
        for (const auto* entity : source->entities()) {
            // Abstract entities have no rows of their own, so no mapping is required for them.
            if (!entity->isAbstract()) {
                EXPECT_TRUE(claimed.contains(entity->name())) << entity->name().toStdString();
            }
        }
    }
    for (const QString& name : named)
        EXPECT_TRUE(found.contains(name)) << name.toStdString();
    // The set counts distinct class names over all 11 models, so a policy shared by several
    // mappings counts once. Adding or dropping a policy class in the model files means changing
    // this number.
    EXPECT_EQ(policies.size(), 31);
    const auto& accounting = models.first()->entityMappings();
    // Gives the index of a mapping in the accounting model, or -1 when it is absent. An absent
    // GroupAccountToGroup thus fails the comparison below, because no index is smaller than -1.
    const auto position = [&](const char* name) {
        for (qsizetype i = 0; i < accounting.size(); ++i)
            if (accounting.at(i).name() == QLatin1String(name))
                return i;
        return qsizetype(-1);
    };
    // The order of the mappings inside a model counts as well: primary accounts have to come
    // before the groups.
    EXPECT_LT(position("PrimaryAccountToPrimaryAccount"), position("GroupAccountToGroup"));
}

TEST(Tallora5MacMigration, TheIssueListIsOnePerManager)
{
    // One model serves as source and destination, because the managers are only used as owners of
    // an issue list and never migrate.
    const auto model = sourceModel();
    auto first = orv::MigrationManager::create(model, model);
    auto second = orv::MigrationManager::create(model, model);
    // The list is there on the first request, without a setup step, and starts empty.
    const auto list = migrationIssues(*first);
    EXPECT_TRUE(list->isEmpty());
    // The second request must return the same list object and not an equal one, otherwise issues
    // recorded by different policies of a pass would be scattered.
    EXPECT_EQ(migrationIssues(*first), list);
    // The text is a pattern, and %1 is replaced by the first entry of the argument list, here
    // Taxes.
    orvcTallora55RecordIssue(*first, 2, "The report \"%1\" was not migrated because that report type is no longer supported.",
                             {QStringLiteral("Taxes")});
    EXPECT_EQ(messages(*migrationIssues(*first)),
              QStringList{QStringLiteral("The report \"Taxes\" was not migrated because that report type is no longer supported.")});
    // The issue recorded for the first manager must not show up in the second one, so the list
    // cannot be state shared by all managers.
    EXPECT_NE(migrationIssues(*second), list);
    EXPECT_TRUE(migrationIssues(*second)->isEmpty());
}

TEST(Tallora5MacMigration, MigrateUniqueIDFillsTheFirstEmptyKey)
{
    // The set field holds the values given before the call, and filled names the keys that must
    // receive a new id. Attributes not listed in filled must keep what they had, which may be
    // nothing.
    struct Case {
        const char* label;
        QStringList attributes;
        QVariantMap set;
        QStringList filled;
    };
    // At most one key is filled per call, and uniqueID is tried before pUniqueID. With both empty
    // only uniqueID gets an id; with uniqueID already "K" the id goes to pUniqueID. An entity with
    // neither key, such as the one with pName alone, is left as it is.
    const Case cases[] = {
        {"pUniqueID set, nothing else", {QStringLiteral("pUniqueID")}, {{QStringLiteral("pUniqueID"), QStringLiteral("KEPT")}}, {}},
        {"uniqueID and pUniqueID empty", {QStringLiteral("uniqueID"), QStringLiteral("pUniqueID")}, {}, {QStringLiteral("uniqueID")}},
        {"uniqueID set, pUniqueID empty",
         {QStringLiteral("uniqueID"), QStringLiteral("pUniqueID")},
         {{QStringLiteral("uniqueID"), QStringLiteral("K")}},
         {QStringLiteral("pUniqueID")}},
        {"only pUniqueId", {QStringLiteral("pUniqueId")}, {}, {QStringLiteral("pUniqueId")}},
        {"none of them", {QStringLiteral("pName")}, {}, {}},
    };
    for (const Case& c : cases) {
        const auto model = macMigrationThingModel(c.attributes);
        // The object needs a context with a coordinator to be inserted, but no store is added, as
        // nothing is saved.
        auto coordinator = orv::PersistentStoreCoordinator::create(model);
        auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::MainQueue);
        context->setPersistentStoreCoordinator(coordinator);
        const auto thing = context->insertNewObject(QStringLiteral("Thing"));
        for (auto it = c.set.cbegin(); it != c.set.cend(); ++it)
            ASSERT_TRUE(thing->setValueForKey(it.value(), it.key()));
        MigrateUniqueID(thing);
        for (const QString& key : c.attributes) {
            const QString value = thing->valueForKey(key).toString();
            // A new id is random, so only its length is checked: a UUID text has 32 hex digits and
            // 4 hyphens, 36 characters. For the other keys a value missing from set reads as an
            // empty string, which is also what an empty attribute gives.
            if (c.filled.contains(key))
                EXPECT_EQ(value.size(), 36) << c.label << " " << key.toStdString();
            else
                EXPECT_EQ(value, c.set.value(key).toString()) << c.label << " " << key.toStdString();
        }
    }
}

TEST(Tallora5MacMigration, MigrateCreationTimeAndModificationDateFillsTheEmptyTimes)
{
    // This time differs from the fixed current time, so the cases can tell a copied creation time
    // from a newly taken one.
    const orv::Date earlier = day("2020-01-02", 8);
    struct Case {
        const char* label;
        QStringList attributes;
        QVariantMap set;
        QVariantMap expected;
    };
    // An empty modification date takes the creation time when there is one, and the current time
    // only when both are empty. In the first case both therefore end as 2020-01-02 and not as the
    // fixed now. Values already set stay, even when the two differ by years.
    const Case cases[] = {
        {"creation set, modification empty",
         {QStringLiteral("pCreationTime"), QStringLiteral("pModificationDate")},
         {{QStringLiteral("pCreationTime"), QVariant::fromValue(earlier)}},
         {{QStringLiteral("pCreationTime"), QVariant::fromValue(earlier)},
          {QStringLiteral("pModificationDate"), QVariant::fromValue(earlier)}}},
        {"both empty",
         {QStringLiteral("pCreationTime"), QStringLiteral("pModificationDate")},
         {},
         {{QStringLiteral("pCreationTime"), QVariant::fromValue(fixedNow())},
          {QStringLiteral("pModificationDate"), QVariant::fromValue(fixedNow())}}},
        {"both set",
         {QStringLiteral("pCreationTime"), QStringLiteral("pModificationDate")},
         {{QStringLiteral("pCreationTime"), QVariant::fromValue(earlier)},
          {QStringLiteral("pModificationDate"), QVariant::fromValue(fixedNow().addingTimeInterval(-5))}},
         {{QStringLiteral("pCreationTime"), QVariant::fromValue(earlier)},
          {QStringLiteral("pModificationDate"), QVariant::fromValue(fixedNow().addingTimeInterval(-5))}}},
        {"plain keys before stored ones",
         {QStringLiteral("creationTime"), QStringLiteral("pCreationTime"), QStringLiteral("modificationDate")},
         {},
         {{QStringLiteral("creationTime"), QVariant::fromValue(fixedNow())},
          {QStringLiteral("pCreationTime"), QVariant()},
          {QStringLiteral("modificationDate"), QVariant::fromValue(fixedNow())}}},
        {"only a creation time",
         {QStringLiteral("pCreationTime")},
         {},
         {{QStringLiteral("pCreationTime"), QVariant::fromValue(fixedNow())}}},
    };
    // The current time is pinned so that filled dates can be compared exactly. It is set through a
    // free function and not on the object, so it outlasts the loop and has to be cleared after it.
    orvcTallora55SetNow(fixedNow());
    for (const Case& c : cases) {
        const auto model = macMigrationThingModel(c.attributes);
        auto coordinator = orv::PersistentStoreCoordinator::create(model);
        auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::MainQueue);
        context->setPersistentStoreCoordinator(coordinator);
        const auto thing = context->insertNewObject(QStringLiteral("Thing"));
        for (auto it = c.set.cbegin(); it != c.set.cend(); ++it)
            ASSERT_TRUE(thing->setValueForKey(it.value(), it.key()));
        MigrateCreationTimeAndModificationDate(thing);
        // Only the keys named in expected are compared. An invalid QVariant there demands an empty
        // attribute: in the case with plain and stored keys, creationTime is filled and
        // pCreationTime must stay untouched.
        for (auto it = c.expected.cbegin(); it != c.expected.cend(); ++it)
            EXPECT_EQ(thing->valueForKey(it.key()), it.value()) << c.label << " " << it.key().toStdString();
    }
    // Clears the fixed time, so that later tests do not run with it.
    orvcTallora55SetNow(std::nullopt);
}

TEST(Tallora5MacMigration, IssuesMoveToTheWarningsPassByPass)
{
    Migration migration;
    // The old store lies in a subfolder of the migration's own temporary folder and so vanishes
    // together with it.
    Store old(migration.folder.filePath(QStringLiteral("old/Old.coffra")));
    // Each of the two rows causes one issue in a different pass: the report through its type, the
    // smart account through its condition on the transaction title.
    old.add("Report", {{"name", QStringLiteral("Old Gains")}, {"type", 7}});
    old.add("SmartAccount", {{"name", QStringLiteral("Big")}, {"predicateData", archivedPredicate("transaction.title == 'Shop'")}});
    ASSERT_TRUE(old.write());
    ASSERT_TRUE(migration.run(old)) << migration.error.debugDescription().toStdString();
    // There is one list of issues per pass, also for passes without issues, so the index is that
    // of the mapping model.
    ASSERT_EQ(migration.passIssues.size(), 11);
    EXPECT_EQ(migration.passIssues.at(0).size(), 1) << "the payee rule of the smart account, in the accounting pass";
    // Without emptying the list between passes, this one would hold the smart account's message as
    // well and have two entries.
    EXPECT_EQ(messages(migration.passIssues.at(1)),
              QStringList{QStringLiteral("The report \"Old Gains\" was not migrated because that report type is no longer supported.")})
        << "the list was emptied before the reporting pass";
    for (int pass = 2; pass < 11; ++pass)
        EXPECT_TRUE(migration.passIssues.at(pass).isEmpty()) << pass;
    // The warnings are the issues of the passes joined in pass order. As the later passes had
    // none, the first two lists make up the whole, with nothing lost or doubled.
    EXPECT_EQ(messages(migration.warnings), messages(migration.passIssues.at(0)) + messages(migration.passIssues.at(1)));
}

TEST(Tallora5MacMigration, VersionPoliciesServeOlderCurrentGenerationStores)
{
    const ORVCAccountingCoreExtension core;
    const auto coreModel = core.managedObjectModel();
    ASSERT_TRUE(coreModel);
    // The current model stands in for source and destination. It is the version number 3 that
    // selects the policies, not a difference between the models.
    const auto coreMapping = core.mappingModelForSourceModel(*coreModel, 3, *coreModel);
    ASSERT_TRUE(coreMapping);
    const auto policyOf = [](const orv::MappingModel& mapping, const char* source) {
        for (const auto& entityMapping : mapping.entityMappings())
            if (entityMapping.sourceEntityName() == QLatin1String(source))
                return entityMapping.entityMigrationPolicyClassName();
        return QStringLiteral("<none>");
    };
    EXPECT_EQ(policyOf(*coreMapping, "PrimaryAccount"), QStringLiteral("ORVCAccountingMigrationPolicyForPrimaryAccount_fromV5"));
    EXPECT_EQ(policyOf(*coreMapping, "Category"), QStringLiteral("ORVCAccountingMigrationPolicyForCategory_fromV5"));

    const ORVCAccountingBudgetExtension budgets;
    const auto budgetModel = budgets.managedObjectModel();
    ASSERT_TRUE(budgetModel);
    // The same model with a different version number gives a different mapping: version 2 needs
    // the budget policy, and version 3 has the Budget mapping without one.
    const auto fromTwo = budgets.mappingModelForSourceModel(*budgetModel, 2, *budgetModel);
    const auto fromThree = budgets.mappingModelForSourceModel(*budgetModel, 3, *budgetModel);
    ASSERT_TRUE(fromTwo && fromThree);
    EXPECT_EQ(policyOf(*fromTwo, "Budget"), QStringLiteral("ORVCAccountingMigrationPolicyForBudget_fromV2"));
    EXPECT_TRUE(policyOf(*fromThree, "Budget").isEmpty());

    // A budget store of version 2 migrated with that mapping starts its fiscal year on 1 January.
    QTemporaryDir folder;
    const QUrl from = QUrl::fromLocalFile(folder.filePath(QStringLiteral("old.sql")));
    const QUrl to = QUrl::fromLocalFile(folder.filePath(QStringLiteral("new.sql")));
    {
        // The old store is written in a scope of its own, so its coordinator and context are gone
        // before the migration opens the file.
        auto coordinator = orv::PersistentStoreCoordinator::create(budgetModel);
        ASSERT_TRUE(coordinator->addPersistentStore(orv::NSSQLiteStoreType, {}, from, {}));
        auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::MainQueue);
        context->setPersistentStoreCoordinator(coordinator);
        auto budget = context->insertNewObject(QStringLiteral("Budget"));
        // Only the id is set. The fiscal boundary found after the migration therefore does not
        // come from a value written here.
        ASSERT_TRUE(budget->setValueForKey(QStringLiteral("B-1"), QStringLiteral("pUniqueID")));
        ASSERT_TRUE(context->save());
        // The store is detached once it is saved, so that the migration does not share the file
        // with an open coordinator.
        ASSERT_TRUE(coordinator->removePersistentStore(coordinator->persistentStores().first()));
    }
    auto manager = orv::MigrationManager::create(budgetModel, budgetModel);
    orv::Error error;
    // The migrated data goes to a second file, and the old store is only read.
    ASSERT_TRUE(manager->migrateStoreFromURL(from, orv::NSSQLiteStoreType, {}, fromTwo, to, orv::NSSQLiteStoreType, {}, &error))
        << error.debugDescription().toStdString();
    auto coordinator = orv::PersistentStoreCoordinator::create(budgetModel);
    ASSERT_TRUE(coordinator->addPersistentStore(orv::NSSQLiteStoreType, {}, to, {}));
    auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::MainQueue);
    context->setPersistentStoreCoordinator(coordinator);
    orv::FetchRequest request(QStringLiteral("Budget"));
    // A failed fetch becomes an empty list and is caught by the size check on the next line.
    const auto found = context->executeFetchRequest(request).value_or(QList<orv::ManagedObjectRef>());
    ASSERT_EQ(found.size(), 1);
    const auto budget = std::dynamic_pointer_cast<ORVCAccountingBudget>(found.first());
    ASSERT_TRUE(budget);
    // The boundary is optional and must be present before its month and day are read.
    ASSERT_TRUE(budget->fiscalBoundary());
    EXPECT_EQ(budget->fiscalBoundary()->month(), 1u);
    EXPECT_EQ(budget->fiscalBoundary()->day(), 1u);
    // The context lets go of its objects before the store under them is removed; the references
    // held by this test still exist at that point.
    context->reset();
    (void)coordinator->removePersistentStore(coordinator->persistentStores().first());
}

TEST(Tallora5MacMigration, StoresWrittenWithChosenIdentifiersAreRecognisedFromTheirFiles)
{
    QTemporaryDir folder;
    struct Case {
        const char* label;
        QStringList identifiers;
        const char* version;
    };
    // The same decisions as for hand-made metadata, this time with identifiers that went through a
    // written file. Here "none" is a store with an empty identifier list, while the earlier test
    // left the key out.
    const Case cases[] = {
        {"5.5", {QStringLiteral("5.5")}, "5.5"},
        {"5.0", {QStringLiteral("5.0")}, "5.0"},
        {"both", {QStringLiteral("5.0"), QStringLiteral("5.5")}, "5.5"},
        {"5.1", {QStringLiteral("5.1")}, ""},
        {"none", {}, ""},
    };
    for (const Case& c : cases) {
        // The label becomes the file name, so labels must be unique and valid in a path.
        Store store(folder.filePath(QStringLiteral("%1.coffra").arg(QLatin1String(c.label))), c.identifiers);
        store.add("Currency", {{"code", QStringLiteral("USD")}});
        ASSERT_TRUE(store.write()) << c.label;
        EXPECT_EQ(orvcMacMigrationVersionForPersistentStoreMetadata(store.metadata()), QLatin1String(c.version)) << c.label;
    }
}

TEST(Tallora5MacMigration, OneEntityMappingRunsAloneWithTheSharedSteps)
{
    Migration migration;
    Store old(migration.folder.filePath(QStringLiteral("old/Old.coffra")));
    // The first currency has no uniqueID and the second has one, to show that an id is made only
    // where none exists.
    old.add("Currency", {{"code", QStringLiteral("CHF")}, {"name", QStringLiteral("Franc")}, {"symbol", QStringLiteral("Fr")}});
    old.add("Currency",
            {{"uniqueID", QStringLiteral("USD-1")},
             {"code", QStringLiteral("USD")},
             {"name", QStringLiteral("Dollar")},
             {"symbol", QStringLiteral("$")}});
    // This account is not covered by the one mapping that runs, and the last check looks for it.
    old.add("PrimaryAccount", {{"uniqueID", QStringLiteral("A-1")}, {"type", 0}});
    ASSERT_TRUE(old.write());
    // The list replaces the usual 11 models, so a single pass runs with only the currency mapping
    // in it.
    ASSERT_TRUE(migration.run(old, {mappingOnly({QStringLiteral("CurrencyToCurrency")})}))
        << migration.error.debugDescription().toStdString();
    const auto currencies = migration.rows(QStringLiteral("Currency"),
                                           {QStringLiteral("pCode"), QStringLiteral("pUniqueID"), QStringLiteral("pModificationDate")});
    ASSERT_EQ(currencies.size(), 2);
    // The checks go by position and need CHF before USD. The new id is random, so its length is
    // tested; USD-1 has to arrive unchanged.
    EXPECT_EQ(currencies.at(0).value(QStringLiteral("pUniqueID")).toString().size(), 36) << "an old currency without id gets one";
    EXPECT_EQ(currencies.at(1).value(QStringLiteral("pUniqueID")).toString(), QStringLiteral("USD-1"));
    for (const QVariantMap& currency : currencies)
        EXPECT_TRUE(currency.value(QStringLiteral("pModificationDate")).isValid());
    // Rows that no mapping claims do not reach the result. That is why each shipped model has to
    // name all concrete entities, as tested above.
    EXPECT_TRUE(migration.rows(QStringLiteral("PrimaryAccount"), {}).isEmpty()) << "the account was removed by this pass";
}
