// The account page's register reads by pages while it shows the whole account as it is: it opens
// with the register's length and the rows in view, shows the rows in the places the whole read puts
// them, counts the selection against the length, follows edits, pastes and deletions through the
// page at once, and goes to the whole read for a filter, a search or the grouping and back.
#include "app/AccountViews/AccountPageTestWindow.h"

#include "AccountViews/Presenters/ORVRegisterPageCache.h"
#include "TransactionEntry/Public/ORVLineItemDescriptor.h"
#include "TransactionEntry/Public/ORVLineItemTableEdits.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingRegisterFetch.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"

#include <QScrollArea>

using accountpagetest::day;
using accountpagetest::PageWindow;

namespace {

// Rows enough for several pages, so that rows far from the newest end come from pages of their own.
constexpr int pagedPageRows = int(ORVRegisterPageCache::pageRows * 5 + 3);

// The checking account with many purchases (one a day from 1 January, in one edit) and a salary
// payment in savings, on the page of the checking account.
struct PagedAccountPage {
    PageWindow fixture;
    reporttest::Book& book = fixture.book;
    ORVCAccountingLineItemRef pay;

    PagedAccountPage()
    {
        const auto checking = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.checking);
        book.perform([&] { checking->beginEditingLineItems(); });
        for (int n = 0; n < pagedPageRows; ++n)
            book.book(book.checking, book.groceries, "-1", day(1, 1).addingTimeInterval(86400.0 * (n / 3) + n % 3),
                      QStringLiteral("Shop %1").arg(n));
        book.perform([&] { checking->endEditingLineItems(); });
        pay = book.book(book.savings, book.salary, "100", day(2, 2), QStringLiteral("Pay"));
        EXPECT_TRUE(book.save());
        EXPECT_TRUE(fixture.show(fixture.itemFor(book.checking, ORVPrimaryAccountPresenterFactory::RegisterMode)));
    }
    ORVPrimaryAccountViewControllerTransactionListAspect& aspect() { return *fixture.registerAspect(); }
    ORVLineItemTablePrimitive& table() { return *fixture.page->registerTable(); }
    // The unique ids of the register's rows as the table shows them, top to bottom.
    QStringList shownIDs()
    {
        QStringList ids;
        const qint64 rows = table().numberOfLineItemsInSection(0);
        fixture.page->mainContext()->performBlockAndWait([&] {
            for (qint64 row = 0; row < rows; ++row) {
                const auto lineItem = table().lineItemForRowAtIndexPath(ORVCLayoutRowIndexPath{0, quint64(row)});
                ids << (lineItem ? lineItem->uniqueID() : QStringLiteral("(none)"));
            }
        });
        return ids;
    }
    // The checking account's register as the whole read has it in a new context of the engine,
    // newest first as the register shows it.
    QStringList storedIDsNewestFirst()
    {
        QStringList ids;
        const auto context = book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        context->performBlockAndWait([&] {
            const auto rows = orvcFetchRegisterRows(*context->primaryAccountForId(book.checkingID), *context->managedObjectContext(), {});
            EXPECT_TRUE(rows);
            for (const auto& lineItem : rows ? rows->lineItems : ORVLineItemTableLineItems())
                ids.prepend(lineItem->uniqueID());
        });
        return ids;
    }
    QString titleOfRow(qint64 row)
    {
        QString title;
        fixture.page->mainContext()->performBlockAndWait([&] {
            const auto lineItem = table().lineItemForRowAtIndexPath(ORVCLayoutRowIndexPath{0, quint64(row)});
            title = lineItem && lineItem->transaction() ? lineItem->transaction()->title() : QString();
        });
        return title;
    }
    ORVCAccountingLineItemRef pageLineItem(const QString& id)
    {
        ORVCAccountingLineItemRef lineItem;
        fixture.page->mainContext()->performBlockAndWait([&] { lineItem = lineItemForId(*fixture.page->mainContext(), id); });
        return lineItem;
    }
    // Runs the edit in the page's editing context and commits it through the table's data source;
    // true once the commit answered yes and the page refreshed.
    bool editThroughThePage(const std::function<void(ORVCAccountingContext&)>& edit)
    {
        auto* source = aspect().dataSource().get();
        const auto context = source->lineItemTablePrimitiveAccoutingContextForEditingLineItems(&table(), {});
        if (!context)
            return false;
        context->performBlockAndWait([&] { edit(*context); });
        std::optional<bool> saved;
        source->lineItemTablePrimitiveFinshedEdtingWithAccountingContext(&table(), context, true, [&](bool outcome) { saved = outcome; });
        const bool answered = apptest::processEventsUntil([&] { return saved.has_value(); });
        fixture.settle(fixture.refreshed - 1);
        return answered && *saved;
    }
};

} // namespace

