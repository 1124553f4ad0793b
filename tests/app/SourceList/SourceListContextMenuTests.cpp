// The entries of the sidebar's context menu, decided from the rows alone: which commands, in which
// order, with which titles and separators, for each kind of row and mix of rows.
#include "SourceList/ORVSourceListActions.h"
#include "SourceList/Presenters/ORVSourceListContextMenu.h"

#include <gtest/gtest.h>

namespace {

using Kind = ORVDocumentSourceListNodeType;
using Row = ORVSourceListContextMenuRow;
namespace Actions = ORVSourceListActions;

// The type string and the node's kind are passed separately when a node is built, so the two have
// to be kept in step by hand. A mortgage, for instance, is of kind Account but has a liability
// type.
const QString ContextMenuTestsAccountType = QStringLiteral("com.orvworks.tallora.displayable.account.asset.bank");
const QString ContextMenuTestsMortgageType = QStringLiteral("com.orvworks.tallora.displayable.account.liability.mortgage-or-heloc");
const QString ContextMenuTestsBudgetType = QStringLiteral("com.orvworks.tallora.displayable.budget.summary");
const QString ContextMenuTestsReportType = QStringLiteral("com.orvworks.tallora.displayable.report.account-value");

// The title is set after the node is made because the menu quotes it in entries such as New Group
// with "Checking".
ORVDocumentSourceListNodeRef ContextMenuTestsNode(Kind kind, const ORVDisplayableItem& item, const QString& title)
{
    auto node = ORVDocumentSourceListNode::make(kind, item);
    node->setTitle(title);
    return node;
}

// A fresh set of nodes for each test. The nodes are not linked to each other here: which parent a
// node has is stated for each row through row(), so one node can be tried under several parents.
struct ContextMenuTestsBook {
    ORVDocumentSourceListNodeRef accounts = ContextMenuTestsNode(
        Kind::Section,
        ORVDocumentSourceListNode::makeDisplayableItemSectionWithID(QStringLiteral("com.orvworks.accounting.group.accounts")),
        QStringLiteral("Accounts"));
    // A group carries the kind of its contents as well as its identifier: two groups here are for
    // accounts and one is for budgets.
    ORVDocumentSourceListNodeRef household =
        ContextMenuTestsNode(Kind::Group, ORVDocumentSourceListNode::makeDisplayableItemGroupWithID(QStringLiteral("G-1"), Kind::Account),
                             QStringLiteral("Household"));
    ORVDocumentSourceListNodeRef travel =
        ContextMenuTestsNode(Kind::Group, ORVDocumentSourceListNode::makeDisplayableItemGroupWithID(QStringLiteral("G-2"), Kind::Account),
                             QStringLiteral("Travel"));
    ORVDocumentSourceListNodeRef plans =
        ContextMenuTestsNode(Kind::Group, ORVDocumentSourceListNode::makeDisplayableItemGroupWithID(QStringLiteral("G-3"), Kind::Budget),
                             QStringLiteral("Plans"));
    ORVDocumentSourceListNodeRef checking = ContextMenuTestsNode(
        Kind::Account, ORVDisplayableItem(ContextMenuTestsAccountType, QStringLiteral("A-1")), QStringLiteral("Checking"));
    ORVDocumentSourceListNodeRef savings = ContextMenuTestsNode(
        Kind::Account, ORVDisplayableItem(ContextMenuTestsAccountType, QStringLiteral("A-2")), QStringLiteral("Savings"));
    ORVDocumentSourceListNodeRef cash =
        ContextMenuTestsNode(Kind::Account, ORVDisplayableItem(ContextMenuTestsAccountType, QStringLiteral("A-3")), QStringLiteral("Cash"));
    // Serves as the parent of the mortgage, the case of a row that sits under another item instead
    // of under a group or section.
    ORVDocumentSourceListNodeRef house = ContextMenuTestsNode(
        Kind::RealEstateAsset,
        ORVDisplayableItem(QStringLiteral("com.orvworks.tallora.displayable.account.asset.real-estate"), QStringLiteral("A-4")),
        QStringLiteral("House"));
    ORVDocumentSourceListNodeRef mortgage = ContextMenuTestsNode(
        Kind::Account, ORVDisplayableItem(ContextMenuTestsMortgageType, QStringLiteral("A-5")), QStringLiteral("Mortgage"));
    ORVDocumentSourceListNodeRef homeBudget =
        ContextMenuTestsNode(Kind::Budget, ORVDisplayableItem(ContextMenuTestsBudgetType, QStringLiteral("B-1")), QStringLiteral("Home"));
    ORVDocumentSourceListNodeRef netWorth = ContextMenuTestsNode(
        Kind::Report, ORVDisplayableItem(ContextMenuTestsReportType, QStringLiteral("R-1")), QStringLiteral("Net Worth"));

