// The transaction report's calculation over a small book: the call order, which transactions are
// admitted and which line item stands for each, the totals against figures worked out by hand
// (in dollars, euros converted at the stored rate, pounds without a rate), and cancellation.
#include "Reports/Presenters/ORVLineItemReportOperation.h"
#include "app/Reports/ReportTestBook.h"

#include "TransactionEntry/Presenters/ORVLineItemTableSortKeys.h"
#include "TransactionEntry/Public/ORVLineItemTableSorting.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Reports/Payees/ORVCAccountingPayeeMatch.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "platform/store/ManagedObjectContext.h"

#include "platform/store/FetchRequest.h"
#include <gtest/gtest.h>

using reporttest::day;
using reporttest::dec;

namespace {

// One joined string lets a single comparison check content, order and number of the entries, and a
// failure prints the whole sequence.
QString operationTestsText(const QStringList& list)
{
    return list.join(QStringLiteral(" | "));
}

// Records every call, in order, as text; can cancel its operation at the first account.
class RecordingConsumer : public ORVLineItemReportOperationConsumer {
public:
    QStringList calls;
    // Line items of all account calls, appended in the order they arrive; OperationBook::titles()
    // turns them into text after the run.
    QList<orv::ManagedObjectID> ids;
    ORVReportAmount withdrawals;
    ORVReportAmount deposits;
    // Both dates stay unset when the report covers the entire range, so an empty value after a run
    // has a meaning of its own.
    std::optional<orv::Date> start;
    std::optional<orv::Date> end;
    bool cancelAtFirstAccount = false;

    void lineItemReportOperationDidBegin(ORVLineItemReportOperation*, const std::optional<orv::Date>& startDate,
                                         const std::optional<orv::Date>& endDate,
                                         const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) override
    {
        start = startDate;
        end = endDate;
        // A run without a currency is recorded as "begin none" instead of dereferencing a null
        // pointer.
        calls << QStringLiteral("begin %1").arg(currencyInfo ? currencyInfo->code() : QStringLiteral("none"));
    }
    void lineItemReportOperationProcessAccount(ORVLineItemReportOperation* operation, const QString& accountName, const QString&,
                                               const QList<orv::ManagedObjectID>& lineItemObjectIDs) override
    {
        calls << QStringLiteral("account %1").arg(accountName);
        ids += lineItemObjectIDs;
        // The cancellation comes from inside the callback, after the call was recorded, so this
        // account still shows in the list and only what follows it can be missing.
        if (cancelAtFirstAccount)
            operation->cancel();
    }
    void lineItemReportOperationProcessTotals(ORVLineItemReportOperation*, const ORVReportAmount& totalWithdrawals,
                                              const ORVReportAmount& totalDeposits) override
    {
        withdrawals = totalWithdrawals;
        deposits = totalDeposits;
        calls << QStringLiteral("totals");
    }
    void lineItemReportOperationDidFinishProcessing(ORVLineItemReportOperation*, bool finished) override
    {
        calls << QStringLiteral("finish %1").arg(finished ? QStringLiteral("YES") : QStringLiteral("NO"));
    }
};

// The book of the operation's tests; March 2026 is period 0 of the reports' monthly series.
struct OperationBook {
    reporttest::Book book;
    ORVCAccountingLineItemRef transferChecking;
    OperationBook()
    {
        // The amounts are signed as the first account sees them: -150 leaves Checking for
        // groceries, 100 arrives there from salary. A null in place of a category makes that side
        // uncategorised.
        auto& b = book;
        b.book(b.checking, b.groceries, "-150", day(3, 5), QStringLiteral("Market"));
        b.book(b.checking, b.salary, "100", day(3, 10), QStringLiteral("Pay"));
        transferChecking = b.book(b.checking, {b.savings}, {"-40"}, day(3, 12), QStringLiteral("Move"), b.transfer);
        b.book(b.checking, b.groceries, "0", day(3, 14), QStringLiteral("Zero"));
        b.book(b.checking, {nullptr}, {"-20"}, day(3, 16), QStringLiteral("Unfiled spend"));
        b.book(b.checking, {nullptr}, {"30"}, day(3, 18), QStringLiteral("Unfiled income"), b.deposit);
        // Marked as an adjustment below. If the report counted it, the deposits would be 630
        // instead of 130.
        const auto adjusted = b.book(b.checking, {nullptr}, {"500"}, day(3, 19), QStringLiteral("Adjustment"), b.deposit);
        b.book(b.euros, b.groceries, "-10", day(3, 20), QStringLiteral("Cafe"));
        // Lies before period 0, so only a report over the entire date range shows it.
        b.book(b.checking, b.groceries, "-999", day(2, 20), QStringLiteral("Old"));
        b.perform([&] {
            EXPECT_TRUE(adjusted->transaction()->setAdjustment(true));
            const auto rates = orvcExchangeRateContextExtension(*b.context);
            // One euro is worth 1.10 dollars from 1 January on, before any booking here, so the
            // café's -10 € become -11 $. Pounds get no rate, and the tests of unavailable totals
            // depend on that.
            EXPECT_TRUE(rates && rates->setExchangeRate(dec("1.10"), b.eurID, b.usdID, std::nullopt, 0, true, day(1, 1)));
        });
        // The operation reads through a context of its own made from the engine, so the book has
        // to be saved before a run.
        EXPECT_TRUE(b.save());
    }

