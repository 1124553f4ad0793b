#pragma once
// Objects that sit in groups (groups, primary accounts, budgets, reports) are named in a group by
// their grouping id (their unique id) and grouping type (their class name, stored in documents).
// A class is groupable once registered; groups and primary accounts are from the start, budgets
// and reports register their classes with their subsystems.

#include "Accounting/ORVAccountingExport.h"

#include <QString>

#include <optional>

namespace orv {
class ManagedObject;
}

inline const QString ORVCAccountingGroupGroupingType = QStringLiteral("ORVCAccountingGroup");
inline const QString ORVCAccountingPrimaryAccountGroupingType = QStringLiteral("ORVCAccountingPrimaryAccount");
inline const QString ORVCAccountingBudgetGroupingType = QStringLiteral("ORVCAccountingBudget");
inline const QString ORVCAccountingReportGroupingType = QStringLiteral("ORVCAccountingReport");

struct ORVCAccountingGroupingKey {
    QString groupingID;
    QString groupingType;
    bool operator==(const ORVCAccountingGroupingKey&) const = default;
};

// Registers a class (by its class name) whose objects are named by their "pUniqueID".
ORV_ACCOUNTING_TESTS_EXPORT void orvcRegisterGroupableClass(const QString& className);
// The object's grouping id and type; none when its class is not groupable.
ORV_ACCOUNTING_EXPORT std::optional<ORVCAccountingGroupingKey> orvcGroupingKey(const orv::ManagedObject& object);