    // Builds the row a test starts from: editable, and registered unless its item is a section.
    // The download flag, home site and active-budget flag keep their defaults, and tests set just
    // those they are about. The parent may be null.
    Row row(const ORVDocumentSourceListNodeRef& node, const ORVDocumentSourceListNodeRef& parent) const
    {
        Row row;
        row.node = node;
        row.parent = parent;
        row.registeredType = !orvDisplayableItemIsSectionType(node->displayableItem());
        row.editable = true;
        return row;
    }
};

// The entries as "title|action" strings, "-" for separators.
QStringList ContextMenuTestsShape(const std::vector<ORVSourceListContextMenuEntry>& entries)
{
    // Turning entries into strings lets one list comparison cover titles, actions, order and
    // separators at once, with a readable difference on failure.
    QStringList shape;
    for (const auto& entry : entries)
        shape << (entry.separator ? QStringLiteral("-") : entry.title + QLatin1Char('|') + entry.action);
    return shape;
}

// A header must give no entries at all; a leftover separator would already make the list non-empty
// and open a blank menu.
TEST(SourceListContextMenuTests, NoRowsAndSectionHeadersGiveAnEmptyMenu)
{
    ContextMenuTestsBook book;
    EXPECT_TRUE(ORVSourceListContextMenu::entriesForRows({}).empty());
    EXPECT_TRUE(ORVSourceListContextMenu::entriesForRows({book.row(book.accounts, nullptr)}).empty());
}

// The longest single-row menu in these tests, compared whole: six commands and three separators.
// It fixes the order and the grouping, with the download and the website sharing the last group.
TEST(SourceListContextMenuTests, OneBankAccountWithOnlineBankingAndAHomeSite)
{
    ContextMenuTestsBook book;
    Row checking = book.row(book.checking, book.household);
    checking.downloadsTransactions = true;
    checking.homeSite = QUrl(QStringLiteral("https://bank.example/"));
    const auto entries = ORVSourceListContextMenu::entriesForRows({checking});
    EXPECT_EQ(ContextMenuTestsShape(entries),
              (QStringList{
                  QStringLiteral("Show Inspector|") + Actions::showInspector,
                  QStringLiteral("Open in New Window|") + Actions::openChildWindowForDisplayableItems,
                  QStringLiteral("-"),
                  QStringLiteral("New Group with \"Checking\"|") + Actions::makeNewEnclosingGroup,
                  QStringLiteral("-"),
                  QStringLiteral("Delete \"Checking\"...|") + Actions::deleteItemForNodes,
                  QStringLiteral("-"),
                  QStringLiteral("Download Transactions for \"Checking\"|") + Actions::refreshAccountsForNodes,
                  QStringLiteral("Go to Website|") + Actions::selectWebsiteForURL,
              }));
    // The positions used below depend on this count, and reading past the end of the vector would
    // be undefined, so the test stops here if it is wrong.
    ASSERT_EQ(entries.size(), 9u);
    // Commands carry their targets in different fields: the website entry has a URL, opening a
    // window has displayable items, and deleting has the nodes themselves. Position 8 is the last
    // entry, 1 and 5 are the opening and the deletion.
    EXPECT_EQ(entries[8].url, QUrl(QStringLiteral("https://bank.example/")));
    EXPECT_EQ(entries[1].items, QList<ORVDisplayableItem>{book.checking->displayableItem()});
    EXPECT_EQ(entries[5].nodes, ORVDocumentSourceListNodes{book.checking});
}

// The separator belongs to the group, not to the download command: with no download entry, the
// website entry still gets one in front of it.
TEST(SourceListContextMenuTests, WithoutOnlineBankingTheWebsiteFollowsASeparator)
{
    ContextMenuTestsBook book;
    Row checking = book.row(book.checking, book.household);
    checking.homeSite = QUrl(QStringLiteral("https://bank.example/"));
    const QStringList shape = ContextMenuTestsShape(ORVSourceListContextMenu::entriesForRows({checking}));
    // Keeps the start of mid() from going negative when the menu is shorter than expected.
    ASSERT_GE(shape.size(), 2);
    EXPECT_EQ(shape.mid(shape.size() - 2),
              (QStringList{QStringLiteral("-"), QStringLiteral("Go to Website|") + Actions::selectWebsiteForURL}));
    EXPECT_FALSE(shape.join(QLatin1Char(' ')).contains(QStringLiteral("Download")));
    // An editable flag the handler does not give hides the inspector.
    checking.editable = false;
    EXPECT_FALSE(ContextMenuTestsShape(ORVSourceListContextMenu::entriesForRows({checking}))
                     .join(QLatin1Char(' '))
                     .contains(QStringLiteral("Inspector")));
}

// The table fixes how a selection narrows the menu. The inspector needs a single row, and a
// download needs every row to support it. A new group needs rows that may sit together under one
// suitable parent. Deletion covers several accounts, but a group only when it is alone.
TEST(SourceListContextMenuTests, WhichCommandsMixesOfRowsKeep)
{
    ContextMenuTestsBook book;
    struct Case {
        const char* what;
        std::vector<Row> rows;
        // The expected actions in menu order, without separators.
        QStringList actions;
    };
    Row downloading = book.row(book.checking, book.household);
    downloading.downloadsTransactions = true;
    Row savingsDownloading = book.row(book.savings, book.household);
    savingsDownloading.downloadsTransactions = true;
    // The active budget is a copy of the other one with a single flag changed, so the missing Set
    // Active entry can only come from that flag.
    Row otherBudget = book.row(book.homeBudget, book.plans);
    Row activeBudget = otherBudget;
    activeBudget.activeBudget = true;
    // Some rows are chosen to isolate one reason. The account and the budget share a parent, so
    // the new group is refused for their mixed kinds and not for their places. The group and the
    // account share one too, yet keep no command at all. The report has no parent, which does not
    // stop it from getting a new group, while the mortgage's parent, an asset, does.
    const Case cases[] = {
        {"two accounts of one group",
         {downloading, savingsDownloading},
         {Actions::openChildWindowForDisplayableItems, Actions::makeNewEnclosingGroup, Actions::deleteItemForNodes,
          Actions::refreshAccountsForNodes}},
        {"two accounts in different groups: no new group",
         {book.row(book.checking, book.household), book.row(book.cash, book.travel)},
         {Actions::openChildWindowForDisplayableItems, Actions::deleteItemForNodes}},
        {"an account with a budget: no new group, delete or download",
         {downloading, book.row(book.homeBudget, book.household)},
         {Actions::openChildWindowForDisplayableItems}},
        {"one group: the inspector and its deletion",
         {book.row(book.household, book.accounts)},
         {Actions::showInspector, Actions::makeNewEnclosingGroup, Actions::deleteItemForNodes}},
        {"two groups: no deletion",
         {book.row(book.household, book.accounts), book.row(book.travel, book.accounts)},
         {Actions::makeNewEnclosingGroup}},
        {"a group with an account: no deletion", {book.row(book.household, book.accounts), book.row(book.cash, book.accounts)}, {}},
        {"a budget that is not the active one",
         {otherBudget},
         {Actions::showInspector, Actions::openChildWindowForDisplayableItems, Actions::makeNewEnclosingGroup, Actions::deleteItemForNodes,
          Actions::setActiveBudget}},
        {"the active budget",
         {activeBudget},
         {Actions::showInspector, Actions::openChildWindowForDisplayableItems, Actions::makeNewEnclosingGroup,
          Actions::deleteItemForNodes}},
        {"a report",
         {book.row(book.netWorth, nullptr)},
         {Actions::showInspector, Actions::openChildWindowForDisplayableItems, Actions::makeNewEnclosingGroup, Actions::deleteItemForNodes,
          Actions::duplicateItemForNode}},
        {"a mortgage under its asset: no new group",
         {book.row(book.mortgage, book.house)},
         {Actions::showInspector, Actions::openChildWindowForDisplayableItems, Actions::deleteItemForNodes}},
    };
    for (const Case& c : cases) {
        // Separators are left out because this table is about which commands remain; their places
        // are compared in the whole-menu test.
        QStringList actions;
        for (const auto& entry : ORVSourceListContextMenu::entriesForRows(c.rows))
            if (!entry.separator)
                actions << entry.action;
        EXPECT_EQ(actions, c.actions) << c.what;
    }
}

// One row is named in the titles, several are described in general words. The name is put in
// quotes, and the three dots stay at the end of the deletion in both forms.
TEST(SourceListContextMenuTests, TitlesForOneRowAndForSeveral)
{
    ContextMenuTestsBook book;
    Row one = book.row(book.household, book.accounts);
    const auto single = ORVSourceListContextMenu::entriesForRows({one});
    QStringList titles;
    // Separators are not filtered out here, which does no harm because the list is only searched
    // for one title.
    for (const auto& entry : single)
        titles << entry.title;
    EXPECT_TRUE(titles.contains(QStringLiteral("Delete \"Household\"..."))) << titles.join(QLatin1Char(',')).toStdString();
    Row first = book.row(book.checking, book.household);
    first.downloadsTransactions = true;
    Row second = book.row(book.savings, book.household);
    second.downloadsTransactions = true;
    // The list is reused for the second menu, which is compared whole, so the first menu's titles
    // have to go and separators are skipped this time.
    titles.clear();
    for (const auto& entry : ORVSourceListContextMenu::entriesForRows({first, second}))
        if (!entry.separator)
            titles << entry.title;
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("Open in New Window"), QStringLiteral("New Group with Selected Items"),
                           QStringLiteral("Delete Selected Items..."), QStringLiteral("Download Transactions for Selected Accounts")}));
}

} // namespace
