#pragma once
// What the budget page keeps in its displayable item so that coming back shows the same period:
// the budget (and in details mode the category), the period's start and reference date and the
// period rule, archived. The rule's data travels with the window's saved state, so it is decoded
// strictly: only the recurrence rule's own classes, and anything else is dropped.
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "platform/Date.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

struct ORVBudgetPageState {
    QString budgetID;
    QString accountID; // null for the whole budget
    std::optional<orv::Date> startDate;
    std::optional<orv::Date> referenceDate;
    std::optional<ORVFDateRecurrenceRule> recurrenceRule;
    // 0 week, 1 month, 2 quarter, 3 year.
    qint64 displayIntervalIndex = 1;

    bool isDetails() const { return !accountID.isEmpty(); }

    // Restores from an item's properties over the current state: a kept rule sets the index from
    // its frequency, the reference date is always taken (also when absent), the start only when
    // present, the ids as they stand.
    void restoreFromProperties(const QVariantMap& properties);
    // The five keys from the current values; an absent value leaves its key out.
    QVariantMap properties() const;

    static QByteArray archivedRule(const ORVFDateRecurrenceRule& rule);
    // Nothing for data that is not an archived recurrence rule.
    static std::optional<ORVFDateRecurrenceRule> ruleFromArchivedData(const QByteArray& data);
};
