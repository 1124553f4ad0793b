// Line-item sources (validation and the legacy match flag), the loan's payment rule and the
// budget item's irregular amounts.

#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"

#include "Foundation/Amortization/ORVFDateRecurrenceRule_ORVFAmortizationCalculator.h"
#include "Foundation/Numbers/ORVFDecimalNumberHandler.h"
#include "platform/KeyedUnarchiver.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// ---- Sources

std::shared_ptr<ORVCSyncAccountingLineItemSource> conversionTestSource(const char* type, const char* identifier)
{
    // A null argument leaves the field absent instead of storing an empty string, so
    // conversionTestSource("ofx", nullptr) gives a source that has a type and no sourceIdentifier
    // key.
    auto source = std::make_shared<ORVCSyncAccountingLineItemSource>();
    if (type)
        source->setSourceType(QString::fromLatin1(type));
    if (identifier)
        source->setSourceIdentifier(QString::fromLatin1(identifier));
    return source;
}

// Validation repairs the line item rather than rejecting it: it answers true and takes the
// incomplete sources out of the line's own list. A source needs both a type and an identifier to
// stay.
TEST(SyncAccountingLineItemSources, ValidationDropsIncompleteSources)
{
    ORVCSyncAccountingLineItem line;
    // This source gets an explicit null as its type, while the second source in the list below
    // simply lacks its identifier. The two states are stored differently, and both have to count
    // as incomplete.
    auto nullType = conversionTestSource(nullptr, "fitid-3");
    nullType->setDataValue(ORVCSyncValue::null(), QStringLiteral("sourceType"));
    // Two complete sources stand around the two incomplete ones, so the check covers the order
    // too: from fitid-1, no identifier, null type, q-2 the list must become fitid-1, q-2.
    line.setLineItemSources({ORVCSyncValue::fromObject(conversionTestSource("ofx", "fitid-1")),
                             ORVCSyncValue::fromObject(conversionTestSource("ofx", nullptr)), ORVCSyncValue::fromObject(nullType),
                             ORVCSyncValue::fromObject(conversionTestSource("qif", "q-2"))});
    orv::Error error;
    ASSERT_TRUE(line.validateSelfForSync(&error));
    const QVariantList kept = line.lineItemSources();
    // The size is asserted, not just expected, because the at(1) below would be out of range on a
    // shorter list.
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(ORVCSyncValue::object(kept.at(0))->dataValueForKey(QStringLiteral("sourceIdentifier")).toString(), QStringLiteral("fitid-1"));
    EXPECT_EQ(ORVCSyncValue::object(kept.at(1))->dataValueForKey(QStringLiteral("sourceIdentifier")).toString(), QStringLiteral("q-2"));
}

TEST(SyncAccountingLineItemSources, AMergedTransactionKeepsOnlyCompleteSources)
{
    // Each call builds new objects, so the three versions share no line item or source, and a
    // change made by the merge to one side would show. The transaction id T-1 and the line
    // identifier "a" are the same in each version, which lets the merge match them.
    auto makeTransaction = [](bool withIncomplete) {
        auto transaction = std::make_shared<ORVCSyncAccountingTransaction>(QStringLiteral("T-1"));
        auto line = std::make_shared<ORVCSyncAccountingLineItem>();
        line->setIdentifier(QStringLiteral("a"));
        QVariantList sources{ORVCSyncValue::fromObject(conversionTestSource("ofx", "fitid-1"))};
        if (withIncomplete)
            sources.append(ORVCSyncValue::fromObject(conversionTestSource(nullptr, "fitid-2")));
        line->setLineItemSources(sources);
        transaction->setLineItems({ORVCSyncValue::fromObject(line)});
        return transaction;
    };
    // The source list differs from the base on the remote side alone, where it holds a second
    // source without a type. The merged line must still end with the one complete source, fitid-1.
    const auto base = makeTransaction(false);
    const auto remote = makeTransaction(true);
    orv::Error error;
    // Both sides hold the transaction, so the line items go through the class's own merge.
    const auto local = makeTransaction(false);
    // Without this note the local version would equal the base. With it both sides differ from the
    // base, the remote in its sources and the local in its note.
    local->setNote(QStringLiteral("local"));
    ORVCSyncObjectRef merged = ORVCSyncEntity::syncObjectByMergingBase(base.get(), remote.get(), local.get(), false, &error);
    ASSERT_TRUE(merged);
    const auto line = std::static_pointer_cast<ORVCSyncAccountingTransaction>(merged)->lineItemWithIdentifier(QStringLiteral("a"));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->lineItemSources().size(), 1);
    // The sides keep what they had.
    EXPECT_EQ(remote->lineItemWithIdentifier(QStringLiteral("a"))->lineItemSources().size(), 2);
}

