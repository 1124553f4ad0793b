#include "lib/Accounting/Templates/TemplateTestSupport.h"

#include "Accounting/Templates/Editors/ORVCAccountingTransactionEditor.h"

#include <QStringList>

using namespace templatetest;

namespace {

using Editor = ORVCAccountingTransactionEditor;

// An editor begun on the first line item of the transaction, configured as the register does.
ORVCAccountingTransactionEditorRef transactionEditorTestBegin(const ORVCAccountingTransactionRef& transaction, bool editingNew,
                                                              bool canEditAmounts = false)
{
    auto editor = Editor::create();
    editor->setCanEditTransactionAmounts(canEditAmounts);
    editor->setEditingNewTransaction(editingNew);
    editor->beginEditingPrimaryAccountLineItem(transaction->orderedLineItems().first());
    return editor;
}

ORVCAccountingAccountBaseRef transactionEditorTestEuroAccount(TemplateBook& book)
{
    orv::Error error;
    auto account = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassChecking, nullptr, QStringLiteral("Euro Checking"),
                                                                      false, book.a.eur, QString(), book.moc(), &error);
    EXPECT_TRUE(account) << error.debugDescription().toStdString();
    return account;
}

// The line items of the transaction as "amount@rate=account amount", primary first.
QStringList transactionEditorTestTriples(const ORVCAccountingTransaction& transaction)
{
    QStringList triples;
    for (const auto& item : transaction.orderedLineItems())
        triples.append(
            QStringLiteral("%1@%2=%3").arg(textOf(item->transactionAmount()), textOf(item->exchangeRate()), textOf(item->accountAmount())));
    return triples;
}

// Records the keys whose did-change notices reach it, in order.
class TransactionEditorTestObserver : public orv::KeyValueObserver {
public:
    void observeValueForKeyPath(const QString& keyPath, orv::KeyValueCoding*, const orv::KeyValueChange& change, void*) override
    {
        if (!change.isPrior)
            keys.append(keyPath);
    }
    QStringList keys;
};

} // namespace

TEST(ORVCAccountingTransactionEditor, InitialMasksFollowTheTransaction)
{
    TemplateBook book;
    book.perform([&] {
        {
            SCOPED_TRACE("new transaction, zero amount, one uncategorized split without memo");
            const auto transaction = book.transactionIn({book.a.checking, nullptr}, {dec("0"), dec("0")});
            const auto editor = transactionEditorTestBegin(transaction, true);
            EXPECT_EQ(editor->autofilledFields(), 0x3Fu);
            EXPECT_EQ(editor->userEditedFields(), 0u);
            EXPECT_EQ(editor->orderedSplitLineItems().size(), 1);
        }
        {
            SCOPED_TRACE("existing transaction with amount, a balance-sheet split, a note and a check number");
            const auto transaction = book.transactionIn({book.a.checking, book.a.savings}, {dec("-50"), dec("50")});
            EXPECT_TRUE(transaction->setNote(QStringLiteral("rent")));
            EXPECT_TRUE(transaction->setCheckNumber(1001));
            const auto editor = transactionEditorTestBegin(transaction, false);
            EXPECT_EQ(editor->autofilledFields(), 0x04u);
        }
        {
            SCOPED_TRACE("two splits never autofill the line items");
            const auto transaction =
                book.transactionIn({book.a.checking, book.a.groceries, book.a.groceries}, {dec("0"), dec("0"), dec("0")});
            const auto editor = transactionEditorTestBegin(transaction, true);
            EXPECT_EQ(editor->autofilledFields(), 0x3Fu & ~quint64(ORVCAccountingTransactionFieldLineItems));
            EXPECT_EQ(editor->orderedSplitLineItems().size(), 2);
        }
    });
}

