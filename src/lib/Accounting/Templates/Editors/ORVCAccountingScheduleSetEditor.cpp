/*
 * Lets a user interface edit a schedule set together with its transaction template, line items and
 * schedules. Setting the schedule set also starts observation of its template, and the template's
 * notices rebuild two cached lists, the line editors and the ordered schedules. Edits go to the
 * set or the template, and the methods that add or delete something then refresh the matching list
 * themselves, so it is current when they return. Type, currency and amount are not cached but read
 * from the template on demand, with dependent key paths announcing their changes. Most operations
 * accept a missing set or template and then do nothing.
 */
#include "Accounting/Templates/Editors/ORVCAccountingScheduleSetEditor.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "platform/store/ManagedObjectContext.h"

#include <QHash>

namespace {

// The addresses of these arrays serve as observation contexts: observeValueForKeyPath compares
// pointers, so the text plays no part. Adding and removing an observer must use the same array.
char scheduleSetEditorOrderedLineItemsChangedContext[] = "kOrderedLineItemsChangedContext";
char scheduleSetEditorOrderedSchedulesChangedContext[] = "kOrderedScheduledTemplateSelectorsChangedContext";

} // namespace

std::shared_ptr<ORVCAccountingScheduleSetEditor>
ORVCAccountingScheduleSetEditor::scheduleSetEditorInContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                            const ORVCAccountingScheduleSetRef& scheduleSet)
{
    auto editor = std::make_shared<ORVCAccountingScheduleSetEditor>();
    editor->setContext(context);
    editor->setScheduleSet(scheduleSet);
    return editor;
}

// The template holds this editor as a raw observer pointer, so both registrations must be gone
// before the editor is.
ORVCAccountingScheduleSetEditor::~ORVCAccountingScheduleSetEditor()
{
    observeTemplate(nullptr);
}

void ORVCAccountingScheduleSetEditor::setScheduleSet(const ORVCAccountingScheduleSetRef& scheduleSet)
{
    if (scheduleSet == m_scheduleSet)
        return;
    willChangeValueForKey(QStringLiteral("scheduleSet"));
    m_scheduleSet = scheduleSet;
    didChangeValueForKey(QStringLiteral("scheduleSet"));
    // Remembered once, when the set is attached. A later setAccount leaves it alone, so
    // validateAccount can fall back to the account the set had at the start.
    m_defaultAccount = scheduleSet ? scheduleSet->account() : nullptr;
    observeTemplate(scheduleSet ? scheduleSet->transactionTemplate() : nullptr);
}

// Moves the observation from the old template to the new one and is the single place where
// m_observedTemplate changes. Passing the same template again does nothing, so callers may call it
// after any change without registering twice.
void ORVCAccountingScheduleSetEditor::observeTemplate(const TemplateRef& transactionTemplate)
{
    if (transactionTemplate == m_observedTemplate)
        return;
    if (m_observedTemplate) {
        m_observedTemplate->removeObserver(this, QStringLiteral("orderedLineItems"), scheduleSetEditorOrderedLineItemsChangedContext);
        m_observedTemplate->removeObserver(this, QStringLiteral("templateSelectors"), scheduleSetEditorOrderedSchedulesChangedContext);
    }
    willChangeValueForKey(QStringLiteral("transactionTemplate"));
    // Stored before the observers are added, because their initial notices run followLineItems and
    // followSchedules, which read this member.
    m_observedTemplate = transactionTemplate;
    didChangeValueForKey(QStringLiteral("transactionTemplate"));
    // With no template there is no initial notice, so both lists are emptied by hand here.
    if (!transactionTemplate) {
        followLineItems();
        followSchedules();
        return;
    }
    const auto options = orv::KeyValueObservingOptionNew | orv::KeyValueObservingOptionInitial;
    transactionTemplate->addObserver(this, QStringLiteral("orderedLineItems"), options, scheduleSetEditorOrderedLineItemsChangedContext);
    // The template answers its ordered schedules by function only; they change with its selectors.
    transactionTemplate->addObserver(this, QStringLiteral("templateSelectors"), options, scheduleSetEditorOrderedSchedulesChangedContext);
}

// The key path and the change are ignored: the context picks the list, which is then rebuilt from
// the template's present state. A repeated notice is therefore harmless.
void ORVCAccountingScheduleSetEditor::observeValueForKeyPath(const QString&, orv::KeyValueCoding*, const orv::KeyValueChange&,
                                                             void* context)
{
    if (context == scheduleSetEditorOrderedLineItemsChangedContext)
        followLineItems();
    else if (context == scheduleSetEditorOrderedSchedulesChangedContext)
        followSchedules();
}

