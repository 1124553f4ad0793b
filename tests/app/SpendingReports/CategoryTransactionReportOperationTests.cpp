// The category transaction calculation over the spending book (check numbers 101 and 102 on the
// utility bills), with a recording consumer: every node once, depth first, each parent before its
// children with its begin, its line items in register order and its end; names, totals and the
// best line item's account; the tag limit, the currency rule, a destination that is also a
// source, and cancellation in the middle of a node. Then the run that collects the sections, and
// the row order of the tables.
#include "SpendingReports/Presenters/ORVCategoryTransactionReportOperation.h"
#include "SpendingReports/Presenters/ORVCategoryTransactionReportRun.h"
#include "SpendingReports/Presenters/ORVCategoryTransactionRowOrder.h"
#include "app/SpendingReports/SpendingTestBook.h"
#include "app/Support/AppTestEvents.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"

#include <QCoreApplication>
#include <QHash>
#include <gtest/gtest.h>

using reporttest::dec;
using spendingtest::noon;

namespace {

// The day is read in UTC, so the recorded text does not shift with the time zone of the machine
// that runs the tests. An unset date becomes "none".
QString transactionTestsDay(const std::optional<orv::Date>& date)
{
    return date ? date->toQDateTime().toUTC().date().toString(Qt::ISODate) : QStringLiteral("none");
}

// An amount without a value is written with its missing currency pairs, joined by commas, as in
// "unavailable(EUR → USD)". A conversion that failed therefore reads differently from a zero, and
// the expected strings can check which pair was missing.
QString transactionTestsAmount(const ORVReportAmount& amount)
{
    return amount.amount ? amount.amount->toString()
                         : QStringLiteral("unavailable(%1)").arg(amount.missingCurrencyPairs.join(QLatin1Char(',')));
}

// Records every call as a line of text; the names of accounts stand for their ids.
class TransactionRecordingConsumer : public ORVCategoryTransactionReportOperationConsumer {
public:
    // The text of these entries is the contract of the tests: they compare whole strings or
    // prefixes, so a change to one format below means changing the expected strings too.
    QStringList calls;
    QHash<QString, QString> names; // unique id -> name
    // Cancels the operation when a line item of this title arrives.
    QString cancelAtTitle;

    // A null id gives "nil", which is how the uncategorised nodes are recognised. The test is for
    // null and not for empty, so an empty but non-null id would come out as an empty text and fail
    // the comparison. An id that is not in the map is returned as it is.
    QString name(const QString& id) const { return id.isNull() ? QStringLiteral("nil") : names.value(id, id); }

    void transactionReportOperationWillProcessData(ORVCategoryTransactionReportOperation*, const orv::Date& startDate,
                                                   const orv::Date& endDate,
                                                   const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) override
    {
        calls << QStringLiteral("period %1..%2 %3")
                     .arg(transactionTestsDay(startDate), transactionTestsDay(endDate),
                          currencyInfo ? currencyInfo->code() : QStringLiteral("none"));
    }
    void transactionReportOperationBeginProcessDestinationAccount(ORVCategoryTransactionReportOperation*, const QString& accountID,
                                                                  const QString& fullName, const ORVReportAmount& amount,
                                                                  bool expense) override
    {
        // The node's short name comes first and the full name second, as in "begin Groceries
        // Food:Groceries 100 expense". block() and the prefix counts depend on that order. The
        // texts go into a single arg() call, so a percent sign in a name is not taken for a
        // placeholder.
        calls << QStringLiteral("begin %1 %2 %3 %4")
                     .arg(name(accountID), fullName.isNull() ? QStringLiteral("nil") : fullName, transactionTestsAmount(amount),
                          expense ? QStringLiteral("expense") : QStringLiteral("income"));
    }
    void transactionReportOperationProcessLineItem(ORVCategoryTransactionReportOperation* operation,
                                                   const ORVCategoryTransactionReportLineItemValues& line) override
    {
        // A line without a check number keeps the bare "#", which leaves two neighbouring texts
        // such as "# 40" in "line Groceries 2026-01-10 Corner Market # 40 Visa". With a number it
        // reads "#101 20".
        calls << QStringLiteral("line %1 %2 %3 #%4 %5 %6")
                     .arg(name(line.destinationAccountID), transactionTestsDay(line.date), line.title,
                          line.number ? QString::number(*line.number) : QString(), transactionTestsAmount(line.amount),
                          line.mainLineItemAccountName);
        // The main account's id has to lead to the same name that the line carries. An account
        // absent from the names map gives back its id, fails this comparison and adds an extra
        // entry, which also breaks an exact comparison of the node's block. A test that adds a
        // source account must register its name first.
        if (line.lineItemID.isEmpty() || line.mainLineItemID.isEmpty() || name(line.mainLineItemAccountID) != line.mainLineItemAccountName)
            calls << QStringLiteral("incomplete line");
        // The line is recorded before the cancellation, so the line that triggers it is still part
        // of the calls. The cancellation arrives from inside the operation's own callback, between
        // two line items of one node.
        if (!cancelAtTitle.isEmpty() && line.title == cancelAtTitle)
            operation->cancel();
    }
    void transactionReportOperationEndProcessDestinationAccount(ORVCategoryTransactionReportOperation*, const QString& accountID) override
    {
        calls << QStringLiteral("end %1").arg(name(accountID));
    }
    void transactionReportOperationDidFinishProcessing(ORVCategoryTransactionReportOperation*, bool finished) override
    {
        calls << (finished ? QStringLiteral("finish YES") : QStringLiteral("finish NO"));
    }

