/*
 * Reads and writes the records that tie a liability account to an asset account, using a fixed
 * table that gives each stored key its slot. Lookups build a predicate on one account id, fetch
 * through the context and keep only objects of this class. Insertion first looks for the
 * liability's existing record and creates one only when there is none, taking the next position
 * from a count of the asset's records. The setters write single slots and report failure through
 * their result and the optional error, so a caller has to check both steps of any longer change.
 */
#include "Accounting/Investments/Loans/ORVCAccountingLoanCollateral.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "platform/predicate/Predicate.h"
#include "platform/store/ManagedObjectContext.h"

namespace {

using loanCollateralSlots = ORVCAccountingLoanCollateral;
// The rows must stand in the order of the Slot enum, because the slot numbers index this table.
// The position's row carries no public name: valueForKey answers "liabilityPosition" itself,
// through the accessor that turns an absent value into 0.
constexpr ORVCAccountingStoredKey loanCollateralKeys[] = {
    {loanCollateralSlots::UniqueIDSlot, u"pUniqueID", orv::BoundKeyKind::String, u"uniqueID"},
    {loanCollateralSlots::AssetAccountIDSlot, u"pAssetAccountID", orv::BoundKeyKind::String, u"assetAccountID"},
    {loanCollateralSlots::LiabilityAccountIDSlot, u"pLiabilityAccountID", orv::BoundKeyKind::String, u"liabilityAccountID"},
    {loanCollateralSlots::LiabilityPositionSlot, u"pLiabilityPosition", orv::BoundKeyKind::Integer, nullptr},
    {loanCollateralSlots::CreationTimeSlot, u"pCreationTime", orv::BoundKeyKind::Date, u"creationTime"},
    {loanCollateralSlots::ModificationDateSlot, u"pModificationDate", orv::BoundKeyKind::Date, u"modificationDate"},
};
// Stops the build when a slot is added or moved in the enum without the same change in the table,
// starting from the first slot after the base class's own.
static_assert(orvcStoredKeysFollowSlots(loanCollateralKeys, ORVCAccountingManagedObject::SlotCount, loanCollateralSlots::SlotCount));

// Links the computed key to its stored one, so a change of pLiabilityPosition also counts as a
// change of liabilityPosition.
constexpr ORVCAccountingDependentKey loanCollateralDependentKeys[] = {
    {u"liabilityPosition", u"pLiabilityPosition"},
};

// The format holds a single %@ that the id fills. Lookup by liability, listing by asset and
// counting by asset all build their requests here, so they match ids in the same way.
orv::FetchRequest loanCollateralRequest(const QString& format, const QString& id)
{
    orv::FetchRequest request(ORVCAccountingLoanCollateral::EntityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(format, {id}));
    return request;
}

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingLoanCollateral::classEntityKeys()
{
    static const ORVCAccountingEntityKeys keys(nullptr, loanCollateralKeys, loanCollateralDependentKeys);
    return keys;
}

// Tells the base class which slots hold the id and the two times. A new record takes its
// modification date from its creation time.
const ORVCAccountingStampSlots& ORVCAccountingLoanCollateral::stampSlots() const
{
    static constexpr ORVCAccountingStampSlots trio{
        .uniqueID = UniqueIDSlot,
        .creationTime = CreationTimeSlot,
        .modificationDate = ModificationDateSlot,
        .newModificationDate = ORVCAccountingStampSlots::NewModificationDate::CreationTimeWhenNew,
    };
    return trio;
}

ORVCAccountingLoanCollateralRef ORVCAccountingLoanCollateral::collateralForLiabilityAccountID(const QString& liabilityAccountID,
                                                                                              orv::ManagedObjectContext& context)
{
    orv::FetchRequest request = loanCollateralRequest(QStringLiteral("pLiabilityAccountID == %@"), liabilityAccountID);
    // Newest first, so the last object is the oldest: with records modified on 3 March and 1
    // March, the one from 1 March is answered.
    request.setSortDescriptors({orv::SortDescriptor(QStringLiteral("pModificationDate"), false)});
    const auto objects = orvcExecuteFetchRequest(context, request);
    // A failed fetch and an empty result both answer null here, as no error is passed on. The
    // check also guarantees that last() below has an object to return.
    if (!objects || objects->isEmpty())
        return nullptr;
    const qsizetype count = objects->size();
    ORVFSoftAssert(count <= 1, "We should only have one \"LoanCollateral\" with pLiabilityAccountID = %1, got %2", liabilityAccountID,
                   count);
    return std::dynamic_pointer_cast<ORVCAccountingLoanCollateral>(objects->last());
}

std::optional<QList<ORVCAccountingLoanCollateralRef>>
ORVCAccountingLoanCollateral::collateralsForAssetAccountID(const QString& assetAccountID, orv::ManagedObjectContext& context,
                                                           orv::Error* error)
{
    orv::FetchRequest request = loanCollateralRequest(QStringLiteral("pAssetAccountID == %@"), assetAccountID);
    request.setSortDescriptors({orv::SortDescriptor(QStringLiteral("pLiabilityPosition"), true)});
    const auto objects = orvcExecuteFetchRequest(context, request, error);
    // Absent means that the fetch failed; an asset without loans gives an empty list instead.
    if (!objects)
        return std::nullopt;
    QList<ORVCAccountingLoanCollateralRef> collaterals;
    for (const auto& object : *objects)
        if (auto collateral = std::dynamic_pointer_cast<ORVCAccountingLoanCollateral>(object))
            collaterals.append(std::move(collateral));
    return collaterals;
}

std::optional<QHash<QString, QList<ORVCAccountingLoanCollateralRef>>>
ORVCAccountingLoanCollateral::collateralsByAssetAccountID(orv::ManagedObjectContext& context, orv::Error* error)
{
    orv::FetchRequest request(ORVCAccountingLoanCollateral::EntityName);
    request.setSortDescriptors({orv::SortDescriptor(QStringLiteral("pLiabilityPosition"), true)});
    const auto objects = orvcExecuteFetchRequest(context, request, error);
    if (!objects)
        return std::nullopt;
    QHash<QString, QList<ORVCAccountingLoanCollateralRef>> collaterals;
    // One pass over all records sorted by position is enough, since appending keeps that order
    // inside each group. Positions 0 (house), 0 (car), 1 (house) give the house 0, 1 and the car
    // 0.
    for (const auto& object : *objects)
        if (auto collateral = std::dynamic_pointer_cast<ORVCAccountingLoanCollateral>(object))
            collaterals[collateral->assetAccountID()].append(std::move(collateral));
    return collaterals;
}

ORVCAccountingLoanCollateralRef
ORVCAccountingLoanCollateral::insertNewLoanCollateral(const QString& assetAccountID, const QString& liabilityAccountID,
                                                      bool overwriteExisting, const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                      orv::Error* error)
{
    if (!context)
        return nullptr;
    if (auto existing = collateralForLiabilityAccountID(liabilityAccountID, *context)) {
        if (!overwriteExisting) {
            if (error)
                *error = orv::Error::make(kORVAccountModelErrorsDomain, ORVCAccountingLoanCollateralExistsError, QString());
            return existing;
        }
        // Only the asset id is written, so the record keeps its unique id and its liability.
        if (!existing->setAssetAccountID(assetAccountID, error))
            return nullptr;
        return existing;
    }
    // Counted before the insertion, so the new record does not count itself. With two loans
    // already on the asset the count is 2, which is the next position when numbering starts at 0.
    const std::optional<qint64> onAsset =
        context->countForFetchRequest(loanCollateralRequest(QStringLiteral("pAssetAccountID == %@"), assetAccountID), error);
    if (!onAsset)
        return nullptr;
    auto collateral = std::dynamic_pointer_cast<ORVCAccountingLoanCollateral>(
        ORVCAccountingManagedObject::insertNewObjectForEntityForName(EntityName, context, error));
    if (!collateral)
        return nullptr;
    // The setters run in turn and stop at the first failure. The half-filled record is then
    // deleted from the context, so that it cannot be found later without its accounts or position.
    if (!collateral->setLiabilityAccountID(liabilityAccountID, error) || !collateral->setAssetAccountID(assetAccountID, error)
        || !collateral->setLiabilityPosition(*onAsset, error)) {
        context->deleteObject(collateral);
        return nullptr;
    }
    return collateral;
}

bool ORVCAccountingLoanCollateral::setAssetAccountID(const QString& id, orv::Error* error)
{
    // A null id clears the slot, while an empty but non-null string is stored as it is.
    return setStoredValueAt(AssetAccountIDSlot, id.isNull() ? QVariant() : QVariant(id), error);
}

bool ORVCAccountingLoanCollateral::setLiabilityAccountID(const QString& id, orv::Error* error)
{
    return setStoredValueAt(LiabilityAccountIDSlot, id.isNull() ? QVariant() : QVariant(id), error);
}

bool ORVCAccountingLoanCollateral::setLiabilityPosition(qint64 position, orv::Error* error)
{
    return setStoredValueAt(LiabilityPositionSlot, position, error);
}

QVariant ORVCAccountingLoanCollateral::valueForKey(const QString& key) const
{
    if (key == u"liabilityPosition")
        return liabilityPosition();
    return ORVCAccountingLoanRecord::valueForKey(key);
}