    std::shared_ptr<ORVCAccountingReportTransactionSpendingConfiguration> configuration(const QStringList& sources)
    {
        // The definition starts with March, which makes March the period 0 that the tests ask for.
        // Tests narrow the returned configuration before they hand it to an operation.
        const auto definition = reporttest::transactionReport(QStringLiteral("Test"), sources, reporttest::monthStart(3));
        return std::dynamic_pointer_cast<ORVCAccountingReportTransactionSpendingConfiguration>(definition->configuration());
    }

    // Runs the operation to its end on this thread in a read-only context of the engine.
    QVariant run(const std::shared_ptr<ORVLineItemReportOperation>& operation)
    {
        // The parent context must be in place before start(). Each run gets a new one, so no run
        // reads through objects that an earlier one loaded.
        operation->setParentContext(
            book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false));
        operation->start();
        // The result can be read right away because start() returns only when the operation has
        // ended.
        return operation->operationResult();
    }

    // A dollar transaction paid from the euro account at its own rate: 22 $ are 11 € (0.5).
    void bookAbroad()
    {
        book.perform([&] {
            auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
                ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, book.moc()));
            // ASSERT_TRUE returns from the innermost function, which is the lambda here, so a
            // failed step skips the rest of the booking instead of working on a null or half-built
            // transaction.
            ASSERT_TRUE(transaction);
            transaction->beginEditing();
            ASSERT_TRUE(transaction->setCurrency(book.usd));
            ASSERT_TRUE(transaction->setDate(day(3, 22)));
            ASSERT_TRUE(transaction->setTitle(QStringLiteral("Abroad")));
            ASSERT_TRUE(transaction->setTransactionType(book.withdrawal));
            const auto euroLine = transaction->insertNewLineItem();
            // The account comes before the amounts, since the rate and the third amount below are
            // in terms of this account's currency.
            euroLine->setAccount(book.euros);
            const auto category = transaction->insertNewLineItem();
            category->setAccount(book.groceries);
            ASSERT_TRUE(category->setTransactionAmount(dec("22")));
            orv::Error error;
            // -22 $ × 0.5 = -11 €: the amount in the transaction's currency, the rate, and the
            // amount in the account's currency. With the 22 $ on groceries the transaction sums to
            // zero.
            ASSERT_TRUE(euroLine->setTransactionAmount(dec("-22"), dec("0.5"), dec("-11"), &error))
                << error.debugDescription().toStdString();
            transaction->clearEditingHistory();
            ASSERT_TRUE(transaction->endEditing());
        });
        ASSERT_TRUE(book.save());
    }

    // The titles of the reported line items, in the order reported.
    QStringList titles(const QList<orv::ManagedObjectID>& ids)
    {
        // The ids come from the operation's context and are looked up again in the book's own one,
        // inside perform(). An id that gives no line item is skipped, so the list can be shorter
        // than the ids; a line without an account ends in a bare "@".
        QStringList found;
        book.perform([&] {
            for (const auto& id : ids)
                if (const auto line = std::dynamic_pointer_cast<ORVCAccountingLineItem>(book.moc()->objectWithID(id)))
                    found << line->transaction()->title() + QStringLiteral("@") + (line->account() ? line->account()->name() : QString());
        });
        return found;
    }
};

} // namespace