    // The calls of one node from its begin to its end.
    QStringList block(const QString& nodeName) const
    {
        // The space after the name keeps one name from matching a longer one that starts the same
        // way. The end entry has nothing after the name, so it is looked up as a whole string.
        const qsizetype begin = indexOf(QStringLiteral("begin %1 ").arg(nodeName));
        const qsizetype end = calls.indexOf(QStringLiteral("end %1").arg(nodeName));
        // A missing end gives -1, which is below any valid begin, so this one comparison covers a
        // missing end as well as one that comes too early. The empty list then fails the
        // comparison in the test.
        if (begin < 0 || end < begin)
            return {};
        // Both ends are included: a begin at index 5 and an end at index 8 give four entries.
        return calls.mid(begin, end - begin + 1);
    }
    // Returns the position of the first match, or -1 when no entry starts with the prefix.
    qsizetype indexOf(const QString& prefix) const
    {
        for (qsizetype i = 0; i < calls.size(); ++i)
            if (calls.at(i).startsWith(prefix))
                return i;
        return -1;
    }
    qsizetype count(const QString& prefix) const
    {
        return std::count_if(calls.begin(), calls.end(), [&](const QString& call) { return call.startsWith(prefix); });
    }
};

// Holds the spending book for one test and builds the consumer and the operation that work on it.
// Each test makes its own, so accounts, rates and transactions added by one do not reach another.
struct TransactionBook {
    spendingtest::SpendingBook spending;

    TransactionBook()
    {
        auto& b = spending.book;
        // The utility bills are paid by check (their own line items are the spending book's).
        b.perform([&] {
            // The transactions are found through the checking register and recognised by their UTC
            // day. Entries that are not line items, or that have no transaction, are skipped.
            for (const auto& object : b.checking->lineItems()) {
                const auto line = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object);
                const auto transaction = line ? line->transaction() : nullptr;
                if (!transaction)
                    continue;
                // An undated transaction gives a null string here, which equals neither of the two
                // days below.
                const QString day =
                    transaction->date() ? transaction->date()->toQDateTime().toUTC().date().toString(Qt::ISODate) : QString();
                if (day == QLatin1String("2026-01-12")) {
                    EXPECT_TRUE(transaction->setCheckNumber(QVariant(qint64(101))));
                }
                if (day == QLatin1String("2026-02-14")) {
                    EXPECT_TRUE(transaction->setCheckNumber(QVariant(qint64(102))));
                }
            }
        });
        // The operation reads through a new context that run() obtains from the engine, not
        // through the one edited here, so the check numbers are saved before any test starts an
        // operation.
        EXPECT_TRUE(b.save());
    }

    // Each call makes a new consumer with an empty list of calls, so a loop over several cases
    // does not mix their recordings.
    std::shared_ptr<TransactionRecordingConsumer> consumer() const
    {
        auto made = std::make_shared<TransactionRecordingConsumer>();
        const auto& s = spending;
        made->names = {{s.homeID, "Home"},
                       {s.utilitiesID, "Utilities"},
                       {s.waterID, "Water"},
                       {s.foodID, "Food"},
                       {s.book.groceriesID, "Groceries"},
                       {s.book.salaryID, "Salary"},
                       {s.interestID, "Interest"},
                       {s.book.checkingID, "Checking"},
                       {s.visaID, "Visa"},
                       {s.book.eurosID, "Euro Account"}};
        return made;
    }
    // The context is set before the start because the operation needs it to read the book. The
    // result and the recorded calls are read as soon as start() returns, so the tests rely on the
    // work being done within that call.
    QVariant run(const std::shared_ptr<ORVCategoryTransactionReportOperation>& operation)
    {
        operation->setParentContext(
            spending.book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false));
        operation->start();
        return operation->operationResult();
    }
    // With the default empty set the line items are not limited by tags: the test of all nodes
    // uses it and expects untagged lines such as the salary.
    std::shared_ptr<ORVCategoryTransactionReportOperation> operation(const std::shared_ptr<TransactionRecordingConsumer>& consumer,
                                                                     const QSet<QString>& tags = {})
    {
        auto made =
            std::make_shared<ORVCategoryTransactionReportOperation>(spending.configuration(false), 0, spending.book.usdID, consumer);
        made->setLimitLineItemsToTagIDs(tags);
        return made;
    }
};

} // namespace

