/*
 * Edits one transaction template through key-value coding: setters write to the template, and the
 * editor's line editors and currency are refreshed from what the template reports back. Assigning
 * a template registers two observers whose initial notifications fill both at once, so the context
 * has to be in place before the template. Amounts, type and negation are not stored here but read
 * from the template on request, and a dependency table tells observers when they change. Adding or
 * deleting a line also refreshes the line editors directly, and commitEdit saves through the
 * context.
 */
#include "Accounting/Templates/Editors/ORVCAccountingTransactionTemplateEditor.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBaseClassTables.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Templates/Editors/ORVCAccountingTransactionEditor.h"
#include "platform/store/ManagedObjectContext.h"

#include <QHash>

namespace {

// The addresses of these two arrays identify the observations, and their text is not compared.
// Adding, removing and receiving must use the same array.
char templateEditorOrderedLineItemsChangedContext[] = "ORVCAccountingTransactionTemplateEditorOrderedLineItemsChangedContext";
char templateEditorCurrencyChangedContext[] = "ORVCAccountingTransactionTemplateEditorCurrencyChangedContext";

using Amount = ORVCAccountingTransactionTemplateEditor::Amount;

QVariant templateEditorVariant(const Amount& amount)
{
    return amount ? QVariant::fromValue(*amount) : QVariant();
}

// A value that cannot be converted to a decimal is treated as nil, which the setters then receive
// as a cleared amount.
Amount templateEditorAmount(const QVariant& value)
{
    return value.isValid() && value.canConvert<orv::Decimal>() ? Amount(value.value<orv::Decimal>()) : std::nullopt;
}

} // namespace

std::shared_ptr<ORVCAccountingTransactionTemplateEditor>
ORVCAccountingTransactionTemplateEditor::transactionTemplateEditorInContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                            const TemplateRef& transactionTemplate)
{
    auto editor = std::make_shared<ORVCAccountingTransactionTemplateEditor>();
    // The context comes first because setting the template triggers followCurrency at once, and
    // that returns without a currency when there is no context.
    editor->setContext(context);
    editor->setTransactionTemplate(transactionTemplate);
    return editor;
}

ORVCAccountingTransactionTemplateEditor::~ORVCAccountingTransactionTemplateEditor()
{
    // The template was given a raw pointer to this editor, so the observations must end before the
    // editor goes away.
    stopObserving();
}

// Must mirror the two registrations in setTransactionTemplate, with the same key paths and
// contexts. It does not reset m_transactionTemplate, which the caller has to replace afterwards.
void ORVCAccountingTransactionTemplateEditor::stopObserving()
{
    if (!m_transactionTemplate)
        return;
    m_transactionTemplate->removeObserver(this, QStringLiteral("currencyID"), templateEditorCurrencyChangedContext);
    m_transactionTemplate->removeObserver(this, QStringLiteral("orderedLineItems"), templateEditorOrderedLineItemsChangedContext);
}

void ORVCAccountingTransactionTemplateEditor::setTransactionTemplate(const TemplateRef& transactionTemplate)
{
    // Setting the same template again would otherwise register both observers anew.
    if (transactionTemplate == m_transactionTemplate)
        return;
    // Has to run while m_transactionTemplate still refers to the old template, since that is where
    // the observers are removed.
    stopObserving();
    willChangeValueForKey(QStringLiteral("transactionTemplate"));
    m_transactionTemplate = transactionTemplate;
    didChangeValueForKey(QStringLiteral("transactionTemplate"));
    if (!transactionTemplate) {
        // Without a template the line editors are dropped, while the last currency stays.
        setLineItems({});
        return;
    }
    // The initial option makes each registration notify straight away, so no separate first load
    // is needed. The member is already set by then, as the handlers read the template from it.
    const auto options = orv::KeyValueObservingOptionNew | orv::KeyValueObservingOptionInitial;
    transactionTemplate->addObserver(this, QStringLiteral("orderedLineItems"), options, templateEditorOrderedLineItemsChangedContext);
    transactionTemplate->addObserver(this, QStringLiteral("currencyID"), options, templateEditorCurrencyChangedContext);
}

void ORVCAccountingTransactionTemplateEditor::observeValueForKeyPath(const QString&, orv::KeyValueCoding*, const orv::KeyValueChange&,
                                                                     void* context)
{
    if (context == templateEditorOrderedLineItemsChangedContext)
        followLineItems();
    else if (context == templateEditorCurrencyChangedContext)
        followCurrency();
}

void ORVCAccountingTransactionTemplateEditor::followLineItems()
{
    // The present editors are passed in along with the template's lines, so the new list is worked
    // out from both.
    if (m_transactionTemplate)
        setLineItems(orvcLineItemTemplateEditorsFollowing(m_lineItems, m_transactionTemplate->orderedLineItems()));
}

