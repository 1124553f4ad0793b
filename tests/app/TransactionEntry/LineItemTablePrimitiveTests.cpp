#include "TransactionEntry/ORVTransactionEntryActions.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"
#include "app/TransactionEntry/RegisterTestBook.h"
#include "app/TransactionEntry/RegisterTestSource.h"
#include "app/TransactionEntry/RegisterTestView.h"

#include "SourceList/Public/ORVLayoutViewController.h"

#include "Layout/Primitives/ORVCLayoutSpacerPrimitive.h"
#include "MacOSSupport/Assets/ORVMAssets.h"
#include "platform/KeyValueObserving.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QAction>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using registertest::day;

namespace {

// Three sections of the checking account's line items (days 1-5, 6-10, 11-15), from a fresh book.
struct PrimitiveTestsBook {
    registertest::Book book;
    std::shared_ptr<registertest::Source> source = std::make_shared<registertest::Source>();
    PrimitiveTestsBook(int sections = 3, int perSection = 5)
    {
        for (int section = 0; section < sections; ++section) {
            ORVLineItemTableLineItems lineItems;
            for (int index = 0; index < perSection; ++index) {
                const int n = section * perSection + index + 1;
                lineItems.append(book.book(book.checking, n % 2 ? book.groceries : book.salary, n % 2 ? "-12.50" : "40", day(n),
                                           QStringLiteral("Payee %1").arg(n)));
            }
            source->sections.append(lineItems);
        }
    }
};

class HeaderTitleObserver : public orv::KeyValueObserver {
public:
    int notices = 0;
    void observeValueForKeyPath(const QString&, orv::KeyValueCoding*, const orv::KeyValueChange&, void*) override { ++notices; }
};

} // namespace

TEST(LineItemTablePrimitive, OnlyTheSectionAskedForIsFetchedAndANilAnswerIsAskedAgain)
{
    PrimitiveTestsBook fixture;
    auto table = std::make_shared<ORVLineItemTablePrimitive>();
    fixture.source->notNowAnswers[2] = 1;
    table->setDataSource(fixture.source);
    EXPECT_EQ(table->numberOfSections(), 3);
    for (qint64 section = 0; section < 3; ++section)
        EXPECT_EQ(table->numberOfLineItemsInSection(section), 5);
    EXPECT_TRUE(fixture.source->fetches.isEmpty()) << "counts come without fetching";

    const auto second = table->lineItemForRowAtIndexPath(ORVCLayoutRowIndexPath{1, 0});
    ASSERT_TRUE(second);
    EXPECT_EQ(second->transaction()->title(), QStringLiteral("Payee 10")) << "newest first within the section";
    (void)table->lineItemsForSectionIndex(1);
    EXPECT_EQ(fixture.source->fetches.value(1), 1);
    EXPECT_EQ(fixture.source->fetches.value(0), 0);
    EXPECT_EQ(fixture.source->fetches.value(2), 0);

    EXPECT_FALSE(table->lineItemsForSectionIndex(2)) << "not now";
    EXPECT_FALSE(table->isSectionLoaded(2));
    EXPECT_TRUE(table->lineItemsForSectionIndex(2));
    EXPECT_EQ(fixture.source->fetches.value(2), 2) << "asked again";
    EXPECT_TRUE(table->isSectionLoaded(2));
}

TEST(LineItemTablePrimitive, OutOfRangeQuestionsAnswerNothingAndChangeNothing)
{
    PrimitiveTestsBook fixture;
    auto table = std::make_shared<ORVLineItemTablePrimitive>();
    table->setDataSource(fixture.source);
    (void)table->lineItemsForSectionIndex(1);
    table->reloadSectionAtIndex(7);
    table->reloadSectionAtIndex(-1);
    EXPECT_TRUE(table->isSectionLoaded(1)) << "a reload past the last section changes nothing";
    EXPECT_FALSE(table->lineItemForRowAtIndexPath(ORVCLayoutRowIndexPath{5, 0}));
    EXPECT_FALSE(table->lineItemForRowAtIndexPath(ORVCLayoutRowIndexPath{0, 99}));
    EXPECT_FALSE(table->lineItemForRowAtIndexPath(std::nullopt));
    EXPECT_EQ(table->numberOfLineItemsInSection(9), 0);
    EXPECT_EQ(table->numberOfLineItemsInSection(-2), 0);
    EXPECT_FALSE(table->lineItemsForSectionIndex(9));
    EXPECT_FALSE(table->indexPathForRowOfLineItem(nullptr));
    table->reloadSectionAtIndex(1);
    EXPECT_FALSE(table->isSectionLoaded(1));

    // A line item of a section not loaded yet is found by loading the sections in order.
    const auto wanted = fixture.source->sections[2][4];
    const auto path = table->indexPathForRowOfLineItem(wanted);
    ASSERT_TRUE(path);
    EXPECT_EQ(path->section, 2u);
    EXPECT_EQ(table->lineItemForRowAtIndexPath(path), wanted);
}