TEST(CategoryTransactionReportOperationTests, EveryNodeOnceDepthFirstWithItsLineItemsInRegisterOrder)
{
    TransactionBook fixture;
    const auto consumer = fixture.consumer();
    // The result is an invalid QVariant for a complete run. The cancellation test expects true in
    // its place, so the validity of the result tells the two apart.
    EXPECT_FALSE(fixture.run(fixture.operation(consumer)).isValid()) << "none for a run that was not cancelled";
    const auto& calls = consumer->calls;
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.first(), QStringLiteral("period 2026-01-01..2026-04-01 USD"));
    EXPECT_EQ(calls.last(), QStringLiteral("finish YES"));
    EXPECT_EQ(consumer->count(QStringLiteral("incomplete")), 0) << calls.join(QLatin1Char('\n')).toStdString();

    // Each node's block as worked out by hand (the engine's signs: spending positive).
    const QHash<QString, QStringList> blocks = {
        {"Food", {"begin Food Food 0 expense", "end Food"}},
        {"Groceries",
         {"begin Groceries Food:Groceries 100 expense", "line Groceries 2026-01-10 Corner Market # 40 Visa",
          "line Groceries 2026-03-20 CORNER MARKET. # 60 Visa", "end Groceries"}},
        {"Home", {"begin Home Home 10 expense", "line Home 2026-03-03 Paint # 10 Checking", "end Home"}},
        {"Utilities",
         {"begin Utilities Home:Utilities 20 expense", "line Utilities 2026-01-12 City Water #101 20 Checking", "end Utilities"}},
        {"Water", {"begin Water Home:Utilities:Water 30 expense", "line Water 2026-02-14 City Water #102 30 Checking", "end Water"}},
        {"Salary",
         {"begin Salary Salary -3000 income", "line Salary 2026-01-05 Pay # -1000 Checking", "line Salary 2026-02-05 Pay # -1000 Checking",
          "line Salary 2026-03-05 Pay # -1000 Checking", "end Salary"}},
        {"Interest", {"begin Interest Interest 0 income", "end Interest"}},
    };
    // A node's total covers its own line items and not those of its children: Home shows 10
    // although Utilities below it has 20 and Water 30. Groceries is 40 + 60 = 100 and Salary three
    // times -1000 = -3000. The hash has no fixed order, so this loop checks contents and the
    // number of begins, while the depth-first order is checked further down.
    for (auto it = blocks.cbegin(); it != blocks.cend(); ++it) {
        EXPECT_EQ(consumer->block(it.key()), it.value()) << it.key().toStdString() << "\n" << calls.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(consumer->count(QStringLiteral("begin %1 ").arg(it.key())), 1) << it.key().toStdString();
    }
    // The uncategorised nodes come without id and name; their line items name none either.
    EXPECT_TRUE(calls.contains(QStringLiteral("begin nil nil 25 expense"))) << calls.join(QLatin1Char('\n')).toStdString();
    // The recorder writes the null id as "nil", and the same 25 appears in the begin and in the
    // only line checked here, so total and line item are held against each other.
    EXPECT_TRUE(calls.contains(QStringLiteral("line nil 2026-02-16 Unfiled # 25 Checking")));
    EXPECT_EQ(consumer->count(QStringLiteral("begin ")), consumer->count(QStringLiteral("end "))) << "every node begun is ended";
    // Parents before their children; a child's block starts after its parent's ends.
    EXPECT_LT(consumer->indexOf(QStringLiteral("end Home")), consumer->indexOf(QStringLiteral("begin Utilities ")));
    // Water lies below Utilities, which lies below Home, so this pair checks the second level of
    // nesting. Blocks are never nested in each other: a parent's end comes before the begin of its
    // child.
    EXPECT_LT(consumer->indexOf(QStringLiteral("end Utilities")), consumer->indexOf(QStringLiteral("begin Water ")));
    EXPECT_LT(consumer->indexOf(QStringLiteral("end Food")), consumer->indexOf(QStringLiteral("begin Groceries ")));
}

