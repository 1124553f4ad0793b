// A document of the core alone gains the exchange-rate and group extensions when it is opened
// with them, and keeps rates and groups through save and reopen.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingDataStore_ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Opens the package with the core and, when asked, the rate and group extensions, runs the block
// in a root accounting context, commits and saves.
void extensionDocumentTestsOpen(const QString& package, const QString& working, bool withExtensions,
                                const std::function<void(ORVCAccountingContext&)>& block, bool create = false)
{
    // The optional extensions join the store before it is configured and before its managed object
    // model is read below, so the coordinator gets its model from a store that already holds them.
    auto store = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
    if (withExtensions) {
        store->addDataStoreExtension(std::make_shared<ORVCAccountingExchangeRateExtension>());
        store->addDataStoreExtension(std::make_shared<ORVCAccountingGroupExtension>());
    }
    orv::Error error;
    // A new document has no source to read, so create passes an empty URL here and the package
    // path comes into use only in saveAsURL at the end. A failed ASSERT leaves this helper alone:
    // the calling test goes on to its next step.
    ASSERT_TRUE(store->configureWithURL(create ? QUrl() : QUrl::fromLocalFile(package), QUrl::fromLocalFile(working), {}, &error))
        << error.debugDescription().toStdString();
    ASSERT_TRUE(store->unlockWithPasscode(std::nullopt, &error)) << error.debugDescription().toStdString();
    auto coordinator = orv::PersistentStoreCoordinator::create(store->managedObjectModel());
    ASSERT_TRUE(store->openPersistentStore(coordinator, &error)) << error.debugDescription().toStdString();
    auto objects = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    objects->setPersistentStoreCoordinator(coordinator);
    const auto context = makeNewAccountingContextForManagedObjectContext(store, objects, &error);
    ASSERT_TRUE(context) << error.debugDescription().toStdString();
    // The context has a private queue, so the work must run through its block. The call waits for
    // the block to end, which keeps the captured references valid. An ASSERT that fails inside the
    // caller's block returns from that block only, and the commit still runs.
    context->performBlockAndWait([&] {
        block(*context);
        EXPECT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
    });
    // The commit must come first, since this step writes the package from what the store then
    // holds.
    EXPECT_TRUE(create ? store->saveAsURL(QUrl::fromLocalFile(package), &error) : store->save(&error))
        << error.debugDescription().toStdString();
    store->discardConfiguration();
}

} // namespace

// Three openings of one package, each with its own store and working folder: the core alone
// creates it, the second adds a rate and a group, the third only reads. What the third finds must
// therefore have come through the package.
TEST(ORVCAccountingExtensionDocument, ACoreDocumentGainsRatesAndGroupsAndKeepsThem)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Book.tallora"));
    // The account is carried between openings by its id, because the object itself belongs to the
    // context of the first opening.
    QString accountId;
    extensionDocumentTestsOpen(
        package, folder.filePath(QStringLiteral("w1")), false,
        [&](ORVCAccountingContext& context) {
            orv::Error error;
            const auto account =
                context.insertNewPrimaryAccountOfClass(1001, QStringLiteral("Checking"), nullptr, false, QString(), &error);
            ASSERT_TRUE(account) << error.debugDescription().toStdString();
            accountId = account->uniqueId();
        },
        true);

    extensionDocumentTestsOpen(package, folder.filePath(QStringLiteral("w2")), true, [&](ORVCAccountingContext& context) {
        const auto rates = orvcExchangeRateContextExtension(context);
        const auto groups = orvcGroupContextExtension(context);
        ASSERT_TRUE(rates && groups);
        EXPECT_TRUE(groups->orderedTopLevelGroups().isEmpty()) << "a new extension starts empty";
        ASSERT_TRUE(rates->setExchangeRate(orv::Decimal::fromString(u"1.25"), QStringLiteral("A"), QStringLiteral("B"), std::nullopt, 2,
                                           false, orv::Date::now()));
        orv::Error error;
        // The flag is true here so that the group may be created. The third opening passes false,
        // so a group lost in saving shows as null and not as a new empty one.
        const auto accounts = groups->topLevelAccountsGroupCreate(true, &error);
        ASSERT_TRUE(accounts) << error.debugDescription().toStdString();
        ASSERT_TRUE(accounts->insertGroupableObject(context.primaryAccountForId(accountId), 0));
    });

    extensionDocumentTestsOpen(package, folder.filePath(QStringLiteral("w3")), true, [&](ORVCAccountingContext& context) {
        // Only A to B was set, at 1.25, so B to A is 1 / 1.25 = 0.8. A pair without a stored rate
        // would read as 1.
        EXPECT_EQ(orvcExchangeRateContextExtension(context)->effectiveRateForSourceCurrency(QStringLiteral("B"), QStringLiteral("A")),
                  orv::Decimal::fromString(u"0.8"));
        const auto accounts = orvcGroupContextExtension(context)->topLevelAccountsGroupCreate(false);
        ASSERT_TRUE(accounts);
        const auto members = accounts->arrangedGroupableObjects();
        ASSERT_EQ(members.size(), 1);
        EXPECT_EQ(members.first(), context.primaryAccountForId(accountId));
    });
}