TEST(ORVCAccountingTransactionEditor, PlainFieldsMarkWhatTheUserEdited)
{
    TemplateBook book;
    book.perform([&] {
        const auto transaction = book.transactionIn({book.a.checking, book.a.groceries}, {dec("-5"), dec("5")});
        EXPECT_TRUE(transaction->setTitle(QStringLiteral("Bakery")));
        EXPECT_TRUE(transaction->setCheckNumber(7));
        const auto editor = transactionEditorTestBegin(transaction, false);
        const quint64 autofilled = editor->autofilledFields();
        editor->setTitle(QStringLiteral("Bakery"));
        EXPECT_EQ(editor->userEditedFields(), 0u) << "the same title changes nothing";
        EXPECT_EQ(editor->autofilledFields(), autofilled);
        editor->setTransactionNumber(7);
        EXPECT_EQ(editor->userEditedFields(), quint64(ORVCAccountingTransactionFieldTransactionNumber))
            << "the number counts even unchanged";
        editor->setNote(QStringLiteral("bread"));
        EXPECT_TRUE(editor->userEditedFieldsForMask(ORVCAccountingTransactionFieldNote));
        EXPECT_FALSE(editor->autofilledFields() & ORVCAccountingTransactionFieldNote);
        EXPECT_EQ(transaction->note(), QStringLiteral("bread"));
        EXPECT_FALSE(editor->userEditedFieldsForMask(ORVCAccountingTransactionFieldLineItems | ORVCAccountingTransactionFieldTitle));
    });
}

TEST(ORVCAccountingTransactionEditor, SignFlagsFollowTheTransactionType)
{
    TemplateBook book;
    book.perform([&] {
        const auto withdrawal = book.transactionIn({book.a.checking, book.a.groceries}, {dec("-50"), dec("50")});
        const auto editor = transactionEditorTestBegin(withdrawal, false);
        EXPECT_TRUE(editor->negateAmounts());
        EXPECT_EQ(textOf(editor->signAdjustedAccountAmount()), QStringLiteral("50"));
        editor->setSignAdjustedAccountAmount(dec("60"));
        EXPECT_EQ(textOf(withdrawal->orderedLineItems().first()->accountAmount()), QStringLiteral("-60"));
        EXPECT_TRUE(withdrawal->isTransactionBalanced());
        EXPECT_TRUE(editor->userEditedFieldsForMask(ORVCAccountingTransactionFieldAmount));

        const auto transfer = book.transactionIn({book.a.checking, book.a.savings}, {dec("-30"), dec("30")}, book.a.transfer);
        const auto transferEditor = transactionEditorTestBegin(transfer, false);
        EXPECT_FALSE(transferEditor->negateAmounts());
        EXPECT_EQ(textOf(transferEditor->signAdjustedAccountAmount()), QStringLiteral("-30"));

        std::optional<orv::Decimal> shown = dec("50");
        orv::Error error;
        EXPECT_TRUE(editor->validateSignAdjustedAccountAmount(&shown, &error)) << error.debugDescription().toStdString();
        EXPECT_EQ(textOf(shown), QStringLiteral("50")) << "validation hands the value back in the sign it came";
    });
}

TEST(ORVCAccountingTransactionEditor, AccountAmountKeepsOrRecomputesByTheTable)
{
    struct Case {
        const char* name;
        bool primaryIsFixup;
        const char* newAccountAmount;
        QStringList expected; // primary first
    };
    const Case cases[] = {
        {"fix-up primary keeps its transaction amount, the rate follows", true, "120", {"100@1.2=120", "-100@1=-100"}},
        {"a new sign keeps the transaction amount in that sign", true, "-120", {"-100@1.2=-120", "100@1=100"}},
        {"not the fix-up line item: the rate keeps, the other line item absorbs", false, "120", {"150@0.8=120", "-150@1=-150"}},
        {"zero never changes the rate", true, "0", {"0@0.8=0", "0@1=0"}},
    };
    TemplateBook book;
    book.perform([&] {
        const auto euro = transactionEditorTestEuroAccount(book);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const auto transaction = book.transactionIn({euro, book.a.savings}, {dec("100"), dec("-100")}, book.a.transfer);
            const auto primary = transaction->orderedLineItems().first();
            ASSERT_TRUE(primary->setTransactionAmount(dec("100"), dec("0.8"), std::nullopt));
            ASSERT_EQ(transactionEditorTestTriples(*transaction), (QStringList{"100@0.8=80", "-100@1=-100"}));
            const auto editor = transactionEditorTestBegin(transaction, false);
            if (c.primaryIsFixup)
                editor->setFixupLineItem(primary);
            editor->setAccountAmount(dec(c.newAccountAmount));
            EXPECT_EQ(transactionEditorTestTriples(*transaction), c.expected);
            EXPECT_TRUE(transaction->isTransactionBalanced());
        }
    });
}

