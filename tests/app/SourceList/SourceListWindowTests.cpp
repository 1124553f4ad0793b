// The sidebar in the document window on the fixture book: the first build, values filled in the
// background, orphans filed by the fixup, the pages of selected rows, and pictures of both styles.
#include "SourceList/Controllers/ORVDisplayableItemPlaceholderViewController.h"
#include "SourceList/Controllers/ORVDocumentGroupViewController.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListTreeModel.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"
#include "SourceList/Public/ORVDisplayableItemPresenterFactory.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "SourceList/Views/ORVDocumentSourceListRowRoles.h"

#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestSourceListDocument.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Public/ORVApplication.h"

#include "platform/UserDefaults.h"

#include <QMainWindow>
#include <QRegularExpression>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using apptest::AppHarness;
using apptest::processEventsUntil;
using apptest::SourceListBook;

// Opens the fixture book in a real document window and gives the tests title-based lookups into
// the sidebar's tree. Construction handles no events itself, so a test first asserts sidebar, then
// polls with processEventsUntil until the rows it needs exist, and only then reads them.
struct SourceListWindowTestsOpen {
    AppHarness shell;
    ORVDocument* document = nullptr;
    // Stays null when the book did not open or the document view is of another type. The lookups
    // below dereference it unchecked, so each test asserts it first.
    ORVDocumentSourceListViewController* sidebar = nullptr;

    // Uses EXPECT rather than ASSERT because GoogleTest's fatal assertions return from the
    // enclosing function and cannot be used in a constructor. A failure here is recorded and the
    // body runs on.
    SourceListWindowTestsOpen()
    {
        const QUrl package = SourceListBook::makePackage(shell.folder.path(), QStringLiteral("Book"));
        EXPECT_FALSE(package.isEmpty());
        orv::Error error;
        EXPECT_TRUE(shell.controller().openDocumentWithContentsOfURL(package, true, &error)) << error.localizedDescription().toStdString();
        // A failed open leaves no document, and first() needs a non-empty list. Leaving here keeps
        // sidebar null for the test's own assertion to catch.
        if (shell.controller().documents().isEmpty())
            return;
        document = shell.controller().documents().first();
        // The window's document view is the main view, the sidebar beside the workspace.
        auto* main = dynamic_cast<ORVDocumentMainViewController*>(AppHarness::mainWindowController(document)->documentView());
        sidebar = main ? main->sourceListController() : nullptr;
    }

    ORVDocumentSourceListTreeModel* model() const { return sidebar->model(); }
    // Direct children only, in row order. The default invalid parent is the model's root, which
    // lists the sections.
    QStringList titles(const QModelIndex& parent = {}) const
    {
        QStringList result;
        for (int row = 0; row < model()->rowCount(parent); ++row)
            result << model()->index(row, 0, parent).data().toString();
        return result;
    }
    // Searches the top level only, so a deeper row with the same title cannot match. An invalid
    // result passed on as a parent means the root again, so a test that needs a section's children
    // must know that the section exists.
    QModelIndex section(const QString& title) const
    {
        for (int row = 0; row < model()->rowCount(); ++row)
            if (model()->index(row, 0).data().toString() == title)
                return model()->index(row, 0);
        return {};
    }
    // Depth first, each row before its children, so with equal titles the topmost row in the tree
    // wins. Model indexes go stale when the model resets, which is why the tests look a row up
    // anew instead of keeping its index.
    QModelIndex find(const QString& title, const QModelIndex& parent = {}) const
    {
        for (int row = 0; row < model()->rowCount(parent); ++row) {
            const QModelIndex index = model()->index(row, 0, parent);
            if (index.data().toString() == title)
                return index;
            // Only a valid hit ends the search; otherwise it goes on with the next sibling.
            if (const QModelIndex below = find(title, index); below.isValid())
                return below;
        }
        return {};
    }
    // A row that is not there yet gives an invalid index, whose data reads as an empty string. A
    // poll for a value can therefore start before the row itself has arrived.
    QString value(const QString& title) const { return find(title).data(ORVDocumentSourceListRowRoles::Value).toString(); }
};

