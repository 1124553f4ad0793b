/*
 * Checks how the sync adaptor maps transaction types, distribution and cost basis codes, and
 * transaction references between the accounting model and its sync form. The conversion tests call
 * static functions and need no book. The others share a fixture that builds an adaptor over a test
 * book holding the default transaction types plus one custom type. A helper builds incoming
 * specifications, the adaptor resolves them, and the result is compared with the type objects the
 * fixture looked up beforehand.
 */
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "lib/Accounting/SyncAdaptor/SyncAdaptorTestSupport.h"

namespace {

using Adaptor = ORVCAccountingSyncDataSourceAdaptor;
const QString TransactionTypeRecordType = QStringLiteral("TransactionTypeV2");

// The two sides number the second and third kinds the other way round: model 2 is wire 3 and model
// 3 is wire 2, while 1 stays 1. Each row is checked in both directions, so changing one mapping
// without the other fails here.
TEST(SyncTransactionConversions, DistributionTypesSwapTransferAndReinvest)
{
    struct Case {
        qint64 model;
        quint64 wire;
    };
    for (const Case& c : {Case{1, 1}, Case{2, 3}, Case{3, 2}}) {
        EXPECT_EQ(Adaptor::syncSecurityDistributionTypeForAccountingSecurityDistributionType(c.model), c.wire) << c.model;
        EXPECT_EQ(Adaptor::accountingSecurityDistributionTypeForSyncSecurityDistributionType(c.wire), c.model) << c.wire;
    }
    // Values outside 1 to 3 become 0 instead of passing through, so an unknown number never
    // reaches the other side as if it had a meaning there.
    for (const qint64 other : {qint64(0), qint64(4), qint64(-1), qint64(99)})
        EXPECT_EQ(Adaptor::syncSecurityDistributionTypeForAccountingSecurityDistributionType(other), 0u) << other;
    for (const quint64 other : {quint64(0), quint64(4), quint64(1) << 40})
        EXPECT_EQ(Adaptor::accountingSecurityDistributionTypeForSyncSecurityDistributionType(other), 0) << other;
}

TEST(SyncTransactionConversions, CostBasisMethodsCrossUnchangedWithinRange)
{
    for (const qint64 method : {qint64(-1), qint64(0), qint64(1), qint64(2), qint64(3), qint64(4)}) {
        // Unlike the distribution types, these numbers are the same on both sides: 2 stays 2,
        // while -1 and 4 both fall to 0.
        const qint64 expected = method >= 1 && method <= 3 ? method : 0;
        EXPECT_EQ(Adaptor::syncSecurityCostBasisMethodForAccountingSecurityCostBasisMethod(method), expected) << method;
        EXPECT_EQ(Adaptor::accountingSecurityCostBasisMethodForSyncSecurityCostBasisMethod(method), expected) << method;
    }
}

class SyncTransactionTypeSpecifications : public ::testing::Test {
protected:
    SyncTransactionTypeSpecifications()
    {
        adaptor = Adaptor::create({TransactionTypeRecordType, QStringLiteral("Transaction")}, book.context, book.cacheFolder.path());
        book.perform([&] {
            // The defaults must exist before the lookups below can find base types 1 and 2. The
            // custom type shares base type 2 with the withdrawal type, which lets the tests tell a
            // match by reference or name from a fallback to the base type.
            ORVCAccountingTransactionType::addDefaultTransactionTypesToManagedObjectContext(book.moc());
            custom = ORVCAccountingTransactionType::insertNewTransactionTypeWithBaseType(2, QStringLiteral("Tithe"), QStringLiteral("TTH"),
                                                                                         false, QStringLiteral("T-CUSTOM"), book.moc());
            // A failure here leaves the lambda and not the constructor, so deposit and withdrawal
            // would stay null.
            ASSERT_TRUE(custom);
            deposit = transactionTypeForBaseType(*book.context, 1);
            withdrawal = transactionTypeForBaseType(*book.context, 2);
        });
    }
    ~SyncTransactionTypeSpecifications() override
    {
        // The model references are dropped inside perform while the book is alive; left to member
        // destruction, they would be released outside it.
        book.perform([&] {
            custom.reset();
            deposit.reset();
            withdrawal.reset();
        });
    }
    // Null strings leave their field out of the specification, while an empty but non-null string
    // would still be set. Pass QString() to stand for an absent reference or name.
    std::shared_ptr<ORVCSyncAccountingTransactionTypeSpecification> specification(quint64 baseType, const QString& referenceID,
                                                                                  const QString& legacyName = QString())
    {
        auto made = std::make_shared<ORVCSyncAccountingTransactionTypeSpecification>();
        made->setBaseType(baseType);
        if (!referenceID.isNull())
            made->setTransactionType(ORVCSyncEntityReference(TransactionTypeRecordType, referenceID));
        if (!legacyName.isNull())
            made->setDataValue(legacyName, QStringLiteral("macIdentifier"));
        return made;
    }

