// The category sheet over a small book: presenting by id and by name, the parent menu and what it
// leaves out, applying the sheet (the name checked against the parent it will have, income and
// expense, the tax code kept only when taxable), inserting the levels a full name names, and the
// tax codes window. The sheets are shown as a person sees them and answered with their buttons.
#include "Settings/Controllers/ORVCategoryEditorSheet.h"
#include "Settings/Controllers/ORVTaxCodesWindowController.h"

#include "Settings/Presenters/ORVCategoryEditorModel.h"
#include "Settings/Public/ORVCategoryEditorController.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestKeyboard.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"
#include "app/TransactionEntry/RegisterTestBook.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "MacOSSupport/Support/ORVMWindowPlacement.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using CategoryRef = ORVCategoryEditorController::CategoryRef;

// The register test book with "Dining:Lunch", "Food:Coffee" and "Travel", a window for the sheets
// and a presenter that shows them as the running program does and records the alerts.
struct SheetBook {
    registertest::Book book;
    CategoryRef dining, lunch, food, coffee, travel;
    // Declared after the book, so it is destroyed first and takes the sheets parented to it along
    // while the book still exists.
    QWidget window;
    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    // The shared presenter belongs to the whole process. The one that was in place is kept here
    // and put back by the destructor, so that later tests do not go on using this fixture's
    // presenter.
    std::shared_ptr<ORVMSheetPresenter> previous;

    SheetBook()
    {
        presenter->showWith = std::make_shared<ORVMWidgetSheetPresenter>();
        previous = ORVMSheetPresenter::setShared(presenter);
        orv::Error error;
        // The register book holds Dining as a base account, and the category calls need the
        // derived type. A failed cast gives null, which the check below reports.
        dining = std::dynamic_pointer_cast<ORVCAccountingCategory>(book.dining);
        lunch = book.context->insertNewCategoryWithFullName(QStringLiteral("Lunch"), book.dining, false, true, true, QString(), &error);
        food = book.context->insertNewCategoryWithFullName(QStringLiteral("Food"), nullptr, false, true, true, QString(), &error);
        coffee = book.context->insertNewCategoryWithFullName(QStringLiteral("Coffee"), food, false, true, true, QString(), &error);
        travel = book.context->insertNewCategoryWithFullName(QStringLiteral("Travel"), nullptr, false, true, true, QString(), &error);
        EXPECT_TRUE(dining && lunch && food && coffee && travel) << error.debugDescription().toStdString();
        // Taxable is set on Food and not on Coffee below it, so a test can see whether Coffee
        // takes it from its parent.
        EXPECT_TRUE(food->setTaxable(true));
        window.resize(640, 480);
        window.show();
    }
    ~SheetBook() { ORVMSheetPresenter::setShared(previous); }

    // Rows without text are skipped, so the result holds just the entries that can be read. "None"
    // has a text but an empty id, so it stays in the list as an empty string.
    QStringList parentMenuIds(ORVCategoryEditorSheet* sheet) const
    {
        QStringList ids;
        for (int row = 0; row < sheet->parentMenu()->count(); ++row)
            if (!sheet->parentMenu()->itemText(row).isEmpty())
                ids << sheet->parentMenu()->itemData(row, ORVCategoryEditorSheet::ParentIdRole).toString();
        return ids;
    }
};

// Records what a sheet answered: how often, with which category, and the flag, which is true once
// a category was inserted and false after a cancel or a refusal. The callback keeps a plain
// pointer to this object, so the Answer must stay in place until its sheet has been answered.
struct Answer {
    int calls = 0;
    CategoryRef category;
    bool flag = false;
    ORVCategoryEditorController::Completion completion()
    {
        return [this](const CategoryRef& answered, bool answeredFlag) {
            ++calls;
            category = answered;
            flag = answeredFlag;
        };
    }
};

} // namespace

