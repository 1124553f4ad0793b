/*
 * Parses predicate format strings and checks the truth value each gives when evaluated in memory
 * against one object, a map or a plain string. Tests build their data, then hand a table of rows
 * to `runCases`, which passes each row to `evaluate` and compares the answer with the expected
 * one. The database is not involved here. Rows are independent because every one parses its own
 * predicate, so they can be reordered or added to freely; the exception is the bad-pattern test,
 * whose logging is remembered for the life of the process.
 */
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/predicate/Predicate.h"

#include "FixtureObject.h"
#include "support/LogCapture.h"

#include <QDateTime>

#include <limits>

#include <gtest/gtest.h>

using namespace orv;
using orvtest::FixtureObject;

namespace {

// A format that does not parse records a test failure and then yields false, so a row that expects
// false cannot pass merely because its text was rejected.
bool evaluate(const char* format, const QVariant& object, const QVariantList& arguments = {}, const QVariantMap& variables = {})
{
    Error error;
    const auto predicate = Predicate::predicateWithFormat(QString::fromUtf8(format), arguments, &error);
    EXPECT_TRUE(predicate.has_value()) << format << ": " << qPrintable(error.debugDescription());
    // The short circuit keeps an empty optional from being dereferenced, since the expectation
    // above is non-fatal and execution carries on after it.
    return predicate && predicate->evaluateWithObject(object, variables);
}

// One table row: the arguments fill the format's placeholders in order, so their number and
// sequence must follow the text.
struct EvaluationCase {
    const char* format;
    QVariantList arguments;
    bool expected;
};

// A mismatch is non-fatal, so the remaining rows still run. The reported line is the one inside
// this loop whichever row failed; the streamed format is what identifies it. Rows sharing a format
// but not arguments print the same text, so tell those apart by the expected value.
void runCases(const QVariant& object, const std::vector<EvaluationCase>& cases)
{
    for (const EvaluationCase& c : cases)
        EXPECT_EQ(evaluate(c.format, object, c.arguments), c.expected) << c.format;
}

// Decodes as UTF-8 so that accented letters in the literals arrive as single characters rather
// than as separate bytes.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

TEST(PredicateEvaluation, NilSemantics)
{
    // The two accounts differ in whether `pHidden` is present at all: here it is false, in the
    // next one it is missing and reads as nil. False and nil must stay distinct.
    const auto account = FixtureObject::make(s("Account"), {{s("pName"), s("Cash")}, {s("pHidden"), false}});
    const auto absent = FixtureObject::make(s("Account"), {{s("pName"), s("Other")}});
    // Nil equals only nil. It therefore passes `!= YES`, fails `= NO`, and fails every ordering
    // test, even `>= 0`, which a nil treated as zero would pass. A key path through a nil parent
    // is nil too, and a null QVariant argument acts as nil on the right-hand side.
    runCases(absent->ref(),
             {
                 {"pHidden = nil", {}, true},
                 {"((pHidden = NO) || (pHidden = nil))", {}, true},
                 {"pHidden = NO", {}, false},
                 {"pHidden != nil", {}, false},
                 {"pHidden != YES", {}, true},
                 {"pHidden < 1", {}, false},
                 {"pHidden >= 0", {}, false},
                 {"pParentAccount.pName == nil", {}, true},
                 {"pParentAccount.pName CONTAINS 'x'", {}, false},
                 {"pName == %@", {QVariant()}, false},
                 {"pMissing IN %@", {QVariantList{1}}, false},
                 {"pName IN %@", {QVariant()}, false},
             });
    // `!= YES` alone would also accept an account without the key, as the rows above show; the
    // added `!= nil` is what limits it to a stored value.
    runCases(account->ref(),
             {
                 {"pHidden = nil", {}, false},
                 {"pHidden = NO", {}, true},
                 {"pHidden == 0", {}, true},
                 {"pHidden != YES AND pHidden != nil", {}, true},
             });
}

TEST(PredicateEvaluation, NumbersDatesAndObjectsCompareByValueOrIdentity)
{
    // Fixed to UTC so that the row using a one-hour offset names the same instant with a different
    // clock reading, and must compare equal.
    const QDateTime march = QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC);
    const auto parent = FixtureObject::make(s("Account"));
    // Same entity and same lack of attributes as `parent`, so a comparison by content would call
    // them equal. The row expecting false for it shows that objects compare by identity.
    const auto twin = FixtureObject::make(s("Account"));
    // `pBig` is 2^63, or 9223372036854775808, one more than the largest signed 64-bit value. Read
    // as signed it would turn negative and fail both `pBig` rows.
    const auto item = FixtureObject::make(
        s("LineItem"),
        {{s("pCount"), 3}, {s("pRate"), 2.5}, {s("pBig"), qulonglong(1) << 63}, {s("pDate"), march}, {s("pAccount"), parent->ref()}});
    // Numbers compare across integer and floating types, but a string is not converted to a
    // number, nor a date to its epoch seconds. The date range is half-open: 31 days after 1 March
    // is 1 April, which is excluded. The half-second shifts show that fractions of a second count
    // in the comparison with `Date`.
    runCases(item->ref(),
             {
                 {"pCount == 3.0", {}, true},
                 {"pCount == %@", {qlonglong(3)}, true},
                 {"pCount > 2.5 AND pCount < %f", {3.5}, true},
                 {"pRate >= 2.5 AND pRate <= 2.5", {}, true},
                 {"pRate BETWEEN {2, 3}", {}, true},
                 {"pCount BETWEEN {4, 9}", {}, false},
                 {"pBig > %@", {std::numeric_limits<qlonglong>::max()}, true},
                 {"pBig > -1", {}, true},
                 {"pCount == '3'", {}, false},
                 {"pCount > '2'", {}, false},
                 {"pDate >= %@ AND pDate < %@", {march, march.addDays(31)}, true},
                 {"pDate < %@", {march}, false},
                 {"pDate == %@", {march.toOffsetFromUtc(3600)}, true},
                 {"pDate == %@", {QVariant::fromValue(Date::fromQDateTime(march))}, true},
                 {"pDate > %@", {QVariant::fromValue(Date::fromQDateTime(march).addingTimeInterval(-0.5))}, true},
                 {"pDate >= %@", {QVariant::fromValue(Date::fromQDateTime(march).addingTimeInterval(0.5))}, false},
                 {"pDate == %@", {march.toSecsSinceEpoch()}, false},
                 {"pAccount == %@", {parent->ref()}, true},
                 {"pAccount == %@", {twin->ref()}, false},
                 {"pAccount IN %@", {QVariantList{twin->ref(), parent->ref()}}, true},
                 {"pAccount != nil", {}, true},
                 {"pCount IN {1, 2, 3}", {}, true},
                 {"pCount.stringValue == '3' AND pRate.stringValue == '2.5'", {}, true},
             });
}

