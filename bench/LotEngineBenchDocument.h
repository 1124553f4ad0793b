#pragma once
// The lot engine's bench document: 200 securities with 50,000 security transactions (buys, sales,
// cash dividends and a split per security), written as stored records and made once per process
// and account count in a temporary folder. With one account ("Brokerage") every trade is booked
// there; with more ("Brokerage", "Brokerage 2", …) the trades of round r of every security go to
// account r modulo the count, so that each account holds every security.

#include "BenchRequire.h"
#include "KeptUntilExit.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingAccountPortfolio.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "platform/KeyValueCoding.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace orvbench {

inline constexpr int kSecurities = 200;
inline constexpr int kTransactions = 50000;
inline constexpr int kSaveEvery = 2000;

struct LotEngineDocument {
    QTemporaryDir folder;
    std::shared_ptr<ORVCAccountingDataStore> store;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
    QString accountID; // the first account
    QStringList accountIDs;
    QString storeFile;
};

inline ORVCAccountingContextRef lotEngineContext(LotEngineDocument& document)
{
    auto objects = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    objects->setPersistentStoreCoordinator(document.coordinator);
    return ORVCAccountingContext::create(document.store, objects);
}

// Stores a value under its stored key, as a document read from disk holds it.
inline void lotEngineStore(const orv::ManagedObjectRef& object, const char* key, const QVariant& value)
{
    orv::Error error;
    requireSuccess(object->setValueForKey(value, QString::fromLatin1(key), &error), key, error);
}

// One trade written as stored records (transaction, line item, security line item) with the
// cash identity worked out here: the editor's path recomputes the account's running balances on
// every booking, which would dominate making the document.
inline void lotEngineBook(ORVCAccountingContext& context, const ORVCAccountingCurrencyRef& currency, const ORVCAccountingAccountBaseRef& account,
                   const ORVCAccountingSecurityRef& security, qint64 baseType, int day, const char* shares, const char* price,
                   const char* income)
{
    orv::Error error;
    const auto& objects = context.managedObjectContext();
    const auto transaction = ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, objects, &error);
    const auto lineItem = ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingLineItem::EntityName, objects, &error);
    const auto data = ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingSecurityLineItem::EntityName, objects, &error);
    requireSuccess(transaction && lineItem && data, "insert a trade", error);
    lotEngineStore(transaction, "pDate", QVariant::fromValue(orv::Date(700000000.0 + day * 86400.0)));
    lotEngineStore(transaction, "pCurrency", orv::variantFromObject(currency));
    lotEngineStore(transaction, "pTransactionType", orv::variantFromObject(transactionTypeForBaseType(context, baseType)));
    lotEngineStore(lineItem, "pTransaction", orv::variantFromObject(transaction));
    lotEngineStore(lineItem, "pAccount", orv::variantFromObject(account));
    lotEngineStore(lineItem, "pSecurityLineItem", orv::variantFromObject(data));
    lotEngineStore(data, "pSecurity", orv::variantFromObject(security));
    const orv::Decimal commission(-1);
    orv::Decimal amount;
    if (shares) {
        const orv::Decimal count = orv::Decimal::fromString(QString::fromUtf8(shares));
        lotEngineStore(data, "pShares", QVariant::fromValue(count));
        if (price) {
            const orv::Decimal each = orv::Decimal::fromString(QString::fromUtf8(price));
            amount = commission - count * each;
            lotEngineStore(data, "pPricePerShare", QVariant::fromValue(each));
            lotEngineStore(data, "pCommission", QVariant::fromValue(commission));
            lotEngineStore(data, "pAmount", QVariant::fromValue(amount));
        }
    }
    if (income)
        lotEngineStore(data, "pIncome", QVariant::fromValue(orv::Decimal::fromString(QString::fromUtf8(income))));
    lotEngineStore(data, "pCostBasisMethod", qint64(baseType == 101 ? 1 : 0));
    lotEngineStore(lineItem, "pTransactionAmount", QVariant::fromValue(orv::Decimal()));
}

