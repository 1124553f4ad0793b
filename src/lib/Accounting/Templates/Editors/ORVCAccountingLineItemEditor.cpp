/*
 * Edits one line item of a transaction through bindable keys: its amounts, exchange rate, memo,
 * account and tags. Amount and rate setters normally meet in the three-value setTransactionAmount,
 * which chooses a second value to keep, hands the triple to the line item and updates the
 * transaction editor's edited and autofilled fields. For the security income category, amounts are
 * turned into the income on the transaction editor instead. This object holds only the line item,
 * a weak reference to the transaction editor and the order of recent edits; the values themselves
 * stay in the line item.
 */
#include "Accounting/Templates/Editors/ORVCAccountingLineItemEditor.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Templates/Editors/ORVCAccountingTransactionEditor.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

using Amount = ORVCAccountingLineItemEditor::Amount;

// Null stays null, so flipping the sign of a missing amount does not turn it into a zero.
Amount lineItemEditorNegated(const Amount& amount)
{
    return amount ? Amount(amount->negated()) : std::nullopt;
}

QVariant lineItemEditorVariant(const Amount& amount)
{
    return amount ? QVariant::fromValue(*amount) : QVariant();
}

// A value that does not convert to a decimal reads as null, so an emptied field arrives at the
// setters and validators as no amount.
Amount lineItemEditorAmountOf(const QVariant& value)
{
    return value.canConvert<orv::Decimal>() && value.isValid() ? Amount(value.value<orv::Decimal>()) : std::nullopt;
}

// Sign of an optional amount; nil reads as zero.
int lineItemEditorSign(const Amount& amount)
{
    return amount ? amount->sign() : 0;
}

// Null equals only null: a change from no amount to 0 counts as a change.
bool lineItemEditorSameAmount(const Amount& a, const Amount& b)
{
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

} // namespace

std::shared_ptr<ORVCAccountingLineItemEditor>
ORVCAccountingLineItemEditor::create(const LineItemRef& lineItem, const std::shared_ptr<ORVCAccountingTransactionEditor>& transactionEditor)
{
    auto editor = std::make_shared<ORVCAccountingLineItemEditor>();
    // The members are set directly and not through the setters, so creating an editor sends no
    // change notifications.
    editor->m_accountingLineItem = lineItem;
    editor->m_transactionEditor = transactionEditor;
    return editor;
}

void ORVCAccountingLineItemEditor::setAccountingLineItem(const LineItemRef& lineItem)
{
    if (lineItem == m_accountingLineItem)
        return;
    // The assignment has to stand between the two calls, so that observers can read the old item
    // at the first and the new one at the second.
    willChangeValueForKey(QStringLiteral("accountingLineItem"));
    m_accountingLineItem = lineItem;
    didChangeValueForKey(QStringLiteral("accountingLineItem"));
}

void ORVCAccountingLineItemEditor::setTransactionEditor(const std::shared_ptr<ORVCAccountingTransactionEditor>& editor)
{
    // The reference is weak, so it is locked for the comparison. A transaction editor that is
    // already gone reads as null, and setting null then notifies nobody.
    if (editor == m_transactionEditor.lock() && (editor || m_transactionEditor.expired()))
        return;
    willChangeValueForKey(QStringLiteral("transactionEditor"));
    m_transactionEditor = editor;
    didChangeValueForKey(QStringLiteral("transactionEditor"));
}

// Only a known transfer type answers false; with no transaction editor or no type yet, the answer
// is true.
bool ORVCAccountingLineItemEditor::negateAmounts() const
{
    const auto editor = transactionEditor();
    const auto type = editor ? editor->transactionType() : nullptr;
    return !(type && type->baseType() == ORVCAccountingBaseTypeTransfer);
}

// Tells whether the sign-adjusted amounts are the opposite of the stored ones. Two set flags
// cancel out: outside a transfer, a stored 50 shows as -50 while negateLineItems is off and as 50
// while it is on. In a transfer it is the other way round.
bool ORVCAccountingLineItemEditor::signFlagsDiffer() const
{
    const auto editor = transactionEditor();
    const bool negateLineItems = editor && editor->negateLineItems();
    return negateAmounts() != negateLineItems;
}

