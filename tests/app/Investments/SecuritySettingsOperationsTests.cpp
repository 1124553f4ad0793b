// The securities page's two calculation operations: each reads in a read-only private-queue context
// of its own that it asks the window's environment for (never the main-queue context), leaves
// values for its completion, and a cancelled operation reads nothing.
#include "app/TransactionEntry/SecurityEntryTestBook.h"

#include "Investments/Presenters/ORVSecuritySettingsPresenter.h"
#include "Shell/Public/ORVCalculationEnvironment.h"

#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "platform/Operation.h"
#include "platform/store/ManagedObjectContext.h"

#include <gtest/gtest.h>

using registertest::dec;

namespace {

// Hands out the book's context and records what was asked for.
class RecordingEnvironment : public ORVCalculationEnvironment {
public:
    explicit RecordingEnvironment(ORVCAccountingContextRef context) : m_context(std::move(context)) {}
    // Queues nothing: the tests start each operation themselves, so they can look at its result
    // before and after the run.
    void addCalculationOperation(const OperationPtr&, const ORVCalculationOwner&, Completion) override {}
    void cancelAllCalculationOperationsForOwner(const ORVCalculationOwner&) override {}
    // With no queue to hold, the block runs at once on the caller's thread.
    void pauseCalculationQueueWithBlock(std::function<void()> block) override { block(); }
    // Notes the request and hands out the book's own context whatever kind was asked for, so the
    // operation sees the test's data. What the tests check is therefore the recorded request, not
    // the kind of the context returned.
    std::shared_ptr<ORVCAccountingContext> makeNewAccountingContext(orv::ConcurrencyType type, bool writable) override
    {
        asked.push_back({type, writable});
        return m_context;
    }
    std::vector<std::pair<orv::ConcurrencyType, bool>> asked;

private:
    ORVCAccountingContextRef m_context;
};

// Gives Acme closes of 38 on 29 December and 40 on 30 December 2026 and a trade, then saves. The
// trade is what makes its row count as held, while Acme Call stays unheld.
struct OperationsBook : securitytest::Book {
    OperationsBook()
    {
        const auto securities = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(*context);
        const auto history = securities->findSecurityPriceItemForId(acme->uniqueID(), true);
        const orv::Calendar calendar = context->contextCalendar();
        for (int day : {29, 30}) {
            orv::DateComponents parts;
            parts.year = 2026;
            parts.month = 12;
            parts.day = day;
            parts.hour = 12;
            history->setSecurityPrice(2, ORVCAccountingPriceUnchanged, ORVCAccountingPriceValue(ORVFAmount(dec(day == 29 ? "38" : "40"))),
                                      ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged,
                                      ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged, *calendar.dateFromComponents(parts));
        }
        trade(acme, {100, 2, "10", "5"});
        // A fatal assertion returns from its function, which a constructor does not allow, so a
        // failed save is recorded here and the test goes on.
        EXPECT_TRUE(save());
    }
};

// In the order makeNewAccountingContext records them: the queue type, then whether the context may
// write. The false stands for read-only.
const std::pair<orv::ConcurrencyType, bool> readOnlyPrivate{orv::ConcurrencyType::PrivateQueue, false};

} // namespace

TEST(SecuritySettingsOperations, TheListIsReadInAReadOnlyPrivateContextOfItsOwn)
{
    OperationsBook book;
    RecordingEnvironment environment(book.context);
    // The result is shared between the test and the operation, which fills it when it runs. It
    // must be made first and handed over, since the operation returns nothing itself.
    const auto result = std::make_shared<ORVSecuritySettingsPresenter::ListResult>();
    const auto operation = ORVSecuritySettingsPresenter::makeListOperation(&environment, QStringLiteral("acm"), false, result);
    ASSERT_TRUE(operation);
    EXPECT_EQ(operation->name(), QStringLiteral("ORVSecuritySettingsViewController.refreshDataForView"));
    // The context is asked for when the operation is made, not when it starts, and exactly once.
    ASSERT_EQ(environment.asked.size(), 1u);
    EXPECT_EQ(environment.asked.front(), readOnlyPrivate);
    EXPECT_TRUE(result->rows.isEmpty()) << "nothing is read before the operation runs";
    operation->start();
    // The search ignores case, so "acm" finds both symbols. Rows come ordered by symbol, which
    // puts ACMC ahead of ACME.
    ASSERT_EQ(result->rows.size(), 2); // Acme Corporation and Acme Call
    EXPECT_EQ(result->rows.at(0)->symbol, QStringLiteral("ACMC"));
    EXPECT_EQ(result->rows.at(1)->symbol, QStringLiteral("ACME"));
    EXPECT_TRUE(result->rows.at(1)->held);
    EXPECT_FALSE(result->rows.at(0)->held);

    // A cancelled operation reads nothing; without an environment there is none.
    const auto cancelledResult = std::make_shared<ORVSecuritySettingsPresenter::ListResult>();
    // An empty search with unheld securities included would list the whole book, so empty rows can
    // come only from the cancellation.
    const auto cancelled = ORVSecuritySettingsPresenter::makeListOperation(&environment, QString(), false, cancelledResult);
    cancelled->cancel();
    cancelled->start();
    EXPECT_TRUE(cancelledResult->rows.isEmpty());
    EXPECT_FALSE(ORVSecuritySettingsPresenter::makeListOperation(nullptr, QString(), false, cancelledResult));
}

TEST(SecuritySettingsOperations, TheHistoryIsReadAsChartPointsInAReadOnlyPrivateContext)
{
    OperationsBook book;
    RecordingEnvironment environment(book.context);
    const auto result = std::make_shared<ORVSecuritySettingsPresenter::HistoryResult>();
    const auto operation = ORVSecuritySettingsPresenter::makeHistoryOperation(&environment, book.acme->uniqueID(), result);
    ASSERT_TRUE(operation);
    EXPECT_EQ(operation->name(), QStringLiteral("ORVSecurityPriceHistoryViewController.refreshDataForView"));
    ASSERT_EQ(environment.asked.size(), 1u);
    EXPECT_EQ(environment.asked.front(), readOnlyPrivate);
    operation->start();
    EXPECT_FALSE(result->failed);
    ASSERT_EQ(result->points.size(), 2);
    EXPECT_EQ(result->points.at(0).close(), dec("38")) << "oldest first";
    EXPECT_EQ(result->points.at(1).close(), dec("40"));

    // A security without prices has no points.
    const auto none = std::make_shared<ORVSecuritySettingsPresenter::HistoryResult>();
    // Nothing stored for the bond is an ordinary empty answer, so failed must stay false. That
    // lets a caller tell "no prices" from "could not read".
    ORVSecuritySettingsPresenter::makeHistoryOperation(&environment, book.bond->uniqueID(), none)->start();
    EXPECT_FALSE(none->failed);
    EXPECT_TRUE(none->points.isEmpty());
}