// The flag has three states that must stay apart: not stored (nullopt), stored as null (a null
// sync value) and stored as a boolean. A null flag reads as match type 1, while a flag that isn't
// stored gives no match type at all.
struct LegacyFlagCase {
    const char* name;
    std::optional<QVariant> matchedFlag; // nothing: not stored
    std::optional<qint32> matchType; // nothing: not stored
    std::optional<qint64> expected; // what matchType reads
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const LegacyFlagCase& row, std::ostream* os)
{
    *os << row.name;
}

class SyncAccountingLegacyMatchFlag : public testing::TestWithParam<LegacyFlagCase> {};

// Follows one source through three paths that must agree on the match type: the typed and generic
// accessors, the pruned object, and a flag stored through setDataValue. The flag has to be derived
// on reading in the first path, because nothing has converted it yet.
TEST_P(SyncAccountingLegacyMatchFlag, ReadsThroughAccessorsAndPruning)
{
    const LegacyFlagCase& row = GetParam();
    // As received: the undeclared flag sits in the data like any field another client wrote.
    ORVCSyncAccountingLineItemSource source;
    source.setSourceType(QStringLiteral("ofx"));
    if (row.matchType)
        source.setMatchType(*row.matchType);
    // The flag goes straight into data() because setDataValue would derive and store the match
    // type at once, as the last block of this test shows. The accessors would then find a stored
    // match type and their own handling of the flag would go untested.
    if (row.matchedFlag)
        source.data().insert(ORVCSyncAccountingLineItemSource::LegacyMatchedFlagKey, *row.matchedFlag);

    EXPECT_EQ(source.hasValueForProperty(QStringLiteral("matchType")), row.expected.has_value());
    EXPECT_EQ(source.matchType(), row.expected);
    const QVariant read = source.dataValueForKey(QStringLiteral("matchType"));
    // An absent value is an invalid QVariant. Its toLongLong() would give 0, so the number is
    // compared only in rows that expect one.
    EXPECT_EQ(read.isValid(), row.expected.has_value());
    if (row.expected) {
        EXPECT_EQ(read.toLongLong(), *row.expected);
    }
    // Absent fields stay absent.
    EXPECT_FALSE(source.hasValueForProperty(QStringLiteral("details")));
    EXPECT_FALSE(source.dataValueForKey(QStringLiteral("details")).isValid());

    // Pruning turns the derived value into a stored one before the legacy key goes. For the row
    // TrueFlag the data starts with sourceType and the flag set to true, and the pruned object has
    // matchType 2 and no flag. Dropping the key without that step would lose the match.
    const auto pruned = std::dynamic_pointer_cast<ORVCSyncAccountingLineItemSource>(source.syncObjectByPruningUndefinedFields());
    ASSERT_TRUE(pruned);
    EXPECT_EQ(pruned->matchType(), row.expected);
    EXPECT_FALSE(pruned->data().contains(ORVCSyncAccountingLineItemSource::LegacyMatchedFlagKey));
    EXPECT_EQ(pruned->data().contains(QStringLiteral("matchType")), row.expected.has_value());
    EXPECT_FALSE(pruned->data().contains(QStringLiteral("details")));

    // Storing the flag the generic way derives the match type only when none is stored.
    if (row.matchedFlag) {
        // The rows that have a flag also have an expected value, which is why it is dereferenced
        // below without a check. A new row with a flag must keep to this. For
        // TrueFlagWithMatchType the stored 3 stays, although the flag alone would give 2.
        ORVCSyncAccountingLineItemSource stored;
        if (row.matchType)
            stored.setMatchType(*row.matchType);
        stored.setDataValue(*row.matchedFlag, ORVCSyncAccountingLineItemSource::LegacyMatchedFlagKey);
        EXPECT_EQ(stored.data().value(QStringLiteral("matchType")).toLongLong(), *row.expected);
    }
}

