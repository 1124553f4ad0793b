#pragma once
// The reason a transaction template is chosen (abstract entity "TemplateSelector"): a payee
// rule, a schedule or an import rule, each pointing at one template. Selectors are inserted,
// listed and deleted through the template context extension.

#include "Accounting/Core/Contexts/ORVCAccountingStampedObject.h"
#include "Accounting/ORVAccountingExport.h"

#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingTransactionTemplate;

class ORV_ACCOUNTING_EXPORT ORVCAccountingTemplateSelector : public ORVCAccountingStampedObject {
public:
    inline static const QString EntityName = QStringLiteral("TemplateSelector");

    enum Slot : int {
        UniqueIDSlot = ORVCAccountingManagedObject::SlotCount,
        CreationTimeSlot,
        ModificationDateSlot,
        TransactionTemplateSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    void awakeFromInsert() override;

    [[nodiscard]] bool setUniqueID(const QString& uniqueID, orv::Error* error = nullptr);
    std::shared_ptr<ORVCAccountingTransactionTemplate> transactionTemplate() const;
    // Moves the selector to another template (or none); does not stamp.
    [[nodiscard]] bool setTransactionTemplate(const std::shared_ptr<ORVCAccountingTransactionTemplate>& transactionTemplate,
                                              orv::Error* error = nullptr);

    // Stamps the selector and its template.
    void markAsModified() override;

protected:
    // Templates and their parts are ordered by creation time: distinct times for each. The
    // maker of a selector gives its id.
    const ORVCAccountingStampSlots& stampSlots() const override;
};

using ORVCAccountingTemplateSelectorRef = std::shared_ptr<ORVCAccountingTemplateSelector>;
