/*
 * Tests the editor of a single split line, where transaction amount, exchange rate and account
 * amount are bound together and an edit to one must recompute another. Most tests start from a
 * shared withdrawal with a euro split and a grocery split, opened through a transaction editor
 * that hands out the split editors. They edit through the split editor, then read the underlying
 * line item, the transaction's balance or the parent editor's mask of edited fields. The remaining
 * tests cover shown signs and key-value notifications.
 */
#include "lib/Accounting/Templates/TemplateTestSupport.h"

#include "Accounting/Templates/Editors/ORVCAccountingTransactionEditor.h"

using namespace templatetest;

namespace {

// Holds the transaction and its editor together with the split editor, so a test can drive the
// split and inspect both of the others.
struct LineItemEditorTestEdit {
    ORVCAccountingTransactionRef transaction;
    ORVCAccountingTransactionEditorRef editor;
    ORVCAccountingLineItemEditorRef euroSplit;
};

// A dollar withdrawal from checking with a split to a euro account (100 dollars at 0.8) and a
// grocery split that is the fix-up line item.
LineItemEditorTestEdit lineItemEditorTestMake(TemplateBook& book)
{
    orv::Error error;
    // The counter gives each euro account a new name, since one test builds this transaction twice
    // in the same book.
    static int made = 0;
    const QString name = QStringLiteral("Euro %1").arg(++made);
    const auto euro = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassChecking, nullptr, name, false, book.a.eur,
                                                                         QString(), book.moc(), &error);
    EXPECT_TRUE(euro) << error.debugDescription().toStdString();
    LineItemEditorTestEdit edit;
    // The amounts sum to zero (-150 + 100 + 50), so the transaction starts balanced. The rate set
    // next changes only how the euro line reads in its own account, 100 at 0.8 giving 80, and
    // leaves the transaction amounts as they were.
    edit.transaction = book.transactionIn({book.a.checking, euro, book.a.groceries}, {dec("-150"), dec("100"), dec("50")});
    EXPECT_TRUE(edit.transaction->orderedLineItems().at(1)->setTransactionAmount(dec("100"), dec("0.8"), std::nullopt));
    edit.editor = ORVCAccountingTransactionEditor::create();
    // Set before editing begins. With transaction amounts locked, a change to the euro split has
    // to be balanced within the transaction instead of altering its total, which the expectations
    // on kept account amounts rely on.
    edit.editor->setCanEditTransactionAmounts(false);
    edit.editor->beginEditingPrimaryAccountLineItem(edit.transaction->orderedLineItems().first());
    // The checking line is the one being edited, so it is not among the splits and the euro line
    // comes first.
    edit.euroSplit = edit.editor->orderedSplitLineItems().first();
    return edit;
}

QString lineItemEditorTestTriple(const ORVCAccountingLineItem& item)
{
    return QStringLiteral("%1@%2=%3").arg(textOf(item.transactionAmount()), textOf(item.exchangeRate()), textOf(item.accountAmount()));
}

} // namespace

TEST(ORVCAccountingLineItemEditor, TheFieldEditedBeforeKeepsItsValue)
{
    TemplateBook book;
    book.perform([&] {
        auto edit = lineItemEditorTestMake(book);
        ASSERT_EQ(edit.editor->fixupLineItem(), edit.transaction->orderedLineItems().last());
        const auto& split = *edit.euroSplit;
        ASSERT_EQ(lineItemEditorTestTriple(*split.accountingLineItem()), QStringLiteral("100@0.8=80"));

        // First edit: the rate is kept and the account amount follows, 200 × 0.8 = 160. The second
        // edit sets the account amount; because the transaction amount was edited more recently
        // than the rate, it is now the rate that moves, 100 / 200 = 0.5.
        edit.euroSplit->setTransactionAmount(dec("200"));
        EXPECT_EQ(lineItemEditorTestTriple(*split.accountingLineItem()), QStringLiteral("200@0.8=160")) << "the rate keeps its value";
        edit.euroSplit->setAccountAmount(dec("100"));
        EXPECT_EQ(lineItemEditorTestTriple(*split.accountingLineItem()), QStringLiteral("200@0.5=100"))
            << "the transaction amount, edited just before, keeps its value";
        EXPECT_TRUE(edit.transaction->isTransactionBalanced());
        // The order runs from the latest edit to the oldest, and the field at the end is the one
        // recomputed by the last edit.
        EXPECT_EQ(edit.euroSplit->editFieldOrder(),
                  (QList<ORVCAccountingLineItemEditorField>{ORVCAccountingLineItemEditorFieldAccountAmount,
                                                            ORVCAccountingLineItemEditorFieldTransactionAmount,
                                                            ORVCAccountingLineItemEditorFieldExchangeRate}));
    });
}

