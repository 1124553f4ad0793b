// The import-rules editor as the template table opens it: its own child context, rows from the
// template's rules, add and delete, Save refused for an expression that does not compile, Cancel
// dropping every change, and the delegate told how the popover ended.
#include "ImportExport/Presenters/ORVImportSourceTemplateSelectorRepresentedObject.h"
#include "ImportExport/Public/ORVImportSourceTemplateEditorViewController.h"

#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Selectors/ORVCAccountingImportSourceTemplateSelector.h"
#include "Shell/Public/ORVDocument.h"
#include "platform/store/ManagedObjectContext.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A document with two accounts and two templates: "Coffee" with the rule "STARBUCKS.*" for the card
// (withdrawals), "Blank" with none.
struct RulesBook {
    // Declared first and so destroyed last, after the context and accounts taken from it.
    ORVDocument document;
    ORVCAccountingContextRef context;
    // These belong to the context, so they are assigned, read and released inside its blocks.
    std::shared_ptr<ORVCAccountingAccountBase> checking, card;
    QString coffeeID, blankID;
    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previous;

    RulesBook()
    {
        // The scripted presenter takes the place of the shared one so that errors are recorded
        // instead of shown; a test can then count them. setShared() hands back the one it
        // replaces, which the destructor puts back.
        previous = ORVMSheetPresenter::setShared(presenter);
        orv::Error error;
        EXPECT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.debugDescription().toStdString();
        context = document.accountingContext();
        context->performBlockAndWait([&] {
            const auto moc = context->managedObjectContext();
            const auto usd = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("USD"), QStringLiteral("US Dollar"), false,
                                                                       QStringLiteral("$"), QString(), moc, &error);
            checking = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassChecking, nullptr, QStringLiteral("Checking"),
                                                                          false, usd, QString(), moc, &error);
            card = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassCreditCard, nullptr, QStringLiteral("Visa"), false,
                                                                      usd, QString(), moc, &error);
            const auto extension = templateContextExtension(*context);
            // The rule is made on its own first, with its account and amount type, and joined to
            // the template further down through the same expression text.
            // ExistingRulesAreShownInTheirRows expects a single row with Visa and 1, so that later
            // call has to find this rule and not add a second one.
            const auto rule = extension->insertNewImportSourceTemplateSelectorWithExpression(QStringLiteral("STARBUCKS.*"));
            EXPECT_TRUE(rule && rule->setAccountID(card->uniqueId()) && rule->setAmountType(1));
            const auto type = transactionTypeForBaseType(*context, ORVCAccountingBaseTypeWithdrawal);
            const auto coffee = extension->insertNewTransactionTemplateWithTitle(QStringLiteral("Coffee"), type, usd, QString(), &error);
            const auto blank = extension->insertNewTransactionTemplateWithTitle(QStringLiteral("Blank"), type, usd, QString(), &error);
            EXPECT_TRUE(coffee && blank) << error.debugDescription().toStdString();
            // Leaves the IDs empty and commits nothing; the expectation above has already recorded
            // the failure.
            if (!coffee || !blank)
                return;
            EXPECT_TRUE(
                extension->assignImportSourceTemplateSelectorExpression(QStringLiteral("STARBUCKS.*"), std::nullopt, QString(), coffee));
            // The IDs are kept rather than the templates, because the editor is opened by template
            // ID and works in a context of its own.
            coffeeID = coffee->uniqueID();
            blankID = blank->uniqueID();
            EXPECT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
        });
    }
    ~RulesBook()
    {
        // The accounts are let go inside the context's block and before the document closes, while
        // the context they belong to is still usable.
        context->performBlockAndWait([&] { checking = card = nullptr; });
        document.close();
        ORVMSheetPresenter::setShared(previous);
    }

    // The rules of a template as the caller's context holds them: "expression|account name|amount type".
    QStringList rules(const QString& templateID)
    {
        // Reads through the caller's context and not the editor's, so edits that have not been
        // saved do not show up here. An unknown template ID gives an empty list, just like a
        // template without rules.
        QStringList rules;
        context->performBlockAndWait([&] {
            const auto found = templateContextExtension(*context)->transactionTemplateForId(templateID);
            if (!found)
                return;
            for (const auto& rule : found->orderedImportSourceTemplateSelectors()) {
                const QString account = rule->accountID() == card->uniqueId() ? QStringLiteral("Visa")
                    : rule->accountID() == checking->uniqueId()               ? QStringLiteral("Checking")
                                                                              : QStringLiteral("-");
                // The first arg() call fills %1 and %2 in one pass and the second fills the lowest
                // marker left, %3. An expression used in these tests must therefore not contain
                // such a marker itself.
                rules << QStringLiteral("%1|%2|%3").arg(rule->detailsExpression(), account).arg(rule->amountType());
            }
        });
        return rules;
    }
};