TEST(LineItemReportOperationTests, AccountsOfAPeriodInOrderWithTheTransferOnceAndTheTotalsConverted)
{
    OperationBook fixture;
    auto& book = fixture.book;
    const auto consumer = std::make_shared<RecordingConsumer>();
    const auto operation = std::make_shared<ORVLineItemReportOperation>(
        fixture.configuration({book.checkingID, book.savingsID, book.eurosID}), 0, book.usdID, consumer);
    // An operation that runs to its end without being cancelled answers true.
    EXPECT_EQ(fixture.run(operation), QVariant(true));
    // Checking is named six times because its lines, all on different days, are not merged into
    // one call.
    EXPECT_EQ(
        operationTestsText(consumer->calls),
        operationTestsText(QStringList{"begin USD", "account Euro Account", "account Checking", "account Checking", "account Checking",
                                       "account Checking", "account Checking", "account Checking", "totals", "finish YES"}))
        << "newest first; the adjustment and February left out";
    // Cafe leads with 20 March and Market closes with 5 March. The move of 12 March has a line in
    // Savings too, which is a source here as well, yet only its Checking line is listed.
    EXPECT_EQ(operationTestsText(fixture.titles(consumer->ids)),
              operationTestsText(QStringList{"Cafe@Euro Account", "Unfiled income@Checking", "Unfiled spend@Checking", "Zero@Checking",
                                             "Move@Checking", "Pay@Checking", "Market@Checking"}))
        << "the transfer between two source accounts appears once, with its main account's line item";
    ASSERT_TRUE(consumer->start && consumer->end);
    // The bounds are checked loosely: the start is no later than the first booking of March, and
    // the end lies after the last one but before 2 April. Whether the end is the last moment of
    // March or the first of April is left open.
    EXPECT_LE(*consumer->start, day(3, 5));
    EXPECT_GT(*consumer->end, day(3, 20));
    EXPECT_LT(*consumer->end, day(4, 2));
    // Withdrawals: −150 − 40 − 20 and −10 € at 1.10 = −11 $; deposits: 100 + 30; the zero line in neither.
    EXPECT_EQ(consumer->withdrawals.amount, dec("-221"));
    EXPECT_EQ(consumer->deposits.amount, dec("130"));
    // -221 + 130 = -91; the sum has an amount because both totals have one.
    EXPECT_EQ(consumer->withdrawals.adding(consumer->deposits).amount, dec("-91"));
}

TEST(LineItemReportOperationTests, HandWorkedTotalsOfCategoriesAndTheZeroLine)
{
    OperationBook fixture;
    auto& book = fixture.book;
    auto configuration = fixture.configuration({book.checkingID});
    auto destinations = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    // Only transactions with a groceries or salary line are admitted. That drops the transfer to
    // savings, and with both uncategorised flags off it drops the two unfiled ones as well.
    destinations->setIncludedAccountIDs(QSet<QString>{book.groceriesID, book.salaryID});
    destinations->setIncludeUncategorizedIncome(false);
    destinations->setIncludeUncategorizedExpense(false);
    configuration->setDestinationAccounts(destinations);
    const auto consumer = std::make_shared<RecordingConsumer>();
    ASSERT_EQ(fixture.run(std::make_shared<ORVLineItemReportOperation>(configuration, 0, book.usdID, consumer)), QVariant(true));
    EXPECT_EQ(operationTestsText(fixture.titles(consumer->ids)),
              operationTestsText(QStringList{"Zero@Checking", "Pay@Checking", "Market@Checking"}))
        << "the zero line is reported";
    // Market alone makes the withdrawals: the zero line adds nothing, and the café was paid from
    // the euro account, which is no source here.
    EXPECT_EQ(consumer->withdrawals.amount, dec("-150"));
    EXPECT_EQ(consumer->deposits.amount, dec("100"));
    EXPECT_EQ(consumer->deposits.adding(consumer->withdrawals).amount, dec("-50"));
}