// The March purchase matches Travel and also Work, while the January one matches Travel alone.
// With both tags as the limit the total must remain 40 + 60 = 100; counting the March line once
// per tag would give 160.
TEST(CategoryTransactionReportOperationTests, LimitingTagsTakeEachTaggedLineItemOnceAndNeverAnUntaggedOne)
{
    TransactionBook fixture;
    const auto& s = fixture.spending;
    struct Case {
        const char* name;
        QSet<QString> tags;
        // The expected block of Groceries with its begin and end, so the number of line items is
        // the size of the list less two.
        QStringList groceries;
    };
    const QList<Case> cases = {
        {"Travel and Work",
         {s.travelID, s.workID},
         {"begin Groceries Food:Groceries 100 expense", "line Groceries 2026-01-10 Corner Market # 40 Visa",
          "line Groceries 2026-03-20 CORNER MARKET. # 60 Visa", "end Groceries"}},
        {"Travel",
         {s.travelID},
         {"begin Groceries Food:Groceries 100 expense", "line Groceries 2026-01-10 Corner Market # 40 Visa",
          "line Groceries 2026-03-20 CORNER MARKET. # 60 Visa", "end Groceries"}},
        {"Work",
         {s.workID},
         {"begin Groceries Food:Groceries 60 expense", "line Groceries 2026-03-20 CORNER MARKET. # 60 Visa", "end Groceries"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto consumer = fixture.consumer();
        fixture.run(fixture.operation(consumer, testCase.tags));
        EXPECT_EQ(consumer->block(QStringLiteral("Groceries")), testCase.groceries)
            << consumer->calls.join(QLatin1Char('\n')).toStdString();
        // The count runs over all nodes, not just Groceries: four entries allow two lines in the
        // whole run, and the three of the Work case allow one. A line from another node would
        // raise it.
        EXPECT_EQ(consumer->count(QStringLiteral("line ")), testCase.groceries.size() - 2) << "no untagged line item anywhere";
        // A node whose line items are all held back by the limit is still reported, with a total
        // of zero and no lines between its begin and end.
        EXPECT_EQ(consumer->block(QStringLiteral("Salary")), (QStringList{"begin Salary Salary 0 income", "end Salary"}));
    }
}

TEST(CategoryTransactionReportOperationTests, ForeignLineItemsConvertAtTheStoredRateOrAreUnavailable)
{
    // The book is built anew in each pass. With a shared one, the rate stored in the first pass
    // would still be there in the second, which needs the pair to have none.
    for (const bool storedRate : {true, false}) {
        SCOPED_TRACE(storedRate ? "stored rate 1.1" : "no rate");
        TransactionBook fixture;
        auto& b = fixture.spending.book;
        b.book(b.euros, b.groceries, "-50", noon(2026, 3, 10), QStringLiteral("Marche"));
        if (storedRate)
            b.perform([&] {
                // The rate is dated 1 January, before the purchase of 10 March, and leads from
                // euros to dollars, the report's currency here. Reading the extension from the
                // context of the book keeps the change within the save that follows.
                const auto rates = orvcExchangeRateContextExtension(*b.context);
                EXPECT_TRUE(
                    rates
                    && rates->setExchangeRate(dec("1.1"), b.eurID, b.usdID, std::nullopt, 0, true, spendingtest::midnight(2026, 1, 1)));
            });
        ASSERT_TRUE(b.save());
        auto configuration = fixture.spending.configuration(false);
        // This replaces the set of source accounts and does not add to it, so checking and Visa
        // are named again beside the euro account. Without them the two dollar purchases would
        // drop out of Groceries.
        configuration->sourceAccounts()->setIncludedAccountIDs(QSet<QString>{b.checkingID, fixture.spending.visaID, b.eurosID});
        const auto consumer = fixture.consumer();
        fixture.run(std::make_shared<ORVCategoryTransactionReportOperation>(configuration, 0, b.usdID, consumer));
        const QStringList groceries = consumer->block(QStringLiteral("Groceries"));
        // Five entries are the begin, three line items and the end. The check is fatal because the
        // indexes used below would be out of range in a shorter list.
        ASSERT_EQ(groceries.size(), 5) << consumer->calls.join(QLatin1Char('\n')).toStdString();
        if (storedRate) {
            // 50 euros at 1.1 are 55 dollars, and 40 + 55 + 60 = 155. The new line stands at index
            // 2 because 10 March falls between the purchases of 10 January and 20 March.
            EXPECT_EQ(groceries.at(0), QStringLiteral("begin Groceries Food:Groceries 155 expense"));
            EXPECT_EQ(groceries.at(2), QStringLiteral("line Groceries 2026-03-10 Marche # 55 Euro Account"));
        } else {
            // One line item that cannot be converted makes the whole total unavailable. The 100
            // dollars that are known are not shown as a partial sum, since that would look like a
            // complete one.
            EXPECT_EQ(groceries.at(0), QStringLiteral("begin Groceries Food:Groceries unavailable(EUR → USD) expense"));
            EXPECT_EQ(groceries.at(2), QStringLiteral("line Groceries 2026-03-10 Marche # unavailable(EUR → USD) Euro Account"));
            EXPECT_EQ(groceries.at(1), QStringLiteral("line Groceries 2026-01-10 Corner Market # 40 Visa")) << "dollars stay available";
        }
    }
}

TEST(CategoryTransactionReportOperationTests, ADestinationThatIsAlsoASourceIsNotANode)
{
    TransactionBook fixture;
    auto configuration = fixture.spending.configuration(false);
    auto destinations = configuration->destinationAccounts()->copy();
    // Home is the control: its begin shows that the changed selection was really used, so the
    // absence of Visa comes from Visa also being a source and not from an empty report.
    destinations->setIncludedAccountIDs(QSet<QString>{fixture.spending.visaID, fixture.spending.homeID});
    configuration->setDestinationAccounts(destinations);
    const auto consumer = fixture.consumer();
    fixture.run(std::make_shared<ORVCategoryTransactionReportOperation>(configuration, 0, fixture.spending.book.usdID, consumer));
    EXPECT_EQ(consumer->count(QStringLiteral("begin Visa ")), 0) << consumer->calls.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(consumer->count(QStringLiteral("begin Home ")), 1);
}

TEST(CategoryTransactionReportOperationTests, CancelledInTheMiddleOfANodeEndsItAndFinishesWithNo)
{
    TransactionBook fixture;
    const auto consumer = fixture.consumer();
    // All three salary lines bear this title, so the operation is cancelled at the first one, with
    // two more still to come in the same node.
    consumer->cancelAtTitle = QStringLiteral("Pay");
    EXPECT_EQ(fixture.run(fixture.operation(consumer)), QVariant(true));
    const auto& calls = consumer->calls;
    const qsizetype cancelledAt = calls.indexOf(QStringLiteral("line Salary 2026-01-05 Pay # -1000 Checking"));
    ASSERT_GE(cancelledAt, 0) << calls.join(QLatin1Char('\n')).toStdString();
    // The comparison takes everything from the cancelled line to the end of the recording. The
    // salaries of February and March and any later node would therefore show up as extra entries.
    // The consumer still gets the end of the open node, so its begins and ends stay paired.
    EXPECT_EQ(calls.mid(cancelledAt), (QStringList{"line Salary 2026-01-05 Pay # -1000 Checking", "end Salary", "finish NO"}))
        << "the node's begin and end, no further line item or node";
}

TEST(CategoryTransactionReportOperationTests, ASecurityTransactionCountsOnlyThroughItsIncomeCategory)
{
    TransactionBook fixture;
    auto& s = fixture.spending;
    auto& b = s.book;
    // Filled inside the block and used after it, because the configuration and the names map work
    // with ids and not with managed objects.
    QString brokerageID;
    b.perform([&] {
        orv::Error error;
        const auto brokerage = ORVCAccountingAccountBase::insertNewAccountOfClass(
            ORVCAccountClassInvestment, nullptr, QStringLiteral("Brokerage"), false, b.usd, QString(), b.moc(), &error);
        // A fatal check inside a lambda leaves only that lambda. The failure is recorded, but the
        // body of the test goes on after perform().
        ASSERT_TRUE(brokerage) << error.debugDescription().toStdString();
        brokerageID = brokerage->uniqueID();
        const auto security = ORVCAccountingSecurity::insertNewSecurity(QStringLiteral("Acme"), QStringLiteral("ACME"), QString(), b.usd,
                                                                        false, QString(), b.moc(), &error);
        ASSERT_TRUE(security) << error.debugDescription().toStdString();
        // Base types 100 (buy) and 301 (dividend); the purchase's fee is booked to Home, the
        // dividend's income to Interest.
        const auto book = [&](qint64 baseType, int day, const std::function<void(ORVCAccountingSecurityLineItem&)>& fill,
                              const ORVCAccountingAccountBaseRef& sibling) {
            auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
                ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, b.moc()));
            ASSERT_TRUE(transaction);
            transaction->beginEditing();
            EXPECT_TRUE(transaction->setCurrency(b.usd, &error));
            EXPECT_TRUE(transaction->setDate(noon(2026, 2, day), &error));
            EXPECT_TRUE(transaction->setTitle(baseType == 100 ? QStringLiteral("Buy Acme") : QStringLiteral("Acme dividend"), &error));
            EXPECT_TRUE(transaction->setTransactionType(transactionTypeForBaseType(*b.context, baseType), &error));
            const auto lineItem = transaction->insertNewLineItem();
            lineItem->setAccount(brokerage);
            const auto data = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->findSecurityLineItemCreate(true));
            ASSERT_TRUE(data);
            data->setSecurity(security);
            fill(*data);
            // Only the purchase passes a sibling account. The dividend passes null and gets no
            // second line item here; its income line item comes from the security data.
            if (sibling) {
                const auto fee = transaction->insertNewLineItem();
                fee->setAccount(sibling);
                EXPECT_TRUE(fee->setTransactionAmount(dec("5")));
            }
            EXPECT_TRUE(transaction->endEditing());
            // The update follows endEditing() and comes before the income line item is fetched, as
            // the category can only be set on a line item that exists by then. A transaction
            // without one skips the assignment.
            data->updateFromTransaction();
            if (const auto income = std::dynamic_pointer_cast<ORVCAccountingLineItem>(data->incomeCategoryLineItem()))
                income->setAccount(s.interest);
        };
        book(
            100, 20,
            [](ORVCAccountingSecurityLineItem& data) { data.setShares(dec("10"), dec("5"), std::nullopt, std::nullopt, std::nullopt); },
            s.home);
        book(
            301, 21, [](ORVCAccountingSecurityLineItem& data) { data.setIncome(dec("20")); }, nullptr);
    });
    ASSERT_TRUE(b.save());
    auto configuration = s.configuration(false);
    // The brokerage account has to be among the sources; its security transactions are what this
    // test is about, and the dividend line names it as the main account.
    configuration->sourceAccounts()->setIncludedAccountIDs(QSet<QString>{b.checkingID, s.visaID, brokerageID});
    auto consumer = fixture.consumer();
    // Without this entry the recorder would write the raw id and add "incomplete line" after the
    // dividend, and the comparison of the Interest block would fail.
    consumer->names.insert(brokerageID, QStringLiteral("Brokerage"));
    fixture.run(std::make_shared<ORVCategoryTransactionReportOperation>(configuration, 0, b.usdID, consumer));
    // The total stays at 10. With the fee of 5 from the purchase it would be 15, and the block
    // would hold a second line.
    EXPECT_EQ(consumer->block(QStringLiteral("Home")),
              (QStringList{"begin Home Home 10 expense", "line Home 2026-03-03 Paint # 10 Checking", "end Home"}))
        << "the purchase's fee is left out of rows and total\n"
        << consumer->calls.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(consumer->block(QStringLiteral("Interest")),
              (QStringList{"begin Interest Interest -20 income", "line Interest 2026-02-21 Acme dividend # -20 Brokerage", "end Interest"}))
        << consumer->calls.join(QLatin1Char('\n')).toStdString();
}

