#pragma once
// A remembered transaction (entity "TransactionTemplate"): title (the payee text), note, type,
// currency, the amount of the side it is applied to, and one line-item template for each other
// side. Payee rules, schedules and import rules select it.
//
// Balance: after the outermost close of every edit the template's amount is the negated sum of
// its line-item templates' amounts. Edits nest (beginEditing / endEditingAndRecalculate...);
// the outermost close decides which side follows the other: with recalculate the amount
// follows the lines, without it the lines that are not fixed are scaled to the amount, the
// rounding rest going to the largest of them.
//
// Call on the context's queue.

#include "Accounting/Core/Contexts/ORVCAccountingStampedObject.h"
#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionFieldOptions.h"
#include "platform/store/SortDescriptor.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingCurrency;
class ORVCAccountingLineItem;
class ORVCAccountingLineItemTemplate;
class ORVCAccountingTransactionType;
class ORVCAccountingTemplateSelector;
class ORVCAccountingPayeeTemplateSelector;
class ORVCAccountingImportSourceTemplateSelector;
class ORVCAccountingScheduledTemplateSelector;
class ORVCAccountingRecurringTransaction;

class ORV_ACCOUNTING_EXPORT ORVCAccountingTransactionTemplate : public ORVCAccountingStampedObject {
public:
    inline static const QString EntityName = QStringLiteral("TransactionTemplate");
    using Ref = std::shared_ptr<ORVCAccountingTransactionTemplate>;
    using LineRef = std::shared_ptr<ORVCAccountingLineItemTemplate>;
    using CurrencyRef = std::shared_ptr<ORVCAccountingCurrency>;
    using TypeRef = std::shared_ptr<ORVCAccountingTransactionType>;

    enum Slot : int {
        UniqueIDSlot = ORVCAccountingManagedObject::SlotCount,
        CreationTimeSlot,
        ModificationDateSlot,
        TitleSlot,
        NoteSlot,
        TransactionTypeIDSlot,
        CurrencyIDSlot,
        AmountSlot,
        FixedAmountSlot,
        LastAppliedDateSlot,
        ActiveSlot,
        LineItemTemplatesSlot,
        TemplateSelectorsSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    void awakeFromInsert() override;

    // ---- Stored values ----
    [[nodiscard]] bool setUniqueID(const QString& uniqueID, orv::Error* error = nullptr);
    std::optional<orv::Date> lastAppliedDate() const { return dateAt(LastAppliedDateSlot); }
    // The stored active flag; new templates are active (the schedules' lists of active
    // templates read it).
    bool isActive() const { return boolAt(ActiveSlot); }
    QString title() const { return stringAt(TitleSlot); }
    [[nodiscard]] bool setTitle(const QString& title, orv::Error* error = nullptr);
    QString note() const { return stringAt(NoteSlot); }
    [[nodiscard]] bool setNote(const QString& note, orv::Error* error = nullptr);
    bool fixedAmount() const { return boolAt(FixedAmountSlot); }
    [[nodiscard]] bool setFixedAmount(bool fixed, orv::Error* error = nullptr);
    std::optional<orv::Decimal> amount() const { return decimalAt(AmountSlot); }
    // Adjusts the line-item templates to the new amount (an edit closed without recalculating).
    [[nodiscard]] bool setAmount(const std::optional<orv::Decimal>& amount, orv::Error* error = nullptr);
    std::optional<orv::Decimal> increasedBalanceAmount() const;
    std::optional<orv::Decimal> decreasedBalanceAmount() const;
    [[nodiscard]] bool setIncreasedBalanceAmount(const std::optional<orv::Decimal>& amount, orv::Error* error = nullptr);
    [[nodiscard]] bool setDecreasedBalanceAmount(const std::optional<orv::Decimal>& amount, orv::Error* error = nullptr);
    QString currencyID() const { return stringAt(CurrencyIDSlot); }
    // A changed id is stored, stamped and the amount recalculated.
    [[nodiscard]] bool setCurrencyID(const QString& currencyID, orv::Error* error = nullptr);
    // The stored currency, else the default account currency.
    CurrencyRef currency() const;
    [[nodiscard]] bool setCurrency(const CurrencyRef& currency, orv::Error* error = nullptr);
    QString transactionTypeID() const { return stringAt(TransactionTypeIDSlot); }
    TypeRef transactionType() const;
    [[nodiscard]] bool setTransactionType(const TypeRef& type, orv::Error* error = nullptr);