TEST(CategoryEditorSheet, AnUnknownIdAnswersAtOnceAndShowsNothing)
{
    SheetBook fixture;
    ORVCategoryEditorController controller;
    Answer answer;
    controller.presentEditorForCategoryWithID(QStringLiteral("no-such-id"), fixture.book.context, &fixture.window, answer.completion());
    // The count is read right after the call with no events run between, so the completion has to
    // be called before presenting returns. The later calls reuse the same Answer, and the total
    // going 1, 2, 3 shows that each one answers exactly once.
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.category, nullptr);
    EXPECT_FALSE(answer.flag);
    EXPECT_EQ(controller.categoryEditorWindow(), nullptr);

    // A real account's name is not a category; with creation off a missing name is refused.
    controller.presentEditorForCategoryWithName(fixture.book.checking->name(), fixture.book.context, &fixture.window, answer.completion());
    EXPECT_EQ(answer.calls, 2);
    EXPECT_EQ(answer.category, nullptr);
    controller.setSupportsCreation(false);
    controller.presentEditorForCategoryWithName(QStringLiteral("Nowhere"), fixture.book.context, &fixture.window, answer.completion());
    EXPECT_EQ(answer.calls, 3);
    EXPECT_FALSE(answer.flag);
    EXPECT_EQ(controller.categoryEditorWindow(), nullptr);
}

TEST(CategoryEditorSheet, ABlankSheetProposesATopLevelExpenseThatIsNotTaxable)
{
    SheetBook fixture;
    ORVCategoryEditorController controller;
    Answer answer;
    // An empty name is not a refused one: it opens a blank sheet, while an account's name, or a
    // missing name with creation off, answers without a sheet.
    controller.presentEditorForCategoryWithName(QString(), fixture.book.context, &fixture.window, answer.completion());
    ORVCategoryEditorSheet* sheet = controller.categoryEditorWindow();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->nameField()->text(), QString());
    EXPECT_EQ(sheet->parentMenu()->currentText(), QStringLiteral("None"));
    EXPECT_TRUE(sheet->expenseButton()->isChecked());
    EXPECT_FALSE(sheet->taxableBox()->isChecked());
    EXPECT_EQ(sheet->saveButton()->text(), QStringLiteral("Add Category"));
    apptest::renderWidget(sheet, QStringLiteral("Settings/category-sheet-new"));

    // Typed in as a person would: a new taxable income category under Travel.
    sheet->nameField()->setFocus();
    QTest::keyClicks(sheet->nameField(), QStringLiteral("Refunds"));
    // findData looks in Qt::UserRole unless told otherwise, so the menu must keep each parent's id
    // under that role for this lookup to find Travel.
    sheet->parentMenu()->setCurrentIndex(sheet->parentMenu()->findData(fixture.travel->uniqueId()));
    sheet->incomeButton()->click();
    // Taxable is ticked before the code is typed, because the code's field is open to input just
    // for a taxable category.
    sheet->taxableBox()->click();
    QTest::keyClicks(sheet->taxCodeField(), QStringLiteral("MISC"));
    sheet->saveButton()->click();
    ASSERT_EQ(answer.calls, 1);
    ASSERT_NE(answer.category, nullptr);
    EXPECT_TRUE(answer.flag) << "a category was inserted";
    // The full name joins the chosen parent and the typed name: Travel and "Refunds" give
    // "Travel:Refunds".
    EXPECT_EQ(answer.category->fullName(), QStringLiteral("Travel:Refunds"));
    EXPECT_FALSE(answer.category->expense());
    EXPECT_TRUE(answer.category->taxable());
    EXPECT_EQ(answer.category->taxCode(), QStringLiteral("MISC"));
    EXPECT_TRUE(fixture.book.context->managedObjectContext()->hasChanges()) << "the sheet never commits";
}

