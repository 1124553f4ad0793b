// The investment summary's setting on a read-only document is refused in the write path's words,
// although the page also has a calculation environment that could write the engine, and nothing is
// stored.
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestReadOnlyBook.h"

#include "Investments/Presenters/ORVInvestmentSummaryReportPageReads.h"
#include "Shell/Public/ORVPageWriteAccess.h"

#include <gtest/gtest.h>

using namespace apptest;

TEST(InvestmentReadOnlyWritesTests, TheSummarysGroupingIsRefusedInTheWritePathsWordsAndNothingIsStored)
{
    AppHarness app;
    ReadOnlySampleBook book(app.folder.path());
    ASSERT_TRUE(book.opened());
    const orv::Error refused =
        ORVInvestmentSummaryReportPageReads::storeGroupingOption(ORVPageWriteAccess(&book.document(), &book.environment()), 2);
    EXPECT_EQ(refused.localizedDescription(), ReadOnlySampleBook::refusalText());
    EXPECT_TRUE(book.untouched());
}