TEST(PredicateEvaluation, StringOperatorsFoldCaseAndDiacriticsWithUnicodeRules)
{
    // The value has one accent and one sharp s so that the modifiers can be told apart: `[c]`
    // folds the sharp s to "ss" but keeps the accent, while `[d]` drops the accent but keeps case.
    // Hence 'cafe strasse' needs `[cd]`.
    const auto object = FixtureObject::make(s("Security"), {{s("pName"), s("Café Straße")}, {s("pSymbol"), s("ACME")}});
    // LIKE must cover the whole value, so 'Café' without a wildcard fails; in 'Caf? *' the
    // question mark takes the é and the star takes the last word. The four backslashes are two in
    // the predicate text; if they were simply dropped, 'A*' would match ACME. IN with a string on
    // the right tests for a substring, and CONTAINS does not turn 5 into text.
    runCases(object->ref(),
             {
                 {"pName == 'Café Straße'", {}, true},      {"pName ==[c] 'CAFÉ STRASSE'", {}, true},
                 {"pName ==[c] 'cafe strasse'", {}, false}, {"pName ==[cd] 'CAFE STRASSE'", {}, true},
                 {"pName CONTAINS 'fé'", {}, true},         {"pName CONTAINS 'fe'", {}, false},
                 {"pName CONTAINS[d] 'fe'", {}, true},      {"pName CONTAINS[d] 'FE'", {}, false},
                 {"pName BEGINSWITH[cd] 'CAFE'", {}, true}, {"pName ENDSWITH[c] 'SSE'", {}, true},
                 {"pName ENDSWITH 'SSE'", {}, false},       {"pName LIKE 'Caf? *'", {}, true},
                 {"pName LIKE[cd] 'cafe*'", {}, true},      {"pName LIKE 'Café'", {}, false},
                 {"pSymbol LIKE 'A\\\\*'", {}, false},      {"pSymbol IN 'XACMEX'", {}, true},
                 {"pSymbol IN[c] 'xacmex'", {}, true},      {"pSymbol > 'ABC' AND pSymbol < 'ACMF'", {}, true},
                 {"pSymbol <[c] 'acmf'", {}, true},         {"pSymbol CONTAINS %@", {QVariant()}, false},
                 {"pSymbol CONTAINS 5", {}, false},
             });
}

