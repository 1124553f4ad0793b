// The payee spending calculation over the spending book with a split purchase at "Depot": payee
// groups by normalised title with their amounts, counts and best line items for both periods, the
// payee and source limits, the comparison pass that runs whatever the report asks, cancellation
// during the load and between groups, and the optional line-item calls.
#include "SpendingReports/Presenters/ORVPayeeSpendingRows.h"
#include "SpendingReports/Presenters/ORVPayeeSpendingSummaryOperation.h"
#include "app/SpendingReports/SpendingTestBook.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Reports/Payees/ORVCAccountingPayeeMatch.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"

#include <gtest/gtest.h>

using reporttest::dec;
using spendingtest::noon;

namespace {

// Reads the instant in UTC and drops the time of day, so a boundary at local midnight east of UTC
// would print as the day before.
QString payeeTestsDay(const orv::Date& date)
{
    return date.toQDateTime().toUTC().date().toString(Qt::ISODate);
}

// Records every call as text; line items by the title and account of their transaction.
class PayeeRecordingConsumer : public ORVPayeeSpendingSummaryOperationConsumer {
public:
    // One log for all callbacks, so a comparison of the whole list checks the order between kinds
    // of call as well as their contents. A star after the first word marks the comparison pass.
    QStringList calls;
    bool takesLineItems = false;
    // Counts the questions about line items apart from the log, because a test compares the log as
    // a whole and an extra entry would change it.
    int asked = 0;
    // Cancels the operation when the payee of this title arrives.
    QString cancelAtPayee;
    // May be left unset: payee entries then show "?" for each line item and line entries show an
    // empty text.
    std::function<QString(const orv::ManagedObjectID&)> describe;

    void payeeSpendingDetailsPayeeSummaryOperationDidStart(ORVPayeeSpendingSummaryOperation*, const orv::Date& startDate,
                                                           const orv::Date& endDate, bool comparison,
                                                           const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) override
    {
        calls << QStringLiteral("start%1 %2..%3 %4")
                     .arg(comparison ? QStringLiteral("*") : QString(), payeeTestsDay(startDate), payeeTestsDay(endDate),
                          currencyInfo ? currencyInfo->code() : QStringLiteral("none"));
    }
    void payeeSpendingDetailsPayeeSummaryOperationProcessPayee(ORVPayeeSpendingSummaryOperation* operation,
                                                               const ORVCAccountingPayeeMatch& payee, const QString& title,
                                                               const QList<orv::ManagedObjectID>& lineItemIDs,
                                                               const ORVReportAmount& amount, qint64 count, bool comparison) override
    {
        // The IDs are kept in the order they arrive, so the expected strings also pin the order of
        // a payee's line items.
        QStringList lines;
        for (const auto& id : lineItemIDs)
            lines << (describe ? describe(id) : QStringLiteral("?"));
        // The first arg() call fills %1 to %4 in one go; the later ones fill the lowest marker
        // left, %5 for the count and then %6 for the line items. A title that itself held a marker
        // such as %1 would be filled by mistake, so test titles must not contain one.
        calls << QStringLiteral("payee%1 %2 [%3] %4 x%5 {%6}")
                     .arg(comparison ? QStringLiteral("*") : QString(), title, payee.matchTitle(),
                          amount.amount ? amount.amount->toString() : QStringLiteral("unavailable"))
                     .arg(count)
                     .arg(lines.join(QStringLiteral(", ")));
        // Runs after the entry is logged, so the payee that triggers the cancellation still
        // appears in the log. Only the title is compared, so a payee of the comparison pass
        // triggers it too.
        if (title == cancelAtPayee)
            operation->cancel();
    }
    void payeeSpendingDetailsPayeeSummaryOperationDidFinishProcessing(ORVPayeeSpendingSummaryOperation*, bool finished) override
    {
        // The flag is logged as given, which lets a test tell a completed run from a cancelled one
        // that still reports its end.
        calls << (finished ? QStringLiteral("finish YES") : QStringLiteral("finish NO"));
    }
    bool payeeSpendingDetailsPayeeSummaryOperationTakesLineItems() const override
    {
        // The callback is const but has to count. The cast is well defined because consumer()
        // creates the object as non-const.
        ++const_cast<PayeeRecordingConsumer*>(this)->asked;
        return takesLineItems;
    }
    void payeeSpendingDetailsPayeeSummaryOperationProcessLineItem(ORVPayeeSpendingSummaryOperation*, const orv::ManagedObjectID& lineItemID,
                                                                  const QString& accountName, const QString&, bool comparison) override
    {
        // The account shows up twice on purpose: once inside describe(), read from the line item,
        // and once as the name the operation passed. "line Depot Visa Visa" therefore shows that
        // the two agree.
        calls << QStringLiteral("line%1 %2 %3")
                     .arg(comparison ? QStringLiteral("*") : QString(), describe ? describe(lineItemID) : QString(), accountName);
    }
    QStringList starting(const QString& prefix) const
    {
        // The prefix chooses the pass. "payee" finds the entries of both, "payee*" those of the
        // comparison alone, and "payee Depot" cannot match "payee* Depot" because of the star.
        QStringList found;
        for (const auto& call : calls)
            if (call.startsWith(prefix))
                found << call;
        return found;
    }
};

// Cancels itself as its work begins: the load runs with the cancellation standing.
class PayeeCancelledWhileLoading : public ORVPayeeSpendingSummaryOperation {
public:
    using ORVPayeeSpendingSummaryOperation::ORVPayeeSpendingSummaryOperation;

protected:
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override
    {
        // Has to come before the base call: the base work must begin with the cancellation already
        // set, which a consumer could not arrange because its first callback comes later.
        cancel();
        return ORVPayeeSpendingSummaryOperation::performOperationWithAccountingContext(context, error);
    }
};

// Owns the book that the operations read. It has to outlive the consumers it hands out, as their
// describe function points back to it.
struct PayeeBook {
    spendingtest::SpendingBook spending;

