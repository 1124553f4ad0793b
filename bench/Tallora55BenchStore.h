/*
 * Builds an SQLite store file in the version-5.5 model, with contents that depend only on the
 * transaction count. The store function finds the model, adds a new store at the path and runs the
 * fill on a private-queue context, then removes the store from its coordinator. The fill saves the
 * currency, types, accounts and categories first, since each transaction refers back to them by
 * object ID. A file already at the path ends the work before any of this.
 */
#pragma once
// The generated version-5.5 store of the benchmarks of version-5 upgrades: 10 accounts, 20
// categories and `transactions` transactions with 2.5 line items each on average, written in
// batches of 2,000 transactions through the reconstructed version-5.5 model.
#include "BenchRequire.h"

#include "Accounting/Reports/Migration/ORVCAccountingDataStore_MacMigration.h"
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"

#include <QFile>
#include <QUrl>

namespace orvbench {

// Stands in for the metadata of an existing store, so the source model can be looked up by its
// version identifier before there is a file to read it from.
inline const QVariantMap tallora55BenchMetadata{{orv::NSStoreModelVersionIdentifiersKey, QVariantList{QStringLiteral("5.5")}}};

// Must run on the writer's queue, with a store already attached to its coordinator. It saves and
// resets the writer as it goes, so objects the caller holds from that context don't outlive the
// call.
inline void tallora55BenchFill(orv::ManagedObjectContext& writer, int transactions)
{
    orv::ManagedObjectContext* context = &writer;
    orv::Error error;
    // Sets plain attributes only; relationships are set on the returned object afterwards. Results
    // of the single sets are dropped, and it is the saves that are checked.
    const auto insert = [&](const char* entity, std::initializer_list<std::pair<const char*, QVariant>> values) {
        auto object = context->insertNewObject(QString::fromLatin1(entity));
        for (const auto& [key, value] : values)
            (void)object->setValueForKey(value, QString::fromLatin1(key));
        return object;
    };
    auto usd = insert("Currency",
                      {{"uniqueID", QStringLiteral("USD")},
                       {"code", QStringLiteral("USD")},
                       {"name", QStringLiteral("US Dollar")},
                       {"symbol", QStringLiteral("$")}});
    QList<orv::ManagedObjectRef> types;
    for (const char* name : {"Deposit", "Withdrawal", "Check", "POS", "Transfer"})
        types.append(insert("TransactionType", {{"uniqueID", QString::fromLatin1(name)}, {"name", QString::fromLatin1(name)}}));
    QList<orv::ManagedObjectRef> accounts;
    for (int i = 0; i < 10; ++i) {
        auto account = insert("PrimaryAccount",
                              {{"uniqueID", QStringLiteral("A-%1").arg(i)},
                               {"name", QStringLiteral("Account %1").arg(i)},
                               {"type", i % 4},
                               {"bankName", QStringLiteral("Bank %1").arg(i % 3)},
                               {"index", i}});
        (void)account->setObjectForKey(usd, QStringLiteral("currency"));
        accounts.append(account);
    }
    QList<orv::ManagedObjectRef> categories;
    for (int i = 0; i < 20; ++i)
        categories.append(insert("Category",
                                 {{"uniqueID", QStringLiteral("C-%1").arg(i)},
                                  {"name", QStringLiteral("Category %1").arg(i)},
                                  {"debit", i % 2 == 0},
                                  {"imageID", QStringLiteral("Image%1").arg(i)}}));
    requireSuccess(context->save(&error), "source accounts", error);
    // From here on the shared rows are kept as IDs, taken after the save. The resets below drop
    // the objects themselves, while an ID can be turned into an object again in each batch.
    QList<orv::ManagedObjectID> typeIDs, accountIDs, categoryIDs;
    for (const auto& type : types)
        typeIDs.append(type->objectID());
    for (const auto& account : accounts)
        accountIDs.append(account->objectID());
    for (const auto& category : categories)
        categoryIDs.append(category->objectID());
    const orv::ManagedObjectID usdID = usd->objectID();
    const orv::Date start = orv::Date::fromSecondsSince1970(1.6e9);
    int lineItem = 0;
    for (int t = 0; t < transactions; ++t) {
        auto transaction = insert("Transaction",
                                  {{"uniqueID", QStringLiteral("TX-%1").arg(t)},
                                   {"date", QVariant::fromValue(start.addingTimeInterval(3600.0 * t))},
                                   {"title", QStringLiteral("Payee %1").arg(t % 200)}});
        (void)transaction->setObjectForKey(context->objectWithID(usdID), QStringLiteral("currency"));
        (void)transaction->setObjectForKey(context->objectWithID(typeIDs.at(t % typeIDs.size())), QStringLiteral("transactionType"));
        // Even transactions get two line items and odd ones three, so 2,000 transactions make
        // 5,000 line items, L-0 to L-4999.
        const int lines = t % 2 == 0 ? 2 : 3;
        for (int l = 0; l < lines; ++l) {
            const bool first = l == 0;
            const orv::Decimal amount = orv::Decimal::fromString(first ? QStringLiteral("-%1.25").arg(lines * 10 + t % 50)
                                                                       : QStringLiteral("%1.25").arg(10 + t % 50));
            auto item = insert("LineItem",
                               {{"uniqueID", QStringLiteral("L-%1").arg(lineItem++)},
                                {"transactionAmount", QVariant::fromValue(amount)},
                                {"exchangeRate", QVariant::fromValue(orv::Decimal::one())}});
            (void)item->setObjectForKey(transaction, QStringLiteral("transaction"));
            (void)item->setObjectForKey(
                context->objectWithID(first ? accountIDs.at(t % accountIDs.size()) : categoryIDs.at((t + l) % categoryIDs.size())),
                QStringLiteral("account"));
        }
        // Resetting after each full batch keeps memory from growing with the transaction count.
        // With 4,500 transactions this saves at t = 1999 and t = 3999, and the last 500 wait for
        // the save after the loop.
        if (t % 2000 == 1999) {
            requireSuccess(context->save(&error), "source rows", error);
            context->reset();
        }
    }
    insert("DocumentAttributes", {{"uniqueID", QStringLiteral("BENCH-DOC")}});
    requireSuccess(context->save(&error), "source rows", error);
    context->reset();
}

// Writes the store at the path unless a file is there already; the path.
inline QString tallora55BenchStore(const QString& path, int transactions)
{
    // The existing file's transaction count is not compared with the one asked for, so each count
    // needs a path of its own.
    if (QFile::exists(path))
        return path;
    const auto model = sourceMigrationManagedObjectModelForPersistentStoreMetadata(tallora55BenchMetadata);
    requireSuccess(bool(model), "source model");
    auto coordinator = orv::PersistentStoreCoordinator::create(model);
    orv::Error error;
    requireSuccess(bool(coordinator->addPersistentStore(orv::NSSQLiteStoreType, {}, QUrl::fromLocalFile(path), {}, &error)), "source store",
                   error);
    auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    context->setPersistentStoreCoordinator(coordinator);
    // Waits for the fill to end, as the store is removed right after it.
    context->performAndWait([&] { tallora55BenchFill(*context, transactions); });
    requireSuccess(coordinator->removePersistentStore(coordinator->persistentStores().first(), &error), "source close", error);
    return path;
}

} // namespace orvbench