TEST(CategoryEditorSheet, TabGoesRoundEveryControlOfTheSheetAndEscapeCancelsIt)
{
    SheetBook fixture;
    ORVCategoryEditorController controller;
    Answer answer;
    controller.presentEditorForCategoryWithName(QString(), fixture.book.context, &fixture.window, answer.completion());
    ORVCategoryEditorSheet* sheet = controller.categoryEditorWindow();
    ASSERT_NE(sheet, nullptr);
    // Taxable, so that the tax code's field and button are among the controls.
    sheet->taxableBox()->click();
    sheet->activateWindow();
    // Activation and focus arrive through the event loop, so the test waits for them. isAncestorOf
    // is false for a null focus widget, so having no focus yet counts as still waiting.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return sheet->isAncestorOf(QApplication::focusWidget()); }))
        << "the sheet takes the keyboard when it opens";
    {
        SCOPED_TRACE("the category sheet");
        apptest::expectTabRoundsWithin(sheet);
    }
    // The key goes to whichever control has the focus and not to the sheet itself, so this also
    // shows that no control on the way keeps Escape for itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(apptest::processEventsUntil([&] { return answer.calls == 1; })) << "Escape answers the sheet";
    EXPECT_EQ(answer.category, nullptr) << "cancelled, nothing made";
    EXPECT_FALSE(answer.flag);
}

TEST(CategoryEditorSheet, AFullNameWhoseFirstLevelExistsCreatesTheRestBelowIt)
{
    SheetBook fixture;
    ORVCategoryEditorModel model(fixture.book.context);
    // The name is split after the level that already exists. Travel is in the book, so its id
    // becomes the parent and the remaining "Hotels:Downtown" stays as the name, colon included.
    // Nothing is inserted until commit.
    model.fillForNewCategoryNamed(QStringLiteral("Travel:Hotels:Downtown"));
    EXPECT_EQ(model.parentCategoryID, fixture.travel->uniqueId());
    EXPECT_EQ(model.name, QStringLiteral("Hotels:Downtown"));
    EXPECT_TRUE(model.expense);
    EXPECT_FALSE(model.taxable);

    CategoryRef made;
    bool created = false;
    orv::Error error;
    // Two categories are made here, Hotels below Travel and Downtown below Hotels, and the one
    // handed back is the last level.
    ASSERT_TRUE(model.commit(&made, &created, &error)) << error.debugDescription().toStdString();
    EXPECT_TRUE(created);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->fullName(), QStringLiteral("Travel:Hotels:Downtown"));
    const CategoryRef hotels = ORVCAccountingCategory::categoryForFullName(QStringLiteral("Travel:Hotels"), *fixture.book.moc());
    ASSERT_NE(hotels, nullptr) << "the middle level is made too";
    // Commit also moves the model on to the category it made: the parent changes from Travel to
    // the new Hotels and the name shrinks to "Downtown", so the model now describes that single
    // category.
    EXPECT_EQ(model.parentCategoryID, hotels->uniqueId());
    EXPECT_EQ(model.name, QStringLiteral("Downtown"));
}