// Compares identity, not content. A true answer also means that the transaction editor exists,
// which is why setAccountAmount and setExchangeRate use it without a null check after this test.
bool ORVCAccountingLineItemEditor::isSecurityIncomeCategoryLineItemEditor() const
{
    const auto editor = transactionEditor();
    return editor && editor->securityIncomeCategoryLineItemEditor().get() == this;
}

bool ORVCAccountingLineItemEditor::isFixUpLineItem() const
{
    const auto editor = transactionEditor();
    // The line item is tested first because a missing fix-up item would otherwise equal a missing
    // line item and give true.
    return editor && m_accountingLineItem && editor->fixupLineItem() == m_accountingLineItem;
}

bool ORVCAccountingLineItemEditor::canVaryExchangeRate() const
{
    return m_accountingLineItem && m_accountingLineItem->canVaryExchangeRate();
}

bool ORVCAccountingLineItemEditor::canEditIncreasedBalanceAmount() const
{
    return m_accountingLineItem && m_accountingLineItem->canVaryAccountAmount();
}

// ---- Amounts ----

orv::Decimal ORVCAccountingLineItemEditor::accountAmount() const
{
    return m_accountingLineItem ? m_accountingLineItem->accountAmount() : orv::Decimal();
}

// Unlike the transaction amount, this one is never null: without a line item it is the default
// decimal, flipped or not.
Amount ORVCAccountingLineItemEditor::signAdjustedAccountAmount() const
{
    const orv::Decimal amount = accountAmount();
    return signFlagsDiffer() ? amount.negated() : amount;
}

void ORVCAccountingLineItemEditor::setSignAdjustedAccountAmount(const Amount& amount)
{
    // The flip is its own inverse, so the same test serves for reading and writing. With differing
    // flags, an entered 50 is passed on as -50.
    setAccountAmount(signFlagsDiffer() ? lineItemEditorNegated(amount) : amount);
}

Amount ORVCAccountingLineItemEditor::increasedBalanceAmount() const
{
    return m_accountingLineItem ? m_accountingLineItem->increasedBalanceAmount() : std::nullopt;
}

Amount ORVCAccountingLineItemEditor::decreasedBalanceAmount() const
{
    return m_accountingLineItem ? m_accountingLineItem->decreasedBalanceAmount() : std::nullopt;
}

// A decrease is an account amount of the opposite sign, so a decrease of 30 is set as -30. A null
// amount stays null here and becomes the default decimal in setAccountAmount.
void ORVCAccountingLineItemEditor::setDecreasedBalanceAmount(const Amount& amount)
{
    setAccountAmount(lineItemEditorNegated(amount));
}

Amount ORVCAccountingLineItemEditor::transactionAmount() const
{
    return m_accountingLineItem ? m_accountingLineItem->transactionAmount() : std::nullopt;
}

Amount ORVCAccountingLineItemEditor::signAdjustedTransactionAmount() const
{
    return signFlagsDiffer() ? lineItemEditorNegated(transactionAmount()) : transactionAmount();
}

void ORVCAccountingLineItemEditor::setSignAdjustedTransactionAmount(const Amount& amount)
{
    setTransactionAmount(signFlagsDiffer() ? lineItemEditorNegated(amount) : amount);
}

// The rate shown is the reciprocal of the one the line item keeps: 0.8 there reads as 1.25 here. A
// null, zero or negative rate is returned unchanged, which also avoids a division by zero.
Amount ORVCAccountingLineItemEditor::exchangeRate() const
{
    const Amount rate = m_accountingLineItem ? m_accountingLineItem->exchangeRate() : std::nullopt;
    if (rate && rate->sign() > 0)
        return orv::Decimal::one().dividing(*rate);
    return rate;
}

void ORVCAccountingLineItemEditor::setSecurityIncomeOnEditor(const Amount& income) const
{
    if (const auto editor = transactionEditor())
        editor->setSecurityIncome(income);
}