    PayeeBook()
    {
        auto& b = spending.book;
        // A Visa purchase split between Groceries and Home, and a card payment from Checking.
        b.book(spending.visa, {b.groceries, spending.home}, {"-50", "-20"}, noon(2026, 2, 25), QStringLiteral("Depot"));
        // Both ends of this payment are accounts the reports use as sources, which makes it the
        // test case for a transfer that must not count as spending.
        b.book(b.checking, spending.visa, "-30", noon(2026, 2, 27), QStringLiteral("Card payment"));
        // The operation reads through a context of its own, made in run(), so the entries are
        // saved before any test starts one. EXPECT is used because the ASSERT macros return from
        // the function and cannot be used in a constructor.
        EXPECT_TRUE(b.save());
    }

    // The spending book's report as a payee configuration over the categories.
    ORVPayeeSpendingSummaryOperation::Configuration configuration(const QSet<QString>& categories, bool comparison = true) const
    {
        // The comparison flag has an effect only here; the source accounts, date range and period
        // index are then taken over from this configuration, so payee and spending reports cover
        // the same period.
        const auto spendingConfiguration = spending.configuration(comparison);
        auto payees = std::make_shared<ORVCAccountingReportPayeeSpendingConfiguration>();
        payees->setSourceAccounts(spendingConfiguration->sourceAccounts());
        auto destinations = std::make_shared<ORVCAccountingReportAccountConfiguration>();
        destinations->setIncludedAccountIDs(categories);
        // With both uncategorised groups off, only the IDs passed in count as destinations and the
        // expected sums depend on nothing else.
        destinations->setIncludeUncategorizedExpense(false);
        destinations->setIncludeUncategorizedIncome(false);
        // Tests change the returned configuration further, for example its source accounts or
        // payees, so they do that before the operation runs.
        payees->setDestinationAccounts(destinations);
        payees->setReportDateRange(spendingConfiguration->reportDateRange());
        payees->setDatePeriodIndexConfiguration(spendingConfiguration->datePeriodIndexConfiguration());
        return payees;
    }
    // The categories of Home and Food with their sub-categories.
    QSet<QString> homeAndFood() const
    {
        // Sub-categories are listed by their own IDs beside their parents, so a test can leave one
        // out or pass a single category without its children.
        return {spending.homeID, spending.utilitiesID, spending.waterID, spending.foodID, spending.book.groceriesID};
    }
    QSet<QString> food() const { return {spending.foodID, spending.book.groceriesID}; }
    // "<title> <account>" of the line item.
    QString describe(const orv::ManagedObjectID& id)
    {
        // Stays empty when the ID leads to no line item, or to one without a transaction or
        // account, so a wrong ID shows up as a gap in the log instead of a crash.
        QString text;
        // The ID comes from the operation's context, so the object is looked up again in the
        // book's own context and read inside its perform block. The text is returned right
        // afterwards, which relies on the block having finished by then.
        spending.book.perform([&] {
            const auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(spending.book.moc()->objectWithID(id));
            if (lineItem && lineItem->transaction() && lineItem->account())
                text = lineItem->transaction()->title() + QLatin1Char(' ') + lineItem->account()->name();
        });
        return text;
    }
    std::shared_ptr<PayeeRecordingConsumer> consumer()
    {
        auto made = std::make_shared<PayeeRecordingConsumer>();
        // Captures the fixture by pointer, so the consumer must not be called once the fixture is
        // gone.
        made->describe = [this](const orv::ManagedObjectID& id) { return describe(id); };
        return made;
    }
    QVariant run(const std::shared_ptr<ORVPayeeSpendingSummaryOperation>& operation)
    {
        // The parent context is set before start(), since the work begins there. The result is
        // read directly after start() returns, so this helper suits only an operation that
        // finishes within that call.
        operation->setParentContext(
            spending.book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false));
        operation->start();
        return operation->operationResult();
    }
};

} // namespace

