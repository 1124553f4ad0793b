// The inline editor's presenter over a real book and editing model: which line takes the
// difference when an edit opens (one currency, new or existing; two currencies), handing that role
// on before an amount is typed, the rows' has-value rule, and the empty rows a commit deletes.
#include "TransactionEntry/Presenters/ORVTransactionEditorPresenter.h"
#include "app/TransactionEntry/RegisterTestBook.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Templates/Editors/ORVCAccountingTransactionEditor.h"

#include <gtest/gtest.h>

using registertest::day;

namespace {

// The presenter editing `lineItem`'s transaction; the index of the split that takes the difference
// (-1 for the title line, -2 for none).
int editorPresenterFixUpLine(const ORVTransactionEditorPresenter& presenter)
{
    if (presenter.primaryIsFixUp())
        return ORVTransactionEditorPresenter::primaryLine;
    for (int index = 0; index < presenter.splitCount(); ++index)
        if (presenter.splitIsFixUp(index))
            return index;
    return -2;
}

} // namespace

TEST(TransactionEditorPresenter, TheLineThatTakesTheDifferenceFollowsNewExistingAndCurrency)
{
    registertest::Book book;
    const auto plain = book.book(book.checking, book.groceries, "-10", day(1), QStringLiteral("Plain"));
    const auto foreign = book.book(book.checking, {book.groceries}, {"-10"}, day(2), QStringLiteral("Foreign"), nullptr, book.eur);
    ASSERT_TRUE(book.save());
    const struct {
        const char* name;
        ORVCAccountingLineItemRef lineItem;
        bool existing;
        int fixUp;
    } cases[] = {
        {"existing, one currency", plain, true, 0},
        {"new, one currency", plain, false, ORVTransactionEditorPresenter::primaryLine},
        {"existing, two currencies", foreign, true, ORVTransactionEditorPresenter::primaryLine},
        {"new, two currencies", foreign, false, ORVTransactionEditorPresenter::primaryLine},
    };
    for (const auto& c : cases) {
        ORVTransactionEditorPresenter presenter;
        presenter.beginEditing(c.lineItem, c.existing);
        EXPECT_EQ(editorPresenterFixUpLine(presenter), c.fixUp) << c.name;
        presenter.endEditing();
    }
    book.context->managedObjectContext()->rollback();
}

TEST(TransactionEditorPresenter, TypingAnAmountIntoTheLastLineThatTakesTheDifferenceAddsAPlaceholderForIt)
{
    registertest::Book book;
    const auto split = book.book(book.checking, {book.groceries, book.dining}, {"-6", "-4"}, day(3), QStringLiteral("Split"));
    ASSERT_TRUE(book.save());
    ORVTransactionEditorPresenter presenter;
    presenter.beginEditing(split, true);
    ASSERT_EQ(presenter.splitCount(), 3) << "two splits and the placeholder";
    EXPECT_FALSE(presenter.splitHasValue(2));
    presenter.deleteSplit(2);
    ASSERT_EQ(presenter.splitCount(), 2);
    presenter.makeSplitFixUp(1);
    ASSERT_TRUE(presenter.splitIsFixUp(1));

    // The last line takes the difference and an amount is typed into it: a placeholder comes first
    // and takes the role, so the typed amount stays as entered.
    presenter.willEditSplitAmount(1);
    ASSERT_EQ(presenter.splitCount(), 3);
    EXPECT_TRUE(presenter.splitIsFixUp(2));
    QString message;
    ASSERT_TRUE(presenter.setSplitDecreaseText(1, QStringLiteral("5"), &message)) << message.toStdString();
    EXPECT_EQ(presenter.splitDecreaseText(1), QStringLiteral("5"));
    EXPECT_EQ(presenter.splitDecreaseText(0), QStringLiteral("6"));
    EXPECT_EQ(presenter.splitIncreaseText(2), QStringLiteral("1")) << "the placeholder took the difference";
    EXPECT_EQ(presenter.decreaseText(), QStringLiteral("10"));
    presenter.endEditing();
    book.context->managedObjectContext()->rollback();
}

TEST(TransactionEditorPresenter, ACommitDeletesThePlaceholderAndOtherEmptyRowsOnlyWhenAsked)
{
    for (const bool allEmpty : {true, false}) {
        registertest::Book book;
        const auto split = book.book(book.checking, {book.groceries, book.dining}, {"-6", "-4"}, day(3), QStringLiteral("Split"));
        ASSERT_TRUE(book.save());
        ORVTransactionEditorPresenter presenter;
        presenter.beginEditing(split, true);
        // An empty row in the middle: a new split moved before the placeholder by typing into it
        // and clearing it again leaves a row without value.
        ASSERT_EQ(presenter.insertNewLineItem(), 3);
        presenter.setSplitMemo(3, QStringLiteral("x"));
        presenter.splitDidChangeTextHasData(3, true);
        presenter.setSplitMemo(3, QString());
        ASSERT_EQ(presenter.splitCount(), 5);
        EXPECT_FALSE(presenter.splitHasValue(2));
        EXPECT_FALSE(presenter.splitHasValue(3));
        EXPECT_FALSE(presenter.splitHasValue(4));
        presenter.deleteEmptyLineItems(allEmpty);
        EXPECT_EQ(presenter.splitCount(), allEmpty ? 2 : 4) << (allEmpty ? "every empty row" : "only the placeholder");
        presenter.endEditing();
        book.context->managedObjectContext()->rollback();
    }
}
