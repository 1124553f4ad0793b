#pragma once
// What the end-to-end sync tests ask of one device's document, whichever book and driver the
// device is made of: its sync type, its sync token, and what its adaptor lists as changed; and
// the part of the documents' fixtures they share.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroup.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/SyncAdaptor/Adaptor/ORVCAccountingSyncDataSourceAdaptor.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncExtension.h"
#include "SyncServices/Engine/ORVCSyncEngine.h"
#include "support/SyncTestDriver.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace syncdevicetest {

// The type of the next sync, as the setup assistants record it (on the context's queue).
inline void setSyncType(const ORVCAccountingContextRef& context, const ORVCAccountingSyncContextExtensionRef& sync, qint64 type)
{
    context->performBlockAndWait([&] {
        sync->syncedDocument()->setSyncType(type);
        EXPECT_TRUE(context->commitChanges());
    });
}

// The document's sync token.
inline std::optional<QByteArray> syncToken(const ORVCAccountingContextRef& context, const ORVCAccountingSyncContextExtensionRef& sync)
{
    std::optional<QByteArray> value;
    context->performBlockAndWait([&] { value = sync->syncedDocument()->syncToken(); });
    return value;
}

// What a new adaptor of the context lists as created ("type+id") or changed ("type~id") since
// the document's last sync, over every served type.
inline QStringList localChanges(const ORVCAccountingContextRef& context, const ORVCAccountingSyncContextExtensionRef& sync,
                                const QString& documentType)
{
    std::optional<orv::Date> last;
    context->performBlockAndWait([&] { last = sync->syncedDocument()->lastSyncDate(); });
    QTemporaryDir cache;
    const QStringList types = orvtest::SyncTestDriver::syncEntityTypes();
    const auto adaptor = ORVCAccountingSyncDataSourceAdaptor::create(types, context, cache.path());
    ORVCSyncEngine engine(documentType, QStringLiteral("changes"), cache.path());
    QStringList changed;
    for (const QString& type : types) {
        for (const QString& id : adaptor->fetchSyncEntityIDsAddedAfterDate(engine, type, last, nullptr).value_or(QStringList()))
            changed.append(type + QStringLiteral("+") + id);
        for (const QString& id : adaptor->fetchSyncEntityIDsModifiedAfterDate(engine, type, last, nullptr).value_or(QStringList()))
            changed.append(type + QStringLiteral("~") + id);
    }
    return changed;
}

// The common ground of the end-to-end fixtures, made on the book's queue by the caller: group
// "G-BANKS" of checking and savings, statement "S-MARCH" of checking, tags "TAG-FOOD" and
// "TAG-TRIP", and split "T-SPLIT" in which checking pays 100 (60 for food, 40 for rent), with an
// OFX source on its checking line and a tag on each category line.
template <typename Book>
void fillGroupStatementTagsAndSplit(Book& book, const ORVCAccountingAccountBaseRef& checking, const ORVCAccountingAccountBaseRef& savings,
                                    const ORVCAccountingAccountBaseRef& food, const ORVCAccountingAccountBaseRef& rent)
{
    auto& context = *book.context;
    const auto decimal = [](const char* text) { return orv::Decimal::fromString(QString::fromUtf8(text)); };
    orv::Error error;
    const auto groups = orvcGroupContextExtension(context);
    ASSERT_TRUE(groups);
    const auto group = groups->insertNewGroupWithID(QStringLiteral("G-BANKS"), QStringLiteral("Banks"), &error);
    ASSERT_TRUE(group) << error.debugDescription().toStdString();
    ASSERT_TRUE(group->insertGroupableObject(checking, 0));
    ASSERT_TRUE(group->insertGroupableObject(savings, 1));

    ASSERT_TRUE(insertNewStatementWithStartDate(*checking, book.day("2026-03-01"), book.day("2026-04-01"), QStringLiteral("S-MARCH")));
    const auto foodTag = insertNewTagWithName(context, QStringLiteral("Food"), QStringLiteral("TAG-FOOD"));
    const auto tripTag = insertNewTagWithName(context, QStringLiteral("Trip"), QStringLiteral("TAG-TRIP"));
    ASSERT_TRUE(foodTag && tripTag);

    const auto split = insertNewTransactionOfType(context, transactionTypeForBaseType(context, 2), book.day("2026-03-02"), book.usd,
                                                  QStringLiteral("T-SPLIT"), {checking, food, rent}, std::nullopt, &error);
    ASSERT_TRUE(split) << error.debugDescription().toStdString();
    split->beginEditing();
    const auto lines = split->orderedLineItems();
    ASSERT_TRUE(lines.at(1)->setTransactionAmount(decimal("60"), std::nullopt, decimal("60")));
    ASSERT_TRUE(lines.at(2)->setTransactionAmount(decimal("40"), std::nullopt, decimal("40")));
    ASSERT_TRUE(lines.at(0)->setTransactionAmount(decimal("-100"), std::nullopt, decimal("-100")));
    ASSERT_TRUE(split->endEditing());
    ASSERT_TRUE(split->setTitle(QStringLiteral("Market")));
    ASSERT_TRUE(lines.at(0)->setStatement(statementForID(context, QStringLiteral("S-MARCH"))));
    ASSERT_TRUE(lines.at(0)->insertNewSourceForType(QStringLiteral("ofx"), QStringLiteral("FITID-7"), book.day("2026-03-02"),
                                                    decimal("-100"), QStringLiteral("MARKET"), 1, false));
    ASSERT_TRUE(lines.at(1)->addTag(foodTag));
    ASSERT_TRUE(lines.at(2)->addTag(tripTag));
}

} // namespace syncdevicetest
