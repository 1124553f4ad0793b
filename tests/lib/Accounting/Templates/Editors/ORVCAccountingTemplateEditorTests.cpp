/*
 * Tests the editor for transaction templates, whose lines carry the opposite sign to the
 * template's own amount: a line of 50 means an amount of -50. The tests create templates in a
 * shared kind of book, open editors on them and check both the stored values and the ones shown to
 * the user. They cover sign changes on a new transaction type, line editors that follow added and
 * deleted lines, and committing with and without a context.
 */
#include "lib/Accounting/Templates/TemplateTestSupport.h"

#include "Accounting/Templates/Editors/ORVCAccountingTransactionTemplateEditor.h"

using namespace templatetest;

TEST(ORVCAccountingTransactionTemplateEditor, TypeChangesTurnTheLinesOnlyWhenMoneyChangesDirection)
{
    // Signs are given as stored on the line. A deposit line of -50 (amount 50) becomes 50 (amount
    // -50) as a withdrawal, since money now leaves the account. A transfer line of 20 counts as
    // outgoing, so it turns when the type becomes a deposit, yet the reverse change from deposit
    // to transfer leaves the signs alone.
    struct Case {
        const char* name;
        const char* line; // the template's only line
        int from; // base types
        int to;
        const char* lineAfter;
        const char* amountAfter;
    };
    const Case cases[] = {
        {"deposit to withdrawal", "-50.00", ORVCAccountingBaseTypeDeposit, ORVCAccountingBaseTypeWithdrawal, "50", "-50"},
        {"withdrawal to check keeps the signs", "50.00", ORVCAccountingBaseTypeWithdrawal, ORVCAccountingBaseTypeCheck, "50", "-50"},
        {"transfer to deposit", "20.00", ORVCAccountingBaseTypeTransfer, ORVCAccountingBaseTypeDeposit, "-20", "20"},
        {"deposit to transfer turns nothing", "-20.00", ORVCAccountingBaseTypeDeposit, ORVCAccountingBaseTypeTransfer, "-20", "20"},
        {"a zero template stays zero", "0.00", ORVCAccountingBaseTypeWithdrawal, ORVCAccountingBaseTypeDeposit, "0", "0"},
    };
    TemplateBook book;
    book.perform([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // A new template is made for each row, so no sign carries over from the row before.
            const auto made = book.makeTemplate(QStringLiteral("T"), {QString::fromUtf8(c.line)}, {book.a.groceries},
                                                transactionTypeForBaseType(*book.context, c.from));
            const auto editor = ORVCAccountingTransactionTemplateEditor::transactionTemplateEditorInContext(book.context, made);
            editor->setTransactionType(transactionTypeForBaseType(*book.context, c.to));
            EXPECT_EQ(made->transactionType()->baseType(), c.to);
            EXPECT_EQ(lineAmountsOf(*made), QStringList{QString::fromUtf8(c.lineAfter)});
            EXPECT_EQ(textOf(made->amount()), QString::fromUtf8(c.amountAfter));
        }
    });
}

TEST(ORVCAccountingTransactionTemplateEditor, AmountsReadWithTheSignAUserExpects)
{
    TemplateBook book;
    book.perform([&] {
        const auto withdrawal = book.makeTemplate(QStringLiteral("W"), {QStringLiteral("75.00")}, {book.a.groceries});
        const auto withdrawalEditor = ORVCAccountingTransactionTemplateEditor::transactionTemplateEditorInContext(book.context, withdrawal);
        EXPECT_EQ(textOf(withdrawal->amount()), QStringLiteral("-75"));
        // The stored amount is -75 and the editor shows 75, so a withdrawal is read and typed as a
        // positive number.
        EXPECT_EQ(textOf(withdrawalEditor->transactionAmount()), QStringLiteral("75"));

        const auto deposit = book.makeTemplate(QStringLiteral("D"), {QStringLiteral("-75.00")}, {book.a.salary}, book.a.deposit);
        const auto editor = ORVCAccountingTransactionTemplateEditor::transactionTemplateEditorInContext(book.context, deposit);
        ASSERT_EQ(editor->lineItems().size(), 1);
        const auto line = editor->lineItems().first();
        EXPECT_EQ(textOf(line->transactionAmount()), QStringLiteral("75"));
        // Shown amounts are turned on the way in as well as on the way out: for a deposit, 80 is
        // stored as -80 on the line, which makes the template's amount 80.
        line->setTransactionAmount(dec("80.00"));
        EXPECT_EQ(lineAmountsOf(*deposit), QStringList{QStringLiteral("-80")});
        EXPECT_EQ(textOf(deposit->amount()), QStringLiteral("80"));
        EXPECT_EQ(editor->transactionCurrency(), book.a.usd);
        EXPECT_TRUE(editor->canEditTransactionCurrency()) << "the book has dollars and euros";
        EXPECT_FALSE(editor->validTransactionTypes().isEmpty());
    });
}

TEST(ORVCAccountingTransactionTemplateEditor, LineEditorsFollowTheTemplate)
{
    TemplateBook book;
    book.perform([&] {
        const auto made = book.makeTemplate(QStringLiteral("Split"), {QStringLiteral("10.00")}, {book.a.groceries});
        const auto editor = ORVCAccountingTransactionTemplateEditor::transactionTemplateEditorInContext(book.context, made);
        // Kept for comparison after the next line is added; value(0) gives a null reference on an
        // empty list instead of failing.
        const auto first = editor->lineItems().value(0);
        const auto added = editor->addNewLineItemTemplate();
        ASSERT_TRUE(added);
        ASSERT_EQ(editor->lineItems().size(), 2);
        EXPECT_EQ(editor->lineItems().first(), first) << "a line that stays keeps its editor";
        EXPECT_EQ(textOf(made->amount()), QStringLiteral("-10")) << "a new line of zero keeps the template balanced";

        // Both lines are deleted, the 10 and the zero line, yet one line remains. The amount of 0
        // confirms that the old 10 is gone and was not simply refused deletion.
        editor->deleteLineItemTemplate(first->lineItem());
        editor->deleteLineItemTemplate(added->lineItem());
        ASSERT_EQ(editor->lineItems().size(), 1) << "a template never goes without a line";
        EXPECT_EQ(textOf(made->amount()), QStringLiteral("0"));

        editor->setTransactionCurrency(book.a.eur);
        EXPECT_EQ(editor->transactionCurrency(), book.a.eur) << "the currency follows the template";
    });
}

TEST(ORVCAccountingTransactionTemplateEditor, CommitWritesTheTemplateAndReportsAMissingContext)
{
    TemplateBook book;
    book.perform([&] {
        const auto made = book.makeTemplate(QStringLiteral("Saved"), {QStringLiteral("5.00")}, {book.a.groceries});
        const auto editor = ORVCAccountingTransactionTemplateEditor::transactionTemplateEditorInContext(book.context, made);
        editor->setTransactionType(book.a.deposit);
        orv::Error error;
        EXPECT_TRUE(editor->commitEdit(&error)) << error.debugDescription().toStdString();
        // A successful commit has to save the context, not just update the template, so nothing
        // may be left pending.
        EXPECT_FALSE(book.context->hasChanges());

        // An editor can be created without a context; the failure shows up at commit, as a false
        // result with an error in the editor's domain.
        const auto orphan = ORVCAccountingTransactionTemplateEditor::transactionTemplateEditorInContext(nullptr, made);
        EXPECT_FALSE(orphan->commitEdit(&error));
        EXPECT_EQ(error.domain(), ORVCAccountingTransactionEditorErrorDomain);
    });
}
