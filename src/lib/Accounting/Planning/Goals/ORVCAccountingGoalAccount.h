#pragma once
// One account of a goal (entity "GoalAccount" of the goal model): the account's unique id (accounts
// live in the core store, so the link is by id), its role (the goal's savings are held there, or
// it is a debt the goal pays down) and its rank among the goal's accounts of that role.

#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/ORVAccountingExport.h"

class ORVCAccountingGoal;

enum ORVCAccountingGoalAccountRole : unsigned {
    ORVCAccountingGoalAccountRoleHolding = 0,
    ORVCAccountingGoalAccountRoleLiability = 1,
};

class ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingGoalAccount : public ORVCAccountingManagedObject {
public:
    inline static const QString EntityName = QStringLiteral("GoalAccount");

    enum Slot : int {
        AccountIDSlot = ORVCAccountingManagedObject::SlotCount,
        RoleSlot,
        RankSlot,
        GoalSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    std::shared_ptr<ORVCAccountingGoal> goal() const;
    [[nodiscard]] bool setGoal(const std::shared_ptr<ORVCAccountingGoal>& goal, orv::Error* error = nullptr);
    QString accountID() const { return stringAt(AccountIDSlot); }
    [[nodiscard]] bool setAccountID(const QString& accountID, orv::Error* error = nullptr);
    // Absent reads 0.
    unsigned role() const;
    [[nodiscard]] bool setRole(unsigned role, orv::Error* error = nullptr);
    unsigned rank() const;
    [[nodiscard]] bool setRank(unsigned rank, orv::Error* error = nullptr);

    QVariant valueForKey(const QString& key) const override;
};

using ORVCAccountingGoalAccountRef = std::shared_ptr<ORVCAccountingGoalAccount>;
