// The transaction editor's category field creating the category it names: a full name that does
// not exist offers the category sheet on the editor's window; confirmed, the new category fills
// the field and becomes the split's category; cancelled, the field keeps the typed text.
#include "Settings/Controllers/ORVCategoryEditorSheet.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"
#include "app/TransactionEntry/RegisterTestBook.h"

#include "TransactionEntry/Controllers/ORVTransactionEditorFieldControllers.h"
#include "TransactionEntry/Presenters/ORVTransactionEditorPresenter.h"
#include "TransactionEntry/Views/ORVTransactionEditorView.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// An editor on a checking purchase in a window of its own, with the editor's field controllers and
// a presenter that shows sheets as the running program does.
struct CategoryCreationHost {
    CategoryCreationHost()
    {
        // setShared hands back the presenter it replaces. It is kept so that the destructor can
        // put it back, since the shared presenter outlives this host and later tests would
        // otherwise go through this one.
        presenterBefore = ORVMSheetPresenter::setShared(sheets);
        sheets->showWith = std::make_shared<ORVMWidgetSheetPresenter>();
        window.resize(860, 420);
        editor = new ORVTransactionEditorView(&window);
        controllers = std::make_unique<ORVTransactionEditorFieldControllers>(editor, &presenter);
        const auto purchase = book.book(book.checking, book.groceries, "-12", registertest::day(2), QStringLiteral("Corner Shop"));
        EXPECT_TRUE(book.save());
        // The presenter takes up the purchase before the editor is given it, so the editor starts
        // with a presenter that already has a transaction. The fields are refreshed last, once
        // view, presenter and controllers are all connected.
        presenter.beginEditing(purchase, true);
        editor->setPresenter(&presenter);
        controllers->beginEditing();
        editor->refreshFields();
        editor->setGeometry(20, 20, 800, editor->sizeHint().height());
        window.show();
        EXPECT_TRUE(apptest::waitForPostedEvents());
    }
    // Takes the host apart in dependency order: open sheets are rejected while the editor,
    // presenter and book still exist, the editor lets go of the presenter, and the controllers go
    // before both objects they were built on.
    ~CategoryCreationHost()
    {
        for (auto* sheet : window.findChildren<ORVCategoryEditorSheet*>())
            sheet->reject();
        // The presenter member is destroyed before the window, and the window deletes the editor.
        // Without this line the editor would spend that interval with a pointer to a destroyed
        // presenter.
        editor->setPresenter(nullptr);
        presenter.endEditing();
        controllers.reset();
        ORVMSheetPresenter::setShared(presenterBefore);
    }
    // Gives the first visible category sheet under the window, or null when none is up, so a
    // hidden sheet does not count as an offer.
    ORVCategoryEditorSheet* shownSheet() const
    {
        for (auto* sheet : window.findChildren<ORVCategoryEditorSheet*>())
            if (sheet->isVisible())
                return sheet;
        return nullptr;
    }
    void typeIntoCategory(const QString& text)
    {
        QLineEdit* field = editor->categoryField();
        field->setFocus(Qt::OtherFocusReason);
        // Selecting everything first makes the typed text replace the Groceries name rather than
        // add to it. The Tab afterwards takes the focus out of the field, which ends the entry,
        // and the wait lets the posted work run before the caller looks for a sheet.
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Tab);
        ASSERT_TRUE(apptest::waitForPostedEvents());
    }

    // Declared first and so destroyed last, after the window, presenter and controllers that work
    // on its transaction.
    registertest::Book book;
    QWidget window;
    // Owned by the window as its Qt child, so it is not deleted here.
    ORVTransactionEditorView* editor = nullptr;
    ORVTransactionEditorPresenter presenter;
    std::unique_ptr<ORVTransactionEditorFieldControllers> controllers;
    std::shared_ptr<apptest::ScriptedPresenter> sheets = std::make_shared<apptest::ScriptedPresenter>();
    std::shared_ptr<ORVMSheetPresenter> presenterBefore;
};

} // namespace

TEST(CategoryFieldCreation, ANewFullNameTypedInTheEditorCreatesTheCategoryAndFillsTheSplit)
{
    CategoryCreationHost host;
    host.typeIntoCategory(QStringLiteral("Travel:Hotels"));
    ORVCategoryEditorSheet* sheet = host.shownSheet();
    ASSERT_NE(sheet, nullptr) << "the sheet offers to create what the field names";
    // Neither Travel nor Travel:Hotels is in the book, so no part of the name can move to the
    // parent menu: the whole path stays in the name field and the parent is None.
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Travel:Hotels")) << "no level exists yet";
    EXPECT_EQ(sheet->parentMenu()->currentText(), QStringLiteral("None"));
    apptest::renderWidget(sheet, QStringLiteral("Settings/category-sheet-from-transaction-editor"));

    sheet->saveButton()->click();
    ASSERT_TRUE(apptest::waitForPostedEvents());
    const auto hotels = ORVCAccountingCategory::categoryForFullName(QStringLiteral("Travel:Hotels"), *host.book.moc());
    ASSERT_NE(hotels, nullptr);
    EXPECT_TRUE(hotels->expense());
    EXPECT_EQ(host.editor->categoryField()->text(), QStringLiteral("Travel:Hotels"));
    EXPECT_EQ(host.presenter.splitCategoryText(0), QStringLiteral("Travel:Hotels")) << "the split takes the new category";
    EXPECT_TRUE(host.editor->messageText().isEmpty()) << host.editor->messageText().toStdString();
}

TEST(CategoryFieldCreation, ACancelledSheetLeavesTheFieldWithItsText)
{
    CategoryCreationHost host;
    host.typeIntoCategory(QStringLiteral("Pets"));
    ORVCategoryEditorSheet* sheet = host.shownSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->reject();
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(host.editor->categoryField()->text(), QStringLiteral("Pets"));
    EXPECT_EQ(ORVCAccountingCategory::categoryForFullName(QStringLiteral("Pets"), *host.book.moc()), nullptr);
    // Field and split part ways here: the field still reads Pets, while split 0 stays on the
    // groceries category the purchase was booked with.
    EXPECT_EQ(host.presenter.splitCategoryText(0), host.book.groceries->fullName()) << "the split keeps its category";
}