// The rows form the whole rule: a stored match type wins over the flag, a true flag gives 2, a
// false or null flag gives 1, and with neither there is no value. The first field becomes part of
// the test name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SyncAccountingLegacyMatchFlag,
                         testing::Values(LegacyFlagCase{"TrueFlag", QVariant(true), std::nullopt, 2},
                                         LegacyFlagCase{"FalseFlag", QVariant(false), std::nullopt, 1},
                                         LegacyFlagCase{"NullFlag", ORVCSyncValue::null(), std::nullopt, 1},
                                         LegacyFlagCase{"TrueFlagWithMatchType", QVariant(true), 3, 3},
                                         LegacyFlagCase{"FalseFlagWithMatchType", QVariant(false), 2, 2},
                                         LegacyFlagCase{"NoFlagWithMatchType", std::nullopt, 3, 3},
                                         LegacyFlagCase{"Neither", std::nullopt, std::nullopt, std::nullopt}),
                         [](const testing::TestParamInfo<LegacyFlagCase>& info) { return std::string(info.param.name); });

TEST(SyncAccountingLegacyMatchFlagXML, AReceivedFlagReadsAsMatchType)
{
    // The nested LineItem and LineItemSource elements are turned into objects by their type names,
    // so the classes have to be registered before the document is read.
    ORVCSyncAccountingRecords::registerSyncEntityClasses();
    const QByteArray document = "<entity type=\"Transaction\" id=\"T-9\"><collection type=\"array\" name=\"lineItems\">"
                                "<record type=\"LineItem\" name=\"element\"><field type=\"string\" name=\"identifier\">a</field>"
                                "<collection type=\"array\" name=\"lineItemSources\"><record type=\"LineItemSource\" name=\"element\">"
                                "<field type=\"bool\" name=\"matchedFlag\">yes</field>"
                                "<field type=\"string\" name=\"sourceIdentifier\">fitid-1</field>"
                                "<field type=\"string\" name=\"sourceType\">ofx</field>"
                                "</record></collection></record></collection></entity>";
    orv::Error error;
    const auto transaction = std::dynamic_pointer_cast<ORVCSyncAccountingTransaction>(ORVCSyncEntity::syncEntityFromData(document, &error));
    ASSERT_TRUE(transaction) << qPrintable(error.debugDescription());
    const auto line = transaction->lineItemWithIdentifier(QStringLiteral("a"));
    ASSERT_TRUE(line);
    // value(0) gives an invalid variant when the list is empty, where at(0) would be out of range.
    // A lost source therefore ends in the assertion below.
    const auto source =
        std::dynamic_pointer_cast<ORVCSyncAccountingLineItemSource>(ORVCSyncValue::object(line->lineItemSources().value(0)));
    ASSERT_TRUE(source);
    // The text "yes" of the bool field is read as true, and a true flag without a stored match
    // type gives 2.
    EXPECT_EQ(source->matchType(), 2);
    EXPECT_TRUE(source->details().isNull());
    const auto pruned = std::dynamic_pointer_cast<ORVCSyncAccountingLineItemSource>(source->syncObjectByPruningUndefinedFields());
    EXPECT_EQ(pruned->data().value(QStringLiteral("matchType")).toLongLong(), 2);
    EXPECT_FALSE(pruned->data().contains(QStringLiteral("matchedFlag")));
}

// ---- Loan info

const orv::Calendar& conversionTestCalendar()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. It uses UTC like the dates of conversionTestDay; another zone could move midnight to
    // the neighbouring day and change the day of month in the rules.
    static const orv::Calendar calendar(QStringLiteral("UTC"));
    return calendar;
}

orv::Date conversionTestDay(int year, int month, int day)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(0, 0), QTimeZone::utc()));
}

struct LoanRuleCase {
    qint64 paymentsPerYear;
    std::optional<ORVFDateRecurrenceRule> expected;
};