TEST(CategoryEditorSheet, TheParentMenuLeavesOutTheEditedSubtreeAndFilteredCategories)
{
    SheetBook fixture;
    ORVCategoryEditorController controller;
    // The filter is set before presenting because the parent menu is filled when the sheet is
    // made.
    controller.setFilteredParentCategoryIDs({fixture.travel->uniqueId(), fixture.food->uniqueId()});
    Answer answer;
    // Editing Dining (which has Lunch below it) whose parent is filtered Food: Food stays
    // choosable as the current parent, Travel does not, nor Dining or Lunch.
    orv::Error error;
    // With this move Lunch is two levels below Food, as "Food:Dining:Lunch". It must be left out
    // as part of the edited subtree, since choosing it as the parent would put Dining below
    // itself.
    ASSERT_TRUE(fixture.dining->setParentAccount(fixture.food, &error));
    controller.presentEditorForCategoryWithID(fixture.dining->uniqueId(), fixture.book.context, &fixture.window, answer.completion());
    ORVCategoryEditorSheet* sheet = controller.categoryEditorWindow();
    ASSERT_NE(sheet, nullptr);
    const QStringList ids = fixture.parentMenuIds(sheet);
    ASSERT_GE(ids.size(), 1) << "None first, then the parents";
    EXPECT_EQ(ids.first(), QString()) << "None comes first";
    EXPECT_TRUE(ids.contains(fixture.food->uniqueId()));
    EXPECT_TRUE(ids.contains(fixture.coffee->uniqueId())) << "a filtered parent keeps its other children";
    EXPECT_TRUE(ids.contains(fixture.book.groceries->uniqueId()));
    for (const auto& left : {fixture.dining, fixture.lunch, fixture.travel})
        EXPECT_FALSE(ids.contains(left->uniqueId())) << left->fullName().toStdString();
    EXPECT_EQ(sheet->parentMenu()->currentData().toString(), fixture.food->uniqueId());
    EXPECT_EQ(sheet->saveButton()->text(), QStringLiteral("Apply Changes"));
    const int coffeeRow = sheet->parentMenu()->findData(fixture.coffee->uniqueId());
    // Depth counts the levels above an entry: "Food:Coffee" has one, so it is 1. Food alone was
    // set taxable in the fixture, so the taxable value on Coffee's row must come from its parent.
    EXPECT_EQ(sheet->parentMenu()->itemData(coffeeRow, ORVCategoryEditorSheet::DepthRole).toInt(), 1);
    EXPECT_TRUE(sheet->parentMenu()->itemData(coffeeRow, ORVCategoryEditorSheet::TaxableRole).toBool()) << "taxable passes down";

    sheet->parentMenu()->setFocus();
    // The list is opened for real because its row heights are read from the view and the open list
    // is rendered as well.
    sheet->parentMenu()->showPopup();
    QAbstractItemView* list = sheet->parentMenu()->view();
    ASSERT_TRUE(list->isVisible());
    // A category's entry is in the menu's font, as tall as the plain "None" (give or take the room
    // around its name), not in a larger one.
    EXPECT_LE(list->sizeHintForRow(coffeeRow), list->sizeHintForRow(0) + 6)
        << list->sizeHintForRow(coffeeRow) << " against " << list->sizeHintForRow(0);
    apptest::renderWidget(sheet, QStringLiteral("Settings/category-sheet-editing"));
    apptest::renderWidget(list->window(), QStringLiteral("Settings/category-sheet-parent-menu-open"));
    sheet->parentMenu()->hidePopup();
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_FALSE(answer.flag) << "cancelled";
    // Cancelling leaves the parent that was set before the sheet opened, so Dining is still below
    // Food.
    EXPECT_EQ(fixture.dining->parentCategory(), fixture.food);
}

TEST(CategoryEditorSheet, ARenameAndMoveIsCheckedAmongTheNewParentsChildren)
{
    SheetBook fixture;
    ORVCategoryEditorController controller;
    Answer answer;
    controller.presentEditorForCategoryWithID(fixture.lunch->uniqueId(), fixture.book.context, &fixture.window, answer.completion());
    ORVCategoryEditorSheet* sheet = controller.categoryEditorWindow();
    ASSERT_NE(sheet, nullptr);
    // Food already has a child named Coffee and Dining has none. The new name would pass among
    // Lunch's present siblings and clashes only under the parent chosen next, so the check has to
    // use the menu's parent.
    sheet->nameField()->setText(QStringLiteral("Coffee"));
    sheet->parentMenu()->setCurrentIndex(sheet->parentMenu()->findData(fixture.food->uniqueId()));
    sheet->saveButton()->click();
    ASSERT_EQ(fixture.presenter->errors.size(), 1) << "the model's error is shown on the window";
    EXPECT_EQ(answer.calls, 0) << "the completion waits for the alert";
    QMessageBox* alert = nullptr;
    // The alert is a child of the caller's window, so it is looked up there. Hidden message boxes
    // are passed over, since one may exist without being on screen.
    for (QMessageBox* shown : fixture.window.findChildren<QMessageBox*>())
        if (shown->isVisible())
            alert = shown;
    ASSERT_NE(alert, nullptr) << "an alert sheet on the caller's window";
    apptest::renderWidget(alert, QStringLiteral("Settings/category-sheet-duplicate-name-alert"));
    // Closing the alert is what releases the completion: the count goes from 0 before this to 1
    // after it.
    alert->accept();
    ASSERT_EQ(answer.calls, 1);
    // A refused edit still hands back the edited category, with the flag off. A caller must read
    // the flag, and not test for null, to learn whether the change was made.
    EXPECT_EQ(answer.category, fixture.lunch);
    EXPECT_FALSE(answer.flag) << "refused";
    EXPECT_FALSE(fixture.presenter->errors.first().trimmed().isEmpty());
    // The unchanged full name shows that neither half was applied: not the new name and not the
    // move. Food still having one child confirms it from the other side.
    EXPECT_EQ(fixture.lunch->fullName(), QStringLiteral("Dining:Lunch")) << "nothing changed";
    EXPECT_EQ(fixture.food->childCategories().size(), 1);
}

