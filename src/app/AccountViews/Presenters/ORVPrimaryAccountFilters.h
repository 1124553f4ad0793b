#pragma once
// The register filters of the account page: a time, a status and a category filter and the
// grouping of new and uncleared transactions. Their codes, the menu that offers them, the line-item
// filter they make, the words that describe them, and what a menu choice changes. Plain values,
// no widgets; the filter reads the model on the context's queue.
#include "platform/Calendar.h"
#include "platform/Date.h"
#include "platform/predicate/Predicate.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingLineItem;

namespace ORVPrimaryAccountFilterCodes {
// 0 (never set) means no filter in every group, as does the group's All code.
constexpr quint64 timeAll = 10, timeOneMonth = 11, timeOneQuarter = 12, timeOneYear = 13;
constexpr quint64 statusAll = 100, statusCleared = 101, statusUncleared = 102, statusReconciled = 103, statusUnreconciled = 104;
constexpr quint64 categoryAll = 1000, categoryUncategorized = 1001;
// Tags of the menu's separators and of the grouping item.
constexpr qint64 separatorTag = -10;
constexpr qint64 groupingTag = -1;
} // namespace ORVPrimaryAccountFilterCodes

struct ORVPrimaryAccountFilterState {
    quint64 timeFilter = ORVPrimaryAccountFilterCodes::timeAll;
    quint64 statusFilter = ORVPrimaryAccountFilterCodes::statusAll;
    quint64 categoryFilter = ORVPrimaryAccountFilterCodes::categoryAll;
    bool resolveGrouping = false;
    bool operator==(const ORVPrimaryAccountFilterState&) const = default;
};

// One item of the filter menu: a separator or a titled item with its tag and whether it is on.
struct ORVPrimaryAccountFilterMenuItem {
    QString title;
    qint64 tag = 0;
    bool on = false;
    bool separator = false;
    // Shown beside the title (the grouping item's Command-Shift-G).
    QString keyEquivalent;
};

// What the register keeps: the conditions of the active filters, all of which must hold. The
// time and status conditions are store predicates; the category condition is tested in memory
// (a sibling line item without an account).
class ORVPrimaryAccountLineItemFilter {
public:
    struct Condition {
        QString name; // "time", "status" or "category"
        std::optional<orv::Predicate> predicate; // the store predicate, when the condition is one
        std::function<bool(const ORVCAccountingLineItem&)> test; // the in-memory test otherwise
    };
    const QList<Condition>& conditions() const { return m_conditions; }
    void addCondition(Condition condition) { m_conditions.append(std::move(condition)); }
    // Whether the line item meets every condition (on its context's queue).
    bool matches(const std::shared_ptr<ORVCAccountingLineItem>& lineItem) const;
    // The conditions as text, joined with " AND " (for logs and tests).
    QString description() const;
    // The same filter object compares equal to itself only: a new one is a change.
private:
    QList<Condition> m_conditions;
};

namespace ORVPrimaryAccountFilters {

// The filter of the state at `now` in the calendar; none when no filter is active.
std::shared_ptr<const ORVPrimaryAccountLineItemFilter> lineItemFilter(const ORVPrimaryAccountFilterState& state, orv::Date now,
                                                                      const orv::Calendar& calendar);
// "Transactions", or "Show Only: …" with the active filters' names (time, status, category).
QString description(const ORVPrimaryAccountFilterState& state);
// Some filter is neither 0 nor its All code.
bool hasFilters(const ORVPrimaryAccountFilterState& state);
// The menu: the four time items, a separator, the five status items, a separator, the two
// category items, a separator and the grouping item.
QList<ORVPrimaryAccountFilterMenuItem> menu(const ORVPrimaryAccountFilterState& state);
// The state after the item with the tag was chosen and is now on or off: a filter item that is
// on sets its group to its code, one that is off resets the group to All; the grouping item sets
// the grouping. Other tags change nothing.
ORVPrimaryAccountFilterState stateAfterChoosing(const ORVPrimaryAccountFilterState& state, qint64 tag, bool on);
// The three filters reset to All (grouping kept).
ORVPrimaryAccountFilterState cleared(const ORVPrimaryAccountFilterState& state);
// A stored or carried filter value: the number when it is a non-zero integer.
std::optional<quint64> filterValue(const QVariant& value);

} // namespace ORVPrimaryAccountFilters