// Payment date Friday 15 March 2024 (weekday 6), second payment date 29 March.
std::vector<LoanRuleCase> conversionTestLoanCases()
{
    // With the dates above, the yearly rule takes month 3 and day 15, the twice-monthly rule takes
    // both days, 15 and 29, and the rules for 26 and 52 take the weekday. The count 3 has no rule
    // of its own and falls back to a monthly rule without a day; 0 gives no rule.
    return {{1, scheduleForAnnualPayments(3, 15)},
            {2, scheduleForSemiAnnualPaymentsMonth1Month2(15, 3, std::nullopt)},
            {4, scheduleForQuarterlyPayments()},
            {12, scheduleForMonthlyPayments(15)},
            {24, scheduleForSemiMonthlyPayments(15, 29)},
            {26, scheduleForBiweeklyPayments(6)},
            {52, scheduleForWeeklyPayments(6)},
            {3, scheduleForMonthlyPayments(std::nullopt)},
            {0, std::nullopt}};
}

class SyncAccountingLoanInterval : public testing::TestWithParam<size_t> {};

TEST_P(SyncAccountingLoanInterval, RebuildsTheRuleFromNumbersAndStoresItBack)
{
    // The row is copied because conversionTestLoanCases() returns a temporary vector. A reference
    // to its element would dangle after this statement.
    const LoanRuleCase row = conversionTestLoanCases().at(GetParam());
    ORVCSyncAccountingLoanInfo loan(QStringLiteral("L-1"));
    // No archive is set on this loan, so the rule can come only from the count and the two dates.
    // The second date is set for each row, but only the row for 24 has a rule that uses it.
    loan.setPaymentsPerYear(row.paymentsPerYear);
    loan.setPaymentDate(conversionTestDay(2024, 3, 15));
    loan.setSecondPaymentDate(conversionTestDay(2024, 3, 29));
    const std::optional<ORVFDateRecurrenceRule> rebuilt = loan.paymentIntervalInCalendar(conversionTestCalendar());
    EXPECT_EQ(rebuilt, row.expected);

    // The other direction: storing the rule keeps its archive and its payments per year.
    ORVCSyncAccountingLoanInfo stored(QStringLiteral("L-2"));
    stored.setPaymentInterval(row.expected, conversionTestDay(2024, 3, 10), conversionTestCalendar());
    // The number comes from the rule, not from the row: the row for 3 expects a monthly rule, so
    // its stored count is that of the monthly rule. Without a rule the count is 0.
    const qint64 perYear = row.expected ? numberOfPaymentPeriodsPerYear(*row.expected) : 0;
    EXPECT_EQ(stored.paymentsPerYear(), perYear);
    EXPECT_EQ(stored.paymentIntervalInCalendar(conversionTestCalendar()), row.expected);
    EXPECT_EQ(stored.paymentIntervalData().isEmpty(), !row.expected);
    EXPECT_EQ(stored.paymentDate().has_value(), row.expected.has_value());
    if (row.expected && row.paymentsPerYear != 3) {
        // Without the archive the numbers and dates give the same rule back.
        stored.setPaymentIntervalData({});
        // Clearing removes the field itself after the call above has emptied it. With no archive
        // left, paymentIntervalInCalendar has to work from the stored count and dates. The check
        // below compares the payments per year, not the days of the rule.
        stored.clearValueForProperty(QStringLiteral("paymentIntervalData"));
        const auto fromNumbers = stored.paymentIntervalInCalendar(conversionTestCalendar());
        ASSERT_TRUE(fromNumbers);
        EXPECT_EQ(numberOfPaymentPeriodsPerYear(*fromNumbers), perYear);
    }
}

// The range excludes its end, so it gives the indices 0 to 8 for the nine rows of
// conversionTestLoanCases(). A row added there doesn't run until the 9 is raised, and with fewer
// rows at() would throw.
INSTANTIATE_TEST_SUITE_P(PaymentsPerYear, SyncAccountingLoanInterval, testing::Range<size_t>(0, 9),
                         [](const testing::TestParamInfo<size_t>& info) {
                             // Names such as Per24 come from the count, so two rows can't share
                             // the same payments per year: googletest needs unique names.
                             return "Per" + std::to_string(conversionTestLoanCases().at(info.param).paymentsPerYear);
                         });

