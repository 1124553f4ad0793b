/*
 * Takes predicate formats from text to predicate and back: a format is parsed with its arguments,
 * written out again with predicateFormat(), and the two texts are compared. Comparing text works
 * because the writer uses one spelling for equal forms, such as == for = and AND for &&. parsed()
 * is the shortcut for formats that must succeed; bad input goes to predicateWithFormat() directly
 * so that the error's domain, position and message can be read. Parsed formats are kept between
 * calls, so the test that counts parses needs a format of its own.
 */
#include "platform/predicate/Predicate.h"
#include "platform/predicate/PredicateFormatCache.h"

#include "support/TestPaths.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Gives an empty list both when the fixture can't be opened and when it holds only blank lines, so
// callers must treat empty as a failure; otherwise a loop over the lines would pass without
// testing anything. Lines are returned untrimmed, so leading and trailing spaces reach the parser
// too.
QStringList corpusLines()
{
    QFile file(orvtest::fixturePath(QStringLiteral("predicates/corpus.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines.append(line);
    }
    return lines;
}

// One plausible argument per placeholder, in order: key paths for %K, numbers for the
// numeric conversions, strings otherwise.
QVariantList placeholderArguments(const QString& format)
{
    // Matches are taken from left to right, which is the order in which the parser uses up
    // arguments. For "%K == %@ AND b == %d" the result is "pName", "value", 7.
    static const QRegularExpression placeholder(QStringLiteral("%(K|@|ld|d|i|f|s)"));
    QVariantList arguments;
    for (const auto& match : placeholder.globalMatch(format)) {
        const QString conversion = match.captured(1);
        if (conversion == QLatin1String("K"))
            arguments.append(QStringLiteral("pName"));
        else if (conversion == QLatin1String("@") || conversion == QLatin1String("s"))
            arguments.append(QStringLiteral("value"));
        else
            arguments.append(7);
    }
    return arguments;
}

// Uses EXPECT and not ASSERT because a fatal assertion can only be used in a function returning
// void. After a failed parse the test goes on with a predicate that is always false, so a later
// comparison may report a second failure for the same cause.
Predicate parsed(const QString& format, const QVariantList& arguments = {})
{
    Error error;
    const auto predicate = Predicate::predicateWithFormat(format, arguments, &error);
    EXPECT_TRUE(predicate.has_value()) << qPrintable(format) << ": " << qPrintable(error.debugDescription());
    return predicate.value_or(Predicate::predicateWithValue(false));
}

} // namespace

// The second parse gets no arguments, since the written format holds the values themselves.
// Writing that second predicate must give the same text again, so one round trip is enough to
// reach a stable form.
TEST(PredicateParser, EveryCorpusLineParsesAndFormatsBackToAnEqualPredicate)
{
    const QStringList lines = corpusLines();
    ASSERT_FALSE(lines.isEmpty()) << "corpus fixture missing";
    for (const QString& line : lines) {
        Error error;
        const auto predicate = Predicate::predicateWithFormat(line, placeholderArguments(line), &error);
        // Fatal, because the optional is dereferenced right after; the first line that fails ends
        // the test and the lines after it are not tried.
        ASSERT_TRUE(predicate.has_value()) << qPrintable(line) << "\n" << qPrintable(error.debugDescription());
        const QString format = predicate->predicateFormat();
        const auto again = Predicate::predicateWithFormat(format, {}, &error);
        ASSERT_TRUE(again.has_value()) << qPrintable(format) << "\n" << qPrintable(error.debugDescription());
        EXPECT_EQ(again->predicateFormat(), format) << qPrintable(line);
    }
}

// Positions count from zero. Where something is missing at the end, the position is the length of
// the text: "pName ==" gives 8. Otherwise it is the start of the token that can't be used: an
// unclosed string points at its opening quote (9), "12abc" at the 1 and not at the a (9), an
// unknown option at the letter inside the brackets (15), and a SUBQUERY variable without its $ at
// the name (20).
TEST(PredicateParser, SyntaxErrorsReportTheirPosition)
{
    struct Case {
        const char* format;
        qsizetype position;
    };
    const Case cases[] = {
        {"", 0},
        {"pName ==", 8},
        {"pName == 'open", 9},
        {"pName ~ 3", 6},
        {"(pName == 1", 11},
        {"pName == 1)", 10},
        {"pName == 1 AND", 14},
        {"pName CONTAINS[x] 'a'", 15},
        {"SUBQUERY(lineItems, oneLineItem, TRUEPREDICATE).@count > 0", 20},
        {"pName == 12abc", 9},
        {"AND == 1", 0},
        {"pName. == 1", 7},
        {"pName == %q", 9},
        {"pName == $", 9},
        {"pName == #01", 9},
        {"pName == $1", 9},
        {"{1, 2 IN pList", 6},
    };
    for (const Case& c : cases) {
        Error error;
        const auto predicate = Predicate::predicateWithFormat(QString::fromUtf8(c.format), {}, &error);
        EXPECT_FALSE(predicate.has_value()) << c.format;
        EXPECT_TRUE(error.is(ORVPredicateErrorDomain, ORVPredicateParseError)) << c.format;
        EXPECT_EQ(error.userInfo().value(ORVPredicateErrorPositionKey).toLongLong(), c.position) << c.format;
        EXPECT_TRUE(error.localizedDescription().contains(QString::fromUtf8(c.format))) << c.format;
    }
}

// The brackets are balanced and the comparison inside is valid, so depth is the only reason to
// refuse the text. Runs of ! must be limited as well as runs of brackets.
// WrittenFormatOfADeepPredicateParsesAgain sets the other side of the limit: 150 NOTs around two
// brackets must still parse.
TEST(PredicateParser, DeepNestingIsAnErrorNotACrash)
{
    const QString deep = QString(5000, QLatin1Char('(')) + QStringLiteral("a == 1") + QString(5000, QLatin1Char(')'));
    Error error;
    EXPECT_FALSE(Predicate::predicateWithFormat(deep, {}, &error).has_value());
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("nesting too deep")));
    const QString nots = QString(5000, QLatin1Char('!')) + QStringLiteral("a == 1");
    EXPECT_FALSE(Predicate::predicateWithFormat(nots).has_value());
}

