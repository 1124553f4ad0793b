// The sidebar's arrangement writes on a read-only document are refused in the write path's words
// (not dropped as if there had been nothing to do), and nothing is stored.
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestReadOnlyBook.h"

#include "SourceList/Presenters/ORVSourceListArrangementWrites.h"

#include <gtest/gtest.h>

#include <functional>

using namespace apptest;

TEST(SourceListReadOnlyWritesTests, EveryArrangementWriteIsRefusedInTheWritePathsWordsAndNothingIsStored)
{
    AppHarness app;
    ReadOnlySampleBook book(app.folder.path());
    ASSERT_TRUE(book.opened());
    ORVDocument* document = &book.document();
    const ORVDocumentSourceListNodes roots;

    const struct {
        const char* write;
        std::function<ORVSourceListArrangementWrites::Outcome()> run;
    } cases[] = {
        {"a drop of rows", [&] { return ORVSourceListArrangementWrites::dropItems(document, roots, 0, {}, nullptr, 0); }},
        {"a deletion of groups", [&] { return ORVSourceListArrangementWrites::deleteGroups(document, roots, 0, {}); }},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.write);
        const ORVSourceListArrangementWrites::Outcome outcome = entry.run();
        EXPECT_FALSE(outcome.arranged);
        EXPECT_EQ(outcome.error.localizedDescription(), ReadOnlySampleBook::refusalText());
        EXPECT_TRUE(book.untouched());
    }
    EXPECT_FALSE(ORVSourceListArrangementWrites::writableMainQueueContext(document)) << "no context to write in";
}
