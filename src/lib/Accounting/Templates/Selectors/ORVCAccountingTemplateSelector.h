#pragma once
// The reason a transaction template is chosen (abstract entity "TemplateSelector"): a payee
// rule, a schedule or an import rule, each pointing at one template. Selectors are inserted,
// listed and deleted through the template context extension.

#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"

#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingTransactionTemplate;

class ORVCAccountingTemplateSelector : public ORVCAccountingManagedObject {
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

    QString uniqueID() const { return stringAt(UniqueIDSlot); }
    [[nodiscard]] bool setUniqueID(const QString& uniqueID, orv::Error* error = nullptr);
    std::optional<orv::Date> creationTime() const { return dateAt(CreationTimeSlot); }
    std::optional<orv::Date> modificationDate() const { return dateAt(ModificationDateSlot); }
    std::shared_ptr<ORVCAccountingTransactionTemplate> transactionTemplate() const;
    // Moves the selector to another template (or none); does not stamp.
    [[nodiscard]] bool setTransactionTemplate(const std::shared_ptr<ORVCAccountingTransactionTemplate>& transactionTemplate,
                                              orv::Error* error = nullptr);

    // Fills a missing creation time.
    virtual void markAsCreated();
    // Stamps the selector and its template.
    virtual void markAsModified();

protected:
    void storeValue(int slot, const QVariant& value);
};

using ORVCAccountingTemplateSelectorRef = std::shared_ptr<ORVCAccountingTemplateSelector>;