// Sets the amount in the account's currency. A null amount is taken as the default decimal, so
// this setter cannot clear the value to null. The security income category is handled first and
// returns without touching the line item here.
void ORVCAccountingLineItemEditor::setAccountAmount(const Amount& amount)
{
    const orv::Decimal value = amount.value_or(orv::Decimal());
    const auto editor = transactionEditor();
    if (isSecurityIncomeCategoryLineItemEditor()) {
        // The category's amount has the opposite sign of the income, and the shown rate converts
        // it to the transaction currency. An amount of -80 at a shown rate of 1.25 gives an income
        // of 100, rounded for that currency. A missing rate counts as one.
        const auto behavior = orvcRoundingBehavior(editor->transactionCurrency());
        const orv::Decimal rate = exchangeRate().value_or(orv::Decimal::one());
        setSecurityIncomeOnEditor(value.negated().multiplying(rate, behavior.get()));
        return;
    }
    const auto transaction = m_accountingLineItem ? m_accountingLineItem->transaction() : nullptr;
    if (!transaction)
        return;
    // The change runs between beginEditing and endEditingWithFixupLineItem, and the end call is
    // given the editor's fix-up line item, or null without an editor. An early return between the
    // two would leave the edit open.
    transaction->beginEditing();
    setTransactionAmount(std::nullopt, std::nullopt, value);
    transaction->endEditingWithFixupLineItem(editor ? editor->fixupLineItem() : nullptr);
}

// Sets the amount in the transaction's currency. For the security income category it needs no
// conversion, only the opposite sign: -100 becomes an income of 100, and null stays null.
// Otherwise a null amount reaches the three-value overload as no value given.
void ORVCAccountingLineItemEditor::setTransactionAmount(const Amount& amount)
{
    if (isSecurityIncomeCategoryLineItemEditor()) {
        setSecurityIncomeOnEditor(lineItemEditorNegated(amount));
        return;
    }
    const auto transaction = m_accountingLineItem ? m_accountingLineItem->transaction() : nullptr;
    if (!transaction)
        return;
    const auto editor = transactionEditor();
    transaction->beginEditing();
    setTransactionAmount(amount, std::nullopt, std::nullopt);
    transaction->endEditingWithFixupLineItem(editor ? editor->fixupLineItem() : nullptr);
}

void ORVCAccountingLineItemEditor::setExchangeRate(const Amount& shownRate)
{
    // From here on the rate is the line item's own, the reciprocal of the shown one: an entered
    // 1.25 becomes 0.8.
    Amount rate = shownRate;
    // A rate of zero or below is passed on as it is; the line item refuses or keeps it.
    if (rate && rate->sign() > 0)
        rate = orv::Decimal::one().dividing(*rate);
    const auto transaction = m_accountingLineItem ? m_accountingLineItem->transaction() : nullptr;
    if (!transaction)
        return;
    const auto editor = transactionEditor();
    // Taken before the edit, because the edit may change the account amount and the income below
    // is worked out from the old one.
    const orv::Decimal before = accountAmount();
    transaction->beginEditing();
    // If transaction amounts can be edited, the rate goes in alone and the recent edits decide
    // what is kept. If not, one amount is held fixed together with the rate: the transaction
    // amount for the fix-up line item, the account amount for any other. Two given values switch
    // off the choice of a further one.
    if (!editor || editor->canEditTransactionAmounts())
        setTransactionAmount(std::nullopt, rate, std::nullopt);
    else if (isFixUpLineItem())
        setTransactionAmount(m_accountingLineItem->transactionAmount(), rate, std::nullopt);
    else
        setTransactionAmount(std::nullopt, rate, m_accountingLineItem->accountAmount());
    transaction->endEditingWithFixupLineItem(editor ? editor->fixupLineItem() : nullptr);
    if (isSecurityIncomeCategoryLineItemEditor() && rate && !rate->isZero()) {
        // A zero rate cannot give an income; the line item keeps what it had.
        const auto behavior = orvcRoundingBehavior(editor->transactionCurrency());
        // Dividing by the line item's rate matches the multiplication by the shown rate in
        // setAccountAmount: 80 divided by 0.8 is 100, as is 80 times 1.25.
        setSecurityIncomeOnEditor(before.negated().dividing(*rate, behavior.get()));
    }
}

// Without a line item there is nothing to check against, so any amount passes. The amount is
// passed by reference, so the line item can adjust it as well as judge it.
bool ORVCAccountingLineItemEditor::validateTransactionAmount(Amount& amount, orv::Error* error) const
{
    return !m_accountingLineItem || m_accountingLineItem->validateTransactionAmount(amount, error);
}

