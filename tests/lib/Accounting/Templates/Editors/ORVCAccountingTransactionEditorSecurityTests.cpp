#include "lib/Accounting/Templates/TemplateTestSupport.h"

#include "Accounting/Templates/Editors/ORVCAccountingTransactionEditor.h"

#include <QHash>

using namespace templatetest;

namespace {

// Keeps the security line items' values in memory and records the several-values calls, in
// place of the investments model.
class SecurityEditorTestValues {
public:
    SecurityEditorTestValues()
    {
        orvcSetSecurityValueAccess({
            [this](const orv::ManagedObject& item, const QString& key) { return values.value(qMakePair(&item, key)); },
            [this](orv::ManagedObject& item, const QString& key, const QVariant& value) { values.insert(qMakePair(&item, key), value); },
            [this](orv::ManagedObject& item, const auto& shares, const auto& price, const auto& multiplier, const auto& commission,
                   const auto& amount) {
                calls.append(QStringLiteral("shares=%1 price=%2 multiplier=%3 commission=%4 amount=%5")
                                 .arg(textOf(shares), textOf(price), textOf(multiplier), textOf(commission), textOf(amount)));
                const std::pair<QString, std::optional<orv::Decimal>> given[] = {{QStringLiteral("shares"), shares},
                                                                                 {QStringLiteral("pricePerShare"), price},
                                                                                 {QStringLiteral("priceMultiplier"), multiplier},
                                                                                 {QStringLiteral("commission"), commission}};
                for (const auto& [key, value] : given)
                    if (value)
                        values.insert(qMakePair(static_cast<const orv::ManagedObject*>(&item), key), QVariant::fromValue(*value));
            },
        });
    }
    ~SecurityEditorTestValues() { orvcSetSecurityValueAccess({}); }
    SecurityEditorTestValues(const SecurityEditorTestValues&) = delete;
    SecurityEditorTestValues& operator=(const SecurityEditorTestValues&) = delete;

    QString valueOf(const orv::ManagedObjectRef& item, const char* key) const
    {
        const QVariant value = values.value(qMakePair(static_cast<const orv::ManagedObject*>(item.get()), QString::fromUtf8(key)));
        return value.isValid() ? textOf(value.value<orv::Decimal>()) : QStringLiteral("nil");
    }

    QHash<QPair<const orv::ManagedObject*, QString>, QVariant> values;
    QStringList calls;
};

ORVCAccountingTransactionEditorRef securityEditorTestBegin(TemplateBook& book, const QList<ORVCAccountingAccountBaseRef>& accounts,
                                                           const QList<orv::Decimal>& amounts)
{
    const auto transaction = book.transactionIn(accounts, amounts, book.a.buy);
    auto editor = ORVCAccountingTransactionEditor::create();
    editor->setCanEditTransactionAmounts(false);
    editor->beginEditingPrimaryAccountLineItem(transaction->orderedLineItems().first());
    return editor;
}

} // namespace

TEST(ORVCAccountingTransactionEditorSecurity, SecurityDataComeBackAfterACashTypeUnlessASetterClearedThem)
{
    SecurityEditorTestValues store;
    TemplateBook book;
    book.perform([&] {
        const auto editor = securityEditorTestBegin(book, {book.a.checking, book.a.savings}, {dec("-50"), dec("50")});
        const auto item = editor->primaryAccountLineItem()->securityLineItem();
        ASSERT_TRUE(item) << "a buy has its security line item from the start";
        editor->setSecurityShares(dec("10"));
        editor->setSecurityPricePerShare(dec("5"));
        editor->setSecurityCommission(dec("1"));
        EXPECT_EQ(textOf(editor->securityCommission()), QStringLiteral("1")) << "the commission is shown negated";
        EXPECT_EQ(store.valueOf(item, "commission"), QStringLiteral("-1"));

        editor->setTransactionType(book.a.withdrawal);
        EXPECT_EQ(editor->securityInfoCache().value(QStringLiteral("shares")).value<orv::Decimal>(), dec("10"));
        store.values.clear(); // a cash transaction keeps no security data
        editor->setTransactionType(book.a.buy);
        // The cache goes back in one step; the shares then turn with the type (cash to buy).
        EXPECT_EQ(store.calls.value(0), QStringLiteral("shares=10 price=5 multiplier=nil commission=-1 amount=nil"));
        const auto restored = editor->primaryAccountLineItem()->securityLineItem();
        EXPECT_EQ(store.valueOf(restored, "pricePerShare"), QStringLiteral("5"));
        EXPECT_EQ(store.valueOf(restored, "commission"), QStringLiteral("-1"));
        store.calls.clear();

        editor->setTransactionType(book.a.withdrawal);
        editor->setSecurityAmount(dec("3"));
        EXPECT_TRUE(editor->securityInfoCache().isEmpty()) << "a security setter empties the cache";
        store.values.clear();
        editor->setTransactionType(book.a.buy);
        EXPECT_EQ(store.valueOf(editor->primaryAccountLineItem()->securityLineItem(), "shares"), QStringLiteral("nil"))
            << "nothing left to restore";
    });
}

