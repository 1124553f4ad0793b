/*
 * Checks the transaction types of a document: the built-in set, lookups by base type, name or id,
 * the rules for adding user types, and the flags worked out from the base type number. Built-in
 * and user types share the same store, so queries need an order of preference and insertion has to
 * watch for clashes. The last test covers a cache in front of the lookup, which remembers its
 * answers until a change notice from the context empties it.
 */
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionTypeCache.h"
#include "lib/Accounting/Core/Model/Transactions/TransactionTestSupport.h"

using namespace transactiontest;

namespace {

// Turns each type into one line of text, so that whole sets can be compared in a single check. The
// rows are sorted because the order in which types are fetched shouldn't matter.
QStringList transactionTypeRows(orv::ManagedObjectContext& context)
{
    QStringList rows;
    for (const auto& type : ORVCAccountingTransactionType::allTransactionTypes(context))
        rows.append(QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(type->baseType())
                        .arg(type->name(), type->shortName(), type->uniqueID())
                        .arg(type->matchFlags()));
    rows.sort();
    return rows;
}

} // namespace

TEST(ORVCAccountingTransactionType, ANewDocumentGetsTheTwentyBuiltInTypesOnce)
{
    Book book;
    book.perform([&] {
        const QStringList rows = transactionTypeRows(*book.moc());
        ASSERT_EQ(rows.size(), 20);
        EXPECT_TRUE(rows.contains(QStringLiteral("300 Investment Inc. MII XXX-InvestmentInc-ID 1")));
        EXPECT_TRUE(rows.contains(QStringLiteral("304 Interest Inc. INI XXX-InterestInc-ID 1")));
        EXPECT_TRUE(rows.contains(QStringLiteral("302 Cap. Gains Short CGS XXX-CapGainsShort-ID 1")));
        // A second call finds all base types present and answers false. Comparing the rows
        // afterwards proves that nothing was added or altered.
        EXPECT_FALSE(ORVCAccountingTransactionType::addDefaultTransactionTypesToManagedObjectContext(book.moc()));
        EXPECT_EQ(transactionTypeRows(*book.moc()), rows);
        orv::Error error;
        EXPECT_TRUE(book.moc()->save(&error)) << error.debugDescription().toStdString();
    });
}

TEST(ORVCAccountingTransactionType, AUserTypeOfABuiltInBaseTypeKeepsTheBuiltInOneAway)
{
    Book book;
    book.perform([&] {
        const auto dividend = transactionTypeForBaseType(*book.context, ORVCAccountingBaseTypeDividend);
        ASSERT_TRUE(dividend);
        // The built-in type has to go first, so that the user type is the only one left with this
        // base type.
        book.moc()->deleteObject(dividend);
        const auto cash = insertNewTransactionTypeWithBaseType(*book.context, ORVCAccountingBaseTypeDividend, QStringLiteral("Cash Div"),
                                                               QStringLiteral("CDV"), false, QString());
        ASSERT_TRUE(cash);
        EXPECT_FALSE(cash->isBuiltIn());
        // The check for missing types goes by base type and not by name: "Cash Div" already covers
        // dividends, so "Dividend" isn't put back.
        EXPECT_FALSE(ORVCAccountingTransactionType::addDefaultTransactionTypesToManagedObjectContext(book.moc()));
        EXPECT_FALSE(transactionTypeForBaseType(*book.context, ORVCAccountingBaseTypeDividend, QStringLiteral("Dividend")));
    });
}