TEST(SourceListWindowTests, TheWindowShowsTheBooksSectionsWithTheirValues)
{
    SourceListWindowTestsOpen open;
    ASSERT_TRUE(open.sidebar) << "the window's document view is the source list";
    // This wait only needs the tree to have arrived; the exact five titles and their order are
    // compared next.
    ASSERT_TRUE(processEventsUntil([&] { return open.model()->rowCount() >= 4; }));
    EXPECT_EQ(open.titles(),
              (QStringList{QStringLiteral("Overview"), QStringLiteral("Accounts"), QStringLiteral("Budgets"), QStringLiteral("Reports"),
                           QStringLiteral("Websites")}));
    EXPECT_EQ(open.model()->rowCount(open.section(QStringLiteral("Overview"))), 5);
    QTreeView* outline = open.sidebar->outlineView();
    for (const char* title : {"Overview", "Accounts", "Budgets", "Reports"})
        EXPECT_TRUE(outline->isExpanded(open.section(QString::fromLatin1(title)))) << title;
    EXPECT_FALSE(outline->isExpanded(open.section(QStringLiteral("Websites"))));
    const QModelIndexList selected = outline->selectionModel()->selectedIndexes();
    // selectedIndexes() lists cells, and first() below needs at least one, hence the fatal check
    // on the size.
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().parent(), open.section(QStringLiteral("Overview")));
    EXPECT_EQ(selected.first().row(), 0) << "the overview summary";

    // Values arrive in the background.
    // (Digits only: how the currency groups them is the formatter's business.)
    const auto checkingDigits = [&] { return open.value(SourceListBook::checking).remove(QRegularExpression(QStringLiteral("[^0-9.]"))); };
    // The filter keeps digits and the full stop, so a text such as "1,000.00" with a currency sign
    // compares as "1000.00". The row is looked up again on every poll, and a timeout prints the
    // last value and the window's text.
    ASSERT_TRUE(processEventsUntil([&] { return checkingDigits() == QStringLiteral("1000.00"); }))
        << open.value(SourceListBook::checking).toStdString()
        << ORVApplication::windowTextDump(AppHarness::mainWindowController(open.document)->window()).toStdString();
    EXPECT_TRUE(processEventsUntil([&] { return !open.value(SourceListBook::household).isEmpty(); })) << "a group shows its total";
    EXPECT_FALSE(open.find(SourceListBook::oldSavings).isValid()) << "hidden accounts have no row";

    // The dump and the picture below need the wallet's value in place, since the expected row text
    // goes on after the name with a comma.
    ASSERT_TRUE(processEventsUntil([&] { return !open.value(SourceListBook::walletCash).isEmpty(); }));
    const QString dump = ORVApplication::windowTextDump(AppHarness::mainWindowController(open.document)->window());
    EXPECT_TRUE(dump.contains(QStringLiteral("row: Accounts [expanded]"))) << dump.toStdString();
    EXPECT_TRUE(dump.contains(QStringLiteral("[selected]"))) << dump.toStdString();
    // Three spaces after the colon against one for Accounts: a row one level down is indented by
    // two more.
    EXPECT_TRUE(dump.contains(QStringLiteral("row:   Wallet, "))) << dump.toStdString();
    apptest::renderWidget(AppHarness::mainWindowController(open.document)->window(), QStringLiteral("SourceList/window-condensed"));
}

TEST(SourceListWindowTests, TheFirstTreeIsBuildingBeforeTheOpenedWindowHandlesAnyEvent)
{
    // The build starts while the window loads, so it runs while the window is shown rather than
    // after; no event has been handled between the open and this check.
    SourceListWindowTestsOpen open;
    ASSERT_TRUE(open.sidebar);
    // No rows together with a running operation shows a build that has started but not delivered.
    // Both checks must come before the first processEventsUntil, which could let the tree arrive.
    EXPECT_EQ(open.model()->rowCount(), 0);
    EXPECT_TRUE(open.sidebar->sourceListOperation()) << "the first build is queued already";
    // The tree arrives and the builds end (the fixup may file something and build once more).
    ASSERT_TRUE(processEventsUntil([&] { return open.model()->rowCount() >= 4 && !open.sidebar->sourceListOperation(); }));
}