TEST(LineItemTablePrimitive, HeaderTitlesFollowTheStyleTheCardAndASecurityType)
{
    registertest::Book book;
    auto source = std::make_shared<registertest::Source>();
    const auto spend = book.book(book.checking, book.groceries, "-8", day(1), QStringLiteral("Shop"));
    const auto charge = book.book(book.card, book.dining, "-30", day(2), QStringLiteral("Dinner"));
    const auto buy = book.book(book.checking, {book.savings}, {"-100"}, day(3), QStringLiteral("Buy shares"), book.buy);
    const struct {
        const char* name;
        qint64 style;
        ORVLineItemTableLineItems rows;
        QStringList titles; // withdrawal, deposit, description
    } cases[] = {
        {"default", ORVLineItemStyleRegister, {spend}, {"Withdrawal", "Deposit", "Payee"}},
        {"empty register", ORVLineItemStyleRegister, {}, {"Withdrawal", "Deposit", "Payee"}},
        {"asset style", ORVLineItemStyleAsset, {spend}, {"Decrease", "Increase", "Description"}},
        {"credit card 5001", ORVLineItemStyleRegister, {charge}, {"Charge", "Payment", "Payee"}},
        {"a buy", ORVLineItemStyleRegister, {buy}, {"Withdrawal", "Deposit", "Description"}},
    };
    for (const auto& test : cases) {
        source->sections = {test.rows};
        auto table = std::make_shared<ORVLineItemTablePrimitive>();
        table->setLineItemStyle(test.style);
        table->setDataSource(source);
        EXPECT_EQ(
            QStringList({table->withdrawalFieldHeaderTitle(), table->depositFieldHeaderTitle(), table->descriptionFieldHeaderTitle()}),
            test.titles)
            << test.name;
        EXPECT_EQ(table->valueForKey(QStringLiteral("withdrawalFieldHeaderTitle")).toString(), test.titles[0]) << test.name;
    }
}

TEST(LineItemTablePrimitive, SelectionIsCachedAndAnnouncedThroughTheHeaderTitles)
{
    PrimitiveTestsBook fixture(1, 6);
    registertest::View view(ORVLineItemStyleRegister, fixture.source);
    ASSERT_TRUE(view.table->loaded());
    ASSERT_TRUE(view.layoutTable());
    EXPECT_EQ(view.table->numberOfLineItems(), 6u);
    HeaderTitleObserver observer;
    view.table->addObserver(&observer, QStringLiteral("withdrawalFieldHeaderTitle"));

    const auto& rows = fixture.source->sections[0];
    view.table->selectLineItems({rows[1], rows[4]}, true);
    EXPECT_GE(observer.notices, 1);
    ORVLineItemTableLineItems selected = view.table->selectedLineItems();
    std::sort(selected.begin(), selected.end());
    ORVLineItemTableLineItems expected{rows[1], rows[4]};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(selected, expected) << "exactly those two";

    const int before = observer.notices;
    view.controller().selectionDidChangeInTablePrimitive(view.layoutTable().get());
    EXPECT_GT(observer.notices, before) << "forgetting the cache announces the titles";
    view.table->selectLineItems({}, false);
    EXPECT_TRUE(view.table->selectedLineItems().isEmpty());
    view.table->selectLineItems({rows[2]}, true);
    view.table->selectLineItems({}, true);
    EXPECT_TRUE(view.table->selectedLineItems().isEmpty());
    view.table->removeObserver(&observer, QStringLiteral("withdrawalFieldHeaderTitle"));
}

