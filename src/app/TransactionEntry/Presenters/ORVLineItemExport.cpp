/*
 * Computes the values by which a register sorts and shows line items, adding two amounts the model
 * has no key for. sortValueForKey answers a single question directly, while SortKeyReader analyses
 * a key once in its constructor and then reads it from many line items. The reader remembers, per
 * step of the path, the entity last seen and its property slot, and falls back to lookup by name
 * when no slot applies. Its const methods write that cache, so one reader must not be used from
 * two threads at once.
 */
#include "TransactionEntry/Presenters/ORVLineItemExport.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObject.h"

namespace ORVLineItemExport {

std::optional<orv::Decimal> foreignWidthdrawAmount(const ORVCAccountingLineItem& lineItem)
{
    if (!lineItem.canVaryExchangeRate())
        return std::nullopt;
    // A missing amount and a zero amount both give none, so zero appears in neither column. An
    // amount of -12.50 comes back as 12.50, because the column already says which direction the
    // money went.
    const auto amount = lineItem.transactionAmount();
    if (!amount || amount->sign() >= 0)
        return std::nullopt;
    return amount->negated();
}

std::optional<orv::Decimal> foreignDepositAmount(const ORVCAccountingLineItem& lineItem)
{
    if (!lineItem.canVaryExchangeRate())
        return std::nullopt;
    // The mirror of the withdrawal: the sign is already positive, so the amount is returned as it
    // is.
    const auto amount = lineItem.transactionAmount();
    if (!amount || amount->sign() <= 0)
        return std::nullopt;
    return amount;
}

orv::SortDescriptor sortDescriptorForForeignWidthdrawAmountAscending(bool ascending)
{
    return orv::SortDescriptor(foreignWidthdrawAmountKey, ascending);
}

orv::SortDescriptor sortDescriptorForForeignDepositAmountAscending(bool ascending)
{
    return orv::SortDescriptor(foreignDepositAmountKey, ascending);
}

// The foreign keys must be caught before the model is asked, since they are computed here. A
// missing foreign amount becomes an invalid QVariant, not zero, so it stays distinct from a real
// amount.
QVariant sortValueForKey(const ORVCAccountingLineItem& lineItem, const QString& key)
{
    std::optional<orv::Decimal> foreign;
    if (key == foreignWidthdrawAmountKey)
        foreign = foreignWidthdrawAmount(lineItem);
    else if (key == foreignDepositAmountKey)
        foreign = foreignDepositAmount(lineItem);
    else
        return lineItem.valueForKeyPath(key);
    return foreign ? QVariant::fromValue(*foreign) : QVariant();
}

// Chooses the reading strategy for the key. "pTransaction.pTitle", for example, becomes
// Kind::Steps with m_throughTransaction set and the single step "pTitle".
SortKeyReader::SortKeyReader(const QString& key) : m_key(key)
{
    if (key == foreignWidthdrawAmountKey) {
        m_kind = Kind::ForeignWithdrawal;
        return;
    }
    if (key == foreignDepositAmountKey) {
        m_kind = Kind::ForeignDeposit;
        return;
    }
    // An operator step such as "@sum" cannot be walked one object at a time, so finding one leaves
    // m_kind at its initial Path, and valueFor then uses the unsplit m_key.
    m_steps = key.split(QLatin1Char('.'));
    for (const QString& step : std::as_const(m_steps))
        if (step.startsWith(QLatin1Char('@')))
            return; // Kind::Path
    m_kind = Kind::Steps;
    // The size test keeps a bare "pTransaction" as an ordinary step, which yields the transaction
    // object itself; removing it would leave no step to read.
    m_throughTransaction = m_steps.size() > 1 && m_steps.constFirst() == QLatin1String("pTransaction");
    if (m_throughTransaction)
        m_steps.removeFirst();
    // Only the store's own names: a plain key may be answered by the entity class itself.
    for (const QString& step : std::as_const(m_steps))
        m_storedSteps.append(step.size() > 1 && step.at(0) == QLatin1Char('p') && step.at(1).isUpper());
    // Sized after the transaction step is removed, so that m_steps, m_storedSteps and m_slots
    // share the same indexes.
    m_slots.resize(m_steps.size());
}

// Reads one step from an object, by slot where possible. A plain name, an object without an
// entity, a name without a slot and a to-many relationship all end at valueForKey.
QVariant SortKeyReader::stepValue(const orv::ManagedObject& object, qsizetype step) const
{
    if (m_storedSteps[step] && object.entity()) {
        StepSlot& cached = m_slots[step];
        // A changed entity replaces the cached slot. A failed lookup is cached as well, so a null
        // slot is not searched for again while the entity stays the same.
        if (cached.entity != object.entity())
            cached = {object.entity(), object.entity()->slotNamed(m_steps[step])};
        if (cached.slot) {
            switch (cached.slot->kind) {
            case orv::PropertySlot::Kind::Attribute:
                return object.valueInSlot(*cached.slot);
            case orv::PropertySlot::Kind::ToOne:
                return orv::variantFromObject(object.objectInSlot(*cached.slot));
            case orv::PropertySlot::Kind::ToMany:
                break;
            }
        }
    }
    return object.valueForKey(m_steps[step]);
}

// Serves only keys of one stored step on the line item itself. The pointer refers to the line
// item's own storage, so use it before that value changes or the line item goes away.
const QVariant* SortKeyReader::ownValueInPlace(const ORVCAccountingLineItem& lineItem) const
{
    if (m_kind != Kind::Steps || m_throughTransaction || m_steps.size() != 1 || !m_storedSteps[0] || !lineItem.entity())
        return nullptr;
    StepSlot& cached = m_slots[0];
    if (cached.entity != lineItem.entity())
        cached = {lineItem.entity(), lineItem.entity()->slotNamed(m_steps[0])};
    return cached.slot && cached.slot->kind == orv::PropertySlot::Kind::Attribute ? &lineItem.valueInSlot(*cached.slot) : nullptr;
}

QVariant SortKeyReader::valueFor(const ORVCAccountingLineItem& lineItem) const
{
    // The transaction is fetched only for paths that need it, and the shared pointer keeps it
    // alive during the call below.
    const auto transaction = m_throughTransaction ? lineItem.transaction() : nullptr;
    return valueFor(lineItem, transaction.get());
}

QVariant SortKeyReader::valueFor(const ORVCAccountingLineItem& lineItem, const ORVCAccountingTransaction* transaction) const
{
    switch (m_kind) {
    case Kind::ForeignWithdrawal:
    case Kind::ForeignDeposit: {
        const std::optional<orv::Decimal> foreign =
            m_kind == Kind::ForeignWithdrawal ? foreignWidthdrawAmount(lineItem) : foreignDepositAmount(lineItem);
        return foreign ? QVariant::fromValue(*foreign) : QVariant();
    }
    case Kind::Path:
        return lineItem.valueForKeyPath(m_key);
    case Kind::Steps:
        break;
    }
    // Without a transaction the path has no starting point, so the value is invalid, as for a
    // missing amount.
    if (m_throughTransaction && !transaction)
        return {};
    // The cast gives both branches the common base type, which the conditional needs to bind a
    // reference without copying.
    QVariant current = stepValue(m_throughTransaction ? static_cast<const orv::ManagedObject&>(*transaction) : lineItem, 0);
    qsizetype step = 1;
    // Stops at the first invalid value, so a missing object in the middle of a path gives an
    // invalid result. Managed objects go on through the slot cache, other values through the
    // generic lookup.
    for (; step < m_steps.size() && current.isValid(); ++step) {
        const auto object = std::dynamic_pointer_cast<orv::ManagedObject>(orv::objectFromVariant(current));
        current = object ? stepValue(*object, step) : orv::valueForKey(current, m_steps[step]);
    }
    return current;
}

bool isPrimaryAccount(const ORVCAccountingAccountBase& account)
{
    return account.accountKind() == 1;
}

} // namespace ORVLineItemExport