TEST(ORVCAccountingLineItemEditor, FieldToFixFollowsTheOrderTable)
{
    struct Case {
        ORVCAccountingLineItemEditorField edited;
        ORVCAccountingLineItemEditorField kept;
    };
    // Defaults for an editor that has seen no edits. The second column is the field that stays, so
    // the third one is recomputed: changing either amount keeps the rate, and changing the rate
    // keeps the account amount.
    const Case cases[] = {
        {ORVCAccountingLineItemEditorFieldTransactionAmount, ORVCAccountingLineItemEditorFieldExchangeRate},
        {ORVCAccountingLineItemEditorFieldAccountAmount, ORVCAccountingLineItemEditorFieldExchangeRate},
        {ORVCAccountingLineItemEditorFieldExchangeRate, ORVCAccountingLineItemEditorFieldAccountAmount},
    };
    for (const Case& c : cases) {
        ORVCAccountingLineItemEditor fresh;
        EXPECT_EQ(fresh.fieldToFixForEditedField(c.edited), c.kept) << "edited " << int(c.edited);
    }
}

TEST(ORVCAccountingLineItemEditor, TheFixupSplitKeepsTheOtherAmount)
{
    TemplateBook book;
    book.perform([&] {
        auto edit = lineItemEditorTestMake(book);
        // For the fix-up line the edit order is ignored: editing either amount keeps the other
        // one, which leaves the rate to absorb the change. Without this, changing the account
        // amount on a fresh editor would keep the rate and move the transaction amount.
        edit.editor->setFixupLineItem(edit.euroSplit->accountingLineItem());
        EXPECT_TRUE(edit.euroSplit->isFixUpLineItem());
        EXPECT_EQ(edit.euroSplit->fieldToFixForEditedField(ORVCAccountingLineItemEditorFieldAccountAmount),
                  ORVCAccountingLineItemEditorFieldTransactionAmount);
        EXPECT_EQ(edit.euroSplit->fieldToFixForEditedField(ORVCAccountingLineItemEditorFieldTransactionAmount),
                  ORVCAccountingLineItemEditorFieldAccountAmount);
        EXPECT_EQ(edit.euroSplit->editFieldOrder().first(), ORVCAccountingLineItemEditorFieldExchangeRate) << "the order is not touched";
    });
}

TEST(ORVCAccountingLineItemEditor, RatesAreShownAsTheirReciprocal)
{
    TemplateBook book;
    book.perform([&] {
        auto edit = lineItemEditorTestMake(book);
        // The editor shows 1 / stored rate, so the stored 0.8 reads as 1.25. Setting 0.8 through
        // the editor stores 1.25 in turn; the account amount stays at 80 and the transaction
        // amount becomes 80 / 1.25 = 64.
        EXPECT_EQ(textOf(edit.euroSplit->exchangeRate()), QStringLiteral("1.25"));
        edit.euroSplit->setExchangeRate(dec("0.8"));
        EXPECT_EQ(textOf(edit.euroSplit->accountingLineItem()->exchangeRate()), QStringLiteral("1.25"));
        EXPECT_EQ(lineItemEditorTestTriple(*edit.euroSplit->accountingLineItem()), QStringLiteral("64@1.25=80"))
            << "with amounts not editable, a split that is not the fix-up line item keeps its account amount";
        EXPECT_TRUE(edit.transaction->isTransactionBalanced());
    });
}

// Each block compares the whole mask, so an extra field being marked fails as surely as a missing
// one.
TEST(ORVCAccountingLineItemEditor, EditsReportTheFieldsTheyChange)
{
    TemplateBook book;
    book.perform([&] {
        {
            SCOPED_TRACE("one split: its amount is the transaction's amount");
            const auto transaction = book.transactionIn({book.a.checking, book.a.groceries}, {dec("-5"), dec("5")});
            const auto editor = ORVCAccountingTransactionEditor::create();
            editor->beginEditingPrimaryAccountLineItem(transaction->orderedLineItems().first());
            // With a single split there is nowhere else for a difference to go, so the checking
            // line follows to -8 and the edit counts as a change of the transaction's amount, not
            // of its line items.
            editor->orderedSplitLineItems().first()->setTransactionAmount(dec("8"));
            EXPECT_EQ(editor->userEditedFields(), quint64(ORVCAccountingTransactionFieldAmount));
            EXPECT_EQ(textOf(transaction->orderedLineItems().first()->transactionAmount()), QStringLiteral("-8"));
        }
        {
            SCOPED_TRACE("two splits: their amounts are the line items");
            auto edit = lineItemEditorTestMake(book);
            edit.euroSplit->setTransactionAmount(dec("120"));
            EXPECT_EQ(edit.editor->userEditedFields(), quint64(ORVCAccountingTransactionFieldLineItems));
        }
        {
            SCOPED_TRACE("memo and account");
            auto edit = lineItemEditorTestMake(book);
            const auto split = edit.editor->orderedSplitLineItems().last();
            // The memo is written straight to the line item first, bypassing the editor, so that
            // setting the same text through the editor is a true no-op. The last split is already
            // in the groceries account, so setting that account changes nothing either.
            EXPECT_TRUE(split->accountingLineItem()->setMemo(QStringLiteral("bread")));
            split->setMemo(QStringLiteral("bread"));
            split->setAccount(book.a.groceries);
            EXPECT_EQ(edit.editor->userEditedFields(), 0u) << "unchanged values mark nothing";
            split->setMemo(QStringLiteral("milk"));
            EXPECT_EQ(edit.editor->userEditedFields(), quint64(ORVCAccountingTransactionFieldLineItems));
        }
    });
}