TEST(ORVCAccountingTransactionType, QueriesAnswerBuiltInTypesFirstAndNamesWithoutCaseOrDiacritics)
{
    Book book;
    book.perform([&] {
        // Shares its base type with the built-in dividend and has an accent in its name, which
        // sets up both the preference and the name matching below.
        const auto mine = insertNewTransactionTypeWithBaseType(*book.context, ORVCAccountingBaseTypeDividend, QStringLiteral("Réinvest"),
                                                               QStringLiteral("RDV"), false, QStringLiteral("my-id"));
        ASSERT_TRUE(mine);
        // Two types now fit and no name is given, so the built-in one wins.
        const auto first = transactionTypeForBaseType(*book.context, ORVCAccountingBaseTypeDividend);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->name(), QStringLiteral("Dividend"));
        EXPECT_EQ(transactionTypeForBaseType(*book.context, ORVCAccountingBaseTypeDividend, QStringLiteral("reinvest")), mine);
        // A base type of 0 places no limit on the search, so the name alone decides.
        EXPECT_EQ(transactionTypeForBaseType(*book.context, 0, QStringLiteral("REINVEST")), mine);
        // With a real base type both parts must match. The name exists, but not among deposits.
        EXPECT_FALSE(transactionTypeForBaseType(*book.context, ORVCAccountingBaseTypeDeposit, QStringLiteral("reinvest")));
        // Two dividend types, the built-in one and the user's, plus one deposit type make three.
        EXPECT_EQ(transactionTypesForBaseTypes(*book.context, {ORVCAccountingBaseTypeDividend, ORVCAccountingBaseTypeDeposit}).size(), 3);
        // Ids are compared without regard to case, both here and in the lookup through the
        // context.
        EXPECT_EQ(ORVCAccountingTransactionType::transactionTypeForIdentifier(QStringLiteral("xxx-deposit-id"), *book.moc()),
                  book.a.deposit);
        EXPECT_EQ(book.context->transactionTypeForID(QStringLiteral("MY-ID")), mine);
        // An empty id finds nothing, so it can't pick up some type by accident.
        EXPECT_FALSE(ORVCAccountingTransactionType::transactionTypeForIdentifier(QString(), *book.moc()));
    });
}

TEST(ORVCAccountingTransactionType, InsertingAUserTypeRefusesWhatItCannotKeep)
{
    Book book;
    book.perform([&] {
        const auto insert = [&](qint64 baseType, const QString& name, const QString& shortName, bool fixup, const QString& id) {
            return insertNewTransactionTypeWithBaseType(*book.context, baseType, name, shortName, fixup, id);
        };
        // Base type 0 stands for any type in queries, so a type stored under it is refused.
        EXPECT_FALSE(insert(0, QStringLiteral("Zero"), QStringLiteral("ZER"), false, QString()));
        // The id belongs to the built-in deposit type, and ids must be unique across built-in and
        // user types.
        EXPECT_FALSE(insert(1, QStringLiteral("Other"), QStringLiteral("OTH"), false, QStringLiteral("XXX-Deposit-ID")));
        EXPECT_FALSE(insert(1, QString(), QStringLiteral("OTH"), false, QString()));
        EXPECT_FALSE(insert(1, QStringLiteral("Other"), QString(), false, QString()));
        // The built-in dividend already has this name. Without permission to fix the name up, the
        // clash refuses the insertion.
        EXPECT_FALSE(insert(301, QStringLiteral("Dividend"), QStringLiteral("DV2"), false, QString()));
        // With the fix-up allowed a number is added to the name. The first free one is 1, and the
        // next insertion of the same name gets 2.
        const auto first = insert(301, QStringLiteral("Dividend"), QStringLiteral("DV2"), true, QString());
        ASSERT_TRUE(first);
        EXPECT_EQ(first->name(), QStringLiteral("Dividend 1"));
        const auto second = insert(301, QStringLiteral("Dividend"), QStringLiteral("DV3"), true, QString());
        ASSERT_TRUE(second);
        EXPECT_EQ(second->name(), QStringLiteral("Dividend 2"));
        // User types start without match flags, while the built-in rows checked above end in 1.
        EXPECT_EQ(first->matchFlags(), 0u);
        EXPECT_TRUE(first->creationTime());
        EXPECT_EQ(first->modificationDate(), first->creationTime());
    });
}