TEST(ORVCAccountingTransactionEditorSecurity, OneEditedValuePinsTheValueEditedBefore)
{
    SecurityEditorTestValues store;
    TemplateBook book;
    book.perform([&] {
        const auto editor = securityEditorTestBegin(book, {book.a.checking, book.a.savings}, {dec("-50"), dec("50")});
        const auto item = editor->primaryAccountLineItem()->securityLineItem();
        store.values.insert(qMakePair(static_cast<const orv::ManagedObject*>(item.get()), QStringLiteral("commission")),
                            QVariant::fromValue(dec("-2")));
        store.values.insert(qMakePair(static_cast<const orv::ManagedObject*>(item.get()), QStringLiteral("shares")),
                            QVariant::fromValue(dec("4")));
        editor->setShares(dec("10"), std::nullopt, std::nullopt, std::nullopt);
        editor->setShares(std::nullopt, std::nullopt, std::nullopt, dec("60"));
        editor->setShares(dec("1"), dec("2"), std::nullopt, std::nullopt);
        EXPECT_EQ(store.calls,
                  (QStringList{QStringLiteral("shares=10 price=nil multiplier=nil commission=-2 amount=nil"),
                               QStringLiteral("shares=10 price=nil multiplier=nil commission=nil amount=60"),
                               QStringLiteral("shares=1 price=2 multiplier=nil commission=nil amount=nil")}))
            << "shares first keeps the commission; the amount then keeps the shares; two values pin nothing";
    });
}

TEST(ORVCAccountingTransactionEditorSecurity, DistributionTypeAddsOrRemovesSplits)
{
    // A dividend on the investments model's own security line item: its distribution can be cash
    // or a transfer.
    TemplateBook book;
    book.perform([&] {
        const auto dividend = transactionTypeForBaseType(*book.context, ORVCAccountingBaseTypeDividend);
        ASSERT_TRUE(dividend);
        const auto transaction = book.transactionIn({book.a.checking, book.a.savings}, {dec("0"), dec("0")}, dividend);
        const auto editor = ORVCAccountingTransactionEditor::create();
        editor->setCanEditTransactionAmounts(false);
        editor->beginEditingPrimaryAccountLineItem(transaction->orderedLineItems().first());
        editor->setSecurityDistributionType(2);
        ASSERT_EQ(editor->securityDistributionType(), 2);
        // A transfer keeps a split to transfer to beside the income category's line.
        const auto isIncome = [](const ORVCAccountingTransactionEditor::LineItemRef& item) {
            return item && item->isSecurityIncomeCategory();
        };
        QList<ORVCAccountingTransactionEditor::LineItemRef> transferSplits;
        for (const auto& split : editor->orderedSplitLineItems())
            if (!isIncome(split->accountingLineItem()))
                transferSplits.append(split->accountingLineItem());
        ASSERT_EQ(transferSplits.size(), 1);
        editor->setSecurityDistributionType(1);
        EXPECT_EQ(editor->securityDistributionType(), 1);
        // Cash deletes the transfer split; the balancing of the transaction may then add an empty one.
        for (const auto& split : editor->orderedSplitLineItems()) {
            EXPECT_NE(split->accountingLineItem(), transferSplits.first()) << "the split is gone";
            if (!isIncome(split->accountingLineItem())) {
                EXPECT_FALSE(split->account());
            }
        }
        EXPECT_EQ(editor->orderedSplitLineItems().size(), editor->primaryAccountLineItem()->orderedSiblingLineItems().size());
        editor->setSecurityDistributionType(2);
        EXPECT_EQ(editor->securityDistributionType(), 2);
    });
}

TEST(ORVCAccountingTransactionEditorSecurity, ATradesPriceEntersThePriceHistory)
{
    SecurityEditorTestValues store;
    QStringList recorded;
    orvcSetSecurityPriceRecorder([&recorded](ORVCAccountingContext&, const QString& id, const orv::Decimal& close, const orv::Date& date) {
        recorded.append(QStringLiteral("%1 %2 %3").arg(id, textOf(close), QString::number(date.timeIntervalSinceReferenceDate(), 'f', 0)));
    });
    TemplateBook book;
    book.perform([&] {
        // Any object with a unique id stands in for the security here.
        const orv::ObjectRef security = book.transactionIn({book.a.checking, book.a.groceries}, {dec("-1"), dec("1")});
        const QString id = security->valueForKey(QStringLiteral("uniqueID")).toString();
        ASSERT_FALSE(id.isEmpty());
        const auto editor = securityEditorTestBegin(book, {book.a.checking, book.a.savings}, {dec("-50"), dec("50")});
        const auto item = editor->primaryAccountLineItem()->securityLineItem();
        store.values.insert(qMakePair(static_cast<const orv::ManagedObject*>(item.get()), QStringLiteral("security")),
                            orv::variantFromObject(security));

        store.values.insert(qMakePair(static_cast<const orv::ManagedObject*>(item.get()), QStringLiteral("pricePerShare")),
                            QVariant::fromValue(dec("0")));
        editor->updateSecurityPriceHistory();
        EXPECT_TRUE(recorded.isEmpty()) << "a zero price writes nothing";

        store.values.insert(qMakePair(static_cast<const orv::ManagedObject*>(item.get()), QStringLiteral("pricePerShare")),
                            QVariant::fromValue(dec("12.5")));
        editor->updateSecurityPriceHistory();
        EXPECT_EQ(recorded, QStringList{QStringLiteral("%1 12.5 800000000").arg(id)});
    });
    orvcSetSecurityPriceRecorder(nullptr);
}