TEST(LineItemTablePrimitive, ARightClickOutsideTheSelectionCommandsTheClickedRowOnly)
{
    PrimitiveTestsBook fixture(1, 6);
    registertest::View view(ORVLineItemStyleRegister, fixture.source);
    const auto& rows = fixture.source->sections[0];
    view.table->selectLineItems({rows[0], rows[1]}, false);
    ORVMLayoutTableView* tableView = view.layoutTable()->tableView();
    ASSERT_TRUE(tableView);
    const auto centre = [&](quint64 row) { return view.layoutTable()->frameForRowIndex(row).toQRectF().center().toPoint(); };

    const quint64 outside = view.layoutTable()->rowIndexForIndexPath(view.table->indexPathForRowOfLineItem(rows[4]));
    // The context click: the widget asks for the menu of the row under the pointer.
    (void)tableView->menuForPoint(centre(outside));
    EXPECT_EQ(view.table->lineItemsForMenuCommands(), ORVLineItemTableLineItems{rows[4]});

    view.table->selectLineItems({rows[0], rows[1]}, false);
    const quint64 inside = view.layoutTable()->rowIndexForIndexPath(view.table->indexPathForRowOfLineItem(rows[1]));
    (void)tableView->menuForPoint(centre(inside));
    EXPECT_EQ(view.table->lineItemsForMenuCommands().size(), 2) << "inside the selection: both rows";
}

TEST(LineItemTablePrimitive, NewRowsSortToTheTopUnlessTheDateSortsAscending)
{
    auto table = std::make_shared<ORVLineItemTablePrimitive>();
    EXPECT_TRUE(table->lineItemTableControllerNewLineItemShouldSortToTop(nullptr)) << "newest first";
    table->setSortedColumns({1}, true);
    EXPECT_FALSE(table->lineItemTableControllerNewLineItemShouldSortToTop(nullptr));
    table->setSortedColumns({2, 1}, true);
    EXPECT_TRUE(table->lineItemTableControllerNewLineItemShouldSortToTop(nullptr));
    table->setSortedColumns({}, true);
    EXPECT_TRUE(table->lineItemTableControllerNewLineItemShouldSortToTop(nullptr));
}

TEST(LineItemTablePrimitive, CommandsGoToTheChosenTargetThenTheDataSourceThenTheRegisterThenTheController)
{
    PrimitiveTestsBook fixture(1, 2);
    registertest::View view(ORVLineItemStyleRegister, fixture.source);
    namespace A = ORVTransactionEntryActions;
    registertest::RecordingResponder chosen({A::toggleSortByTitle});
    registertest::RecordingResponder own({A::toggleSortByTitle, A::toggleSortByNote, QStringLiteral("deleteLineItems:")});
    EXPECT_EQ(view.table->targetForAction(A::toggleSortByTitle), view.table.get());
    EXPECT_EQ(view.table->targetForAction(QStringLiteral("deleteLineItems:")), nullptr);
    fixture.source->ownResponder = &own;
    fixture.source->chosenTarget = &chosen;
    EXPECT_EQ(view.table->targetForAction(A::toggleSortByTitle), &chosen);
    EXPECT_EQ(view.table->targetForAction(A::toggleSortByNote), &own);
    EXPECT_EQ(view.table->targetForAction(QStringLiteral("deleteLineItems:")), &own);
    EXPECT_EQ(view.table->targetForAction(A::toggleSortByDate), view.table.get());

    // A command the register takes itself still goes to the data source's target first.
    EXPECT_TRUE(view.table->performAction(A::toggleSortByTitle));
    EXPECT_EQ(chosen.performed, QStringList({A::toggleSortByTitle}));
    EXPECT_EQ(view.table->sortedColumns(), QList<qint64>({1})) << "the register did not sort";
    fixture.source->chosenTarget = nullptr;
    fixture.source->ownResponder = nullptr;
    EXPECT_TRUE(view.table->performAction(A::toggleSortByTitle));
    EXPECT_EQ(view.table->sortedColumns(), QList<qint64>({2, 1}));
}