// The template table's side: what the editor's delegate heard.
struct RulesCaller : ORVImportSourceTemplateTemplateEditorDelegate {
    // Both lists grow together, one entry per call, so entry 0 of each describes the same call.
    // Comparing heard with a one-element list also proves the delegate was told exactly once.
    QList<bool> heard;
    QList<ORVCAccountingContextRef> contexts;
    void importSourceTemplateEditorDidCommitChanges(ORVImportSourceTemplateEditorViewController*, bool committed,
                                                    const ORVCAccountingContextRef& context) override
    {
        heard << committed;
        contexts << context;
    }
};

struct ShownRulesEditor {
    // Has to be declared before popover, whose initialiser takes this pointer; members are
    // initialised in the order of declaration.
    ORVImportSourceTemplateEditorViewController* editor;
    ORVMPopoverViewController popover;
    RulesCaller caller;

    ShownRulesEditor(RulesBook& book, const QString& templateID)
        : editor(new ORVImportSourceTemplateEditorViewController(templateID, book.context)), popover(editor)
    {
        // Static, so it applies to the class and stays at zero after this object is gone. Without
        // animation, changes to the popover can be checked straight away.
        ORVMPopoverViewController::setAnimationDuration(0);
        editor->setDelegate(&caller);
        // No popover is put on screen. The view is requested and the will-show call is sent by
        // hand, and save() and cancel() drive the button and dismissal calls in the same way.
        popover.view();
        editor->popoverViewControllerWillShow(&popover);
    }
    QTableWidget* table() { return editor->importRuleTableView(); }
    // Column 0 holds the expression, 1 the account and 2 the amount type. The casts give null for
    // a row that does not exist, and the tests use the result unchecked, so the row must be there
    // first.
    QLineEdit* expression(int row) { return qobject_cast<QLineEdit*>(table()->cellWidget(row, 0)); }
    QComboBox* account(int row) { return qobject_cast<QComboBox*>(table()->cellWidget(row, 1)); }
    QComboBox* amount(int row) { return qobject_cast<QComboBox*>(table()->cellWidget(row, 2)); }
    void type(int row, const QString& text)
    {
        QLineEdit* field = expression(row);
        field->setText(text);
        // setText() does not emit textEdited, which Qt keeps for changes made by the user, so the
        // signal is sent by hand to make this count as typing.
        emit field->textEdited(text);
    }
    // Returns whether the popover may close: false means the save was refused and the editor stays
    // open with its edits.
    bool save() { return editor->popoverViewControllerHandleActionForButton(&popover, ORVMPopoverViewControllerButtonRight); }
    bool cancel()
    {
        const bool close = editor->popoverViewControllerHandleActionForButton(&popover, ORVMPopoverViewControllerButtonLeft);
        // Dismissal is asked for only if the button allows closing, as the popover would do it; by
        // the end of the two calls the delegate has heard false.
        return close && editor->popoverViewControllerShouldDismissPopover(&popover);
    }
    void picture(const QString& name)
    {
        popover.updateViewLayoutAnimated(false);
        EXPECT_FALSE(apptest::renderWidget(popover.view(), QStringLiteral("ImportExport/import-rules-") + name).picture.isEmpty());
    }
};

