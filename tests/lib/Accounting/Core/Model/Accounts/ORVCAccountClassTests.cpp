/*
 * Checks the account hierarchy in which a class code leads to one subtype, a subtype to one type
 * and a type to one kind, so that Mortgage, 4001, gives 5, 2 and 1. A hand-written table of 30
 * rows drives the tests that sweep the classes, and literal code lists drive the others, so
 * expected values do not come from the functions under test. Lists of enum codes are turned into
 * plain numbers before they are compared. Log output is part of the contract: code zero stays
 * silent at the info functions, while an unknown code there logs one line and falls back to asset
 * values. The later tests cover what depends on the hierarchy: compatible classes, transaction
 * base types and permitted class changes.
 */
#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBaseClassTables.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using ORVCAccountClassTestsTables = ORVCAccountingAccountBaseClassTables;

// One expected row: a class code, the three codes derived from it, and its display name. The codes
// are plain quint64 values and not enum constants, so a constant that got a different number would
// make a comparison fail. Row order matters too, because the class list is compared with the table
// position by position.
struct ORVCAccountClassTestsRow {
    quint64 accountClass;
    quint64 subtype;
    quint64 type;
    quint64 kind;
    const char* name;
};

// The whole class table as the stored codes give it, written out independently of the source.
const ORVCAccountClassTestsRow ORVCAccountClassTestsTable[] = {
    {1, 1, 1, 1, "Asset"},
    {2, 1, 1, 1, "Real Estate"},
    {3, 1, 1, 1, "Automobile"},
    {4, 1, 1, 1, "Collectible"},
    {5, 1, 1, 1, "Artwork"},
    {1000, 2, 1, 1, "Cash"},
    {1001, 2, 1, 1, "Checking"},
    {1002, 2, 1, 1, "Savings"},
    {1003, 2, 1, 1, "Money Market"},
    {1004, 2, 1, 1, "Certificate of Deposit"},
    {1005, 2, 1, 1, "Health Savings Account"},
    {2000, 3, 1, 1, "Investment"},
    {2001, 3, 1, 1, "Individual Retirement Account"},
    {2002, 3, 1, 1, "SEP"},
    {2003, 3, 1, 1, "401K"},
    {2004, 3, 1, 1, "403B"},
    {2005, 3, 1, 1, "529"},
    {2006, 3, 1, 1, "Mutual Fund"},
    {3000, 4, 2, 1, "Liability"},
    {4000, 5, 2, 1, "Loan"},
    {4001, 5, 2, 1, "Mortgage"},
    {4002, 5, 2, 1, "Student Loan"},
    {4003, 5, 2, 1, "Auto Loan"},
    {5000, 6, 2, 1, "Revolving Debt"},
    {5001, 6, 2, 1, "Credit Card"},
    {5002, 6, 2, 1, "Line of Credit"},
    {5003, 6, 2, 1, "Home Equity Line of Credit"},
    {6000, 7, 3, 2, "Income Category"},
    {7000, 8, 4, 2, "Expense Category"},
    {8000, 9, 5, 3, "Equity"},
};

// Turns a list of any of the hierarchy's enum types into plain codes, keeping order and
// duplicates. Lists returned by the functions under test can then be compared with literal lists
// such as {6000, 7000}, and an empty list stays empty.
template <typename Code>
QList<quint64> ORVCAccountClassTestsCodes(const QList<Code>& codes)
{
    QList<quint64> plain;
    for (const Code code : codes)
        plain.append(code);
    return plain;
}

// Builds the run of codes from first to last with both ends included, so (1000, 1005) gives six
// codes. If first is greater than last, the list is empty. The loop ends only when code passes
// last, so last must stay below the largest quint64.
QList<quint64> ORVCAccountClassTestsRange(quint64 first, quint64 last)
{
    QList<quint64> codes;
    for (quint64 code = first; code <= last; ++code)
        codes.append(code);
    return codes;
}

