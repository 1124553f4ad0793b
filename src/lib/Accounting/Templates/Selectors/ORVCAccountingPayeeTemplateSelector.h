#pragma once
// A payee rule (entity "PayeeTemplateSelector"): a payee text that selects its template.

#include "Accounting/Templates/Selectors/ORVCAccountingTemplateSelector.h"

#include <QList>

class ORVCAccountingPayeeTemplateSelector : public ORVCAccountingTemplateSelector {
public:
    inline static const QString EntityName = QStringLiteral("PayeeTemplateSelector");
    using Ref = std::shared_ptr<ORVCAccountingPayeeTemplateSelector>;

    enum Slot : int {
        PayeeSlot = ORVCAccountingTemplateSelector::SlotCount,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    QString payee() const { return stringAt(PayeeSlot); }
    // Stores without stamping.
    [[nodiscard]] bool setPayee(const QString& payee, orv::Error* error = nullptr);

    // Every payee rule by payee; empty on a failed fetch.
    static std::optional<QList<Ref>> orderedPayeeTemplateSelectorsInManagedObjectContext(orv::ManagedObjectContext& context);
    [[nodiscard]] static Ref insertNewPayeeTemplateSelectorWithPayee(const QString& payee,
                                                                     const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                                     orv::Error* error = nullptr);
};
