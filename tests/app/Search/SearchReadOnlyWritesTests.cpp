// An edit of a search result row on a read-only document is refused in the write path's words
// before anything is staged, although the page also has a calculation environment that could write
// the engine, and nothing is stored.
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestReadOnlyBook.h"

#include "Search/Presenters/ORVSearchPageAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"

#include <gtest/gtest.h>

using namespace apptest;

TEST(SearchReadOnlyWritesTests, ARowEditIsRefusedInTheWritePathsWordsAndNothingIsStored)
{
    AppHarness app;
    ReadOnlySampleBook book(app.folder.path());
    ASSERT_TRUE(book.opened());
    const ORVSearchPageAccess access(&book.document(), &book.environment());
    orv::Error error;
    EXPECT_FALSE(access.makeWritingContext(&error)) << "no context to edit a row in";
    EXPECT_EQ(error.localizedDescription(), ReadOnlySampleBook::refusalText());
    EXPECT_TRUE(book.untouched());
}