TEST(ORVCAccountingLineItemEditor, ShownSignsFlipWhenTheFlagsDiffer)
{
    TemplateBook book;
    book.perform([&] {
        auto edit = lineItemEditorTestMake(book);
        // A shown amount is turned only if the split's flag and the transaction editor's flag
        // differ. Here both are true and the stored 100 is shown as 100; for the deposit below,
        // the stored -30 is shown as 30.
        EXPECT_TRUE(edit.euroSplit->negateAmounts());
        EXPECT_TRUE(edit.editor->negateLineItems());
        EXPECT_EQ(textOf(edit.euroSplit->signAdjustedTransactionAmount()), QStringLiteral("100")) << "a withdrawal shows splits unchanged";

        const auto transfer = book.transactionIn({book.a.checking, book.a.savings}, {dec("-30"), dec("30")}, book.a.transfer);
        const auto editor = ORVCAccountingTransactionEditor::create();
        editor->beginEditingPrimaryAccountLineItem(transfer->orderedLineItems().first());
        const auto split = editor->orderedSplitLineItems().first();
        EXPECT_FALSE(split->negateAmounts());
        EXPECT_EQ(textOf(split->signAdjustedTransactionAmount()), QStringLiteral("30"));

        const auto deposit = book.transactionIn({book.a.checking, book.a.salary}, {dec("30"), dec("-30")}, book.a.deposit);
        const auto depositEditor = ORVCAccountingTransactionEditor::create();
        depositEditor->beginEditingPrimaryAccountLineItem(deposit->orderedLineItems().first());
        const auto depositSplit = depositEditor->orderedSplitLineItems().first();
        EXPECT_EQ(textOf(depositSplit->signAdjustedTransactionAmount()), QStringLiteral("30")) << "a deposit shows its category positive";
        std::optional<orv::Decimal> shown = dec("12");
        orv::Error error;
        // Validation takes the value as shown, not as stored, and may rewrite it in place; 12 has
        // to come back as 12 with its sign intact.
        EXPECT_TRUE(depositSplit->validateSignAdjustedTransactionAmount(&shown, &error)) << error.debugDescription().toStdString();
        EXPECT_EQ(textOf(shown), QStringLiteral("12"));
    });
}

TEST(ORVCAccountingLineItemEditor, ASplitWhoseRateMayVaryIsAnnouncedOnTheTransactionEditor)
{
    struct RateObserver : orv::KeyValueObserver {
        void observeValueForKeyPath(const QString&, orv::KeyValueCoding* object, const orv::KeyValueChange& change, void*) override
        {
            // Notifications sent ahead of a change are skipped, since the object would still
            // return the old value at that point. The value is read from the object itself, which
            // also proves that it is up to date when observers are told.
            if (!change.isPrior)
                seen.append(object->valueForKey(QStringLiteral("canEditAnySplitLineItemExchangeRates")).toBool());
        }
        QList<bool> seen;
    };
    TemplateBook book;
    book.perform([&] {
        auto edit = lineItemEditorTestMake(book);
        EXPECT_TRUE(edit.editor->canEditAnySplitLineItemExchangeRates());
        RateObserver observer;
        edit.editor->addObserver(&observer, QStringLiteral("canEditAnySplitLineItemExchangeRates"));
        // Savings replaces the euro account, so no split is left whose rate may vary. The property
        // turns false on the parent editor although the edit was made on the split, and exactly
        // one notification is expected.
        edit.euroSplit->setAccount(book.a.savings);
        EXPECT_FALSE(edit.editor->canEditAnySplitLineItemExchangeRates());
        EXPECT_EQ(observer.seen, QList<bool>{false});
        EXPECT_EQ(edit.editor->userEditedFields(), quint64(ORVCAccountingTransactionFieldLineItems));
        // The editor was given a pointer to a local observer, so it has to be unregistered before
        // the observer goes out of scope.
        EXPECT_TRUE(edit.editor->removeObserver(&observer, QStringLiteral("canEditAnySplitLineItemExchangeRates")));
    });
}
