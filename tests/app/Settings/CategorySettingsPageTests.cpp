// The category settings page in the document window: its rows with pictures and indentation, the
// search by name or note, the bar items and buttons by the selection, drops checked by place and by
// name, adding, editing, merging and deleting with the selection after each, and a failed commit
// shown on the page with nothing left pending.
#include "app/Settings/SettingsPageTestWindow.h"

#include "Settings/Controllers/ORVCategoryEditorSheet.h"
#include "Settings/Controllers/ORVCategorySettingsViewController.h"
#include "Settings/ORVSettingsActions.h"
#include "Settings/Public/ORVCategoryEditorController.h"
#include "SourceList/Public/ORVDisplayableItemBarItem.h"

#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestStoreRefusal.h"

#include "Layout/Columns/ORVCLayoutColumnGroup.h"
#include "Layout/Rows/ORVCLayoutRowPrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"

#include <QComboBox>
#include <QDragMoveEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

namespace {

// Drives the real page in its window and answers the tests' questions about it. Tests name
// categories instead of counting rows, because a search, a drop, an addition or a deletion shifts
// the row numbers; rowOf() turns a name into a row just before use. The list is read through the
// page, the stored categories through category(), so a test can tell what is shown from what the
// document holds.
struct CategorySettingsWindow : settingspagetest::Window<ORVCategorySettingsViewController> {
    explicit CategorySettingsWindow(const settingspagetest::Book& book = {})
        : settingspagetest::Window<ORVCategorySettingsViewController>(ORVShellActions::showCategorySettingsDisplayableItem, book)
    {
    }
    QStringList rows() const
    {
        // Two spaces stand for one level of depth, so a single list checks order, names and
        // nesting together: Coffee at depth 2 reads as four spaces and "Coffee". A test that looks
        // for plain "Travel" thus matches a top-level row alone.
        QStringList names;
        for (const auto& row : page->orderedCategories())
            names << QString(int(row->depth()) * 2, QLatin1Char(' ')) + row->valueForKey(QStringLiteral("name")).toString();
        return names;
    }
    qsizetype rowOf(const QString& name) const
    {
        // Compares the bare name, without the indentation rows() adds, and takes the topmost match
        // when two categories share a name. The answer is -1 when the search hides the category or
        // there is none.
        for (qsizetype row = 0; row < page->orderedCategories().size(); ++row)
            if (page->orderedCategories().at(row)->valueForKey(QStringLiteral("name")).toString() == name)
                return row;
        return -1;
    }
    // An unknown name gives row -1; value(0) then turns an empty answer into an empty string
    // instead of reading past the end of the list.
    QString idOf(const QString& name) const { return page->presenter().categoryIDsOfRows({rowOf(name)}).value(0); }
    QStringList selectedNames() const
    {
        // Names come without indentation, unlike those of rows(), and follow the order in which
        // the page reports its selected rows.
        QStringList names;
        for (const qsizetype row : page->selectedRows())
            names << page->orderedCategories().at(row)->valueForKey(QStringLiteral("name")).toString();
        return names;
    }
    void search(const QString& text)
    {
        // Settles after the new text, so that rows() read next answers for this search and not for
        // the one before.
        page->setSearchString(text);
        settle();
    }
    bool barItemEnabled(const QString& key) const
    {
        // A true answer also proves that the item exists and has its view; a missing key or a
        // missing view reads as disabled.
        ORVDisplayableItemBarItem* item = page->barButtonItems().value(key);
        return item && item->view() && item->view()->isEnabled();
    }
    double firstColumnWidth() const
    {
        // The width is taken from the table's row template, so it can be read for an empty list as
        // well. No template of this kind, or one without columns, gives -1, which no expected
        // width equals.
        auto row = std::dynamic_pointer_cast<ORVCLayoutRowPrimitive>(page->tablePrimitive()->templatePrimitive());
        return row && row->columnGroup() && !row->columnGroup()->columns().isEmpty() ? row->columnGroup()->columns().first()->width() : -1;
    }
    // The category sheet the page opened, once it is shown.
    ORVCategoryEditorSheet* sheet()
    {
        // The editor and its window are looked up afresh on each pass, since they may come into
        // being while events are processed. Null means that there was no window at the last look,
        // so callers assert the result before using it.
        ORVCategoryEditorSheet* shown = nullptr;
        apptest::processEventsUntil([&] {
            shown = page->categoryEditor() ? page->categoryEditor()->categoryEditorWindow() : nullptr;
            return shown && shown->isVisible();
        });
        return shown;
    }
    std::shared_ptr<ORVCAccountingCategory> category(const QString& fullName)
    {
        // Takes the whole path from the top, as in "Food:Dining", and looks in the main context.
        // It therefore finds a category that the search hides, and tells two of the same name
        // apart by their parents.
        return ORVCAccountingCategory::categoryForFullName(fullName, *page->presenter().mainContext()->managedObjectContext());
    }
};

TEST(CategorySettingsPageTests, ListsEveryCategoryIndentedUnderItsParentWithItsPicture)
{
    CategorySettingsWindow shown;
    ASSERT_TRUE(shown.page);
    // Siblings go by name and a category's descendants come straight after it, so Coffee stands
    // before Salary although it lies two levels deeper.
    EXPECT_EQ(shown.rows(),
              (QStringList{QStringLiteral("Food"), QStringLiteral("  Dining"), QStringLiteral("    Coffee"), QStringLiteral("Salary"),
                           QStringLiteral("Travel")}));
    EXPECT_EQ(shown.firstColumnWidth(), 80) << "two levels below the top: 2 × 20 + 40";
    ASSERT_GE(shown.rowOf(QStringLiteral("Coffee")), 0);
    // Coffee's own share of that width is its indentation, 2 × 20 = 40; the other 40 is what a
    // column without indentation has.
    EXPECT_EQ(shown.page->orderedCategories().at(shown.rowOf(QStringLiteral("Coffee")))->indentationSize(), QSizeF(40, 0));
    for (const auto& row : shown.page->orderedCategories())
        EXPECT_FALSE(row->image().isNull()) << "every row has a picture, its own or its parent's or the generic one";
    EXPECT_EQ(shown.selectedNames(), QStringList{QStringLiteral("Food")}) << "the first row is selected when the page opens";
    // One selected row can be edited or deleted, while a merge needs a second one.
    EXPECT_TRUE(shown.barItemEnabled(ORVCategorySettingsEditBarButtonItemKey));
    EXPECT_FALSE(shown.barItemEnabled(ORVCategorySettingsMergeBarButtonItemKey));
    EXPECT_TRUE(shown.barItemEnabled(ORVCategorySettingsDeleteBarButtonItemKey));
    // Compares pointers: the trailing item has to be the same object that the key finds, not
    // another item that looks like it.
    EXPECT_EQ(shown.page->trailingBarItems(),
              QList<ORVDisplayableItemBarItem*>{shown.page->barButtonItems().value(ORVCategorySettingsMergeBarButtonItemKey)});
    shown.layOut();
    EXPECT_FALSE(apptest::renderWidget(shown.window(), QStringLiteral("Settings/category-settings")).picture.isEmpty());
}

TEST(CategorySettingsPageTests, AnEmptyDocumentListsNothingAndOffersNothingButAdd)
{
    // Both lists are emptied, because categories from either of them would give the page rows.
    settingspagetest::Book none;
    none.categories.clear();
    none.incomeCategories.clear();
    CategorySettingsWindow shown(none);
    ASSERT_TRUE(shown.page);
    EXPECT_TRUE(shown.rows().isEmpty());
    EXPECT_TRUE(shown.page->selectedRows().isEmpty());
    // No row means no depth to make room for: 0 × 20 + 40.
    EXPECT_EQ(shown.firstColumnWidth(), 40);
    for (const QString& key :
         {ORVCategorySettingsEditBarButtonItemKey, ORVCategorySettingsMergeBarButtonItemKey, ORVCategorySettingsDeleteBarButtonItemKey})
        EXPECT_FALSE(shown.barItemEnabled(key)) << key.toStdString();
    // The answer is an optional: compared with a filled one, it also proves that the page answers
    // for the action at all, since an empty optional equals neither true nor false.
    EXPECT_EQ(shown.page->validateAction({ORVSettingsActions::insertNewCategory}), std::optional<bool>(true));
    EXPECT_EQ(shown.page->validateAction({ORVSettingsActions::deleteSelection}), std::optional<bool>(false));
}

TEST(CategorySettingsPageTests, TheSearchLooksAtNamesAndNotesAndKeepsDepths)
{
    CategorySettingsWindow shown;
    ASSERT_TRUE(shown.page);
    const struct {
        const char* text;
        // The expected rows carry their indentation. The last case calls rows() while the table is
        // being built, before any search, and so holds the full list.
        QStringList rows;
    } cases[] = {
        {"eating", {QStringLiteral("Food")}}, // only in Food's note
        {"HOTEL", {QStringLiteral("Travel")}}, // a note, in other capitals
        {"coff", {QStringLiteral("    Coffee")}}, // a subcategory alone, indented by its depth
        {"caf\u00e9", {}}, // nothing has it
        {"s\u00e1l", {QStringLiteral("Salary")}}, // an accented letter matches the plain one
        {"", shown.rows()}, // cleared: everything again
    };
    for (const auto& c : cases) {
        // A new text replaces the one before and does not narrow its result: "coff" finds Coffee
        // although "HOTEL" had just left Travel alone. The texts are read as UTF-8 for the sake of
        // the accented letters.
        shown.search(QString::fromUtf8(c.text));
        EXPECT_EQ(shown.rows(), c.rows) << c.text;
    }
    // Coffee is alone here, without Food and Dining above it, yet its depth of 2 still counts: 2 ×
    // 20 + 40 = 80.
    shown.search(QStringLiteral("coff"));
    EXPECT_EQ(shown.firstColumnWidth(), 80) << "the column follows the deepest row shown";
}

TEST(CategorySettingsPageTests, TwoSelectedRowsOfferMergeAndDeleteButNoEditing)
{
    CategorySettingsWindow shown;
    ASSERT_TRUE(shown.page);
    // Rows 1 and 4, neither neighbours nor of the same depth, so the offer depends on how many are
    // selected and not on where they lie.
    shown.page->selectRows({shown.rowOf(QStringLiteral("Dining")), shown.rowOf(QStringLiteral("Travel"))});
    EXPECT_FALSE(shown.barItemEnabled(ORVCategorySettingsEditBarButtonItemKey));
    EXPECT_TRUE(shown.barItemEnabled(ORVCategorySettingsMergeBarButtonItemKey));
    EXPECT_TRUE(shown.barItemEnabled(ORVCategorySettingsDeleteBarButtonItemKey));
    // The same state asked for by key has to agree with the bar items above.
    EXPECT_FALSE(shown.page->ownerValueForKey(QStringLiteral("editEnabled")).toBool());
    EXPECT_TRUE(shown.page->ownerValueForKey(QStringLiteral("deleteEnabled")).toBool());
    auto* table = dynamic_cast<ORVMLayoutTablePrimitive*>(shown.page->tablePrimitive().get());
    ASSERT_TRUE(table);
    // Both handlers report the event as handled even though two rows open nothing.
    EXPECT_TRUE(table->handleDoubleClick());
    EXPECT_TRUE(table->handleReturnKey());
    // A sheet opened by a posted event would appear now, so the check below would see one that
    // came late.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    // An editor object alone is allowed; what may not exist is its window.
    EXPECT_FALSE(shown.page->categoryEditor() && shown.page->categoryEditor()->categoryEditorWindow()) << "no sheet for two rows";
}

TEST(CategorySettingsPageTests, DropsAreCheckedByPlaceAndByName)
{
    CategorySettingsWindow shown;
    ASSERT_TRUE(shown.page);
    // Drags carry ids, which stay the same when a move renumbers the rows.
    const QStringList food{shown.idOf(QStringLiteral("Food"))};
    const QStringList travel{shown.idOf(QStringLiteral("Travel"))};
    const QStringList coffee{shown.idOf(QStringLiteral("Coffee"))};
    // One past the last row, 5 here: dropping above this row means below the last one.
    const qint64 count = shown.page->orderedCategories().size();
    // With On, the row itself becomes the parent, which rules out the dragged category and its own
    // descendants. With Above, the place is a gap, and just the two ends of the list, 0 and the
    // count, are accepted as a move to the top level; gap 2 lies between Dining and Coffee and is
    // refused.
    const struct {
        const char* what;
        QStringList dragged;
        qint64 row;
        quint64 location;
        bool accepted;
    } cases[] = {
        {"Food onto its own Coffee", food, shown.rowOf(QStringLiteral("Coffee")), ORVMLayoutTableDropOn, false},
        {"Food onto itself", food, shown.rowOf(QStringLiteral("Food")), ORVMLayoutTableDropOn, false},
        {"Travel onto Coffee", travel, shown.rowOf(QStringLiteral("Coffee")), ORVMLayoutTableDropOn, true},
        {"between two middle rows", travel, 2, ORVMLayoutTableDropAbove, false},
        {"above the first row", coffee, 0, ORVMLayoutTableDropAbove, true},
        {"below the last row", coffee, count, ORVMLayoutTableDropAbove, true},
        {"an id no category has", {QStringLiteral("no-such-category")}, 0, ORVMLayoutTableDropOn, false},
        {"nothing dragged", {}, 0, ORVMLayoutTableDropOn, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown.page->validateDrop(c.dragged, c.row, c.location), c.accepted) << c.what;

    // Below the last row: Coffee becomes top-level and is selected alone.
    ASSERT_TRUE(shown.page->performDrop(coffee, count, ORVMLayoutTableDropAbove));
    // Plain "Coffee" without leading spaces appears once the row is at the top level, so this
    // waits for the move to show and is not satisfied by the old, indented row.
    ASSERT_TRUE(shown.until([&] { return shown.rows().contains(QStringLiteral("Coffee")); }));
    EXPECT_EQ(shown.selectedNames(), QStringList{QStringLiteral("Coffee")});
    EXPECT_FALSE(shown.category(QStringLiteral("Coffee"))->parentCategory());

    // A second Coffee, under Travel: it may not go under a parent that has a Coffee already.
    orv::Error error;
    // Made through the context and not by the page's own Add, then committed, so that the check
    // for pending changes at the end sees nothing but what the refused drop might leave.
    ASSERT_TRUE(shown.page->presenter().mainContext()->insertNewCategoryWithFullName(QStringLiteral("Travel:Coffee"), nullptr, false, true,
                                                                                     true, QString(), &error));
    ASSERT_TRUE(shown.page->presenter().commit(&error));
    // Gives Dining a Coffee again, which sets up the clash of names. Two categories bear that name
    // at this point; rowOf() takes the upper one, the top-level Coffee, which sorts before Food,
    // while the other stands under Travel.
    ASSERT_TRUE(
        shown.page->performDrop({shown.idOf(QStringLiteral("Coffee"))}, shown.rowOf(QStringLiteral("Dining")), ORVMLayoutTableDropOn));
    shown.settle();
    // Looked up by its path, because the first row named Coffee is now the one under Dining.
    const auto travelCoffee = shown.category(QStringLiteral("Travel:Coffee"));
    ASSERT_TRUE(travelCoffee);
    // Read after the move: with Coffee gone from the top of the list, Dining has gone up from row
    // 2 to row 1.
    const qint64 dining = shown.rowOf(QStringLiteral("Dining"));
    EXPECT_FALSE(shown.page->validateDrop({travelCoffee->uniqueId()}, dining, ORVMLayoutTableDropOn));
    // The drop is refused in its own right too, so it does not depend on a caller having validated
    // it first.
    EXPECT_FALSE(shown.page->performDrop({travelCoffee->uniqueId()}, dining, ORVMLayoutTableDropOn));
    EXPECT_EQ(travelCoffee->parentCategory(), shown.category(QStringLiteral("Travel"))) << "nothing moved";
    EXPECT_FALSE(shown.page->presenter().mainContext()->hasChanges()) << "nothing pending";
}

TEST(CategorySettingsPageTests, DeletingSelectsTheRowAtThePlaceOrTheNewLastRow)
{
    CategorySettingsWindow shown;
    ASSERT_TRUE(shown.page);
    // Selects by name, confirms and waits for the list to shrink. Rows are worked out while the
    // list is still whole, and the answer is queued before the action, as the confirmation asks
    // for it.
    const auto deleteSelection = [&](const QStringList& names) {
        QList<qsizetype> rows;
        for (const QString& name : names)
            rows << shown.rowOf(name);
        shown.page->selectRows(rows);
        shown.presenter->responses = {NSAlertFirstButtonReturn};
        const qsizetype before = shown.page->orderedCategories().size();
        EXPECT_TRUE(shown.page->performAction(ORVSettingsActions::deleteSelection));
        // Compares with the earlier count instead of an exact number, so the same wait serves for
        // one row and for several.
        return shown.until([&] { return shown.page->orderedCategories().size() < before; });
    };
    // The hook gets the alert while it is being asked, which is the moment to render it. It is
    // taken away again before the second deletion.
    shown.presenter->inspect = [](ORVConfirmationAlert* alert) {
        apptest::renderWidget(alert, QStringLiteral("Settings/category-settings-delete-confirmation"));
    };
    ASSERT_TRUE(deleteSelection({QStringLiteral("Travel")}));
    shown.presenter->inspect = {};
    // Travel was row 4 of 0 to 4. That row no longer exists, so the selection falls back to row 3,
    // Salary.
    EXPECT_EQ(shown.selectedNames(), QStringList{QStringLiteral("Salary")}) << "the last row went: the new last row";
    // Shows that the deletion went through a confirmation and did not simply happen.
    ASSERT_FALSE(shown.presenter->asked.isEmpty());
    // A parent is selected together with its own descendants, so the deletion has to cope with
    // Dining and Coffee being named beside Food.
    ASSERT_TRUE(deleteSelection({QStringLiteral("Food"), QStringLiteral("Dining"), QStringLiteral("Coffee"), QStringLiteral("Salary")}));
    EXPECT_TRUE(shown.rows().isEmpty());
    EXPECT_TRUE(shown.page->selectedRows().isEmpty());
}

TEST(CategorySettingsPageTests, AddingWhileTheSearchHidesTheNewCategoryCommitsItAndSelectsNothing)
{
    CategorySettingsWindow shown;
    ASSERT_TRUE(shown.page);
    // Leaves Travel alone in the list; "Books" does not contain "trav", so the new category gets
    // no row.
    shown.search(QStringLiteral("trav"));
    ASSERT_TRUE(shown.page->performAction(ORVSettingsActions::insertNewCategory));
    ORVCategoryEditorSheet* sheet = shown.sheet();
    ASSERT_TRUE(sheet);
    sheet->nameField()->setText(QStringLiteral("Books"));
    apptest::renderWidget(sheet, QStringLiteral("Settings/category-settings-new-category"));
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    // Waits for the category in the context, since a wait for its row would not end while the
    // search hides it.
    ASSERT_TRUE(shown.until([&] { return shown.category(QStringLiteral("Books")) != nullptr; }));
    EXPECT_FALSE(shown.page->presenter().mainContext()->hasChanges()) << "committed";
    EXPECT_EQ(shown.rows(), QStringList{QStringLiteral("Travel")});
    // Travel, the one row in view, is not selected in place of the hidden category.
    EXPECT_TRUE(shown.page->selectedRows().isEmpty());
}

TEST(CategorySettingsPageTests, MergingKeepsTheTopmostSelectedCategoryAndACancelledMergeKeepsNoEdits)
{
    CategorySettingsWindow shown;
    ASSERT_TRUE(shown.page);
    // Selected in the order Dining, Travel, Coffee: the rows' order decides, and Dining is topmost.
    shown.page->selectRows(
        {shown.rowOf(QStringLiteral("Dining")), shown.rowOf(QStringLiteral("Travel")), shown.rowOf(QStringLiteral("Coffee"))});
    // The selected rows are 1, 4 and 2; in row order 1, 2, 4, which makes Dining the category that
    // stays and names Coffee before Travel in the explanation.
    ASSERT_TRUE(shown.page->performAction(ORVSettingsActions::mergeSelectedCategories));
    ORVCategoryEditorSheet* sheet = shown.sheet();
    ASSERT_TRUE(sheet);
    // The sheet edits the category that stays, so it opens with that one's name.
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Dining"));
    // The sheet says what saving it will do, before anything is asked.
    auto* explanation = sheet->findChild<QLabel*>(QStringLiteral("explanation"));
    ASSERT_TRUE(explanation);
    EXPECT_EQ(explanation->text(),
              QStringLiteral("Saving merges “Coffee” and “Travel” into “Dining”: their transactions and budget "
                             "amounts move to “Dining”, and “Coffee” and “Travel” are deleted. This cannot be undone."));
    apptest::renderWidget(sheet, QStringLiteral("Settings/category-settings-merge-sheet"));
    // The entries are trimmed because the comparison is by name, whatever space surrounds it in
    // the menu.
    QStringList parents;
    for (int index = 0; index < sheet->parentMenu()->count(); ++index)
        parents << sheet->parentMenu()->itemText(index).trimmed();
    // Categories that the merge deletes cannot be the parent of the one that stays. Food, Dining's
    // present parent, remains on offer.
    EXPECT_FALSE(parents.contains(QStringLiteral("Travel")));
    EXPECT_FALSE(parents.contains(QStringLiteral("Coffee")));
    EXPECT_TRUE(parents.contains(QStringLiteral("Food")));
    // An edit for the cancelled merge to drop; without it the later checks would have nothing to
    // find.
    sheet->nameField()->setText(QStringLiteral("Eating Out"));
    shown.presenter->responses = {NSAlertSecondButtonReturn}; // Cancel the merge's confirmation
    shown.presenter->inspect = [](ORVConfirmationAlert* alert) {
        apptest::renderWidget(alert, QStringLiteral("Settings/category-settings-merge-confirmation"));
    };
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    // The question having been asked is not yet the end: the posted events that follow let the
    // page deal with the answer before the results are read.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !shown.presenter->asked.isEmpty(); }));
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_TRUE(shown.presenter->errors.isEmpty()) << "a declined confirmation shows nothing";
    shown.presenter->inspect = {};

    // A later Add commits the main context: the cancelled rename is not in it.
    ASSERT_TRUE(shown.page->performAction(ORVSettingsActions::insertNewCategory));
    ORVCategoryEditorSheet* adding = shown.sheet();
    ASSERT_TRUE(adding);
    adding->nameField()->setText(QStringLiteral("Books"));
    QTest::mouseClick(adding->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(shown.until([&] { return shown.rows().contains(QStringLiteral("Books")); }));
    // Looked up by path in the context that the Add has just committed. Had the rename stayed
    // there, that commit would have stored it and the first lookup would fail.
    EXPECT_TRUE(shown.category(QStringLiteral("Food:Dining")));
    EXPECT_FALSE(shown.category(QStringLiteral("Food:Eating Out")));
    // No search is active here, so the added category has a row and becomes the selection.
    EXPECT_EQ(shown.selectedNames(), QStringList{QStringLiteral("Books")});

    // Confirmed, the merge moves everything into Dining and deletes the others.
    shown.page->selectRows({shown.rowOf(QStringLiteral("Dining")), shown.rowOf(QStringLiteral("Travel"))});
    ASSERT_TRUE(shown.page->performAction(ORVSettingsActions::mergeSelectedCategories));
    sheet = shown.sheet();
    ASSERT_TRUE(sheet);
    sheet->nameField()->setText(QStringLiteral("Eating Out"));
    shown.presenter->responses = {NSAlertFirstButtonReturn};
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    // Two leading spaces: the merged category has its new name and is still a child of Food, at
    // depth 1.
    ASSERT_TRUE(shown.until([&] { return shown.rows().contains(QStringLiteral("  Eating Out")); }));
    EXPECT_FALSE(shown.rows().contains(QStringLiteral("Travel")));
    EXPECT_EQ(shown.selectedNames(), QStringList{QStringLiteral("Eating Out")});
    EXPECT_FALSE(shown.page->presenter().mainContext()->hasChanges());
}

TEST(CategorySettingsPageTests, AFailedCommitIsShownOnThePageAndLeavesNothingPending)
{
    CategorySettingsWindow shown;
    ASSERT_TRUE(shown.page);
    // Makes the store refuse the coming change. It is a local of the test, so it stays in place
    // through the save and the checks after it.
    apptest::StoreRefusal refusal(*shown.document, QStringLiteral("The disk refused the change."));
    // Without the refusal in place the commit could succeed, and the wait for an error below would
    // say little about why.
    ASSERT_TRUE(refusal.planted());
    shown.page->selectRows({shown.rowOf(QStringLiteral("Travel"))});
    ASSERT_TRUE(shown.page->performAction(ORVSettingsActions::editSelectedCategory));
    ORVCategoryEditorSheet* sheet = shown.sheet();
    ASSERT_TRUE(sheet);
    sheet->nameField()->setText(QStringLiteral("Journeys"));
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !shown.presenter->errors.isEmpty(); }));
    // Looks for one word of the planted message, so whatever text surrounds it does not matter.
    EXPECT_TRUE(shown.presenter->errors.first().contains(QStringLiteral("refused"))) << shown.presenter->errors.first().toStdString();
    // The rename has to be undone in the context as well, or the next commit from any action would
    // carry it along.
    EXPECT_FALSE(shown.page->presenter().mainContext()->hasChanges());
    // Lets a pending refresh reach the list first, so that the old name is read from the rows as
    // they finally stand.
    shown.settle();
    EXPECT_TRUE(shown.rows().contains(QStringLiteral("Travel")));
    EXPECT_FALSE(shown.rows().contains(QStringLiteral("Journeys")));
}

} // namespace