    // Declared first so that it is destroyed last, after the adaptor and type references made from
    // it.
    syncadaptortest::AdaptorBook book;
    ORVCAccountingSyncDataSourceAdaptorRef adaptor;
    ORVCAccountingTransactionTypeRef custom;
    ORVCAccountingTransactionTypeRef deposit;
    ORVCAccountingTransactionTypeRef withdrawal;
};

TEST_F(SyncTransactionTypeSpecifications, TypesGoOutWithTheirBaseTypeAndReference)
{
    book.perform([&] {
        const auto document = adaptor->syncDocument();
        const auto out = adaptor->syncTransactionTypeFromAccountingTransactionType(custom, document);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->baseType(), 2u);
        EXPECT_EQ(out->transactionType()->uniqueID(), QStringLiteral("T-CUSTOM"));
        EXPECT_EQ(out->transactionType()->entityTypeName(), TransactionTypeRecordType);
        EXPECT_FALSE(adaptor->syncTransactionTypeFromAccountingTransactionType(nullptr, document));
    });
}

TEST_F(SyncTransactionTypeSpecifications, SpecificationsResolveToTypes)
{
    // The rows fix the order of resolution. A reference wins when its type has the requested base
    // type; with base type 1, T-CUSTOM (base type 2) loses to the deposit type. Without a usable
    // reference, a legacy name can match, and failing that the base type decides. An unknown base
    // type such as 999 cannot overrule a reference that resolves.
    struct Case {
        const char* label;
        quint64 baseType;
        QString reference;
        QString legacyName;
        std::function<ORVCAccountingTransactionTypeRef()> expected;
    };
    const QList<Case> cases = {
        {"reference", 2, QStringLiteral("T-CUSTOM"), QString(), [&] { return custom; }},
        {"reference of another base type gives way", 1, QStringLiteral("T-CUSTOM"), QString(), [&] { return deposit; }},
        {"unknown reference: first of the base type", 2, QStringLiteral("T-GONE"), QString(), [&] { return withdrawal; }},
        {"no reference, an older peer's name", 2, QString(), QStringLiteral("Tithe"), [&] { return custom; }},
        {"no reference, unknown name", 2, QString(), QStringLiteral("Nothing"), [&] { return withdrawal; }},
        {"unknown base type and reference", 999, QStringLiteral("T-GONE"), QString(), [] { return ORVCAccountingTransactionTypeRef(); }},
        {"unknown base type keeps a resolved type", 999, QStringLiteral("T-CUSTOM"), QString(), [&] { return custom; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        book.perform([&] {
            const auto type = adaptor->accountingTransactionTypeFromSyncTransactionType(
                specification(c.baseType, c.reference, c.legacyName), adaptor->syncDocument());
            EXPECT_EQ(type, c.expected());
        });
    }
}

TEST_F(SyncTransactionTypeSpecifications, TransactionReferencesCarryTheTransactionsID)
{
    book.perform([&] {
        const auto document = adaptor->syncDocument();
        const auto reference = adaptor->transactionEntityReferenceForTransactionID(QStringLiteral("X1"), document);
        ASSERT_TRUE(reference);
        EXPECT_EQ(reference->entityTypeName(), QStringLiteral("Transaction"));
        EXPECT_EQ(reference->uniqueID(), QStringLiteral("X1"));
        EXPECT_FALSE(adaptor->transactionEntityReferenceForTransactionID(QString(), document));
        // A reference to another entity type, an absent reference and a reference to an ID the
        // book does not hold all give null, so callers must check the result.
        EXPECT_FALSE(
            adaptor->transactionForEntityReference(ORVCSyncEntityReference(TransactionTypeRecordType, QStringLiteral("X1")), document));
        EXPECT_FALSE(adaptor->transactionForEntityReference(std::nullopt, document));
        EXPECT_FALSE(adaptor->transactionForEntityReference(*reference, document)) << "no such transaction";
    });
}

} // namespace
