#include "Accounting/Planning/Goals/ORVCAccountingGoalAccount.h"

#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoal.h"

#include <limits>

namespace {

using goalAccountSlots = ORVCAccountingGoalAccount;
constexpr ORVCAccountingStoredKey goalAccountKeys[] = {
    {goalAccountSlots::AccountIDSlot, u"pAccountID", orv::BoundKeyKind::String, u"accountID"},
    {goalAccountSlots::RoleSlot, u"pRole", orv::BoundKeyKind::Integer, nullptr},
    {goalAccountSlots::RankSlot, u"pRank", orv::BoundKeyKind::Integer, nullptr},
    {goalAccountSlots::GoalSlot, u"pGoal", orv::BoundKeyKind::ToOne, u"goal"},
};
static_assert(orvcStoredKeysFollowSlots(goalAccountKeys, ORVCAccountingManagedObject::SlotCount, goalAccountSlots::SlotCount));

constexpr ORVCAccountingDependentKey goalAccountDependentKeys[] = {
    {u"role", u"pRole"},
    {u"rank", u"pRank"},
};

// A stored count read as unsigned: absent or out of range reads 0.
unsigned goalAccountUnsigned(const std::optional<qint64>& stored)
{
    return stored && *stored >= 0 && *stored <= qint64(std::numeric_limits<unsigned>::max()) ? unsigned(*stored) : 0;
}

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingGoalAccount::classEntityKeys()
{
    static const ORVCAccountingEntityKeys keys(nullptr, goalAccountKeys, goalAccountDependentKeys);
    return keys;
}

std::shared_ptr<ORVCAccountingGoal> ORVCAccountingGoalAccount::goal() const
{
    return objectAt<ORVCAccountingGoal>(GoalSlot);
}

bool ORVCAccountingGoalAccount::setGoal(const std::shared_ptr<ORVCAccountingGoal>& goal, orv::Error* error)
{
    return setObjectAt(GoalSlot, goal, error);
}

bool ORVCAccountingGoalAccount::setAccountID(const QString& accountID, orv::Error* error)
{
    return setStoredValueAt(AccountIDSlot, accountID.isNull() ? QVariant() : QVariant(accountID), error);
}

unsigned ORVCAccountingGoalAccount::role() const
{
    return goalAccountUnsigned(integerAt(RoleSlot));
}

bool ORVCAccountingGoalAccount::setRole(unsigned role, orv::Error* error)
{
    return setStoredValueAt(RoleSlot, qint64(role), error);
}

unsigned ORVCAccountingGoalAccount::rank() const
{
    return goalAccountUnsigned(integerAt(RankSlot));
}

bool ORVCAccountingGoalAccount::setRank(unsigned rank, orv::Error* error)
{
    return setStoredValueAt(RankSlot, qint64(rank), error);
}

QVariant ORVCAccountingGoalAccount::valueForKey(const QString& key) const
{
    if (key == u"role")
        return role();
    if (key == u"rank")
        return rank();
    return ORVCAccountingManagedObject::valueForKey(key);
}