TEST(SourceListWindowTests, OrphansAreFiledAtTheEndOfTheirSection)
{
    SourceListWindowTestsOpen open;
    ASSERT_TRUE(open.sidebar);
    const auto accountsTail = [&] {
        const QStringList rows = open.titles(open.section(QStringLiteral("Accounts")));
        // The last two titles: five rows give mid(3), while a single row gives mid(0) and so the
        // whole list, because qMax stops the start from going below zero.
        return rows.mid(qMax(0, rows.size() - 2));
    };
    // Without a valid section the titles would be read from the root, and the tail would be that
    // of the section list.
    ASSERT_TRUE(processEventsUntil([&] { return open.section(QStringLiteral("Accounts")).isValid(); }));
    EXPECT_EQ(accountsTail(), (QStringList{SourceListBook::boatLoan, SourceListBook::walletCash}));
    // Filed into the top-level group by the fixup, they stay where they are across rebuilds.
    apptest::SignalCount rebuilt(open.model(), &QAbstractItemModel::modelReset);
    // The counter is connected before the refresh is asked for, so the reset cannot slip past it.
    open.sidebar->setNeedsRefreshDataForViewIncludeChildren(true, true);
    ASSERT_TRUE(rebuilt.waitFor(1));
    // The helper finds the section afresh, as indexes from before the reset no longer hold.
    EXPECT_EQ(accountsTail(), (QStringList{SourceListBook::boatLoan, SourceListBook::walletCash}));
}

TEST(SourceListWindowTests, ASelectedRowsPageIsItsModulesPageOrThePlaceholderNamingIt)
{
    SourceListWindowTestsOpen open;
    ASSERT_TRUE(open.sidebar);
    ASSERT_TRUE(processEventsUntil([&] { return open.find(SourceListBook::checking).isValid(); }));
    // Makes a page of the test's own through the shared factory, apart from whatever the window
    // shows. The unique_ptr takes ownership, so the page goes when the test ends.
    const auto pageFor = [&](const QString& title) {
        const ORVDisplayableItem item = open.model()->displayableItemForIndex(open.find(title));
        return std::pair(
            item,
            std::unique_ptr<ORVViewController>(
                ORVDisplayableItemPresenterFactory::sharedFactory().makeContentViewControllerForDisplayableItemType(item.type())));
    };
    // Accounts open their register page, groups the page of their members; the rest keep the
    // placeholder until their modules land.
    const auto [checkingItem, checkingPage] = pageFor(SourceListBook::checking);
    // The cast below also gives null for a null page, so a factory that made nothing would pass
    // the "not a placeholder" check without this assertion.
    ASSERT_TRUE(checkingPage);
    EXPECT_FALSE(dynamic_cast<ORVDisplayableItemPlaceholderViewController*>(checkingPage.get()));
    const auto [groupItem, groupPage] = pageFor(SourceListBook::household);
    // Here a null page fails by itself, because the cast has to succeed.
    EXPECT_TRUE(dynamic_cast<ORVDocumentGroupViewController*>(groupPage.get()));
    // The overview's page is the dashboards' (tests/app/Dashboards); the payment list is online
    // banking's page (tests/app/OnlineBanking).
    const auto [paymentsItem, paymentsPage] = pageFor(QStringLiteral("Payments"));
    ASSERT_TRUE(paymentsPage);
    EXPECT_FALSE(dynamic_cast<ORVDisplayableItemPlaceholderViewController*>(paymentsPage.get()));
    // Confirms that the title led to the payment summary row and not to some other row called
    // Payments.
    EXPECT_EQ(paymentsItem.type(), ORVPaymentSummaryDisplayableItemType);
}