TEST(ORVCAccountingTransactionEditor, ExchangeRateEditsKeepTheRightAmount)
{
    TemplateBook book;
    book.perform([&] {
        const auto euro = transactionEditorTestEuroAccount(book);
        const auto transaction = book.transactionIn({euro, book.a.savings}, {dec("100"), dec("-100")}, book.a.transfer);
        const auto primary = transaction->orderedLineItems().first();
        ASSERT_TRUE(primary->setTransactionAmount(dec("100"), dec("0.8"), std::nullopt));
        const auto editor = transactionEditorTestBegin(transaction, false);
        editor->setExchangeRate(dec("0.5"));
        EXPECT_EQ(transactionEditorTestTriples(*transaction), (QStringList{"160@0.5=80", "-160@1=-160"}))
            << "not the fix-up line item: the account amount keeps its value";
        editor->setFixupLineItem(primary);
        editor->setExchangeRate(dec("0"));
        EXPECT_EQ(transactionEditorTestTriples(*transaction), (QStringList{"160@1=160", "-160@1=-160"}))
            << "a zero rate is stored as one; the fix-up line item keeps its transaction amount";
        const quint64 edited = editor->userEditedFields();
        editor->setAccountAmount(dec("160"));
        EXPECT_EQ(editor->userEditedFields(), edited) << "the same amount again changes nothing";
    });
}

TEST(ORVCAccountingTransactionEditor, SplitEditorsFollowTheTransaction)
{
    TemplateBook book;
    book.perform([&] {
        const auto transaction = book.transactionIn({book.a.checking, book.a.groceries}, {dec("-40"), dec("40")});
        const auto editor = transactionEditorTestBegin(transaction, true);
        ASSERT_EQ(editor->orderedSplitLineItems().size(), 1);
        const auto first = editor->orderedSplitLineItems().first();
        EXPECT_EQ(editor->fixupLineItem(), first->accountingLineItem());

        const auto added = editor->insertNewLineItem();
        ASSERT_TRUE(added);
        ASSERT_EQ(editor->orderedSplitLineItems().size(), 2);
        EXPECT_EQ(editor->orderedSplitLineItems().first(), first) << "an existing split keeps its editor";
        EXPECT_EQ(added->transactionEditor(), editor);
        EXPECT_TRUE(editor->userEditedFieldsForMask(ORVCAccountingTransactionFieldAmount));
        EXPECT_TRUE(editor->userEditedFieldsForMask(ORVCAccountingTransactionFieldLineItems));

        // A line item added behind the editor's back gets an editor too.
        const auto outside = transaction->insertNewLineItem();
        transaction->managedObjectContext()->processPendingChanges();
        ASSERT_EQ(editor->orderedSplitLineItems().size(), 3);
        EXPECT_EQ(editor->orderedSplitLineItems().last()->accountingLineItem(), outside);

        // Deleting the fix-up split leaves the last remaining split as fix-up line item.
        editor->setFixupLineItem(added->accountingLineItem());
        editor->deleteLineItem(added);
        EXPECT_EQ(editor->orderedSplitLineItems().size(), 2);
        EXPECT_FALSE(added->transactionEditor()) << "a dropped split editor no longer reports";
        EXPECT_EQ(editor->fixupLineItem(), editor->orderedSplitLineItems().last()->accountingLineItem());
        EXPECT_TRUE(transaction->isTransactionBalanced());
    });
}

