// The transaction report's calculation over a small book: the call order, which transactions are
// admitted and which line item stands for each, the totals against figures worked out by hand
// (in dollars, euros converted at the stored rate, pounds without a rate), and cancellation.
#include "Reports/Presenters/ORVLineItemReportOperation.h"
#include "app/Reports/ReportTestBook.h"

#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "platform/store/ManagedObjectContext.h"

#include "platform/store/FetchRequest.h"
#include <gtest/gtest.h>

using reporttest::day;
using reporttest::dec;

namespace {

QString operationTestsText(const QStringList& list)
{
    return list.join(QStringLiteral(" | "));
}

// Records every call, in order, as text; can cancel its operation at the first account.
class RecordingConsumer : public ORVLineItemReportOperationConsumer {
public:
    QStringList calls;
    QList<orv::ManagedObjectID> ids;
    ORVReportAmount withdrawals;
    ORVReportAmount deposits;
    std::optional<orv::Date> start;
    std::optional<orv::Date> end;
    bool cancelAtFirstAccount = false;

    void lineItemReportOperationDidBegin(ORVLineItemReportOperation*, const std::optional<orv::Date>& startDate,
                                         const std::optional<orv::Date>& endDate,
                                         const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) override
    {
        start = startDate;
        end = endDate;
        calls << QStringLiteral("begin %1").arg(currencyInfo ? currencyInfo->code() : QStringLiteral("none"));
    }
    void lineItemReportOperationProcessAccount(ORVLineItemReportOperation* operation, const QString& accountName, const QString&,
                                               const QList<orv::ManagedObjectID>& lineItemObjectIDs) override
    {
        calls << QStringLiteral("account %1").arg(accountName);
        ids += lineItemObjectIDs;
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
        auto& b = book;
        b.book(b.checking, b.groceries, "-150", day(3, 5), QStringLiteral("Market"));
        b.book(b.checking, b.salary, "100", day(3, 10), QStringLiteral("Pay"));
        transferChecking = b.book(b.checking, {b.savings}, {"-40"}, day(3, 12), QStringLiteral("Move"), b.transfer);
        b.book(b.checking, b.groceries, "0", day(3, 14), QStringLiteral("Zero"));
        b.book(b.checking, {nullptr}, {"-20"}, day(3, 16), QStringLiteral("Unfiled spend"));
        b.book(b.checking, {nullptr}, {"30"}, day(3, 18), QStringLiteral("Unfiled income"), b.deposit);
        const auto adjusted = b.book(b.checking, {nullptr}, {"500"}, day(3, 19), QStringLiteral("Adjustment"), b.deposit);
        b.book(b.euros, b.groceries, "-10", day(3, 20), QStringLiteral("Cafe"));
        b.book(b.checking, b.groceries, "-999", day(2, 20), QStringLiteral("Old"));
        b.perform([&] {
            EXPECT_TRUE(adjusted->transaction()->setAdjustment(true));
            const auto rates = orvcExchangeRateContextExtension(*b.context);
            EXPECT_TRUE(rates && rates->setExchangeRate(dec("1.10"), b.eurID, b.usdID, std::nullopt, 0, true, day(1, 1)));
        });
        EXPECT_TRUE(b.save());
    }

    std::shared_ptr<ORVCAccountingReportTransactionSpendingConfiguration> configuration(const QStringList& sources)
    {
        const auto definition = reporttest::transactionReport(QStringLiteral("Test"), sources, reporttest::monthStart(3));
        return std::dynamic_pointer_cast<ORVCAccountingReportTransactionSpendingConfiguration>(definition->configuration());
    }

    // Runs the operation to its end on this thread in a read-only context of the engine.
    QVariant run(const std::shared_ptr<ORVLineItemReportOperation>& operation)
    {
        operation->setParentContext(book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false));
        operation->start();
        return operation->operationResult();
    }