    // An empty title becomes "Untitled"; always valid.
    bool validateTitle(QString& title) const;
    // Valid when a currency of the context has the id.
    bool validateCurrencyID(const QString& currencyID) const;
    // Key-value validation of "title" and "currencyID" through the two above (a refused currency
    // id gives no error object); other keys as the base validates them.
    [[nodiscard]] bool validateValueForKey(QVariant& value, const QString& key, orv::Error* error) override;

    // ---- The edit bracket ----
    qint64 editingCount() const { return m_editingCount; }
    void setEditingCount(qint64 count) { m_editingCount = count; }
    void beginEditing() { ++m_editingCount; }
    void endEditingAndRecalculateTransactionAmount(bool recalculate);
    // Outside an edit: the amount becomes the negated sum of the line-item templates.
    void recalculateTransactionAmount();

    // ---- Line-item templates ----
    QList<LineRef> lineItemTemplates() const;
    // By creation time, oldest first.
    QList<LineRef> orderedLineItems() const;
    // A new line-item template of amount zero; nothing is recalculated.
    LineRef insertNewLineItemTemplate();
    [[nodiscard]] bool deleteLineItemTemplate(const LineRef& lineItemTemplate, orv::Error* error = nullptr);
    // The line-item template without an account with the most negative amount (the first one
    // met when none is negative); null when every one has an account.
    LineRef mainLineItem() const;

    // ---- Selectors ----
    QList<std::shared_ptr<ORVCAccountingTemplateSelector>> templateSelectors() const;
    QList<std::shared_ptr<ORVCAccountingPayeeTemplateSelector>> orderedPayeeTemplateSelectors() const;
    QList<std::shared_ptr<ORVCAccountingImportSourceTemplateSelector>> orderedImportSourceTemplateSelectors() const;
    QList<std::shared_ptr<ORVCAccountingScheduledTemplateSelector>> orderedScheduledTemplateSelectors() const;
    // The recurring transaction of the first schedule that has one.
    std::shared_ptr<ORVCAccountingRecurringTransaction> recurringTransaction() const;
    // Always none, with a note in the log: the next date of a schedule comes from its recurring
    // transaction.
    std::optional<orv::Date> nextDate() const;
    // The currency of the first schedule's account, else the document's only currency, else null.
    CurrencyRef defaultAccountCurrency() const;

    // Asks every context extension that follows template events; the first refusal answers.
    [[nodiscard]] bool isEditable(orv::Error* error = nullptr) const;

    // ---- Equivalence ----
    bool isFunctionallyEquivalentToTransactionTemplate(const ORVCAccountingTransactionTemplate& other) const;
    void makeFunctionallyEquivalentToTransactionTemplate(const ORVCAccountingTransactionTemplate& other);

    // ---- Applying ----
    // Copies the chosen fields into the line item's transaction (see the application file).
    void applyToLineItem(const std::shared_ptr<ORVCAccountingLineItem>& lineItem, ORVCAccountingTransactionFieldOptions options);

    QVariant valueForKey(const QString& key) const override;

    // ---- Class operations ----
    static std::optional<QList<Ref>> orderedTransactionTemplatesInManagedObjectContext(orv::ManagedObjectContext& context);
    // Active templates that have a schedule, by title; empty when there is no schedule.
    static std::optional<QList<Ref>> orderedActiveScheduledTransactionTemplatesInManagedObjectContext(orv::ManagedObjectContext& context);
    // Null when the title, type or currency is missing. The new template holds one line-item
    // template of amount zero.
    [[nodiscard]] static Ref insertNewTransactionTemplateWithTitle(const QString& title, const TypeRef& type, const CurrencyRef& currency,
                                                                   const QString& uniqueID,
                                                                   const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                                   orv::Error* error = nullptr);
    static Ref transactionTemplateForTitle(const QString& title, orv::ManagedObjectContext& context);
    static orv::SortDescriptor sortDescriptorForTitleAscending(bool ascending);
    static orv::SortDescriptor sortDescriptorForTypeAscending(bool ascending);
    static orv::SortDescriptor sortDescriptorForNoteAscending(bool ascending);
    static orv::SortDescriptor sortDescriptorForAmountAscending(bool ascending);
    static orv::SortDescriptor sortDescriptorForCategoryAscending(bool ascending);

private:
    // Templates are ordered by creation time: distinct times for each.
    const ORVCAccountingStampSlots& stampSlots() const override;
    Ref self() const;
    void closeOutermostEdit(bool recalculate);
    void scaleLinesToAmount();

    qint64 m_editingCount = 0;
};

using ORVCAccountingTransactionTemplateRef = ORVCAccountingTransactionTemplate::Ref;
