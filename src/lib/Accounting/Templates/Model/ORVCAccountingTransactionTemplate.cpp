#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingModelValues.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextEvents.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTemplateModelSupport.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Selectors/ORVCAccountingImportSourceTemplateSelector.h"
#include "Accounting/Templates/Selectors/ORVCAccountingPayeeTemplateSelector.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "platform/predicate/Predicate.h"
#include "platform/store/ManagedObjectContext.h"

#include <algorithm>

namespace {

using Template = ORVCAccountingTransactionTemplate;
constexpr ORVCAccountingStoredKey transactionTemplateKeys[] = {
    {Template::UniqueIDSlot, u"pUniqueID", orv::BoundKeyKind::String, u"uniqueID"},
    {Template::CreationTimeSlot, u"pCreationTime", orv::BoundKeyKind::Date, u"creationTime"},
    {Template::ModificationDateSlot, u"pModificationDate", orv::BoundKeyKind::Date, u"modificationDate"},
    {Template::TitleSlot, u"pTitle", orv::BoundKeyKind::String, u"title"},
    {Template::NoteSlot, u"pNote", orv::BoundKeyKind::String, u"note"},
    {Template::TransactionTypeIDSlot, u"pTransactionTypeID", orv::BoundKeyKind::String, nullptr},
    {Template::CurrencyIDSlot, u"pCurrencyID", orv::BoundKeyKind::String, u"currencyID"},
    {Template::AmountSlot, u"pAmount", orv::BoundKeyKind::Decimal, u"amount"},
    {Template::FixedAmountSlot, u"pFixedAmount", orv::BoundKeyKind::Boolean, u"fixedAmount"},
    {Template::LastAppliedDateSlot, u"pLastAppliedDate", orv::BoundKeyKind::Date, u"lastAppliedDate"},
    {Template::ActiveSlot, u"pActive", orv::BoundKeyKind::Boolean, nullptr},
    {Template::LineItemTemplatesSlot, u"pLineItemTemplates", orv::BoundKeyKind::ToMany, u"lineItemTemplates"},
    {Template::TemplateSelectorsSlot, u"pTemplateSelectors", orv::BoundKeyKind::ToMany, u"templateSelectors"},
};
static_assert(orvcStoredKeysFollowSlots(transactionTemplateKeys, ORVCAccountingManagedObject::SlotCount, Template::SlotCount));

constexpr ORVCAccountingDependentKey transactionTemplateDependentKeys[] = {
    {u"transactionType", u"pTransactionTypeID"},
    {u"increasedBalanceAmount", u"pAmount"},
    {u"increasedBalanceAmount", u"pCurrencyID"},
    {u"increasedBalanceAmount", u"pFixedAmount"},
    {u"decreasedBalanceAmount", u"pAmount"},
    {u"decreasedBalanceAmount", u"pCurrencyID"},
    {u"decreasedBalanceAmount", u"pFixedAmount"},
    {u"orderedLineItems", u"pLineItemTemplates"},
    {u"defaultAccountCurrency", u"pTemplateSelectors"},
    {u"orderedScheduledTemplateSelectors", u"templateSelectors"},
    {u"currency", u"pCurrencyID"},
};

template <typename T>
QList<std::shared_ptr<T>> transactionTemplateCast(const QList<orv::ManagedObjectRef>& objects)
{
    QList<std::shared_ptr<T>> cast;
    for (const auto& object : objects)
        if (auto one = std::dynamic_pointer_cast<T>(object))
            cast.append(std::move(one));
    return cast;
}

QVariant transactionTemplateStringVariant(const QString& text)
{
    return text.isNull() ? QVariant() : QVariant(text);
}

bool transactionTemplateByCreation(const std::shared_ptr<ORVCAccountingLineItemTemplate>& a,
                                   const std::shared_ptr<ORVCAccountingLineItemTemplate>& b)
{
    return a->creationTime().value_or(orv::Date()) < b->creationTime().value_or(orv::Date());
}

// The line-item template with the largest absolute amount (the earliest on a tie).
std::shared_ptr<ORVCAccountingLineItemTemplate>
transactionTemplateLargestLine(const QList<std::shared_ptr<ORVCAccountingLineItemTemplate>>& lines)
{
    std::shared_ptr<ORVCAccountingLineItemTemplate> pick;
    for (const auto& line : lines)
        if (!pick
            || line->transactionAmount().value_or(orv::Decimal()).absolute()
                > pick->transactionAmount().value_or(orv::Decimal()).absolute())
            pick = line;
    return pick;
}

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingTransactionTemplate::classEntityKeys()
{
    static const ORVCAccountingEntityKeys keys(nullptr, transactionTemplateKeys, transactionTemplateDependentKeys);
    return keys;
}

ORVCAccountingTransactionTemplate::Ref ORVCAccountingTransactionTemplate::self() const
{
    return std::static_pointer_cast<ORVCAccountingTransactionTemplate>(std::const_pointer_cast<orv::KeyValueCoding>(shared_from_this()));
}

const ORVCAccountingStampSlots& ORVCAccountingTransactionTemplate::stampSlots() const
{
    static constexpr ORVCAccountingStampSlots trio{
        .uniqueID = UniqueIDSlot,
        .creationTime = CreationTimeSlot,
        .modificationDate = ModificationDateSlot,
        .newModificationDate = ORVCAccountingStampSlots::NewModificationDate::CreationTimeWhenNew,
        .creationClock = &orvcRisingCreationNow,
    };
    return trio;
}

void ORVCAccountingTransactionTemplate::awakeFromInsert()
{
    ORVCAccountingManagedObject::awakeFromInsert();
    storeValue(TitleSlot, orvcTemplateUntitled());
    markAsCreated();
    // New templates are active, so that the lists of active scheduled templates show them.
    storeValue(ActiveSlot, true);
}

bool ORVCAccountingTransactionTemplate::setUniqueID(const QString& uniqueID, orv::Error* error)
{
    return setStoredValueAt(UniqueIDSlot, transactionTemplateStringVariant(uniqueID), error);
}

bool ORVCAccountingTransactionTemplate::validateTitle(QString& title) const
{
    if (title.isEmpty())
        title = orvcTemplateUntitled();
    return true;
}

bool ORVCAccountingTransactionTemplate::setTitle(const QString& title, orv::Error* error)
{
    return setStampedValueAt(TitleSlot, transactionTemplateStringVariant(title), error);
}

bool ORVCAccountingTransactionTemplate::setNote(const QString& note, orv::Error* error)
{
    return setStampedValueAt(NoteSlot, transactionTemplateStringVariant(note), error);
}

bool ORVCAccountingTransactionTemplate::setFixedAmount(bool fixed, orv::Error* error)
{
    return setStampedValueAt(FixedAmountSlot, fixed, error);
}

bool ORVCAccountingTransactionTemplate::setAmount(const std::optional<orv::Decimal>& amount, orv::Error* error)
{
    beginEditing();
    const bool stored = setStoredValueAt(AmountSlot, orvcVariant(amount), error);
    endEditingAndRecalculateTransactionAmount(false);
    if (stored)
        markAsModified();
    return stored;
}

std::optional<orv::Decimal> ORVCAccountingTransactionTemplate::increasedBalanceAmount() const
{
    const auto value = amount();
    return value && value->sign() > 0 ? value : std::nullopt;
}

std::optional<orv::Decimal> ORVCAccountingTransactionTemplate::decreasedBalanceAmount() const
{
    const auto value = amount();
    return value && value->sign() < 0 ? std::optional<orv::Decimal>(value->negated()) : std::nullopt;
}

bool ORVCAccountingTransactionTemplate::setIncreasedBalanceAmount(const std::optional<orv::Decimal>& value, orv::Error* error)
{
    return setAmount(value, error);
}

bool ORVCAccountingTransactionTemplate::setDecreasedBalanceAmount(const std::optional<orv::Decimal>& value, orv::Error* error)
{
    return setAmount(orvcTemplateNegated(value), error);
}

bool ORVCAccountingTransactionTemplate::setCurrencyID(const QString& currencyID, orv::Error* error)
{
    if (orvcTemplateSameString(storedValueAt(CurrencyIDSlot), transactionTemplateStringVariant(currencyID)))
        return true;
    if (!setStoredValueAt(CurrencyIDSlot, transactionTemplateStringVariant(currencyID), error))
        return false;
    markAsModified();
    recalculateTransactionAmount();
    return true;
}

ORVCAccountingTransactionTemplate::CurrencyRef ORVCAccountingTransactionTemplate::currency() const
{
    const auto context = accountingContext(*this);
    if (context)
        if (auto stored = context->currencyForId(currencyID()))
            return stored;
    return defaultAccountCurrency();
}

bool ORVCAccountingTransactionTemplate::setCurrency(const CurrencyRef& currency, orv::Error* error)
{
    const QString id = currency ? currency->uniqueId() : QString();
    if (currency == this->currency() && id == currencyID())
        return true;
    if (!setStoredValueAt(CurrencyIDSlot, transactionTemplateStringVariant(id), error))
        return false;
    markAsModified();
    recalculateTransactionAmount();
    return true;
}

bool ORVCAccountingTransactionTemplate::validateCurrencyID(const QString& currencyID) const
{
    const auto context = accountingContext(*this);
    return !currencyID.isEmpty() && context && context->currencyForId(currencyID);
}

bool ORVCAccountingTransactionTemplate::validateValueForKey(QVariant& value, const QString& key, orv::Error* error)
{
    if (key == QStringLiteral("title")) {
        QString title = value.toString();
        (void)validateTitle(title); // always valid; an empty title becomes "Untitled"
        value = title;
        return true;
    }
    if (key == QStringLiteral("currencyID"))
        return validateCurrencyID(value.toString());
    return ORVCAccountingManagedObject::validateValueForKey(value, key, error);
}

ORVCAccountingTransactionTemplate::TypeRef ORVCAccountingTransactionTemplate::transactionType() const
{
    const auto context = accountingContext(*this);
    return context ? std::dynamic_pointer_cast<ORVCAccountingTransactionType>(context->transactionTypeForID(transactionTypeID())) : nullptr;
}

bool ORVCAccountingTransactionTemplate::setTransactionType(const TypeRef& type, orv::Error* error)
{
    const QString id = type ? type->uniqueID() : QString();
    if (id == transactionTypeID() && type == transactionType())
        return true;
    return setStampedValueAt(TransactionTypeIDSlot, transactionTemplateStringVariant(id), error);
}

// ---- The edit bracket ----

void ORVCAccountingTransactionTemplate::endEditingAndRecalculateTransactionAmount(bool recalculate)
{
    if (isDeleted())
        return;
    ORVFSoftAssert(m_editingCount > 0, "Must call beginEditing before calling endEditingAndRecalculateTransactionAmount");
    if (m_editingCount == 1)
        closeOutermostEdit(recalculate);
    --m_editingCount;
}

void ORVCAccountingTransactionTemplate::closeOutermostEdit(bool recalculate)
{
    if (lineItemTemplates().isEmpty())
        (void)insertNewLineItemTemplate(); // the new line is part of the balance below
    if (recalculate) {
        const auto heldBehavior = orvcRoundingBehavior(currency()); // kept alive for the arithmetic below
        const orv::DecimalBehavior* behavior = heldBehavior.get();
        orv::Decimal total;
        for (const auto& line : lineItemTemplates())
            if (const auto value = line->transactionAmount())
                total = total.adding(*value, behavior);
        orv::Error failure;
        if (!setAmount(total.negated(), &failure))
            ORVFLog("Could not store the amount of a transaction template: %1", orvcTemplateFailureSummary(failure));
        return;
    }
    scaleLinesToAmount();
}

void ORVCAccountingTransactionTemplate::scaleLinesToAmount()
{
    const auto heldBehavior = orvcRoundingBehavior(currency()); // kept alive for the arithmetic below
    const orv::DecimalBehavior* behavior = heldBehavior.get();
    QList<LineRef> variable;
    orv::Decimal fixedTotal;
    orv::Decimal variableTotal;
    for (const auto& line : orderedLineItems()) {
        if (!line->fixedAmount())
            variable.append(line);
        if (const auto value = line->transactionAmount()) {
            orv::Decimal& total = line->fixedAmount() ? fixedTotal : variableTotal;
            total = total.adding(*value, behavior);
        }
    }
    std::stable_sort(variable.begin(), variable.end(), [](const LineRef& a, const LineRef& b) {
        return a->transactionAmount().value_or(orv::Decimal()).absolute() < b->transactionAmount().value_or(orv::Decimal()).absolute();
    });
    const orv::Decimal target = amount().value_or(orv::Decimal()).negated();
    const orv::Decimal neededVariable = target.subtracting(fixedTotal, behavior);
    orv::Decimal rest = neededVariable.subtracting(variableTotal, behavior);
    if (rest.isZero())
        return;
    orv::Error failure;
    const auto setLine = [&](const LineRef& line, const orv::Decimal& value) {
        if (!line->setTransactionAmount(value, &failure))
            ORVFLog("Could not store the amount of a line-item template: %1", orvcTemplateFailureSummary(failure));
    };
    if (!variableTotal.isZero()) {
        const orv::Decimal ratio = neededVariable.dividing(variableTotal);
        for (qsizetype index = 0; index + 1 < variable.size(); ++index) {
            const orv::Decimal old = variable.at(index)->transactionAmount().value_or(orv::Decimal());
            const orv::Decimal scaled = old.multiplying(ratio, behavior);
            setLine(variable.at(index), scaled);
            rest = rest.subtracting(scaled.subtracting(old, behavior), behavior);
        }
        const LineRef& last = variable.last();
        setLine(last, last->transactionAmount().value_or(orv::Decimal()).adding(rest, behavior));
    } else if (!variable.isEmpty()) {
        const qsizetype count = variable.size();
        for (qsizetype index = 0; index < count; ++index) {
            const orv::Decimal share = rest.dividing(orv::Decimal(qint64(count - index)), behavior);
            setLine(variable.at(index), share);
            rest = rest.subtracting(share, behavior);
        }
    } else {
        setLine(insertNewLineItemTemplate(), rest);
    }
}

void ORVCAccountingTransactionTemplate::recalculateTransactionAmount()
{
    if (m_editingCount != 0)
        return;
    const auto heldBehavior = orvcRoundingBehavior(currency()); // kept alive for the arithmetic below
    const orv::DecimalBehavior* behavior = heldBehavior.get();
    orv::Decimal total;
    for (const auto& line : lineItemTemplates())
        if (const auto value = line->transactionAmount())
            total = total.adding(*value, behavior);
    orv::Error failure;
    if (!setAmount(total.negated(), &failure))
        ORVFLog("Could not store the amount of a transaction template: %1", orvcTemplateFailureSummary(failure));
}

// ---- Line-item templates ----

QList<ORVCAccountingTransactionTemplate::LineRef> ORVCAccountingTransactionTemplate::lineItemTemplates() const
{
    return transactionTemplateCast<ORVCAccountingLineItemTemplate>(objectsAt(LineItemTemplatesSlot));
}

QList<ORVCAccountingTransactionTemplate::LineRef> ORVCAccountingTransactionTemplate::orderedLineItems() const
{
    QList<LineRef> lines = lineItemTemplates();
    std::stable_sort(lines.begin(), lines.end(), transactionTemplateByCreation);
    return lines;
}

ORVCAccountingTransactionTemplate::LineRef ORVCAccountingTransactionTemplate::insertNewLineItemTemplate()
{
    orv::Error failure;
    auto line = std::dynamic_pointer_cast<ORVCAccountingLineItemTemplate>(
        insertNewObjectForEntityForName(ORVCAccountingLineItemTemplate::EntityName, managedObjectContext(), &failure));
    if (line && line->setTransactionTemplate(self(), &failure))
        return line;
    ORVFLog("Could not add a line-item template: %1", orvcTemplateFailureSummary(failure));
    return nullptr;
}

bool ORVCAccountingTransactionTemplate::deleteLineItemTemplate(const LineRef& lineItemTemplate, orv::Error* error)
{
    if (!lineItemTemplate)
        return true;
    if (!lineItemTemplate->setTransactionTemplate(nullptr, error))
        return false;
    if (const auto context = managedObjectContext())
        context->deleteObject(lineItemTemplate);
    return true;
}

ORVCAccountingTransactionTemplate::LineRef ORVCAccountingTransactionTemplate::mainLineItem() const
{
    LineRef candidate;
    // In creation order, so that "the first one met" is the same on every call.
    for (const auto& line : orderedLineItems()) {
        if (!line->accountID().isEmpty())
            continue;
        if (!candidate) {
            candidate = line;
            continue;
        }
        const auto value = line->transactionAmount();
        const auto held = candidate->transactionAmount();
        if (value && value->sign() < 0 && held && *held > *value)
            candidate = line;
    }
    return candidate;
}

// ---- Selectors ----

QList<std::shared_ptr<ORVCAccountingTemplateSelector>> ORVCAccountingTransactionTemplate::templateSelectors() const
{
    return transactionTemplateCast<ORVCAccountingTemplateSelector>(objectsAt(TemplateSelectorsSlot));
}

QList<std::shared_ptr<ORVCAccountingPayeeTemplateSelector>> ORVCAccountingTransactionTemplate::orderedPayeeTemplateSelectors() const
{
    auto selectors = transactionTemplateCast<ORVCAccountingPayeeTemplateSelector>(objectsAt(TemplateSelectorsSlot));
    std::stable_sort(selectors.begin(), selectors.end(), [](const auto& a, const auto& b) { return a->payee() < b->payee(); });
    return selectors;
}

QList<std::shared_ptr<ORVCAccountingImportSourceTemplateSelector>>
ORVCAccountingTransactionTemplate::orderedImportSourceTemplateSelectors() const
{
    return transactionTemplateCast<ORVCAccountingImportSourceTemplateSelector>(objectsAt(TemplateSelectorsSlot));
}

QList<std::shared_ptr<ORVCAccountingScheduledTemplateSelector>> ORVCAccountingTransactionTemplate::orderedScheduledTemplateSelectors() const
{
    auto schedules = transactionTemplateCast<ORVCAccountingScheduledTemplateSelector>(objectsAt(TemplateSelectorsSlot));
    std::stable_sort(schedules.begin(), schedules.end(), [](const auto& a, const auto& b) {
        return a->creationTime().value_or(orv::Date()) < b->creationTime().value_or(orv::Date());
    });
    return schedules;
}

std::shared_ptr<ORVCAccountingRecurringTransaction> ORVCAccountingTransactionTemplate::recurringTransaction() const
{
    for (const auto& schedule : orderedScheduledTemplateSelectors())
        if (auto recurring = schedule->recurringTransaction())
            return recurring;
    return nullptr;
}

std::optional<orv::Date> ORVCAccountingTransactionTemplate::nextDate() const
{
    ORVFLog("Don't call nextDate anymore, get the next date from the recurring transaction");
    return std::nullopt;
}

ORVCAccountingTransactionTemplate::CurrencyRef ORVCAccountingTransactionTemplate::defaultAccountCurrency() const
{
    const auto schedules = orderedScheduledTemplateSelectors();
    if (!schedules.isEmpty()) {
        const auto account = schedules.first()->account();
        return account ? account->currency() : nullptr;
    }
    const auto context = accountingContext(*this);
    if (!context)
        return nullptr;
    const auto currencies = context->orderedActiveCurrencies();
    return currencies.size() == 1 ? currencies.first() : nullptr;
}

bool ORVCAccountingTransactionTemplate::isEditable(orv::Error* error) const
{
    const auto context = accountingContext(*this);
    if (!context)
        return true;
    const Ref me = self();
    for (const auto& extension : context->contextExtensions())
        if (auto* events = dynamic_cast<ORVCAccountingTemplateContextEvents*>(extension.get()))
            if (!events->canEditTransactionTemplate(me, error))
                return false;
    return true;
}

// ---- Equivalence ----

bool ORVCAccountingTransactionTemplate::isFunctionallyEquivalentToTransactionTemplate(const ORVCAccountingTransactionTemplate& other) const
{
    for (const int slot : {int(TransactionTypeIDSlot), int(CurrencyIDSlot), int(TitleSlot), int(NoteSlot)})
        if (!orvcTemplateSameString(storedValueAt(slot), other.storedValueAt(slot)))
            return false;
    for (const int slot : {int(AmountSlot), int(FixedAmountSlot)})
        if (!orvcTemplateSameNumber(storedValueAt(slot), other.storedValueAt(slot)))
            return false;
    const QList<LineRef> mine = lineItemTemplates();
    QList<LineRef> theirs = other.lineItemTemplates();
    if (mine.size() != theirs.size())
        return false;
    for (const auto& line : mine) {
        const auto partner = std::find_if(theirs.begin(), theirs.end(), [&](const LineRef& candidate) {
            return line->isFunctionallyEquivalentToLineItemTemplate(*candidate);
        });
        if (partner == theirs.end())
            return false;
        theirs.erase(partner);
    }
    return true;
}

void ORVCAccountingTransactionTemplate::makeFunctionallyEquivalentToTransactionTemplate(const ORVCAccountingTransactionTemplate& other)
{
    const QList<LineRef> mine = orderedLineItems();
    const QList<LineRef> theirs = other.orderedLineItems();
    const qsizetype shared = std::min(mine.size(), theirs.size());
    for (qsizetype index = 0; index < shared; ++index)
        mine.at(index)->makeFunctionallyEquivalentToLineItemTemplate(*theirs.at(index));
    for (qsizetype index = shared; index < theirs.size(); ++index)
        if (const auto line = insertNewLineItemTemplate())
            line->makeFunctionallyEquivalentToLineItemTemplate(*theirs.at(index));
    for (qsizetype index = shared; index < mine.size(); ++index) {
        orv::Error failure;
        if (!deleteLineItemTemplate(mine.at(index), &failure))
            ORVFLog("Could not remove a line-item template: %1", orvcTemplateFailureSummary(failure));
    }
    for (const int slot : {int(TransactionTypeIDSlot), int(CurrencyIDSlot), int(AmountSlot), int(TitleSlot), int(NoteSlot),
                           int(FixedAmountSlot), int(LastAppliedDateSlot)})
        storeValue(slot, other.storedValueAt(slot));
    markAsModified();
}

// ---- Stamps ----

QVariant ORVCAccountingTransactionTemplate::valueForKey(const QString& key) const
{
    if (key == QStringLiteral("orderedLineItems"))
        return orv::variantListFromObjects(orderedLineItems());
    if (key == QStringLiteral("transactionType"))
        return orv::variantFromObject(transactionType());
    if (key == QStringLiteral("increasedBalanceAmount"))
        return orvcVariant(increasedBalanceAmount());
    if (key == QStringLiteral("decreasedBalanceAmount"))
        return orvcVariant(decreasedBalanceAmount());
    return ORVCAccountingManagedObject::valueForKey(key);
}

// ---- Class operations ----

std::optional<QList<ORVCAccountingTransactionTemplate::Ref>>
ORVCAccountingTransactionTemplate::orderedTransactionTemplatesInManagedObjectContext(orv::ManagedObjectContext& context)
{
    orv::FetchRequest request(EntityName);
    request.setSortDescriptors({orv::SortDescriptor(QStringLiteral("pTitle"))});
    const auto objects = orvcExecuteFetchRequest(context, request);
    if (!objects)
        return std::nullopt;
    return transactionTemplateCast<ORVCAccountingTransactionTemplate>(*objects);
}

std::optional<QList<ORVCAccountingTransactionTemplate::Ref>>
ORVCAccountingTransactionTemplate::orderedActiveScheduledTransactionTemplatesInManagedObjectContext(orv::ManagedObjectContext& context)
{
    const auto schedules = orvcExecuteFetchRequest(context, orv::FetchRequest(ORVCAccountingScheduledTemplateSelector::EntityName));
    if (!schedules || schedules->isEmpty())
        return std::nullopt;
    QVariantList scheduleList;
    for (const auto& schedule : *schedules)
        scheduleList.append(orv::variantFromObject(schedule));
    orv::FetchRequest request(EntityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(
        QStringLiteral("pActive == %@ AND SUBQUERY(pTemplateSelectors, $oneTemplateSelector, $oneTemplateSelector IN %@).@count > 0"),
        {true, QVariant(scheduleList)}));
    request.setSortDescriptors({orv::SortDescriptor(QStringLiteral("pTitle"))});
    orv::Error failure;
    const auto objects = orvcExecuteFetchRequest(context, request, &failure);
    if (!objects) {
        ORVFLog("Error fetching scheduled transaction templates: %1", orvcTemplateFailureSummary(failure));
        return std::nullopt;
    }
    return transactionTemplateCast<ORVCAccountingTransactionTemplate>(*objects);
}

ORVCAccountingTransactionTemplate::Ref ORVCAccountingTransactionTemplate::insertNewTransactionTemplateWithTitle(
    const QString& title, const TypeRef& type, const CurrencyRef& currency, const QString& uniqueID,
    const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error)
{
    if (title.isNull() || !type || !currency)
        return nullptr;
    auto made = std::dynamic_pointer_cast<ORVCAccountingTransactionTemplate>(insertNewObjectForEntityForName(EntityName, context, error));
    if (!made)
        return nullptr;
    QString validTitle = title;
    (void)made->validateTitle(validTitle); // always valid: an empty title becomes "Untitled"
    const bool filled = made->setTitle(validTitle, error) && made->setTransactionType(type, error) && made->setCurrency(currency, error)
        && (uniqueID.isEmpty() || made->setUniqueID(uniqueID, error));
    if (!filled) {
        context->deleteObject(made);
        return nullptr;
    }
    // A template always balances: even when the currency was already its default, it holds a line.
    if (made->lineItemTemplates().isEmpty())
        made->recalculateTransactionAmount();
    return made;
}

ORVCAccountingTransactionTemplate::Ref ORVCAccountingTransactionTemplate::transactionTemplateForTitle(const QString& title,
                                                                                                      orv::ManagedObjectContext& context)
{
    orv::FetchRequest request(EntityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pTitle == %@"), {title}));
    const auto objects = orvcExecuteFetchRequest(context, request);
    if (!objects || objects->isEmpty())
        return nullptr;
    return std::dynamic_pointer_cast<ORVCAccountingTransactionTemplate>(objects->last());
}

orv::SortDescriptor ORVCAccountingTransactionTemplate::sortDescriptorForTitleAscending(bool ascending)
{
    return orv::SortDescriptor::localizedCaseInsensitive(QStringLiteral("pTitle"), ascending);
}

orv::SortDescriptor ORVCAccountingTransactionTemplate::sortDescriptorForTypeAscending(bool ascending)
{
    return orv::SortDescriptor::localizedCaseInsensitive(QStringLiteral("transactionType.name"), ascending);
}

orv::SortDescriptor ORVCAccountingTransactionTemplate::sortDescriptorForNoteAscending(bool ascending)
{
    return orv::SortDescriptor::localizedCaseInsensitive(QStringLiteral("pNote"), ascending);
}

orv::SortDescriptor ORVCAccountingTransactionTemplate::sortDescriptorForAmountAscending(bool ascending)
{
    return orv::SortDescriptor(QStringLiteral("pAmount"), ascending);
}

orv::SortDescriptor ORVCAccountingTransactionTemplate::sortDescriptorForCategoryAscending(bool ascending)
{
    return orv::SortDescriptor::withComparator(
        QStringLiteral("orderedLineItems"), ascending, [](const QVariant& left, const QVariant& right) {
            const auto nameOf = [](const QVariant& lines) {
                QList<LineRef> list;
                for (const QVariant& line : lines.toList())
                    if (auto one = std::dynamic_pointer_cast<ORVCAccountingLineItemTemplate>(orv::objectFromVariant(line)))
                        list.append(one);
                const auto pick = transactionTemplateLargestLine(list);
                const auto account = pick ? pick->account() : nullptr;
                return account ? account->name() : QString();
            };
            const QString a = nameOf(left);
            const QString b = nameOf(right);
            if (!a.isNull() && !b.isNull())
                return a.compare(b) < 0 ? -1 : (a.compare(b) > 0 ? 1 : 0);
            if (!a.isNull())
                return -1;
            if (!b.isNull())
                return 1;
            return 0;
        });
}