TEST(PrimaryAccountRegisterPages, TheAccountOpensWithItsLengthAndTheRowsInViewInTheWholeReadsPlaces)
{
    PagedAccountPage shown;
    auto& aspect = shown.aspect();
    EXPECT_TRUE(aspect.readsByPages());
    EXPECT_EQ(aspect.wholeReadCount(), 0) << "no read of every row to open the account";
    EXPECT_GE(aspect.pageReadCount(), 1) << "the newest rows, which are in view";
    EXPECT_LE(aspect.pageReadCount(), 2);
    EXPECT_EQ(shown.table().numberOfLineItemsInSection(0), pagedPageRows);
    EXPECT_EQ(aspect.emptySectionDescription(), QStringLiteral("No transactions match these criteria"));

    const QStringList stored = shown.storedIDsNewestFirst();
    ASSERT_EQ(stored.size(), pagedPageRows);
    EXPECT_EQ(shown.shownIDs(), stored) << "every row in the place of the whole read, newest first";
    EXPECT_EQ(shown.titleOfRow(0), QStringLiteral("Shop %1").arg(pagedPageRows - 1)) << "the newest row on top";
    EXPECT_EQ(aspect.wholeReadCount(), 0) << "walking every place reads pages only";

    // Selection: the rows and the total, counted against the register's length.
    const auto newest = shown.pageLineItem(stored.at(0));
    const auto oldest = shown.pageLineItem(stored.last());
    shown.table().selectLineItems({newest, oldest}, false);
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(shown.table().selectedLineItems(), (ORVLineItemTableLineItems{newest, oldest}));
    EXPECT_TRUE(shown.fixture.page->selectedLineItemsTotalDescription().startsWith(QStringLiteral("2 of %1 selected: ").arg(pagedPageRows)))
        << shown.fixture.page->selectedLineItemsTotalDescription().toStdString();
    EXPECT_TRUE(shown.fixture.page->selectedLineItemsTotalDescription().contains(QStringLiteral("2.00")))
        << shown.fixture.page->selectedLineItemsTotalDescription().toStdString();

    // The page's own snapshot lines name the newest rows in view.
    const QStringList lines = aspect.snapshotLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.first().contains(QStringLiteral("Shop %1").arg(pagedPageRows - 1))) << lines.first().toStdString();
    EXPECT_EQ(aspect.wholeReadCount(), 0);

    // Something that needs every row reads them once; the next reload reads pages again.
    EXPECT_EQ(aspect.lineItems().size(), pagedPageRows);
    EXPECT_FALSE(aspect.readsByPages());
    EXPECT_EQ(aspect.wholeReadCount(), 1);
    (void)aspect.lineItems();
    EXPECT_EQ(aspect.wholeReadCount(), 1) << "read once";
    ASSERT_TRUE(shown.fixture.refreshNow());
    EXPECT_TRUE(aspect.readsByPages());
    EXPECT_EQ(aspect.wholeReadCount(), 1);
    EXPECT_EQ(shown.shownIDs(), stored);
}

// Where the rows of the register are on screen: each row's rectangle taken from the table's widget into
// the viewport of the scroll area the page is shown in, so that what the user sees is measured by the
// widgets themselves rather than by the layout's own arithmetic.
struct RegisterOnScreen {
    QScrollArea* area = nullptr;
    std::shared_ptr<ORVMLayoutTablePrimitive> layoutTable;

