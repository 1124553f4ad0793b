/*
 * Checks how the register table's controller maps line items to rows, heights, buttons and edits,
 * how sibling pictures are combined into one, and how a table is built from layout XML. A
 * controller test books transactions, puts their line items into a source's sections and opens a
 * view on it; then it calls the controller's table methods directly or acts on the table and reads
 * the outcome. Row positions follow the sort order, newest first unless a test changes it, and
 * move when a placeholder row is shown. Commits from the cleared button finish through the event
 * loop, so those checks wait for the source to record them.
 */
#include "TransactionEntry/Controllers/ORVLineItemTableBuilder.h"
#include "TransactionEntry/Presenters/ORVLineItemTableRepresentedObject.h"
#include "TransactionEntry/Public/ORVLineItemTableImages.h"
#include "app/Support/AppTestEvents.h"
#include "app/TransactionEntry/RegisterTestBook.h"
#include "app/TransactionEntry/RegisterTestSource.h"
#include "app/TransactionEntry/RegisterTestView.h"
#include "lib/Layout/Support/LayoutTableGeometry.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Layout/Primitives/ORVCLayoutSpacerPrimitive.h"
#include "Layout/Xml/ORVCLayoutXMLBuilder.h"

#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <set>

using registertest::day;

namespace {

// A book with count purchases in one section. They are added oldest first, so rows[0] has day 1,
// while the register shows the newest first: with four rows, table row 0 is rows[3] and table row
// 3 is rows[0].
struct ControllerTestsBook {
    registertest::Book book;
    std::shared_ptr<registertest::Source> source = std::make_shared<registertest::Source>();
    ORVLineItemTableLineItems rows;
    explicit ControllerTestsBook(int count = 4)
    {
        for (int n = 1; n <= count; ++n)
            rows.append(book.book(book.checking, book.groceries, "-10", day(n), QStringLiteral("Shop %1").arg(n)));
        source->sections = {rows};
    }
};

// A single-coloured picture of 40 by 40 pixels. In a composite of the same size each quarter is 20
// pixels wide, so the points at 10 and 30 that the test samples lie in the middle of the quarters,
// away from blended edges.
QImage ControllerTestsSolid(const QColor& colour)
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

} // namespace

TEST(LineItemTableController, ThePlaceholderRowStandsFirstOrLastAndShiftsTheRowsBelowIt)
{
    ControllerTestsBook fixture;
    registertest::View view(ORVLineItemStyleRegister, fixture.source);
    auto& controller = view.controller();
    auto* layoutTable = view.layoutTable().get();
    // Newest first: the new row goes to the top.
    controller.setEditingInsertedLineItem(true);
    // Four line items and the placeholder make five rows, although the source still has four.
    EXPECT_EQ(controller.tablePrimitiveNumberOfRowsInSection(layoutTable, 0), 5);
    EXPECT_EQ(controller.insertedLineItemEditingPath(), (ORVCLayoutRowIndexPath{0, 0}));
    EXPECT_FALSE(controller.lineItemForIndexPath(ORVCLayoutRowIndexPath{0, 0}));
    // With the placeholder at row 0 each line item stands one row lower: the newest, rows[3], at
    // row 1 and the oldest, rows[0], at row 4. The lookup from line item to path has to apply the
    // same shift, or the two directions would disagree.
    EXPECT_EQ(controller.lineItemForIndexPath(ORVCLayoutRowIndexPath{0, 1}), fixture.rows[3]);
    EXPECT_EQ(controller.lineItemForIndexPath(ORVCLayoutRowIndexPath{0, 4}), fixture.rows[0]);
    EXPECT_EQ(controller.indexPathForLineItem(fixture.rows[3]), (ORVCLayoutRowIndexPath{0, 1}));
    EXPECT_TRUE(controller.isIndexPathEditing(ORVCLayoutRowIndexPath{0, 0}));
    EXPECT_FALSE(controller.isEmptyRow(ORVCLayoutRowIndexPath{0, 0})) << "the placeholder is no empty row";
    EXPECT_FALSE(controller.tablePrimitiveRepresentedObjectForRowAtIndexPath(layoutTable, ORVCLayoutRowIndexPath{0, 0}).isValid());
    EXPECT_EQ(controller.editingLineItemIndexPath(), (ORVCLayoutRowIndexPath{0, 0}));
    EXPECT_EQ(controller.tablePrimitiveSelectionRowIndexesForProposedSelection(layoutTable, {2, 3}), ORVCLayoutIndexSet({0}))
        << "while editing the selection stays on the edited row";

    // Oldest first: the new row goes after the last.
    view.table->setSortedColumns({1}, true);
    // The sort order is changed during the edit, and the placeholder moves with it without being
    // set again. It now stands at row 4, below all line items, so rows 0 to 3 are not shifted.
    EXPECT_EQ(controller.insertedLineItemEditingPath(), (ORVCLayoutRowIndexPath{0, 4}));
    EXPECT_EQ(controller.lineItemForIndexPath(ORVCLayoutRowIndexPath{0, 0}), fixture.rows[0]);
    EXPECT_EQ(controller.lineItemForIndexPath(ORVCLayoutRowIndexPath{0, 3}), fixture.rows[3]);
    EXPECT_FALSE(controller.lineItemForIndexPath(ORVCLayoutRowIndexPath{0, 4}));
    EXPECT_FALSE(controller.lineItemForIndexPath(std::nullopt));
    controller.setEditingInsertedLineItem(false);
    EXPECT_EQ(controller.tablePrimitiveNumberOfRowsInSection(layoutTable, 0), 4);
    EXPECT_FALSE(controller.editingLineItemIndexPath());

    // An edit of an existing line item pins the selection to its row.
    controller.setEditingLineItemID(fixture.rows[2]->uniqueID());
    // The table is still sorted oldest first and has no placeholder any more, so rows[2] is found
    // at row 2. The edit is held by the line item's ID, and the path is worked out from it.
    EXPECT_EQ(controller.editingLineItemIndexPath(), (ORVCLayoutRowIndexPath{0, 2}));
    EXPECT_TRUE(controller.isIndexPathEditing(ORVCLayoutRowIndexPath{0, 2}));
    EXPECT_FALSE(controller.isIndexPathEditing(ORVCLayoutRowIndexPath{0, 1}));
    controller.setEditingLineItemID(QString());
}