void ORVCAccountingTransactionTemplateEditor::followCurrency()
{
    // A template without a currency id keeps the currency last seen.
    if (!m_transactionTemplate || m_transactionTemplate->currencyID().isNull() || !m_context)
        return;
    willChangeValueForKey(QStringLiteral("transactionCurrency"));
    m_transactionCurrency = m_context->currencyForId(m_transactionTemplate->currencyID());
    didChangeValueForKey(QStringLiteral("transactionCurrency"));
}

void ORVCAccountingTransactionTemplateEditor::setLineItems(const QList<ORVCAccountingLineItemTemplateEditorRef>& lineItems)
{
    // The list can be refreshed twice for one change, by the observer and by a direct call after
    // adding or deleting. An equal list ends here without a second notification.
    if (lineItems == m_lineItems)
        return;
    willChangeValueForKey(QStringLiteral("lineItems"));
    m_lineItems = lineItems;
    didChangeValueForKey(QStringLiteral("lineItems"));
}

// Writes just the id to the template. The editor's own currency follows through the currencyID
// observer, and a null currency is ignored.
void ORVCAccountingTransactionTemplateEditor::setTransactionCurrency(const CurrencyRef& currency)
{
    if (m_transactionTemplate && currency)
        (void)m_transactionTemplate->setCurrencyID(currency->uniqueId());
}

bool ORVCAccountingTransactionTemplateEditor::canEditTransactionCurrency() const
{
    // With a single active currency there is nothing to choose from.
    return m_context && m_context->orderedActiveCurrencies().size() > 1;
}

ORVCAccountingTransactionTemplateEditor::TypeRef ORVCAccountingTransactionTemplateEditor::transactionType() const
{
    return m_transactionTemplate ? m_transactionTemplate->transactionType() : nullptr;
}

void ORVCAccountingTransactionTemplateEditor::setTransactionType(const TypeRef& type)
{
    if (m_transactionTemplate)
        orvcSetTemplateTransactionTypeTurningAmounts(*m_transactionTemplate, type);
}

// Offers the types valid for the cash account class, whatever the template holds. The table's
// unsigned base types are converted to the signed form the lookup takes.
QList<ORVCAccountingTransactionTemplateEditor::TypeRef> ORVCAccountingTransactionTemplateEditor::validTransactionTypes() const
{
    if (!m_context)
        return {};
    QList<qint64> baseTypes;
    for (const quint64 base : ORVCAccountingAccountBaseClassTables::validTransactionBaseTypesForAccountClass(ORVCAccountClassCash))
        baseTypes.append(qint64(base));
    return transactionTypesForBaseTypes(*m_context, baseTypes);
}

// True only for a type that debits the account and does not credit it. A type that does both, or a
// missing type, leaves amounts as stored.
bool ORVCAccountingTransactionTemplateEditor::negateAmounts() const
{
    const auto type = transactionType();
    return type && type->accountDebit() && !type->accountCredit();
}

// For a debit-only type a stored -40 is shown as 40. A missing amount stays nil.
Amount ORVCAccountingTransactionTemplateEditor::transactionAmount() const
{
    const Amount amount = m_transactionTemplate ? m_transactionTemplate->amount() : std::nullopt;
    return amount && negateAmounts() ? Amount(amount->negated()) : amount;
}

Amount ORVCAccountingTransactionTemplateEditor::increasedBalanceAmount() const
{
    return m_transactionTemplate ? m_transactionTemplate->increasedBalanceAmount() : std::nullopt;
}

void ORVCAccountingTransactionTemplateEditor::setIncreasedBalanceAmount(const Amount& amount)
{
    if (m_transactionTemplate)
        (void)m_transactionTemplate->setIncreasedBalanceAmount(amount);
}

Amount ORVCAccountingTransactionTemplateEditor::decreasedBalanceAmount() const
{
    return m_transactionTemplate ? m_transactionTemplate->decreasedBalanceAmount() : std::nullopt;
}

void ORVCAccountingTransactionTemplateEditor::setDecreasedBalanceAmount(const Amount& amount)
{
    if (m_transactionTemplate)
        (void)m_transactionTemplate->setDecreasedBalanceAmount(amount);
}

bool ORVCAccountingTransactionTemplateEditor::commitEdit(orv::Error* error)
{
    // Changes are saved through the context, so without one the call fails with a no-edit error.
    if (!m_context)
        return orv::setError(error,
                             orv::Error::make(ORVCAccountingTransactionEditorErrorDomain, ORVCAccountingTransactionEditorErrorNoEdit,
                                              QStringLiteral("There is no template being edited.")));
    return m_context->commitChanges(error);
}

