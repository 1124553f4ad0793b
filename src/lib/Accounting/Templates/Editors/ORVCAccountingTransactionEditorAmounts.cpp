// The transaction editor's amounts and sign conventions, its transaction-type changes and its
// autofill from a memorized template.

#include "Accounting/Templates/Editors/ORVCAccountingTransactionEditor.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingSecurityLineItemData.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Templates/Editors/ORVCAccountingSecurityValues.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"

namespace {

using Amount = ORVCAccountingTransactionEditor::Amount;

// An empty amount stays empty, so a missing value does not turn into a zero on its way through a
// sign change.
Amount transactionEditorAmountsNegated(const Amount& amount)
{
    return amount ? Amount(amount->negated()) : std::nullopt;
}

// The flags of a type that decide how a type change reshapes the transaction; no type has none.
struct TransactionEditorTypeFlags {
    bool accountDebit = false;
    bool accountCredit = false;
    bool sharesDebit = false;
    bool sharesCredit = false;
    bool securityRequired = false;
    bool securityIncome = false;

    explicit TransactionEditorTypeFlags(const ORVCAccountingTransactionEditor::TypeRef& type)
    {
        if (!type)
            return;
        accountDebit = type->accountDebit();
        accountCredit = type->accountCredit();
        sharesDebit = ORVCAccountingBaseTypeFlags::sharesDebit(type->baseType());
        sharesCredit = ORVCAccountingBaseTypeFlags::sharesCredit(type->baseType());
        securityRequired = type->securityRequired();
        securityIncome = ORVCAccountingBaseTypeFlags::securityIncomeTransactionType(type->baseType());
    }
    // A shares debit counts for whatever type has it, a shares credit only when the type is not a
    // security income type. The type change uses this to decide when share values are cached and
    // when they are restored.
    bool movesShares() const { return sharesDebit || (sharesCredit && !securityIncome); }
};

} // namespace

// ---- Sign flags ----

bool ORVCAccountingTransactionEditor::negateAmounts() const
{
    // True when the stored amount has to be flipped for the sign-adjusted accessors. Without a
    // type nothing is flipped.
    const auto type = transactionType();
    if (!type)
        return false;
    // Outside security types the flip needs a type that debits the account and does not credit it:
    // a stored -50 then reads as 50. A type with both flags or neither shows the stored sign.
    if (!type->securityRequired())
        return type->accountDebit() && !type->accountCredit();
    const qint64 base = type->baseType();
    if (ORVCAccountingBaseTypeFlags::securityIncomeTransactionType(base))
        return false;
    // The remaining security types flip unless they debit shares without crediting them, so a type
    // with neither share flag flips as well.
    return !(ORVCAccountingBaseTypeFlags::sharesDebit(base) && !ORVCAccountingBaseTypeFlags::sharesCredit(base));
}

// Follows negateAmounts(), except that distribution type 2 on the primary line item's security
// data reverses the answer for a security type. If there is no security data, the plain answer
// stands.
bool ORVCAccountingTransactionEditor::negateLineItems() const
{
    const bool negate = negateAmounts();
    const auto type = transactionType();
    if (!type || !type->securityRequired() || !m_primaryAccountLineItem)
        return negate;
    const auto security = orvcSecurityData(m_primaryAccountLineItem->securityLineItem());
    return security && security->distributionType() == 2 ? !negate : negate;
}

// ---- Amounts ----

orv::Decimal ORVCAccountingTransactionEditor::accountAmount() const
{
    // Without a primary line item the amount is zero, not empty, so callers cannot tell the two
    // apart here.
    return m_primaryAccountLineItem ? m_primaryAccountLineItem->accountAmount() : orv::Decimal();
}

Amount ORVCAccountingTransactionEditor::signAdjustedAccountAmount() const
{
    return negateAmounts() ? accountAmount().negated() : accountAmount();
}

// Undoes the flip of signAdjustedAccountAmount() with the same flag: for a type that only debits
// the account, 50 is written as -50. An empty amount passes through and is taken as zero by
// setAccountAmount().
void ORVCAccountingTransactionEditor::setSignAdjustedAccountAmount(const Amount& amount)
{
    setAccountAmount(negateAmounts() ? transactionEditorAmountsNegated(amount) : amount);
}

Amount ORVCAccountingTransactionEditor::increasedBalanceAmount() const
{
    return m_primaryAccountLineItem ? m_primaryAccountLineItem->increasedBalanceAmount() : std::nullopt;
}