// ---- The run ----

TEST(CategoryTransactionReportRunTests, SectionsByKeyWithUncategorisedNamesAndBothSidesSortedIgnoringCase)
{
    // The run is driven here by calling its consumer methods directly, with a null operation, so
    // its collecting and sorting are tested without a book.
    auto run = std::make_shared<ORVCategoryTransactionReportRun>();
    std::optional<ORVCategoryTransactionReportResults> published;
    run->didFinish = [&](const ORVCategoryTransactionReportResults& results) { published = results; };
    const auto line = [](const char* account, bool expense, const char* title, const char* amount, const char* note) {
        ORVCategoryTransactionReportLineItemValues values;
        values.destinationAccountID = account ? QString::fromUtf8(account) : QString();
        // With a null account id this flag alone decides whether a line belongs to the
        // uncategorised expenses or to the uncategorised income.
        values.expenseAccount = expense;
        values.title = QString::fromUtf8(title);
        values.amount = {dec(amount), {}};
        values.note = QString::fromUtf8(note);
        values.memo = QStringLiteral("memo");
        return values;
    };
    run->transactionReportOperationBeginProcessDestinationAccount(nullptr, QStringLiteral("home"), QStringLiteral("home"), {dec("10"), {}},
                                                                  true);
    run->transactionReportOperationProcessLineItem(nullptr, line("home", true, "Paint", "10", ""));
    run->transactionReportOperationEndProcessDestinationAccount(nullptr, QStringLiteral("home"));
    // Food gets neither a line item nor an end call, and its section is still expected in the
    // results, with zero and no rows.
    run->transactionReportOperationBeginProcessDestinationAccount(nullptr, QStringLiteral("food"), QStringLiteral("Food"), {dec("0"), {}},
                                                                  true);
    run->transactionReportOperationBeginProcessDestinationAccount(nullptr, QString(), QString(), {dec("25"), {}}, true);
    run->transactionReportOperationProcessLineItem(nullptr, line(nullptr, true, "Unfiled", "25", "a note"));
    // The second node with a null id differs from the first only in being income. The two must
    // become separate sections, each with its own key and name.
    run->transactionReportOperationBeginProcessDestinationAccount(nullptr, QString(), QString(), {dec("-5"), {}}, false);
    // A line item of a section never begun is dropped after the soft check.
    run->transactionReportOperationProcessLineItem(nullptr, line("gone", true, "Lost", "1", ""));
    run->transactionReportOperationDidFinishProcessing(nullptr, true);
    // The results are awaited through the event loop instead of being read straight after the
    // finishing call.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return published.has_value(); }));
    QStringList expense;
    for (const auto& section : published->expenseAccounts)
        expense << QStringLiteral("%1=%2 (%3) %4")
                       .arg(section->accountID, section->name, section->amount.amount->toString())
                       .arg(section->lineItemSummaries.size());
    // The signs are turned round here: the operation reports spending as positive, the section
    // shows it as negative, so 10 becomes -10. The lowercase "home" proves that case is ignored,
    // since a plain comparison would put "Uncategorized Expenses" before it.
    EXPECT_EQ(expense, (QStringList{"food=Food (0) 0", "home=home (-10) 1", "uncategorized expense=Uncategorized Expenses (-25) 1"}));
    ASSERT_EQ(published->incomeAccounts.size(), 1);
    EXPECT_EQ(published->incomeAccounts.first()->accountID, QStringLiteral("uncategorized income"));
    EXPECT_EQ(published->incomeAccounts.first()->name, QStringLiteral("Uncategorized Income"));
    // -10 + 0 - 25 = -35. The income of -5 becomes 5 in the same way, and the net amount adds the
    // two signed totals: 5 - 35 = -30.
    EXPECT_EQ(published->expensesTotal.amount, dec("-35")) << "an empty section counts with zero";
    EXPECT_EQ(published->incomeTotal.amount, dec("5"));
    EXPECT_EQ(published->netAmount().amount, dec("-30"));
    ASSERT_GE(published->expenseAccounts.at(1)->lineItemSummaries.size(), 1) << "the paint line";
    const auto paint = published->expenseAccounts.at(1)->lineItemSummaries.first();
    EXPECT_TRUE(paint->note.isNull()) << "an empty note is none";
    // With no note the memo stands alone, without a separator. Where both exist, as in the
    // uncategorised line below, they are joined by " - ".
    EXPECT_EQ(paint->displayNote(), QStringLiteral("memo"));
    EXPECT_EQ(paint->amount.amount, dec("-10"));
    ASSERT_GE(published->expenseAccounts.at(2)->lineItemSummaries.size(), 1) << "the section's first line";
    EXPECT_EQ(published->expenseAccounts.at(2)->lineItemSummaries.first()->displayNote(), QStringLiteral("a note - memo"));
}