TEST(PredicateEvaluation, MatchesIsAWholeStringIcuExpression)
{
    // 'Acme' fails because the rest of the subject is left over. In the `[0-9][^\p{L}]*` row the
    // class takes the 1 and the non-letters take 234, reaching the end. The `[d]` row has its
    // accent in the pattern, so folding has to apply to the pattern as well as to the subject.
    runCases(s("Acme Corp 1234"),
             {
                 {"SELF MATCHES[cd] %@", {s("ACME.*")}, true},
                 {"SELF MATCHES %@", {s("ACME.*")}, false},
                 {"SELF MATCHES %@", {s("Acme")}, false},
                 {"SELF MATCHES %@", {s("Acme Corp [0-9][^\\p{L}]*")}, true},
                 {"SELF MATCHES[d] %@", {s("Acmé.*")}, true},
                 {"SELF MATCHES '.+'", {}, true},
             });
    // The match is anchored at the start too: "ACME" further along the subject is not enough.
    runCases(s("Paid ACME"), {{"SELF MATCHES[cd] %@", {s("ACME.*")}, false}});
    runCases(s(""), {{"SELF MATCHES '.+'", {}, false}});
}

TEST(PredicateEvaluation, BadOrRunawayPatternsMatchNothingAndLogOnce)
{
    // Must exist before the first evaluation below, so that the messages it causes are captured.
    orvtest::LogCapture log;
    // Problems are logged once per pattern in a process: each run of the test (a repeated run
    // too) has patterns of its own.
    static int run = 0;
    ++run;
    const QString broken = s("ACME (unbalanced %1").arg(run);
    // The subject is the pattern's own text, so falling back to a literal comparison or search
    // would return true. Only treating the uncompilable pattern as no match gives false. The
    // second, identical call is there for the log count below.
    EXPECT_FALSE(evaluate("SELF MATCHES[c] %@", broken, {broken}));
    EXPECT_FALSE(evaluate("SELF MATCHES[c] %@", broken, {broken}));
    // Counts lines that contain the pattern text, so the logged message has to quote the pattern;
    // two evaluations must leave exactly one such line.
    qsizetype mentions = 0;
    for (const QString& line : log.lines())
        mentions += line.contains(broken) ? 1 : 0;
    EXPECT_EQ(mentions, 1);

    // Exponential backtracking: the time limit ends it with no match.
    const QString subject = QString(40, QLatin1Char('a')) + QLatin1Char('!');
    // The subject has no b, so the nested repeats can split the 40 letters in 2^39 ways before
    // giving up. False is the right answer even without a time limit, so the log check that
    // follows is what proves the limit ended the search. The run number keeps the pattern new, as
    // the message might otherwise have been logged already by an earlier run.
    EXPECT_FALSE(evaluate("SELF MATCHES %@", subject, {s("(a+)+b%1").arg(run)}));
    EXPECT_TRUE(log.contains(s("took too long")));
}

