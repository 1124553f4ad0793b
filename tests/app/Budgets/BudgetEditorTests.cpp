// The budget's rename popover and its model: a name written through the document's write bracket
// (one undo step), the names the model refuses shown under the field with the popover open, Cancel
// and Escape writing nothing, the buttons appearing with the first keystroke, a failed write shown
// in the popover; with a picture of a refused name.
#include "app/Budgets/BudgetTestBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"

#include "Budgets/Controllers/ORVBudgetEditorViewController.h"
#include "Budgets/Presenters/ORVBudgetEditing.h"
#include "Shell/Public/ORVDocumentAccess.h"

#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "MacOSSupport/Popovers/ORVMPopover.h"
#include "platform/UndoManager.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

namespace budgettest {

class BudgetEditorTests : public Book {
protected:
    std::shared_ptr<ORVCAccountingContext> editorContext()
    {
        return document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, true);
    }
    QString storedName(const QString& budgetID)
    {
        const auto reader = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        QString name;
        reader->performBlockAndWait([&] {
            if (const auto budget = ORVCAccountingBudget::budgetForId(budgetID, *reader->managedObjectContext()))
                name = budget->name();
        });
        return name;
    }
};

TEST_F(BudgetEditorTests, ANameIsCheckedThenWrittenThroughTheWriteBracket)
{
    struct Case {
        const char* typed;
        qint64 refusedCode; // 0: taken
    };
    const Case cases[] = {
        {"", ORVCAccountingBudgetErrorNameEmpty},
        {"envelopes", ORVCAccountingBudgetErrorNameInUse}, // another budget's name in other case
        {"Home Budget", 0},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.typed);
        ORVBudgetEditing editing(householdID, editorContext());
        orv::Error refused;
        const bool taken = editing.setName(QString::fromLatin1(item.typed), &refused);
        EXPECT_EQ(taken, item.refusedCode == 0);
        if (item.refusedCode) {
            EXPECT_EQ(refused.code(), item.refusedCode);
            EXPECT_FALSE(refused.localizedDescription().contains(QStringLiteral("couldn"))) << "in words, not the generic text";
        }
        EXPECT_TRUE(editing.commit(ORVDocumentAccess(&document)).isNull());
        EXPECT_EQ(storedName(householdID), item.refusedCode ? QStringLiteral("Household") : QStringLiteral("Home Budget"));
    }
    const auto undoManager = document.undoManager();
    ASSERT_TRUE(undoManager && undoManager->canUndo());
    EXPECT_EQ(undoManager->undoActionName(), QStringLiteral("Rename Budget"));
}

TEST_F(BudgetEditorTests, ThePopoverKeepsARefusedNameAndWritesNothingOnCancel)
{
    QMainWindow host;
    host.resize(520, 320);
    host.show();
    auto* editor = new ORVBudgetEditorViewController(householdID, editorContext());
    auto* popover = new ORVMPopoverViewController(editor, &host);
    popover->setShowButtons(false);
    ORVMPopover* shown =
        popover->presentRelativeToRect(QRect(20, 20, 160, 24), host.centralWidget() ? host.centralWidget() : &host, Qt::RightEdge);
    ASSERT_TRUE(shown);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return shown->isShown(); }));
    EXPECT_EQ(editor->nameField()->text(), QStringLiteral("Household"));
    EXPECT_FALSE(popover->showButtons()) << "hidden until the first keystroke";
    EXPECT_EQ(popover->rightButtonTitle(), QStringLiteral("Save"));
    EXPECT_EQ(popover->leftButtonTitle(), QStringLiteral("Cancel"));

    editor->nameField()->clear();
    QTest::keyClicks(editor->nameField(), QStringLiteral("envelopes"));
    EXPECT_TRUE(editor->isEdited());
    EXPECT_TRUE(popover->showButtons());
    // Another budget's name: under the field, the popover open with the text.
    EXPECT_FALSE(editor->popoverViewControllerHandleActionForButton(popover, ORVMPopoverViewControllerButtonRight));
    EXPECT_EQ(editor->errorText(), QStringLiteral("Another budget already has this name."));
    EXPECT_EQ(editor->nameField()->text(), QStringLiteral("envelopes"));
    ASSERT_TRUE(apptest::waitForPostedEvents());
    const auto files = apptest::renderWidget(&host, QStringLiteral("Budgets/rename-popover-name-in-use"));
    EXPECT_FALSE(files.picture.isEmpty());

    // Cancel (and Escape, the popover's left button) writes nothing.
    EXPECT_TRUE(editor->popoverViewControllerHandleActionForButton(popover, ORVMPopoverViewControllerButtonLeft));
    EXPECT_EQ(storedName(householdID), QStringLiteral("Household"));
    shown->close();
}

TEST_F(BudgetEditorTests, AWriteThatFailsIsShownInThePopover)
{
    // No document behind the editor (as a read-only one): the write is refused in words.
    ORVBudgetEditorViewController editor(householdID, editorContext());
    QWidget* view = editor.view();
    ASSERT_TRUE(view);
    editor.nameField()->setText(QStringLiteral("Home Budget"));
    editor.setEdited(true);
    EXPECT_FALSE(editor.popoverViewControllerHandleActionForButton(nullptr, ORVMPopoverViewControllerButtonRight));
    EXPECT_TRUE(editor.errorText().startsWith(QStringLiteral("The budget could not be saved"))) << editor.errorText().toStdString();
    EXPECT_EQ(storedName(householdID), QStringLiteral("Household"));
}

} // namespace budgettest