TEST(LineItemTableController, RowObjectsCarryTheFirstSiblingSplitsTagsAndStatus)
{
    registertest::Book book;
    const auto split =
        book.book(book.checking, {book.groceries, book.dining, book.rent}, {"-10", "-20", "-30"}, day(2), QStringLiteral("Split shop"));
    orv::Error error;
    const auto food = tagForName(*book.context, QStringLiteral("food"), true, &error);
    const auto trip = tagForName(*book.context, QStringLiteral("Trip"), true, &error);
    ASSERT_TRUE(food && trip);
    const auto siblings = split->orderedSiblingLineItems();
    ASSERT_EQ(siblings.size(), 3);
    // Trip is added before food, yet "#food #Trip" is expected below. Neither the order of adding
    // nor plain character order, in which a capital T comes before a small f, would give that.
    ASSERT_TRUE(siblings[0]->addTag(trip, &error));
    ASSERT_TRUE(siblings[0]->addTag(food, &error));
    // food is now on two of the siblings, and the row's tag string must still name it only once.
    ASSERT_TRUE(siblings[2]->addTag(food, &error));
    ASSERT_TRUE(split->addTag(trip, &error)); // the row's own tags are not shown
    ASSERT_TRUE(split->transaction()->setAdjustment(true, &error));

    auto source = std::make_shared<registertest::Source>();
    source->sections = {{split}};
    registertest::View view(ORVLineItemStyleRegister, source);
    const auto row = view.controller().rowObjectForLineItem(split);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->firstSiblingLineItem(), siblings[0]);
    EXPECT_EQ(row->transferToAccountLineItem(), siblings[0]);
    EXPECT_EQ(row->tagString(), QStringLiteral("#food #Trip"));
    ASSERT_EQ(row->splitLineItems().size(), 3);
    EXPECT_EQ(row->splitLineItems()[0]->tagString(), QStringLiteral("#food #Trip"));
    // The second sibling has no tags and gives an empty string: each split line shows its own tags
    // and not those of the whole row.
    EXPECT_EQ(row->splitLineItems()[1]->tagString(), QString());
    EXPECT_EQ(row->splitLineItems()[2]->lineItem(), siblings[2]);
    EXPECT_EQ(row->statusKind(), quint64(ORVLineItemStatusAdjustment));
    EXPECT_EQ(view.controller().rowObjectForLineItem(split), row) << "found again while held";
}

