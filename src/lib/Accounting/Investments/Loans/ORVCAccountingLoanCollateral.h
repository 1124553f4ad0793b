#pragma once
// The tie between a loan and the asset that secures it (entity "LoanCollateral" of the loan store):
// the liability account, the asset account (a house, a car) and the liability's position among the
// loans on that asset, from 0. One record per liability; an asset may secure several loans.
// No setter marks the record modified.

#include "Accounting/Investments/Loans/ORVCAccountingLoanRecord.h"

#include <QHash>
#include <QList>

namespace orv {
class ManagedObjectContext;
}

// A second collateral for a liability, refused without overwrite (ORVAccountModelErrorsDomain).
inline constexpr qint64 ORVCAccountingLoanCollateralExistsError = 1037;
// A template of a loan's recurring transactions, edited through the loan only (same domain).
inline constexpr qint64 ORVCAccountingLoanTemplateNotEditableError = 1030;

class ORVCAccountingLoanCollateral : public ORVCAccountingLoanRecord {
public:
    inline static const QString EntityName = QStringLiteral("LoanCollateral");

    enum Slot : int {
        UniqueIDSlot = ORVCAccountingManagedObject::SlotCount,
        AssetAccountIDSlot,
        LiabilityAccountIDSlot,
        LiabilityPositionSlot,
        CreationTimeSlot,
        ModificationDateSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    // The liability's collateral when one exists: with overwrite it is re-pointed to the asset
    // (its position kept) and answered; without, it is answered unchanged with the error 1037.
    // Otherwise a new record placed after the liabilities already on the asset. Null with the
    // error when counting them fails.
    [[nodiscard]] static std::shared_ptr<ORVCAccountingLoanCollateral>
    insertNewLoanCollateral(const QString& assetAccountID, const QString& liabilityAccountID, bool overwriteExisting,
                            const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error = nullptr);
    // The liability's collateral, the least recently modified when several exist (logged); null
    // when none.
    static std::shared_ptr<ORVCAccountingLoanCollateral> collateralForLiabilityAccountID(const QString& liabilityAccountID,
                                                                                         orv::ManagedObjectContext& context);
    // The collaterals on the asset by position; nothing when the fetch fails.
    static std::optional<QList<std::shared_ptr<ORVCAccountingLoanCollateral>>>
    collateralsForAssetAccountID(const QString& assetAccountID, orv::ManagedObjectContext& context, orv::Error* error = nullptr);
    // Every collateral in one read, by asset account id, each asset's by position (as above);
    // nothing when the fetch fails.
    static std::optional<QHash<QString, QList<std::shared_ptr<ORVCAccountingLoanCollateral>>>>
    collateralsByAssetAccountID(orv::ManagedObjectContext& context, orv::Error* error = nullptr);

    QString assetAccountID() const { return stringAt(AssetAccountIDSlot); }
    [[nodiscard]] bool setAssetAccountID(const QString& id, orv::Error* error = nullptr);
    QString liabilityAccountID() const { return stringAt(LiabilityAccountIDSlot); }
    [[nodiscard]] bool setLiabilityAccountID(const QString& id, orv::Error* error = nullptr);
    // Absent reads 0.
    qint64 liabilityPosition() const { return integerAt(LiabilityPositionSlot).value_or(0); }
    [[nodiscard]] bool setLiabilityPosition(qint64 position, orv::Error* error = nullptr);

    QVariant valueForKey(const QString& key) const override;

protected:
    const ORVCAccountingStampSlots& stampSlots() const override;
};

using ORVCAccountingLoanCollateralRef = std::shared_ptr<ORVCAccountingLoanCollateral>;