// Concatenates the parts in the order given, without sorting or removing duplicates. The expected
// lists depend on this, since the comparisons are sensitive to order.
QList<quint64> ORVCAccountClassTestsJoin(std::initializer_list<QList<quint64>> parts)
{
    QList<quint64> joined;
    for (const QList<quint64>& part : parts)
        joined.append(part);
    return joined;
}

TEST(ORVCAccountClass, EveryClassDerivesItsSubtypeTypeKindAndNameWithoutASoftCheck)
{
    // The capture is created before the first lookup, so the final check covers the calls made for
    // all rows: no known class may write a log line.
    orvtest::LogCapture log;
    // This has to stop the test on a mismatch. The loop runs to the size of the class list but
    // indexes the C array, so a longer class list would read past the end of the table.
    ASSERT_EQ(ORVCAllAccountClasses().size(), std::size(ORVCAccountClassTestsTable));
    for (qsizetype index = 0; index < ORVCAllAccountClasses().size(); ++index) {
        const ORVCAccountClassTestsRow& row = ORVCAccountClassTestsTable[index];
        SCOPED_TRACE(row.accountClass);
        const auto accountClass = static_cast<ORVCAccountClass>(row.accountClass);
        // Position counts as well as membership: indexes 0 to 4 must hold classes 1 to 5, and
        // index 5 must hold 1000.
        EXPECT_EQ(ORVCAllAccountClasses()[index], accountClass);
        // The outputs start at None, a value that no row expects, so an output that is never
        // written fails the comparison.
        ORVCAccountKind kind = ORVCAccountKindNone;
        ORVCAccountType type = ORVCAccountTypeNone;
        ORVCAccountSubType subtype = ORVCAccountSubTypeNone;
        ORVCGetAccountClassInfo(accountClass, &kind, &type, &subtype);
        EXPECT_EQ(kind, row.kind);
        EXPECT_EQ(type, row.type);
        EXPECT_EQ(subtype, row.subtype);
        // The single-value lookups are held to the same row as the combined one, so the two ways
        // of asking cannot drift apart. The next two checks climb step by step from the values
        // just returned: for class 4001, subtype 5 must give type 2, and type 2 must give kind 1.
        EXPECT_EQ(ORVCAccountClassTestsTables::accountKindForClass(accountClass), row.kind);
        EXPECT_EQ(ORVCAccountClassTestsTables::accountSubTypeForClass(accountClass), row.subtype);
        EXPECT_EQ(ORVCAccountClassTestsTables::accountTypeForSubType(subtype), row.type);
        EXPECT_EQ(ORVCAccountClassTestsTables::accountKindForType(type), row.kind);
        EXPECT_EQ(ORVCAccountClassTestsTables::displayableNameForAccountClass(accountClass), QString::fromUtf8(row.name));
        EXPECT_TRUE(ORVCIsKnownAccountClass(row.accountClass));
        // Type 4 counts as a liability here as well as type 2. Expense Category, 7000, therefore
        // answers true, while Income Category, 6000, with type 3 answers false.
        EXPECT_EQ(ORVCAccountClassTestsTables::isLiabilityAccountClass(accountClass), row.type == 2 || row.type == 4);
        // Securities are tied to subtype 3 alone, which covers classes 2000 to 2006. Cash classes
        // answer false although they share type 1 and kind 1 with the investments.
        EXPECT_EQ(ORVCAccountClassTestsTables::accountClassAcceptsSecurities(accountClass), row.subtype == 3);
    }
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
}

TEST(ORVCAccountClass, AnyOutPointerMayBeNull)
{
    // The first call asks for the middle output alone, so the type must be worked out even when
    // the kind before it and the subtype after it are not wanted. The calls after it pass nothing
    // but null outputs and have no expectation: they pass by returning.
    ORVCAccountType type = ORVCAccountTypeNone;
    ORVCGetAccountClassInfo(ORVCAccountClassMortgage, nullptr, &type, nullptr);
    EXPECT_EQ(type, ORVCAccountTypeLiability);
    ORVCGetAccountClassInfo(ORVCAccountClassMortgage, nullptr, nullptr, nullptr);
    ORVCGetAccountSubTypeInfo(ORVCAccountSubTypeLoan, nullptr, nullptr, nullptr);
    ORVCGetAccountTypeInfo(ORVCAccountTypeIncome, nullptr, nullptr);
    ORVCGetAccountKindInfo(ORVCAccountKindCategory, nullptr);
}