TEST(LineItemTableController, ASplitPictureShowsTheFirstFourSiblingPicturesTwoByTwo)
{
    const QList<QColor> colours = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta, Qt::cyan};
    QList<QImage> six;
    for (const QColor& colour : colours)
        six.append(ControllerTestsSolid(colour));
    // Six pictures go in but a composite has four places. All four quarters are checked below, so
    // magenta and cyan, the fifth and sixth, cannot have taken one.
    const QImage composite = ORVLineItemTableImages::compositeImage(six);
    ASSERT_EQ(composite.size(), QSize(40, 40));
    EXPECT_EQ(composite.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(composite.pixelColor(30, 10), QColor(Qt::green));
    EXPECT_EQ(composite.pixelColor(10, 30), QColor(Qt::blue));
    EXPECT_EQ(composite.pixelColor(30, 30), QColor(Qt::yellow));

    const QImage two = ORVLineItemTableImages::compositeImage({ControllerTestsSolid(Qt::red), QImage(), ControllerTestsSolid(Qt::green)});
    EXPECT_EQ(two.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(two.pixelColor(30, 10), QColor(Qt::green)) << "pictures that are missing are skipped";
    // An alpha of 0 means that the quarter was left transparent and not filled with a background
    // colour.
    EXPECT_EQ(two.pixelColor(10, 30).alpha(), 0) << "two pictures fill the top row only";
    EXPECT_EQ(two.pixelColor(30, 30).alpha(), 0);

    // The same pictures again give the very same composite; other pictures or another order do not.
    EXPECT_EQ(ORVLineItemTableImages::compositeImage(six).cacheKey(), composite.cacheKey());
    QList<QImage> changed = six;
    // Only one of the six pictures differs, which must be enough to get a new composite.
    changed[1] = ControllerTestsSolid(Qt::black);
    const QImage other = ORVLineItemTableImages::compositeImage(changed);
    EXPECT_NE(other.cacheKey(), composite.cacheKey());
    EXPECT_EQ(other.pixelColor(30, 10), QColor(Qt::black));
    const QImage swapped = ORVLineItemTableImages::compositeImage({six[1], six[0]});
    EXPECT_EQ(swapped.pixelColor(10, 10), QColor(Qt::green));
    EXPECT_EQ(swapped.pixelColor(30, 10), QColor(Qt::red));
    EXPECT_TRUE(ORVLineItemTableImages::compositeImage({QImage(), QImage()}).isNull()) << "no pictures make none";
}

// Rows are reused by kind: splits (split button), transfers to a bank account (transfer button), the rest.
TEST(LineItemTableController, RowsAreReusedApartByTheButtonsTheyShow)
{
    registertest::Book book;
    // One row of each kind: a single category as sibling, two siblings, and a single sibling on
    // another account of the book. They are dated apart so that their order in the table is fixed.
    const ORVLineItemTableLineItems rows{
        book.book(book.checking, book.groceries, "-10", day(1), QStringLiteral("Plain")),
        book.book(book.checking, {book.groceries, book.dining}, {"-4", "-6"}, day(2), QStringLiteral("Split")),
        book.book(book.checking, {book.savings}, {"-10"}, day(3), QStringLiteral("Transfer"), book.transfer),
    };
    auto source = std::make_shared<registertest::Source>();
    source->sections = {rows};
    registertest::View view(ORVLineItemStyleRegister, source);
    // The kinds are listed in the order of booking, but the table shows the newest first. Table
    // row 0 is the transfer of day 3, which is index 2 in rows, so expected[2] applies to it.
    const QList<qint64> expected{0, 1, 2}; // by the order of `rows`
    for (quint64 row = 0; row < 3; ++row) {
        const qsizetype n = rows.indexOf(view.controller().lineItemForIndexPath(ORVCLayoutRowIndexPath{0, row}));
        // indexOf() gives -1 for a line item that is not in the list. The test has to stop there,
        // before the value is used as an index below.
        ASSERT_GE(n, 0);
        EXPECT_EQ(view.controller().tablePrimitiveReuseKindForRowAtIndexPath(nullptr, {0, row}), expected[n]) << n;
    }
    EXPECT_EQ(view.controller().tablePrimitiveReuseKindForRowAtIndexPath(nullptr, {0, 3}), 0) << "past the end";
}

TEST(LineItemTableController, OrdinaryRowsTakeTheTemplateHeightAndOnlySpecialRowsAreMeasured)
{
    registertest::Book book;
    auto source = std::make_shared<registertest::Source>();
    ORVLineItemTableLineItems rows;
    for (int n = 1; n <= 30; ++n)
        rows.append(book.book(book.checking, book.groceries, "-10", day(n), QStringLiteral("Shop %1").arg(n)));
    // The split shares day 15 with one of the purchases, so it lands in the middle of the register
    // and its path has to be looked up.
    const auto split = book.book(book.checking, {book.groceries, book.dining}, {"-10", "-5"}, day(15, 13), QStringLiteral("Split"));
    rows.append(split);
    source->sections = {rows};
    registertest::View view(ORVLineItemStyleRegister, source);
    auto& controller = view.controller();
    // There are 31 rows, 30 purchases and the split, so a smaller number shows that the layout did
    // not ask for each of them.
    EXPECT_LT(controller.heightRequests(), 31u) << "the rows of the template's height are not asked";
    EXPECT_EQ(controller.measuredHeights(), 0u);
    // An empty list is an answer: no row differs from the template's height. It is not the same as
    // nullopt, with which the controller says that it cannot tell and that each row has to be
    // asked.
    EXPECT_EQ(controller.tablePrimitiveIndexPathsOfRowsWithOwnHeights(view.layoutTable().get()), QList<ORVCLayoutRowIndexPath>());
    const auto splitPath = view.table->indexPathForRowOfLineItem(split);
    ASSERT_TRUE(splitPath);
    // A split that is not expanded has no primitive of its own and is shown by the template like
    // any other row.
    EXPECT_FALSE(controller.tablePrimitivePrimitiveForRowAtIndexPath(view.layoutTable().get(), *splitPath));

    // rows[0] is an ordinary purchase with one sibling. It is passed along to show that it is
    // ignored and does not enter the set of expanded rows.
    view.table->expandSplitLineItems(true, {split, rows[0]});
    EXPECT_EQ(controller.expandedLineItemObjectIdentifers().size(), 1) << "only split transactions expand";
    view.layOut();
    EXPECT_EQ(controller.measuredHeights(), 1u);
    // The path found before the expansion is still right, because the split lines are drawn inside
    // the row and add no rows to the table.
    EXPECT_EQ(controller.tablePrimitiveIndexPathsOfRowsWithOwnHeights(view.layoutTable().get()), QList<ORVCLayoutRowIndexPath>{*splitPath});
    EXPECT_TRUE(controller.tablePrimitivePrimitiveForRowAtIndexPath(view.layoutTable().get(), *splitPath));
    // Row 0 serves as the measure here: it is the purchase of day 30, an ordinary row of the
    // template's height.
    const quint64 splitRow = view.layoutTable()->rowIndexForIndexPath(splitPath);
    EXPECT_GT(view.layoutTable()->frameForRowIndex(splitRow).height, view.layoutTable()->frameForRowIndex(0).height)
        << "the expanded row shows its split lines";
    view.table->expandSplitLineItems(false, {split});
    EXPECT_TRUE(controller.expandedLineItemObjectIdentifers().isEmpty());
}

namespace {

// The table's delegate for a rebuild that asks every row: each height as the controller answers
// it, and no list of rows.
class EveryRowAsked : public ORVCLayoutTablePrimitiveDelegate {
public:
    explicit EveryRowAsked(ORVLineItemTablePrimitiveController& controller) : m_controller(controller) {}
    // Heights are offered, but the method that lists rows with their own heights is not
    // overridden, so the table gets no list from this delegate and has to go through all rows.
    bool implementsHeightForRow() const override { return true; }
    double tablePrimitiveHeightForRowAtIndexPath(ORVCLayoutTablePrimitive* table, const ORVCLayoutRowIndexPath& path,
                                                 double templateHeight) override
    {
        return m_controller.tablePrimitiveHeightForRowAtIndexPath(table, path, templateHeight);
    }
    std::optional<bool> tablePrimitiveShouldShowEmptySection(ORVCLayoutTablePrimitive* table, qint64 section) override
    {
        // This answer is passed on as well. Otherwise the two rebuilds could differ in whether an
        // empty section is shown, and the comparison would no longer be about heights alone.
        return m_controller.tablePrimitiveShouldShowEmptySection(table, section);
    }

private:
    // Held by reference, so the delegate must not be used after the view that owns the controller
    // is gone. rebuildListedAndWalked() puts the old delegate back before it returns.
    ORVLineItemTablePrimitiveController& m_controller;
};

struct RebuiltRegister {
    LayoutTest::TableGeometry listed; // rebuilt with the controller's list of rows
    LayoutTest::TableGeometry walked; // rebuilt asking every row
    quint64 listedRequests = 0; // the heights the rebuild with the list asked
};

// The register's table rebuilt both ways; the controller is its delegate again afterwards.
RebuiltRegister rebuildListedAndWalked(registertest::View& view)
{
    const auto table = view.layoutTable();
    // The geometry is returned by value, so the result of the first rebuild is kept when the table
    // is reloaded for the second.
    const auto rebuild = [&] {
        table->reloadData();
        return LayoutTest::geometryOf(*table->rowTracker());
    };
    RebuiltRegister rebuilt;
    const quint64 before = view.controller().heightRequests();
    rebuilt.listed = rebuild();
    // The controller's counter keeps running over the life of the view, so the difference is
    // taken. It has to be read before the second rebuild, which sends its own requests to the same
    // controller.
    rebuilt.listedRequests = view.controller().heightRequests() - before;
    const auto controller = table->delegate();
    // The local variable keeps this delegate alive until the controller has been put back.
    const auto walking = std::make_shared<EveryRowAsked>(view.controller());
    table->setDelegate(walking);
    rebuilt.walked = rebuild();
    table->setDelegate(controller);
    // Without this reload the table would go on showing the rows as the other delegate laid them
    // out.
    table->reloadData();
    return rebuilt;
}

} // namespace

// The rows the controller lists as the only ones of their own height give every row the height
// and place that asking every row gives, in each state a register can be in; where it cannot tell
// a row for certain it lists none, and every row is asked.
TEST(LineItemTableController, TheRowsListedWithTheirOwnHeightsGiveTheTableOfEveryRowAsked)
{
    registertest::Book book;
    const auto shop = [&](int n) { return book.book(book.checking, book.groceries, "-10", day(n), QStringLiteral("Shop %1").arg(n)); };
    const auto split = [&](int n) {
        return book.book(book.checking, {book.groceries, book.dining, book.rent}, {"-4", "-6", "-2"}, day(n, 13),
                         QStringLiteral("Split %1").arg(n));
    };
    // The splits stand at indexes 2 and 5 here and at index 1 in the next list. The cases below
    // name their rows by these indexes and not by table row.
    const ORVLineItemTableLineItems first{shop(1), shop(2), split(3), shop(4), shop(5), split(6)};
    const ORVLineItemTableLineItems last{shop(20), split(21), shop(22)};
    const ORVLineItemTableLineItems lone{shop(25)};
    // The editor is a plain spacer with a fixed height of 57, which differs from the template's
    // height, so a row edited in place stands out in the comparison.
    const auto editor = ORVCLayoutSpacerPrimitive::primitiveWithSize(QSizeF(400, 57));
    const auto expand = [](registertest::View& view, const ORVLineItemTableLineItems& lineItems) {
        view.table->expandSplitLineItems(true, lineItems);
    };
    // Starts an edit in the row of an existing line item. The controller gets the editor first, so
    // it is already there when the row is marked as being edited.
    const auto editExisting = [&](registertest::View& view, const ORVCAccountingLineItemRef& lineItem) {
        view.controller().setTransactionEditorPrimitive(editor);
        view.controller().setEditingLineItemID(lineItem->uniqueID());
    };
    const auto editInserted = [&](registertest::View& view) {
        view.controller().setTransactionEditorPrimitive(editor);
        view.controller().setEditingInsertedLineItem(true);
    };
    const auto oldestFirst = [](registertest::View& view) { view.table->setSortedColumns({1}, true); };
    // Takes a line item out of the source after the controller has been told to expand or edit it,
    // so the controller is left with an ID that no row answers to. It works on section 0 only,
    // which is the whole register in the cases that use it.
    const auto drop = [](registertest::View& view, registertest::Source& source, const ORVCAccountingLineItemRef& lineItem) {
        source.sections[0].removeAll(lineItem);
        view.table->reloadAllSections();
    };
    using Setup = std::function<void(registertest::View&, registertest::Source&)>;
    const struct {
        const char* name;
        bool sections; // the statement style over three sections (the middle one empty) and a one-row one
        Setup setup;
        bool lists; // false: the controller declines
        // Guards against a comparison that proves nothing: if all rows had the template's height,
        // both rebuilds would agree even when special rows were overlooked.
        bool ownHeights = true; // some row is not of the template's height
    } cases[] = {
        {"plain rows", false, [](auto&, auto&) {}, true, false},
        {"expanded splits", false,
         [&](auto& view, auto&) {
             expand(view, {first[2], first[5]});
         },
         true},
        {"editing an existing row", false, [&](auto& view, auto&) { editExisting(view, first[3]); }, true},
        {"editing an expanded split", false,
         [&](auto& view, auto&) {
             // The same row is both expanded and edited, so two reasons for an own height meet in
             // one row.
             expand(view, {first[2], first[5]});
             editExisting(view, first[2]);
         },
         true},
        {"editing an inserted row at the top", false, [&](auto& view, auto&) { editInserted(view); }, true},
        {"editing an inserted row at the bottom", false,
         [&](auto& view, auto&) {
             // The sort order is set before the edit starts, so the placeholder goes below the
             // last line item instead of above the first.
             oldestFirst(view);
             editInserted(view);
         },
         true},
        {"an inserted row above expanded splits", false,
         [&](auto& view, auto&) {
             expand(view, {first[2], first[5]});
             editInserted(view);
         },
         true},
        {"editing modally", false,
         [&](auto& view, auto&) {
             // In modal editing the editor is not placed in the row. The controller can still
             // answer for certain, but no row differs from the template's height.
             view.controller().setShouldEditLineItemsModally(true);
             editExisting(view, first[1]);
         },
         true, false},
        {"sections with an empty one", true, [](auto&, auto&) {}, true},
        {"sections with expanded splits and an edit", true,
         [&](auto& view, auto&) {
             // The expanded rows lie in sections 0 and 2 and the edited row in section 2, so the
             // listed paths have to carry the right section across the empty one.
             expand(view, {first[5], last[1]});
             editExisting(view, last[2]);
         },
         true},
        {"sections with an inserted row", true, [&](auto& view, auto&) { editInserted(view); }, true},
        {"an expanded split no longer in the register", false,
         [&](auto& view, auto& source) {
             // first[5] is removed while still marked as expanded, so the controller gives no
             // list. first[2] stays expanded in the table, which is why rows of different heights
             // are still expected.
             expand(view, {first[2], first[5]});
             drop(view, source, first[5]);
         },
         false},
        {"editing a row no longer in the register", false,
         [&](auto& view, auto& source) {
             // The edited row was the only special one. With it gone the remaining rows all have
             // the template's height, though the controller still declines to list them.
             editExisting(view, first[4]);
             drop(view, source, first[4]);
         },
         false, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto source = std::make_shared<registertest::Source>();
        if (test.sections) {
            // The sections are 0 to 3, with section 1 empty. It is shown all the same, with the
            // description set below, so the rebuilds are also compared for a section without line
            // items.
            source->sections = {first, {}, last, lone};
            source->showEmptySections = true;
        } else {
            source->sections = {first};
        }
        registertest::View view(test.sections ? ORVLineItemStyleStatement : ORVLineItemStyleRegister, source, QSize(960, 520),
                                [&](ORVLineItemTablePrimitive& table) {
                                    if (test.sections)
                                        table.setEmptySectionDescription(QStringLiteral("No transactions on this statement"));
                                });
        ASSERT_TRUE(view.controller().expandedLineItemPrimitive());
        test.setup(view, *source);
        const auto table = view.layoutTable();
        const auto listed = view.controller().tablePrimitiveIndexPathsOfRowsWithOwnHeights(table.get());
        // No value means that the controller declines, whereas an empty list would be a valid
        // answer.
        EXPECT_EQ(listed.has_value(), test.lists);
        const RebuiltRegister rebuilt = rebuildListedAndWalked(view);
        // The main check: rows that the list leaves out and that simply take the template's height
        // must end up exactly where asking each row would put them.
        EXPECT_EQ(rebuilt.listed, rebuilt.walked);
        // The set holds the distinct heights: one entry means that all rows are alike, and more
        // than one that some row is special.
        const std::set<double> heights(rebuilt.walked.rowHeights.cbegin(), rebuilt.walked.rowHeights.cend());
        EXPECT_EQ(heights.size() > 1, test.ownHeights) << "rows of other heights than the template's";
        // The paths go through a set so that a row listed twice counts once, since the rebuild
        // asks for its height once. Without a list the number of requests must equal the number of
        // rows.
        if (listed)
            EXPECT_EQ(rebuilt.listedRequests, std::set<ORVCLayoutRowIndexPath>(listed->cbegin(), listed->cend()).size())
                << "the listed rows alone are asked";
        else
            EXPECT_EQ(rebuilt.listedRequests, quint64(rebuilt.walked.rowHeights.size()));
        // Both kinds of edit are ended, whichever the case began, so no view is taken down in the
        // middle of an edit.
        view.controller().setEditingLineItemID(QString());
        view.controller().setEditingInsertedLineItem(false);
    }
}

TEST(LineItemTableController, OnlyTheRowButtonsAndTheEditorAreTracked)
{
    ControllerTestsBook fixture(1);
    registertest::View view(ORVLineItemStyleRegister, fixture.source);
    auto& controller = view.controller();
    const struct {
        const char* identifier;
        bool tracked;
    } cases[] = {{"split", true}, {"reconciled-state-button", true}, {"go-to-transfer-button", true}, {"payee", false}, {"", false}};
    for (const auto& test : cases) {
        auto primitive = std::make_shared<ORVCLayoutSpacerPrimitive>();
        primitive->setIdentifier(QString::fromLatin1(test.identifier));
        // No answer counts as not tracked, so for "payee" and the empty identifier the controller
        // may either say no or leave the question open.
        EXPECT_EQ(controller.tablePrimitiveShouldTrackPrimitive(nullptr, primitive.get(), {}).value_or(false), test.tracked)
            << test.identifier;
    }
    // This spacer gets no identifier, and the loop showed that an empty one is not tracked. It is
    // tracked only because it is the very primitive set as the controller's editor.
    auto editor = std::make_shared<ORVCLayoutSpacerPrimitive>();
    controller.setTransactionEditorPrimitive(editor);
    EXPECT_TRUE(controller.tablePrimitiveShouldTrackPrimitive(nullptr, editor.get(), {}).value_or(false));
}

TEST(LineItemTableController, TheClearedButtonTogglesInTheWritableContextAndStatementLinesStayCleared)
{
    ControllerTestsBook fixture(3);
    registertest::View view(ORVLineItemStyleRegister, fixture.source);
    auto& source = *fixture.source;
    // The list of finished commits grows through the whole test, so each wait names the total
    // reached so far, 1 to 4, and not the number of new commits.
    const auto waitForFinish = [&](qsizetype count) {
        return apptest::processEventsUntil([&] { return source.finishedCommits.size() >= count; });
    };
    // The button is looked up afresh for each press, and by line item: the table shows the newest
    // first, so the index in fixture.rows is not the table row.
    const auto button = [&](const ORVCAccountingLineItemRef& lineItem) {
        const quint64 row = view.layoutTable()->rowIndexForIndexPath(view.table->indexPathForRowOfLineItem(lineItem));
        return view.rowPrimitive(row, QStringLiteral("reconciled-state-button"));
    };
    ASSERT_TRUE(button(fixture.rows[0]));

    // No writable context: nothing happens.
    view.controller().toggleClearedFlag(button(fixture.rows[0]));
    // The posted events are let through before the checks. Otherwise an edit that was still
    // waiting in the queue would pass as no edit.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_TRUE(source.finishedCommits.isEmpty());
    EXPECT_FALSE(fixture.rows[0]->cleared());

    source.editingContext = fixture.book.context;
    view.controller().toggleClearedFlag(button(fixture.rows[0]));
    ASSERT_TRUE(waitForFinish(1));
    EXPECT_EQ(source.finishedCommits.last(), true);
    EXPECT_TRUE(fixture.rows[0]->cleared());
    // The second press has to read the flag that the first one committed, and turns it off again.
    view.controller().toggleClearedFlag(button(fixture.rows[0]));
    ASSERT_TRUE(waitForFinish(2));
    EXPECT_FALSE(fixture.rows[0]->cleared());

    // On a statement and cleared: it stays cleared, and the edit still commits.
    orv::Error error;
    // The statement is made for a primary account, while the book holds checking under a more
    // general type, hence the cast.
    const auto account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(fixture.book.checking);
    const auto statement =
        ORVCAccountingStatement::insertNewStatementForAccount(account, day(1), day(28), QString(), fixture.book.moc(), &error);
    ASSERT_TRUE(statement) << error.debugDescription().toStdString();
    ASSERT_TRUE(fixture.rows[1]->setStatement(statement, &error));
    // The line is put on the statement and then marked as cleared, so the press below meets both
    // conditions under which the flag must stay.
    ASSERT_TRUE(fixture.rows[1]->setCleared(true, &error));
    view.controller().toggleClearedFlag(button(fixture.rows[1]));
    ASSERT_TRUE(waitForFinish(3));
    EXPECT_EQ(source.finishedCommits.last(), true);
    EXPECT_TRUE(fixture.rows[1]->cleared());

    // A context that does not hold the line item: the edit finishes without commit.
    registertest::Book elsewhere;
    // The second book has its own context, in which rows[2] cannot be found. The source is still
    // told that the edit has finished, with false, so whoever waits for the end of an edit is not
    // left waiting.
    source.editingContext = elsewhere.context;
    view.controller().toggleClearedFlag(button(fixture.rows[2]));
    ASSERT_TRUE(waitForFinish(4));
    EXPECT_EQ(source.finishedCommits.last(), false);
    EXPECT_FALSE(fixture.rows[2]->cleared());
}

TEST(LineItemTableController, GoingToTheTransferAccountNavigatesOnlyToRealAccounts)
{
    registertest::Book book;
    // Day 3 is later than the purchase's day 2, so the transfer is at the top, which the lookup of
    // the button in row 0 relies on.
    const auto toSavings = book.book(book.checking, {book.savings}, {"-100"}, day(3), QStringLiteral("To savings"), book.transfer);
    const auto toCategory = book.book(book.checking, book.groceries, "-7", day(2), QStringLiteral("Shop"));
    auto source = std::make_shared<registertest::Source>();
    source->sections = {{toSavings, toCategory}};
    registertest::View view(ORVLineItemStyleRegister, source);
    QList<ORVCAccountingLineItemRef> requests;
    view.controller().setNavigationRequest([&requests](const ORVCAccountingLineItemRef& lineItem) { requests.append(lineItem); });

    auto* transferButton = view.rowPrimitive(0, QStringLiteral("go-to-transfer-button"));
    ASSERT_TRUE(transferButton) << "the transfer row shows the button";
    view.controller().goToTransferAccount(transferButton);
    ASSERT_EQ(requests.size(), 1);
    // The request carries the sibling on the savings side and not the row's own line item, which
    // belongs to checking, the account already on show.
    EXPECT_EQ(requests.first(), toSavings->orderedSiblingLineItems().value(0));
    EXPECT_EQ(requests.first()->account(), book.savings);

    // A sender whose row is a category's: no request.
    auto categoryRow = std::make_shared<ORVCLayoutSpacerPrimitive>();
    // A category row has no button to press, so a spacer carrying the row's object takes its place
    // as the sender. The controller finds the row through the represented object.
    categoryRow->setRepresentedObject(orv::variantFromObject(view.controller().rowObjectForLineItem(toCategory)));
    view.controller().goToTransferAccount(categoryRow.get());
    EXPECT_EQ(requests.size(), 1);
}

TEST(LineItemTableController, DoubleClickAndReturnGoToTheEditingEntryPoint)
{
    ControllerTestsBook fixture(3);
    registertest::View view(ORVLineItemStyleRegister, fixture.source);
    QList<quint64> asked;
    // The entry point is static and so shared by all controllers. It refers to the local list
    // asked, and must be taken out again before the test ends, or a later edit would write to a
    // list that no longer exists.
    ORVLineItemTablePrimitiveController::setEditEntryPoint([&asked](ORVLineItemTablePrimitiveController&, quint64 row) {
        asked.append(row);
        return true;
    });
    ORVMLayoutTableView* tableView = view.layoutTable()->tableView();
    ASSERT_TRUE(tableView);
    const QPoint second = view.layoutTable()->frameForRowIndex(1).toQRectF().center().toPoint();
    // The single click selects the row, which gives the Return key below a row to act on.
    QTest::mouseClick(tableView, Qt::LeftButton, {}, second);
    apptest::doubleClick(tableView, second);
    EXPECT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton) << "the double click left a button held";
    QTest::keyClick(tableView, Qt::Key_Return);
    ORVLineItemTablePrimitiveController::setEditEntryPoint({});
    // Three actions give only two requests: one from the double click and one from Return, both
    // for row 1. The single click must not ask for an edit.
    EXPECT_EQ(asked, QList<quint64>({1, 1}));
    EXPECT_FALSE(view.controller().editTransactionAtRowIndex(1)) << "without the editor nothing opens";
}

TEST(LineItemTableBuilder, StyleWordsMapToStylesAndMissingOrUnknownWordsAreLogged)
{
    const struct {
        // nullopt stands for an absent attribute and is kept apart from an unknown word. Both fall
        // back to style 0, the register, but each is logged in its own words.
        std::optional<QString> word;
        qint64 style;
        const char* logStart; // "" for no log line
    } cases[] = {
        {QStringLiteral("register"), 0, ""},
        {QStringLiteral("statement"), 1, ""},
        {QStringLiteral("reminder"), 2, ""},
        {QStringLiteral("reconcile"), 3, ""},
        {QStringLiteral("search"), 4, ""},
        {QStringLiteral("report"), 5, ""},
        {QStringLiteral("asset"), 6, ""},
        {std::nullopt, 0, "Line Item Table Primitive missing line-item-style attribute."},
        {QStringLiteral("ledger"), 0, "Line Item Table Primitive has invalid line-item-style attribute \"ledger\"."},
    };
    for (const auto& test : cases) {
        QString log;
        EXPECT_EQ(ORVLineItemTableBuilder::lineItemStyleForAttribute(test.word, &log), test.style)
            << test.word.value_or("(none)").toStdString();
        // This looks at the first character of the expected text, which for "" is the terminating
        // zero, so such a case requires an empty log.
        if (*test.logStart)
            EXPECT_TRUE(log.startsWith(QString::fromLatin1(test.logStart))) << log.toStdString();
        else
            EXPECT_TRUE(log.isEmpty()) << log.toStdString();
    }
    EXPECT_EQ(ORVLineItemTablePrimitive::resourceWordForStyle(4), QStringLiteral("register-no-balance"));
    EXPECT_EQ(ORVLineItemTablePrimitive::resourceWordForStyle(5), QStringLiteral("register-no-balance"));
    // 42 lies outside the styles 0 to 6 and falls back to the plain register's word.
    EXPECT_EQ(ORVLineItemTablePrimitive::resourceWordForStyle(42), QStringLiteral("register"));

    // The elements have to be registered before the parse, so that the reader knows what to build
    // for line-item-table.
    ORVTransactionEntryLayoutElements::registerLayoutElements();
    ORVCLayoutXMLBuilder reader;
    orv::Error error;
    const auto objects = reader.parseData(R"(<?xml version="1.0"?><layout>
        <line-item-table id="register" line-item-style="asset" edit-modal="YES">
          <header floats="YES"><spacer size="10:18"/></header>
          <footer><spacer size="10:6"/></footer>
        </line-item-table></layout>)",
                                          QStringLiteral("inline.layout"), &error);
    ASSERT_TRUE(objects) << error.debugDescription().toStdString();
    // The parsed objects are found by the id attribute, here "register". The cast gives null if
    // another kind of object was built for the element.
    const auto table =
        std::dynamic_pointer_cast<ORVLineItemTablePrimitive>(orv::objectFromVariant(objects->value(QStringLiteral("register"))));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->lineItemStyle(), ORVLineItemStyleAsset);
    EXPECT_TRUE(table->shouldEditLineItemsModally());
    EXPECT_TRUE(table->sectionHeaderPrimitive());
    EXPECT_TRUE(table->sectionFooterPrimitive());
    EXPECT_TRUE(table->floatSectionHeader());
    // The footer in the XML has no floats attribute, so this checks the default, and that the
    // header's YES is not applied to both.
    EXPECT_FALSE(table->floatSectionFooter());
}