inline std::unique_ptr<LotEngineDocument> makeLotEngineDocument(int accountCount)
{
    auto made = std::make_unique<LotEngineDocument>();
    orv::Error error;
    made->store = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
    made->store->addDataStoreExtension(std::make_shared<ORVCAccountingSecuritiesExtension>());
    requireSuccess(
        made->store->configureWithURL(QUrl::fromLocalFile(made->folder.filePath(QStringLiteral("Bench.tallora"))), QUrl(), {}, &error),
        "configure the document", error);
    if (made->store->configuration() != 1)
        requireSuccess(made->store->unlockWithPasscode(std::nullopt, &error), "unlock the document", error);
    made->coordinator = orv::PersistentStoreCoordinator::create(made->store->managedObjectModel(&error));
    requireSuccess(made->store->openPersistentStore(made->coordinator, &error), "open the document", error);
    // Each batch books in a context of its own, so no context gathers all the objects.
    const auto context = lotEngineContext(*made);
    // Permanent ids are obtained once per save, not once per insert.
    context->setDeferObtainingPermanentIDs(true);
    context->performBlockAndWait([&] {
        const auto& objects = context->managedObjectContext();
        requireSuccess(ORVCAccountingTransactionType::addDefaultTransactionTypesToManagedObjectContext(objects),
                       "add the transaction types");
        const auto usd = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("USD"), QStringLiteral("US Dollar"), false,
                                                                   QStringLiteral("$"), QString(), objects, &error);
        requireSuccess(usd != nullptr, "insert the currency", error);
        QList<ORVCAccountingAccountBaseRef> accounts;
        for (int a = 0; a < accountCount; ++a) {
            const QString name = a == 0 ? QStringLiteral("Brokerage") : QStringLiteral("Brokerage %1").arg(a + 1);
            accounts.append(ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassInvestment, nullptr, name, false, usd,
                                                                               QString(), objects, &error));
            requireSuccess(accounts.last() != nullptr, "insert an account", error);
            made->accountIDs.append(accounts.last()->uniqueId());
        }
        made->accountID = made->accountIDs.first();
        QList<ORVCAccountingSecurityRef> securities;
        for (int s = 0; s < kSecurities; ++s) {
            securities.append(ORVCAccountingSecurity::insertNewSecurity(QStringLiteral("Security %1").arg(s), QStringLiteral("S%1").arg(s),
                                                                        QString(), usd, false, QString(), objects, &error));
            requireSuccess(securities.last() != nullptr, "insert a security", error);
        }
        for (int i = 0; i < kTransactions; ++i) {
            const auto& security = securities[i % kSecurities];
            const int round = i / kSecurities;
            const auto& account = accounts[round % accountCount];
            if (round == kTransactions / kSecurities / 2)
                lotEngineBook(*context, usd, account, security, 250, round, "10", nullptr, nullptr);
            else if (round % 10 == 9)
                lotEngineBook(*context, usd, account, security, 101, round, "-7", "12", nullptr);
            else if (round % 10 == 4)
                lotEngineBook(*context, usd, account, security, 301, round, nullptr, nullptr, "5");
            else
                lotEngineBook(*context, usd, account, security, 100, round, "10", round % 3 == 0 ? "10.25" : "9.5", nullptr);
            if ((i + 1) % kSaveEvery == 0)
                requireSuccess(objects->save(&error), "save a batch", error);
        }
        requireSuccess(objects->save(&error), "save", error);
    });
    // The core store file of the document (or of its working copy).
    QDirIterator files(made->folder.path(), {QStringLiteral("core.sql")}, QDir::Files, QDirIterator::Subdirectories);
    requireSuccess(files.hasNext(), "find the core store file");
    made->storeFile = files.next();
    return made;
}

// The document with the given number of investment accounts, made at its first use.
// The table holds the documents without owning them: they are kept until the run ends
// (KeptUntilExit.h), since they would be closed at exit after the stores' own statics.
inline LotEngineDocument& lotEngineDocument(int accountCount = 1)
{
    requireKeptObjectsInPlace("the lot engine's document");
    static std::map<int, LotEngineDocument*> documents;
    LotEngineDocument*& document = documents[accountCount];
    if (!document)
        document = &keepUntilExit(makeLotEngineDocument(accountCount));
    return *document;
}

} // namespace orvbench