TEST(SyncAccountingLoanTwiceMonthly, FirstTwoPaymentsInOneMonth)
{
    // From 10 January the next payments are 15 January and 1 February, which lie in different
    // months, so the pair moves on to 1 and 15 February. From 20 January those two are next
    // anyway. Both reference days must store the same pair.
    for (int referenceDay : {10, 20}) {
        ORVCSyncAccountingLoanInfo loan(QStringLiteral("L-1"));
        loan.setPaymentInterval(scheduleForSemiMonthlyPayments(1, 15), conversionTestDay(2025, 1, referenceDay), conversionTestCalendar());
        EXPECT_EQ(loan.paymentsPerYear(), 24);
        EXPECT_EQ(loan.paymentDate(), conversionTestDay(2025, 2, 1)) << "from 1/" << referenceDay;
        EXPECT_EQ(loan.secondPaymentDate(), conversionTestDay(2025, 2, 15)) << "from 1/" << referenceDay;
    }
}

TEST(SyncAccountingLoanTwiceMonthly, AMonthlyRuleStoresOnePaymentDate)
{
    ORVCSyncAccountingLoanInfo loan(QStringLiteral("L-1"));
    // A second date left over from an earlier rule must not survive a rule with one payment a
    // month. It is stored as null rather than removed. The first payment is 5 February because the
    // reference day, 10 January, is already past the 5th.
    loan.setSecondPaymentDate(conversionTestDay(2020, 1, 1));
    loan.setPaymentInterval(scheduleForMonthlyPayments(5), conversionTestDay(2025, 1, 10), conversionTestCalendar());
    EXPECT_EQ(loan.paymentDate(), conversionTestDay(2025, 2, 5));
    EXPECT_FALSE(loan.secondPaymentDate());
    EXPECT_TRUE(ORVCSyncValue::isNull(loan.data().value(QStringLiteral("secondPaymentDate"))));
    loan.setPaymentInterval(std::nullopt, std::nullopt, conversionTestCalendar());
    EXPECT_EQ(loan.paymentsPerYear(), 0);
    EXPECT_FALSE(loan.paymentDate());
    EXPECT_TRUE(ORVCSyncValue::isNull(loan.data().value(QStringLiteral("paymentIntervalData"))));
}

TEST(SyncAccountingLoanArchive, AnArchiveOfAnotherClassIsIgnored)
{
    ORVCSyncAccountingLoanInfo loan(QStringLiteral("L-1"));
    loan.setPaymentIntervalData(
        ORVCSyncObject::archiveSyncValue(QVariant::fromValue(ORVCSyncEntityReference(QStringLiteral("Account"), QStringLiteral("A-1")))));
    // Makes sure that an archive really is stored. If it were empty, the rule below would come
    // from the numbers anyway and the test would say nothing about an archive of another class.
    ASSERT_FALSE(loan.paymentIntervalData().isEmpty());
    loan.setPaymentsPerYear(12);
    loan.setPaymentDate(conversionTestDay(2024, 3, 15));
    // Neither the readable archive of an entity reference nor the plain bytes set below hold a
    // rule. In both cases the loan falls back to its numbers: 12 payments a year and the 15th give
    // a monthly rule on day 15.
    EXPECT_EQ(loan.paymentIntervalInCalendar(conversionTestCalendar()), scheduleForMonthlyPayments(15));
    loan.setPaymentIntervalData(QByteArray("not an archive"));
    EXPECT_EQ(loan.paymentIntervalInCalendar(conversionTestCalendar()), scheduleForMonthlyPayments(15));
}

TEST(SyncAccountingLoanReferenceDate, FallsBackToThePaymentDate)
{
    // Three steps of the lookup: with no dates the answer is empty, then the payment date stands
    // in, and a reference date of its own takes over once it is set.
    ORVCSyncAccountingLoanInfo loan(QStringLiteral("L-1"));
    EXPECT_FALSE(loan.referenceDate());
    loan.setPaymentDate(conversionTestDay(2024, 3, 15));
    EXPECT_EQ(loan.referenceDate(), conversionTestDay(2024, 3, 15));
    loan.setReferenceDate(conversionTestDay(2023, 1, 1));
    EXPECT_EQ(loan.referenceDate(), conversionTestDay(2023, 1, 1));
}

