/*
 * Answers predicates twice, once over the fixture's objects in memory and once as SQL on the saved
 * store, and requires the same matches from both. SetUp saves the fixture and loads a file of
 * predicate formats. compare() then parses a format with its arguments, runs both routes and hands
 * back the in-memory count for the caller to check. Other tests look at the compiler's output
 * directly: the where and from text, the bindings in placeholder order, the error codes, and the
 * residual, which is the part of a predicate that SQL doesn't answer.
 */
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/predicate/PredicateSqlCompiler.h"

#include "AccountingFixture.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace orv;
using orvtest::AccountingFixture;

namespace {

// An unreadable file gives an empty list instead of an error here; the size check in SetUp then
// turns that into a failure before a test body runs.
QStringList corpus()
{
    QFile file(orvtest::fixturePath(QStringLiteral("predicates/corpus.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Empty parts are kept on purpose: a blank line still takes up an index, so the entry at index
    // k stays line k + 1 of the file. Skipping blanks would shift the corpus line numbers used in
    // the case table.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

// GoogleTest builds a new instance for each test, so the tests don't share a fixture or a store,
// and one test can't change the counts another one expects.
class PredicateSql : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString message;
        // The SQL route reads the saved store, so the save has to come before the first compare().
        // A failed ASSERT here also keeps the test body from running on a half-prepared store.
        ASSERT_TRUE(fixture.store.save(&message)) << qPrintable(message);
        lines = corpus();
        ASSERT_GT(lines.size(), 27);
    }

    // The name must be a key of fixture.objects. The looked-up pointer is dereferenced at once, so
    // a misspelt name crashes instead of failing a check.
    QVariant ref(const char* name) const { return fixture.objects.value(QString::fromUtf8(name))->ref(); }
    // Builds the collection for an IN test. A case wraps the result in its own braces, so the
    // whole list is one argument and fills a single %@.
    QVariantList refs(std::initializer_list<const char*> names) const
    {
        QVariantList list;
        for (const char* name : names)
            list.append(ref(name));
        return list;
    }

    // Answers the predicate both ways; they must agree. Returns the number of matches.
    qsizetype compare(const QString& entity, const QString& format, const QVariantList& arguments)
    {
        Error error;
        const auto predicate = Predicate::predicateWithFormat(format, arguments, &error);
        EXPECT_TRUE(predicate) << qPrintable(format) << ": " << qPrintable(error.debugDescription());
        // EXPECT records the failure but carries on, and ASSERT can't be used in a function that
        // returns a value, hence the explicit return. No case expects -1, so the caller's count
        // check fails as well.
        if (!predicate)
            return -1;
        const auto inMemory = fixture.store.evaluateInMemory(*predicate, entity);
        QString sql;
        // The generated SQL is collected only for the failure messages, where it is printed next
        // to the format that produced it.
        const auto fetched = fixture.store.fetch(*predicate, entity, &sql, &error);
        EXPECT_TRUE(fetched) << qPrintable(format) << "\n" << qPrintable(sql);
        if (!fetched)
            return -1;
        QStringList memoryNames, sqlNames;
        // Both results are translated to fixture names by walking the same map, so the comparison
        // doesn't depend on the order in which either route returns its objects, and a mismatch
        // prints names instead of pointers. A result that isn't in the map would appear in neither
        // list.
        for (auto it = fixture.objects.cbegin(); it != fixture.objects.cend(); ++it) {
            if (inMemory.contains(it.value().get()))
                memoryNames.append(it.key());
            if (fetched->contains(it.value().get()))
                sqlNames.append(it.key());
        }
        memoryNames.sort();
        sqlNames.sort();
        EXPECT_EQ(memoryNames, sqlNames) << qPrintable(format) << "\n" << qPrintable(sql);
        // This is the in-memory count even when the SQL route disagreed. A wrong count next to
        // matching names therefore points at the expected number or at behaviour both routes
        // share, not at the SQL alone.
        return inMemory.size();
    }

    AccountingFixture fixture;
    // Filled by SetUp and indexed from 0, while the cases count corpus lines from 1.
    QStringList lines;
};

// One row of the table. Either corpusLine is non-zero and format is null, or corpusLine is 0 and
// format holds the text. The arguments stand in the order of the placeholders, and a list meant
// for one IN is a single element.
struct SqlCase {
    const char* entity;
    int corpusLine; // 1-based line of the corpus, or 0 when the format is given
    const char* format;
    QVariantList arguments;
    qsizetype expected;
};

} // namespace

// Agreement alone would also hold if both routes were wrong in the same way, for example by
// matching nothing. The expected count in each row rules that out.
TEST_F(PredicateSql, CorpusPredicatesAgreeInMemoryAndInSql)
{
    // The date cases use half-open ranges: pDate >= mar1 AND pDate < apr1 leaves out a transaction
    // dated exactly apr1.
    const QDateTime jan1 = fixture.date(1, 1), mar1 = fixture.date(3, 1), apr1 = fixture.date(4, 1);
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    // Amount arguments are decimals, as callers pass them; a few cases below pass integers and doubles.
    const auto n = [](double value) { return QVariant::fromValue(Decimal::fromDouble(value)); };
    // Transaction-search arguments: a number word and its negation, a text word, a tag word.
    const QVariant w = s("1250"), a = s("A1");
    const QVariantList number{n(-1250.5),  n(1250.5), s("1250.5"), n(1250.5),   s("1250.5"), n(1250.5),
                              s("1250.5"), n(1250.5), s("1250.5"), s("1250.5"), s("1250.5"), s("1250.5")};
    const double lo = 12, hi = 1000, L = 20, max = 10, m = 1000, M = 30;
    // Some counts check each other. ANY lineItems.pAccount = nil matches 3 transactions and its
    // negation 7, together the 10 that the next test counts, so NOT is a full complement even
    // where SQL's NULL would drop rows. In LIKE the wildcard is *, so "100%" matches nothing and
    // "100%*" matches one title. Decimals keep their digits: -99.990000000000000000001 equals no
    // amount, although -99.99 is present. An integer compared with the text "2" matches no row
    // with == and 17 with !=.
    const std::vector<SqlCase> cases = {
        {"Account", 2, nullptr, {QStringList{s("A1"), s("A3"), s("ZZ")}}, 2},
        {"Account", 6, nullptr, {}, 3},
        {"Account", 7, nullptr, {}, 5},
        {"Account", 0, "((pParentAccount = %@) && ((pHidden = NO) || (pHidden = nil)))", {ref("a5")}, 2},
        {"Account", 0, "pParentAccount == %@", {ref("a5")}, 3},
        {"Account", 0, "pAccountClass IN %@", {QVariantList{2, 3}}, 5},
        {"Account", 0, "pName BEGINSWITH %@ OR pName ==[cd] %@", {s("Ch"), s("cafe creme")}, 2},
        {"Account", 0, "pFullName CONTAINS[cd] %@", {s("CAFE")}, 1},
        {"Account", 0, "NOT (pUniqueID IN %@)", {QStringList{s("A1")}}, 5},
        {"Account", 0, "childAccounts.@count > 0", {}, 1},
        {"Account", 0, "childAccounts.@count == 3", {}, 1},
        {"Account", 0, "ANY childAccounts.pHidden == YES", {}, 1},
        {"Account", 0, "ALL childAccounts.pHidden == nil", {}, 5},
        {"Account", 0, "NONE childAccounts.pName BEGINSWITH 'R'", {}, 5},
        {"Account", 0, "pParentAccount.pParentAccount == nil AND pParentAccount.pName == 'Expenses'", {}, 3},
        {"Transaction", 0, "pDate >= %@ AND pDate < %@", {mar1, apr1}, 2},
        {"Transaction", 0, "pDate >= %@ AND pDate < %@", {QVariant::fromValue(Date::fromQDateTime(mar1)), apr1}, 2},
        {"Transaction", 0, "pDate == %@ OR pDate == %@", {QVariant::fromValue(Date::fromQDateTime(mar1).addingTimeInterval(0.25)), 0}, 0},
        {"Transaction", 0, "pDate <= %@ AND ANY lineItems.pAccount == %@", {mar1, ref("a1")}, 3},
        {"Transaction", 0, "ANY lineItems.pAccount IN %@", {refs({"a2", "a3"})}, 3},
        {"Transaction", 0, "(ANY lineItems.pAccount = nil)", {}, 3},
        {"Transaction", 0, "NOT (ANY lineItems.pAccount = nil)", {}, 7},
        {"Transaction", 0, "NOT (ANY lineItems.pAccount IN %@)", {refs({"a2", "a3"})}, 7},
        {"Transaction", 0, "ANY lineItems.pAccount IN %@ OR pCheckNumber == 0", {refs({"a2", "a3"})}, 4},
        {"Transaction",
         0,
         "(ANY lineItems.pAccount = nil) AND (pTransactionType IN %@) AND (pDate >= %@)",
         {refs({"tt1", "tt2"}), jan1},
         2},
        {"Transaction", 0, "(pAdjustment!=YES || pAdjustment==nil) && (pTransactionType.pBaseType < %@)", {3}, 6},
        {"Transaction", 0, "pCheckNumber != nil && pCheckNumber != 0", {}, 4},
        {"Transaction", 0, "NOT (ANY lineItems.pAccount.pUniqueID IN %@)", {QStringList{s("A2"), s("A4")}}, 6},
        {"Transaction", 166, nullptr, {}, 3},
        {"Transaction", 167, nullptr, {}, 2},
        {"Transaction", 171, nullptr, {refs({"g1", "g4"})}, 2},
        {"Transaction", 17, nullptr, number, 1},
        {"Transaction", 18, nullptr, {w, w, w, w, a, w, w, w, w, w, w}, 1},
        {"Transaction", 19, nullptr, {w, w, w, w, w, w, w, w, w, w}, 1},
        {"Transaction", 20, nullptr, {s("#gro"), s("#gro"), s("#gro"), a, s("#gro"), s("gro"), s("#gro"), s("#gro"), s("#gro")}, 2},
        {"Transaction", 21, nullptr, {s("#gro"), s("#gro"), s("#gro"), s("#gro"), s("gro"), s("#gro"), s("#gro"), s("#gro")}, 2},
        {"Transaction", 22, nullptr, {s("café"), s("café"), s("café"), a, s("café"), s("café"), s("café"), s("café"), s("café")}, 1},
        {"Transaction", 23, nullptr, {s("acme"), s("acme"), s("acme"), s("acme"), s("acme"), s("acme"), s("acme"), s("acme")}, 2},
        {"Transaction",
         24,
         nullptr,
         {n(-hi), n(-lo), n(lo), n(hi), n(lo), n(hi), n(-hi), n(-lo), n(lo), n(hi), n(lo), n(hi), n(-hi), n(-lo), n(lo), n(hi)},
         5},
        {"Transaction", 25, nullptr, {n(-L), n(L), n(max), n(-L), n(L), n(-L), n(L), n(max)}, 4},
        {"Transaction", 26, nullptr, {n(-m), n(m), n(m), n(-m), n(m), n(-m), n(m), n(m)}, 4},
        {"Transaction", 27, nullptr, {n(-M), n(M), n(-M), n(M), n(-M), n(M), n(-M), n(M), n(-M), n(M)}, 4},
        {"Transaction", 0, "lineItems.@count == 1", {}, 1},
        {"Transaction", 0, "pTitle MATCHES %@", {s(".*[0-9]+%.*")}, 1},
        {"Transaction", 0, "pCheckNumber.stringValue CONTAINS %@", {s("12")}, 1},
        {"Transaction", 0, "pTitle contains[cd] %@ || pNote contains[cd] %@", {s("creme"), s("CREME")}, 1},
        {"Transaction", 0, "lineItems.@sum.pTransactionAmount == 0", {}, 9},
        {"Transaction", 0, "pTitle CONTAINS 'a' AND lineItems.@sum.pTransactionAmount == 0", {}, 5},
        {"Transaction", 0, "pTitle IN lineItems.pMemo OR pDate == nil", {}, 1},
        // Quotes, wildcards of SQL and SQL fragments in arguments match literally.
        {"Transaction", 0, "pTitle == %@", {s("100% real_deal's")}, 1},
        {"Transaction", 0, "pTitle LIKE %@", {s("100%")}, 0},
        {"Transaction", 0, "pTitle LIKE %@", {s("100%*")}, 1},
        {"Transaction", 0, "pTitle CONTAINS %@ AND pTitle CONTAINS %@", {s("_deal"), s("%")}, 1},
        {"Transaction", 0, "pTitle BEGINSWITH %@ OR pTitle ENDSWITH %@", {s("%"), s("_")}, 0},
        {"Transaction", 0, "ANY lineItems.pMemo CONTAINS %@", {s("O'Brien; DROP TABLE \"LineItem\"; --")}, 1},
        {"Transaction", 0, "pTitle == %@ OR pNote == %@", {s("' OR '1'='1"), s("\" OR 1=1 --")}, 0},
        {"Transaction", 0, "pNote LIKE[c] %@", {s("IT'S 50% *")}, 1},
        {"Transaction", 0, "pTitle MATCHES %@", {s("100% real_deal's")}, 1},
        {"LineItem", 0, "pTransactionAmount == %@ AND pTransaction.pDate >= %@", {n(-1250.5), jan1}, 1},
        {"LineItem", 0, "pTransactionAmount == %@ AND pTransaction.pDate < %@", {1200, mar1}, 1},
        {"LineItem", 0, "pTransactionAmount == nil OR pMemo == nil", {}, 9},
        {"LineItem", 0, "pTransaction.pCheckNumber != nil && pTransaction.pCheckNumber != 0", {}, 7},
        {"LineItem", 0, "pTransaction.pCheckNumber != nil && pTransaction.pCheckNumber > %@", {101}, 3},
        {"LineItem", 0, "pAccount == %@ AND pSecurityLineItem != nil", {ref("a4")}, 2},
        {"LineItem", 0, "pAccount == %@ AND pSecurityLineItem.pSecurity == %@", {ref("a4"), ref("sec1")}, 1},
        {"LineItem", 0, "(pAccount = %@) AND (pCleared = nil)", {ref("a1")}, 6},
        {"LineItem", 0, "pTransactionAmount > 0", {}, 7},
        {"LineItem", 0, "pTransactionAmount BETWEEN {-100, 100}", {}, 9},
        {"LineItem", 0, "pTransactionAmount < -99.99 OR pTransactionAmount >= 3000", {}, 5},
        {"LineItem",
         0,
         "pTransactionAmount == %@ OR pTransactionAmount == %@",
         {-99.99, QVariant::fromValue(Decimal::fromString(u"12.50"))},
         2},
        {"LineItem", 0, "pTransactionAmount == %@", {QVariant::fromValue(Decimal::fromString(u"-99.990000000000000000001"))}, 0},
        {"LineItem", 0, "pTransactionAmount > %@", {QVariant::fromValue(Decimal::fromString(u"-99.990000000000000000001"))}, 13},
        {"LineItem", 0, "pTransactionAmount != %@", {QVariant::fromValue(Decimal::notANumber())}, 17},
        {"LineItem", 0, "pTransactionAmount.stringValue CONTAINS %@", {s("1250.5")}, 2},
        {"LineItem", 0, "pSecurityLineItem.pCommission.stringValue CONTAINS '9.9'", {}, 1},
        {"LineItem", 0, "pMemo MATCHES '.+'", {}, 7},
        {"LineItem", 0, "pMemo MATCHES[c] %@", {s("weekly.*")}, 1},
        {"LineItem", 0, "ANY pTags.pName BEGINSWITH[cd] %@", {s("GRO")}, 2},
        {"LineItem", 0, "pTags.@count == 0", {}, 14},
        {"LineItem", 0, "pTransaction.pTitle == nil", {}, 1},
        {"LineItem", 0, "pTransaction.pTransactionType.pBaseType == %d", {2}, 10},
        {"LineItem", 0, "pTransaction.pTransactionType.pBaseType == %@", {s("2")}, 0},
        {"LineItem", 0, "pTransaction.pTransactionType.pBaseType != %@", {s("2")}, 17},
        {"TransactionTemplate",
         0,
         "pActive == %@ AND SUBQUERY(pTemplateSelectors, $oneTemplateSelector, $oneTemplateSelector IN %@).@count > 0",
         {true, refs({"ps1"})},
         1},
        {"TransactionTemplate", 0, "pAmount.stringValue contains[cd] %@", {s("4.5")}, 1},
        {"TransactionTemplate", 0, "pTemplateSelectors.@count == 0 OR pActive == nil", {}, 1},
        {"TemplateSelector", 0, "pUniqueID IN %@", {QStringList{s("S1"), s("S2")}}, 2},
        {"PayeeTemplateSelector", 0, "pUniqueID != nil", {}, 2},
        {"ImportSourceTemplateSelector", 0, "pDetailsExpression != nil AND pTransactionTemplate.pTitle == 'Rent'", {}, 1},
    };
    // Failures inside the loop are not fatal, so one run reports every row that is wrong.
    for (const SqlCase& c : cases) {
        const QString format = c.corpusLine ? lines.at(c.corpusLine - 1) : QString::fromUtf8(c.format);
        const qsizetype count = compare(QString::fromUtf8(c.entity), format, c.arguments);
        EXPECT_EQ(count, c.expected) << qPrintable(format);
    }
}

// Checks the compiled text first and then runs the same argument through the database, so both the
// shape of the SQL and its effect are covered.
TEST_F(PredicateSql, ArgumentsAreBoundNeverPasted)
{
    // If this text were pasted between quotes, its own quote and parenthesis would end the literal
    // and the word DROP would become part of the SQL. The checks below look for that word.
    const QString attack = QStringLiteral("x'); DROP TABLE \"Transaction\"; --");
    // The argument is used twice because the two places compile differently: a plain comparison on
    // the entity itself, and a [cd] string test inside a to-many relationship.
    const auto predicate =
        Predicate::predicateWithFormat(QStringLiteral("pTitle == %@ OR ANY lineItems.pMemo CONTAINS[cd] %@"), {attack, attack});
    ASSERT_TRUE(predicate);
    Error error;
    const auto compiled = PredicateSqlCompiler(fixture.store).compile(*predicate, QStringLiteral("Transaction"), &error);
    ASSERT_TRUE(compiled) << qPrintable(error.debugDescription());
    EXPECT_FALSE(compiled->where.contains(QStringLiteral("DROP")));
    EXPECT_FALSE(compiled->from.contains(QStringLiteral("DROP")));
    // The bindings hold the text unchanged, even for the [cd] comparison, and their order matters
    // because plain parameters are matched by position.
    EXPECT_EQ(compiled->bindings, (QVariantList{attack, attack}));
    // Plain "?" parameters: numbered ones make SQLite's parser quadratic in long IN lists.
    const QRegularExpression numbered(QStringLiteral("\\?[0-9]"));
    EXPECT_FALSE(compiled->where.contains(numbered)) << qPrintable(compiled->where);
    EXPECT_FALSE(compiled->from.contains(numbered)) << qPrintable(compiled->from);
    // Without this check the missing DROP would prove little, since a clause left for memory
    // wouldn't appear in the SQL either.
    EXPECT_FALSE(compiled->residual.has_value());
    // compare() also executes the statement, so the text does reach SQLite here as a bound value.
    // It equals no title, hence 0.
    EXPECT_EQ(compare(QStringLiteral("Transaction"), QStringLiteral("pTitle == %@"), {attack}), 0);
    EXPECT_EQ(compare(QStringLiteral("Transaction"), QStringLiteral("pUniqueID != nil"), {}), 10); // the table is still there
}

// These predicates parse without trouble, because the parser isn't given an entity. The mistakes
// can only come to light when the compiler resolves the keys against one.
TEST_F(PredicateSql, UnknownKeysEntitiesAndFreeVariablesAreErrors)
{
    // The code is the expected error within ORVPredicateErrorDomain; the other members work as in
    // SqlCase, without corpus lines.
    struct Failure {
        const char* entity;
        const char* format;
        QVariantList arguments;
        qint64 code;
    };
    // The unknown key sits in a different place in each row: at the root, behind a to-one step,
    // under ANY, inside SUBQUERY, and in the second branch of an OR whose first branch is valid.
    // It must be an error in all of them, not something left for memory. TRUEPREDICATE uses no key
    // at all, so only the entity name can fail there. A variable bound by SUBQUERY, such as $li,
    // is fine, while a free $TITLE is a substitution error.
    const Failure failures[] = {
        {"Transaction", "pNoSuchKey == 1", {}, ORVPredicateUnknownKeyError},
        {"Transaction", "%K == 1", {QStringLiteral("pTitle\" OR 1=1 --")}, ORVPredicateUnknownKeyError},
        {"Transaction", "pTransactionType.pNoSuchKey == 1", {}, ORVPredicateUnknownKeyError},
        {"Transaction", "ANY lineItems.pNoSuchKey == 1", {}, ORVPredicateUnknownKeyError},
        {"Transaction", "SUBQUERY(lineItems, $li, $li.pNoSuchKey == 1).@count > 0", {}, ORVPredicateUnknownKeyError},
        {"Transaction", "pTitle CONTAINS 'a' OR pNoSuchKey == 1", {}, ORVPredicateUnknownKeyError},
        {"NoSuchEntity", "TRUEPREDICATE", {}, ORVPredicateUnknownKeyError},
        {"Transaction", "pTitle == $TITLE", {}, ORVPredicateSubstitutionError},
        {"Transaction", "ANY $TITLE.lineItems == nil", {}, ORVPredicateSubstitutionError},
    };
    for (const Failure& f : failures) {
        const auto predicate = Predicate::predicateWithFormat(QString::fromUtf8(f.format), f.arguments);
        ASSERT_TRUE(predicate) << f.format;
        // Declared inside the loop so that a code from the previous row can't satisfy the check
        // for this one.
        Error error;
        EXPECT_FALSE(PredicateSqlCompiler(fixture.store).compile(*predicate, QString::fromUtf8(f.entity), &error)) << f.format;
        EXPECT_TRUE(error.is(ORVPredicateErrorDomain, f.code)) << f.format << ": " << qPrintable(error.debugDescription());
        // The outcome does not depend on whether the caller asked for the error.
        EXPECT_FALSE(PredicateSqlCompiler(fixture.store).compile(*predicate, QString::fromUtf8(f.entity))) << f.format;
    }
}

// Covers how a conjunction is split: the parts SQL can answer narrow the rows, and the rest is
// returned as a predicate to be evaluated on those rows.
TEST_F(PredicateSql, WhatSqlCannotExpressIsLeftForMemory)
{
    // Three conjuncts: the title test goes to SQL, while the @sum comparison and the parenthesised
    // OR stay behind.
    const auto predicate = Predicate::predicateWithFormat(
        QStringLiteral("pTitle CONTAINS 'a' AND lineItems.@sum.pTransactionAmount == 0 AND (pDate == nil OR pTitle IN lineItems.pMemo)"));
    ASSERT_TRUE(predicate);
    const auto compiled = PredicateSqlCompiler(fixture.store).compile(*predicate, QStringLiteral("Transaction"));
    ASSERT_TRUE(compiled);
    // The string function in the where text shows that the first conjunct really was compiled. A
    // compiler that left the whole predicate for memory would fail here.
    EXPECT_TRUE(compiled->where.contains(QStringLiteral("orv_string_op")));
    ASSERT_TRUE(compiled->residual.has_value());
    // The OR stays whole although pDate == nil alone could be written in SQL. Filtering on that
    // half would drop rows that match only through the other half. An AND has no such problem, so
    // its parts can be separated.
    EXPECT_EQ(compiled->residual->predicateFormat(),
              QStringLiteral("lineItems.@sum.pTransactionAmount == 0 AND (pDate == nil OR pTitle IN lineItems.pMemo)"));
    // A fully compiled predicate has no residual and a to-one path is joined once.
    const auto joined = Predicate::predicateWithFormat(
        QStringLiteral("pSecurityLineItem.pSecurity.pName == 'x' OR pSecurityLineItem.pSecurity.pSymbol == 'y'"));
    ASSERT_TRUE(joined);
    const auto compiledJoin = PredicateSqlCompiler(fixture.store).compile(*joined, QStringLiteral("LineItem"));
    ASSERT_TRUE(compiledJoin);
    EXPECT_FALSE(compiledJoin->residual.has_value());
    // The path pSecurityLineItem.pSecurity has two steps and is used twice; sharing gives 2 joins
    // where separate ones would give 4. LEFT JOIN also keeps line items without a security, which
    // an inner join would drop before the OR is tested.
    EXPECT_EQ(compiledJoin->from.count(QStringLiteral("LEFT JOIN")), 2);
}

// A predicate too deep for SQL must still give the right answer, only by the slower route.
TEST_F(PredicateSql, DeepNestingIsAnsweredInMemoryInsteadOfOverflowingSqlite)
{
    // Found by fuzzing: 90 nested NOTs made SQL that SQLite's parser refuses.
    QString format = QStringLiteral("pTitle == 'Market'");
    // 90 is even, so the negations cancel out and the result means the same as pTitle == 'Market'.
    // An odd number would reverse the expected count below.
    for (int i = 0; i < 90; ++i)
        format = QStringLiteral("NOT (%1)").arg(format);
    // The shallow date test is joined by AND so that there is one part SQL can still handle while
    // the deep part is left over.
    const auto predicate = Predicate::predicateWithFormat(QStringLiteral("pDate != nil AND ") + format);
    ASSERT_TRUE(predicate);
    const auto compiled = PredicateSqlCompiler(fixture.store).compile(*predicate, QStringLiteral("Transaction"));
    ASSERT_TRUE(compiled);
    // Both halves are checked: the nested part is left as a residual, and the date test is still
    // in the where text.
    EXPECT_TRUE(compiled->residual.has_value());
    EXPECT_TRUE(compiled->where.contains(QStringLiteral("pDate")));
    // Both routes must find the single 'Market' transaction. For the SQL route this means fetch
    // has to apply the residual too, or its rows would be those of the date test alone.
    EXPECT_EQ(compare(QStringLiteral("Transaction"), QStringLiteral("pDate != nil AND ") + format, {}), 1);
}
