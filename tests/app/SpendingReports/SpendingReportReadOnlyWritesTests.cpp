// An edit in place of the spending report's table on a read-only document is refused in the write
// path's words, although the page also has a calculation environment that could write the engine,
// and nothing is stored.
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestReadOnlyBook.h"

#include "SpendingReports/Presenters/ORVCategorySpendingDetailsPageReads.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "platform/store/ManagedObjectContext.h"

#include <gtest/gtest.h>

using namespace apptest;

TEST(SpendingReportReadOnlyWritesTests, AnEditInPlaceIsRefusedInTheWritePathsWordsAndNothingIsStored)
{
    AppHarness app;
    ReadOnlySampleBook book(app.folder.path());
    ASSERT_TRUE(book.opened());
    EXPECT_FALSE(ORVCategorySpendingDetailsPageReads::makeWritingContext(&book.document(), &book.environment()))
        << "never the environment's context past the read-only document";

    // An edit made in a context of the environment does not reach the store through the page.
    const auto outside = book.environment().makeNewAccountingContext(orv::ConcurrencyType::MainQueue, true);
    ASSERT_TRUE(outside);
    bool renamed = false;
    outside->performBlockAndWait([&] {
        const auto accounts = ORVCAccountingAccountBase::orderedAccountsForAccoutsClasses({}, *outside->managedObjectContext());
        const auto list = accounts.value_or(QList<ORVCAccountingAccountBaseRef>{});
        orv::Error error;
        renamed = !list.isEmpty() && list.first()->setName(QStringLiteral("Renamed"), &error);
    });
    ASSERT_TRUE(renamed);
    const orv::Error refused =
        ORVCategorySpendingDetailsPageReads::commit(&book.document(), &book.environment(), outside, QStringLiteral("Edit Transaction"));
    EXPECT_EQ(refused.localizedDescription(), ReadOnlySampleBook::refusalText());
    EXPECT_TRUE(book.untouched());
}