TEST(SyncAccountingLoanCompounding, FilledAfterAMergeOfVersionsThatLackIt)
{
    // No version has a compounding count. The merge takes 26 payments a year from the remote, the
    // side that changed it, and the missing count is then filled from the merged value. Filling it
    // from the local version or the base would give 12.
    ORVCSyncAccountingLoanInfo base(QStringLiteral("L-1"));
    base.setPaymentsPerYear(12);
    ORVCSyncAccountingLoanInfo remote(QStringLiteral("L-1"));
    remote.setPaymentsPerYear(26);
    ORVCSyncAccountingLoanInfo local(QStringLiteral("L-1"));
    local.setPaymentsPerYear(12);
    local.setInterestRate(orv::Decimal::fromString(u"0.05"));
    orv::Error error;
    const auto merged = std::dynamic_pointer_cast<ORVCSyncAccountingLoanInfo>(
        ORVCSyncEntity::syncObjectByMergingBase(&base, &remote, &local, false, &error));
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->compoundingPerYear(), 26);

    // Without payments per year either, the compounding is stored as null.
    ORVCSyncAccountingLoanInfo bare(QStringLiteral("L-2"));
    ASSERT_TRUE(bare.validateSelfForSync(&error));
    EXPECT_TRUE(ORVCSyncValue::isNull(bare.data().value(QStringLiteral("compoundingPerYear"))));
    // A stored compounding count stays.
    ORVCSyncAccountingLoanInfo kept(QStringLiteral("L-3"));
    kept.setPaymentsPerYear(12);
    kept.setCompoundingPerYear(365);
    ASSERT_TRUE(kept.validateSelfForSync(&error));
    EXPECT_EQ(kept.compoundingPerYear(), 365);
}

// ---- Budget item

TEST(SyncAccountingBudgetItem, IrregularAmountsKeepTheirRoundedAverage)
{
    const auto twoDecimals = ORVFDecimalNumberHandler::decimalNumberHandlerWithRoundingMode(0, 2, 0, 0, 0, 0);
    QList<orv::Decimal> amounts;
    // Eleven months of 100 and one of 100.06: the average is 100.005.
    for (int i = 0; i < 11; ++i)
        amounts.append(orv::Decimal(100));
    amounts.append(orv::Decimal::fromString(u"100.06"));
    ORVCSyncAccountingBudgetItem item(QStringLiteral("B-1"));
    // The sum is 1200.06, and divided by 12 it gives 100.005. With two decimals the expected
    // amount is 100.01, so the half is rounded up. The twelve single amounts are kept beside the
    // rounded one.
    item.setIrregularAmounts(amounts, 8, *twoDecimals);
    EXPECT_EQ(item.amount(), orv::Decimal::fromString(u"100.01"));
    EXPECT_EQ(item.amountInterval(), 8);
    EXPECT_EQ(item.irregularAmounts().size(), 12);
    EXPECT_TRUE(item.hasIrregularAmountsUsingBehavior(*twoDecimals));

    // 100.02 no longer matches the rounded average 100.01, so the list of irregular amounts can't
    // describe the item any more and is replaced by null.
    item.setAmount(orv::Decimal::fromString(u"100.02"), 8);
    EXPECT_FALSE(item.hasIrregularAmountsUsingBehavior(*twoDecimals));
    EXPECT_TRUE(ORVCSyncValue::isNull(item.data().value(QStringLiteral("irregularAmounts"))));

    // Another interval or no amounts change nothing.
    item.setIrregularAmounts(amounts, 4, *twoDecimals);
    // The call above has valid amounts with interval 4, and this one has interval 8 with no
    // amounts, for which there is no average. Both must leave the amount at 100.02 and bring no
    // list back.
    item.setIrregularAmounts({}, 8, *twoDecimals);
    EXPECT_EQ(item.amount(), orv::Decimal::fromString(u"100.02"));
    EXPECT_FALSE(item.hasIrregularAmountsUsingBehavior(*twoDecimals));
}

} // namespace
