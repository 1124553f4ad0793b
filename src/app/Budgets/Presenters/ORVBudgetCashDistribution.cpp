/*
 * Shares the cash held by the source rows among goals and envelopes by raising each row's
 * adjustment amount. assemble() builds one row list in which text entries are headings and the
 * others refer to the caller's infos, not to copies. The order of that list decides who is filled
 * first, so moving a row by drag and drop changes the next distribution. No running balance is
 * stored: the remaining cash is worked out from the infos each time, which lets a second pass
 * start with what the first one left.
 */
#include "Budgets/Presenters/ORVBudgetCashDistribution.h"

#include <QHash>

#include <algorithm>

namespace {

const orv::Decimal distributionZero;

orv::Decimal orZero(const std::optional<orv::Decimal>& amount)
{
    return amount.value_or(distributionZero);
}

// Unlike orZero, this keeps a missing amount apart from a zero one, so assemble() drops a category
// only when all three amounts are known to be zero.
bool presentAndZero(const std::optional<orv::Decimal>& amount)
{
    return amount && amount->isZero();
}

} // namespace

orv::Decimal ORVDistributeCashFlowInfo::finalAmount() const
{
    return orZero(envelopeAmount).adding(orZero(adjustmentAmount));
}

// Expected spending is stored as a negative amount and shown as a positive one: -400 reads as 400.
// A missing amount stays missing.
std::optional<orv::Decimal> ORVDistributeCashFlowInfo::displayExpectedAmount() const
{
    return expectedAmount ? std::optional(expectedAmount->negated()) : std::nullopt;
}

ORVBudgetCashDistribution ORVBudgetCashDistribution::assemble(const QList<ORVDistributeCashFlowInfoRef>& categories,
                                                              QList<ORVDistributeCashFlowInfoRef> goals)
{
    // Filled completely before any row is placed, so a parent is found even when it comes after
    // its children in the list.
    QHash<QString, ORVDistributeCashFlowInfoRef> byID;
    for (const auto& info : categories)
        byID.insert(info->identifier, info);
    const auto topAncestor = [&byID](ORVDistributeCashFlowInfoRef info) {
        // Bounded by the number of infos, so a cycle in the parents cannot hold the walk.
        for (qsizetype steps = 0; steps < byID.size() && byID.contains(info->parentIdentifier); ++steps)
            info = byID.value(info->parentIdentifier);
        return info;
    };
    ORVBudgetCashDistribution made;
    QList<ORVDistributeCashFlowInfoRef> destinations;
    for (const auto& info : categories) {
        // A dropped category is still in the map, so it goes on deciding the side of its children.
        // The side comes from the topmost ancestor's flag, not from the category's own.
        if (presentAndZero(info->expectedAmount) && presentAndZero(info->envelopeAmount) && presentAndZero(info->actualAmount))
            continue;
        (topAncestor(info)->expenseAccount ? destinations : made.m_sources).append(info);
    }
    const auto byTitle = [](const ORVDistributeCashFlowInfoRef& left, const ORVDistributeCashFlowInfoRef& right) {
        return left->title.localeAwareCompare(right->title) < 0;
    };
    std::stable_sort(made.m_sources.begin(), made.m_sources.end(), byTitle);
    std::stable_sort(goals.begin(), goals.end(), byTitle);
    // A higher priority comes first and the title decides between equals.
    std::stable_sort(destinations.begin(), destinations.end(), [&byTitle](const auto& left, const auto& right) {
        return left->fillPriority != right->fillPriority ? left->fillPriority > right->fillPriority : byTitle(left, right);
    });
    made.m_countOfGoals = goals.size();
    // With two goals the list has "GOALS" at 0, the goals at 1 and 2, "ENVELOPES" at 3 and
    // envelopes from 4. Without goals there are no headings and envelopes start at 0.
    if (!goals.isEmpty()) {
        made.m_rows.append(QStringLiteral("GOALS"));
        for (const auto& goal : std::as_const(goals))
            made.m_rows.append(goal);
        made.m_rows.append(QStringLiteral("ENVELOPES"));
    }
    for (const auto& destination : std::as_const(destinations))
        made.m_rows.append(destination);
    return made;
}

// Null both for an index outside the list and for a heading, so callers need a single test.
ORVDistributeCashFlowInfoRef ORVBudgetCashDistribution::infoAt(const QList<Row>& rows, qsizetype index)
{
    if (index < 0 || index >= rows.size())
        return nullptr;
    const auto* info = std::get_if<ORVDistributeCashFlowInfoRef>(&rows.at(index));
    return info ? *info : nullptr;
}

// Goals stand above the envelopes and are therefore filled before them.
QList<ORVDistributeCashFlowInfoRef> ORVBudgetCashDistribution::destinationsInTableOrder() const
{
    QList<ORVDistributeCashFlowInfoRef> destinations;
    for (qsizetype index = 0; index < m_rows.size(); ++index)
        if (const auto info = infoAt(m_rows, index))
            destinations.append(info);
    return destinations;
}

orv::Decimal ORVBudgetCashDistribution::totalCashAvailable() const
{
    orv::Decimal total;
    for (const auto& source : m_sources)
        if (source->envelopeAmount)
            total = total.adding(*source->envelopeAmount);
    return total;
}

orv::Decimal ORVBudgetCashDistribution::totalCashDistributed() const
{
    orv::Decimal total;
    for (const auto& destination : destinationsInTableOrder())
        if (destination->adjustmentAmount)
            total = total.adding(*destination->adjustmentAmount);
    return total;
}

orv::Decimal ORVBudgetCashDistribution::remainingCashAvailable() const
{
    return totalCashAvailable().subtracting(totalCashDistributed());
}

