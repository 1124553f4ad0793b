// The inline editor's presenter over a real book and editing model: which line takes the
// difference when an edit opens (one currency, new or existing; two currencies), handing that role
// on before an amount is typed, the rows' has-value rule, the empty rows a commit deletes, and the
// type each side of a transfer reads, and the amount columns' words.
#include "TransactionEntry/Presenters/ORVTransactionEditorPresenter.h"
#include "TransactionEntry/Views/ORVTransactionEditorView.h"
#include "app/Support/AppTestRender.h"
#include "app/TransactionEntry/RegisterTestBook.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Templates/Editors/ORVCAccountingTransactionEditor.h"

#include <QLabel>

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

// A transfer entered from one account as a withdrawal (or a deposit) reads by each side's own
// direction: money out from the sending account, money in from the receiving one. A type without
// one direction, and a categorised line, read as they are; the shown type is kept as it stands.
TEST(TransactionEditorPresenter, EachSideOfATransferReadsItsOwnDirection)
{
    registertest::Book book;
    const auto enteredAsWithdrawal =
        book.book(book.checking, {book.savings}, {"-80"}, day(6), QStringLiteral("Rainy day"), book.withdrawal);
    const auto enteredAsDeposit = book.book(book.savings, {book.checking}, {"-25"}, day(7), QStringLiteral("Back"), book.deposit);
    const auto transfer = book.book(book.checking, {book.savings}, {"-10"}, day(8), QStringLiteral("Move"), book.transfer);
    const auto refund = book.book(book.checking, {book.groceries}, {"12"}, day(9), QStringLiteral("Refund"), book.withdrawal);
    ASSERT_TRUE(book.save());
    const auto otherSide = [](const ORVCAccountingLineItemRef& lineItem) { return lineItem->orderedSiblingLineItems().value(0); };
    const struct {
        const char* name;
        ORVCAccountingLineItemRef lineItem;
        QString shown;
    } cases[] = {
        {"withdrawal, sending side", enteredAsWithdrawal, QStringLiteral("Withdrawal")},
        {"withdrawal, receiving side", otherSide(enteredAsWithdrawal), QStringLiteral("Deposit")},
        {"deposit, sending side (entered with a negative amount)", enteredAsDeposit, QStringLiteral("Withdrawal")},
        {"deposit, receiving side", otherSide(enteredAsDeposit), QStringLiteral("Deposit")},
        {"transfer, sending side", transfer, QStringLiteral("Transfer")},
        {"transfer, receiving side", otherSide(transfer), QStringLiteral("Transfer")},
        {"categorised withdrawal with a positive amount", refund, QStringLiteral("Withdrawal")},
    };
    for (const auto& c : cases) {
        ORVTransactionEditorPresenter presenter;
        presenter.beginEditing(c.lineItem, true);
        const QStringList names = presenter.transactionTypeNames();
        ASSERT_GE(presenter.transactionTypeIndex(), 0) << c.name;
        EXPECT_EQ(names.value(presenter.transactionTypeIndex()), c.shown) << c.name;
        EXPECT_EQ(names.count(c.shown), 1) << c.name << ": listed once";
        presenter.endEditing();
    }

    // Choosing the type the receiving side shows leaves the transaction's own type.
    ORVTransactionEditorPresenter presenter;
    presenter.beginEditing(otherSide(enteredAsWithdrawal), true);
    presenter.setTransactionTypeIndex(presenter.transactionTypeIndex());
    ASSERT_TRUE(presenter.setTransactionTypeID(book.deposit->uniqueID()));
    presenter.endEditing();
    EXPECT_EQ(enteredAsWithdrawal->transaction()->transactionType(), book.withdrawal);
    book.context->managedObjectContext()->rollback();
}

// The editor heads its amount columns with the words of the account's register: a card's with
// "Charge" and "Payment", other accounts' with "Payment" and "Deposit"; inline and above the lines.
TEST(TransactionEditorPresenter, TheAmountColumnsUseTheWordsOfTheAccountsRegister)
{
    registertest::Book book;
    const auto cardCharge = book.book(book.card, book.groceries, "-30", day(4), QStringLiteral("Card charge"));
    const auto bankPayment = book.book(book.checking, book.groceries, "-30", day(4), QStringLiteral("Bank payment"));
    ASSERT_TRUE(book.save());
    const struct {
        const char* name;
        ORVCAccountingLineItemRef lineItem;
        QString decrease;
        QString increase;
    } cases[] = {
        {"credit card", cardCharge, QStringLiteral("Charge"), QStringLiteral("Payment")},
        {"checking", bankPayment, QStringLiteral("Payment"), QStringLiteral("Deposit")},
    };
    for (const auto& c : cases) {
        ORVTransactionEditorPresenter presenter;
        presenter.beginEditing(c.lineItem, true);
        EXPECT_EQ(presenter.decreaseColumnTitle(), c.decrease) << c.name;
        EXPECT_EQ(presenter.increaseColumnTitle(), c.increase) << c.name;
        QWidget window;
        auto* editor = new ORVTransactionEditorView(&window);
        editor->setPresenter(&presenter);
        editor->reloadFields();
        window.resize(ORVTransactionEditorView::minimumEditorWidth + 40, 200);
        editor->setGeometry(10, 10, ORVTransactionEditorView::minimumEditorWidth, editor->sizeHint().height());
        window.show();
        QStringList shown;
        for (const QLabel* label : editor->findChildren<QLabel*>())
            if (label->isVisibleTo(editor))
                shown.append(label->text());
        EXPECT_TRUE(shown.contains(c.decrease) && shown.contains(c.increase)) << c.name << ": " << shown.join(u'|').toStdString();
        if (c.lineItem == cardCharge) {
            EXPECT_FALSE(shown.contains(QStringLiteral("Deposit"))) << shown.join(u'|').toStdString();
            EXPECT_FALSE(apptest::renderWidget(&window, QStringLiteral("TransactionEntry/editor-card-amount-titles")).picture.isEmpty());
        }
        editor->setPresenter(nullptr);
        presenter.endEditing();
    }
    book.context->managedObjectContext()->rollback();
}

// A typed amount keeps its decimal comma where the locale writes one ("1,5" is one and a half,
// not fifteen), and the dot groups there.
TEST(TransactionEditorPresenter, ATypedAmountKeepsTheDecimalCommaOfTheLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    EXPECT_EQ(ORVTransactionEditorPresenter::normalizedAmountText(QStringLiteral("1,5")), QStringLiteral("1.5"));
    EXPECT_EQ(ORVTransactionEditorPresenter::normalizedAmountText(QStringLiteral("1.234,5")), QStringLiteral("1234.5"));
    EXPECT_EQ(ORVTransactionEditorPresenter::normalizedAmountText(QStringLiteral("12x")), std::nullopt);
    QLocale::setDefault(previous);
    EXPECT_EQ(ORVTransactionEditorPresenter::normalizedAmountText(QStringLiteral("1,234.5")), QStringLiteral("1234.5"));
    EXPECT_EQ(ORVTransactionEditorPresenter::normalizedAmountText(QString()), QString());
}