    // The titles of the reported line items, in the order reported.
    QStringList titles(const QList<orv::ManagedObjectID>& ids)
    {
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
    const auto operation = std::make_shared<ORVLineItemReportOperation>(fixture.configuration({book.checkingID, book.savingsID, book.eurosID}), 0,
                                                                        book.usdID, consumer);
    EXPECT_EQ(fixture.run(operation), QVariant(true));
    EXPECT_EQ(operationTestsText(consumer->calls), operationTestsText(QStringList{"begin USD", "account Euro Account", "account Checking", "account Checking", "account Checking",
                                             "account Checking", "account Checking", "account Checking", "totals", "finish YES"}))
        << "newest first; the adjustment and February left out";
    EXPECT_EQ(operationTestsText(fixture.titles(consumer->ids)), operationTestsText(QStringList{"Cafe@Euro Account", "Unfiled income@Checking", "Unfiled spend@Checking", "Zero@Checking", "Move@Checking",
                           "Pay@Checking", "Market@Checking"}))
        << "the transfer between two source accounts appears once, with its main account's line item";
    ASSERT_TRUE(consumer->start && consumer->end);
    EXPECT_LE(*consumer->start, day(3, 5));
    EXPECT_GT(*consumer->end, day(3, 20));
    EXPECT_LT(*consumer->end, day(4, 2));
    // Withdrawals: −150 − 40 − 20 and −10 € at 1.10 = −11 $; deposits: 100 + 30; the zero line in neither.
    EXPECT_EQ(consumer->withdrawals.amount, dec("-221"));
    EXPECT_EQ(consumer->deposits.amount, dec("130"));
    EXPECT_EQ(consumer->withdrawals.adding(consumer->deposits).amount, dec("-91"));
}

TEST(LineItemReportOperationTests, HandWorkedTotalsOfCategoriesAndTheZeroLine)
{
    OperationBook fixture;
    auto& book = fixture.book;
    auto configuration = fixture.configuration({book.checkingID});
    auto destinations = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    destinations->setIncludedAccountIDs(QSet<QString>{book.groceriesID, book.salaryID});
    destinations->setIncludeUncategorizedIncome(false);
    destinations->setIncludeUncategorizedExpense(false);
    configuration->setDestinationAccounts(destinations);
    const auto consumer = std::make_shared<RecordingConsumer>();
    ASSERT_EQ(fixture.run(std::make_shared<ORVLineItemReportOperation>(configuration, 0, book.usdID, consumer)), QVariant(true));
    EXPECT_EQ(operationTestsText(fixture.titles(consumer->ids)), operationTestsText(QStringList{"Zero@Checking", "Pay@Checking", "Market@Checking"}))
        << "the zero line is reported";
    EXPECT_EQ(consumer->withdrawals.amount, dec("-150"));
    EXPECT_EQ(consumer->deposits.amount, dec("100"));
    EXPECT_EQ(consumer->deposits.adding(consumer->withdrawals).amount, dec("-50"));
}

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
        destinations->setIncludedAccountIDs(QSet<QString>());
        destinations->setIncludeUncategorizedIncome(test.income);
        destinations->setIncludeUncategorizedExpense(test.expense);
        configuration->setDestinationAccounts(destinations);
        const auto consumer = std::make_shared<RecordingConsumer>();
        ASSERT_EQ(fixture.run(std::make_shared<ORVLineItemReportOperation>(configuration, 0, book.usdID, consumer)), QVariant(true));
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
        for (const auto& object : book.moc()->executeFetchRequest(request).value_or(QList<orv::ManagedObjectRef>())) {
            const auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(object);
            if (!transaction || transaction->title() != QLatin1String("Market"))
                continue;
            for (const auto& line : transaction->lineItems()) {
                if (line->account() == book.groceries) {
                    EXPECT_TRUE(line->addTag(book.trip));
                }
            }
        }
    });
    ASSERT_TRUE(book.save());
    const auto tagged = [&](const QSet<QString>& ids) {
        auto configuration = fixture.configuration({book.checkingID});
        auto tags = std::make_shared<ORVCAccountingReportTagConfiguration>();
        tags->setIncludedTagIDs(ids);
        configuration->setTagConfiguration(tags);
        return configuration;
    };
    const auto unknownTags = std::make_shared<ORVLineItemReportOperation>(tagged({QStringLiteral("no-such-tag")}), 0, book.usdID,
                                                                          std::weak_ptr<ORVLineItemReportOperationConsumer>());
    QString format;
    book.perform([&] { format = unknownTags->transactionPredicateForStartDate(std::nullopt, std::nullopt, *book.context).predicateFormat(); });
    EXPECT_FALSE(format.contains(QStringLiteral("pTags"))) << format.toStdString();

    const auto consumer = std::make_shared<RecordingConsumer>();
    ASSERT_EQ(fixture.run(std::make_shared<ORVLineItemReportOperation>(tagged({book.tripID}), 0, book.usdID, consumer)), QVariant(true));
    EXPECT_EQ(operationTestsText(fixture.titles(consumer->ids)), QStringLiteral("Market@Checking"));
}