// Each pair gives an accepted spelling and the one form the writer uses for it. SOME becomes ANY,
// NULL becomes nil, TRUE becomes YES, 1e3 becomes 1000 and strings get double quotes. Brackets
// that change nothing are dropped, but those around an OR under NOT stay, because NOT would
// otherwise apply to the first comparison alone. Keys keep their letter case, and #in keeps its #
// so that it is read again as a key and not as the keyword IN.
TEST(PredicateParser, OperatorsKeywordsAndOptionsInAnyLetterCase)
{
    struct Case {
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {"a = 1", "a == 1"},
        {"a <> 1", "a != 1"},
        {"a =< 1 && b => 2", "a <= 1 AND b >= 2"},
        {"a contains[cd] 'x' || b beginswith[c] \"y\"", "a CONTAINS[cd] \"x\" OR b BEGINSWITH[c] \"y\""},
        {"kMDItemContentType ==[c] 'z'", "kMDItemContentType ==[c] \"z\""},
        {"self BEGINSWITH[c] 'q'", "SELF BEGINSWITH[c] \"q\""},
        {"a == nil OR b == NULL", "a == nil OR b == nil"},
        {"a == YES AND b == no AND c == TRUE AND d == false", "a == YES AND b == NO AND c == YES AND d == NO"},
        {"NOT a == 1", "NOT a == 1"},
        {"! (a == 1)", "NOT a == 1"},
        {"NOT NOT (a == 1 OR b == 2)", "NOT NOT (a == 1 OR b == 2)"},
        {"some lineItems.pAccount == nil", "ANY lineItems.pAccount == nil"},
        {"ALL x > 1 AND NONE y < 2", "ALL x > 1 AND NONE y < 2"},
        {"a BETWEEN {1, 2}", "a BETWEEN {1, 2}"},
        {"a IN {'x', 2.5, -3}", "a IN {\"x\", 2.5, -3}"},
        {"#in == 1", "#in == 1"},
        {"TRUEPREDICATE", "TRUEPREDICATE"},
        {"(FALSEPREDICATE)", "FALSEPREDICATE"},
        {"a MATCHES 'x\\\\d+\\n'", "a MATCHES \"x\\\\d+\\n\""},
        {"a LIKE[cd] 'x*?'", "a LIKE[cd] \"x*?\""},
        {"lineItems.@sum.pAmount > 1e3", "lineItems.@sum.pAmount > 1000"},
    };
    for (const Case& c : cases) {
        const QString format = QString::fromUtf8(c.format);
        EXPECT_EQ(parsed(format).predicateFormat(), QString::fromUtf8(c.expected)) << c.format;
    }
    // AND binds tighter than OR.
    const Predicate mixed = parsed(QStringLiteral("a == 1 OR b == 2 AND c == 3"));
    // Fatal because the next line reads the second subpredicate. Grouping from left to right would
    // put an And at the top here, with c == 3 as its second part.
    ASSERT_EQ(mixed.predicateType(), PredicateType::Or);
    EXPECT_EQ(mixed.subpredicates().at(1).predicateType(), PredicateType::And);
    // "a OR b == 1" has no operator after the bare key a.
    EXPECT_FALSE(Predicate::predicateWithFormat(QStringLiteral("a OR b == 1")).has_value());
}