bool ORVCAccountingLineItemEditor::validateSignAdjustedTransactionAmount(Amount* amount, orv::Error* error) const
{
    if (!amount)
        return true;
    // The line item checks amounts with its own sign, so the shown value is flipped for the check
    // and flipped back afterwards. The caller's amount is written only on success, which leaves a
    // rejected entry as it was typed. A null pointer counts as valid.
    const bool flip = signFlagsDiffer();
    Amount value = flip ? lineItemEditorNegated(*amount) : *amount;
    if (!validateTransactionAmount(value, error))
        return false;
    *amount = flip ? lineItemEditorNegated(value) : value;
    return true;
}

bool ORVCAccountingLineItemEditor::validateIncreasedBalanceAmount(Amount& amount, orv::Error* error) const
{
    return !m_accountingLineItem || m_accountingLineItem->validateIncreasedBalanceAmount(amount, error);
}

bool ORVCAccountingLineItemEditor::validateDecreasedBalanceAmount(Amount& amount, orv::Error* error) const
{
    return !m_accountingLineItem || m_accountingLineItem->validateDecreasedBalanceAmount(amount, error);
}

// ---- Fix-up order ----

const QList<ORVCAccountingLineItemEditorField>& ORVCAccountingLineItemEditor::editFieldOrder()
{
    // Filled on first use. The order runs from the latest edited field to the one left alone
    // longest, and this start makes a first edit of the transaction amount keep the exchange rate.
    if (m_editFieldOrder.isEmpty())
        m_editFieldOrder = {ORVCAccountingLineItemEditorFieldExchangeRate, ORVCAccountingLineItemEditorFieldAccountAmount,
                            ORVCAccountingLineItemEditorFieldTransactionAmount};
    return m_editFieldOrder;
}

// Answers which second value to hold while the third is worked out, and records the edit in the
// order as it does so. It should therefore run once per edit. From the starting order, editing the
// transaction amount gives transaction amount, rate, account amount and holds the rate; editing
// the account amount next holds the transaction amount.
ORVCAccountingLineItemEditorField ORVCAccountingLineItemEditor::fieldToFixForEditedField(ORVCAccountingLineItemEditorField edited)
{
    // For the fix-up line item with a variable rate, an edit of one amount holds the other, so the
    // rate is what gives way. These two cases return before the order is touched; an edited rate
    // still goes through it.
    if (isFixUpLineItem() && canVaryExchangeRate()) {
        if (edited == ORVCAccountingLineItemEditorFieldTransactionAmount)
            return ORVCAccountingLineItemEditorFieldAccountAmount;
        if (edited == ORVCAccountingLineItemEditorFieldAccountAmount)
            return ORVCAccountingLineItemEditorFieldTransactionAmount;
    }
    editFieldOrder();
    // A field already in front stays there, and the none value is not in the list, so neither
    // changes the order.
    const qsizetype position = m_editFieldOrder.indexOf(edited);
    if (position > 0)
        m_editFieldOrder.move(position, 0);
    // The second place holds the field edited most recently before this one. The list has three
    // entries from the first call on, so the index exists.
    return m_editFieldOrder.at(1);
}

