// The asset pages' register: one section, the selection's total over three of ten rows and its
// clearing, a selected line item deleted elsewhere dropping out of the kept selection, and the
// table's requests against the page as data source: an edit committed in its own context, pasted
// copies selected after the reload, a paste that fails committing nothing, and a table of drops
// (retargeted to the dragged line item's day, refused unless sorted by date or for several days,
// reordered in both sort directions, an imported line item onto an entered one merged after the
// question, onto one with sources of the same kind reordered).
#include "app/AccountViews/AssetPageTestWindow.h"

#include "AccountViews/Controllers/ORVPrimaryAccountTableAnswers.h"

#include "TransactionEntry/Public/ORVLineItemDescriptor.h"
#include "TransactionEntry/Public/ORVLineItemTableSorting.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "MacOSSupport/Tables/ORVMLayoutTableDragging.h"

#include <gtest/gtest.h>

using assetpagetest::AssetPageWindow;

namespace {

// The collectible's titles in the stored order, read in a new context of the engine.
QStringList assetRegisterStoredOrder(reporttest::Book& book, const QString& accountID)
{
    // The list shows only what reached the store: a new context knows nothing of changes still
    // pending in the page's or the book's context. That is why the drop and paste tests check here
    // as well as in the table. The account must exist, since the lookup is dereferenced unchecked.
    QStringList titles;
    const auto context = book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
    // Line items belong to their context, so they are read inside its block and only the title
    // strings leave it.
    context->performBlockAndWait([&] {
        for (const auto& lineItem : orderedLineItems(*context->primaryAccountForId(accountID)))
            titles << lineItem->transaction()->title();
    });
    return titles;
}

// The drag of the page's rows (by title), as the table writes them.
ORVMLayoutTableDraggingInfo assetRegisterDrag(AssetPageWindow<>& fixture, const QStringList& titles)
{
    // Items follow the order of the titles passed in, not the order of the table. A title that
    // matches no row adds nothing, so a misspelt one gives an empty drag, and a title borne by two
    // rows adds both. Tests therefore keep titles unique.
    ORVMLayoutTableDraggingInfo info;
    const auto rows = fixture.page->lineItemTablePrimitive()->lineItemsForSectionIndex(0).value_or(ORVLineItemTableLineItems());
    fixture.page->mainContext()->performBlockAndWait([&] {
        for (const QString& title : titles)
            for (const auto& row : rows)
                if (row->transaction()->title() == title)
                    if (const auto item = ORVLineItemTablePrimitive::pasteboardItemForLineItem(row))
                        info.items << *item;
    });
    return info;
}

// The row of the title in the table's order.
quint64 assetRegisterRow(AssetPageWindow<>& fixture, const QString& title)
{
    // The title must be in the table: indexOf gives -1 for an absent one, which the cast turns
    // into the largest quint64 instead of a usable row.
    return quint64(fixture.registerTitles().indexOf(title));
}

} // namespace