TEST(CategoryTransactionReportRunTests, ACancelledOrRetiredRunPublishesNothing)
{
    for (const bool retired : {false, true}) {
        auto run = std::make_shared<ORVCategoryTransactionReportRun>();
        bool published = false;
        run->didFinish = [&](const ORVCategoryTransactionReportResults&) { published = true; };
        run->transactionReportOperationBeginProcessDestinationAccount(nullptr, QStringLiteral("home"), QStringLiteral("Home"),
                                                                      {dec("10"), {}}, true);
        if (retired)
            run->retire();
        // The flag differs between the passes on purpose: the cancelled run finishes with false,
        // the retired one with true. In the second pass only the earlier retire() can hold the
        // results back.
        run->transactionReportOperationDidFinishProcessing(nullptr, retired);
        // Results arrive through the event loop, so the events have to be processed before the
        // check. Without the wait the flag would still be false even for a run that does publish.
        ASSERT_TRUE(apptest::waitForPostedEvents(2));
        EXPECT_FALSE(published) << (retired ? "retired" : "cancelled");
    }
}

TEST(CategoryTransactionReportRunTests, AnUnavailableSectionMakesItsSideAndTheNetUnavailable)
{
    // Builds a section with an amount but no rows; leaving out the amount makes it unavailable,
    // with one missing pair.
    const auto section = [](const char* id, bool expense, std::optional<orv::Decimal> amount) {
        auto made = std::make_shared<ORVCategoryTransactionReportDestinationAccountSummary>();
        made->accountID = QString::fromUtf8(id);
        made->name = made->accountID;
        made->expense = expense;
        made->amount = amount ? ORVReportAmount{amount, {}} : ORVReportAmount{std::nullopt, {QStringLiteral("EUR → USD")}};
        return made;
    };
    const auto results = ORVCategoryTransactionReportRun::formResults(
        {{"a", section("a", true, std::nullopt)}, {"b", section("b", true, dec("-5"))}, {"c", section("c", false, dec("7"))}}, true);
    // Section b has a known -5, yet the expense side gives no total because section a has none.
    // The income side is unaffected and keeps its 7, while the net needs both sides and is
    // unavailable too.
    EXPECT_FALSE(results.expensesTotal.isAvailable());
    EXPECT_EQ(results.expensesTotal.missingCurrencyPairs, QStringList{"EUR → USD"});
    EXPECT_EQ(results.incomeTotal.amount, dec("7"));
    EXPECT_FALSE(results.netAmount().isAvailable());
    // The section has an amount of -5 but is dropped all the same: what counts as empty is having
    // no rows, not having a zero amount.
    EXPECT_EQ(ORVCategoryTransactionReportRun::formResults({{"b", section("b", true, dec("-5"))}}, false).expenseAccounts.size(), 0)
        << "without rows a section is left out where empty sections are not kept";
}