TEST(ORVCAccountingTransactionEditor, MovingToAnotherLineItemRepairsTheFixupLineItem)
{
    TemplateBook book;
    book.perform([&] {
        const auto one = book.transactionIn({book.a.checking, book.a.groceries}, {dec("-10"), dec("10")});
        const auto two = book.transactionIn({book.a.checking, book.a.salary}, {dec("20"), dec("-20")}, book.a.deposit);
        const auto editor = transactionEditorTestBegin(one, false);
        editor->setTitle(QStringLiteral("Changed"));
        editor->beginEditingPrimaryAccountLineItem(two->orderedLineItems().first());
        EXPECT_EQ(editor->fixupLineItem(), two->orderedLineItems().last());
        EXPECT_EQ(editor->userEditedFields(), 0u) << "a new edit starts afresh";
        ASSERT_EQ(editor->orderedSplitLineItems().size(), 1);
        EXPECT_EQ(editor->orderedSplitLineItems().first()->accountingLineItem(), two->orderedLineItems().last());
    });
}

TEST(ORVCAccountingTransactionEditor, TypeChangeTurnsMoneyRound)
{
    TemplateBook book;
    book.perform([&] {
        const auto transaction = book.transactionIn({book.a.checking, book.a.groceries}, {dec("-100"), dec("100")});
        const auto editor = transactionEditorTestBegin(transaction, true);
        editor->setTransactionType(book.a.deposit);
        EXPECT_EQ(transactionEditorTestTriples(*transaction), (QStringList{"100@1=100", "-100@1=-100"}));
        EXPECT_TRUE(editor->userEditedFieldsForMask(ORVCAccountingTransactionFieldTransactionType));
        EXPECT_FALSE(editor->negateAmounts());

        editor->setTransactionType(book.a.transfer);
        EXPECT_EQ(transactionEditorTestTriples(*transaction), (QStringList{"100@1=100", "-100@1=-100"})) << "a transfer turns nothing";
        EXPECT_EQ(editor->editorType(), ORVCAccountingTransactionEditorTypeCash);
    });
}

TEST(ORVCAccountingTransactionEditor, SecurityFieldOrderKeepsTheFieldEditedBefore)
{
    const auto editor = Editor::create();
    EXPECT_EQ(editor->fieldToFixForEditedSecurityField(ORVCAccountingSecurityEditorFieldShares),
              ORVCAccountingSecurityEditorFieldCommission);
    EXPECT_EQ(editor->editSecurityFieldOrder(),
              (QList<ORVCAccountingSecurityEditorField>{
                  ORVCAccountingSecurityEditorFieldShares, ORVCAccountingSecurityEditorFieldCommission,
                  ORVCAccountingSecurityEditorFieldPricePerShare, ORVCAccountingSecurityEditorFieldAmount}));
    EXPECT_EQ(editor->fieldToFixForEditedSecurityField(ORVCAccountingSecurityEditorFieldAmount), ORVCAccountingSecurityEditorFieldShares);
    EXPECT_EQ(editor->fieldToFixForEditedSecurityField(ORVCAccountingSecurityEditorFieldNone), ORVCAccountingSecurityEditorFieldShares);
    EXPECT_EQ(editor->editSecurityFieldOrder().first(), ORVCAccountingSecurityEditorFieldAmount) << "an unknown code leaves the order";
}

TEST(ORVCAccountingTransactionEditor, SelectingATemplateFillsAndClearingItReverts)
{
    TemplateBook book;
    book.perform([&] {
        const auto made = book.makeTemplate(QStringLiteral("Market"), {QStringLiteral("30.00"), QStringLiteral("20.00")},
                                            {book.a.groceries, book.a.groceries});
        ASSERT_TRUE(made->setNote(QStringLiteral("weekly")));
        const auto transaction = book.transactionIn({book.a.checking, nullptr}, {dec("0"), dec("0")});
        const auto editor = transactionEditorTestBegin(transaction, true);
        editor->setTitle(QStringLiteral("Market"));
        editor->setSelectedTemplate(made);
        EXPECT_EQ(editor->orderedSplitLineItems().size(), 2);
        EXPECT_EQ(transaction->note(), QStringLiteral("weekly"));
        EXPECT_EQ(textOf(editor->signAdjustedAccountAmount()), QStringLiteral("50"));
        EXPECT_TRUE(transaction->isTransactionBalanced());

        editor->setSelectedTemplate(nullptr);
        EXPECT_EQ(editor->orderedSplitLineItems().size(), 1);
        EXPECT_EQ(transaction->note(), QString());
        EXPECT_EQ(textOf(transaction->orderedLineItems().first()->transactionAmount()), QStringLiteral("0"));
        EXPECT_FALSE(editor->orderedSplitLineItems().first()->account());
        EXPECT_EQ(transaction->title(), QStringLiteral("Market")) << "the title is never reverted";
        EXPECT_TRUE(transaction->isTransactionBalanced());
    });
}