TEST(LineItemReportOperationTests, TheEntireRangeHasNoDatesAndAMissingRateMakesATotalUnavailable)
{
    OperationBook fixture;
    auto& book = fixture.book;
    book.book(book.pounds, book.groceries, "-5", day(4, 2), QStringLiteral("Tea"));
    ASSERT_TRUE(book.save());
    auto configuration = fixture.configuration({book.checkingID, book.poundsID});
    configuration->setReportAcrossEntireDateRange(true);
    const auto consumer = std::make_shared<RecordingConsumer>();
    ASSERT_EQ(fixture.run(std::make_shared<ORVLineItemReportOperation>(configuration, 0, book.usdID, consumer)), QVariant(true));
    EXPECT_FALSE(consumer->start);
    EXPECT_FALSE(consumer->end);
    EXPECT_TRUE(fixture.titles(consumer->ids).contains(QStringLiteral("Old@Checking")));
    EXPECT_TRUE(fixture.titles(consumer->ids).contains(QStringLiteral("Tea@Pound Account")));
    EXPECT_FALSE(consumer->withdrawals.isAvailable()) << "never converted at a rate of 1";
    EXPECT_EQ(consumer->withdrawals.missingCurrencyPairs, QStringList{"GBP → USD"});
    EXPECT_EQ(consumer->withdrawals.unavailableReason(), QStringLiteral("No exchange rate from GBP to USD"));
    EXPECT_EQ(consumer->deposits.amount, dec("130")) << "the deposits have no pounds";
    EXPECT_FALSE(consumer->deposits.adding(consumer->withdrawals).isAvailable());
}

TEST(LineItemReportOperationTests, AnAmountOfAnotherCurrencyUsesItsOwnRateBeforeTheStoredOne)
{
    OperationBook fixture;
    auto& book = fixture.book;
    // A dollar transaction paid from the euro account at its own rate: 22 $ are 11 € (0.5).
    book.perform([&] {
        auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
            ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, book.moc()));
        ASSERT_TRUE(transaction);
        transaction->beginEditing();
        ASSERT_TRUE(transaction->setCurrency(book.usd));
        ASSERT_TRUE(transaction->setDate(day(3, 22)));
        ASSERT_TRUE(transaction->setTitle(QStringLiteral("Abroad")));
        ASSERT_TRUE(transaction->setTransactionType(book.withdrawal));
        const auto euroLine = transaction->insertNewLineItem();
        euroLine->setAccount(book.euros);
        const auto category = transaction->insertNewLineItem();
        category->setAccount(book.groceries);
        ASSERT_TRUE(category->setTransactionAmount(dec("22")));
        orv::Error error;
        ASSERT_TRUE(euroLine->setTransactionAmount(dec("-22"), dec("0.5"), dec("-11"), &error)) << error.debugDescription().toStdString();
        transaction->clearEditingHistory();
        ASSERT_TRUE(transaction->endEditing());
    });
    ASSERT_TRUE(book.save());
    const auto consumer = std::make_shared<RecordingConsumer>();
    ASSERT_EQ(fixture.run(std::make_shared<ORVLineItemReportOperation>(fixture.configuration({book.eurosID}), 0, book.usdID, consumer)),
              QVariant(true));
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
    cancelled->cancel();
    fixture.run(cancelled);
    EXPECT_FALSE(before->calls.contains(QStringLiteral("totals")));
    EXPECT_FALSE(before->calls.contains(QStringLiteral("begin USD")));
    EXPECT_TRUE(before->ids.isEmpty());
    // Cancelled while it reports: no totals.
    const auto during = std::make_shared<RecordingConsumer>();
    during->cancelAtFirstAccount = true;
    fixture.run(std::make_shared<ORVLineItemReportOperation>(fixture.configuration({book.checkingID}), 0, book.usdID, during));
    EXPECT_EQ(operationTestsText(during->calls), QStringLiteral("begin USD | account Checking | finish NO"));
    // A consumer that is gone hears nothing and the operation still ends.
    auto gone = std::make_shared<RecordingConsumer>();
    const auto orphan = std::make_shared<ORVLineItemReportOperation>(fixture.configuration({book.checkingID}), 0, book.usdID, gone);
    gone.reset();
    EXPECT_EQ(fixture.run(orphan), QVariant(true));
}
