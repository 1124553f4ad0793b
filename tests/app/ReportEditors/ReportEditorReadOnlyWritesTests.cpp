// Saving a saved report's definition on a read-only document is refused in the write path's words,
// although the page also has a calculation environment that could write the engine, and nothing is
// stored.
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestReadOnlyBook.h"

#include "ReportEditors/Presenters/ORVSavedReportWrites.h"
#include "Shell/Public/ORVPageWriteAccess.h"

#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"

#include <gtest/gtest.h>

using namespace apptest;

TEST(ReportEditorReadOnlyWritesTests, SavingAReportIsRefusedInTheWritePathsWordsAndNothingIsStored)
{
    AppHarness app;
    ReadOnlySampleBook book(app.folder.path());
    ASSERT_TRUE(book.opened());
    const auto definition = std::make_shared<ORVCAccountingReportDefinition>();
    const orv::Error refused = ORVSavedReportWrites::storeDefinition(ORVPageWriteAccess(&book.document(), &book.environment()), definition);
    EXPECT_EQ(refused.localizedDescription(), ReadOnlySampleBook::refusalText());
    EXPECT_TRUE(book.untouched());
}