Amount ORVCAccountingTransactionEditor::decreasedBalanceAmount() const
{
    return m_primaryAccountLineItem ? m_primaryAccountLineItem->decreasedBalanceAmount() : std::nullopt;
}

// A decrease is entered as a positive number and stored as a negative change of the account: 50
// becomes -50.
void ORVCAccountingTransactionEditor::setDecreasedBalanceAmount(const Amount& amount)
{
    setAccountAmount(transactionEditorAmountsNegated(amount));
}

// Writes the primary line item's account amount inside one editing bracket, lets the transaction
// close with the fix-up line item, then gives the selected template another chance to fill what
// the user has not claimed.
void ORVCAccountingTransactionEditor::setAccountAmount(const Amount& amount)
{
    const auto transaction = this->transaction();
    if (!transaction)
        return;
    // The dereference relies on the check above: transaction() must give null when there is no
    // primary line item.
    ORVCAccountingLineItem& primary = *m_primaryAccountLineItem;
    const orv::Decimal value = amount.value_or(orv::Decimal());
    // An unchanged value leaves the field masks alone too, so re-entering the same amount does not
    // mark it as user-edited. An empty amount compares as zero.
    if (value == primary.accountAmount())
        return;
    // Read before the write, because the branch that keeps the transaction amount needs the value
    // from before the edit.
    Amount current = primary.transactionAmount();
    const bool isFixup = m_fixupLineItem == m_primaryAccountLineItem;
    transaction->beginEditing();
    // With editable transaction amounts the line item works out the rest itself. Otherwise one of
    // the three values is passed empty to be derived: the rate if the primary line item is the
    // fix-up and may vary its rate, else the transaction amount. In the first case a transaction
    // amount of -100 and a new account amount of 80 are passed as 100 and 80, since the signs have
    // to agree. A zero on either side gives no rate, so it takes the last branch.
    if (m_canEditTransactionAmounts) {
        (void)primary.setAccountAmount(value);
    } else if (!value.isZero() && current && !current->isZero() && isFixup && primary.canVaryExchangeRate()) {
        // The transaction amount keeps its value (in the sign of the new amount); the rate follows.
        if (value.sign() != current->sign())
            current = current->negated();
        (void)primary.setTransactionAmount(current, std::nullopt, value);
    } else {
        (void)primary.setTransactionAmount(std::nullopt, primary.exchangeRate(), value);
    }
    // When the primary line item is itself the fix-up, none is named, so that the line just edited
    // is not handed over for adjustment.
    transaction->endEditingWithFixupLineItem(isFixup ? nullptr : m_fixupLineItem);
    // Has to come before the template is applied: marking takes the amount out of the autofillable
    // fields, and the template would otherwise be free to overwrite what was just entered.
    markFieldsUserEdited(ORVCAccountingTransactionFieldAmount);
    if (m_selectedTemplate)
        m_selectedTemplate->applyToLineItem(m_primaryAccountLineItem, m_autofilledFields);
    followSiblingLineItems();
}

Amount ORVCAccountingTransactionEditor::transactionAmount() const
{
    const Amount amount = m_primaryAccountLineItem ? m_primaryAccountLineItem->transactionAmount() : std::nullopt;
    return negateLineItems() ? transactionEditorAmountsNegated(amount) : amount;
}

// Applies the same flip as transactionAmount(), so a value read there can be written back
// unchanged. An empty amount is passed on as empty.
void ORVCAccountingTransactionEditor::setTransactionAmount(const Amount& amount)
{
    if (!m_primaryAccountLineItem)
        return;
    (void)m_primaryAccountLineItem->setTransactionAmount(negateLineItems() ? transactionEditorAmountsNegated(amount) : amount);
}

Amount ORVCAccountingTransactionEditor::signAdjustedTransactionAmount() const
{
    // The flip comes on top of the one in transactionAmount(), so the two cancel: a stored -50
    // reads as 50 there and as -50 here.
    return negateLineItems() ? transactionEditorAmountsNegated(transactionAmount()) : transactionAmount();
}

void ORVCAccountingTransactionEditor::setSignAdjustedTransactionAmount(const Amount& amount)
{
    setTransactionAmount(negateLineItems() ? transactionEditorAmountsNegated(amount) : amount);
}

Amount ORVCAccountingTransactionEditor::exchangeRate() const
{
    return m_primaryAccountLineItem ? m_primaryAccountLineItem->exchangeRate() : std::nullopt;
}

