// The report pages' writes on a read-only document are refused in the write path's words, although
// the page also has a calculation environment that could write the engine, and nothing is stored.
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestReadOnlyBook.h"
#include "app/Support/AppTestSampleDocument.h"

#include "Reports/Presenters/ORVReportPageWrites.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"

#include <gtest/gtest.h>

#include <functional>

using namespace apptest;

TEST(ReportReadOnlyWritesTests, EveryWriteIsRefusedInTheWritePathsWordsAndNothingIsStored)
{
    AppHarness app;
    ReadOnlySampleBook book(app.folder.path());
    ASSERT_TRUE(book.opened());
    const QString mortgage = book.accountID(SampleBook::mortgage);
    ASSERT_FALSE(mortgage.isEmpty());
    const ORVReportPageWrites writes(&book.document(), &book.environment());

    const struct {
        const char* write;
        std::function<orv::Error()> run;
    } cases[] = {
        {"the loan report's extra principal",
         [&] {
             bool stored = true;
             const orv::Error error = writes.storeExtraPrincipal(mortgage, orv::Decimal(100), QString(), &stored);
             EXPECT_FALSE(stored);
             return error;
         }},
        {"an edit of a transaction report's row",
         [&] {
             orv::Error error;
             EXPECT_FALSE(writes.makeWritingContext(&error)) << "no context to edit a row in";
             return error;
         }},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.write);
        const orv::Error refused = entry.run();
        EXPECT_EQ(refused.localizedDescription(), ReadOnlySampleBook::refusalText());
        EXPECT_TRUE(book.untouched());
    }
}