TEST(ORVCAccountClass, CodeZeroIsNoneAtEveryLevelWithoutASoftCheck)
{
    orvtest::LogCapture log;
    // The outputs start with Equity codes, not None. A function that returned early on code zero
    // without writing them would leave those values behind and fail.
    ORVCAccountKind kind = ORVCAccountKindEquity;
    ORVCAccountType type = ORVCAccountTypeEquity;
    ORVCAccountSubType subtype = ORVCAccountSubTypeEquity;
    ORVCGetAccountClassInfo(ORVCAccountClassNone, &kind, &type, &subtype);
    EXPECT_EQ(kind, ORVCAccountKindNone);
    EXPECT_EQ(type, ORVCAccountTypeNone);
    EXPECT_EQ(subtype, ORVCAccountSubTypeNone);

    // The list starts with an entry for the same reason. The call must replace what the caller's
    // list held, not append to it or leave it alone; the subtype and type lists below are prepared
    // in the same way.
    QList<ORVCAccountClass> classes{ORVCAccountClassAsset};
    kind = ORVCAccountKindEquity;
    type = ORVCAccountTypeEquity;
    ORVCGetAccountSubTypeInfo(ORVCAccountSubTypeNone, &kind, &type, &classes);
    EXPECT_EQ(kind, ORVCAccountKindNone);
    EXPECT_EQ(type, ORVCAccountTypeNone);
    EXPECT_TRUE(classes.isEmpty());

    QList<ORVCAccountSubType> subtypes{ORVCAccountSubTypeLoan};
    kind = ORVCAccountKindEquity;
    ORVCGetAccountTypeInfo(ORVCAccountTypeNone, &kind, &subtypes);
    EXPECT_EQ(kind, ORVCAccountKindNone);
    EXPECT_TRUE(subtypes.isEmpty());

    QList<ORVCAccountType> types{ORVCAccountTypeAsset};
    ORVCGetAccountKindInfo(ORVCAccountKindNone, &types);
    EXPECT_TRUE(types.isEmpty());

    EXPECT_TRUE(ORVCAccountClassTestsTables::accountClassesForKind(ORVCAccountKindNone).isEmpty());
    EXPECT_TRUE(ORVCAccountClassTestsTables::validTransactionBaseTypesForAccountClass(ORVCAccountClassNone).isEmpty());
    // Zero is accepted silently by the info functions but is still not a known class, so this
    // check tells None apart from the classes in the table.
    EXPECT_FALSE(ORVCIsKnownAccountClass(0));
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
}