// Changes the rate and decides which amount gives way. The primary line item's own rules apply
// when transaction amounts are editable; otherwise the amounts are rewritten here within an
// editing bracket.
void ORVCAccountingTransactionEditor::setExchangeRate(const Amount& rate)
{
    const auto transaction = this->transaction();
    if (!transaction)
        return;
    ORVCAccountingLineItem& primary = *m_primaryAccountLineItem;
    if (m_canEditTransactionAmounts) {
        (void)primary.setExchangeRate(rate);
        return;
    }
    if (!primary.canVaryExchangeRate())
        return;
    // An empty or zero rate is replaced by one, as a zero rate could not relate the two amounts.
    const orv::Decimal value = rate && !rate->isZero() ? *rate : orv::Decimal::one();
    transaction->beginEditing();
    // The value passed empty is the one derived from the new rate. As the fix-up, the primary line
    // item keeps its transaction amount and its account amount follows; otherwise it keeps the
    // account amount, which is what the register shows, and the transaction amount follows.
    if (m_fixupLineItem == m_primaryAccountLineItem)
        (void)primary.setTransactionAmount(primary.transactionAmount(), value, std::nullopt);
    else
        (void)primary.setTransactionAmount(std::nullopt, value, primary.accountAmount());
    (void)primary.setExchangeRate(value);
    transaction->endEditingWithFixupLineItem(m_fixupLineItem);
}

bool ORVCAccountingTransactionEditor::canEditAccountAmount() const
{
    return m_primaryAccountLineItem && m_primaryAccountLineItem->canVaryAccountAmount();
}

// Without a primary line item there is nothing to check against and the amount passes. The
// validator receives the amount by reference and may adjust it.
bool ORVCAccountingTransactionEditor::validateAccountAmount(Amount& amount, orv::Error* error) const
{
    return !m_primaryAccountLineItem || m_primaryAccountLineItem->validateAccountAmount(amount, error);
}

bool ORVCAccountingTransactionEditor::validateSignAdjustedAccountAmount(Amount* amount, orv::Error* error) const
{
    // A null pointer means there is no value to check and counts as valid.
    if (!amount)
        return true;
    // The flag is taken once and used in both directions: the displayed value is flipped into the
    // stored sign, validated, and flipped back. The caller's value is replaced only on success, so
    // a rejected entry stays as it was typed.
    const bool flip = negateAmounts();
    Amount value = flip ? transactionEditorAmountsNegated(*amount) : *amount;
    if (!validateAccountAmount(value, error))
        return false;
    *amount = flip ? transactionEditorAmountsNegated(value) : value;
    return true;
}

bool ORVCAccountingTransactionEditor::validateTransactionAmount(Amount& amount, orv::Error* error) const
{
    return !m_primaryAccountLineItem || m_primaryAccountLineItem->validateTransactionAmount(amount, error);
}

bool ORVCAccountingTransactionEditor::validateSignAdjustedTransactionAmount(Amount* amount, orv::Error* error) const
{
    if (!amount)
        return true;
    const bool flip = negateAmounts();
    Amount value = flip ? transactionEditorAmountsNegated(*amount) : *amount;
    if (!validateTransactionAmount(value, error))
        return false;
    *amount = flip ? transactionEditorAmountsNegated(value) : value;
    return true;
}

bool ORVCAccountingTransactionEditor::validateExchangeRate(Amount& rate, orv::Error* error) const
{
    return !m_primaryAccountLineItem || m_primaryAccountLineItem->validateExchangeRate(rate, error);
}

// Creates the security line item if there is none yet. An empty income is written as an invalid
// QVariant rather than as zero.
void ORVCAccountingTransactionEditor::setSecurityIncome(const Amount& income)
{
    if (!m_primaryAccountLineItem)
        return;
    const auto security = m_primaryAccountLineItem->findSecurityLineItemCreate(true);
    orvcWriteSecurityValue(security, income ? QVariant::fromValue(*income) : QVariant(), QStringLiteral("income"));
}

// ---- Transaction type ----

ORVCAccountingTransactionEditor::TypeRef ORVCAccountingTransactionEditor::transactionType() const
{
    // Null stands both for no transaction and for a transaction without a type.
    const auto transaction = this->transaction();
    return transaction ? transaction->transactionType() : nullptr;
}