// "Corner Market" and "CORNER MARKET." share the key cornermarket and become one payee of 100 with
// count 2. Depot's two splits, 50 for Groceries and 20 for Home, add up to 70 but belong to one
// purchase, so its count is 1 with a single Visa line item.
TEST(PayeeSpendingSummaryOperationTests, NormalisedTitlesMakeOnePayeeWithBothPeriodsAndSplitsCountOnce)
{
    PayeeBook fixture;
    const auto consumer = fixture.consumer();
    const auto& s = fixture.spending;
    const auto operation =
        std::make_shared<ORVPayeeSpendingSummaryOperation>(fixture.configuration(fixture.homeAndFood()), s.book.usdID, consumer);
    EXPECT_EQ(fixture.run(operation), QVariant(true));
    // The payee order is part of the check and does not follow the amounts: City Water with 50
    // comes before Depot with 70.
    EXPECT_EQ(consumer->calls,
              (QStringList{
                  "start 2026-01-01..2026-04-01 USD",
                  "payee Corner Market [cornermarket] 100 x2 {Corner Market Visa, CORNER MARKET. Visa}",
                  "payee City Water [citywater] 50 x2 {City Water Checking, City Water Checking}",
                  "payee Depot [depot] 70 x1 {Depot Visa}",
                  "payee Paint [paint] 10 x1 {Paint Checking}",
                  "start* 2025-10-01..2026-01-01 USD",
                  "payee* Corner Market [cornermarket] 80 x1 {Corner Market Visa}",
                  "finish YES",
              }))
        << consumer->calls.join(QLatin1Char('\n')).toStdString();
    // The log holds five payee calls but the question was put only twice, so it does not depend on
    // the number of payees. It is put even though this consumer declines.
    EXPECT_EQ(consumer->asked, 2) << "asked once per pass";

    // Over Food alone the split adds its Groceries line only.
    const auto food = fixture.consumer();
    fixture.run(std::make_shared<ORVPayeeSpendingSummaryOperation>(fixture.configuration(fixture.food()), s.book.usdID, food));
    // The 20 for Home falls out because Home is not among the categories, while the count and the
    // Visa line item stay the same.
    EXPECT_TRUE(food->starting(QStringLiteral("payee Depot")) == QStringList{"payee Depot [depot] 50 x1 {Depot Visa}"})
        << food->calls.join(QLatin1Char('\n')).toStdString();
}