TEST(ORVCAccountClass, ChildListsFollowTheTablesInOrder)
{
    // Each case gives a subtype, its two parents and its child classes in table order. Subtype 5,
    // for example, must return type 2, kind 1 and the classes 4000, 4001, 4002 and 4003.
    struct Case {
        quint64 subtype;
        quint64 type;
        quint64 kind;
        QList<quint64> classes;
    };
    const Case cases[] = {
        {1, 1, 1, ORVCAccountClassTestsRange(1, 5)},
        {2, 1, 1, ORVCAccountClassTestsRange(1000, 1005)},
        {3, 1, 1, ORVCAccountClassTestsRange(2000, 2006)},
        {4, 2, 1, {3000}},
        {5, 2, 1, ORVCAccountClassTestsRange(4000, 4003)},
        {6, 2, 1, ORVCAccountClassTestsRange(5000, 5003)},
        {7, 3, 2, {6000}},
        {8, 4, 2, {7000}},
        {9, 5, 3, {8000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subtype);
        ORVCAccountKind kind = ORVCAccountKindNone;
        ORVCAccountType type = ORVCAccountTypeNone;
        QList<ORVCAccountClass> classes;
        ORVCGetAccountSubTypeInfo(static_cast<ORVCAccountSubType>(c.subtype), &kind, &type, &classes);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(ORVCAccountClassTestsCodes(classes), c.classes);
    }

    // Both lists are indexed directly by type code. Entry 0 is a filler that keeps code 1 at index
    // 1, since the loop starts at 1. Type 4 thus reads {8} and kind 2.
    const QList<QList<quint64>> subtypesOfType{{}, {1, 2, 3}, {4, 5, 6}, {7}, {8}, {9}};
    const QList<quint64> kindOfType{0, 1, 1, 2, 2, 3};
    for (quint64 type = 1; type <= 5; ++type) {
        SCOPED_TRACE(type);
        ORVCAccountKind kind = ORVCAccountKindNone;
        QList<ORVCAccountSubType> subtypes;
        ORVCGetAccountTypeInfo(static_cast<ORVCAccountType>(type), &kind, &subtypes);
        EXPECT_EQ(kind, kindOfType[type]);
        EXPECT_EQ(ORVCAccountClassTestsCodes(subtypes), subtypesOfType[type]);
    }

    // Indexed by kind code in the same way, with an unused entry for 0. Kind 2 holds both category
    // types, 3 and 4.
    const QList<QList<quint64>> typesOfKind{{}, {1, 2}, {3, 4}, {5}};
    for (quint64 kind = 1; kind <= 3; ++kind) {
        QList<ORVCAccountType> types;
        ORVCGetAccountKindInfo(static_cast<ORVCAccountKind>(kind), &types);
        EXPECT_EQ(ORVCAccountClassTestsCodes(types), typesOfKind[kind]) << kind;
    }
}

TEST(ORVCAccountClass, ClassListsOfTypesAndKindsConcatenateInTableOrder)
{
    // The expected order walks the types of the kind, then the subtypes of each type, then the
    // classes of each subtype. All asset classes therefore come before class 3000, the first
    // liability.
    const QList<quint64> balanceSheet = ORVCAccountClassTestsJoin({ORVCAccountClassTestsRange(1, 5),
                                                                   ORVCAccountClassTestsRange(1000, 1005),
                                                                   ORVCAccountClassTestsRange(2000, 2006),
                                                                   {3000},
                                                                   ORVCAccountClassTestsRange(4000, 4003),
                                                                   ORVCAccountClassTestsRange(5000, 5003)});
    // This guards the expected list itself: 5 + 6 + 7 + 1 + 4 + 4 classes make 27, which leaves
    // two categories and one equity class out of 30.
    EXPECT_EQ(balanceSheet.size(), 27);
    EXPECT_EQ(ORVCAccountClassTestsCodes(ORVCAccountClassTestsTables::accountClassesForKind(ORVCAccountKindBalanceSheet)), balanceSheet);
    // The parentheses around the expected list are needed because the preprocessor splits macro
    // arguments at commas inside braces. The single-element list for Equity has no comma and does
    // without them.
    EXPECT_EQ(ORVCAccountClassTestsCodes(ORVCAccountClassTestsTables::accountClassesForKind(ORVCAccountKindCategory)),
              (QList<quint64>{6000, 7000}));
    EXPECT_EQ(ORVCAccountClassTestsCodes(ORVCAccountClassTestsTables::accountClassesForKind(ORVCAccountKindEquity)), QList<quint64>{8000});
    EXPECT_EQ(ORVCAccountClassTestsCodes(ORVCAccountClassTestsTables::accountClassesForType(ORVCAccountTypeLiability)),
              ORVCAccountClassTestsJoin({{3000}, ORVCAccountClassTestsRange(4000, 4003), ORVCAccountClassTestsRange(5000, 5003)}));
    EXPECT_EQ(ORVCAccountClassTestsCodes(ORVCAccountClassTestsTables::accountClassesForSubType(ORVCAccountSubTypeLoan)),
              ORVCAccountClassTestsRange(4000, 4003));
}

TEST(ORVCAccountClass, UnknownCodesFallBackToOtherAssetsWithOneSoftCheck)
{
    ORVCAccountKind kind = ORVCAccountKindNone;
    ORVCAccountType type = ORVCAccountTypeNone;
    ORVCAccountSubType subtype = ORVCAccountSubTypeNone;
    QList<ORVCAccountType> types;
    QList<ORVCAccountSubType> subtypes;
    QList<ORVCAccountClass> classes;
    // Returns the shared outputs to None or empty before each group of checks, so a value left by
    // the previous code cannot satisfy the next expectation.
    const auto reset = [&] {
        kind = ORVCAccountKindNone;
        type = ORVCAccountTypeNone;
        subtype = ORVCAccountSubTypeNone;
        types.clear();
        subtypes.clear();
        classes.clear();
    };

    // These codes sit just outside the valid runs: 6 follows 5, 999 comes before 1000, 1006
    // follows 1005, and 6001 and 8001 follow single-class subtypes. A lookup that tested ranges
    // loosely, or rounded 6001 down to 6000, would fail here.
    for (const quint64 code : {quint64(6), quint64(999), quint64(1006), quint64(6001), quint64(8001)}) {
        SCOPED_TRACE(code);
        reset();
        // A new capture for each code makes the expected count of one apply to that code alone.
        orvtest::LogCapture log;
        ORVCGetAccountClassInfo(static_cast<ORVCAccountClass>(code), &kind, &type, &subtype);
        EXPECT_EQ(kind, 1u);
        EXPECT_EQ(type, 1u);
        EXPECT_EQ(subtype, 1u);
        // This stops the test if nothing was logged, because first() must not be called on an
        // empty list.
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_EQ(log.lines().first(), QStringLiteral("Condition Failed: NO Unhandled account class: %1").arg(code));
        EXPECT_FALSE(ORVCIsKnownAccountClass(code));
        EXPECT_EQ(ORVCAccountClassTestsTables::displayableNameForAccountClass(static_cast<ORVCAccountClass>(code)), std::nullopt);
    }

    {
        reset();
        orvtest::LogCapture log;
        // Subtype 10 is one past the last, 9. The fallback fills the child list as well, with the
        // classes of subtype 1.
        ORVCGetAccountSubTypeInfo(static_cast<ORVCAccountSubType>(10), &kind, &type, &classes);
        EXPECT_EQ(kind, 1u);
        EXPECT_EQ(type, 1u);
        EXPECT_EQ(ORVCAccountClassTestsCodes(classes), ORVCAccountClassTestsRange(1, 5));
        EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Condition Failed: NO Unhandled account subtype: 10")});
    }
    {
        reset();
        orvtest::LogCapture log;
        ORVCGetAccountTypeInfo(static_cast<ORVCAccountType>(6), &kind, &subtypes);
        EXPECT_EQ(kind, 1u);
        EXPECT_EQ(ORVCAccountClassTestsCodes(subtypes), (QList<quint64>{1, 2, 3}));
        EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Condition Failed: NO Unhandled account type: 6")});
    }
    {
        reset();
        orvtest::LogCapture log;
        // The fallback for a kind is narrower than a lookup of kind 1: it returns type 1 alone,
        // whereas kind 1 itself returns types 1 and 2.
        ORVCGetAccountKindInfo(static_cast<ORVCAccountKind>(4), &types);
        EXPECT_EQ(ORVCAccountClassTestsCodes(types), QList<quint64>{1});
        EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Condition Failed: NO Unhandled account kind: 4")});
    }
}

TEST(ORVCAccountClass, AnUnknownClassActsAsAnAsset)
{
    orvtest::LogCapture log;
    const auto unknown = static_cast<ORVCAccountClass>(999);
    // Class 999 falls back to subtype 1 and kind 1, so it gets the four base types of an ordinary
    // asset and not the longer investment list.
    EXPECT_EQ(ORVCAccountClassTestsTables::validTransactionBaseTypesForAccountClass(unknown), (QList<quint64>{1, 2, 3, 4}));
    EXPECT_FALSE(ORVCAccountClassTestsTables::isLiabilityAccountClass(unknown));
    // The result is what a restricted lookup without upgrade gives for an asset. Code 999 itself
    // is not in it, unlike the known classes in the next test, which must appear in their own
    // lists.
    EXPECT_EQ(ORVCAccountClassTestsCodes(ORVCAccountClassTestsTables::compatibleAccountClasses(unknown, true, false)),
              ORVCAccountClassTestsJoin({ORVCAccountClassTestsRange(1, 5), ORVCAccountClassTestsRange(1000, 1005)}));
}

TEST(ORVCAccountClass, CompatibleClasses)
{
    // One query and its full answer in order. For Checking, 1001, lifting the restriction adds the
    // liability classes and upgrade adds the investment classes; each flag works without the
    // other, as the first four cases show.
    struct Case {
        quint64 accountClass;
        bool restricted;
        bool upgrade;
        QList<quint64> expected;
    };
    const QList<quint64> otherAssets = ORVCAccountClassTestsRange(1, 5);
    const QList<quint64> cash = ORVCAccountClassTestsRange(1000, 1005);
    const QList<quint64> investment = ORVCAccountClassTestsRange(2000, 2006);
    const QList<quint64> liabilities =
        ORVCAccountClassTestsJoin({{3000}, ORVCAccountClassTestsRange(4000, 4003), ORVCAccountClassTestsRange(5000, 5003)});
    // The flags do not affect all classes alike. Upgrade adds nothing to a credit card, a category
    // or equity. Lifting the restriction lets 6000 reach 7000 but leaves 8000 alone. Investment
    // classes return 2000 to 2006 under all four flag combinations, so an investment account is
    // never offered a cash class.
    const Case cases[] = {
        {1001, true, false, ORVCAccountClassTestsJoin({otherAssets, cash})},
        {1001, true, true, ORVCAccountClassTestsJoin({otherAssets, cash, investment})},
        {1001, false, false, ORVCAccountClassTestsJoin({otherAssets, cash, liabilities})},
        {1001, false, true, ORVCAccountClassTestsJoin({otherAssets, cash, investment, liabilities})},
        {5001, true, false, liabilities},
        {5001, true, true, liabilities},
        {3, false, false, ORVCAccountClassTestsJoin({otherAssets, cash, liabilities})},
        {6000, false, false, {6000, 7000}},
        {6000, true, false, {6000}},
        {7000, true, true, {7000}},
        {8000, false, true, {8000}},
        {2003, true, false, investment},
        {2003, true, true, investment},
        {2003, false, false, investment},
        {2003, false, true, investment},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.accountClass << " restricted " << c.restricted << " upgrade " << c.upgrade);
        const QList<quint64> result = ORVCAccountClassTestsCodes(
            ORVCAccountClassTestsTables::compatibleAccountClasses(static_cast<ORVCAccountClass>(c.accountClass), c.restricted, c.upgrade));
        EXPECT_EQ(result, c.expected);
        // A class must stay compatible with itself whatever the flags are, so an account's present
        // class can be found in its own list.
        EXPECT_TRUE(result.contains(c.accountClass));
    }
}