// Returns the editor of the new line, or null when there is no template or no editor for the line
// is found.
ORVCAccountingLineItemTemplateEditorRef ORVCAccountingTransactionTemplateEditor::addNewLineItemTemplate()
{
    if (!m_transactionTemplate)
        return nullptr;
    const auto line = m_transactionTemplate->insertNewLineItemTemplate();
    // Refreshed directly so that the new line has its editor before the search below.
    followLineItems();
    for (const auto& editor : std::as_const(m_lineItems))
        if (line && editor->lineItem() == line)
            return editor;
    return nullptr;
}

void ORVCAccountingTransactionTemplateEditor::deleteLineItemTemplate(const ORVCAccountingLineItemTemplateEditor::LineRef& line)
{
    if (!m_transactionTemplate)
        return;
    m_transactionTemplate->beginEditing();
    (void)m_transactionTemplate->deleteLineItemTemplate(line, nullptr);
    // Ends the edit and has the transaction amount recalculated after the deletion. This also runs
    // when the deletion was refused, so the beginEditing above is always matched.
    m_transactionTemplate->endEditingAndRecalculateTransactionAmount(true);
    if (m_context)
        m_context->managedObjectContext()->processPendingChanges();
    followLineItems();
}

// Answers the editor's own keys, wrapping objects and nil amounts as variants. Other keys go to
// the base class.
QVariant ORVCAccountingTransactionTemplateEditor::valueForKey(const QString& key) const
{
    if (key == QStringLiteral("transactionTemplate"))
        return orv::variantFromObject(m_transactionTemplate);
    if (key == QStringLiteral("context"))
        return QVariant::fromValue(m_context);
    if (key == QStringLiteral("lineItems"))
        return orv::variantListFromObjects(m_lineItems);
    if (key == QStringLiteral("transactionCurrency"))
        return orv::variantFromObject(m_transactionCurrency);
    if (key == QStringLiteral("transactionType"))
        return orv::variantFromObject(transactionType());
    if (key == QStringLiteral("negateAmounts"))
        return negateAmounts();
    if (key == QStringLiteral("transactionAmount"))
        return templateEditorVariant(transactionAmount());
    if (key == QStringLiteral("increasedBalanceAmount"))
        return templateEditorVariant(increasedBalanceAmount());
    if (key == QStringLiteral("decreasedBalanceAmount"))
        return templateEditorVariant(decreasedBalanceAmount());
    if (key == QStringLiteral("canEditTransactionCurrency"))
        return canEditTransactionCurrency();
    if (key == QStringLiteral("validTransactionTypes"))
        return orv::variantListFromObjects(validTransactionTypes());
    return orv::KeyValueCoding::valueForKey(key);
}

// The four keys handled here report success even when the setter ignored the value, as with a null
// currency or no template. An object of the wrong class arrives at the setter as null.
bool ORVCAccountingTransactionTemplateEditor::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == QStringLiteral("transactionCurrency"))
        setTransactionCurrency(std::dynamic_pointer_cast<ORVCAccountingCurrency>(orv::objectFromVariant(value)));
    else if (key == QStringLiteral("transactionType"))
        setTransactionType(std::dynamic_pointer_cast<ORVCAccountingTransactionType>(orv::objectFromVariant(value)));
    else if (key == QStringLiteral("increasedBalanceAmount"))
        setIncreasedBalanceAmount(templateEditorAmount(value));
    else if (key == QStringLiteral("decreasedBalanceAmount"))
        setDecreasedBalanceAmount(templateEditorAmount(value));
    else
        return orv::KeyValueCoding::setValueForKey(value, key, error);
    return true;
}

bool ORVCAccountingTransactionTemplateEditor::automaticallyNotifiesObserversForKey(const QString& key) const
{
    // The currency is announced by hand in followCurrency, so an automatic notification would
    // report the same change twice. The amount has no setter here and is announced through the
    // keys it depends on.
    return key != QStringLiteral("transactionAmount") && key != QStringLiteral("transactionCurrency");
}

QStringList ORVCAccountingTransactionTemplateEditor::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    // Dependencies chain: a new transaction type affects negateAmounts, and through it
    // transactionAmount, whose sign may turn although the stored amount is the same. The table is
    // built once, on first use.
    static const QHash<QString, QStringList> dependencies = {
        {QStringLiteral("transactionAmount"), {QStringLiteral("transactionTemplate.amount"), QStringLiteral("negateAmounts")}},
        {QStringLiteral("increasedBalanceAmount"), {QStringLiteral("transactionTemplate.increasedBalanceAmount")}},
        {QStringLiteral("decreasedBalanceAmount"), {QStringLiteral("transactionTemplate.decreasedBalanceAmount")}},
        {QStringLiteral("transactionType"), {QStringLiteral("transactionTemplate.transactionType")}},
        {QStringLiteral("negateAmounts"), {QStringLiteral("transactionTemplate.transactionType")}},
    };
    // A key that is not in the table gets an empty list.
    return dependencies.value(key);
}