namespace {

TEST(CategorySettingsPageTests, ARowDraggedOntoAnotherShowsWhereItGoesAndMovesThere)
{
    CategorySettingsWindow shown;
    ASSERT_TRUE(shown.page);
    // Rows need their frames before a point inside one can be worked out.
    shown.layOut();
    auto* table = dynamic_cast<ORVMLayoutTablePrimitive*>(shown.page->tablePrimitive().get());
    ASSERT_TRUE(table && table->tableView());
    EXPECT_TRUE(table->tableView()->acceptDrops());
    EXPECT_EQ(table->tableView()->focusPolicy(), Qt::StrongFocus) << "the list takes the focus, so that arrows move its selection";
    // What a drag of the Travel row carries, as the table writes it.
    const auto item = table->pasteboardItemForRowIndex(quint64(shown.rowOf(QStringLiteral("Travel"))));
    ASSERT_TRUE(item.has_value());
    // The drag events below hold a bare pointer to this data and do not own it, so it has to
    // outlive all three of them.
    std::unique_ptr<QMimeData> data(ORVMLayoutTablePasteboard::mimeDataForItems({*item}));
    // The table's widget places rows where the table's frames say.
    const ORVCLayoutRect coffee = table->frameForRowIndex(quint64(shown.rowOf(QStringLiteral("Coffee"))));
    // Half the row's height down, well away from its edges, so that the drop is meant for the row
    // and not for the gap above or below it.
    const QPoint onCoffee(int(coffee.x + 120), int(coffee.y + coffee.height / 2));

    // Enter, move and drop follow one another as in a real drag, with the same point and data.
    // They are sent straight to the widget, so each has been handled when the call returns.
    QDragEnterEvent enter(onCoffee, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(table->tableView(), &enter);
    QDragMoveEvent move(onCoffee, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(table->tableView(), &move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_TRUE(table->tableView()->isDropIndicatorShown());
    EXPECT_FALSE(apptest::renderWidget(shown.window(), QStringLiteral("Settings/category-settings-drop-on-row")).picture.isEmpty());

    QDropEvent drop(onCoffee, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(table->tableView(), &drop);
    // Six spaces are depth 3: Travel now lies below Food, Dining and Coffee.
    ASSERT_TRUE(shown.until([&] { return shown.rows().contains(QStringLiteral("      Travel")); }));
    // The id equals the one the drag carried, so the category itself was moved and no copy was
    // made under Coffee.
    EXPECT_EQ(shown.category(QStringLiteral("Food:Dining:Coffee:Travel"))->uniqueId(),
              QString::fromUtf8(item->value(ORVCategoryPasteboardType)));
    EXPECT_EQ(shown.selectedNames(), QStringList{QStringLiteral("Travel")});
}

} // namespace

namespace {

TEST(CategorySettingsPageTests, TheSelectionFollowsItsCategoryWhenRowsMoveBelowIt)
{
    CategorySettingsWindow shown;
    ASSERT_TRUE(shown.page);
    shown.page->selectRows({shown.rowOf(QStringLiteral("Travel"))});
    // A category made elsewhere sorts above it: the refresh that follows keeps Travel selected.
    orv::Error error;
    // Sorts before Food and so pushes Travel from row 4 to row 5.
    ASSERT_TRUE(shown.page->presenter().mainContext()->insertNewCategoryWithFullName(QStringLiteral("Allowance"), nullptr, false, false,
                                                                                     true, QString(), &error));
    ASSERT_TRUE(shown.page->presenter().commit(&error)) << error.debugDescription().toStdString();
    // The category did not come from an action of the page, so the test asks for the refresh
    // itself.
    shown.page->setNeedsRefreshDataForViewIncludeChildren(false, false);
    ASSERT_TRUE(shown.until([&] { return shown.rows().contains(QStringLiteral("Allowance")); }));
    // Row 4 is Salary now; a selection kept by row number would have ended up there.
    EXPECT_EQ(shown.selectedNames(), QStringList{QStringLiteral("Travel")});
}

} // namespace
