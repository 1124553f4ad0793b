// The sidebar's tree node: the value it shows by expansion, its colour, badges, derived
// properties, equality by item, the classification of displayable items, and atomic properties
// read while another thread replaces them.
#include "SourceList/Presenters/ORVDocumentSourceListNode.h"

#include <QPalette>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using NodeType = ORVDocumentSourceListNodeType;

// The node type and the item's type string are passed on separately and not checked against each
// other, so a test can pair them freely, as the mortgage child further down does.
ORVDocumentSourceListNodeRef sourceListNodeTestsNode(NodeType type, const QString& itemType, const QString& identifier)
{
    return ORVDocumentSourceListNode::make(type, ORVDisplayableItem(itemType, identifier));
}

TEST(SourceListNodeTests, ValueFollowsExpansionAndCollapsedValue)
{
    struct Case {
        bool expanded;
        const char* collapsed; // null: none
        const char* expected; // null: none
    };
    // A closed row shows the collapsed value and falls back to the expanded one when there is
    // none. An open row shows the expanded value if a collapsed one exists; without it the row
    // shows nothing.
    const Case cases[] = {
        {false, nullptr, "expanded"},
        {false, "collapsed", "collapsed"},
        {true, "collapsed", "expanded"},
        {true, nullptr, nullptr},
    };
    for (const Case& row : cases) {
        const auto node = sourceListNodeTestsNode(NodeType::Group, ORVDisplayableItemAccountGroupType, QStringLiteral("G"));
        node->setExpandedValue(QStringLiteral("expanded"));
        // The setter is skipped for a null entry, so the collapsed value stays unset, which is not
        // the same as setting it to an empty string.
        if (row.collapsed)
            node->setCollapsedValue(QString::fromUtf8(row.collapsed));
        node->setExpanded(row.expanded);
        // Expansion is set after both values, so the text has to follow the state at the time of
        // reading and not the state when the values were stored.
        const QString value = node->value();
        if (row.expected)
            EXPECT_EQ(value, QString::fromUtf8(row.expected)) << row.expanded << " " << (row.collapsed ? row.collapsed : "-");
        else
            EXPECT_TRUE(value.isNull()) << "expanded without a collapsed value shows " << value.toStdString();
    }
}

TEST(SourceListNodeTests, ValueTextColorDimsExpandedRowsExceptRealEstate)
{
    // Both nodes start closed. Opening them dims the group and leaves the asset at the normal
    // label colour, so the node type decides and not expansion alone.
    const auto group = sourceListNodeTestsNode(NodeType::Group, ORVDisplayableItemAccountGroupType, QStringLiteral("G"));
    const auto asset = sourceListNodeTestsNode(NodeType::RealEstateAsset, ORVDisplayableItemRealEstateAccountType, QStringLiteral("H"));
    EXPECT_EQ(group->valueTextColor(), ORVDocumentSourceListValueTextColor::Label);
    group->setExpanded(true);
    asset->setExpanded(true);
    EXPECT_EQ(group->valueTextColor(), ORVDocumentSourceListValueTextColor::SecondaryLabel);
    EXPECT_EQ(asset->valueTextColor(), ORVDocumentSourceListValueTextColor::Label);

    // The two palette roles get different colours, so a mix-up between them shows: Label must
    // resolve to Text and SecondaryLabel to PlaceholderText.
    QPalette palette;
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::PlaceholderText, Qt::gray);
    EXPECT_EQ(ORVDocumentSourceListNode::colorForValueTextColor(ORVDocumentSourceListValueTextColor::Label, palette), QColor(Qt::black));
    EXPECT_EQ(ORVDocumentSourceListNode::colorForValueTextColor(ORVDocumentSourceListValueTextColor::SecondaryLabel, palette),
              QColor(Qt::gray));
}

TEST(SourceListNodeTests, ChangesOfValuesAndExpansionAreAnnounced)
{
    const auto node = sourceListNodeTestsNode(NodeType::Account, ORVDisplayableItemAccountType, QStringLiteral("A"));
    // The list is compared right after the last setter, so notices have to arrive during the
    // setter call and in order.
    std::vector<ORVDocumentSourceListNode::Change> changes;
    node->setChangeObserver([&](ORVDocumentSourceListNode&, ORVDocumentSourceListNode::Change change) { changes.push_back(change); });
    node->setExpandedValue(QStringLiteral("$1.00"));
    node->setExpandedValue(QStringLiteral("$1.00")); // unchanged: no notice
    node->setCollapsedValue(QStringLiteral("$2.00"));
    // Opening the row gives two notices, first the value and then its colour, because both depend
    // on expansion. With one notice for each of the two value changes before it, that makes four;
    // the repeated calls add none.
    node->setExpanded(true);
    node->setExpanded(true);
    using Change = ORVDocumentSourceListNode::Change;
    EXPECT_EQ(changes, (std::vector<Change>{Change::Value, Change::Value, Change::Value, Change::ValueTextColor}));
}