// ---- The row order ----

TEST(CategoryTransactionRowOrderTests, ClicksOnTheHeadersFromTheLoadedOrder)
{
    using D = ORVCategoryTransactionSortDescriptor;
    using Descriptors = ORVCategoryTransactionRowOrder::Descriptors;
    const Descriptors loaded{{"date", true}};
    struct Case {
        const char* name;
        QStringList clicks;
        Descriptors expected;
    };
    // The expected lists follow from three steps: a click puts its key in front, reversed if it
    // was already leading, the former order follows, and the list ends after three entries. Title
    // brings the check number along as its first key. After two title clicks the reversed pair is
    // followed by the old ascending check number, and the date has fallen off the end. Former
    // entries for the same key are not removed, as "date first" shows.
    const QList<Case> cases = {
        {"title", {"title"}, {D{"checkNumber", true}, D{"title", true}, D{"date", true}}},
        {"title twice", {"title", "title"}, {D{"checkNumber", false}, D{"title", false}, D{"checkNumber", true}}},
        {"title twice then amount", {"title", "title", "amount"}, {D{"amount", true}, D{"checkNumber", false}, D{"title", false}}},
        {"date first", {"date"}, {D{"date", false}, D{"date", true}}},
        {"account", {"primaryAccountName"}, {D{"primaryAccountName", true}, D{"date", true}}},
    };
    for (const auto& testCase : cases) {
        // Each case starts again from the loaded order, so the clicks of one case do not carry
        // over into the next.
        Descriptors order = loaded;
        for (const auto& click : testCase.clicks)
            order = ORVCategoryTransactionRowOrder::toggled(order, click);
        EXPECT_EQ(order, testCase.expected) << testCase.name;
    }
}