TEST(PredicateEvaluation, ToManyModifiersSubqueriesAndAggregates)
{
    const auto cash = FixtureObject::make(s("Account"), {{s("pUniqueID"), s("A1")}, {s("pFullName"), s("Cash")}});
    const auto rent = FixtureObject::make(s("Account"), {{s("pUniqueID"), s("A2")}, {s("pFullName"), s("Rent")}});
    const auto groceries = FixtureObject::make(s("Tag"), {{s("pName"), s("Groceries")}});
    // The two items of `transaction` are opposites: this one is negative with a memo and a tag,
    // the second is positive with neither. Their amounts cancel, giving a sum and average of 0.
    const auto first = FixtureObject::make(
        s("LineItem"), {{s("pTransactionAmount"), -1250}, {s("pMemo"), s("weekly shop")}, {s("pAccount"), cash->ref()}});
    first->append(s("pTags"), groceries);
    const auto second = FixtureObject::make(s("LineItem"), {{s("pTransactionAmount"), 1250}, {s("pAccount"), rent->ref()}});
    const auto third = FixtureObject::make(s("LineItem"), {{s("pTransactionAmount"), 0}});
    const auto transaction = FixtureObject::make(s("Transaction"), {{s("pTitle"), s("Market")}});
    for (const auto& item : {first, second})
        transaction->append(s("lineItems"), item);
    // Pairs an item that has an account and a negative amount with one that has no account and a
    // zero amount, so each condition holds for some item but no single item meets both.
    const auto withUnassigned = FixtureObject::make(s("Transaction"));
    withUnassigned->append(s("lineItems"), first);
    withUnassigned->append(s("lineItems"), third);

    // In the row with 'A2' and 'rent', the second item has the name but is excluded by its
    // identifier, and the first has another identifier but is named Cash, so the count is 0. In
    // the nested subquery only the first item has a tag name or a memo, giving 1. Both "-1250" and
    // "1250" contain "125", giving 2. A key that does not exist has no count above 0 and is not an
    // error.
    runCases(
        transaction->ref(),
        {
            {"ANY lineItems.pAccount == %@", {rent->ref()}, true},
            {"ANY lineItems.pAccount = nil", {}, false},
            {"ALL lineItems.pTransactionAmount != 0", {}, true},
            {"NONE lineItems.pTransactionAmount > 2000", {}, true},
            {"NONE lineItems.pTransactionAmount > 1000", {}, false},
            {"ANY lineItems.pAccount IN %@", {QVariantList{cash->ref()}}, true},
            {"NOT (ANY lineItems.pAccount.pUniqueID IN %@)", {QStringList{s("A3")}}, true},
            {"ANY lineItems.pTags.pName BEGINSWITH[cd] 'gro'", {}, true},
            {"SUBQUERY(lineItems, $oneLineItem, ANY $oneLineItem.pTags IN %@).@count > 0", {QVariantList{groceries->ref()}}, true},
            {"SUBQUERY(lineItems, $li, $li.pTransactionAmount < 0).@count == 1", {}, true},
            {"SUBQUERY(lineItems, $li, $li.pAccount.pUniqueID <> %@ AND $li.pAccount.pFullName CONTAINS[cd] %@).@count > 0",
             {s("A2"), s("rent")},
             false},
            {"SUBQUERY(lineItems, $li, SUBQUERY($li.pTags, $t, $t.pName MATCHES '.+').@count > 0 OR $li.pMemo MATCHES '.+').@count == 1",
             {},
             true},
            {"SUBQUERY(lineItems, $li, $li.pTransactionAmount.stringValue CONTAINS %@).@count == 2", {s("125")}, true},
            {"lineItems.@count == 2 AND lineItems.@sum.pTransactionAmount == 0", {}, true},
            {"lineItems.@min.pTransactionAmount == -1250 AND lineItems.@max.pTransactionAmount == 1250", {}, true},
            {"lineItems.@avg.pTransactionAmount == 0", {}, true},
            {"lineItems.pTransactionAmount CONTAINS 1250", {}, true},
            {"pTitle IN lineItems.pMemo", {}, false},
            {"noSuchList.@count > 0", {}, false},
        });
    // The subquery tests both conditions on the same item and finds none, whereas separate ANY
    // clauses could each be satisfied by a different item.
    runCases(withUnassigned->ref(),
             {
                 {"ANY lineItems.pAccount = nil", {}, true},
                 {"(ANY lineItems.pAccount = nil) AND (pTitle = nil)", {}, true},
                 {"SUBQUERY(lineItems, $li, ($li.pAccount == nil && $li.pTransactionAmount < 0)).@count > 0", {}, false},
                 {"ALL lineItems.pAccount != nil", {}, false},
             });
    // A subquery may walk an argument; the evaluated object stays SELF inside it.
    const QVariantMap page{{s("canonicalName"), s("quarterly tax report")}, {s("canonicalURL"), s("x")}};
    // Both words occur in the name, so the subquery counts 2, equal to the size of the second
    // list. The last clause is false for this page, which leaves the counts to decide the result.
    EXPECT_TRUE(evaluate("SUBQUERY (%@, $word, canonicalName contains $word).@count = %@.@count OR canonicalURL contains %@", page,
                         {QStringList{s("tax"), s("report")}, QStringList{s("tax"), s("report")}, s("zz")}));
    // "rates" does not occur in the name, so the count is 1 against a list of 2.
    EXPECT_FALSE(evaluate("SUBQUERY (%@, $word, canonicalName contains $word).@count = %@.@count OR canonicalURL contains %@", page,
                          {QStringList{s("tax"), s("rates")}, QStringList{s("tax"), s("rates")}, s("zz")}));
}