TEST(AssetRegister, TheSelectionsTotalOverThreeOfTenRows)
{
    AssetPageWindow fixture;
    const auto artwork = fixture.data.account(ORVCAccountClassArtwork, "Print Collection", fixture.book.usd);
    // Piece 1 to Piece 10 get 10, 20 and so on up to 100. All ten add up to 550 and the first
    // three to 60, so a total taken over the wrong rows cannot pass by chance.
    for (int day = 1; day <= 10; ++day)
        fixture.data.transfer(artwork, fixture.book.checking, QStringLiteral("%1").arg(day * 10).toUtf8().constData(),
                              assetpagetest::local(2026, 2, day, 12), QStringLiteral("Piece %1").arg(day));
    ASSERT_TRUE(fixture.book.save());
    ASSERT_TRUE(fixture.show(fixture.itemFor(fixture.data.idOf(artwork))));
    auto* page = fixture.page;
    const auto table = page->lineItemTablePrimitive();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->numberOfSections(), 1);
    EXPECT_EQ(fixture.registerTitles().size(), 10);
    const auto rows = table->lineItemsForSectionIndex(0).value_or(ORVLineItemTableLineItems());
    QList<std::shared_ptr<ORVCAccountingLineItem>> three;
    // The three are picked by title because the table's sort order is not fixed here. They come
    // out in table order, so three.first() below is whichever of them the table lists first.
    page->mainContext()->performBlockAndWait([&] {
        for (const auto& row : rows)
            if (QStringList{"Piece 1", "Piece 2", "Piece 3"}.contains(row->transaction()->title()))
                three << row;
    });
    table->selectLineItems(three, false);
    EXPECT_EQ(page->selectedLineItemsTotalDescription(),
              QStringLiteral("3 of 10 selected: %1").arg(page->amountText(assetpagetest::dec("60"))));
    EXPECT_TRUE(page->ownerValueForKey(QStringLiteral("hasSelectedLineItemsTotal")).toBool());
    // The register keeps the selection as ids. Ids can be matched again after a reload, when the
    // rows may be different objects.
    EXPECT_EQ(page->assetRegister()->lineItemIDsToSelect().value_or(QStringList()).size(), 3);
    EXPECT_FALSE(
        apptest::renderWidget(fixture.window->window(), QStringLiteral("AccountViews/asset-page-register-selection")).picture.isEmpty());
    // Selecting an empty list is how the selection is cleared; the description must then be an
    // empty string, not "0 of 10".
    table->selectLineItems({}, false);
    EXPECT_TRUE(page->selectedLineItemsTotalDescription().isEmpty()) << "no selection, no total";

    // A selected line item deleted elsewhere drops out of the selection at the reload.
    table->selectLineItems(three, false);
    fixture.book.perform([&] {
        // The row held by the test belongs to the page's context, so its id is used to find the
        // same line item in the book's context. The ASSERTs in this block leave only the lambda,
        // and the test goes on after a failure; the count of two at the end would then fail as
        // well.
        const auto gone = lineItemForId(*fixture.book.context, fixture.uniqueID(three.first()));
        ASSERT_TRUE(gone);
        ASSERT_TRUE(deleteTransaction(*fixture.book.context, gone->transaction()));
    });
    ASSERT_TRUE(fixture.book.save());
    // The page takes up the deletion only with a refresh after the save. Of the three ids kept,
    // one no longer finds a row, which leaves two selected.
    ASSERT_TRUE(fixture.refreshNow());
    EXPECT_EQ(table->selectedLineItems().size(), 2);
}

TEST(AssetRegister, AnEditCommittedInItsOwnContextReachesThePage)
{
    AssetPageWindow fixture;
    ASSERT_TRUE(fixture.show(fixture.itemFor(fixture.data.collectibleID)));
    // This is a borrowed pointer: the register has to keep its data source alive for as long as
    // the test uses it.
    auto* source = fixture.page->assetRegister()->dataSource().get();
    const auto editing = source->lineItemTablePrimitiveAccoutingContextForEditingLineItems(nullptr, {});
    ASSERT_TRUE(editing);
    // The edit needs a context apart from the page's, so that a half-made change does not show in
    // the page before it is committed.
    EXPECT_NE(editing, fixture.page->mainContext());
    // Only the id crosses from one context to the other; the line item is looked up again in the
    // editing context before it is changed.
    const QString albumID = fixture.uniqueID(fixture.page->lineItemTablePrimitive()->lineItemsForSectionIndex(0)->first());
    editing->performBlockAndWait([&] { ASSERT_TRUE(lineItemForId(*editing, albumID)->setTransactionAmount(assetpagetest::dec("750"))); });
    // An optional tells "not answered yet" from an answer of false, which a plain bool could not.
    std::optional<bool> outcome;
    // The counter is read before the commit starts, so a delivery that comes early still counts as
    // new.
    const int deliveredBefore = fixture.delivered;
    source->lineItemTablePrimitiveFinshedEdtingWithAccountingContext(nullptr, editing, true, [&](bool success) { outcome = success; });
    // Both conditions are needed. The answer says that the commit is done, the delivery that the
    // page has new figures; waiting for the answer alone could read the old asset value below.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return outcome.has_value() && fixture.delivered > deliveredBefore; }));
    EXPECT_TRUE(*outcome);
    EXPECT_EQ(fixture.page->assetValue(), std::optional<orv::Decimal>(assetpagetest::dec("750"))) << "the page refreshed with its history";
}

