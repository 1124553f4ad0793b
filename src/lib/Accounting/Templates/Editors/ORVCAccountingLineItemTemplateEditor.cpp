/*
 * Shows one template line through key-value coding with the sign the user expects. Amounts leave
 * through transactionAmount() and return through setTransactionAmount(); both ask negateAmounts(),
 * so a value written and read back under the same type keeps its sign. The increased and decreased
 * balance amounts pass through unturned. Without a line item the amount getters answer zero or nil
 * and the amount setters do nothing. Two free functions work on a whole template: one matches
 * editors to its lines, the other changes its type and turns the line amounts when the direction
 * of the money requires it.
 */
#include "Accounting/Templates/Editors/ORVCAccountingLineItemTemplateEditor.h"

#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"

#include <QHash>

namespace {

using Amount = ORVCAccountingLineItemTemplateEditor::Amount;

QVariant lineTemplateEditorVariant(const Amount& amount)
{
    return amount ? QVariant::fromValue(*amount) : QVariant();
}

// An invalid variant, or one that cannot become a Decimal, turns into nil, and setValueForKey
// passes that nil on as the new amount.
Amount lineTemplateEditorAmount(const QVariant& value)
{
    return value.isValid() && value.canConvert<orv::Decimal>() ? Amount(value.value<orv::Decimal>()) : std::nullopt;
}

} // namespace

std::shared_ptr<ORVCAccountingLineItemTemplateEditor> ORVCAccountingLineItemTemplateEditor::create(const LineRef& lineItem)
{
    auto editor = std::make_shared<ORVCAccountingLineItemTemplateEditor>();
    // Assigned without change notices, since nobody can observe an editor that has not been handed
    // out yet.
    editor->m_lineItem = lineItem;
    return editor;
}

void ORVCAccountingLineItemTemplateEditor::setLineItem(const LineRef& lineItem)
{
    if (lineItem == m_lineItem)
        return;
    willChangeValueForKey(QStringLiteral("lineItem"));
    m_lineItem = lineItem;
    didChangeValueForKey(QStringLiteral("lineItem"));
}

// The type is looked up afresh on each call, so the sign follows a type change at once. A missing
// line, template or type gives false, as does a type with both flags set or neither.
bool ORVCAccountingLineItemTemplateEditor::negateAmounts() const
{
    const auto owner = m_lineItem ? m_lineItem->transactionTemplate() : nullptr;
    const auto type = owner ? owner->transactionType() : nullptr;
    return type && type->accountCredit() && !type->accountDebit();
}

orv::Decimal ORVCAccountingLineItemTemplateEditor::transactionAmount() const
{
    const orv::Decimal amount = m_lineItem ? m_lineItem->transactionAmount().value_or(orv::Decimal()) : orv::Decimal();
    return negateAmounts() ? amount.negated() : amount;
}

// Mirrors the getter: for a deposit, an entered 50 is stored as -50 and read back as 50. Nil is
// stored as nil, which the getter then shows as zero.
void ORVCAccountingLineItemTemplateEditor::setTransactionAmount(const Amount& amount)
{
    if (!m_lineItem)
        return;
    const Amount stored = amount && negateAmounts() ? Amount(amount->negated()) : amount;
    (void)m_lineItem->setTransactionAmount(stored);
}

Amount ORVCAccountingLineItemTemplateEditor::increasedBalanceAmount() const
{
    return m_lineItem ? m_lineItem->increasedBalanceAmount() : std::nullopt;
}

void ORVCAccountingLineItemTemplateEditor::setIncreasedBalanceAmount(const Amount& amount)
{
    if (m_lineItem)
        (void)m_lineItem->setIncreasedBalanceAmount(amount);
}

Amount ORVCAccountingLineItemTemplateEditor::decreasedBalanceAmount() const
{
    return m_lineItem ? m_lineItem->decreasedBalanceAmount() : std::nullopt;
}

void ORVCAccountingLineItemTemplateEditor::setDecreasedBalanceAmount(const Amount& amount)
{
    if (m_lineItem)
        (void)m_lineItem->setDecreasedBalanceAmount(amount);
}

QVariant ORVCAccountingLineItemTemplateEditor::valueForKey(const QString& key) const
{
    if (key == QStringLiteral("lineItem"))
        return orv::variantFromObject(m_lineItem);
    if (key == QStringLiteral("negateAmounts"))
        return negateAmounts();
    if (key == QStringLiteral("transactionAmount"))
        return QVariant::fromValue(transactionAmount());
    if (key == QStringLiteral("increasedBalanceAmount"))
        return lineTemplateEditorVariant(increasedBalanceAmount());
    if (key == QStringLiteral("decreasedBalanceAmount"))
        return lineTemplateEditorVariant(decreasedBalanceAmount());
    return orv::KeyValueCoding::valueForKey(key);
}