TEST(CategoryEditorSheet, AppliedValuesChangeTheClassAndKeepTheTaxCodeOnlyWhenTaxable)
{
    SheetBook fixture;
    const auto salary = std::dynamic_pointer_cast<ORVCAccountingCategory>(fixture.book.salary);
    // The rows run in order on one category, so each starts from what the last one left. The first
    // drops the typed "W-2" because the category is not taxable, the second stores it, and the
    // third must clear the stored code with an empty one while staying taxable.
    const struct {
        bool expense;
        bool taxable;
        QString typedCode;
        ORVCAccountClass expectedClass;
        QString expectedCode;
    } cases[] = {
        {true, false, QStringLiteral("W-2"), ORVCAccountClassExpenseCategory, QString()},
        {false, true, QStringLiteral("W-2"), ORVCAccountClassIncomeCategory, QStringLiteral("W-2")},
        {true, true, QString(), ORVCAccountClassExpenseCategory, QString()},
    };
    for (const auto& c : cases) {
        // A new model is filled from the category for each row, so whatever the test does not set,
        // such as the name and parent, is applied back as it was.
        ORVCategoryEditorModel model(fixture.book.context);
        model.fillFromCategory(salary);
        model.expense = c.expense;
        model.taxable = c.taxable;
        model.taxCode = c.typedCode;
        model.note = QStringLiteral("Pay day");
        orv::Error error;
        ASSERT_TRUE(model.applyToCategory(salary, &error)) << error.debugDescription().toStdString();
        EXPECT_EQ(salary->accountClass(), c.expectedClass);
        EXPECT_EQ(salary->taxable(), c.taxable);
        EXPECT_EQ(salary->taxCode(), c.expectedCode);
        EXPECT_EQ(salary->note(), QStringLiteral("Pay day"));
    }
    // A name the model refuses stops before anything changes.
    ORVCategoryEditorModel refused(fixture.book.context);
    refused.fillFromCategory(salary);
    // A colon separates levels, so it cannot be part of an existing category's name. This differs
    // from a new category, where "Hotels:Downtown" is accepted and creates both levels.
    refused.name = QStringLiteral("Pay:Day");
    refused.expense = false;
    orv::Error error;
    EXPECT_FALSE(refused.applyToCategory(salary, &error));
    EXPECT_FALSE(error.localizedDescription().isEmpty());
    EXPECT_EQ(salary->name(), QStringLiteral("Salary"));
    // The last row left Salary an expense, and the refused model asked for income. The class being
    // the same shows that the name is checked before any value is written.
    EXPECT_EQ(salary->accountClass(), ORVCAccountClassExpenseCategory);
}