TEST(SourceListWindowTests, FullRowsWhenTheStyleDefaultSaysSo)
{
    SourceListWindowTestsOpen open;
    ASSERT_TRUE(open.sidebar);
    // The tree is built before the style changes, so the test covers a switch in an open window
    // rather than a window opened in the full style.
    ASSERT_TRUE(processEventsUntil([&] { return open.find(SourceListBook::checking).isValid(); }));
    // Only the stored default is written. The sidebar has to pick the change up by itself while
    // events are handled.
    open.shell.environment.userDefaults().setInteger(1, ORVDocumentSourceListStyleDefaultKey);
    ASSERT_TRUE(processEventsUntil([&] { return open.sidebar->sourceListStyle() == 1; }));
    // visualRect is empty for an invalid index, so the height reads 0 while the tree is being
    // rebuilt and the polls simply go on.
    const auto rowHeight = [&] { return open.sidebar->outlineView()->visualRect(open.find(SourceListBook::walletCash)).height(); };
    EXPECT_TRUE(processEventsUntil([&] { return rowHeight() == 48; })) << rowHeight();
    EXPECT_TRUE(processEventsUntil([&] { return !open.value(SourceListBook::checking).isEmpty(); }));
    EXPECT_TRUE(processEventsUntil([&] {
        return !open.value(SourceListBook::household).isEmpty() && !open.value(SourceListBook::property).isEmpty();
    })) << "values fill the rebuilt tree";
    apptest::renderWidget(AppHarness::mainWindowController(open.document)->window(), QStringLiteral("SourceList/window-full"));
    // With the key gone the sidebar returns to its condensed style, and the row goes from 48 back
    // to 24.
    open.shell.environment.userDefaults().removeObjectForKey(ORVDocumentSourceListStyleDefaultKey);
    EXPECT_TRUE(processEventsUntil([&] { return rowHeight() == 24; }));
}

// The sidebar's record among the window's UI state, wherever the window files it.
QVariantList SourceListWindowTestsExpandedRecord(const QVariantMap& state)
{
    // Walks the nested maps depth first. A record at this level is returned at once, even when
    // empty.
    for (auto it = state.cbegin(); it != state.cend(); ++it) {
        if (it.key() == ORVDocumentSourceListExpandedItemsKey)
            return it.value().toList();
        // Only maps are entered. An empty result from below counts as not found, so the search
        // moves on to the next key.
        if (it.value().typeId() == QMetaType::QVariantMap)
            if (const QVariantList found = SourceListWindowTestsExpandedRecord(it.value().toMap()); !found.isEmpty())
                return found;
    }
    return {};
}

TEST(SourceListWindowTests, TheWindowsStateKeepsTheSidebarsExpansion)
{
    SourceListWindowTestsOpen open;
    ASSERT_TRUE(open.sidebar);
    ASSERT_TRUE(processEventsUntil([&] { return open.find(SourceListBook::household).isValid(); }));
    QTreeView* outline = open.sidebar->outlineView();
    // Overview starts expanded, so collapsing it makes the saved state differ from the one the
    // window opened with.
    outline->collapse(open.section(QStringLiteral("Overview")));
    outline->expand(open.find(SourceListBook::household));
    QVariantMap state;
    AppHarness::mainWindowController(open.document)->orvEncodeUIStateProperties(state);
    QList<ORVDisplayableItem> items;
    // Each entry is an archived item in bytes. One that does not decode becomes a default item
    // instead of ending the loop.
    for (const QVariant& archive : SourceListWindowTestsExpandedRecord(state))
        items << ORVDisplayableItem::fromArchivedData(archive.toByteArray()).value_or(ORVDisplayableItem());
    EXPECT_TRUE(items.contains(open.model()->displayableItemForIndex(open.find(SourceListBook::household))));
    // Accounts was not touched by the test: sections that the sidebar expanded by itself are
    // recorded as well.
    EXPECT_TRUE(items.contains(open.model()->displayableItemForIndex(open.section(QStringLiteral("Accounts")))));
    // An empty list would satisfy this check too; it carries weight because the two before it show
    // that the record was found and decoded.
    EXPECT_FALSE(items.contains(open.model()->displayableItemForIndex(open.section(QStringLiteral("Overview")))));
}

} // namespace