void ORVCAccountingTransactionEditor::setTransactionType(const TypeRef& type)
{
    internalSetTransactionType(type);
    // Runs even if the type was already the one set: choosing the same type again still claims the
    // field for the user and keeps autofill away from it.
    markFieldsUserEdited(ORVCAccountingTransactionFieldTransactionType);
}

void ORVCAccountingTransactionEditor::internalSetTransactionType(const TypeRef& type)
{
    const auto transaction = this->transaction();
    const TypeRef old = transactionType();
    // Types are compared by identity, and two null types count as equal.
    if (!transaction || type == old)
        return;
    // Taken before the new type is set, because the reshaping carries the old amount over and can
    // no longer rely on reading it afterwards.
    const orv::Decimal oldAccountAmount = accountAmount();
    const TransactionEditorTypeFlags o(old);
    const TransactionEditorTypeFlags n(type);
    // Share values are saved while the old type is still in force. This covers a switch to a type
    // without shares as well as one to an income type that credits shares, and lets a later switch
    // back restore them.
    if ((o.sharesCredit || o.sharesDebit) && !n.movesShares())
        cacheSecuirtyInfoForSecuirtyLineItem(m_primaryAccountLineItem->securityLineItem());
    // Observers hear the change through "primaryAccountLineItem.transaction.transactionType".
    (void)transaction->setTransactionType(type);
    reshapeForTypeChange(old, type, oldAccountAmount);
    followSiblingLineItems();
}

// Runs after the transaction has taken the new type, so the old state comes in through the
// arguments. The order matters: currency, then cached share values, then the amount carried over,
// and last the sign changes, which look at the values the earlier steps left.
void ORVCAccountingTransactionEditor::reshapeForTypeChange(const TypeRef& oldType, const TypeRef& newType,
                                                           const orv::Decimal& oldAccountAmount)
{
    const auto transaction = this->transaction();
    ORVCAccountingLineItem& primary = *m_primaryAccountLineItem;
    const TransactionEditorTypeFlags o(oldType);
    const TransactionEditorTypeFlags n(newType);
    // Security transactions are kept in the currency of the primary account; the sibling check
    // further down compares against this currency.
    if (n.securityRequired)
        (void)transaction->setCurrency(primary.accountCurrency());
    const orv::ManagedObjectRef security = primary.findSecurityLineItemCreate(true);
    // The counterpart of the caching in internalSetTransactionType(), for a type that brings
    // shares back.
    if (!o.movesShares() && (n.sharesCredit || n.sharesDebit))
        restoreSecuirtyInfoToSecuirtyLineItem(security);

    // On entering a security type the old account amount lives on as the security line item's
    // income or amount.
    if (!o.securityRequired && n.securityRequired) {
        orvcWriteSecurityValue(security, QVariant::fromValue(oldAccountAmount),
                               n.securityIncome ? QStringLiteral("income") : QStringLiteral("amount"));
        const auto data = orvcSecurityData(primary.securityLineItem());
        // Distribution type 2 keeps its siblings. Otherwise the surplus is cut from the end: with
        // four siblings, a non-income type deletes two and an income type one.
        if (!(data && data->distributionType() == 2)) {
            const qsizetype keep = n.securityIncome ? 3 : 2;
            transaction->beginEditing();
            // The sibling list is read again after each deletion, and a refused deletion ends the
            // loop, which would otherwise not terminate.
            for (auto siblings = primary.orderedSiblingLineItems(); siblings.size() > keep; siblings = primary.orderedSiblingLineItems())
                if (!transaction->deleteLineItem(siblings.last(), nullptr))
                    break;
            // A remaining sibling whose account is in another currency loses that account but
            // stays as a line item.
            for (const auto& sibling : primary.orderedSiblingLineItems())
                if (sibling->accountCurrency() != transaction->currency())
                    sibling->setAccount(nullptr);
            transaction->endEditing();
        }
    } else if (o.securityRequired && !n.securityRequired) {
        // On leaving the security types the old amount goes back to the account, provided the
        // account amount may vary.
        if (primary.canVaryAccountAmount())
            (void)primary.setAccountAmount(oldAccountAmount);
    } else if (o.securityRequired && n.securityRequired && !o.securityIncome && n.securityIncome) {
        // Income is entered as a positive figure where the old type took money out: an account
        // amount of -500 under an account-debiting type becomes an income of 500.
        const bool negate = o.sharesCredit || o.accountDebit;
        orvcWriteSecurityValue(security, QVariant::fromValue(negate ? oldAccountAmount.negated() : oldAccountAmount),
                               QStringLiteral("income"));
    }

    // Money changes direction when the type turns it round and the amount points the old way.
    const bool moneyTurns = (o.accountDebit != n.accountDebit && o.accountCredit != n.accountCredit)
        || (o.accountDebit == o.accountCredit && n.accountDebit != n.accountCredit);
    // The amount is read again here, as the steps above may already have turned it. Going from a
    // debit-only to a credit-only type with -50, the sign disagrees with the credit and is turned;
    // with 50 it is left alone.
    if (moneyTurns && (primary.accountAmount().sign() > 0) != n.accountCredit && primary.canVaryAccountAmount()) {
        transaction->beginEditing();
        // The whole transaction is negated within one bracket, since turning one side alone would
        // unbalance it: -50 and 50 become 50 and -50.
        for (const auto& lineItem : transaction->orderedLineItems())
            (void)lineItem->setAccountAmount(lineItem->accountAmount().negated());
        transaction->endEditing();
    }
    // The same test as for money, on the share flags: both flags change, or the old type had them
    // equal and the new one has exactly one. For example, a change from shares debit only to
    // shares credit only qualifies.
    const bool sharesTurn = (o.sharesDebit != n.sharesDebit && o.sharesCredit != n.sharesCredit)
        || (o.sharesDebit == o.sharesCredit && n.sharesDebit != n.sharesCredit);
    if (sharesTurn && security) {
        const QVariant shares = orvcReadSecurityValue(security, QStringLiteral("shares"));
        // A missing share count is left missing instead of being written as a number.
        if (shares.isValid() && shares.canConvert<orv::Decimal>())
            orvcWriteSecurityValue(security, QVariant::fromValue(shares.value<orv::Decimal>().negated()), QStringLiteral("shares"));
    }
    // A number the user typed is no longer autofillable and survives the type change. An
    // autofilled one is replaced by the account's next number for a check and cleared for other
    // types.
    if (m_autofilledFields & ORVCAccountingTransactionFieldTransactionNumber) {
        const auto account = primary.account();
        const bool check = newType && newType->baseType() == ORVCAccountingBaseTypeCheck;
        const auto next = check && account ? nextTransactionNumber(*account) : std::nullopt;
        (void)transaction->setCheckNumber(next ? QVariant(*next) : QVariant());
    }
}