// The common end of the amount and rate edits. A null argument means that the value was not given.
// It may fill in one further value from the line item, then passes all three on and compares
// before and after to decide which fields count as edited by the user.
void ORVCAccountingLineItemEditor::setTransactionAmount(const Amount& transactionAmount, const Amount& exchangeRate,
                                                        const Amount& accountAmount)
{
    if (!m_accountingLineItem)
        return;
    ORVCAccountingLineItem& lineItem = *m_accountingLineItem;
    Amount amount = transactionAmount;
    Amount rate = exchangeRate;
    Amount account = accountAmount;

    // Only an edit of one value, given with the sign of the line item's other amount, pins a
    // second value; otherwise the line item derives the rest by its own rules.
    ORVCAccountingLineItemEditorField edited = ORVCAccountingLineItemEditorFieldNone;
    bool pin = true;
    if (amount) {
        // An amount whose sign differs from the account amount holds nothing: with 40 in the
        // account, an entered 50 can keep another value but -50 cannot. Zero has a sign of its
        // own, so 50 against an account amount of 0 holds nothing either.
        pin = amount->sign() == lineItem.accountAmount().sign();
        edited = pin ? ORVCAccountingLineItemEditorFieldTransactionAmount : ORVCAccountingLineItemEditorFieldNone;
    }
    if (rate) {
        // A rate that comes with an accepted transaction amount makes two given values, so no
        // third is added. A rate on its own becomes the edited field.
        if (edited == ORVCAccountingLineItemEditorFieldTransactionAmount)
            pin = false;
        else if (edited == ORVCAccountingLineItemEditorFieldNone)
            edited = ORVCAccountingLineItemEditorFieldExchangeRate;
    }
    if (account) {
        // An account amount given after another edited value again makes two. On its own it has to
        // match the sign of the transaction amount, where a missing amount counts as zero.
        if (edited != ORVCAccountingLineItemEditorFieldNone) {
            pin = false;
        } else {
            edited = ORVCAccountingLineItemEditorFieldAccountAmount;
            if (account->sign() != lineItemEditorSign(lineItem.transactionAmount()))
                pin = false;
        }
    }
    // This also runs when all three values are null. No field is then moved in the order, but the
    // second one may still be held.
    if (pin) {
        switch (fieldToFixForEditedField(edited)) {
        case ORVCAccountingLineItemEditorFieldAccountAmount:
            account = lineItem.accountAmount();
            break;
        case ORVCAccountingLineItemEditorFieldExchangeRate:
            rate = lineItem.exchangeRate();
            break;
        case ORVCAccountingLineItemEditorFieldTransactionAmount:
            // The stored transaction amount is held only for an edit of the account amount. With
            // an edited rate it stays null, and the line item gets the rate alone.
            if (edited == ORVCAccountingLineItemEditorFieldAccountAmount)
                amount = lineItem.transactionAmount();
            break;
        default:
            break;
        }
    }

    // The old values are saved before the call because the line item may change any of the three,
    // not only the one that was edited. The checks below compare against what it really kept.
    const Amount oldAmount = lineItem.transactionAmount();
    const Amount oldRate = lineItem.exchangeRate();
    const orv::Decimal oldAccount = lineItem.accountAmount();
    // The line item reports a refused triple itself; the editor's validators are asked first.
    (void)lineItem.setTransactionAmount(amount, rate, account);

    const auto editor = transactionEditor();
    if (!editor)
        return;
    const qsizetype splitCount = editor->orderedSplitLineItems().size();
    ORVCAccountingTransactionFieldOptions edits = 0;
    // With a single split, a changed transaction amount counts as an edit of the transaction's
    // amount field. With more splits it does not set that field.
    if (!lineItemEditorSameAmount(oldAmount, lineItem.transactionAmount()) && splitCount == 1) {
        ORVFSoftAssert(editor->orderedSplitLineItems().last().get() == this, "We should be the only split line item editor at this point");
        edits |= ORVCAccountingTransactionFieldAmount;
    }
    // With two or more splits, the line items count as edited if the rate stayed the same or the
    // account amount changed. A new rate that leaves the account amount alone does not mark them.
    const bool rateKept = lineItemEditorSameAmount(oldRate, lineItem.exchangeRate());
    if ((rateKept || oldAccount != lineItem.accountAmount()) && splitCount >= 2)
        edits |= ORVCAccountingTransactionFieldLineItems;
    // A field moves from one set to the other: the bits added to the user's edits are removed from
    // the autofilled ones, and all other bits stay as they were.
    editor->setUserEditedFields(editor->userEditedFields() | edits);
    editor->setAutofilledFields(editor->autofilledFields() & ~edits);
}

// ---- Plain fields ----

QString ORVCAccountingLineItemEditor::memo() const
{
    return m_accountingLineItem ? m_accountingLineItem->memo() : QString();
}

void ORVCAccountingLineItemEditor::markUserEdited(quint64 field) const
{
    if (const auto editor = transactionEditor())
        editor->markFieldsUserEdited(field);
}

void ORVCAccountingLineItemEditor::setMemo(const QString& memo)
{
    if (!m_accountingLineItem)
        return;
    const QString current = m_accountingLineItem->memo();
    // The null test matters because Qt treats null and empty strings as equal. Without it, an
    // empty memo entered over a missing one would be skipped; with it, the empty text is stored
    // and the line items are marked.
    if (!current.isNull() && current == memo)
        return;
    (void)m_accountingLineItem->setMemo(memo);
    markUserEdited(ORVCAccountingTransactionFieldLineItems);
}

ORVCAccountingLineItem::AccountRef ORVCAccountingLineItemEditor::account() const
{
    return m_accountingLineItem ? m_accountingLineItem->account() : nullptr;
}