    explicit RegisterOnScreen(PageWindow& fixture) : layoutTable(fixture.page->registerTable()->table())
    {
        for (QWidget* widget = fixture.page->layoutRootView(); widget && !area; widget = widget->parentWidget())
            area = qobject_cast<QScrollArea*>(widget);
    }
    bool ready() const { return area && layoutTable && layoutTable->tableView(); }
    QRectF rowInViewport(quint64 row) const
    {
        const ORVCLayoutRect frame = layoutTable->frameForRowIndex(row);
        const QPoint corner = layoutTable->tableView()->mapTo(area->viewport(), QPoint(0, 0));
        return frame.toQRectF().translated(corner);
    }
    QRectF viewport() const { return QRectF(area->viewport()->rect()); }
    // The rows any part of which is in the viewport, top to bottom.
    QList<quint64> rowsInView() const
    {
        QList<quint64> rows;
        for (quint64 row = 0; row < layoutTable->numberOfRows(); ++row)
            if (rowInViewport(row).intersects(viewport()))
                rows << row;
        return rows;
    }
};

// The number in a row's description ("Shop 12" is 12); -1 for a line without one.
int shopNumber(const QString& line)
{
    const qsizetype at = line.indexOf(QStringLiteral("| Shop "));
    return at < 0 ? -1 : line.mid(at + 7).section(QLatin1Char(' '), 0, 0).toInt();
}

TEST(PrimaryAccountRegisterPages, AnOpenedRowIsSelectedAndScrolledToFromItsPage)
{
    struct Case {
        const char* name;
        int shop; // the row remembered as selected, 0 the oldest
        bool grouped;
        const char* picture;
    };
    const QList<Case> cases{
        {"near the oldest end", 5, false, "oldest"},
        {"in the middle", pagedPageRows / 2, false, "middle"},
        {"near the newest end", pagedPageRows - 3, false, "newest"},
        {"near the oldest end, grouped", 5, true, "oldest-grouped"},
        {"in the middle, grouped", pagedPageRows / 2, true, "middle-grouped"},
        {"near the newest end, grouped", pagedPageRows - 3, true, "newest-grouped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageWindow fixture;
        auto& book = fixture.book;
        const auto checking = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.checking);
        book.perform([&] { checking->beginEditingLineItems(); });
        ORVCAccountingLineItemRef remembered;
        for (int n = 0; n < pagedPageRows; ++n) {
            const auto lineItem =
                book.book(book.checking, book.groceries, "-1", day(1, 1).addingTimeInterval(3600.0 * n), QStringLiteral("Shop %1").arg(n));
            if (n == c.shop)
                remembered = lineItem;
        }
        book.perform([&] { checking->endEditingLineItems(); });
        ASSERT_TRUE(book.save());
        const QString rememberedID = fixture.uniqueID(remembered);
        ORVDisplayableItem item =
            fixture.itemFor(book.checking, ORVPrimaryAccountPresenterFactory::RegisterMode, QStringList{rememberedID});
        if (c.grouped) {
            // The new and uncleared rows (all of them here) in a section of their own, under its header.
            QVariantMap properties = item.properties().value_or(QVariantMap());
            properties.insert(ORVPrimaryAccountDisplayableItemResolveGroupingKey, true);
            item.setProperties(properties);
        }
        ASSERT_TRUE(fixture.show(item));
        auto* aspect = fixture.registerAspect();
        EXPECT_EQ(aspect->readsByPages(), !c.grouped) << "the grouping reads every row";
        EXPECT_EQ(aspect->wholeReadCount(), c.grouped ? 1 : 0);
        EXPECT_EQ(fixture.page->resolveGrouping(), c.grouped);
        const auto table = fixture.page->registerTable();
        ASSERT_EQ(table->selectedLineItems().size(), 1);
        QString selectedID;
        fixture.page->mainContext()->performBlockAndWait([&] { selectedID = table->selectedLineItems().first()->uniqueID(); });
        EXPECT_EQ(selectedID, rememberedID);

        // The selected row is wholly inside the viewport.
        const RegisterOnScreen screen(fixture);
        ASSERT_TRUE(screen.ready());
        EXPECT_EQ(screen.layoutTable->frameForRowIndex(0).y > 0, c.grouped) << "a section header above the rows only when grouped";
        const quint64 selectedRow = screen.layoutTable->lastSelectedRowIndex();
        ASSERT_EQ(screen.layoutTable->selectedRowIndexes(), ORVCLayoutIndexSet{selectedRow});
        const QRectF selected = screen.rowInViewport(selectedRow);
        EXPECT_GT(selected.height(), 0);
        EXPECT_TRUE(screen.viewport().contains(selected)) << "row " << selectedRow << " at " << selected.top() << "–" << selected.bottom()
                                                          << " in a viewport " << screen.viewport().height() << " high";

        // The page's snapshot names the rows on screen, the selected one among them.
        QList<int> onScreen;
        fixture.page->mainContext()->performBlockAndWait([&] {
            for (const quint64 row : screen.rowsInView()) {
                const auto path = screen.layoutTable->indexPathForRowIndex(row);
                const auto lineItem = path ? table->lineItemForRowAtIndexPath(*path) : nullptr;
                if (lineItem && lineItem->transaction())
                    onScreen << shopNumber(QStringLiteral("| %1 ").arg(lineItem->transaction()->title()));
            }
        });
        EXPECT_TRUE(onScreen.contains(c.shop));
        QList<int> inSnapshot;
        for (const QString& line : aspect->snapshotLines())
            if (const int shop = shopNumber(line); shop >= 0)
                inSnapshot << shop;
        EXPECT_EQ(inSnapshot, onScreen);
        EXPECT_TRUE(inSnapshot.contains(c.shop));
        EXPECT_TRUE(fixture.page->selectedLineItemsTotalDescription().startsWith(QStringLiteral("1 of %1 selected: ").arg(pagedPageRows)))
            << fixture.page->selectedLineItemsTotalDescription().toStdString();
        // Kept for review.
        EXPECT_FALSE(apptest::renderWidget(fixture.window->window(),
                                           QStringLiteral("AccountViews/account-page-opened-on-row-%1").arg(QLatin1String(c.picture)))
                         .picture.isEmpty());
    }
}