TEST(ORVCAccountClass, ValidTransactionBaseTypes)
{
    const QList<quint64> cash{1, 2, 3, 4};
    const QList<quint64> investment{1, 2, 3, 4, 100, 101, 102, 103, 104, 105, 210, 211, 212, 250, 300, 301, 302, 303, 304, 310};
    for (const ORVCAccountClassTestsRow& row : ORVCAccountClassTestsTable) {
        SCOPED_TRACE(row.accountClass);
        // Subtype has to be tested before kind. Investment rows also have kind 1, so testing kind
        // first would give class 2001 the four cash types instead of all twenty. Categories and
        // equity, kinds 2 and 3, get none.
        const QList<quint64> expected = row.subtype == 3 ? investment : row.kind == 1 ? cash : QList<quint64>{};
        EXPECT_EQ(ORVCAccountClassTestsTables::validTransactionBaseTypesForAccountClass(static_cast<ORVCAccountClass>(row.accountClass)),
                  expected);
    }
    EXPECT_EQ(ORVCAccountClassTestsTables::validTransactionBaseTypesForAccountClass(ORVCAccountClassIndividualRetirementAccount).size(),
              20);
    EXPECT_EQ(ORVCAccountClassTestsTables::validTransactionBaseTypesForAccountClass(ORVCAccountClassIndividualRetirementAccount).last(),
              310u);
    EXPECT_TRUE(ORVCAccountClassTestsTables::validTransactionBaseTypesForAccountClass(ORVCAccountClassExpenseCategory).isEmpty());
    EXPECT_EQ(ORVCAccountClassTestsTables::validTransactionBaseTypesForAccountClass(ORVCAccountClassCreditCard), cash);
}