TEST(LineItemTablePrimitive, AResortKeepsTheSelectionAndTheSortItemsShowTheirState)
{
    PrimitiveTestsBook fixture(1, 40);
    registertest::View view(ORVLineItemStyleRegister, fixture.source, QSize(960, 300));
    const auto& rows = fixture.source->sections[0];
    view.table->selectLineItems({rows[39]}, false);
    view.table->toggelSortColumn(ORVLineItemTableColumnDate); // oldest first: the row moves to the end
    view.layOut();
    ASSERT_EQ(view.table->selectedLineItems(), ORVLineItemTableLineItems{rows[39]});
    const quint64 row = view.layoutTable()->rowIndexForIndexPath(view.table->indexPathForRowOfLineItem(rows[39]));
    EXPECT_EQ(row, 39u);
    const ORVCLayoutRect frame = view.layoutTable()->frameForRowIndex(row);
    const int scrolled = view.area->verticalScrollBar()->value();
    EXPECT_GT(scrolled, 0) << "scrolled to the selected row; range " << view.area->verticalScrollBar()->maximum() << " root "
                           << view.rootView->height() << " frame " << frame.minY();
    EXPECT_LE(frame.minY() - scrolled, view.area->viewport()->height());

    QAction titleItem(QStringLiteral("Payee"));
    QAction dateItem(QStringLiteral("Date"));
    EXPECT_TRUE(view.table->validateAction({ORVTransactionEntryActions::toggleSortByTitle, &titleItem}).value_or(false));
    EXPECT_TRUE(view.table->validateAction({ORVTransactionEntryActions::toggleSortByDate, &dateItem}).value_or(false));
    EXPECT_FALSE(titleItem.isChecked());
    EXPECT_TRUE(titleItem.icon().isNull());
    EXPECT_TRUE(dateItem.isChecked());
    EXPECT_EQ(dateItem.icon().cacheKey(), ORVMAssets::imageNamed(QStringLiteral("chevron-small-up")).cacheKey());
    view.table->toggelSortColumn(ORVLineItemTableColumnDate);
    EXPECT_TRUE(view.table->validateAction({ORVTransactionEntryActions::toggleSortByDate, &dateItem}).value_or(false));
    EXPECT_EQ(dateItem.icon().cacheKey(), ORVMAssets::imageNamed(QStringLiteral("chevron-small-down")).cacheKey());
    EXPECT_TRUE(view.table->valueForKey(QStringLiteral("sortedByDate")).toBool());
    EXPECT_FALSE(view.table->valueForKey(QStringLiteral("sortedByTitle")).toBool());

    view.table->setSortingState(
        {{QStringLiteral("SortingStateColumns"), QVariantList{5}}, {QStringLiteral("SortingStateAscending"), true}});
    EXPECT_EQ(view.table->sortedColumns(), QList<qint64>({5}));
    EXPECT_TRUE(view.table->sortedAscending());
    view.table->setSortingState({{QStringLiteral("SortingStateAscending"), false}});
    EXPECT_TRUE(view.table->sortedAscending()) << "a dictionary without columns changes nothing";
}

TEST(LineItemTablePrimitive, ACopyForPrintingKeepsStyleHeadersAndSortOnly)
{
    PrimitiveTestsBook fixture(1, 3);
    registertest::View view(ORVLineItemStyleStatement, fixture.source);
    auto header = std::make_shared<ORVCLayoutSpacerPrimitive>();
    view.table->setSectionHeaderPrimitive(header);
    view.table->setFloatSectionHeader(true);
    view.table->setSortedColumns({2, 1}, true);
    view.table->setTransactionTableViewSortAscending(true);
    view.table->setEmptySectionDescription(QStringLiteral("No transactions"));
    const auto copy = std::dynamic_pointer_cast<ORVLineItemTablePrimitive>(view.table->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->lineItemStyle(), ORVLineItemStyleStatement);
    EXPECT_TRUE(copy->sectionHeaderPrimitive());
    EXPECT_NE(copy->sectionHeaderPrimitive(), view.table->sectionHeaderPrimitive());
    EXPECT_TRUE(copy->floatSectionHeader());
    EXPECT_EQ(copy->sortedColumns(), QList<qint64>({2, 1}));
    EXPECT_TRUE(copy->sortedAscending());
    EXPECT_EQ(copy->sortDescriptors().size(), view.table->sortDescriptors().size());
    EXPECT_TRUE(copy->transactionTableViewSortAscending());
    EXPECT_FALSE(copy->loaded());
    EXPECT_FALSE(copy->tableController());
    EXPECT_FALSE(copy->dataSource());
    EXPECT_EQ(copy->numberOfSections(), 0);
    EXPECT_TRUE(copy->primitives().isEmpty());
    EXPECT_FALSE(copy->emptySectionDescription());
}