// Looks at the tree itself, which a comparison of texts would not show. A path applied to
// something other than the object under test is a KeyPath whose operand holds that thing: the
// outer @count has the subquery as its operand, and $li.pMemo has the variable li.
TEST(PredicateParser, SubqueriesKeepTheirStructure)
{
    const Predicate predicate = parsed(
        QStringLiteral(
            "SUBQUERY(lineItems, $li, $li.pMemo CONTAINS[cd] %@ OR SUBQUERY($li.pTags, $t, $t.pName BEGINSWITH %@).@count > 0).@count > 0"),
        {QStringLiteral("m"), QStringLiteral("t")});
    ASSERT_EQ(predicate.predicateType(), PredicateType::Comparison);
    const Expression& left = predicate.leftExpression();
    ASSERT_EQ(left.expressionType(), ExpressionType::KeyPath);
    EXPECT_EQ(left.keys(), QStringList{QStringLiteral("@count")});
    const Expression& subquery = left.operand();
    ASSERT_EQ(subquery.expressionType(), ExpressionType::Subquery);
    // The variable's name is held without its $ sign.
    EXPECT_EQ(subquery.variable(), QStringLiteral("li"));
    EXPECT_EQ(subquery.collection().keyPath(), QStringLiteral("lineItems"));
    EXPECT_EQ(subquery.predicate().predicateType(), PredicateType::Or);
    const Predicate& memo = subquery.predicate().subpredicates().first();
    EXPECT_EQ(memo.options(), unsigned(CaseInsensitivePredicateOption | DiacriticInsensitivePredicateOption));
    EXPECT_EQ(memo.leftExpression().operand().expressionType(), ExpressionType::Variable);
    // Arguments are handed out by their place in the text, whatever the nesting: "m" goes to the
    // outer subquery's test and "t" to the inner one.
    EXPECT_EQ(memo.rightExpression().constantValue(), QVariant(QStringLiteral("m")));
}