bool ORVCAccountingLineItemTemplateEditor::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == QStringLiteral("transactionAmount"))
        setTransactionAmount(lineTemplateEditorAmount(value));
    else if (key == QStringLiteral("increasedBalanceAmount"))
        setIncreasedBalanceAmount(lineTemplateEditorAmount(value));
    else if (key == QStringLiteral("decreasedBalanceAmount"))
        setDecreasedBalanceAmount(lineTemplateEditorAmount(value));
    else if (key == QStringLiteral("lineItem"))
        setLineItem(std::dynamic_pointer_cast<ORVCAccountingLineItemTemplate>(orv::objectFromVariant(value)));
    else
        return orv::KeyValueCoding::setValueForKey(value, key, error);
    return true;
}

bool ORVCAccountingLineItemTemplateEditor::automaticallyNotifiesObserversForKey(const QString& key) const
{
    return key != QStringLiteral("transactionAmount") && key != QStringLiteral("transactionCurrency");
}

// transactionAmount is excluded from automatic notices, so its changes are announced through the
// paths named here. It depends on negateAmounts as well, because a new type can flip the shown
// sign while the stored amount stays the same.
QStringList ORVCAccountingLineItemTemplateEditor::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    static const QHash<QString, QStringList> dependencies = {
        {QStringLiteral("negateAmounts"), {QStringLiteral("lineItem.transactionTemplate.transactionType")}},
        {QStringLiteral("transactionAmount"), {QStringLiteral("lineItem.pTransactionAmount"), QStringLiteral("negateAmounts")}},
        {QStringLiteral("increasedBalanceAmount"), {QStringLiteral("lineItem.increasedBalanceAmount")}},
        {QStringLiteral("decreasedBalanceAmount"), {QStringLiteral("lineItem.decreasedBalanceAmount")}},
    };
    return dependencies.value(key);
}

QList<ORVCAccountingLineItemTemplateEditorRef>
orvcLineItemTemplateEditorsFollowing(const QList<ORVCAccountingLineItemTemplateEditorRef>& current,
                                     const QList<ORVCAccountingLineItemTemplateEditor::LineRef>& lines)
{
    // Lines are matched by identity. With editors for A and B and lines B and C, the result is B's
    // existing editor followed by a new one for C. Unchanged lines therefore give a list equal to
    // the current one, which callers can use to detect that nothing changed. Editors in the
    // current list must not be null.
    QList<ORVCAccountingLineItemTemplateEditorRef> editors;
    for (const auto& line : lines) {
        const auto reused =
            std::find_if(current.cbegin(), current.cend(), [&line](const auto& editor) { return editor->lineItem() == line; });
        editors.append(reused != current.cend() ? *reused : ORVCAccountingLineItemTemplateEditor::create(line));
    }
    return editors;
}

void orvcSetTemplateTransactionTypeTurningAmounts(ORVCAccountingTransactionTemplate& transactionTemplate,
                                                  const std::shared_ptr<ORVCAccountingTransactionType>& type)
{
    // The old flags have to be read before setTransactionType replaces the type they come from.
    const auto old = transactionTemplate.transactionType();
    const bool oldDebit = old && old->accountDebit();
    const bool oldCredit = old && old->accountCredit();
    const bool newDebit = type && type->accountDebit();
    const bool newCredit = type && type->accountCredit();
    (void)transactionTemplate.setTransactionType(type);
    // Turns when both flags flip, as from deposit (credit) to withdrawal (debit), or when a type
    // with equal flags gives way to a one-way type. From deposit to a type with both flags only
    // the debit flag flips, so the amounts stay.
    const bool turns = (oldDebit != newDebit && oldCredit != newCredit) || (oldDebit == oldCredit && newDebit != newCredit);
    if (!turns)
        return;
    // A credit type suits an amount above zero, the others zero or below. Going from deposit to
    // withdrawal at 50, the lines are negated; at -50 they already fit.
    const bool positive = transactionTemplate.amount().value_or(orv::Decimal()).sign() > 0;
    if (newCredit == positive)
        return;
    for (const auto& line : transactionTemplate.orderedLineItems())
        (void)line->setTransactionAmount(line->transactionAmount() ? std::optional<orv::Decimal>(line->transactionAmount()->negated())
                                                                   : std::nullopt);
}