void ORVCAccountingScheduleSetEditor::followLineItems()
{
    const auto lines = m_observedTemplate ? m_observedTemplate->orderedLineItems() : QList<ORVCAccountingLineItemTemplateEditor::LineRef>();
    // Editors of lines that stay are reused, so an unchanged template gives an equal list and the
    // early return below spares observers a notice. This also makes it cheap to call the method
    // directly after an edit that the observer has already handled. The order of the lines counts:
    // a mere reordering does replace the list.
    const auto editors = orvcLineItemTemplateEditorsFollowing(m_lineItems, lines);
    if (editors == m_lineItems)
        return;
    willChangeValueForKey(QStringLiteral("lineItems"));
    m_lineItems = editors;
    didChangeValueForKey(QStringLiteral("lineItems"));
}

void ORVCAccountingScheduleSetEditor::followSchedules()
{
    const auto schedules = m_observedTemplate ? m_observedTemplate->orderedScheduledTemplateSelectors() : QList<ScheduleRef>();
    if (schedules == m_orderedScheduledTemplateSelectors)
        return;
    willChangeValueForKey(QStringLiteral("orderedScheduledTemplateSelectors"));
    m_orderedScheduledTemplateSelectors = schedules;
    didChangeValueForKey(QStringLiteral("orderedScheduledTemplateSelectors"));
}

ORVCAccountingScheduleSetEditor::AccountRef ORVCAccountingScheduleSetEditor::account() const
{
    return m_scheduleSet ? m_scheduleSet->account() : nullptr;
}

// The two notices enclose the attempt and are sent even if the set refuses the account; the result
// tells the caller which it was. Without a set there is nothing to change, and that counts as
// success.
bool ORVCAccountingScheduleSetEditor::setAccount(const AccountRef& account, orv::Error* error)
{
    if (!m_scheduleSet)
        return true;
    willChangeValueForKey(QStringLiteral("account"));
    const bool set = m_scheduleSet->setAccount(account, error);
    didChangeValueForKey(QStringLiteral("account"));
    return set;
}

// Never rejects a value. An empty account is replaced in place by the default one, so a user who
// clears the field gets back the account the set was attached with. If that is null too, the value
// stays empty.
bool ORVCAccountingScheduleSetEditor::validateAccount(QVariant& account, orv::Error*) const
{
    if (!orv::objectFromVariant(account))
        account = orv::variantFromObject(m_defaultAccount);
    return true;
}

bool ORVCAccountingScheduleSetEditor::hasEffectiveEndDate() const
{
    return m_scheduleSet && m_scheduleSet->effectiveDateEnd().has_value();
}

ORVCAccountingScheduleSetEditor::TemplateRef ORVCAccountingScheduleSetEditor::transactionTemplate() const
{
    return m_scheduleSet ? m_scheduleSet->transactionTemplate() : nullptr;
}

bool ORVCAccountingScheduleSetEditor::setTransactionTemplate(const TemplateRef& transactionTemplate, orv::Error* error)
{
    if (!m_scheduleSet)
        return true;
    const bool set = m_scheduleSet->setTransactionTemplate(transactionTemplate, error);
    // Reads the template back from the set instead of using the argument, so that after a refused
    // change the editor goes on observing the template the set really has.
    observeTemplate(m_scheduleSet->transactionTemplate());
    return set;
}

ORVCAccountingScheduleSetEditor::TypeRef ORVCAccountingScheduleSetEditor::transactionType() const
{
    const auto owner = transactionTemplate();
    return owner ? owner->transactionType() : nullptr;
}

// May do more than set the type: the line amounts are negated when the new type moves money the
// other way and the template's amount does not suit it.
void ORVCAccountingScheduleSetEditor::setTransactionType(const TypeRef& type)
{
    if (const auto owner = transactionTemplate())
        orvcSetTemplateTransactionTypeTurningAmounts(*owner, type);
}

// The reverse of the line editor's rule: here a type that debits without crediting is negated. A
// withdrawal's template amount of -50 is shown as 50, while a deposit's amount is shown as stored.
// The line editor turns the deposit's lines instead.
bool ORVCAccountingScheduleSetEditor::negateAmounts() const
{
    const auto type = transactionType();
    return type && type->accountDebit() && !type->accountCredit();
}

ORVCAccountingScheduleSetEditor::Amount ORVCAccountingScheduleSetEditor::transactionAmount() const
{
    const auto owner = transactionTemplate();
    const Amount amount = owner ? owner->amount() : std::nullopt;
    return amount && negateAmounts() ? Amount(amount->negated()) : amount;
}

ORVCAccountingScheduleSetEditor::CurrencyRef ORVCAccountingScheduleSetEditor::transactionCurrency() const
{
    const auto owner = transactionTemplate();
    return owner ? owner->currency() : nullptr;
}