TEST(PayeeSpendingSummaryOperationTests, PayeeSpecifiersAndSourcesLimitBothPassesAndATransferIsNotSummed)
{
    PayeeBook fixture;
    const auto& s = fixture.spending;
    {
        auto configuration = fixture.configuration(fixture.homeAndFood());
        // The specifier is built from lower-case text and still has to find both spellings in the
        // book, since matching goes by the normalised title.
        configuration->setPayeeSpecifiers(QSet<ORVCAccountingPayeeMatch>{
            ORVCAccountingPayeeMatch::payeeSpecifierForTransactionTitle(QStringLiteral("corner market"), 1)});
        const auto consumer = fixture.consumer();
        fixture.run(std::make_shared<ORVPayeeSpendingSummaryOperation>(configuration, s.book.usdID, consumer));
        // The bare prefix picks up both passes, so this also shows that the payee limit holds for
        // the comparison period.
        EXPECT_EQ(consumer->starting(QStringLiteral("payee")),
                  (QStringList{"payee Corner Market [cornermarket] 100 x2 {Corner Market Visa, CORNER MARKET. Visa}",
                               "payee* Corner Market [cornermarket] 80 x1 {Corner Market Visa}"}))
            << consumer->calls.join(QLatin1Char('\n')).toStdString();
    }
    {
        // Visa as a category too: the card payment is between two sources and sums nowhere.
        const auto consumer = fixture.consumer();
        // Without the rule for transfers, the payment of 30 from Checking would reach Visa as a
        // category and appear as a payee.
        fixture.run(
            std::make_shared<ORVPayeeSpendingSummaryOperation>(fixture.configuration({s.visaID, s.homeID}), s.book.usdID, consumer));
        EXPECT_TRUE(consumer->starting(QStringLiteral("payee Card payment")).isEmpty())
            << consumer->calls.join(QLatin1Char('\n')).toStdString();
        // Groceries is not in this set, so only Depot's 20 for Home remains. It also shows that
        // making Visa a category does not stop Visa purchases from counting.
        EXPECT_EQ(consumer->starting(QStringLiteral("payee Depot")), QStringList{"payee Depot [depot] 20 x1 {Depot Visa}"})
            << consumer->calls.join(QLatin1Char('\n')).toStdString();
    }
    {
        // Checking alone as the source: the Visa purchases are gone.
        auto configuration = fixture.configuration(fixture.homeAndFood());
        auto checkingOnly = std::make_shared<ORVCAccountingReportAccountConfiguration>();
        checkingOnly->setIncludedAccountIDs(QSet<QString>{s.book.checkingID});
        configuration->setSourceAccounts(checkingOnly);
        const auto consumer = fixture.consumer();
        fixture.run(std::make_shared<ORVPayeeSpendingSummaryOperation>(configuration, s.book.usdID, consumer));
        // The prefix would also find comparison entries. None is expected, because the one earlier
        // Corner Market purchase of 80 was paid by Visa as well.
        EXPECT_EQ(consumer->starting(QStringLiteral("payee")),
                  (QStringList{"payee City Water [citywater] 50 x2 {City Water Checking, City Water Checking}",
                               "payee Paint [paint] 10 x1 {Paint Checking}"}))
            << consumer->calls.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(PayeeSpendingSummaryOperationTests, TheComparisonPassRunsWithoutAComparisonPeriod)
{
    PayeeBook fixture;
    const auto& s = fixture.spending;
    const auto consumer = fixture.consumer();
    // The false leaves the comparison out of the configuration, yet the pass is expected to run
    // over the three months before the report period.
    fixture.run(std::make_shared<ORVPayeeSpendingSummaryOperation>(fixture.configuration(fixture.food(), false), s.book.usdID, consumer));
    EXPECT_EQ(consumer->starting(QStringLiteral("start")),
              (QStringList{"start 2026-01-01..2026-04-01 USD", "start* 2025-10-01..2026-01-01 USD"}));
    EXPECT_EQ(consumer->starting(QStringLiteral("payee*")), QStringList{"payee* Corner Market [cornermarket] 80 x1 {Corner Market Visa}"})
        << consumer->calls.join(QLatin1Char('\n')).toStdString();
    // Stops the test here if the log is empty, because last() must not be called on an empty list.
    ASSERT_GE(consumer->calls.size(), 1) << "a log of every call, ending with the finish";
    EXPECT_EQ(consumer->calls.last(), "finish YES");
}

TEST(PayeeSpendingSummaryOperationTests, CancellationDuringTheLoadSaysNothingAndBetweenGroupsEndsEachPass)
{
    PayeeBook fixture;
    const auto& s = fixture.spending;
    {
        const auto consumer = fixture.consumer();
        const auto operation =
            std::make_shared<PayeeCancelledWhileLoading>(fixture.configuration(fixture.homeAndFood()), s.book.usdID, consumer);
        // A cancellation that stands during the load gives a false result and an empty log,
        // without even a start or finish call.
        EXPECT_EQ(fixture.run(operation), QVariant(false));
        EXPECT_TRUE(consumer->calls.isEmpty()) << consumer->calls.join(QLatin1Char('\n')).toStdString();
    }
    {
        const auto consumer = fixture.consumer();
        // Line items are switched on so that their absence from the log is due to the cancellation
        // and not to a consumer that declined them.
        consumer->takesLineItems = true;
        consumer->cancelAtPayee = QStringLiteral("Corner Market");
        const auto operation =
            std::make_shared<ORVPayeeSpendingSummaryOperation>(fixture.configuration(fixture.homeAndFood()), s.book.usdID, consumer);
        EXPECT_EQ(fixture.run(operation), QVariant(false));
        // The cancellation comes from within the first payee's callback. That payee stays, the
        // other three and all line items are dropped, the comparison pass still announces its
        // start but delivers no payee, and the finish call arrives with NO.
        EXPECT_EQ(consumer->calls,
                  (QStringList{"start 2026-01-01..2026-04-01 USD",
                               "payee Corner Market [cornermarket] 100 x2 {Corner Market Visa, CORNER MARKET. Visa}",
                               "start* 2025-10-01..2026-01-01 USD", "finish NO"}))
            << "no more payee or line-item calls once cancelled\n"
            << consumer->calls.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(PayeeSpendingSummaryOperationTests, LineItemCallsComeOnlyForAConsumerThatTakesThem)
{
    PayeeBook fixture;
    const auto& s = fixture.spending;
    const auto consumer = fixture.consumer();
    consumer->takesLineItems = true;
    fixture.run(std::make_shared<ORVPayeeSpendingSummaryOperation>(fixture.configuration(fixture.homeAndFood()), s.book.usdID, consumer));
    // Each pass lists the line items of its payees in payee order: two for Corner Market, two for
    // City Water, one each for Depot and Paint, then the single one of the comparison.
    EXPECT_EQ(consumer->starting(QStringLiteral("line")),
              (QStringList{"line Corner Market Visa Visa", "line CORNER MARKET. Visa Visa", "line City Water Checking Checking",
                           "line City Water Checking Checking", "line Depot Visa Visa", "line Paint Checking Checking",
                           "line* Corner Market Visa Visa"}))
        << consumer->calls.join(QLatin1Char('\n')).toStdString();
    // After the pass's payees, before the next pass.
    const qsizetype lastPayee = consumer->calls.indexOf(QStringLiteral("payee Paint [paint] 10 x1 {Paint Checking}"));
    // If the payee entry were missing, indexOf() would give -1 and this would read entry 0, the
    // start call, so the check fails cleanly. value() also tolerates an index past the end.
    EXPECT_EQ(consumer->calls.value(lastPayee + 1), QStringLiteral("line Corner Market Visa Visa"));
}

TEST(PayeeSpendingSummaryOperationTests, PayeeRowsAnswerTheirNameAndMatchInTheLayoutBySpecifier)
{
    const auto specifier = ORVCAccountingPayeeMatch::payeeSpecifierForTransactionTitle(QStringLiteral("Corner Market"), 1);
    const auto shouting = ORVCAccountingPayeeMatch::payeeSpecifierForTransactionTitle(QStringLiteral("CORNER MARKET."), 1);
    const auto other = ORVCAccountingPayeeMatch::payeeSpecifierForTransactionTitle(QStringLiteral("Depot"), 1);
    auto summary = std::make_shared<ORVPayeeSpendingReportSummary>();
    summary->title = QStringLiteral("Corner Market");
    summary->setPayeeSpecifier(specifier);
    EXPECT_EQ(summary->name(), QStringLiteral("Corner Market"));
    // The name must be reachable by key as well as by the method, and both follow the title.
    EXPECT_EQ(summary->valueForKey(QStringLiteral("name")).toString(), QStringLiteral("Corner Market"));
    EXPECT_EQ(summary->amount.amount, dec("0")) << "starts at zero";

    // No title is set on this row or the next, so the layout match can only come from the
    // specifier, here built from the other spelling.
    auto same = std::make_shared<ORVPayeeSpendingReportSummary>();
    same->setPayeeSpecifier(shouting);
    auto different = std::make_shared<ORVPayeeSpendingReportSummary>();
    different->setPayeeSpecifier(other);
    auto item = std::make_shared<ORVCategorySpendingDetailsPayeeItem>();
    item->setPayeeSpecifier(specifier);
    EXPECT_TRUE(summary->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(same)));
    EXPECT_FALSE(summary->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(different)));
    EXPECT_FALSE(summary->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(item))) << "another row class";
    // Asked from the other side too: an equal specifier does not make rows of different classes
    // equivalent in either direction.
    EXPECT_FALSE(item->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(summary)));
}