// Both values set together: announced once when either changes (a null value is no value, unlike
// an empty one), not at all when neither does.
TEST(SourceListNodeTests, BothValuesSetTogetherAreAnnouncedOnceWhenEitherChanges)
{
    // The rows run in order on a single node, so each expected notice depends on the row before.
    // "The same again" is silent because it follows identical values; moving or inserting a row
    // changes what its neighbours should expect.
    const struct {
        const char* name;
        QString expanded;
        QString collapsed;
        bool announced;
    } cases[] = {
        {"first values", QStringLiteral("$1.00"), QStringLiteral("$3.00"), true},
        {"the same again", QStringLiteral("$1.00"), QStringLiteral("$3.00"), false},
        {"expanded changed", QStringLiteral("$2.00"), QStringLiteral("$3.00"), true},
        {"collapsed changed", QStringLiteral("$2.00"), QStringLiteral("$4.00"), true},
        {"collapsed empty", QStringLiteral("$2.00"), QStringLiteral(""), true},
        {"collapsed null", QStringLiteral("$2.00"), QString(), true},
        {"both null", QString(), QString(), true},
        {"both null again", QString(), QString(), false},
    };
    const auto node = sourceListNodeTestsNode(NodeType::Account, ORVDisplayableItemAccountType, QStringLiteral("A"));
    int announced = 0;
    node->setChangeObserver([&](ORVDocumentSourceListNode&, ORVDocumentSourceListNode::Change change) {
        // Expansion is not touched here, so a colour notice would be an error, even though the
        // value may change.
        EXPECT_EQ(change, ORVDocumentSourceListNode::Change::Value);
        ++announced;
    });
    for (const auto& row : cases) {
        // The count starts from zero for each row, so a notice is charged to the call that caused
        // it.
        announced = 0;
        node->setExpandedAndCollapsedValues(row.expanded, row.collapsed);
        EXPECT_EQ(announced, row.announced ? 1 : 0) << row.name;
        EXPECT_EQ(node->expandedValue(), row.expanded) << row.name;
        EXPECT_EQ(node->collapsedValue(), row.collapsed) << row.name;
        // QString treats a null and an empty string as equal, so the comparison above cannot tell
        // them apart. Null means there is no collapsed value, and a setter that compared with ==
        // alone would miss the step from empty to null.
        EXPECT_EQ(node->collapsedValue().isNull(), row.collapsed.isNull()) << row.name;
        // The pair getter must agree with the single getters and keep null distinct from empty as
        // well.
        const auto [expanded, collapsed] = node->expandedAndCollapsedValues();
        EXPECT_EQ(expanded, row.expanded) << row.name;
        EXPECT_EQ(collapsed.isNull(), row.collapsed.isNull()) << row.name;
    }
}

TEST(SourceListNodeTests, BadgeTextIsTheCountBelowOneHundredElseAStar)
{
    // The limits sit on both sides of each change: 0 gives no badge and no text, 1 and 99 give the
    // number itself, and 100 is the first count replaced by the star.
    const struct {
        qint64 count;
        ORVDocumentSourceListBadge badge;
        const char* text;
    } cases[] = {
        {0, ORVDocumentSourceListBadge::None, ""},
        {1, ORVDocumentSourceListBadge::NewItems, "1"},
        {99, ORVDocumentSourceListBadge::NewItems, "99"},
        {100, ORVDocumentSourceListBadge::NewItems, "\u273D"},
        {12345, ORVDocumentSourceListBadge::NewItems, "\u273D"},
    };
    for (const auto& row : cases) {
        // A new node for each row keeps the badge and text of an earlier count from hiding a
        // missing update.
        const auto node = sourceListNodeTestsNode(NodeType::Account, ORVDisplayableItemAccountType, QStringLiteral("A"));
        node->applyNewItemCount(row.count);
        EXPECT_EQ(node->badge(), row.badge) << row.count;
        // The star is three bytes in UTF-8, so the expected text has to be decoded as UTF-8 and
        // not as Latin-1.
        EXPECT_EQ(node->itemCountString(), QString::fromUtf8(row.text)) << row.count;
        EXPECT_EQ(node->isNewItems(), row.count > 0);
    }
    // The star lies in the Basic Multilingual Plane, so it takes one UTF-16 unit and size() is 1,
    // shorter than the two digits of 99.
    EXPECT_EQ(ORVDocumentSourceListNode::itemCountStringForCount(100).size(), 1);
}

