/*
 * Checks that the core accounting extension reports the expected identity and schema, and that a
 * document's contents survive being saved and reopened. Both tests build on the core extension,
 * but only the round trip opens a document. It does so through a helper that sets up a store, a
 * coordinator and a context, hands them to a callback and then discards the configuration. Its
 * three sessions share one package path and one working directory, and each depends on what the
 * session before it wrote. Changes travel in two steps: the context saves first, then the data
 * store writes the package.
 */
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "lib/Accounting/Core/Model/CoreModelTestSupport.h"

#include <QTemporaryDir>

#include <functional>

namespace {

using namespace coremodeltest;

// Opens the document at the package (a new one for an empty URL) with the core extension,
// runs the block on a root context and closes the document again.
void coreExtensionWithDocument(
    const QUrl& package, const QUrl& workingDirectory,
    const std::function<void(ORVCAccountingDataStore&, const std::shared_ptr<orv::ManagedObjectContext>&)>& block)
{
    auto store = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
    orv::Error error;
    ASSERT_TRUE(store->configureWithURL(package, workingDirectory, {}, &error)) << error.debugDescription().toStdString();
    // An empty URL means a new document, which has nothing to unlock. An existing package is
    // unlocked, here without a passcode, before its model and persistent store are requested.
    if (!package.isEmpty()) {
        ASSERT_TRUE(store->unlockWithPasscode(std::nullopt, &error)) << error.debugDescription().toStdString();
    }
    const auto model = store->managedObjectModel(&error);
    ASSERT_TRUE(model) << error.debugDescription().toStdString();
    auto coordinator = orv::PersistentStoreCoordinator::create(model);
    ASSERT_TRUE(store->openPersistentStore(coordinator, &error)) << error.debugDescription().toStdString();
    // The context has a private queue and the block is called directly on the test's thread, so
    // blocks must wrap their work on managed objects in performAndWait.
    auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    context->setPersistentStoreCoordinator(coordinator);
    block(*store, context);
    // Nothing is saved here. A block that wants its changes in the package must save the context
    // and then the store before it returns.
    store->discardConfiguration();
}

// "full name | class | currency code | organization" of every account, sorted.
QStringList coreExtensionAccountLines(orv::ManagedObjectContext& context)
{
    QStringList lines;
    const auto accounts = ORVCAccountingAccountBase::orderedAccountsForAccoutsClasses({}, context);
    EXPECT_TRUE(accounts);
    // EXPECT_TRUE records a failed fetch but does not stop the function, so the empty fallback
    // list keeps the loop valid.
    for (const auto& account : accounts.value_or(QList<ORVCAccountingAccountBaseRef>())) {
        // Only primary accounts carry an organization. For other accounts, such as categories, the
        // cast gives null and the last column stays empty.
        const auto primary = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(account);
        lines.append(QStringLiteral("%1 | %2 | %3 | %4")
                         .arg(account->fullName())
                         .arg(qulonglong(account->accountClass()))
                         .arg(account->currency() ? account->currency()->code() : QString())
                         .arg(primary && primary->organization() ? primary->organization()->name() : QString()));
    }
    // Sorting makes the result independent of fetch order. It compares whole lines, so "Auto |
    // 7000" comes before "Auto:Fuel | 7000" because a space sorts before a colon.
    lines.sort();
    return lines;
}

} // namespace

TEST(ORVCAccountingCoreExtension, AnswersTheCoreIdentity)
{
    const ORVCAccountingCoreExtension extension;
    EXPECT_EQ(extension.extensionIdentifier(), QStringLiteral("ORVCAccountingCoreExtensionId"));
    // The version is checked twice: as the number 7 here and as the string "7" among the model's
    // version identifiers below. A version change has to update both.
    EXPECT_EQ(extension.extensionVersion(), 7);
    EXPECT_EQ(extension.archiveModelFileName(), QStringLiteral("core.momd"));
    const auto model = extension.managedObjectModel();
    ASSERT_TRUE(model);
    QStringList entities;
    for (const orv::EntityDescription* entity : model->entities())
        entities.append(entity->name());
    // The expected list is alphabetical, so a new entity must be inserted at its sorted position
    // there.
    entities.sort();
    EXPECT_EQ(entities,
              QStringList({"Account", "Category", "Currency", "FileAttachment", "LineItem", "LineItemSource", "Organization",
                           "PrimaryAccount", "Security", "SecurityLineItem", "SecurityLot", "Statement", "Tag", "Transaction",
                           "TransactionFileAttachment", "TransactionType"}));
    EXPECT_TRUE(model->versionIdentifiers().contains(QStringLiteral("7")));
    // Searched names keep folded copies, so [cd] lookups use an index.
    EXPECT_TRUE(model->entityNamed(QStringLiteral("Account"))->attributeNamed(QStringLiteral("pFullName"))->isFoldedIndexed());
    EXPECT_TRUE(model->entityNamed(QStringLiteral("Currency"))->attributeNamed(QStringLiteral("pCode"))->isFoldedIndexed());
    EXPECT_TRUE(model->entityNamed(QStringLiteral("Transaction"))->attributeNamed(QStringLiteral("pDate"))->isIndexed());
}