TEST(PredicateParser, ArgumentsAreTakenInOrderAndChecked)
{
    // A list passed for %@ becomes one constant, which can itself carry a path such as @count and
    // is written as {1, 2}.
    const QVariantList list{1, 2};
    const Predicate predicate =
        parsed(QStringLiteral("%K == %@ AND b == %d AND c == %ld AND d == %f AND e == %s AND %@.@count == 2"),
               {QStringLiteral("pTransaction.pDate"), QStringLiteral("it's"), 3, qlonglong(4), 2.5, QByteArray("bytes"), list});
    EXPECT_EQ(
        predicate.predicateFormat(),
        QStringLiteral("pTransaction.pDate == \"it's\" AND b == 3 AND c == 4 AND d == 2.5 AND e == \"bytes\" AND {1, 2}.@count == 2"));
    // A string argument is a value, never a key path or format text.
    const Predicate literal = parsed(QStringLiteral("pName == %@"), {QStringLiteral("x' OR 1 == 1")});
    EXPECT_EQ(literal.rightExpression().expressionType(), ExpressionType::ConstantValue);
    EXPECT_EQ(literal.rightExpression().constantValue().toString(), QStringLiteral("x' OR 1 == 1"));

    struct Failure {
        const char* format;
        QVariantList arguments;
        qsizetype position;
    };
    // The position is that of the placeholder whose argument is missing or unfit, so the second %@
    // of the first format gives 17. Arguments are not converted: the string "3" is refused for %d
    // and the number 4 for %s. A key path given for %K must be well formed, hence the refusal of
    // "a..b".
    const Failure failures[] = {
        {"a == %@ AND b == %@", {1}, 17},      {"%K == 1", {3}, 0}, {"%K == 1", {QStringLiteral("a..b")}, 0},
        {"a == %d", {QStringLiteral("3")}, 5}, {"a == %s", {4}, 5},
    };
    for (const Failure& f : failures) {
        Error error;
        EXPECT_FALSE(Predicate::predicateWithFormat(QString::fromUtf8(f.format), f.arguments, &error).has_value()) << f.format;
        EXPECT_EQ(error.userInfo().value(ORVPredicateErrorPositionKey).toLongLong(), f.position) << f.format;
    }
}

TEST(PredicateParser, AFormatOfValueArgumentsIsParsedOnceAndEachCallGetsItsOwnValues)
{
    const QString format =
        QStringLiteral("pOnce == %@ AND (pIn IN %@ OR NOT pRange BETWEEN {%@, 5}) AND SUBQUERY(pItems, $x, $x.pAmount > %@).@count > 0");
    struct Call {
        QVariantList arguments;
        const char* written;
    };
    // The third call repeats the first after one with other values, which would show values left
    // behind in the kept format. The second call also covers an empty list, a null value written
    // as nil, and a fifth argument that no placeholder takes and that is ignored.
    const Call calls[] = {
        {{QStringLiteral("a"), QVariantList{1, 2}, 3, 4},
         R"(pOnce == "a" AND (pIn IN {1, 2} OR NOT pRange BETWEEN {3, 5}) AND SUBQUERY(pItems, $x, $x.pAmount > 4).@count > 0)"},
        {{QStringLiteral("b"), QVariantList{}, 2.5, QVariant(), QStringLiteral("ignored")},
         R"(pOnce == "b" AND (pIn IN {} OR NOT pRange BETWEEN {2.5, 5}) AND SUBQUERY(pItems, $x, $x.pAmount > nil).@count > 0)"},
        {{QStringLiteral("a"), QVariantList{1, 2}, 3, 4},
         R"(pOnce == "a" AND (pIn IN {1, 2} OR NOT pRange BETWEEN {3, 5}) AND SUBQUERY(pItems, $x, $x.pAmount > 4).@count > 0)"},
    };
    // The counter also covers formats parsed by other tests, so only the difference counts. No
    // other test may parse this exact text first: it would then be kept already and the difference
    // would be 0.
    const quint64 before = PredicateFormatCache::formatsParsed();
    for (const Call& call : calls)
        EXPECT_EQ(parsed(format, call.arguments).predicateFormat(), QString::fromUtf8(call.written));
    EXPECT_EQ(PredicateFormatCache::formatsParsed() - before, 1u);

    // A key path argument shapes the predicate: each call's own key is used.
    EXPECT_EQ(parsed(QStringLiteral("%K == %@"), {QStringLiteral("pA.pB"), 1}).predicateFormat(), QStringLiteral("pA.pB == 1"));
    // The text is the same as in the call before and only the key differs; a predicate kept by its
    // text alone would come back with pA.pB.
    EXPECT_EQ(parsed(QStringLiteral("%K == %@"), {QStringLiteral("pC"), 2}).predicateFormat(), QStringLiteral("pC == 2"));

    // A kept format called short of arguments still says which one is missing.
    ASSERT_TRUE(Predicate::predicateWithFormat(format, calls[0].arguments).has_value());
    Error error;
    EXPECT_FALSE(Predicate::predicateWithFormat(format, {QStringLiteral("a")}, &error).has_value());
    EXPECT_TRUE(error.is(ORVPredicateErrorDomain, ORVPredicateParseError));
    // One argument fills pOnce, so the first one missing is the list after IN. The text "IN " is
    // three characters long, which puts the placeholder at 21 + 3 = 24.
    EXPECT_EQ(error.userInfo().value(ORVPredicateErrorPositionKey).toLongLong(), format.indexOf(QStringLiteral("IN %@")) + 3);
}