// The sign in the name is that of the uncategorised line, which is opposite to the account's line:
// 30 received in Checking stand against -30 uncategorised, and 20 spent against 20.
TEST(LineItemReportOperationTests, UncategorisedIncomeAloneAdmitsOnlyTheNegativeUncategorisedLine)
{
    OperationBook fixture;
    auto& book = fixture.book;
    const struct {
        const char* name;
        bool income;
        bool expense;
        QStringList titles;
    } cases[] = {
        {"income only", true, false, {"Unfiled income@Checking"}},
        {"expense only", false, true, {"Unfiled spend@Checking"}},
        {"both", true, true, {"Unfiled income@Checking", "Unfiled spend@Checking"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto configuration = fixture.configuration({book.checkingID});
        auto destinations = std::make_shared<ORVCAccountingReportAccountConfiguration>();
        // An empty set names no account, rather than standing for all of them. Market, Pay and
        // Move therefore stay out in all three cases, and only the two flags admit anything.
        destinations->setIncludedAccountIDs(QSet<QString>());
        destinations->setIncludeUncategorizedIncome(test.income);
        destinations->setIncludeUncategorizedExpense(test.expense);
        configuration->setDestinationAccounts(destinations);
        const auto consumer = std::make_shared<RecordingConsumer>();
        ASSERT_EQ(fixture.run(std::make_shared<ORVLineItemReportOperation>(configuration, 0, book.usdID, consumer)), QVariant(true));
        // The adjustment of 500 is uncategorised income too, but is left out even where income is
        // admitted.
        EXPECT_EQ(operationTestsText(fixture.titles(consumer->ids)), operationTestsText(test.titles));
    }
}

TEST(LineItemReportOperationTests, TagsLimitTheTransactionsOnlyWhenTheyNameATag)
{
    OperationBook fixture;
    auto& book = fixture.book;
    book.perform([&] {
        // The market's grocery line carries the tag.
        orv::FetchRequest request(ORVCAccountingTransaction::EntityName);
        // A failed fetch counts as an empty list. No line would be tagged then, and the comparison
        // at the end of the test would fail.
        for (const auto& object : book.moc()->executeFetchRequest(request).value_or(QList<orv::ManagedObjectRef>())) {
            const auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(object);
            if (!transaction || transaction->title() != QLatin1String("Market"))
                continue;
            for (const auto& line : transaction->lineItems()) {
                // The tag goes on the category's line, while the report is expected to answer with
                // the Checking line: one tagged line admits the whole transaction, and the source
                // account's line still stands for it.
                if (line->account() == book.groceries) {
                    EXPECT_TRUE(line->addTag(book.trip));
                }
            }
        }
    });
    ASSERT_TRUE(book.save());
    // Makes a report on Checking limited to the given tag ids, for an unknown tag first and a real
    // one after it.
    const auto tagged = [&](const QSet<QString>& ids) {
        auto configuration = fixture.configuration({book.checkingID});
        auto tags = std::make_shared<ORVCAccountingReportTagConfiguration>();
        tags->setIncludedTagIDs(ids);
        configuration->setTagConfiguration(tags);
        return configuration;
    };
    // This operation is never started. It is only asked for its predicate, so it needs neither a
    // parent context nor a consumer.
    const auto unknownTags = std::make_shared<ORVLineItemReportOperation>(tagged({QStringLiteral("no-such-tag")}), 0, book.usdID,
                                                                          std::weak_ptr<ORVLineItemReportOperationConsumer>());
    QString format;
    book.perform(
        [&] { format = unknownTags->transactionPredicateForStartDate(std::nullopt, std::nullopt, *book.context).predicateFormat(); });
    // An id that belongs to no tag adds no condition on tags, so such a selection leaves the
    // predicate unrestricted instead of matching nothing.
    EXPECT_FALSE(format.contains(QStringLiteral("pTags"))) << format.toStdString();

    const auto consumer = std::make_shared<RecordingConsumer>();
    ASSERT_EQ(fixture.run(std::make_shared<ORVLineItemReportOperation>(tagged({book.tripID}), 0, book.usdID, consumer)), QVariant(true));
    // With a real tag the limit applies: of the March transactions on Checking only the tagged one
    // remains.
    EXPECT_EQ(operationTestsText(fixture.titles(consumer->ids)), QStringLiteral("Market@Checking"));
}

TEST(LineItemReportOperationTests, TheEntireRangeHasNoDatesAndAMissingRateMakesATotalUnavailable)
{
    OperationBook fixture;
    auto& book = fixture.book;
    // Sets up both halves of the test: the date lies outside March, and the currency has no stored
    // rate.
    book.book(book.pounds, book.groceries, "-5", day(4, 2), QStringLiteral("Tea"));
    ASSERT_TRUE(book.save());
    auto configuration = fixture.configuration({book.checkingID, book.poundsID});
    configuration->setReportAcrossEntireDateRange(true);
    const auto consumer = std::make_shared<RecordingConsumer>();
    ASSERT_EQ(fixture.run(std::make_shared<ORVLineItemReportOperation>(configuration, 0, book.usdID, consumer)), QVariant(true));
    EXPECT_FALSE(consumer->start);
    EXPECT_FALSE(consumer->end);
    // Old is from February and Tea from April, so both show that the period index no longer limits
    // the dates.
    EXPECT_TRUE(fixture.titles(consumer->ids).contains(QStringLiteral("Old@Checking")));
    EXPECT_TRUE(fixture.titles(consumer->ids).contains(QStringLiteral("Tea@Pound Account")));
    EXPECT_FALSE(consumer->withdrawals.isAvailable()) << "never converted at a rate of 1";
    // The missing pair is named from the line's currency to the report's, and the reason given to
    // the user is worded from it.
    EXPECT_EQ(consumer->withdrawals.missingCurrencyPairs, QStringList{"GBP → USD"});
    EXPECT_EQ(consumer->withdrawals.unavailableReason(), QStringLiteral("No exchange rate from GBP to USD"));
    // 100 + 30, all in dollars: a rate missing for the withdrawals does not spoil the deposits.
    // Adding the two does carry the gap over, so the sum is unavailable as well.
    EXPECT_EQ(consumer->deposits.amount, dec("130")) << "the deposits have no pounds";
    EXPECT_FALSE(consumer->deposits.adding(consumer->withdrawals).isAvailable());
}

TEST(LineItemReportOperationTests, AnAmountOfAnotherCurrencyUsesItsOwnRateBeforeTheStoredOne)
{
    OperationBook fixture;
    const auto& book = fixture.book;
    // Has to come before the run, as it also saves the new transaction.
    fixture.bookAbroad();
    const auto consumer = std::make_shared<RecordingConsumer>();
    ASSERT_EQ(fixture.run(std::make_shared<ORVLineItemReportOperation>(fixture.configuration({book.eurosID}), 0, book.usdID, consumer)),
              QVariant(true));
    // Abroad is from 22 March and Cafe from 20 March, so Abroad comes first.
    EXPECT_EQ(operationTestsText(fixture.titles(consumer->ids)), QStringLiteral("Abroad@Euro Account | Cafe@Euro Account"));
    // −11 € at the line's own rate are −22 $; the café's −10 € at the stored 1.10 are −11 $.
    EXPECT_EQ(consumer->withdrawals.amount, dec("-33"));
}

TEST(LineItemReportOperationTests, AnUnknownCurrencyFallsBackToTheLastActiveCurrency)
{
    OperationBook fixture;
    auto& book = fixture.book;
    const auto consumer = std::make_shared<RecordingConsumer>();
    ASSERT_EQ(fixture.run(std::make_shared<ORVLineItemReportOperation>(fixture.configuration({book.checkingID, book.eurosID}), 0,
                                                                       QStringLiteral("no-such-currency"), consumer)),
              QVariant(true));
    QString lastActive;
    // The expected currency is read from the book instead of being written down, so the test holds
    // whichever currency comes last in that order.
    book.perform([&] { lastActive = book.context->orderedActiveCurrencies().last()->code(); });
    ASSERT_FALSE(consumer->calls.isEmpty());
    EXPECT_EQ(consumer->calls.first(), QStringLiteral("begin ") + lastActive);
    // Dollars and euros together: converted into the fallback currency, never summed as they are.
    if (lastActive == QLatin1String("USD"))
        EXPECT_EQ(consumer->withdrawals.amount, dec("-221"));
    else
        EXPECT_FALSE(consumer->withdrawals.missingCurrencyPairs.isEmpty());
}

TEST(LineItemReportOperationTests, CancellationEndsWithFinishNoAndNoTotals)
{
    OperationBook fixture;
    auto& book = fixture.book;
    // Cancelled before it runs: nothing but the finish.
    const auto before = std::make_shared<RecordingConsumer>();
    const auto cancelled = std::make_shared<ORVLineItemReportOperation>(fixture.configuration({book.checkingID}), 0, book.usdID, before);
    // Comes before start(), so even the begin call must not happen, and no line item may be
    // reported.
    cancelled->cancel();
    fixture.run(cancelled);
    EXPECT_FALSE(before->calls.contains(QStringLiteral("totals")));
    EXPECT_FALSE(before->calls.contains(QStringLiteral("begin USD")));
    EXPECT_TRUE(before->ids.isEmpty());
    // Cancelled while it reports: no totals.
    const auto during = std::make_shared<RecordingConsumer>();
    during->cancelAtFirstAccount = true;
    fixture.run(std::make_shared<ORVLineItemReportOperation>(fixture.configuration({book.checkingID}), 0, book.usdID, during));
    // Checking has six lines to report in March, but the cancellation during the first account
    // call stops the other five. The finish call still comes, with NO, so a consumer can rely on
    // it to end its work.
    EXPECT_EQ(operationTestsText(during->calls), QStringLiteral("begin USD | account Checking | finish NO"));
    // A consumer that is gone hears nothing and the operation still ends.
    auto gone = std::make_shared<RecordingConsumer>();
    // The operation holds its consumer weakly, so resetting the only shared pointer destroys the
    // consumer before the run. Since nobody cancelled, the result is still true.
    const auto orphan = std::make_shared<ORVLineItemReportOperation>(fixture.configuration({book.checkingID}), 0, book.usdID, gone);
    gone.reset();
    EXPECT_EQ(fixture.run(orphan), QVariant(true));
}

namespace {

// Everything a run tells its consumer, as text: the calls, the reported line items and the totals.
QString operationTestsRun(OperationBook& fixture, const RecordingConsumer& consumer)
{
    // An unavailable total is written with its missing currency pairs, so two runs agree only if
    // they lack the same rates, not merely because both have no amount.
    const auto total = [](const ORVReportAmount& amount) {
        return amount.amount ? amount.amount->toString()
                             : QStringLiteral("unavailable ") + amount.missingCurrencyPairs.join(QLatin1Char(','));
    };
    // Four parts divided by " / ". With no line items the second part is empty, which leaves " /
    // / " in the text; the comparison of stored values and objects looks for exactly that.
    return operationTestsText(consumer.calls) + QStringLiteral(" / ") + operationTestsText(fixture.titles(consumer.ids))
        + QStringLiteral(" / ") + total(consumer.withdrawals) + QStringLiteral(" / ") + total(consumer.deposits);
}

} // namespace

// The report read from stored values tells its consumer what the report read from objects tells:
// the same calls, line items in the same order and the same totals, over transfers between source
// accounts and from an account that is no source (its sibling stands for it), categories and
// uncategorised lines, a line at its own rate, pounds without a rate, payees, no currency at all.
TEST(LineItemReportOperationTests, StoredValuesReportWhatObjectsReport)
{
    OperationBook fixture;
    auto& book = fixture.book;
    // Adds the line with its own rate of 0.5 beside the café's, which needs the stored rate.
    fixture.bookAbroad();
    book.book(book.pounds, book.groceries, "-5", day(3, 24), QStringLiteral("Tea"));
    // Mixes two categories and an uncategorised part in one transaction. As Checking sees it,
    // -12.5 + 40 - 7.25 = 20.25, so its single line is a deposit although two of the parts are
    // spending.
    book.book(book.checking, {book.groceries, book.salary, nullptr}, {"-12.5", "40", "-7.25"}, day(3, 25), QStringLiteral("Split"));
    // Runs from savings to Checking, the opposite way to Move. With either account as the only
    // source, one of the two transfers is reached from its other side.
    book.book(book.savings, {book.checking}, {"-70"}, day(3, 26), QStringLiteral("Back"), book.transfer);
    ASSERT_TRUE(book.save());
    using Configure = std::function<void(ORVCAccountingReportTransactionSpendingConfiguration&)>;
    const auto destinations = [](const QSet<QString>& ids, bool income, bool expense) {
        auto selection = std::make_shared<ORVCAccountingReportAccountConfiguration>();
        selection->setIncludedAccountIDs(ids);
        selection->setIncludeUncategorizedIncome(income);
        selection->setIncludeUncategorizedExpense(expense);
        return selection;
    };
    // A case without a configure function runs with the configuration as the fixture makes it,
    // which limits neither categories nor payees.
    const struct {
        const char* name;
        QStringList sources;
        QString currencyID;
        Configure configure;
    } cases[] = {
        {"every money account", {book.checkingID, book.savingsID, book.eurosID, book.poundsID}, book.usdID, nullptr},
        {"savings alone: the transfers' savings lines", {book.savingsID}, book.usdID, nullptr},
        {"checking alone", {book.checkingID}, book.usdID, nullptr},
        {"euros in euros", {book.eurosID, book.checkingID}, book.eurID, nullptr},
        {"no currency", {book.checkingID, book.eurosID}, QString(), nullptr},
        {"categories",
         {book.checkingID},
         book.usdID,
         [&](auto& configuration) { configuration.setDestinationAccounts(destinations({book.groceriesID}, false, false)); }},
        {"uncategorised expense",
         {book.checkingID},
         book.usdID,
         [&](auto& configuration) { configuration.setDestinationAccounts(destinations({}, false, true)); }},
        {"the entire range",
         {book.checkingID, book.poundsID},
         book.usdID,
         [](auto& configuration) { configuration.setReportAcrossEntireDateRange(true); }},
        {"payees",
         {book.checkingID, book.eurosID},
         book.usdID,
         [](auto& configuration) {
             // One title is paid from Checking and the other from the euro account, so both
             // sources have a line to report.
             configuration.setPayeeSpecifiers(
                 QSet<ORVCAccountingPayeeMatch>{ORVCAccountingPayeeMatch::payeeSpecifierForTransactionTitle(QStringLiteral("Split"), 0),
                                                ORVCAccountingPayeeMatch::payeeSpecifierForTransactionTitle(QStringLiteral("Abroad"), 0)});
         }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        QStringList runs;
        // Stored values run first and objects second, which is the order of the two entries in
        // runs. Configuration, consumer and operation are made anew for each, so nothing carries
        // over.
        for (const bool storedValues : {true, false}) {
            auto configuration = fixture.configuration(test.sources);
            if (test.configure)
                test.configure(*configuration);
            const auto consumer = std::make_shared<RecordingConsumer>();
            const auto operation = std::make_shared<ORVLineItemReportOperation>(configuration, 0, test.currencyID, consumer);
            // Has to be set before the run, as it chooses how the operation reads.
            operation->setReadsStoredValues(storedValues);
            ASSERT_EQ(fixture.run(operation), QVariant(true));
            // The setter only asks for a way of reading; this tells which one was taken. Without
            // the check, a run that fell back to objects would compare objects with objects and
            // pass.
            EXPECT_EQ(operation->didReadStoredValues(), storedValues);
            runs << operationTestsRun(fixture, *consumer);
        }
        // As std::string, a difference is printed by gtest as readable text.
        EXPECT_EQ(runs.first().toStdString(), runs.last().toStdString());
        // Two empty reports would be equal as well, so each case must also have found at least one
        // line item.
        EXPECT_FALSE(runs.first().contains(QStringLiteral(" /  / "))) << "every case reports line items";
    }
}

// Where the context's parent holds unsaved changes the report reads objects, which see them (a
// transaction deleted and one renamed, neither saved); once saved, stored values read the same.
TEST(LineItemReportOperationTests, UnsavedChangesAreReadAsObjects)
{
    OperationBook fixture;
    auto& book = fixture.book;
    // Made with true, as this context is to be changed; the contexts that only read are made with
    // false.
    const auto editing = book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, true);
    editing->performBlockAndWait([&] {
        orv::FetchRequest request(ORVCAccountingTransaction::EntityName);
        for (const auto& object : editing->managedObjectContext()->executeFetchRequest(request).value_or(QList<orv::ManagedObjectRef>())) {
            const auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(object);
            if (transaction && transaction->title() == QLatin1String("Market")) {
                // Neither this deletion nor the new title is saved yet, so the store still holds
                // Market and Pay while this context no longer does.
                EXPECT_TRUE(deleteTransaction(*editing, transaction));
            } else if (transaction && transaction->title() == QLatin1String("Pay")) {
                EXPECT_TRUE(transaction->setTitle(QStringLiteral("Wages")));
            }
        }
    });
    // Runs the report under the given parent and returns titles, withdrawals and deposits as text;
    // the second argument receives the way of reading. OperationBook::run() cannot serve here
    // because it always sets a new context as the parent.
    const auto runOn = [&](const std::shared_ptr<ORVCAccountingContext>& parent, bool& readStoredValues) -> QString {
        const auto consumer = std::make_shared<RecordingConsumer>();
        auto configuration = fixture.configuration({book.checkingID});
        // Each title tests one thing. Wages is found only if the new name is seen, Market is
        // listed only if the deletion is not, and Move is unchanged.
        configuration->setPayeeSpecifiers(
            QSet<ORVCAccountingPayeeMatch>{ORVCAccountingPayeeMatch::payeeSpecifierForTransactionTitle(QStringLiteral("Wages"), 0),
                                           ORVCAccountingPayeeMatch::payeeSpecifierForTransactionTitle(QStringLiteral("Market"), 0),
                                           ORVCAccountingPayeeMatch::payeeSpecifierForTransactionTitle(QStringLiteral("Move"), 0)});
        const auto operation = std::make_shared<ORVLineItemReportOperation>(configuration, 0, book.usdID, consumer);
        operation->setParentContext(parent);
        operation->start();
        EXPECT_EQ(operation->operationResult(), QVariant(true));
        readStoredValues = operation->didReadStoredValues();
        // Titles as the editing context has them.
        QStringList titles;
        // Looked up in the editing context and not through titles(), since before the save the
        // book's own context does not have the new name.
        editing->performBlockAndWait([&] {
            for (const auto& id : consumer->ids)
                if (const auto line = std::dynamic_pointer_cast<ORVCAccountingLineItem>(editing->managedObjectContext()->objectWithID(id)))
                    titles << line->transaction()->title() + QStringLiteral("@") + line->account()->name();
        });
        // A total without an amount would be written as 0, which differs from both expected
        // figures.
        return operationTestsText(titles) + QStringLiteral(" / ") + consumer->withdrawals.amount.value_or(dec("0")).toString()
            + QStringLiteral(" / ") + consumer->deposits.amount.value_or(dec("0")).toString();
    };
    // Starts as true, so the false expected after the first run can only come from the operation.
    bool readStoredValues = true;
    // Move gives -40 and Wages 100. With the deleted Market still counted, the withdrawals would
    // be -190.
    EXPECT_EQ(runOn(editing, readStoredValues), QStringLiteral("Move@Checking | Wages@Checking / -40 / 100"))
        << "the deleted market left out, the pay found under its new name";
    EXPECT_FALSE(readStoredValues);

    bool saved = false;
    // The save runs on the context's own queue; its outcome is carried out in a variable so that
    // the test itself can stop on a failure.
    editing->performBlockAndWait([&] {
        orv::Error error;
        saved = editing->managedObjectContext()->save(&error);
    });
    ASSERT_TRUE(saved);
    // A new context without unsaved changes, so stored values can be used again and must give the
    // same text as the objects did before.
    const auto reader = book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
    EXPECT_EQ(runOn(reader, readStoredValues), QStringLiteral("Move@Checking | Wages@Checking / -40 / 100"));
    EXPECT_TRUE(readStoredValues);
}

// Both ways the lines come newest first in the order a register sorted by date shows them:
// same-day transactions by their line item's place in the day, then by creation; a source account
// reached as a transfer's other side takes the place of its own line item.
TEST(LineItemReportOperationTests, LinesComeNewestFirstInTheRegistersOrder)
{
    OperationBook fixture;
    auto& book = fixture.book;
    QList<ORVCAccountingLineItemRef> sameDay;
    // Date, amount and accounts are the same in all six, so only the place in the day and the
    // order of creation can decide between them.
    for (int n = 0; n < 6; ++n)
        sameDay << book.book(book.checking, book.groceries, "-3", day(3, 15), QStringLiteral("Same day %1").arg(n));
    // Booked from savings with Checking on the other side, to bring a same-day transfer between
    // the two source accounts into the order.
    sameDay << book.book(book.savings, {book.checking}, {"-8"}, day(3, 15), QStringLiteral("Same day transfer"), book.transfer);
    book.perform([&] {
        // Places in the day against the creation order; two rows share a place, so creation decides.
        const qint64 places[] = {3, 1, 2, 1, 0, 5};
        for (int n = 0; n < 6; ++n)
            EXPECT_TRUE(sameDay.at(n)->setIntraDaySortIndex(places[n]));
    });
    ASSERT_TRUE(book.save());
    QStringList runs;
    for (const bool storedValues : {true, false}) {
        SCOPED_TRACE(storedValues ? "stored values" : "objects");
        const auto consumer = std::make_shared<RecordingConsumer>();
        const auto operation =
            std::make_shared<ORVLineItemReportOperation>(fixture.configuration({book.checkingID, book.savingsID}), 0, book.usdID, consumer);
        operation->setReadsStoredValues(storedValues);
        ASSERT_EQ(fixture.run(operation), QVariant(true));
        ASSERT_EQ(operation->didReadStoredValues(), storedValues);
        // What the register's sort makes of the same line items, given in the reverse order.
        ORVCAccountingLineItemList sorted;
        // Prepending reverses the reported order, so a sort that left its input unchanged could
        // not pass.
        book.perform([&] {
            for (const auto& id : consumer->ids)
                sorted.prepend(std::dynamic_pointer_cast<ORVCAccountingLineItem>(book.moc()->objectWithID(id)));
        });
        // False asks for descending dates, the newest first, as the report gives them.
        book.perform([&] { ORVLineItemTableSortKeys::sortLineItems(sorted, ORVLineItemTableSorting::dateSortDescriptors(false)); });
        QList<orv::ManagedObjectID> sortedIDs;
        // A null entry becomes an empty id instead of being dropped, which keeps the number of ids
        // the same as the number of lines sorted.
        for (const auto& lineItem : sorted)
            sortedIDs << (lineItem ? lineItem->objectID() : orv::ManagedObjectID());
        EXPECT_EQ(operationTestsText(fixture.titles(consumer->ids)), operationTestsText(fixture.titles(sortedIDs)));
        // titles() skips ids it cannot resolve, so equal texts alone would not prove equal
        // numbers.
        EXPECT_EQ(consumer->ids.size(), sortedIDs.size());
        runs << operationTestsText(fixture.titles(consumer->ids));
    }
    EXPECT_EQ(runs.first().toStdString(), runs.last().toStdString());
    // By hand: places 5, 3, 2, then the two at 1 newest created first, then 0.
    QStringList checkingSameDay;
    // The transfer's title passes the prefix test too, but it is reported with its savings line,
    // so the account suffix leaves it out.
    for (const QString& title : runs.first().split(QStringLiteral(" | ")))
        if (title.startsWith(QStringLiteral("Same day ")) && title.endsWith(QStringLiteral("@Checking")))
            checkingSameDay << title.section(QLatin1Char('@'), 0, 0);
    // Row 5 has place 5, row 0 place 3 and row 2 place 2. Rows 3 and 1 share place 1, with 3 ahead
    // as the later created, and row 4 has place 0.
    EXPECT_EQ(checkingSameDay.join(QStringLiteral(", ")),
              QStringLiteral("Same day 5, Same day 0, Same day 2, Same day 3, Same day 1, Same day 4"));
}