void ORVCAccountingLineItemEditor::setAccount(const ORVCAccountingLineItem::AccountRef& account)
{
    // Setting the same account again returns before the mark, so it does not turn an autofilled
    // account into a user edit.
    if (!m_accountingLineItem || m_accountingLineItem->account() == account)
        return;
    m_accountingLineItem->setAccount(account);
    markUserEdited(ORVCAccountingTransactionFieldLineItems);
}

QList<orv::ManagedObjectRef> ORVCAccountingLineItemEditor::tags() const
{
    QList<orv::ManagedObjectRef> tags = m_accountingLineItem ? m_accountingLineItem->tags() : QList<orv::ManagedObjectRef>();
    // Sorts by canonical name in descending order, so tags named a, b and c come back as c, b, a.
    // Tags with equal names keep the line item's order. Only the returned list is sorted.
    std::stable_sort(tags.begin(), tags.end(), [](const orv::ManagedObjectRef& a, const orv::ManagedObjectRef& b) {
        return a->valueForKey(QStringLiteral("canonicalName")).toString() > b->valueForKey(QStringLiteral("canonicalName")).toString();
    });
    return tags;
}

void ORVCAccountingLineItemEditor::setTags(const QList<orv::ManagedObjectRef>& tags)
{
    if (!m_accountingLineItem)
        return;
    // Null tags and repeats are dropped and the first occurrence keeps its place: A, null, B, A is
    // stored as A, B.
    QList<orv::ManagedObjectRef> unique;
    for (const auto& tag : tags)
        if (tag && !unique.contains(tag))
            unique.append(tag);
    (void)m_accountingLineItem->setTags(unique);
}

// ---- Key-value coding ----

QVariant ORVCAccountingLineItemEditor::valueForKey(const QString& key) const
{
    // The table is built once and shared by all editors, so each getter receives the editor as its
    // argument and must not capture one.
    static const QHash<QString, std::function<QVariant(const ORVCAccountingLineItemEditor&)>> getters = {
        {QStringLiteral("accountingLineItem"),
         [](const ORVCAccountingLineItemEditor& e) { return orv::variantFromObject(e.m_accountingLineItem); }},
        {QStringLiteral("transactionEditor"),
         [](const ORVCAccountingLineItemEditor& e) { return orv::variantFromObject(e.transactionEditor()); }},
        {QStringLiteral("accountAmount"), [](const ORVCAccountingLineItemEditor& e) { return QVariant::fromValue(e.accountAmount()); }},
        {QStringLiteral("signAdjustedAccountAmount"),
         [](const ORVCAccountingLineItemEditor& e) { return lineItemEditorVariant(e.signAdjustedAccountAmount()); }},
        {QStringLiteral("increasedBalanceAmount"),
         [](const ORVCAccountingLineItemEditor& e) { return lineItemEditorVariant(e.increasedBalanceAmount()); }},
        {QStringLiteral("decreasedBalanceAmount"),
         [](const ORVCAccountingLineItemEditor& e) { return lineItemEditorVariant(e.decreasedBalanceAmount()); }},
        {QStringLiteral("transactionAmount"),
         [](const ORVCAccountingLineItemEditor& e) { return lineItemEditorVariant(e.transactionAmount()); }},
        {QStringLiteral("signAdjustedTransactionAmount"),
         [](const ORVCAccountingLineItemEditor& e) { return lineItemEditorVariant(e.signAdjustedTransactionAmount()); }},
        {QStringLiteral("exchangeRate"), [](const ORVCAccountingLineItemEditor& e) { return lineItemEditorVariant(e.exchangeRate()); }},
        {QStringLiteral("memo"), [](const ORVCAccountingLineItemEditor& e) { return QVariant(e.memo()); }},
        {QStringLiteral("account"), [](const ORVCAccountingLineItemEditor& e) { return orv::variantFromObject(e.account()); }},
        {QStringLiteral("negateAmounts"), [](const ORVCAccountingLineItemEditor& e) { return QVariant(e.negateAmounts()); }},
        {QStringLiteral("reversExchangeRate"), [](const ORVCAccountingLineItemEditor& e) { return QVariant(e.reversExchangeRate()); }},
        {QStringLiteral("isSecurityIncomeCategoryLineItemEditor"),
         [](const ORVCAccountingLineItemEditor& e) { return QVariant(e.isSecurityIncomeCategoryLineItemEditor()); }},
        {QStringLiteral("isFixUpLineItem"), [](const ORVCAccountingLineItemEditor& e) { return QVariant(e.isFixUpLineItem()); }},
        {QStringLiteral("canVaryExchangeRate"), [](const ORVCAccountingLineItemEditor& e) { return QVariant(e.canVaryExchangeRate()); }},
        {QStringLiteral("canEditIncreasedBalanceAmount"),
         [](const ORVCAccountingLineItemEditor& e) { return QVariant(e.canEditIncreasedBalanceAmount()); }},
        {QStringLiteral("canEditDecreasedBalanceAmount"),
         [](const ORVCAccountingLineItemEditor& e) { return QVariant(e.canEditDecreasedBalanceAmount()); }},
        {QStringLiteral("accountCurrency"),
         [](const ORVCAccountingLineItemEditor& e) {
             return orv::variantFromObject(e.m_accountingLineItem ? e.m_accountingLineItem->accountCurrency() : nullptr);
         }},
        {QStringLiteral("transactionCurrency"),
         [](const ORVCAccountingLineItemEditor& e) {
             // Both steps can be missing, the line item and its transaction, and either gives an
             // object variant made from null.
             const auto transaction = e.m_accountingLineItem ? e.m_accountingLineItem->transaction() : nullptr;
             return orv::variantFromObject(transaction ? transaction->currency() : nullptr);
         }},
        {QStringLiteral("accountingContext"),
         [](const ORVCAccountingLineItemEditor& e) {
             const auto editor = e.transactionEditor();
             // Read by key from the transaction editor; without one the value is an invalid
             // variant.
             return editor ? editor->valueForKey(QStringLiteral("accountingContext")) : QVariant();
         }},
    };
    if (key == QStringLiteral("tags"))
        return orv::variantListFromObjects(tags());
    // Keys that are not in the table go to the base class, so a new property needs an entry here
    // to be readable by key.
    const auto getter = getters.constFind(key);
    return getter != getters.cend() ? (*getter)(*this) : orv::KeyValueCoding::valueForKey(key);
}

