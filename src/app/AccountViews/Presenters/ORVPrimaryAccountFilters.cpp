/*
 * Turns the three filter codes of the register into a testable filter, a descriptive text and a
 * menu, and turns a menu choice back into codes. The state is passed by value from step to step:
 * stateAfterChoosing returns a new one, and lineItemFilter builds the conditions that matches
 * later checks on single line items. Time and status become predicates from format strings, while
 * the category is a function run on the line item. The helpers at the top treat 0 and a group's
 * All code alike, as no filter.
 */
#include "AccountViews/Presenters/ORVPrimaryAccountFilters.h"

#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Diagnostics/ORVFLog.h"

#include "platform/KeyValueCoding.h"

#include <QCoreApplication>

using namespace ORVPrimaryAccountFilterCodes;

namespace {

// Translations are looked up under this context name. Changing it would leave the menu and the
// descriptions in their source text.
QString primaryAccountFiltersText(const char* text)
{
    return QCoreApplication::translate("ORVPrimaryAccountViewController", text);
}

bool primaryAccountFiltersIsSet(quint64 value, quint64 allCode)
{
    return value != 0 && value != allCode;
}

// An unknown code gives an empty name. Both lineItemFilter and description rely on that to pass
// over a time code they don't know.
QString primaryAccountFiltersTimeName(quint64 code)
{
    switch (code) {
    case timeOneMonth:
        return primaryAccountFiltersText("One Month");
    case timeOneQuarter:
        return primaryAccountFiltersText("One Quarter");
    case timeOneYear:
        return primaryAccountFiltersText("One Year");
    default:
        return {};
    }
}

QString primaryAccountFiltersStatusName(quint64 code)
{
    switch (code) {
    case statusCleared:
        return primaryAccountFiltersText("Cleared");
    case statusUncleared:
        return primaryAccountFiltersText("Uncleared");
    case statusReconciled:
        return primaryAccountFiltersText("Reconciled");
    case statusUnreconciled:
        return primaryAccountFiltersText("Unreconciled");
    default:
        return {};
    }
}

// Being on a statement outranks the cleared flag. A line item that is cleared and has a statement
// matches Reconciled but not Cleared, and Unreconciled covers what Cleared and Uncleared match
// together.
QString primaryAccountFiltersStatusFormat(quint64 code)
{
    switch (code) {
    case statusCleared:
        return QStringLiteral("pCleared == YES && pStatement == nil");
    case statusUncleared:
        // A flag that was never set counts as uncleared, so nil needs its own test beside NO.
        return QStringLiteral("(pCleared == NO || pCleared == nil) && pStatement == nil");
    case statusReconciled:
        return QStringLiteral("pStatement != nil");
    case statusUnreconciled:
        return QStringLiteral("pStatement == nil");
    default:
        return {};
    }
}

// A sibling line item (another line of the same transaction) without an account.
bool primaryAccountFiltersHasUncategorizedSibling(const ORVCAccountingLineItem& lineItem)
{
    // One sibling without an account is enough, so a split with two categorised lines and one open
    // line still counts as uncategorised. Null entries in the list are skipped.
    for (const auto& sibling : lineItem.orderedSiblingLineItems())
        if (sibling && !sibling->account())
            return true;
    return false;
}

} // namespace

// Stops at the first condition that fails. A filter without conditions accepts each line item
// except null, which is always refused.
bool ORVPrimaryAccountLineItemFilter::matches(const std::shared_ptr<ORVCAccountingLineItem>& lineItem) const
{
    if (!lineItem)
        return false;
    // Wrapped once outside the loop, because predicates evaluate a variant while the in-memory
    // test takes the line item itself.
    const QVariant object = orv::variantFromObject(lineItem);
    for (const Condition& condition : m_conditions) {
        if (condition.predicate && !condition.predicate->evaluateWithObject(object))
            return false;
        if (condition.test && !condition.test(*lineItem))
            return false;
    }
    return true;
}

QString ORVPrimaryAccountLineItemFilter::description() const
{
    QStringList parts;
    // A condition without a predicate has no format text to show, so it appears by name, as in
    // "category (in memory)".
    for (const Condition& condition : m_conditions)
        parts << (condition.predicate ? condition.predicate->predicateFormat() : QStringLiteral("%1 (in memory)").arg(condition.name));
    return parts.join(QStringLiteral(" AND "));
}