TEST(ImportRulesEditor, ExistingRulesAreShownInTheirRows)
{
    RulesBook book;
    ShownRulesEditor shown(book, book.coffeeID);
    ASSERT_EQ(shown.table()->rowCount(), 1);
    EXPECT_EQ(shown.expression(0)->text(), QStringLiteral("STARBUCKS.*"));
    EXPECT_EQ(shown.account(0)->currentText(), QStringLiteral("Visa"));
    // Checks the value behind the entry and not its label, so it matches the amount type 1 given
    // to the rule in RulesBook.
    EXPECT_EQ(shown.amount(0)->currentData().toULongLong(), 1U);
    ASSERT_GE(shown.editor->orderedImportRules().size(), 1) << "the rules, in order";
    // Rule indexes count from 1 while table rows count from 0, so row 0 is rule 1.
    EXPECT_EQ(shown.editor->orderedImportRules().first()->index(), 1);
    EXPECT_FALSE(shown.editor->edited());
    EXPECT_FALSE(shown.popover.showButtons());
    shown.picture(QStringLiteral("one-rule"));
}

TEST(ImportRulesEditor, AnEmptyTemplateAddSelectsTheNewRowAndTheBarAppearsAtTheFirstChange)
{
    RulesBook book;
    ShownRulesEditor shown(book, book.blankID);
    EXPECT_EQ(shown.table()->rowCount(), 0);
    EXPECT_TRUE(shown.editor->orderedImportRules().isEmpty());
    EXPECT_FALSE(shown.popover.showButtons());

    shown.editor->addButton()->click();
    ASSERT_EQ(shown.table()->rowCount(), 1);
    EXPECT_TRUE(shown.table()->selectionModel()->isRowSelected(0, {}));
    // A new rule starts with the first account in the box; EditsOfAnExistingRuleAreSaved picks
    // entry 0 and gets Checking too.
    EXPECT_EQ(shown.account(0)->currentText(), QStringLiteral("Checking"));
    ASSERT_GE(shown.editor->orderedImportRules().size(), 1) << "the rules, in order";
    EXPECT_EQ(shown.editor->orderedImportRules().first()->index(), 1);
    // Adding a row is a change in itself, even with its expression still empty, and that is what
    // brings up the buttons.
    EXPECT_TRUE(shown.editor->edited());
    EXPECT_TRUE(shown.popover.showButtons());
    EXPECT_EQ(shown.popover.rightButtonTitle(), QStringLiteral("Save"));
    EXPECT_EQ(shown.popover.leftButtonTitle(), QStringLiteral("Cancel"));
    shown.picture(QStringLiteral("new-row"));
}

TEST(ImportRulesEditor, ADeletedRuleIsBackAfterCancelAndTheCallerHearsNo)
{
    RulesBook book;
    ShownRulesEditor shown(book, book.coffeeID);
    // The row is selected first so that the delete button has a rule to act on.
    shown.table()->selectRow(0);
    shown.editor->deleteButton()->click();
    EXPECT_EQ(shown.table()->rowCount(), 0);
    EXPECT_TRUE(shown.popover.showButtons());
    EXPECT_TRUE(shown.cancel());
    // The deletion took place in the editor's own context, so the caller's context still has the
    // rule once that one is dropped.
    EXPECT_EQ(book.rules(book.coffeeID), QStringList{"STARBUCKS.*|Visa|1"});
    EXPECT_EQ(shown.caller.heard, QList<bool>{false});
    EXPECT_EQ(shown.caller.contexts.value(0), book.context);
}