// Converts the value and calls the matching setter, so a write by key follows the same path as a
// direct call, security income included. These setters return nothing: a key handled here answers
// true even if the line item refused the value. An account value of another class is set as a null
// account.
bool ORVCAccountingLineItemEditor::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == QStringLiteral("accountAmount"))
        setAccountAmount(lineItemEditorAmountOf(value));
    else if (key == QStringLiteral("signAdjustedAccountAmount"))
        setSignAdjustedAccountAmount(lineItemEditorAmountOf(value));
    else if (key == QStringLiteral("increasedBalanceAmount"))
        setIncreasedBalanceAmount(lineItemEditorAmountOf(value));
    else if (key == QStringLiteral("decreasedBalanceAmount"))
        setDecreasedBalanceAmount(lineItemEditorAmountOf(value));
    else if (key == QStringLiteral("transactionAmount"))
        setTransactionAmount(lineItemEditorAmountOf(value));
    else if (key == QStringLiteral("signAdjustedTransactionAmount"))
        setSignAdjustedTransactionAmount(lineItemEditorAmountOf(value));
    else if (key == QStringLiteral("exchangeRate"))
        setExchangeRate(lineItemEditorAmountOf(value));
    else if (key == QStringLiteral("memo"))
        setMemo(value.toString());
    else if (key == QStringLiteral("account"))
        setAccount(std::dynamic_pointer_cast<ORVCAccountingAccountBase>(orv::objectFromVariant(value)));
    else if (key == QStringLiteral("tags")) {
        // Elements that are not managed objects are left out, and a value that is no list gives an
        // empty one, which removes all tags.
        QList<orv::ManagedObjectRef> tags;
        for (const QVariant& element : value.toList())
            if (auto tag = std::dynamic_pointer_cast<orv::ManagedObject>(orv::objectFromVariant(element)))
                tags.append(tag);
        setTags(tags);
    } else
        return orv::KeyValueCoding::setValueForKey(value, key, error);
    return true;
}