TEST(SourceListNodeTests, DerivedPropertiesByKind)
{
    // Being able to have children and being a leaf are separate answers. Sections and groups are
    // no leaves even when empty, while a real-estate asset accepts children yet counts as a leaf
    // until it has one. Sections, overviews and websites cannot be deleted from the document.
    const struct {
        NodeType type;
        bool canHaveChildren;
        bool leafWhenEmpty;
        bool deletable;
    } cases[] = {
        {NodeType::Section, true, false, false}, {NodeType::Group, true, false, true},          {NodeType::Overview, false, true, false},
        {NodeType::Account, false, true, true},  {NodeType::RealEstateAsset, true, true, true}, {NodeType::Mortgage, false, true, true},
        {NodeType::Budget, false, true, true},   {NodeType::Report, false, true, true},         {NodeType::Website, false, true, false},
    };
    for (const auto& row : cases) {
        // The item carries a meaningless type and identifier, so the expected answers can come
        // from the node type alone.
        const auto node = ORVDocumentSourceListNode::make(row.type, ORVDisplayableItem(QStringLiteral("t"), QStringLiteral("i")));
        EXPECT_EQ(node->canHaveChildren(), row.canHaveChildren) << int(row.type);
        EXPECT_EQ(node->isLeaf(), row.leafWhenEmpty) << int(row.type);
        EXPECT_EQ(node->canDeleteFromDocument(), row.deletable) << int(row.type);
        EXPECT_EQ(node->isSourceListSectionItem(), row.type == NodeType::Section);
        EXPECT_EQ(node->isSourceListWebsiteItem(), row.type == NodeType::Website);
    }
    // A real-estate asset with a loan under it is no leaf.
    const auto asset = sourceListNodeTestsNode(NodeType::RealEstateAsset, ORVDisplayableItemRealEstateAccountType, QStringLiteral("H"));
    // The same node type was a leaf in the table above; the child alone turns the answer, so
    // isLeaf has to look at the current children.
    asset->setChildren({sourceListNodeTestsNode(NodeType::Account, ORVDisplayableItemMortgageAccountType, QStringLiteral("M"))});
    EXPECT_FALSE(asset->isLeaf());
}

TEST(SourceListNodeTests, InsertsOnlyConformingChildrenWhereChildrenAreAllowed)
{
    const auto group = sourceListNodeTestsNode(NodeType::Group, ORVDisplayableItemAccountGroupType, QStringLiteral("G"));
    // The real-estate type is not in this list, yet it is accepted below because it conforms to a
    // listed type. The budget type conforms to neither and is refused.
    group->setSupportedChildTypes({ORVDisplayableItemAccountType, ORVDisplayableItemAccountGroupType});
    EXPECT_TRUE(group->canInsertChild(ORVDisplayableItem(ORVDisplayableItemRealEstateAccountType, QStringLiteral("H"))));
    EXPECT_FALSE(group->canInsertChild(ORVDisplayableItem(ORVDisplayableItemBudgetType, QStringLiteral("B"))));
    const auto account = sourceListNodeTestsNode(NodeType::Account, ORVDisplayableItemAccountType, QStringLiteral("A"));
    // The account lists the very type it is offered and still refuses it: a node of this kind
    // cannot have children, and that outranks the supported types.
    account->setSupportedChildTypes({ORVDisplayableItemAccountType});
    EXPECT_FALSE(account->canInsertChild(ORVDisplayableItem(ORVDisplayableItemAccountType, QStringLiteral("B"))));
}

TEST(SourceListNodeTests, EqualByItemAndHashedByItem)
{
    const auto first = sourceListNodeTestsNode(NodeType::Account, ORVDisplayableItemAccountType, QStringLiteral("A"));
    const auto second = sourceListNodeTestsNode(NodeType::Account, ORVDisplayableItemAccountType, QStringLiteral("A"));
    // Title and expansion are made to differ, so equality must rest on the item and leave display
    // state out.
    second->setTitle(QStringLiteral("Another title"));
    second->setExpanded(true);
    const auto other = sourceListNodeTestsNode(NodeType::Account, ORVDisplayableItemAccountType, QStringLiteral("B"));
    EXPECT_EQ(*first, *second);
    // Equal nodes must hash alike, or a QHash or QSet would fail to find a node through its equal.
    // If equality ever takes in another property, the hash must still agree with it.
    EXPECT_EQ(qHash(*first), qHash(*second));
    EXPECT_NE(*first, *other);
    // Two nodes without items are different rows.
    ORVDocumentSourceListNode emptyA, emptyB;
    EXPECT_NE(emptyA, emptyB);
}

