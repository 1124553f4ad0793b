/*
 * Turns the budget page's state into a property map and back. properties() leaves out what is
 * absent, and restoreFromProperties reads the same five keys over the current values, so a missing
 * key can either keep or clear a field. The recurrence rule travels as an archived byte array, and
 * the interval index is not stored but worked out from the rule's frequency.
 */
#include "Budgets/Presenters/ORVBudgetPageState.h"

#include "Budgets/Presenters/ORVBudgetPeriods.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QDateTime>

namespace {

// A value of another type, or an invalid date-time, counts as absent.
std::optional<orv::Date> budgetPageDate(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QDateTime && value.toDateTime().isValid())
        return orv::Date::fromQDateTime(value.toDateTime());
    return std::nullopt;
}

} // namespace

void ORVBudgetPageState::restoreFromProperties(const QVariantMap& properties)
{
    // Missing or undecodable data leaves the rule already held in place.
    const QVariant ruleData = properties.value(ORVDisplayableItemBudgetDetailsRecurrenceRuleDataKey);
    if (ruleData.metaType().id() == QMetaType::QByteArray) {
        if (auto rule = ruleFromArchivedData(ruleData.toByteArray()))
            recurrenceRule = std::move(rule);
    }
    // Also runs for a rule kept from before; a yearly one gives index 3. With no rule at all the
    // index stays as it was.
    if (recurrenceRule)
        displayIntervalIndex = ORVBudgetPeriods::indexForRuleFrequency(recurrenceRule->frequency());
    referenceDate = budgetPageDate(properties.value(ORVDisplayableItemBudgetDetailsReferenceDateKey));
    if (auto start = budgetPageDate(properties.value(ORVDisplayableItemBudgetDetailsStartDateKey)))
        startDate = start;
    // A missing key yields a null string, so an earlier account does not survive the restore and
    // the page shows the whole budget.
    accountID = properties.value(ORVDisplayableItemBudgetDetailsAccountIDKey).toString();
    budgetID = properties.value(ORVDisplayableItemBudgetDetailsBudgetIDKey).toString();
}

QVariantMap ORVBudgetPageState::properties() const
{
    QVariantMap properties;
    // Tests for null, not empty: an empty but non-null id is still written.
    if (!budgetID.isNull())
        properties.insert(ORVDisplayableItemBudgetDetailsBudgetIDKey, budgetID);
    if (!accountID.isNull())
        properties.insert(ORVDisplayableItemBudgetDetailsAccountIDKey, accountID);
    if (startDate)
        properties.insert(ORVDisplayableItemBudgetDetailsStartDateKey, startDate->toQDateTime());
    if (referenceDate)
        properties.insert(ORVDisplayableItemBudgetDetailsReferenceDateKey, referenceDate->toQDateTime());
    if (recurrenceRule)
        properties.insert(ORVDisplayableItemBudgetDetailsRecurrenceRuleDataKey, archivedRule(*recurrenceRule));
    return properties;
}

QByteArray ORVBudgetPageState::archivedRule(const ORVFDateRecurrenceRule& rule)
{
    const orv::CodingRef copy = std::make_shared<ORVFDateRecurrenceRule>(rule);
    return orv::KeyedArchiver::archivedData(QVariant::fromValue(copy), orv::PropertyListFormat::Binary);
}

std::optional<ORVFDateRecurrenceRule> ORVBudgetPageState::ruleFromArchivedData(const QByteArray& data)
{
    if (data.isEmpty())
        return std::nullopt;
    orv::KeyedUnarchiver unarchiver;
    ORVFDateRecurrenceRule::registerArchivedClasses(unarchiver);
    const QVariant root = unarchiver.decodeRootObject(data, {QStringLiteral("ORVFDateRecurrenceRule")});
    // A root of another class fails the cast and ends as nothing.
    if (const auto rule = std::dynamic_pointer_cast<ORVFDateRecurrenceRule>(root.value<orv::CodingRef>()))
        return *rule;
    return std::nullopt;
}