bool ORVCAccountingLineItemEditor::validateValueForKey(QVariant& value, const QString& key, orv::Error* error)
{
    // Converted before the key is known, which does no harm to other keys: the base class is given
    // the original value.
    Amount amount = lineItemEditorAmountOf(value);
    bool valid = true;
    if (key == QStringLiteral("transactionAmount"))
        valid = validateTransactionAmount(amount, error);
    else if (key == QStringLiteral("signAdjustedTransactionAmount"))
        valid = validateSignAdjustedTransactionAmount(&amount, error);
    else if (key == QStringLiteral("increasedBalanceAmount"))
        valid = validateIncreasedBalanceAmount(amount, error);
    else if (key == QStringLiteral("decreasedBalanceAmount"))
        valid = validateDecreasedBalanceAmount(amount, error);
    else
        return orv::KeyValueCoding::validateValueForKey(value, key, error);
    // Written back only when valid, because the check may have adjusted the amount. A valid null
    // amount becomes an invalid variant, and a rejected value stays as it came.
    if (valid)
        value = lineItemEditorVariant(amount);
    return valid;
}

// These keys mirror values of the line item and are announced through the key paths below when the
// item changes. An automatic notification from setValueForKey would announce the same change a
// second time.
bool ORVCAccountingLineItemEditor::automaticallyNotifiesObserversForKey(const QString& key) const
{
    static const QSet<QString> announcedByDependencies = {
        QStringLiteral("account"),      QStringLiteral("accountAmount"),          QStringLiteral("transactionAmount"),
        QStringLiteral("exchangeRate"), QStringLiteral("increasedBalanceAmount"), QStringLiteral("decreasedBalanceAmount"),
        QStringLiteral("memo"),
    };
    return !announcedByDependencies.contains(key);
}

// Lists what each computed key is read from, so observers hear of changes made elsewhere. Entries
// build on one another: a new transaction type changes negateAmounts, which in turn changes both
// sign-adjusted amounts. A getter that starts to read something new needs its path here, or bound
// views keep the old value.
QStringList ORVCAccountingLineItemEditor::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    static const QHash<QString, QStringList> dependencies = {
        {QStringLiteral("accountAmount"), {QStringLiteral("accountingLineItem.accountAmount")}},
        {QStringLiteral("signAdjustedAccountAmount"),
         {QStringLiteral("accountAmount"), QStringLiteral("negateAmounts"), QStringLiteral("transactionEditor.negateLineItems")}},
        {QStringLiteral("transactionAmount"), {QStringLiteral("accountingLineItem.transactionAmount")}},
        {QStringLiteral("signAdjustedTransactionAmount"),
         {QStringLiteral("transactionAmount"), QStringLiteral("negateAmounts"), QStringLiteral("transactionEditor.negateLineItems")}},
        {QStringLiteral("exchangeRate"), {QStringLiteral("accountingLineItem.exchangeRate")}},
        {QStringLiteral("memo"), {QStringLiteral("accountingLineItem.memo")}},
        {QStringLiteral("account"), {QStringLiteral("accountingLineItem.account")}},
        {QStringLiteral("tags"), {QStringLiteral("accountingLineItem.tags")}},
        {QStringLiteral("canVaryExchangeRate"), {QStringLiteral("accountingLineItem.canVaryExchangeRate")}},
        {QStringLiteral("accountCurrency"), {QStringLiteral("accountingLineItem.accountCurrency")}},
        {QStringLiteral("transactionCurrency"), {QStringLiteral("accountingLineItem.transaction.currency")}},
        {QStringLiteral("accountingContext"), {QStringLiteral("transactionEditor.accountingContext")}},
        {QStringLiteral("increasedBalanceAmount"), {QStringLiteral("accountingLineItem.increasedBalanceAmount")}},
        {QStringLiteral("decreasedBalanceAmount"), {QStringLiteral("accountingLineItem.decreasedBalanceAmount")}},
        {QStringLiteral("canEditIncreasedBalanceAmount"), {QStringLiteral("accountingLineItem.canVaryAccountAmount")}},
        {QStringLiteral("canEditDecreasedBalanceAmount"), {QStringLiteral("accountingLineItem.canVaryAccountAmount")}},
        {QStringLiteral("isFixUpLineItem"), {QStringLiteral("transactionEditor.fixupLineItem"), QStringLiteral("accountingLineItem")}},
        {QStringLiteral("negateAmounts"), {QStringLiteral("transactionEditor.transactionType")}},
    };
    // A key without an entry gives an empty list, which means no dependencies.
    return dependencies.value(key);
}