TEST(CategoryEditorSheet, ASecondSheetFromOneControllerOffersTheFirstCreatedCategory)
{
    SheetBook fixture;
    ORVCategoryEditorController controller;
    Answer first;
    controller.presentEditorForCategoryWithName(QStringLiteral("Pets"), fixture.book.context, &fixture.window, first.completion());
    ASSERT_NE(controller.categoryEditorWindow(), nullptr);
    controller.categoryEditorWindow()->saveButton()->click();
    ASSERT_NE(first.category, nullptr);
    EXPECT_TRUE(first.flag);
    // Runs the events that closing the first sheet has posted before the same controller presents
    // another one.
    ASSERT_TRUE(apptest::waitForPostedEvents());

    Answer second;
    controller.presentEditorForCategoryWithName(QStringLiteral("Toys"), fixture.book.context, &fixture.window, second.completion());
    ORVCategoryEditorSheet* sheet = controller.categoryEditorWindow();
    ASSERT_NE(sheet, nullptr);
    // Pets did not exist when the first sheet was filled, so finding its id shows that the list of
    // parents was read again.
    EXPECT_GE(sheet->parentMenu()->findData(first.category->uniqueId()), 0) << "the menu is built for each sheet";
    EXPECT_EQ(controller.accountForFullName(QStringLiteral("Pets")), first.category) << "the field's items include it";
    // The sheet is answered while second is still in scope, because its callback writes into that
    // object.
    sheet->reject();
}