ORVCAccountingTransactionEditorType ORVCAccountingTransactionEditor::editorType() const
{
    const auto type = transactionType();
    // A missing type counts as base type 0 and ends up with the cash layout, as do codes outside
    // the ranges below, such as 106 or 305.
    const qint64 base = type ? type->baseType() : 0;
    if (base >= 100 && base <= 105)
        return ORVCAccountingTransactionEditorTypeBuySell;
    if (base == 210 || base == 211 || base == 250)
        return ORVCAccountingTransactionEditorTypeShareAdjustment;
    if (base == 212)
        return ORVCAccountingTransactionEditorTypeShareTransfer;
    if ((base >= 300 && base <= 304) || base == 310)
        return ORVCAccountingTransactionEditorTypeIncome;
    return ORVCAccountingTransactionEditorTypeCash;
}

bool ORVCAccountingTransactionEditor::negateSecuirtyShares() const
{
    const TransactionEditorTypeFlags flags(transactionType());
    // Without a security the sign follows the account flags, and a credit-only type flips. For
    // security types it is the shares debit that flips, which is the case where negateAmounts()
    // does not.
    if (!flags.securityRequired)
        return flags.accountCredit && !flags.accountDebit;
    if (flags.securityIncome)
        return false;
    return flags.sharesDebit && !flags.sharesCredit;
}

QList<qint64> ORVCAccountingTransactionEditor::validSecurityDistributionTypes() const
{
    // Type 1 is offered in every case, even without a transaction type, so the list is not empty
    // and starts with it.
    QList<qint64> types{1};
    const auto type = transactionType();
    if (type && type->canTransferSecurityValue())
        types.append(2);
    if (type && type->canReinvestSecurityValue())
        types.append(3);
    return types;
}

// The list runs from the most recently edited field to the least recent. It is filled on first
// use, so before any edit commission counts as the latest and amount as the oldest.
const QList<ORVCAccountingSecurityEditorField>& ORVCAccountingTransactionEditor::editSecurityFieldOrder()
{
    if (m_editSecurityFieldOrder.isEmpty())
        m_editSecurityFieldOrder = {ORVCAccountingSecurityEditorFieldCommission, ORVCAccountingSecurityEditorFieldPricePerShare,
                                    ORVCAccountingSecurityEditorFieldShares, ORVCAccountingSecurityEditorFieldAmount};
    return m_editSecurityFieldOrder;
}