TEST(CategoryTransactionRowOrderTests, PayeeOrderPutsCheckNumbersFirstAndNoneBeforeAny)
{
    const auto row = [](const char* title, std::optional<qint64> number, int day, const char* amount) {
        auto made = std::make_shared<ORVCategoryTransactionReportLineItemSummary>();
        made->title = QString::fromUtf8(title);
        made->checkNumber = number;
        made->date = noon(2026, 1, day);
        made->amount = {dec(amount), {}};
        return made;
    };
    QList<ORVCategoryTransactionReportLineItemSummary::Ref> rows = {row("Paint", std::nullopt, 3, "-10"), row("City Water", 102, 14, "-30"),
                                                                    row("City Water", 101, 12, "-20"),
                                                                    row("Corner Market", std::nullopt, 10, "-40")};
    // The rows are captured by reference, so each call shows their order after the latest sort.
    // The check number is added because two rows share the title "City Water".
    const auto titles = [&rows] {
        QStringList text;
        for (const auto& r : rows)
            text << QStringLiteral("%1%2").arg(r->title, r->checkNumber ? QStringLiteral("#%1").arg(*r->checkNumber) : QString());
        return text;
    };
    // The title click sorts by check number first, then title. The two rows without a number lead,
    // in title order, although "City Water" comes before "Corner Market" alphabetically; 101 and
    // 102 follow.
    ORVCategoryTransactionRowOrder::sortRows(rows, ORVCategoryTransactionRowOrder::toggled({{"date", true}}, QStringLiteral("title")));
    EXPECT_EQ(titles(), (QStringList{"Corner Market", "Paint", "City Water#101", "City Water#102"}));
    // Ascending goes by the signed value, so the largest expense comes first: -40, -30, -20, -10.
    // The rows are sorted in place, starting from the order of the previous sort, but amounts and
    // dates are all different, so that order has no influence on the result.
    ORVCategoryTransactionRowOrder::sortRows(rows, {{"amount", true}});
    EXPECT_EQ(titles(), (QStringList{"Corner Market", "City Water#102", "City Water#101", "Paint"}));
    ORVCategoryTransactionRowOrder::sortRows(rows, {{"date", false}});
    EXPECT_EQ(titles(), (QStringList{"City Water#102", "City Water#101", "Corner Market", "Paint"}));
}