TEST(PrimaryAccountRegisterPages, EditsPastesAndDeletionsThroughThePageShowAtOnce)
{
    PagedAccountPage shown;
    auto& aspect = shown.aspect();
    const QStringList before = shown.storedIDsNewestFirst();
    ASSERT_EQ(shown.shownIDs(), before);

    // An edit of the newest row's title.
    ASSERT_TRUE(shown.editThroughThePage([&](ORVCAccountingContext& context) {
        ASSERT_TRUE(lineItemForId(context, before.first())->transaction()->setTitle(QStringLiteral("Renamed")));
    }));
    EXPECT_TRUE(aspect.readsByPages());
    EXPECT_EQ(shown.titleOfRow(0), QStringLiteral("Renamed"));
    EXPECT_EQ(shown.shownIDs(), before);

    // A pasted copy of the savings row lands in its place by date, selected.
    std::shared_ptr<ORVLineItemDescriptor> descriptor;
    shown.book.perform([&] { descriptor = ORVLineItemDescriptor::makeWithLineItem(shown.pay); });
    ASSERT_TRUE(descriptor);
    std::optional<bool> pasted;
    aspect.dataSource()->lineItemTablePrimitiveRequestsInsertionOfLineItemsFromDescriptors(
        &shown.table(), {descriptor}, QStringLiteral("paste:"), [&](bool saved) { pasted = saved; });
    ASSERT_TRUE(apptest::processEventsUntil([&] { return pasted.has_value(); }));
    shown.fixture.settle(shown.fixture.refreshed - 1);
    ASSERT_TRUE(*pasted);
    const QStringList afterPaste = shown.storedIDsNewestFirst();
    ASSERT_EQ(afterPaste.size(), pagedPageRows + 1);
    EXPECT_TRUE(aspect.readsByPages());
    EXPECT_EQ(shown.table().numberOfLineItemsInSection(0), pagedPageRows + 1);
    EXPECT_EQ(shown.shownIDs(), afterPaste);
    QStringList selected;
    shown.fixture.page->mainContext()->performBlockAndWait([&] {
        for (const auto& lineItem : shown.table().selectedLineItems())
            selected << lineItem->uniqueID();
    });
    ASSERT_EQ(selected.size(), 1) << "the pasted row is selected";
    EXPECT_FALSE(before.contains(selected.first()));
    EXPECT_TRUE(afterPaste.contains(selected.first()));

    // The deletion of a row in the middle of the register.
    const QString middle = afterPaste.at(afterPaste.size() / 2);
    ASSERT_TRUE(shown.editThroughThePage([&](ORVCAccountingContext& context) {
        orv::Error error;
        ASSERT_TRUE(ORVLineItemTableEdits::deleteLineItems(context, {middle}, true, &error)) << error.localizedDescription().toStdString();
    }));
    const QStringList afterDeletion = shown.storedIDsNewestFirst();
    ASSERT_EQ(afterDeletion.size(), pagedPageRows);
    EXPECT_FALSE(afterDeletion.contains(middle));
    EXPECT_EQ(shown.table().numberOfLineItemsInSection(0), pagedPageRows);
    EXPECT_EQ(shown.shownIDs(), afterDeletion) << "no stale row";
    EXPECT_EQ(aspect.wholeReadCount(), 0) << "none of the three read every row";
}