TEST(ORVCAccountingTransactionEditor, BeginningAnEditPicksTheMemorizedTemplateWithoutApplyingIt)
{
    TemplateBook book;
    book.perform([&] {
        const auto made = book.makeTemplate(QStringLiteral("Market"), {QStringLiteral("-30.00")}, {book.a.groceries});
        const auto transaction = book.transactionIn({book.a.checking, nullptr}, {dec("0"), dec("0")});
        EXPECT_TRUE(transaction->setTitle(QStringLiteral("Market")));
        const auto editor = transactionEditorTestBegin(transaction, true);
        EXPECT_EQ(editor->selectedTemplate(), made);
        EXPECT_EQ(textOf(transaction->orderedLineItems().first()->transactionAmount()), QStringLiteral("0"));
        EXPECT_EQ(editor->createImportRule(), editor->prefersImportRuleCreation());

        const auto check = book.transactionIn({book.a.checking, nullptr}, {dec("0"), dec("0")}, book.a.check);
        EXPECT_FALSE(transactionEditorTestBegin(check, true)->createImportRule()) << "a check does not create import rules by default";
    });
}

TEST(ORVCAccountingTransactionEditor, ObserverSeesExactlyTheChangedKeys)
{
    TemplateBook book;
    book.perform([&] {
        const auto transaction = book.transactionIn({book.a.checking, book.a.groceries}, {dec("0"), dec("0")});
        const auto editor = transactionEditorTestBegin(transaction, true);
        TransactionEditorTestObserver observer;
        const QStringList keys{QStringLiteral("title"),
                               QStringLiteral("note"),
                               QStringLiteral("userEditedFields"),
                               QStringLiteral("autofilledFields"),
                               QStringLiteral("signAdjustedAccountAmount"),
                               QStringLiteral("transactionType"),
                               QStringLiteral("negateAmounts"),
                               QStringLiteral("orderedSplitLineItems")};
        for (const QString& key : keys)
            editor->addObserver(&observer, key);

        editor->setTitle(QStringLiteral("Cafe"));
        EXPECT_EQ(observer.keys, (QStringList{"title", "userEditedFields", "autofilledFields"}));
        observer.keys.clear();

        editor->setTitle(QStringLiteral("Cafe"));
        EXPECT_TRUE(observer.keys.isEmpty()) << observer.keys.join(u',').toStdString();

        editor->setSignAdjustedAccountAmount(dec("4.50"));
        EXPECT_EQ(observer.keys, (QStringList{"signAdjustedAccountAmount", "userEditedFields", "autofilledFields"}));
        observer.keys.clear();

        // The type is announced once, through its dependency; the shown amount changes twice:
        // with the sign flag, then when the line items are turned round for a deposit.
        editor->setTransactionType(book.a.deposit);
        EXPECT_EQ(observer.keys,
                  (QStringList{"signAdjustedAccountAmount", "transactionType", "negateAmounts", "signAdjustedAccountAmount",
                               "userEditedFields", "autofilledFields"}));
        EXPECT_EQ(textOf(editor->signAdjustedAccountAmount()), QStringLiteral("4.5"));

        for (const QString& key : keys)
            EXPECT_TRUE(editor->removeObserver(&observer, key));
    });
}