TEST(ORVCAccountingTransactionType, FlagsFollowTheBaseType)
{
    struct FlagCase {
        qint64 baseType;
        const char* flags; // the flags that are set, in the order of the list below
    };
    // Sample base types with their complete set of flags. A change to the flag rules must be
    // reflected here, since a flag that is on but not listed fails the test just like a missing
    // one.
    const FlagCase cases[] = {
        {0, "cash"},
        {1, "credit cash"},
        {3, "debit credit cash"},
        {4, "number debit cash"},
        {100, "security shares transferValue opens sharesCredit exchange"},
        {212, "security shares opens closes moves sharesDebit sharesCredit adjustment"},
        {250, "security shares splits sharesCredit adjustment"},
        {301, "security transferValue reinvest sharesCredit income"},
        {310, "security transferValue reinvest returnsCapital sharesCredit income"},
    };
    for (const FlagCase& testCase : cases) {
        namespace F = ORVCAccountingBaseTypeFlags;
        const qint64 t = testCase.baseType;
        QStringList set;
        // The order matters: names are joined in this sequence and compared as text, so the
        // strings in the cases must follow it.
        const std::pair<bool, const char*> flags[] = {
            {F::transactionNumberRequired(t), "number"},
            {F::securityRequired(t), "security"},
            {F::securitySharesRequired(t), "shares"},
            {F::canTransferSecurityValue(t), "transferValue"},
            {F::canReinvestSecurityValue(t), "reinvest"},
            {F::opensSecurityPosition(t), "opens"},
            {F::closesSecurityPosition(t), "closes"},
            {F::splitsSecurityPosition(t), "splits"},
            {F::returnsSecurityCapital(t), "returnsCapital"},
            {F::movesSecurityPosition(t), "moves"},
            {F::accountDebit(t), "debit"},
            {F::accountCredit(t), "credit"},
            {F::sharesDebit(t), "sharesDebit"},
            {F::sharesCredit(t), "sharesCredit"},
            {F::cashTransactionType(t), "cash"},
            {F::securityIncomeTransactionType(t), "income"},
            {F::securityExchangeTransactionType(t), "exchange"},
            {F::securityAdjustmentTransactionType(t), "adjustment"},
        };
        for (const auto& [on, name] : flags)
            if (on)
                set.append(QString::fromUtf8(name));
        EXPECT_EQ(set.join(QLatin1Char(' ')), QString::fromUtf8(testCase.flags)) << t;
    }
}

TEST(ORVCAccountingTransactionType, FlagsAndNamesAreReachableByKeyAndStampTheChange)
{
    Book book;
    book.perform([&] {
        EXPECT_EQ(book.a.buy->valueForKey(QStringLiteral("securityRequired")).toBool(), true);
        EXPECT_EQ(book.a.buy->valueForKey(QStringLiteral("shortName")).toString(), QStringLiteral("BUY"));
        // The flags are computed from the base type, so whoever observes one must be notified when
        // pBaseType changes.
        EXPECT_EQ(book.a.buy->keyPathsForValuesAffectingValueForKey(QStringLiteral("sharesCredit")),
                  QStringList{QStringLiteral("pBaseType")});
        const orv::Date before(100.0);
        // Moves the date back so that the stamp made by setName can be told apart. The next call
        // shows that a later date is refused.
        EXPECT_TRUE(book.a.buy->floorModifiedDateTo(before));
        EXPECT_FALSE(book.a.buy->floorModifiedDateTo(orv::Date(200.0)));
        orv::Error error;
        EXPECT_TRUE(book.a.buy->setName(QStringLiteral("Purchase"), &error));
        EXPECT_GT(*book.a.buy->modificationDate(), before);
    });
}

TEST(ORVCAccountingTransactionTypeCache, AsksOncePerBaseTypeUntilTheTypesChange)
{
    Book book;
    // Lives outside the blocks because the test needs the same cache on both sides of a change
    // notice, which arrives between two calls to perform.
    std::unique_ptr<ORVCAccountingTransactionTypeCache> cache;
    book.perform([&] {
        cache = std::make_unique<ORVCAccountingTransactionTypeCache>(book.context);
        EXPECT_EQ(cache->transactionTypeForBaseType(ORVCAccountingBaseTypeDeposit), book.a.deposit);
        // A miss is remembered like a hit, which is why the type inserted next stays invisible to
        // the cache for the rest of this block.
        EXPECT_FALSE(cache->transactionTypeForBaseType(42));
        // Behind the cache's back, without a change notice yet: the memo answers.
        EXPECT_TRUE(
            insertNewTransactionTypeWithBaseType(*book.context, 42, QStringLiteral("Forty-two"), QStringLiteral("FTW"), false, QString()));
        EXPECT_FALSE(cache->transactionTypeForBaseType(42));
    });
    // The change reaches the context's observers: the memo is emptied.
    book.perform([&] {
        // The remembered miss is gone, so the cache asks again and finds the type inserted in the
        // previous block.
        const auto found = cache->transactionTypeForBaseType(42);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->name(), QStringLiteral("Forty-two"));
        // The deletion and the question fall in the same block, so the cache can't count on a
        // change notice to keep a deleted type out of its answer.
        book.moc()->deleteObject(book.a.deposit);
        EXPECT_FALSE(cache->transactionTypeForBaseType(ORVCAccountingBaseTypeDeposit)) << "a deleted type is not answered";
        // Destroyed inside perform, as it was created, and before the book it depends on.
        cache.reset();
    });
}
