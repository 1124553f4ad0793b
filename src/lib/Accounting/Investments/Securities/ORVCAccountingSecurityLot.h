#pragma once
// A lot record (entity "SecurityLot"): the shares a closing security line item draws from one
// opening security line item, signed like the closing shares. The user's choice of specific
// lots for a sale is stored this way.

#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/ORVAccountingExport.h"

#include <memory>

class ORVCAccountingSecurityLineItem;

class ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingSecurityLot : public ORVCAccountingManagedObject {
public:
    inline static const QString EntityName = QStringLiteral("SecurityLot");
    enum Slot : int {
        ShareCountSlot = ORVCAccountingManagedObject::SlotCount,
        OpenSecurityLineItemSlot,
        CloseSecurityLineItemSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    std::optional<orv::Decimal> shareCount() const { return decimalAt(ShareCountSlot); }
    [[nodiscard]] bool setShareCount(const std::optional<orv::Decimal>& count, orv::Error* error = nullptr);
    std::shared_ptr<ORVCAccountingSecurityLineItem> openSecurityLineItem() const;
    [[nodiscard]] bool setOpenSecurityLineItem(const std::shared_ptr<ORVCAccountingSecurityLineItem>& item, orv::Error* error = nullptr);
    std::shared_ptr<ORVCAccountingSecurityLineItem> closeSecurityLineItem() const;
    [[nodiscard]] bool setCloseSecurityLineItem(const std::shared_ptr<ORVCAccountingSecurityLineItem>& item, orv::Error* error = nullptr);

    [[nodiscard]] static std::shared_ptr<ORVCAccountingSecurityLot> insertSecuirtyLotFromOpeingSecurityLineItem(
        const std::shared_ptr<ORVCAccountingSecurityLineItem>& opening, const std::shared_ptr<ORVCAccountingSecurityLineItem>& closing,
        const orv::Decimal& shareCount, const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error = nullptr);
};

using ORVCAccountingSecurityLotRef = std::shared_ptr<ORVCAccountingSecurityLot>;