TEST(ORVCAccountingTransactionEditor, CommitWritesTheEditAndReportsFailure)
{
    TemplateBook book;
    book.perform([&] {
        orv::Error error;
        EXPECT_FALSE(Editor::create()->commitEdit(&error));
        EXPECT_EQ(error.domain(), ORVCAccountingTransactionEditorErrorDomain);

        const auto transaction = book.transactionIn({book.a.checking, book.a.groceries}, {dec("-5"), dec("5")});
        const auto editor = transactionEditorTestBegin(transaction, true);
        editor->setTitle(QStringLiteral("Saved"));
        EXPECT_TRUE(editor->commitEdit(&error)) << error.debugDescription().toStdString();
        EXPECT_FALSE(book.context->hasChanges());
        EXPECT_EQ(editor->title(), QStringLiteral("Saved")) << "the edit stays usable after a commit";
    });
}

TEST(ORVCAccountingTransactionEditor, ChangingACashTransactionToABuyCutsBackItsSplits)
{
    // Records what the editor writes into the security line item.
    struct SecurityWrites {
        SecurityWrites()
        {
            orvcSetSecurityValueAccess({nullptr,
                                        [this](orv::ManagedObject&, const QString& key, const QVariant& value) {
                                            written.append(QStringLiteral("%1=%2").arg(key, textOf(value.value<orv::Decimal>())));
                                        },
                                        nullptr});
        }
        ~SecurityWrites() { orvcSetSecurityValueAccess({}); }
        QStringList written;
    } writes;
    TemplateBook book;
    book.perform([&] {
        orv::Error error;
        const auto euro = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassChecking, nullptr, QStringLiteral("Euro Cash"),
                                                                             false, book.a.eur, QString(), book.moc(), &error);
        ASSERT_TRUE(euro) << error.debugDescription().toStdString();
        const auto transaction =
            book.transactionIn({book.a.checking, book.a.groceries, euro, book.a.groceries}, {dec("-90"), dec("30"), dec("30"), dec("30")});
        const auto editor = transactionEditorTestBegin(transaction, false);
        ASSERT_EQ(editor->orderedSplitLineItems().size(), 3);
        editor->setTransactionType(book.a.buy);
        EXPECT_EQ(writes.written, QStringList{QStringLiteral("amount=-90")}) << "the security amount takes the former account amount";
        const auto siblings = transaction->orderedLineItems().first()->orderedSiblingLineItems();
        ASSERT_EQ(siblings.size(), 2) << "a buy keeps two splits";
        EXPECT_EQ(siblings.at(0)->account(), book.a.groceries);
        EXPECT_FALSE(siblings.at(1)->account()) << "a split in another currency than the transaction loses its account";
        EXPECT_EQ(editor->orderedSplitLineItems().size(), 2);
        EXPECT_EQ(editor->editorType(), ORVCAccountingTransactionEditorTypeBuySell);
        EXPECT_TRUE(editor->negateAmounts());
    });
}

TEST(ORVCAccountingTransactionEditor, AnAutofilledCheckNumberFollowsTheType)
{
    TemplateBook book;
    book.perform([&] {
        const auto earlier = book.transactionIn({book.a.checking, book.a.groceries}, {dec("-1"), dec("1")}, book.a.check);
        EXPECT_TRUE(earlier->setCheckNumber(1041));
        const auto transaction = book.transactionIn({book.a.checking, book.a.groceries}, {dec("-5"), dec("5")});
        const auto editor = transactionEditorTestBegin(transaction, true);
        editor->setTransactionType(book.a.check);
        EXPECT_EQ(editor->transactionNumber(), QVariant(qint64(1042))) << "the account's next check number";
        editor->setTransactionType(book.a.withdrawal);
        EXPECT_FALSE(editor->transactionNumber().isValid());

        editor->setTransactionNumber(77);
        editor->setTransactionType(book.a.check);
        EXPECT_EQ(editor->transactionNumber(), QVariant(qint64(77))) << "a number the user typed is never touched";
        EXPECT_FALSE(editor->valueForKey(QStringLiteral("validTransactionTypes")).toList().isEmpty());
    });
}