TEST(SourceListNodeTests, TheItemIsCopiedIn)
{
    // The caller's item changes k from 1 to 2 after the node was made. The node must still answer
    // 1, so later edits to the caller's item do not reach the tree.
    ORVDisplayableItem item(ORVDisplayableItemAccountGroupType, QStringLiteral("G"), QVariantMap{{QStringLiteral("k"), 1}});
    const auto node = ORVDocumentSourceListNode::make(NodeType::Group, item);
    item.setProperties(QVariantMap{{QStringLiteral("k"), 2}});
    EXPECT_EQ(node->displayableItem().property(QStringLiteral("k")).toInt(), 1);
}

TEST(SourceListNodeTests, ClassifiesDisplayableItems)
{
    // Each row checks two different answers: the kind of node an item belongs to and the base type
    // it conforms to. An account group, for example, is of kind Account but conforms to the group
    // type. The more specific type has to win, since real estate also begins with the asset type
    // that maps to Account. A type must match up to a dot or its end, so "accounts" is not taken
    // for "account" and gets no kind and an empty conforming type.
    const struct {
        const char* type;
        NodeType kind;
        const char* conforming;
    } cases[] = {
        {"com.orvworks.tallora.displayable.group.account", NodeType::Account, "com.orvworks.tallora.displayable.group"},
        {"com.orvworks.tallora.displayable.account.asset.real-estate", NodeType::RealEstateAsset,
         "com.orvworks.tallora.displayable.account"},
        {"com.orvworks.tallora.displayable.account.liability.mortgage-or-heloc", NodeType::Mortgage,
         "com.orvworks.tallora.displayable.account"},
        {"com.orvworks.tallora.displayable.account.asset", NodeType::Account, "com.orvworks.tallora.displayable.account"},
        {"com.orvworks.tallora.displayable.account.liability", NodeType::Account, "com.orvworks.tallora.displayable.account"},
        {"com.orvworks.tallora.displayable.group.budget", NodeType::Budget, "com.orvworks.tallora.displayable.group"},
        {"com.orvworks.tallora.displayable.budget.summary", NodeType::Budget, "com.orvworks.tallora.displayable.budget"},
        {"com.orvworks.tallora.displayable.group.report", NodeType::Report, "com.orvworks.tallora.displayable.group"},
        {"com.orvworks.tallora.displayable.report.accounting.ForecastReportType", NodeType::Report,
         "com.orvworks.tallora.displayable.report"},
        {"com.orvworks.tallora.displayable.overview.summary", NodeType::None, ""},
        {"com.orvworks.tallora.displayable.accounts", NodeType::None, ""},
        {"Section", NodeType::None, ""},
    };
    for (const auto& row : cases) {
        const ORVDisplayableItem item(QString::fromUtf8(row.type), QStringLiteral("x"));
        EXPECT_EQ(orvDisplayableItemSourceListNodeType(item), row.kind) << row.type;
        EXPECT_EQ(orvDisplayableItemConformingType(item), QString::fromUtf8(row.conforming)) << row.type;
    }
    EXPECT_TRUE(orvDisplayableItemIsSectionType(ORVDocumentSourceListNode::makeDisplayableItemSectionWithID(QStringLiteral("Overview"))));
    EXPECT_TRUE(orvDisplayableItemIsGroupType(ORVDisplayableItem(ORVDisplayableItemBudgetGroupType, QStringLiteral("g"))));
    // A budget and a budget group share the node kind Budget in the table above, so the group
    // check has to tell them apart by the item's type.
    EXPECT_FALSE(orvDisplayableItemIsGroupType(ORVDisplayableItem(ORVDisplayableItemBudgetType, QStringLiteral("g"))));
}