TEST(PayeeSpendingSummaryOperationTests, AForeignPurchaseWithoutARateIsUnavailableNeverCountedAtOne)
{
    PayeeBook fixture;
    auto& b = fixture.spending.book;
    // 10 euros at "Euro Bistro" from the euro account, no rate from euros to dollars.
    b.book(b.euros, b.groceries, "-10", noon(2026, 2, 3), QStringLiteral("Euro Bistro"));
    ASSERT_TRUE(b.save());
    // Comparison is off, but that pass still runs; the prefix "payee Euro" used below looks at the
    // main period only.
    auto configuration = fixture.configuration(fixture.food(), false);
    auto sources = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    // The euro account has to be named as a source here, otherwise the purchase would be left out
    // and the missing rate never met.
    sources->setIncludedAccountIDs(QSet<QString>{b.checkingID, fixture.spending.visaID, b.eurosID});
    configuration->setSourceAccounts(sources);
    const auto consumer = fixture.consumer();
    // A missing rate does not make the run fail: the result is still true.
    EXPECT_EQ(fixture.run(std::make_shared<ORVPayeeSpendingSummaryOperation>(configuration, b.usdID, consumer)), QVariant(true));
    // The payee keeps its count and line item, and only the amount is empty, which the consumer
    // writes as "unavailable". Treating the rate as one would have shown 10.
    EXPECT_EQ(consumer->starting(QStringLiteral("payee Euro")),
              QStringList{"payee Euro Bistro [eurobistro] unavailable x1 {Euro Bistro Euro Account}"})
        << consumer->calls.join(QLatin1Char('\n')).toStdString();
}