// A null currency is ignored, so clearing the field leaves the template's currency as it was. The
// template receives the currency's unique ID, not the object.
void ORVCAccountingScheduleSetEditor::setTransactionCurrency(const CurrencyRef& currency)
{
    const auto owner = transactionTemplate();
    if (owner && currency)
        (void)owner->setCurrencyID(currency->uniqueId());
}

// A choice needs at least two active currencies; with one, or without a context, the answer is
// false.
bool ORVCAccountingScheduleSetEditor::canEditTransactionCurrency() const
{
    return m_context && m_context->orderedActiveCurrencies().size() > 1;
}

ORVCAccountingScheduleSetEditor::ScheduleRef ORVCAccountingScheduleSetEditor::addNewScheduledTemplateSelector(orv::Error* error)
{
    if (!m_scheduleSet)
        return nullptr;
    const auto schedule = m_scheduleSet->addSchedule(error);
    // Refreshes the list before returning, so the caller can find the new schedule in it at once.
    // If the template's notice has already done so, the call changes nothing.
    followSchedules();
    return schedule;
}

bool ORVCAccountingScheduleSetEditor::deleteScheduledTemplateSelector(const ScheduleRef& schedule, orv::Error* error)
{
    if (!m_scheduleSet)
        return true;
    const bool removed = m_scheduleSet->removeSchedule(schedule, error);
    // The pending changes are processed first, so that followSchedules reads the template after
    // the removal has been worked through.
    if (m_context)
        m_context->managedObjectContext()->processPendingChanges();
    followSchedules();
    return removed;
}

ORVCAccountingLineItemTemplateEditor::LineRef ORVCAccountingScheduleSetEditor::addNewLineItemTemplate()
{
    const auto owner = transactionTemplate();
    const auto line = owner ? owner->insertNewLineItemTemplate() : nullptr;
    followLineItems();
    return line;
}

bool ORVCAccountingScheduleSetEditor::deleteLineItemTemplate(const ORVCAccountingLineItemTemplateEditor::LineRef& line, orv::Error* error)
{
    const auto owner = transactionTemplate();
    if (!owner)
        return true;
    // Counted before the deletion, because afterwards a single line could be either the
    // replacement or the survivor of two. Starting from one line, the line found afterwards gets
    // m_category; starting from two, the remaining line keeps its account.
    const qsizetype before = owner->orderedLineItems().size();
    // Every beginEditing needs its matching end call, so the outcome of the deletion is kept in a
    // variable and returned only at the bottom, after the template has recalculated its amount.
    owner->beginEditing();
    const bool deleted = owner->deleteLineItemTemplate(line, error);
    owner->endEditingAndRecalculateTransactionAmount(true);
    // The template's only line gives way to a fresh one, which books to the editor's category.
    const auto lines = owner->orderedLineItems();
    if (before == 1 && !lines.isEmpty())
        (void)lines.first()->setAccount(m_category);
    if (m_context)
        m_context->managedObjectContext()->processPendingChanges();
    followLineItems();
    return deleted;
}

// The getters capture nothing and receive the editor as an argument, so one static table serves
// all instances. The transactionTemplate key answers the observed template, not the one read from
// the set, because that is the value which changes between the two notices in observeTemplate.
QVariant ORVCAccountingScheduleSetEditor::valueForKey(const QString& key) const
{
    static const QHash<QString, std::function<QVariant(const ORVCAccountingScheduleSetEditor&)>> getters = {
        {QStringLiteral("context"), [](const ORVCAccountingScheduleSetEditor& e) { return QVariant::fromValue(e.m_context); }},
        {QStringLiteral("category"), [](const ORVCAccountingScheduleSetEditor& e) { return orv::variantFromObject(e.m_category); }},
        {QStringLiteral("defaultAccount"),
         [](const ORVCAccountingScheduleSetEditor& e) { return orv::variantFromObject(e.m_defaultAccount); }},
        {QStringLiteral("account"), [](const ORVCAccountingScheduleSetEditor& e) { return orv::variantFromObject(e.account()); }},
        {QStringLiteral("hasEffectiveEndDate"), [](const ORVCAccountingScheduleSetEditor& e) { return QVariant(e.hasEffectiveEndDate()); }},
        {QStringLiteral("negateAmounts"), [](const ORVCAccountingScheduleSetEditor& e) { return QVariant(e.negateAmounts()); }},
        {QStringLiteral("transactionAmount"),
         [](const ORVCAccountingScheduleSetEditor& e) {
             // A missing amount becomes an invalid variant, which keeps it distinct from a real
             // zero.
             const auto amount = e.transactionAmount();
             return amount ? QVariant::fromValue(*amount) : QVariant();
         }},
        {QStringLiteral("transactionCurrency"),
         [](const ORVCAccountingScheduleSetEditor& e) { return orv::variantFromObject(e.transactionCurrency()); }},
        {QStringLiteral("canEditTransactionCurrency"),
         [](const ORVCAccountingScheduleSetEditor& e) { return QVariant(e.canEditTransactionCurrency()); }},
        {QStringLiteral("transactionType"),
         [](const ORVCAccountingScheduleSetEditor& e) { return orv::variantFromObject(e.transactionType()); }},
        {QStringLiteral("transactionTemplate"),
         [](const ORVCAccountingScheduleSetEditor& e) { return orv::variantFromObject(e.m_observedTemplate); }},
        {QStringLiteral("orderedScheduledTemplateSelectors"),
         [](const ORVCAccountingScheduleSetEditor& e) {
             QVariantList list;
             for (const auto& schedule : e.m_orderedScheduledTemplateSelectors)
                 list.append(orv::variantFromObject(schedule));
             return QVariant(list);
         }},
        {QStringLiteral("lineItems"),
         [](const ORVCAccountingScheduleSetEditor& e) {
             QVariantList list;
             for (const auto& editor : e.m_lineItems)
                 list.append(orv::variantFromObject(editor));
             return QVariant(list);
         }},
    };
    const auto getter = getters.constFind(key);
    return getter != getters.cend() ? (*getter)(*this) : orv::KeyValueCoding::valueForKey(key);
}