// Moves the edited field to the front and returns the one behind it, the field edited before.
// Starting from the default order, editing shares gives shares, commission, price, amount and
// returns commission; editing the amount next returns shares.
ORVCAccountingSecurityEditorField
ORVCAccountingTransactionEditor::fieldToFixForEditedSecurityField(ORVCAccountingSecurityEditorField edited)
{
    // Called for its side effect: the list must hold its four fields before the lookup and the
    // access to the second entry.
    editSecurityFieldOrder();
    const qsizetype position = m_editSecurityFieldOrder.indexOf(edited);
    // A field already in front stays there, so repeated edits of one field keep returning the same
    // partner. A field not in the list changes nothing.
    if (position > 0)
        m_editSecurityFieldOrder.move(position, 0);
    return m_editSecurityFieldOrder.at(1);
}

// ---- Autofill ----

void ORVCAccountingTransactionEditor::setSelectedTemplate(const TemplateRef& transactionTemplate)
{
    const auto type = transactionType();
    // Templates are not selected on security transactions, where the call leaves the current
    // selection as it is.
    if ((type && type->securityRequired()) || transactionTemplate == m_selectedTemplate)
        return;
    willChangeValueForKey(QStringLiteral("selectedTemplate"));
    m_selectedTemplate = transactionTemplate;
    didChangeValueForKey(QStringLiteral("selectedTemplate"));
    // The title is masked out, so choosing a template does not replace the payee text here.
    // Clearing the selection instead reverts the fields that are still autofillable.
    if (transactionTemplate)
        transactionTemplate->applyToLineItem(m_primaryAccountLineItem, m_autofilledFields & ~ORVCAccountingTransactionFieldTitle);
    else
        revertAutofilledFields(m_autofilledFields);
    followSiblingLineItems();
}

// Puts the initial values back for the fields in the mask. The mask is a copy, so later changes to
// the editor's own masks do not alter which steps run.
void ORVCAccountingTransactionEditor::revertAutofilledFields(ORVCAccountingTransactionFieldOptions mask)
{
    const auto transaction = this->transaction();
    if (!transaction)
        return;
    // The type goes first because setTransactionAmount() picks its sign from the type in force.
    // The internal setter is used so that reverting does not mark the type as user-edited.
    if (mask & ORVCAccountingTransactionFieldTransactionType)
        internalSetTransactionType(m_initialTransactionType);
    if (mask & ORVCAccountingTransactionFieldAmount)
        setTransactionAmount(m_initialTransactionAmount);
    if (mask & ORVCAccountingTransactionFieldLineItems) {
        transaction->beginEditing();
        ORVCAccountingLineItem& primary = *m_primaryAccountLineItem;
        // Deletes split line items from the end until one sibling is left.
        for (qsizetype count = primary.orderedSiblingLineItems().size(); count >= 2;) {
            // Never before the first split editor: the income-category line item of a security
            // income transaction is a sibling without a split editor.
            qsizetype index = m_orderedSplitLineItems.size() - 1;
            // The fix-up line item is passed over at the end of the list: with editors A, B and C,
            // where C is the fix-up, B is deleted first.
            if (index >= 0 && m_orderedSplitLineItems.at(index)->accountingLineItem() == m_fixupLineItem)
                --index;
            if (index < 0)
                break;
            deleteLineItem(m_orderedSplitLineItems.at(index));
            const qsizetype remaining = primary.orderedSiblingLineItems().size();
            if (remaining >= count)
                break; // refused: stop rather than loop
            count = remaining;
        }
        const auto siblings = primary.orderedSiblingLineItems();
        transaction->endEditingWithFixupLineItem(siblings.isEmpty() ? nullptr : siblings.last());
        // The initial account and memo describe a single detail line, so they are restored only if
        // exactly one sibling is left.
        if (siblings.size() == 1) {
            siblings.first()->setAccount(m_initialDetailAccount);
            (void)siblings.first()->setMemo(m_initialDetailMemo);
        }
    }
    if (mask & ORVCAccountingTransactionFieldNote)
        (void)transaction->setNote(m_initialNote);
    followSiblingLineItems();
}
