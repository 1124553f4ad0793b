// A settings page's edit on a read-only document is refused in the write path's words and dropped:
// the page shows what is stored, and nothing is stored.
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestReadOnlyBook.h"

#include "Settings/Presenters/ORVPrimaryAccountSettingsPresenter.h"
#include "Settings/Presenters/ORVSettingsMainContext.h"

#include <gtest/gtest.h>

using namespace apptest;

TEST(SettingsReadOnlyWritesTests, HidingAnAccountIsRefusedInTheWritePathsWordsAndNothingIsStored)
{
    AppHarness app;
    ReadOnlySampleBook book(app.folder.path());
    ASSERT_TRUE(book.opened());
    ORVPrimaryAccountSettingsPresenter presenter;
    presenter.setMainContext(orvSettingsMainContext(book.document().accountingEngine()), &book.document());
    orv::Error error;
    ASSERT_TRUE(presenter.refresh(QString(), &error)) << error.debugDescription().toStdString();
    ASSERT_FALSE(presenter.rows().isEmpty());
    EXPECT_FALSE(presenter.toggleHiddenFlag(0, &error));
    EXPECT_EQ(error.localizedDescription(), ReadOnlySampleBook::refusalText());
    EXPECT_TRUE(book.untouched()) << "the refused change is dropped from the main context";
    presenter.setMainContext(nullptr);
}