// An object of the wrong class becomes null in the cast. For the currency that means no change,
// while a null type is handed on to the template. Only the account can report a failure of its
// own; the other keys handled here answer true.
bool ORVCAccountingScheduleSetEditor::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == QStringLiteral("account"))
        return setAccount(std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(orv::objectFromVariant(value)), error);
    if (key == QStringLiteral("transactionCurrency"))
        setTransactionCurrency(std::dynamic_pointer_cast<ORVCAccountingCurrency>(orv::objectFromVariant(value)));
    else if (key == QStringLiteral("transactionType"))
        setTransactionType(std::dynamic_pointer_cast<ORVCAccountingTransactionType>(orv::objectFromVariant(value)));
    else if (key == QStringLiteral("negateAmounts"))
        setNegateAmounts(value.toBool());
    else
        return orv::KeyValueCoding::setValueForKey(value, key, error);
    return true;
}

bool ORVCAccountingScheduleSetEditor::validateValueForKey(QVariant& value, const QString& key, orv::Error* error)
{
    if (key == QStringLiteral("account"))
        return validateAccount(value, error);
    // Any value passes, since the setter simply ignores what is not a currency.
    if (key == QStringLiteral("transactionCurrency"))
        return true;
    return orv::KeyValueCoding::validateValueForKey(value, key, error);
}

// Both keys are stored in the template, so their changes are announced through the key paths
// listed below, including changes made without this editor.
bool ORVCAccountingScheduleSetEditor::automaticallyNotifiesObserversForKey(const QString& key) const
{
    return key != QStringLiteral("transactionType") && key != QStringLiteral("transactionCurrency");
}

// A change of type reaches transactionAmount through negateAmounts. That matters because the shown
// sign can change while the stored amount does not: -50 reads as 50 for a withdrawal, but as -50
// for a type with both flags. The paths start at transactionTemplate, which is why observeTemplate
// has to announce every replacement.
QStringList ORVCAccountingScheduleSetEditor::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    static const QHash<QString, QStringList> dependencies = {
        {QStringLiteral("transactionAmount"), {QStringLiteral("transactionTemplate.amount"), QStringLiteral("negateAmounts")}},
        {QStringLiteral("transactionCurrency"), {QStringLiteral("transactionTemplate.currency")}},
        {QStringLiteral("transactionType"), {QStringLiteral("transactionTemplate.transactionType")}},
        {QStringLiteral("negateAmounts"), {QStringLiteral("transactionTemplate.transactionType")}},
    };
    return dependencies.value(key);
}

// Tells whether the schedule's template has exactly one schedule. A null schedule, or one without
// a template, gives false.
bool orvcScheduleIsOnlyOneSchedule(const ORVCAccountingScheduleSetEditor::ScheduleRef& schedule)
{
    const auto owner = schedule ? schedule->transactionTemplate() : nullptr;
    return owner && owner->orderedScheduledTemplateSelectors().size() == 1;
}

// Compares by identity with the final entry in the template's order, so a template's sole schedule
// is also its last. The check for an empty list must come first, because last() may not be called
// on one.
bool orvcScheduleIsLastSchedule(const ORVCAccountingScheduleSetEditor::ScheduleRef& schedule)
{
    const auto owner = schedule ? schedule->transactionTemplate() : nullptr;
    return owner && !owner->orderedScheduledTemplateSelectors().isEmpty() && owner->orderedScheduledTemplateSelectors().last() == schedule;
}