// Walks the rows in table order until the cash is gone. The returned rows include those that were
// reached but received nothing.
QList<ORVDistributeCashFlowInfoRef> ORVBudgetCashDistribution::fillPass(bool completely)
{
    QList<ORVDistributeCashFlowInfoRef> visited;
    orv::Decimal cash = remainingCashAvailable();
    for (const auto& row : destinationsInTableOrder()) {
        if (cash.sign() <= 0)
            break;
        const orv::Decimal budget = orZero(row->expectedAmount).negated();
        const orv::Decimal adjustment = orZero(row->adjustmentAmount);
        orv::Decimal offered;
        if (completely) {
            offered = budget.subtracting(adjustment);
            if (offered.sign() < 0)
                offered = budget;
        } else {
            // Counts what the envelope already holds: a budget of 400 with 250 in the envelope and
            // an adjustment of 50 is offered 100. A row already above its budget is offered
            // nothing.
            offered = budget.subtracting(orZero(row->envelopeAmount)).subtracting(adjustment);
            if (offered.sign() < 0)
                offered = orv::Decimal();
        }
        // The smaller of the two is given, so with 80 left and 100 offered the row gets 80 and the
        // walk ends.
        const orv::Decimal amount = cash.compare(offered) > 0 ? offered : cash;
        // A row that gets nothing keeps its missing adjustment instead of gaining a zero.
        if (!amount.isZero()) {
            row->adjustmentAmount = row->adjustmentAmount ? row->adjustmentAmount->adding(amount) : amount;
            cash = cash.subtracting(amount);
        }
        visited.append(row);
    }
    return visited;
}

QList<ORVDistributeCashFlowInfoRef> ORVBudgetCashDistribution::distributeCash()
{
    // The order matters: each row is first brought up to its budget, and only the rest is used to
    // fill further. With 500 in cash and two rows of budget 400 holding 250, both get 150, then
    // the first gets the remaining 200. That row appears twice in the result.
    QList<ORVDistributeCashFlowInfoRef> visited = fillPass(false);
    visited += fillPass(true);
    return visited;
}

bool ORVBudgetCashDistribution::canDragRow(qsizetype row) const
{
    const auto info = infoAt(m_rows, row);
    return info && !info->isGoal();
}

// Repeated rows are reduced to one and the result is ascending. validateDrop compares its size
// with the input, so a payload of 6, 4, 4 becomes 4, 6 and is refused.
QList<qsizetype> ORVBudgetCashDistribution::draggableRows(const QList<qsizetype>& rows) const
{
    QList<qsizetype> kept;
    for (const qsizetype row : rows)
        if (canDragRow(row) && !kept.contains(row))
            kept.append(row);
    std::sort(kept.begin(), kept.end());
    return kept;
}

std::optional<qsizetype> ORVBudgetCashDistribution::validateDrop(const QList<qsizetype>& dragged, qsizetype proposedRow, bool onRow) const
{
    const QList<qsizetype> rows = draggableRows(dragged);
    // A payload naming anything but this table's envelope rows is refused whole.
    if (rows.isEmpty() || rows.size() != dragged.size())
        return std::nullopt;
    // "GOALS", the goals and "ENVELOPES" are closed to drops.
    const qsizetype firstOpen = m_countOfGoals > 0 ? m_countOfGoals + 2 : 0;
    // The proposed row names the gap above it. With two goals the first open gap is 4, and the
    // list's size stands for the gap below the last row.
    if (proposedRow < 0 || onRow || proposedRow < firstOpen || proposedRow > m_rows.size())
        return std::nullopt;
    // The gaps directly above and below a dragged row are refused: dragging row 5 rules out 5 and
    // 6.
    if (rows.contains(proposedRow) || rows.contains(proposedRow - 1))
        return std::nullopt;
    return proposedRow;
}

bool ORVBudgetCashDistribution::acceptDrop(const QList<qsizetype>& dragged, qsizetype row)
{
    const QList<qsizetype> rows = draggableRows(dragged);
    if (!validateDrop(dragged, row, false))
        return false;
    QList<Row> moving;
    bool anyAbove = false;
    for (const qsizetype index : rows) {
        moving.append(m_rows.at(index));
        anyAbove = anyAbove || index < row;
    }
    // Removing a row from above the gap shifts the rest up by one, so the row above the gap is the
    // anchor then. Moving row 4 to gap 7 removes it and inserts it at 6, just after the former row
    // 6.
    const qsizetype anchorIndex = anyAbove ? row - 1 : row;
    const auto anchor = infoAt(m_rows, anchorIndex);
    // Positions are looked up again for each move, because every removal and insertion shifts
    // them.
    const auto indexOf = [this](const ORVDistributeCashFlowInfoRef& info) {
        for (qsizetype index = 0; index < m_rows.size(); ++index)
            if (infoAt(m_rows, index) == info)
                return index;
        return qsizetype(-1);
    };
    ORVDistributeCashFlowInfoRef previous;
    for (const Row& object : std::as_const(moving)) {
        const auto info = std::get<ORVDistributeCashFlowInfoRef>(object);
        const qsizetype from = indexOf(info);
        qsizetype to = previous ? indexOf(previous) : (anchor ? indexOf(anchor) : m_rows.size());
        // Later rows go directly behind the one moved before. If that one lies above, the target
        // is the next index; if it lies below, the removal already shifts it up and its old index
        // is right.
        if (to < from && previous)
            ++to;
        // After the removal the list is one shorter, so the old last index is the highest place an
        // insertion can use.
        if (to >= m_rows.size())
            to = m_rows.size() - 1;
        m_rows.removeAt(from);
        m_rows.insert(to, object);
        previous = info;
    }
    return true;
}