TEST(PredicateEvaluation, VariablesComeFromSubstitutionValues)
{
    const QVariantMap record{{s("pLocalID"), s("L1")}, {s("pDocument"), s("D")}};
    const char* format = "pLocalID == $LOCAL_ID AND pDocument == $DOCUMENT";
    EXPECT_TRUE(evaluate(format, record, {}, {{s("LOCAL_ID"), s("L1")}, {s("DOCUMENT"), s("D")}}));
    EXPECT_FALSE(evaluate(format, record, {}, {{s("LOCAL_ID"), s("L2")}, {s("DOCUMENT"), s("D")}}));
    EXPECT_FALSE(evaluate(format, record)); // unbound variables are nil

    const auto predicate = Predicate::predicateWithFormat(s("pName BEGINSWITH[c] %@"), {s("c")});
    // Fatal, because the predicate is dereferenced next.
    ASSERT_TRUE(predicate);
    // Filtering keeps the input order: "cash" and "Card" begin with c once case is ignored, "Bank"
    // is dropped, and "Card" moves to index 1.
    const QVariantList filtered = predicate->filteredList(
        {QVariantMap{{s("pName"), s("cash")}}, QVariantMap{{s("pName"), s("Bank")}}, QVariantMap{{s("pName"), s("Card")}}});
    // Fatal, because a shorter list would make the access at index 1 invalid.
    ASSERT_EQ(filtered.size(), 2);
    EXPECT_EQ(filtered.at(1).toMap().value(s("pName")), QVariant(s("Card")));
}