TEST(SourceListNodeTests, MakesSectionAndGroupItems)
{
    const ORVDisplayableItem section = ORVDocumentSourceListNode::makeDisplayableItemSectionWithID(QStringLiteral("Websites"));
    EXPECT_EQ(section.type(), QStringLiteral("Section"));
    EXPECT_EQ(section.identifier(), QStringLiteral("Websites"));
    EXPECT_EQ(section.properties(), QVariantMap());
    // Group items exist for accounts, budgets and reports. For the two kinds with a null type here
    // the maker returns a null item, so a caller has to check for that before using the result.
    const struct {
        NodeType kind;
        const char* type;
    } cases[] = {
        {NodeType::Account, "com.orvworks.tallora.displayable.group.account"},
        {NodeType::Budget, "com.orvworks.tallora.displayable.group.budget"},
        {NodeType::Report, "com.orvworks.tallora.displayable.group.report"},
        {NodeType::RealEstateAsset, nullptr},
        {NodeType::Group, nullptr},
    };
    for (const auto& row : cases) {
        const ORVDisplayableItem item = ORVDocumentSourceListNode::makeDisplayableItemGroupWithID(QStringLiteral("g"), row.kind);
        if (row.type) {
            EXPECT_EQ(item.type(), QString::fromUtf8(row.type));
            EXPECT_EQ(item.identifier(), QStringLiteral("g"));
        } else {
            EXPECT_TRUE(item.isNull()) << int(row.kind);
        }
    }
    // Style 1 gives the larger number, while 0 and 2 on either side of it both give 24, so the
    // result does not grow with the style.
    EXPECT_EQ(ORVDocumentSourceListNode::iconKindForSourceListStyle(1), 36);
    EXPECT_EQ(ORVDocumentSourceListNode::iconKindForSourceListStyle(0), 24);
    EXPECT_EQ(ORVDocumentSourceListNode::iconKindForSourceListStyle(2), 24);
}

TEST(SourceListNodeTests, FindsNodesLevelByLevel)
{
    // Both nodes below carry this same item and are therefore equal as nodes. The checks compare
    // the references instead, which shows which of the two was found.
    const ORVDisplayableItem wanted(ORVDisplayableItemAccountType, QStringLiteral("A"));
    const auto deep = ORVDocumentSourceListNode::make(NodeType::Account, wanted);
    deep->setTitle(QStringLiteral("deep"));
    const auto group = sourceListNodeTestsNode(NodeType::Group, ORVDisplayableItemAccountGroupType, QStringLiteral("G"));
    group->setChildren({deep});
    const auto shallow = ORVDocumentSourceListNode::make(NodeType::Account, wanted);
    shallow->setTitle(QStringLiteral("shallow"));
    // A match at this level wins over one inside an earlier node's children.
    EXPECT_EQ(ORVDocumentSourceListNode::sourceListNodeForDisplayableItem(wanted, {group, shallow}), shallow);
    // Without the shallow node the search goes down into the group and finds the inner one, so the
    // children are still searched when the upper level has no match.
    EXPECT_EQ(ORVDocumentSourceListNode::sourceListNodeForDisplayableItem(wanted, {group}), deep);
    // An identifier found at no level gives a null reference, not the nearest node of the same
    // type.
    EXPECT_EQ(ORVDocumentSourceListNode::sourceListNodeForDisplayableItem(
                  ORVDisplayableItem(ORVDisplayableItemAccountType, QStringLiteral("Z")), {group, shallow}),
              nullptr);
}

TEST(SourceListNodeTests, PropertiesAreReadWholeWhileAnotherThreadReplacesThem)
{
    const auto node = sourceListNodeTestsNode(NodeType::Account, ORVDisplayableItemAccountType, QStringLiteral("A"));
    // The two titles differ in both length and letter, so a mixture, such as the length of one
    // with the text of the other, would equal neither.
    const QString first = QString(200, QLatin1Char('a'));
    const QString second = QString(300, QLatin1Char('b'));
    node->setTitle(first);
    // The flag is written by one thread and polled by the other, so it must be atomic; a plain
    // bool would be a data race.
    std::atomic<bool> stop = false;
    std::thread writer([&] {
        for (int i = 0; i < 20000; ++i) {
            // Even rounds set the second title and one child, odd rounds the first title and no
            // children. The last round, 19999, is odd.
            node->setTitle(i % 2 ? first : second);
            // The node becomes its own child in even rounds, which needs no second node but makes
            // it hold a reference to itself until the list is replaced.
            node->setChildren(i % 2 ? ORVDocumentSourceListNodes{} : ORVDocumentSourceListNodes{node});
        }
        stop = true;
    });
    int reads = 0;
    // The writer may finish before this loop is reached; the check on reads still forces one pass,
    // so the assertions run at least once.
    while (!stop || reads == 0) {
        // The title is copied once and both comparisons use that copy. Calling title() twice could
        // compare two different values.
        const QString title = node->title();
        ASSERT_TRUE(title == first || title == second);
        const auto children = node->children();
        // Title and children are replaced by separate calls, so a reader may see the title of one
        // round with the children of another. Each property is therefore checked alone, never as a
        // pair.
        ASSERT_LE(children.size(), 1u);
        ++reads;
    }
    // The writer uses stop and node by reference, so it must end before they go out of scope;
    // destroying a thread that is still joinable would also terminate the program.
    writer.join();
    node->setChildren({}); // break the cycle made above
}

} // namespace