// $LOCAL_ID is used here in two roles: free in the first comparison, and bound by the subquery
// that declares it. Only the free one takes the value "L1"; replacing the bound one would destroy
// the subquery's own variable.
TEST(PredicateParser, SubstitutionReplacesFreeVariablesOnly)
{
    const Predicate predicate = parsed(
        QStringLiteral("pLocalID == $LOCAL_ID AND pDocument == $DOCUMENT AND SUBQUERY(items, $LOCAL_ID, $LOCAL_ID.x == 1).@count > 0"));
    Error error;
    const auto substituted = predicate.predicateWithSubstitutionVariables(
        {{QStringLiteral("LOCAL_ID"), QStringLiteral("L1")}, {QStringLiteral("DOCUMENT"), QStringLiteral("D")}}, &error);
    ASSERT_TRUE(substituted.has_value());
    EXPECT_EQ(substituted->predicateFormat(),
              QStringLiteral("pLocalID == \"L1\" AND pDocument == \"D\" AND SUBQUERY(items, $LOCAL_ID, $LOCAL_ID.x == 1).@count > 0"));

    // Substitution is all or nothing: with $DOCUMENT left without a value there is no partly
    // filled predicate, only an error that names the variable.
    EXPECT_FALSE(predicate.predicateWithSubstitutionVariables({{QStringLiteral("LOCAL_ID"), 1}}, &error).has_value());
    EXPECT_TRUE(error.is(ORVPredicateErrorDomain, ORVPredicateSubstitutionError));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("$DOCUMENT")));
}

// An AND of nothing is true and an OR of nothing is false, which are the neutral values of the two
// operations, and they are written as the matching constant predicates. Since b is an OR, the
// writer has to add brackets around it under AND and under NOT to keep its meaning.
TEST(PredicateParser, ProgrammaticCompounds)
{
    const Predicate a = parsed(QStringLiteral("a == 1"));
    const Predicate b = parsed(QStringLiteral("b == 2 OR c == 3"));
    EXPECT_TRUE(Predicate::andPredicateWithSubpredicates({}).evaluateWithObject(QVariant()));
    EXPECT_FALSE(Predicate::orPredicateWithSubpredicates({}).evaluateWithObject(QVariant()));
    EXPECT_EQ(Predicate::andPredicateWithSubpredicates({}).predicateFormat(), QStringLiteral("TRUEPREDICATE"));
    EXPECT_EQ(Predicate::orPredicateWithSubpredicates({}).predicateFormat(), QStringLiteral("FALSEPREDICATE"));
    EXPECT_EQ(Predicate::andPredicateWithSubpredicates({a, b}).predicateFormat(), QStringLiteral("a == 1 AND (b == 2 OR c == 3)"));
    EXPECT_EQ(Predicate::notPredicateWithSubpredicate(b).predicateFormat(), QStringLiteral("NOT (b == 2 OR c == 3)"));
    EXPECT_EQ(Predicate().predicateType(), PredicateType::True);
}

TEST(PredicateParser, WrittenFormatOfADeepPredicateParsesAgain)
{
    // Found by fuzzing: writing NOT as "NOT (…)" nested twice as deep as the input and broke the limit.
    const QString format = QString(150, QLatin1Char('!')) + QStringLiteral("((pHidden = NO))");
    const Predicate predicate = parsed(format);
    const auto again = Predicate::predicateWithFormat(predicate.predicateFormat());
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->predicateFormat(), predicate.predicateFormat());
}