TEST(LineItemTablePrimitive, AMissingResourceOrOneWithoutTheTableLeavesItEmptyAndIsTriedAgain)
{
    PrimitiveTestsBook fixture(1, 3);
    QTemporaryDir folder;
    const QString broken = folder.filePath(QStringLiteral("broken.layout"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<?xml version="1.0"?><layout><stack id="something-else"><spacer size="1:1"/></stack></layout>)");
    file.close();
    QString answer;
    ORVLineItemTablePrimitive::setResourceLocator([&answer](const QString&) { return answer; });
    {
        registertest::View view(ORVLineItemStyleRegister, fixture.source);
        EXPECT_FALSE(view.table->loaded());
        EXPECT_FALSE(view.table->tableController());
        EXPECT_TRUE(view.table->primitives().isEmpty());
        answer = broken;
        view.layOut();
        EXPECT_FALSE(view.table->loaded()) << "no \"line-item-table\" in it";
        answer = ORVLayoutViewController::layoutFilePath(QStringLiteral("ORVLineItemTable-register"));
        ASSERT_FALSE(answer.isEmpty());
        view.layOut();
        view.layOut();
        EXPECT_TRUE(view.table->loaded()) << "tried again at the next layout";
        EXPECT_EQ(view.table->numberOfLineItems(), 3u);
    }
    ORVLineItemTablePrimitive::setResourceLocator({});
}

TEST(LineItemTablePrimitive, EmptySectionsShowTheirDescriptionOnlyWithTemplateAndText)
{
    PrimitiveTestsBook fixture(2, 3);
    fixture.source->sections.insert(1, {});
    fixture.source->showEmptySections = true;
    registertest::View view(ORVLineItemStyleStatement, fixture.source);
    ASSERT_TRUE(view.controller().emptyLineItemPrimitive()) << "the statement layout has an empty-row template";
    EXPECT_EQ(view.table->lineItemTableControllerNumberOfLineItemsInSection(nullptr, 1), 0) << "no description: no row";
    view.table->setEmptySectionDescription(QStringLiteral("No transactions on this statement"));
    view.table->reloadAllSections();
    view.layOut();
    EXPECT_EQ(view.table->lineItemTableControllerNumberOfLineItemsInSection(nullptr, 1), 1);
    const ORVCLayoutRowIndexPath emptyRow{1, 0};
    EXPECT_TRUE(view.controller().isEmptyRow(emptyRow));
    EXPECT_EQ(view.controller().tablePrimitiveRepresentedObjectForRowAtIndexPath(view.layoutTable().get(), emptyRow).toString(),
              QStringLiteral("No transactions on this statement"));
    const quint64 row = view.layoutTable()->rowIndexForIndexPath(emptyRow);
    view.layoutTable()->setSelectedRowIndexes({row, row + 1});
    EXPECT_EQ(view.layoutTable()->selectedRowIndexes(), ORVCLayoutIndexSet({row + 1})) << "the empty row cannot be selected";
    EXPECT_EQ(view.table->selectedLineItems().size(), 1);
}

TEST(LineItemTablePrimitive, TheImagesDefaultIsReadAgainWhenTheDefaultsChange)
{
    bool shows = true;
    ORVLineItemTablePrimitive::setShowsTransactionImagesReader([&shows] { return shows; });
    orv::NotificationCenter center;
    ORVLineItemTablePrimitive::setUserDefaultsNotificationCenter(&center);
    {
        PrimitiveTestsBook fixture(1, 2);
        registertest::View view(ORVLineItemStyleRegister, fixture.source);
        ASSERT_TRUE(view.table->loaded());
        EXPECT_TRUE(view.controller().showTransactionImages());
        shows = false;
        center.post(orv::UserDefaults::DidChangeNotification);
        EXPECT_TRUE(apptest::processEventsUntil([&] { return !view.controller().showTransactionImages(); }));
        shows = true;
        view.table->reloadAllSections();
        EXPECT_TRUE(view.controller().showTransactionImages()) << "read again at every reload";
    }
    ORVLineItemTablePrimitive::setUserDefaultsNotificationCenter(nullptr);
    ORVLineItemTablePrimitive::setShowsTransactionImagesReader({});
}