TEST(AssetRegister, PastedCopiesAreSelectedAfterTheReloadAndAFailedPasteCommitsNothing)
{
    AssetPageWindow fixture;
    ASSERT_TRUE(fixture.show(fixture.itemFor(fixture.data.carID)));
    auto* page = fixture.page;
    QList<std::shared_ptr<ORVLineItemDescriptor>> descriptors;
    const auto rows = page->lineItemTablePrimitive()->lineItemsForSectionIndex(0).value_or(ORVLineItemTableLineItems());
    // The descriptors are built inside the page context's block because making them reads its line
    // items.
    page->mainContext()->performBlockAndWait([&] {
        for (const auto& row : rows)
            descriptors << ORVLineItemDescriptor::makeWithLineItem(row);
    });
    ASSERT_EQ(descriptors.size(), 2);
    std::optional<bool> outcome;
    // Taken before the paste, so that settle(before) can tell the refresh caused by the paste from
    // earlier ones.
    const int before = fixture.refreshed;
    // The outcome is asserted right after the call with no events processed in between, so the
    // data source has to answer before it returns. The reload comes later and is waited for
    // separately.
    page->assetRegister()->dataSource()->lineItemTablePrimitiveRequestsInsertionOfLineItemsFromDescriptors(
        page->lineItemTablePrimitive().get(), descriptors, QStringLiteral("paste:"), [&](bool success) { outcome = success; });
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(*outcome);
    ASSERT_TRUE(fixture.settle(before));
    // Two rows were copied onto the same account, so the store goes from two line items to four.
    EXPECT_EQ(assetRegisterStoredOrder(fixture.book, fixture.data.carID).size(), 4);
    // Two and not four: the originals are left out of the new selection.
    EXPECT_EQ(page->lineItemTablePrimitive()->selectedLineItems().size(), 2) << "the two copies";
    EXPECT_EQ(page->assetRegister()->lineItemIDsToSelect().value_or(QStringList()).size(), 2);

    // A descriptor that cannot be copied ends the paste: nothing committed, the table hears no.
    fixture.window->refuseCommits = false;
    // The good descriptor stands first on purpose. One copy can already exist when the null one is
    // reached, so the count of four below shows that the paste is all or nothing.
    QList<std::shared_ptr<ORVLineItemDescriptor>> broken{descriptors.first(), nullptr};
    // Without the reset the answer of the paste before would satisfy the ASSERT even if this paste
    // never called back.
    outcome.reset();
    page->assetRegister()->paste(broken, [&](bool success) { outcome = success; });
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(*outcome);
    EXPECT_EQ(assetRegisterStoredOrder(fixture.book, fixture.data.carID).size(), 4) << "not even the first copy";

    fixture.window->refuseCommits = true;
    outcome.reset();
    // This descriptor was pasted successfully above, so the refused commit is the only reason left
    // for a failure.
    page->assetRegister()->paste({descriptors.first()}, [&](bool success) { outcome = success; });
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(*outcome) << "a failed commit";
    // Nothing in the test empties this list, so a count of one also means that the paste with the
    // null descriptor put up no error of its own.
    EXPECT_EQ(fixture.services.presenter->errors.size(), 1) << "is shown";
    EXPECT_EQ(assetRegisterStoredOrder(fixture.book, fixture.data.carID).size(), 4);
}