TEST(PredicateEvaluation, DecimalsCompareExactlyAndGiveTheirCanonicalText)
{
    // Builds from text so that no value passes through a double and loses digits on the way.
    const auto decimal = [](const char16_t* text) { return QVariant::fromValue(Decimal::fromString(text)); };
    QVariantList items;
    for (const char16_t* text : {u"0.1", u"0.2", u"-1250.50"})
        items.append(QVariantMap{{s("pAmount"), decimal(text)}});
    // The items add up to 0.1 + 0.2 - 1250.50 = -1250.2 exactly; in doubles the first two alone
    // already miss 0.3.
    const QVariantMap object{
        {s("pAmount"), decimal(u"1250.50")}, {s("items"), items}, {s("pNaN"), QVariant::fromValue(Decimal::notANumber())}};
    // Trailing zeros matter to neither equality nor text: 1250.50 equals 1250.5 and reads as
    // '1250.5'. The argument that differs in the 30th decimal place would collapse to equality as
    // a double. The average is -416.7333 recurring, so it lies strictly between the two bounds.
    // NaN equals nothing, itself included, and fails every ordering test, yet `!=` holds for it.
    runCases(object,
             {
                 {"pAmount == %@", {decimal(u"1250.5")}, true},
                 {"pAmount == 1250.5 AND pAmount == %@ AND pAmount > %d", {1250.5, 1250}, true},
                 {"pAmount == %@", {decimal(u"1250.500000000000000000000000000001")}, false},
                 {"pAmount < %@", {decimal(u"1250.500000000000000000000000000001")}, true},
                 {"pAmount.stringValue == '1250.5'", {}, true},
                 {"pAmount.stringValue CONTAINS '1250.50'", {}, false},
                 {"items.@sum.pAmount == -1250.2", {}, true},
                 {"items.@sum.pAmount.stringValue == '-1250.2'", {}, false}, // @sum ends the path
                 {"items.@max.pAmount == 0.2 AND items.@min.pAmount < 0", {}, true},
                 {"items.@avg.pAmount == %@", {QVariant::fromValue(Decimal::fromString(u"-1250.2") / Decimal(3))}, true},
                 {"items.@avg.pAmount < -416.7333 AND items.@avg.pAmount > -416.7334", {}, true},
                 {"pNaN == %@", {QVariant::fromValue(Decimal::notANumber())}, false},
                 {"pNaN != 0 AND NOT (pNaN < 0) AND NOT (pNaN >= 0)", {}, true},
                 {"pNaN.stringValue == 'NaN'", {}, true},
             });
}

TEST(PredicateEvaluation, StringPredicateBuilderFormsWork)
{
    // The foundation's string-predicate builder writes "%K <operator><modifier> %@".
    const QVariantMap payee{{s("pPayee"), s("Café Noir")}};
    // `%K` takes an argument as a key path rather than a value, so the key comes first in each
    // list. In 'Caf. N.*' the dot stands for the é. The `[c]` row fails because case folding
    // leaves the accent in place.
    runCases(payee,
             {
                 {"%K == %@", {s("pPayee"), s("Café Noir")}, true},
                 {"%K ==[c] %@", {s("pPayee"), s("CAFÉ NOIR")}, true},
                 {"%K ==[d] %@", {s("pPayee"), s("Cafe Noir")}, true},
                 {"%K ==[cd] %@", {s("pPayee"), s("cafe noir")}, true},
                 {"%K MATCHES %@", {s("pPayee"), s("Caf. N.*")}, true},
                 {"%K MATCHES[cd] %@", {s("pPayee"), s("cafe n.*")}, true},
                 {"%K MATCHES[c] %@", {s("pPayee"), s("cafe n.*")}, false},
             });
}

TEST(PredicateEvaluation, TemplateSearchReachesKeysThatAreNotStored)
{
    const auto rent = FixtureObject::make(s("Account"), {{s("fullName"), s("Expenses:Rent")}});
    // The amount is written with a trailing zero and the account is reached through a
    // relationship, so the searches below depend on number formatting and on key paths that cross
    // objects.
    const auto line = FixtureObject::make(s("LineItemTemplate"),
                                          {{s("account"), rent->ref()},
                                           {s("memo"), s("Monthly")},
                                           {s("pTransactionAmount"), QVariant::fromValue(Decimal::fromString(u"-1250.50"))}});
    const auto templ = FixtureObject::make(
        s("TransactionTemplate"), {{s("pTitle"), s("Room 101")}, {s("pAmount"), QVariant::fromValue(Decimal::fromString(u"-1250.5"))}});
    templ->append(s("pLineItemTemplates"), line);
    // Searching an amount works on its canonical text, "-1250.5", so "1250" is found and "1250.50"
    // is not. `pNote` is not set on the template; its clause is simply false and does not spoil
    // the OR with the title.
    runCases(
        templ->ref(),
        {
            {"SUBQUERY(pLineItemTemplates, $oneLineItem, $oneLineItem.account.fullName contains[cd] %@).@count > 0", {s("rent")}, true},
            {"SUBQUERY(pLineItemTemplates, $oneLineItem, $oneLineItem.memo contains[cd] %@).@count > 0", {s("MONTH")}, true},
            {"pAmount.stringValue contains[cd] %@", {s("1250")}, true},
            {"pAmount.stringValue contains[cd] %@", {s("1250.50")}, false},
            {"SUBQUERY(pLineItemTemplates, $oneLineItem, $oneLineItem.pTransactionAmount.stringValue contains[cd] %@).@count > 0",
             {s("1250.5")},
             true},
            {"pTitle contains[cd] %@ || pNote contains[cd] %@", {s("101"), s("101")}, true},
        });
    // An OR with no parts has nothing that could be true, so it rejects any object.
    EXPECT_FALSE(Predicate::orPredicateWithSubpredicates({}).evaluateWithObject(templ->ref()));
}