TEST(TaxCodesWindow, OneWindowReadsItsListOnce)
{
    ORVTaxCodesWindowController& controller = ORVTaxCodesWindowController::shared();
    // The controller is shared by the whole process, so the path is set explicitly instead of
    // relying on what ran earlier.
    controller.setResourcePath(ORVTaxCodesWindowController::defaultResourcePath());
    QWidget* window = controller.window();
    controller.showWindow();
    EXPECT_EQ(controller.window(), window);
    EXPECT_EQ(&ORVTaxCodesWindowController::shared(), &controller);
    // The window has been asked for twice and shown once by now, and the list was read a single
    // time, so later calls use what is already loaded.
    EXPECT_EQ(controller.resourceReads(), 1);
    ASSERT_TRUE(controller.taxItems().has_value());
    ASSERT_GT(controller.taxItems()->size(), 10);
    EXPECT_EQ(controller.table()->rowCount(), controller.taxItems()->size());
    EXPECT_FALSE(controller.table()->item(0, 0)->text().isEmpty());
    EXPECT_TRUE(window->isVisible());
    EXPECT_GE(window->minimumWidth(), orvmTitleBarWidthForWindow(window)) << "its title shows whole at its minimum width";
    apptest::renderWidget(window, QStringLiteral("Settings/tax-codes-window"));

    // A list whose root is a dictionary shows nothing.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("taxcodes.plist"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is well-formed, and its root is a dictionary where a list is expected. What is
    // tested is therefore the kind of the root and not broken XML.
    file.write(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>code</key><string>X</string></dict></plist>\n");
    // Closing writes out the buffered bytes. Without it the controller could read an empty or
    // partial file.
    file.close();
    controller.setResourcePath(path);
    // Asking for the window again loads the list from the new path. The items then hold no value
    // at all, which is different from an empty list, and the rows of the earlier list are gone
    // from the table.
    controller.window();
    EXPECT_FALSE(controller.taxItems().has_value());
    EXPECT_EQ(controller.table()->rowCount(), 0);
    // The temporary folder is deleted when the test ends, so the shared controller must not be
    // left pointing into it.
    controller.setResourcePath(ORVTaxCodesWindowController::defaultResourcePath());
}

// Tax Codes… on a taxable category's sheet: Return or a double-click on a row writes its code
// into the sheet's field and closes the window.
TEST(TaxCodesWindow, ReturnOrADoubleClickChoosesTheCodeForTheSheet)
{
    SheetBook fixture;
    ORVCategoryEditorController controller;
    Answer answer;
    controller.presentEditorForCategoryWithName(QStringLiteral("Donations"), fixture.book.context, &fixture.window, answer.completion());
    ORVCategoryEditorSheet* sheet = controller.categoryEditorWindow();
    ASSERT_NE(sheet, nullptr);
    QCheckBox* taxable = nullptr;
    for (QCheckBox* box : sheet->findChildren<QCheckBox*>())
        if (box->text() == QStringLiteral("Taxable"))
            taxable = box;
    auto* code = sheet->findChild<QLineEdit*>(QStringLiteral("taxCode"));
    ASSERT_TRUE(taxable && code);
    // Ticked before the Tax Codes… button is used, because click() does nothing on a disabled
    // button.
    taxable->setChecked(true);
    QPushButton* open = nullptr;
    for (QPushButton* button : sheet->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Tax Codes\u2026"))
            open = button;
    ASSERT_TRUE(open);
    ORVTaxCodesWindowController& codes = ORVTaxCodesWindowController::shared();
    codes.setResourcePath(ORVTaxCodesWindowController::defaultResourcePath());
    open->click();
    ASSERT_TRUE(codes.window()->isVisible());
    QTableWidget* table = codes.table();
    // Rows 2 and 3 are chosen below, so at least four are needed.
    ASSERT_GT(table->rowCount(), 3);
    table->setFocus();
    // The current cell is in column 1 while the code is read from column 0, so the choice must go
    // by the row and not by the cell's own text.
    table->setCurrentCell(2, 1);
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_EQ(code->text(), table->item(2, 0)->text()) << "Return takes the row's code";
    EXPECT_FALSE(codes.window()->isVisible()) << "the window closes once a code is chosen";

    open->click();
    ASSERT_TRUE(codes.window()->isVisible());
    // The table's double-click (its mouse handling is the table's own).
    emit table->doubleClicked(table->model()->index(3, 1));
    EXPECT_EQ(code->text(), table->item(3, 0)->text()) << "a double-click takes the row's code";
    EXPECT_FALSE(codes.window()->isVisible());
    // Choosing a code fills just the sheet's field. The sheet is still open and is cancelled here,
    // so Donations is not added.
    sheet->reject();
}

TEST(CategoryEditorField, ArrowKeysOpenTheWholeListUnlessTheOwnerRefuses)
{
    SheetBook fixture;
    // The window owns the field. The controller is declared after the fixture and so is destroyed
    // before it, which means the field is still there when the controller goes.
    auto* field = new QLineEdit(&fixture.window);
    field->show();
    ORVCategoryEditorController controller;
    controller.setAccountingContext(fixture.book.context);
    controller.setCategoryTextField(field);
    controller.setSelectedCategory(fixture.lunch);
    field->setFocus();
    bool allowed = false;
    // The lambda reads allowed by reference, so the owner's answer can change below without
    // setting a new callback.
    controller.setShouldBeginEditing([&] { return allowed; });
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_FALSE(controller.completer()->popup() && controller.completer()->popup()->isVisible()) << "the owner said no";

    allowed = true;
    int commandsHeard = 0;
    controller.setDoCommand([&](QKeyEvent*) {
        ++commandsHeard;
        return false;
    });
    QTest::keyClick(field, Qt::Key_Down);
    ASSERT_TRUE(controller.completer()->popup());
    EXPECT_TRUE(controller.completer()->popup()->isVisible());
    EXPECT_EQ(field->selectedText(), QStringLiteral("Dining:Lunch")) << "the whole text is selected";
    // The field holds "Dining:Lunch", which as a partial word would leave one row. The arrow key
    // must ignore that text and offer what an empty word gives, with the field's own category as
    // the current row.
    EXPECT_EQ(controller.completer()->completionModel()->rowCount(), controller.categoryNamesForPartialWord(QString()).size());
    EXPECT_EQ(controller.completer()->popup()->currentIndex().data().toString(), QStringLiteral("Dining:Lunch"));
    EXPECT_EQ(commandsHeard, 0) << "the arrow keys are the controller's";
    apptest::renderWidget(controller.completer()->popup(), QStringLiteral("Settings/category-field-completion-list"));
    controller.completer()->popup()->hide();
    QTest::keyClick(field, Qt::Key_Left);
    EXPECT_EQ(commandsHeard, 1) << "other keys are the owner's";

    // A completed parent path leaves the insertion point after its colon.
    emit controller.completer()->activated(QStringLiteral("Dining:"));
    EXPECT_EQ(field->text(), QStringLiteral("Dining:"));
    // "Dining:" has seven characters, so position 7 is the end of the text, ready for the child's
    // name to be typed. The selection stays on Lunch because the path is not yet a category.
    EXPECT_EQ(field->cursorPosition(), 7);
    EXPECT_EQ(controller.selectedCategory(), fixture.lunch) << "a parent path names nothing yet";
}

TEST(CategoryEditorField, ANameThatNamesNothingOffersTheSheetToCreateIt)
{
    // This local enum hides the Answer struct above. No completion is passed in here, as the sheet
    // is opened by the field's controller, and the results are read from the owner's callbacks.
    enum class Answer {
        Confirm,
        Cancel,
        NoCreation
    };
    for (const Answer answer : {Answer::Confirm, Answer::Cancel, Answer::NoCreation}) {
        // Each pass gets its own book and window, since confirming adds "Travel:Hotels", and the
        // name would then resolve without a sheet in a later pass.
        SheetBook fixture;
        auto* field = new QLineEdit(&fixture.window);
        auto* other = new QLineEdit(&fixture.window);
        field->show();
        other->show();
        fixture.window.activateWindow();
        ORVCategoryEditorController controller;
        controller.setAccountingContext(fixture.book.context);
        controller.setCategoryTextField(field);
        controller.setSupportsCreation(answer != Answer::NoCreation);
        QList<ORVCategoryEditorController::AccountRef> heard;
        controller.setDidSelectObject([&](const ORVCategoryEditorController::AccountRef& account) { heard << account; });
        int endings = 0;
        controller.setTextDidEndEditing([&] { ++endings; });

        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("Travel:Hotels"));
        // Return makes the line edit finish editing. The sheet is looked for straight after it, so
        // the controller has to open it while handling the key.
        QTest::keyClick(field, Qt::Key_Return);
        ORVCategoryEditorSheet* sheet = controller.categoryEditorWindow();
        if (answer == Answer::NoCreation) {
            EXPECT_EQ(sheet, nullptr) << "no sheet without creation";
            EXPECT_TRUE(heard.isEmpty());
            EXPECT_EQ(endings, 0) << "the field keeps editing";
            EXPECT_EQ(field->text(), QStringLiteral("Travel:Hotels"));
            continue;
        }
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->parentWidget(), &fixture.window) << "a sheet of the field's window";
        // The typed text is split as in the model: Travel exists and becomes the parent, and the
        // missing "Hotels" goes into the name field.
        EXPECT_EQ(sheet->parentMenu()->currentData().toString(), fixture.travel->uniqueId());
        EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Hotels"));
        if (answer == Answer::Cancel) {
            sheet->reject();
            EXPECT_TRUE(heard.isEmpty());
            // Cancelling does not count as the end of editing. The owner hears neither a selection
            // nor an ending, so the person can correct the text that was left in place.
            EXPECT_EQ(endings, 0);
            EXPECT_EQ(field->text(), QStringLiteral("Travel:Hotels")) << "the field keeps its text";
            EXPECT_EQ(ORVCAccountingCategory::categoryForFullName(QStringLiteral("Travel:Hotels"), *fixture.book.moc()), nullptr);
            continue;
        }
        sheet->saveButton()->click();
        // The category is fetched from the book by its name, apart from the callbacks, so the
        // checks below compare what the owner was told with what was really inserted.
        const CategoryRef hotels = ORVCAccountingCategory::categoryForFullName(QStringLiteral("Travel:Hotels"), *fixture.book.moc());
        ASSERT_NE(hotels, nullptr);
        EXPECT_EQ(field->text(), QStringLiteral("Travel:Hotels"));
        ASSERT_EQ(heard.size(), 1);
        EXPECT_EQ(heard.first(), hotels) << "the owner hears the new category";
        EXPECT_EQ(controller.selectedCategory(), hotels);
        // The ending held back while the sheet was open is reported once, after the new category
        // has been made and selected.
        EXPECT_EQ(endings, 1);
    }
}