TEST(PrimaryAccountRegisterPages, AFilterASearchOrTheGroupingReadsEveryRowAndClearingItReadsPagesAgain)
{
    PagedAccountPage shown;
    auto& aspect = shown.aspect();
    auto* page = shown.fixture.page;
    const QStringList stored = shown.storedIDsNewestFirst();
    struct Case {
        const char* name;
        std::function<void()> on;
        std::function<void()> off;
        qint64 rowsShown;
    };
    const QList<Case> cases{
        {"a search", [&] { page->setSearchString(QStringLiteral("Shop 10")); }, [&] { page->setSearchString(QString()); }, -1},
        {"a time filter", [&] { page->transactionFilterChanged(ORVPrimaryAccountFilterCodes::timeOneMonth, true); },
         [&] { page->transactionFilterChanged(ORVPrimaryAccountFilterCodes::timeOneMonth, false); }, -1},
        {"the grouping", [&] { page->toggleResolveGrouping(); }, [&] { page->toggleResolveGrouping(); }, pagedPageRows},
    };
    for (const Case& c : cases) {
        const int reads = aspect.wholeReadCount();
        c.on();
        shown.fixture.settle(shown.fixture.refreshed - 1);
        EXPECT_FALSE(aspect.readsByPages()) << c.name;
        EXPECT_EQ(aspect.wholeReadCount(), reads + 1) << c.name;
        qint64 rows = 0;
        for (qint64 section = 0; section < shown.table().numberOfSections(); ++section)
            rows += shown.table().numberOfLineItemsInSection(section);
        if (c.rowsShown >= 0)
            EXPECT_EQ(rows, c.rowsShown) << c.name;
        else
            EXPECT_LT(rows, pagedPageRows) << c.name << ": some rows are left out";
        c.off();
        shown.fixture.settle(shown.fixture.refreshed - 1);
        EXPECT_TRUE(aspect.readsByPages()) << c.name;
        EXPECT_EQ(aspect.wholeReadCount(), reads + 1) << c.name << ": no more reads of every row";
        EXPECT_EQ(shown.table().numberOfSections(), 1) << c.name;
        EXPECT_EQ(shown.shownIDs(), stored) << c.name;
    }
}

// The program refreshes the page after every change of the document: the refresh drops the pages
// read before, so a row saved elsewhere and a row renamed elsewhere show as they are now.
TEST(PrimaryAccountRegisterPages, ARefreshAfterASaveElsewhereShowsTheRowsAsTheyAreNow)
{
    PagedAccountPage shown;
    auto& aspect = shown.aspect();
    const QStringList before = shown.storedIDsNewestFirst();
    const int reloads = aspect.reloadCount();
    shown.book.book(shown.book.checking, shown.book.groceries, "-7", day(12, 1), QStringLiteral("Saved elsewhere"));
    shown.book.perform([&] {
        ASSERT_TRUE(lineItemForId(*shown.book.context, before.at(1))->transaction()->setTitle(QStringLiteral("Renamed elsewhere")));
    });
    ASSERT_TRUE(shown.book.save());
    ASSERT_TRUE(shown.fixture.refreshNow());
    EXPECT_GT(aspect.reloadCount(), reloads);
    EXPECT_TRUE(aspect.readsByPages());
    EXPECT_EQ(shown.table().numberOfLineItemsInSection(0), pagedPageRows + 1);
    EXPECT_EQ(shown.titleOfRow(0), QStringLiteral("Saved elsewhere"));
    EXPECT_EQ(shown.titleOfRow(2), QStringLiteral("Renamed elsewhere")) << "the held page was dropped";
    EXPECT_EQ(shown.shownIDs(), shown.storedIDsNewestFirst());
    EXPECT_EQ(aspect.wholeReadCount(), 0);
}