TEST(ORVCAccountClass, ClassChangeMatrix)
{
    // Allowed: the same class, the same subtype, or between the two category classes.
    for (const ORVCAccountClassTestsRow& from : ORVCAccountClassTestsTable) {
        for (const ORVCAccountClassTestsRow& to : ORVCAccountClassTestsTable) {
            // Sharing a type is not enough: Loan, subtype 5, to Credit Card, subtype 6, is refused
            // although both have type 2. Income, subtype 7, to Expense, subtype 8, passes only
            // through the second condition, because both have kind 2.
            const bool expected = from.subtype == to.subtype || (from.kind == 2 && to.kind == 2);
            EXPECT_EQ(ORVCAccountClassTestsTables::canChangeAccountClass(static_cast<ORVCAccountClass>(from.accountClass),
                                                                         static_cast<ORVCAccountClass>(to.accountClass)),
                      expected)
                << from.accountClass << " -> " << to.accountClass;
        }
    }
    // These cases repeat part of the matrix with enum constants and a written-out answer, so they
    // do not depend on the formula above or on the numbers in the table.
    struct Case {
        ORVCAccountClass from;
        ORVCAccountClass to;
        bool allowed;
    };
    const Case named[] = {
        {ORVCAccountClassChecking, ORVCAccountClassSavings, true},
        {ORVCAccountClassLoan, ORVCAccountClassMortgage, true},
        {ORVCAccountClassIncomeCategory, ORVCAccountClassExpenseCategory, true},
        {ORVCAccountClassExpenseCategory, ORVCAccountClassIncomeCategory, true},
        {ORVCAccountClassChecking, ORVCAccountClassInvestment, false},
        {ORVCAccountClassRealEstate, ORVCAccountClassChecking, false},
        {ORVCAccountClassCreditCard, ORVCAccountClassLoan, false},
        {ORVCAccountClassChecking, ORVCAccountClassExpenseCategory, false},
        {ORVCAccountClassEquity, ORVCAccountClassIncomeCategory, false},
    };
    for (const Case& c : named)
        EXPECT_EQ(ORVCAccountClassTestsTables::canChangeAccountClass(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
}

TEST(ORVCAccountClass, DisplayableNames)
{
    EXPECT_EQ(ORVCAccountClassTestsTables::displayableNameForAccountClass(ORVCAccountClassEquity), QStringLiteral("Equity"));
    EXPECT_EQ(ORVCAccountClassTestsTables::displayableNameForAccountClass(ORVCAccountClassHomeEquityLineOfCredit),
              QStringLiteral("Home Equity Line of Credit"));
    // The capture covers only the two lookups after it. A missing name is an ordinary answer,
    // given as nullopt without a log line, unlike the info functions, which do log an unknown
    // code.
    orvtest::LogCapture log;
    EXPECT_EQ(ORVCAccountClassTestsTables::displayableNameForAccountClass(static_cast<ORVCAccountClass>(6)), std::nullopt);
    EXPECT_EQ(ORVCAccountClassTestsTables::displayableNameForAccountClass(ORVCAccountClassNone), std::nullopt);
    EXPECT_TRUE(log.lines().isEmpty());
}

} // namespace