TEST(ImportRulesEditor, AnExpressionThatDoesNotCompileRefusesSaveWithItsRowsError)
{
    RulesBook book;
    ShownRulesEditor shown(book, book.coffeeID);
    shown.editor->addButton()->click();
    // An unclosed group cannot compile as a regular expression. It stands in table row 1, which
    // the error text calls Rule 2.
    shown.type(1, QStringLiteral("("));
    shown.amount(1)->setCurrentIndex(2);
    // Setting the index from code does not emit activated(), so the signal is sent by hand, as a
    // user's choice would send it.
    emit shown.amount(1)->activated(2);
    shown.editor->addButton()->click(); // left empty: dropped on save

    EXPECT_FALSE(shown.save());
    EXPECT_FALSE(shown.editor->errorLabel()->isHidden());
    EXPECT_TRUE(shown.editor->errorLabel()->text().startsWith(QStringLiteral("Rule 2: ")))
        << shown.editor->errorLabel()->text().toStdString();
    // A refused save has no outside effect: the delegate hears nothing and the caller's context
    // keeps its one rule, with the valid first row not saved on its own either.
    EXPECT_TRUE(shown.caller.heard.isEmpty());
    EXPECT_EQ(book.rules(book.coffeeID), QStringList{"STARBUCKS.*|Visa|1"});
    shown.picture(QStringLiteral("refused"));

    shown.type(1, QStringLiteral("(CAFE|COFFEE) .*"));
    // The third row is still empty at this point. ValidationOfTheExpression shows that an empty
    // expression is refused, so the row has to be dropped before it is checked for this save to
    // succeed. Two rules result from three rows.
    EXPECT_TRUE(shown.save());
    EXPECT_TRUE(shown.editor->errorLabel()->isHidden());
    QStringList saved = book.rules(book.coffeeID);
    saved.sort(); // the template's rule order is the model's business
    EXPECT_EQ(saved, (QStringList{"(CAFE|COFFEE) .*|Checking|2", "STARBUCKS.*|Visa|1"}));
    EXPECT_EQ(shown.caller.heard, QList<bool>{true});
    EXPECT_EQ(shown.caller.contexts.value(0), book.context);
    // Closing after the save is no dismissal.
    EXPECT_TRUE(shown.editor->popoverViewControllerShouldDismissPopover(&shown.popover));
    // Still one entry: a dismissal after a successful save must not add a false behind the true.
    EXPECT_EQ(shown.caller.heard, QList<bool>{true});
}

TEST(ImportRulesEditor, EditsOfAnExistingRuleAreSaved)
{
    RulesBook book;
    ShownRulesEditor shown(book, book.coffeeID);
    shown.type(0, QStringLiteral("STARBUCKS #[0-9]+"));
    // Entry 0 is Checking, so the rule moves away from Visa. The amount type is left alone and has
    // to come through the save as 1.
    shown.account(0)->setCurrentIndex(0);
    emit shown.account(0)->activated(0);
    EXPECT_TRUE(shown.save());
    EXPECT_EQ(book.rules(book.coffeeID), QStringList{"STARBUCKS #[0-9]+|Checking|1"});
}

TEST(ImportRulesEditor, AFailedCommitKeepsThePopoverAndItsEdits)
{
    RulesBook book;
    ShownRulesEditor shown(book, book.coffeeID);
    shown.type(0, QStringLiteral("PEET'S.*"));
    // The expression is valid and passes the check, so the failure comes from the commit itself.
    // Read-only is set after the typing, so that the edit is already in place.
    shown.editor->accountingContext()->setReadonly(true);
    EXPECT_FALSE(shown.save());
    // A failed commit goes to the shared presenter, unlike an expression that does not compile,
    // which is shown in the editor's own error label.
    EXPECT_EQ(book.presenter->errors.size(), 1);
    EXPECT_TRUE(shown.caller.heard.isEmpty());
    EXPECT_EQ(shown.expression(0)->text(), QStringLiteral("PEET'S.*"));
    EXPECT_EQ(book.rules(book.coffeeID), QStringList{"STARBUCKS.*|Visa|1"});
    shown.editor->accountingContext()->setReadonly(false);
    // Nothing is typed again: the second save commits the edit that survived the failed one.
    EXPECT_TRUE(shown.save());
    EXPECT_EQ(book.rules(book.coffeeID), QStringList{"PEET'S.*|Visa|1"});
}

TEST(ImportRulesEditor, ValidationOfTheExpression)
{
    QString error;
    // The error argument may be left out, whether the expression passes or, as in the last check,
    // is refused.
    EXPECT_TRUE(ORVImportSourceTemplateSelectorRepresentedObject::validateDetailsExpression(QStringLiteral("abc.*")));
    EXPECT_FALSE(ORVImportSourceTemplateSelectorRepresentedObject::validateDetailsExpression(QStringLiteral("("), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(ORVImportSourceTemplateSelectorRepresentedObject::validateDetailsExpression(QString()));
}

} // namespace