TEST(ORVCAccountingCoreExtension, ADocumentKeepsItsAccountsCategoriesAndCurrenciesThroughSaveAndReopen)
{
    // The directory is removed when this object is destroyed, so it has to outlive all three
    // sessions.
    QTemporaryDir folder;
    const QUrl working = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Working")));
    const QUrl package = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Books.tallora")));
    // Lines follow the format and sort order of coreExtensionAccountLines. Empty columns keep
    // their separators: Savings has a currency but no organization, so its line ends in "JPY | "
    // with a trailing space.
    const QStringList expected = {
        QStringLiteral("Auto | 7000 |  | "),
        QStringLiteral("Auto:Fuel | 7000 |  | "),
        QStringLiteral("Checking | 1001 | USD | First Bank"),
        QStringLiteral("Salary | 6000 |  | "),
        QStringLiteral("Savings | 1002 | JPY | "),
    };

    coreExtensionWithDocument({}, working, [&](ORVCAccountingDataStore& store, const std::shared_ptr<orv::ManagedObjectContext>& context) {
        context->performAndWait([&] {
            orv::Error error;
            const auto usd = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("USD"), QStringLiteral("US Dollar"), false,
                                                                       QStringLiteral("$"), QString(), context, &error);
            const auto jpy = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("JPY"), QStringLiteral("Yen"), false,
                                                                       QStringLiteral("¥"), QStringLiteral("JPY-ID"), context, &error);
            ASSERT_TRUE(usd && jpy) << error.debugDescription().toStdString();
            const auto bank = ORVCAccountingOrganization::insertNewOrganization(
                QStringLiteral("First Bank"), QUrl(QStringLiteral("https://bank.example")), context, &error);
            ASSERT_TRUE(bank);
            // The insert function returns the base account type, while the organization and bank
            // account number are set through the primary account, hence the cast.
            const auto checking =
                std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(ORVCAccountingAccountBase::insertNewAccountOfClass(
                    ORVCAccountClassChecking, nullptr, QStringLiteral("Checking"), false, usd, QString(), context, &error));
            ASSERT_TRUE(checking) << error.debugDescription().toStdString();
            ASSERT_TRUE(checking->setOrganization(bank, &error));
            // The leading zeros show that the number is kept as text; an integer round trip would
            // return 123456789.
            ASSERT_TRUE(checking->setBankAccountNumber(QStringLiteral("000123456789"), &error));
            ASSERT_TRUE(ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassSavings, nullptr, QStringLiteral("Savings"),
                                                                           false, jpy, QString(), context, &error));
            const auto autoCategory = insertCategory(context, QStringLiteral("Auto"));
            insertCategory(context, QStringLiteral("Fuel"), autoCategory);
            insertAccount(context, ORVCAccountClassIncomeCategory, QStringLiteral("Salary"));
            // This save moves the objects from the context into the persistent store. Without it,
            // saveAsURL below would write a package lacking them.
            ASSERT_TRUE(context->save(&error)) << error.debugDescription().toStdString();
        });
        orv::Error error;
        ASSERT_TRUE(store.saveAsURL(package, &error)) << error.debugDescription().toStdString();
    });

    coreExtensionWithDocument(
        package, working, [&](ORVCAccountingDataStore& store, const std::shared_ptr<orv::ManagedObjectContext>& context) {
            context->performAndWait([&] {
                EXPECT_EQ(coreExtensionAccountLines(*context), expected);
                // The account was stored as "Checking", so finding it by "CHECKING" shows that the
                // lookup ignores case. The "jpy" and "auto" lookups below do the same for
                // currencies and categories.
                const auto checking = ORVCAccountingPrimaryAccount::primaryAccountForName(QStringLiteral("CHECKING"), *context);
                ASSERT_TRUE(checking);
                EXPECT_EQ(checking->bankAccountNumber(), QStringLiteral("000123456789"));
                EXPECT_EQ(checking->organization()->homeSiteURL(), QUrl(QStringLiteral("https://bank.example")));
                const auto yen = ORVCAccountingCurrency::currencyForCurrencyCode(QStringLiteral("jpy"), *context);
                ASSERT_TRUE(yen);
                EXPECT_EQ(yen->uniqueId(), QStringLiteral("JPY-ID"));
                EXPECT_EQ(yen->symbol(), QStringLiteral("¥"));
                // Only Savings was created in yen, so the inverse relationship must hold exactly
                // one account after reopening.
                EXPECT_EQ(yen->accounts().size(), 1);
                // A change saved into the reopened document stays too.
                const auto autoCategory = ORVCAccountingCategory::categoryForFullName(QStringLiteral("auto"), *context);
                ASSERT_TRUE(autoCategory);
                orv::Error error;
                // Only the parent is renamed. The last session then checks that the child's full
                // name followed, from "Auto:Fuel" to "Car:Fuel".
                ASSERT_TRUE(autoCategory->setName(QStringLiteral("Car"), &error)) << error.debugDescription().toStdString();
                ASSERT_TRUE(context->save(&error)) << error.debugDescription().toStdString();
            });
            orv::Error error;
            // The document already has a location, so a plain save is enough here, again after the
            // context's own save.
            ASSERT_TRUE(store.save(&error)) << error.debugDescription().toStdString();
        });

    coreExtensionWithDocument(package, working, [&](ORVCAccountingDataStore&, const std::shared_ptr<orv::ManagedObjectContext>& context) {
        context->performAndWait([&] {
            const auto fuel = ORVCAccountingCategory::categoryForFullName(QStringLiteral("Car:Fuel"), *context);
            ASSERT_TRUE(fuel);
            EXPECT_EQ(fuel->parentCategory()->name(), QStringLiteral("Car"));
            EXPECT_FALSE(ORVCAccountingCategory::categoryForFullName(QStringLiteral("Auto:Fuel"), *context));
            // Still just USD and JPY: opening and saving the document again neither adds nor
            // duplicates currencies.
            EXPECT_EQ(ORVCAccountingCurrency::orderedCurrenciesForManagedObjectContext(*context).size(), 2);
        });
    });
}