TEST(PredicateEvaluation, NumbersCompareExactlyAcrossTheirTypes)
{
    const auto decimal = [](const char16_t* text) { return QVariant::fromValue(Decimal::fromString(text)); };
    const double infinity = std::numeric_limits<double>::infinity();
    // `pInt` is 2^53 + 1, which a double cannot hold: converted, it becomes 9007199254740992 and
    // would wrongly equal the argument used below.
    const QVariantMap object{{s("pZero"), decimal(u"0")},
                             {s("pAmount"), decimal(u"12.5")},
                             {s("pTiny"), decimal(u"1e-100")},
                             {s("pSmall"), decimal(u"1e-116")},
                             {s("pDouble"), 0.0},
                             {s("pInt"), qlonglong(9007199254740993LL)},
                             {s("pOne"), 1}};
    // Converting one side to the other's type would break many of these rows. As a decimal, 1e-300
    // would vanish to zero and equal `pZero`; as a double, 1.0000000000000000001 would become 1
    // and pass `>=`. The 17-digit argument ends at the 10^-131 place, so it has to be ordered
    // against 1e-116 without keeping all of its digits.
    runCases(object,
             {
                 // Doubles beyond the decimal range keep their place against decimals.
                 {"pZero == %@", {1e-300}, false},
                 {"pZero < %@ AND pZero > %@", {1e-300, -1e-300}, true},
                 {"pTiny > %@", {1e-300}, true},
                 {"pSmall < %@ AND pSmall > %@", {1.2345678901234567e-115, 1e-300}, true}, // more digits than the exponent range holds
                 {"pAmount <= %@ AND pAmount < %@ AND pAmount > %@", {infinity, 1e300, -1e300}, true},
                 {"pAmount >= %@", {infinity}, false},
                 {"pAmount == 12.5 AND pAmount == %@", {12.5}, true}, // a double counts as its shortest text
                 // Doubles compare as doubles, integers against doubles exactly.
                 {"pDouble == %@", {1e-300}, false},
                 {"pDouble < %@", {1e-300}, true},
                 {"pDouble <= %@", {infinity}, true},
                 {"pInt == %@", {9007199254740992.0}, false},
                 {"pInt > %@", {9007199254740992.0}, true},
                 // Decimals with more digits than a double holds.
                 {"pOne >= %@", {decimal(u"1.0000000000000000001")}, false},
                 {"pOne > %@", {decimal(u"0.9999999999999999999")}, true},
             });
}

TEST(PredicateEvaluation, StringsOrderByCodePoint)
{
    // UTF-16 units put U+FFFD above U+1F600; code points (and SQLite) below.
    const QVariantMap object{{s("pText"), QString::fromUcs4(U"\U0001F600")}};
    // U+1F600 is stored as the units D83D DE00, and D83D is below both FFFD and E000, so comparing
    // units would fail the first two rows. The `[c]` row shows that case folding keeps code point
    // order.
    runCases(object,
             {
                 {"pText > %@", {s("\uFFFD")}, true},
                 {"pText BETWEEN %@", {QVariantList{s("\uE000"), QString::fromUcs4(U"\U0001F601")}}, true},
                 {"pText <[c] %@", {s("\uFFFD")}, false},
             });
}