TEST(AssetRegister, DropsRetargetReorderAndMergeByTheRegistersRules)
{
    // Kinds of import sources, as the import side registers them.
    const auto previousKinds = ORVCAccountingLineItemSource::registeredImportSourceTypes();
    // The registered kinds are static state shared by every test in the process, hence the saved
    // copy above and the guard below.
    ORVCAccountingLineItemSource::registerImportSourceTypes({QStringLiteral("ofx")});
    // A scope guard: a shared_ptr made from nullptr with a deleter still runs the deleter when it
    // is destroyed. It therefore puts the old kinds back even when an ASSERT returns early. It is
    // declared before the fixture and so runs after the fixture is gone. If no kinds were
    // registered before, an empty list is set.
    const std::shared_ptr<void> restore(
        nullptr, [&](void*) { ORVCAccountingLineItemSource::registerImportSourceTypes(previousKinds.value_or(QStringList())); });

    AssetPageWindow fixture;
    auto& data = fixture.data;
    auto& book = fixture.book;
    // The collectible's album (1 August 2025), and three entries on 3 February 2026 with one
    // entry on 1 February; "Imported" and "Also imported" came from a bank file.
    data.transfer(data.collectible, book.checking, "10", assetpagetest::local(2026, 2, 1, 12), QStringLiteral("Early"));
    // This entry and the three after it share the same minute, so the date cannot rank them. Only
    // their stored order does, and that is what the reorders below change.
    data.transfer(data.collectible, book.checking, "20", assetpagetest::local(2026, 2, 3, 12), QStringLiteral("A"));
    data.transfer(data.collectible, book.checking, "30", assetpagetest::local(2026, 2, 3, 12), QStringLiteral("B"));
    const auto imported =
        data.transfer(data.collectible, book.checking, "30", assetpagetest::local(2026, 2, 3, 12), QStringLiteral("Imported"));
    const auto alsoImported =
        data.transfer(data.collectible, book.checking, "40", assetpagetest::local(2026, 2, 3, 12), QStringLiteral("Also imported"));
    // Both imports get a source of the same kind but with different ids, while A and B have none.
    // The cases below depend on this difference: a drop on A can merge, a drop on another import
    // cannot.
    book.perform([&] {
        ASSERT_TRUE(imported->insertNewSourceForType(QStringLiteral("ofx"), QStringLiteral("fit-1"), assetpagetest::local(2026, 2, 3),
                                                     std::nullopt, QString(), 0, true));
        ASSERT_TRUE(alsoImported->insertNewSourceForType(QStringLiteral("ofx"), QStringLiteral("fit-2"), assetpagetest::local(2026, 2, 3),
                                                         std::nullopt, QString(), 1, true));
    });
    ASSERT_TRUE(book.save());
    ASSERT_TRUE(fixture.show(fixture.itemFor(data.collectibleID)));
    auto* page = fixture.page;
    auto table = page->lineItemTablePrimitive();
    ASSERT_TRUE(table);
    auto* source = page->assetRegister()->dataSource().get();
    // Ascending by date, with the four entries of 3 February in the order they were entered. The
    // rows are numbered 0 for Album to 5 for "Also imported".
    const QString order = QStringLiteral("Album, Early, A, B, Imported, Also imported");
    table->setSortedColumns({ORVLineItemTableColumnDate}, true);
    ASSERT_EQ(fixture.registerTitles().join(QStringLiteral(", ")), order);

    struct Case {
        const char* name;
        QStringList dragged;
        // A nullptr here proposes the row just past the last one.
        const char* ontoTitle; // the row proposed
        quint64 location;
        bool ascending;
        Qt::DropAction validation;
        const char* retargetedAboveTitle; // nullptr: no retarget
    };
    // Traced for the first case: B is row 3 and is proposed above row 1, Early, which lies on
    // another day. The drop moves to row 2, A, the first row of B's own day. In the second case A
    // is proposed at row 6 and stays there, because the table ends with A's day.
    const QList<Case> validations = {
        {"onto a row of another day: to the edge of the dragged day", {"B"}, "Early", ORVMLayoutTableDropAbove, true, Qt::MoveAction, "A"},
        {"past the day's end: to its end", {"A"}, nullptr, ORVMLayoutTableDropAbove, true, Qt::MoveAction, nullptr},
        {"rows of two days are refused", {"Early", "B"}, "A", ORVMLayoutTableDropAbove, true, Qt::IgnoreAction, nullptr},
        {"imported onto entered: merge offered, not retargeted", {"Imported"}, "A", ORVMLayoutTableDropOn, true, Qt::MoveAction, nullptr},
        {"imported onto imported: a reorder", {"Imported"}, "Also imported", ORVMLayoutTableDropOn, true, Qt::MoveAction, "Also imported"},
    };
    for (const Case& entry : validations) {
        const ORVMLayoutTableDraggingInfo drag = assetRegisterDrag(fixture, entry.dragged);
        // With six rows the position past the end is row 6, which is valid for a drop above though
        // no row is there.
        const quint64 row =
            entry.ontoTitle ? assetRegisterRow(fixture, QString::fromUtf8(entry.ontoTitle)) : quint64(fixture.registerTitles().size());
        // The last retarget stays recorded from one case to the next. "Not retargeted" therefore
        // means unchanged from this value, not empty: after the second case it still holds row 6.
        const auto before = page->assetRegister()->lastRetargetedDrop();
        EXPECT_EQ(source->lineItemTablePrimitiveValidateDrop(table.get(), drag, ORVCLayoutRowIndexPath{0, row}, entry.location),
                  entry.validation)
            << entry.name;
        const auto retargeted = page->assetRegister()->lastRetargetedDrop();
        // Three outcomes are told apart. The drop past the end does retarget, but to a position no
        // title can name, so it is recognised by its name starting with "past". Renaming that case
        // would send it to the last branch.
        if (entry.retargetedAboveTitle) {
            ASSERT_TRUE(retargeted) << entry.name;
            EXPECT_EQ(retargeted->row, assetRegisterRow(fixture, QString::fromUtf8(entry.retargetedAboveTitle))) << entry.name;
        } else if (QString::fromUtf8(entry.name).startsWith(QStringLiteral("past"))) {
            ASSERT_TRUE(retargeted) << entry.name;
            EXPECT_EQ(retargeted->row, quint64(fixture.registerTitles().size())) << entry.name;
        } else {
            EXPECT_EQ(retargeted, before) << entry.name << ": not retargeted";
        }
    }

    // Sorted by anything but date every drop is refused.
    table->setSortedColumns({ORVLineItemTableColumnTitle}, true);
    // B alone is a drag of a single day and would be accepted under the date sort, so the refusal
    // can only come from the sort column.
    EXPECT_EQ(source->lineItemTablePrimitiveValidateDrop(table.get(), assetRegisterDrag(fixture, {"B"}), ORVCLayoutRowIndexPath{0, 0},
                                                         ORVMLayoutTableDropAbove),
              Qt::IgnoreAction);

    // Reorders: ascending, B above A; descending the same drop lands where it was dropped.
    table->setSortedColumns({ORVLineItemTableColumnDate}, true);
    // B goes from row 3 to above row 2, so it is stored before A. The sort had to return to date
    // first, or the drop would be refused.
    ASSERT_TRUE(source->lineItemTablePrimitivePerformDragOperation(table.get(), assetRegisterDrag(fixture, {"B"}),
                                                                   ORVCLayoutRowIndexPath{0, assetRegisterRow(fixture, "A")},
                                                                   ORVMLayoutTableDropAbove));
    ASSERT_TRUE(fixture.refreshNow());
    // The store and the table are checked separately: the first shows that the move was saved, the
    // second that the page reloaded it.
    EXPECT_EQ(assetRegisterStoredOrder(book, data.collectibleID).join(", "), QStringLiteral("Album, Early, B, A, Imported, Also imported"));
    EXPECT_EQ(fixture.registerTitles().join(", "), QStringLiteral("Album, Early, B, A, Imported, Also imported"));
    EXPECT_EQ(table->selectedLineItems().size(), 1) << "the moved row stays selected";

    table->setSortedColumns({ORVLineItemTableColumnDate}, false);
    ASSERT_TRUE(fixture.refreshNow());
    // Shown newest first: Also imported, Imported, A, B, Early, Album. B dropped above A.
    ASSERT_EQ(fixture.registerTitles().join(", "), QStringLiteral("Also imported, Imported, A, B, Early, Album"));
    // Newest first, rows of one day appear in reverse stored order. To show B above A, B has to be
    // stored after A, the opposite of the ascending case. This also brings back the original
    // order, from which the merge below starts.
    ASSERT_TRUE(source->lineItemTablePrimitivePerformDragOperation(table.get(), assetRegisterDrag(fixture, {"B"}),
                                                                   ORVCLayoutRowIndexPath{0, assetRegisterRow(fixture, "A")},
                                                                   ORVMLayoutTableDropAbove));
    ASSERT_TRUE(fixture.refreshNow());
    EXPECT_EQ(fixture.registerTitles().join(", "), QStringLiteral("Also imported, Imported, B, A, Early, Album")) << "landed where dropped";
    EXPECT_EQ(assetRegisterStoredOrder(book, data.collectibleID).join(", "), QStringLiteral("Album, Early, A, B, Imported, Also imported"));

    // The merge: the question, Cancel keeps both; Merge moves the import and deletes the source.
    table->setSortedColumns({ORVLineItemTableColumnDate}, true);
    ASSERT_TRUE(fixture.refreshNow());
    // The presenter answers from this list, so it is filled before the drop that asks the
    // question.
    fixture.services.presenter->alertAnswers = {NSAlertSecondButtonReturn};
    // The operation reports true even though the merge is cancelled: the drop was handled, and
    // only the count of six shows that nothing changed.
    ASSERT_TRUE(source->lineItemTablePrimitivePerformDragOperation(table.get(), assetRegisterDrag(fixture, {"Imported"}),
                                                                   ORVCLayoutRowIndexPath{0, assetRegisterRow(fixture, "A")},
                                                                   ORVMLayoutTableDropOn));
    // Exactly one alert so far, which means that the reorders above asked nothing.
    ASSERT_EQ(fixture.services.presenter->alerts, QStringList{QStringLiteral("Merge Transactions?")});
    EXPECT_EQ(assetRegisterStoredOrder(book, data.collectibleID).size(), 6) << "cancelled: nothing merged";
    fixture.services.presenter->alertAnswers = {NSAlertFirstButtonReturn};
    ASSERT_TRUE(source->lineItemTablePrimitivePerformDragOperation(table.get(), assetRegisterDrag(fixture, {"Imported"}),
                                                                   ORVCLayoutRowIndexPath{0, assetRegisterRow(fixture, "A")},
                                                                   ORVMLayoutTableDropOn));
    ASSERT_TRUE(fixture.refreshNow());
    // Six line items become five. Imported is gone and A keeps its place, so a merge does not
    // reorder the rest.
    EXPECT_EQ(assetRegisterStoredOrder(book, data.collectibleID).join(", "), QStringLiteral("Album, Early, A, B, Also imported"));
    // Another new context, so that the sources are read as saved and not from objects the page
    // already holds.
    const auto context = book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
    context->performBlockAndWait([&] {
        QString targetID;
        for (const auto& lineItem : orderedLineItems(*context->primaryAccountForId(data.collectibleID)))
            if (lineItem->transaction()->title() == QStringLiteral("A")) {
                // A was entered without a source, so the one found here must have come from
                // Imported.
                ASSERT_EQ(lineItem->lineItemSources().size(), 1) << "the import moved over";
                EXPECT_EQ(lineItem->lineItemSources().first()->matchType(), 2u);
            }
    });
    ASSERT_EQ(table->selectedLineItems().size(), 1) << "the target alone is selected";
}