namespace ORVPrimaryAccountFilters {

// Returns null rather than an empty filter when no condition was made, so callers can take null to
// mean that everything is shown. The filter is filled here and handed out as const, so it stays
// fixed afterwards.
std::shared_ptr<const ORVPrimaryAccountLineItemFilter> lineItemFilter(const ORVPrimaryAccountFilterState& state, orv::Date now,
                                                                      const orv::Calendar& calendar)
{
    auto filter = std::make_shared<ORVPrimaryAccountLineItemFilter>();
    if (primaryAccountFiltersIsSet(state.timeFilter, timeAll) && !primaryAccountFiltersTimeName(state.timeFilter).isEmpty()) {
        // Months are counted for the month and quarter filters, and 0 stands for the year filter,
        // which steps back by one calendar year. With One Quarter and a `now` of 15 May, months is
        // 3 and the filter begins on 15 February at the same time of day.
        const qint64 months = state.timeFilter == timeOneMonth ? 1 : state.timeFilter == timeOneQuarter ? 3 : 0;
        const ORVFOptionalDate since = months ? orvfDateByAddingInterval(calendar, -months, orv::CalendarUnitMonth, now)
                                              : orvfDateByAddingInterval(calendar, -1, orv::CalendarUnitYear, now);
        orv::Error error;
        // The start date is computed once and stored in the predicate, so the filter does not move
        // along as time passes; a later start needs a new filter. If the calendar gives no date,
        // `now` itself is the limit.
        auto predicate = orv::Predicate::predicateWithFormat(QStringLiteral("pTransaction.pDate >= %@"),
                                                             {QVariant::fromValue(since.value_or(now))}, &error);
        if (predicate)
            filter->addCondition({QStringLiteral("time"), predicate, {}});
        else
            ORVFLog("The time filter could not be made: %1", error.localizedDescription());
    }
    // No filter and an unknown code both lead to an empty format, and an empty format adds no
    // condition.
    const QString statusFormat =
        primaryAccountFiltersIsSet(state.statusFilter, statusAll) ? primaryAccountFiltersStatusFormat(state.statusFilter) : QString();
    if (!statusFormat.isEmpty()) {
        orv::Error error;
        auto predicate = orv::Predicate::predicateWithFormat(statusFormat, {}, &error);
        if (predicate)
            filter->addCondition({QStringLiteral("status"), predicate, {}});
        else
            ORVFLog("The status filter could not be made: %1", error.localizedDescription());
    }
    // The condition looks at other line items of the transaction, so it is given as a function,
    // with no predicate.
    if (state.categoryFilter == categoryUncategorized)
        filter->addCondition({QStringLiteral("category"), std::nullopt, primaryAccountFiltersHasUncategorizedSibling});
    if (filter->conditions().isEmpty())
        return nullptr;
    return filter;
}

// Uses the same tests as lineItemFilter but needs no date or calendar, so the text can be made
// from the state alone.
QString description(const ORVPrimaryAccountFilterState& state)
{
    QStringList names;
    if (primaryAccountFiltersIsSet(state.timeFilter, timeAll))
        names << primaryAccountFiltersTimeName(state.timeFilter);
    if (primaryAccountFiltersIsSet(state.statusFilter, statusAll))
        names << primaryAccountFiltersStatusName(state.statusFilter);
    if (state.categoryFilter == categoryUncategorized)
        names << primaryAccountFiltersText("Uncategorized");
    // Unknown codes have added empty names. They are removed before joining, as they would leave
    // stray commas and could keep the plain "Transactions" from being used.
    names.removeAll(QString());
    if (names.isEmpty())
        return primaryAccountFiltersText("Transactions");
    QString joined = names.first();
    // Joins from left to right, with "and" only before the last name. One Month, Cleared and
    // Uncategorized first give "One Month, Cleared", then "One Month, Cleared and Uncategorized".
    // Both patterns are translated, so a language can choose its own separators.
    for (qsizetype index = 1; index < names.size(); ++index) {
        const bool last = index == names.size() - 1;
        joined = (last ? primaryAccountFiltersText("%1 and %2") : primaryAccountFiltersText("%1, %2")).arg(joined, names.at(index));
    }
    return primaryAccountFiltersText("Show Only: %1").arg(joined);
}

bool hasFilters(const ORVPrimaryAccountFilterState& state)
{
    return primaryAccountFiltersIsSet(state.timeFilter, timeAll) || primaryAccountFiltersIsSet(state.statusFilter, statusAll)
        || primaryAccountFiltersIsSet(state.categoryFilter, categoryAll);
}

QList<ORVPrimaryAccountFilterMenuItem> menu(const ORVPrimaryAccountFilterState& state)
{
    QList<ORVPrimaryAccountFilterMenuItem> items;
    // The tag of a filter item is its filter code, which is what lets stateAfterChoosing work from
    // the tag alone.
    const auto add = [&items](const char* title, qint64 tag, bool on) {
        items.append({primaryAccountFiltersText(title), tag, on, false, {}});
    };
    const auto separator = [&items] { items.append({QString(), separatorTag, false, true, {}}); };
    add("All", timeAll, state.timeFilter == timeAll);
    add("One Month", timeOneMonth, state.timeFilter == timeOneMonth);
    add("One Quarter", timeOneQuarter, state.timeFilter == timeOneQuarter);
    add("One Year", timeOneYear, state.timeFilter == timeOneYear);
    separator();
    add("All", statusAll, state.statusFilter == statusAll);
    add("Cleared", statusCleared, state.statusFilter == statusCleared);
    add("Uncleared", statusUncleared, state.statusFilter == statusUncleared);
    add("Reconciled", statusReconciled, state.statusFilter == statusReconciled);
    add("Unreconciled", statusUnreconciled, state.statusFilter == statusUnreconciled);
    separator();
    add("All", categoryAll, state.categoryFilter == categoryAll);
    add("Uncategorized", categoryUncategorized, state.categoryFilter == categoryUncategorized);
    separator();
    add("Group New and Uncleared Transactions", groupingTag, state.resolveGrouping);
    // Applies to the item added just before, so this line must stay directly after the grouping
    // item.
    items.last().keyEquivalent = QStringLiteral("Ctrl+Shift+G");
    return items;
}

ORVPrimaryAccountFilterState stateAfterChoosing(const ORVPrimaryAccountFilterState& state, qint64 tag, bool on)
{
    ORVPrimaryAccountFilterState next = state;
    // The code ranges 10 to 13, 100 to 104 and 1000 to 1001 do not overlap, so the tag alone tells
    // the group. Tag 102 with `on` true sets the status to Uncleared, and with `on` false sets it
    // back to 100; time and category are untouched. A new code must lie inside its group's range
    // or the bounds here must grow.
    if (tag >= qint64(timeAll) && tag <= qint64(timeOneYear))
        next.timeFilter = on ? quint64(tag) : timeAll;
    else if (tag >= qint64(statusAll) && tag <= qint64(statusUnreconciled))
        next.statusFilter = on ? quint64(tag) : statusAll;
    else if (tag >= qint64(categoryAll) && tag <= qint64(categoryUncategorized))
        next.categoryFilter = on ? quint64(tag) : categoryAll;
    else if (tag == groupingTag)
        next.resolveGrouping = on;
    return next;
}

ORVPrimaryAccountFilterState cleared(const ORVPrimaryAccountFilterState& state)
{
    // Starts from a copy, so the grouping and any field added later are carried over unless they
    // are reset here.
    ORVPrimaryAccountFilterState next = state;
    next.timeFilter = timeAll;
    next.statusFilter = statusAll;
    next.categoryFilter = categoryAll;
    return next;
}

std::optional<quint64> filterValue(const QVariant& value)
{
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    // Zero is refused because it stands for a filter never set, and a negative number would turn
    // into a huge code when made unsigned. Whether the number is a known code is not checked here.
    if (!value.isValid() || !ok || number <= 0)
        return std::nullopt;
    return quint64(number);
}

} // namespace ORVPrimaryAccountFilters
