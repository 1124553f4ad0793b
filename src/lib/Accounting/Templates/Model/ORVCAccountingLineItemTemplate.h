#pragma once
// One other side of a transaction template (entity "LineItemTemplate"): the account or category
// it goes to, its memo, its amount in the template's currency, and whether that amount stays
// fixed when the template's amount changes. A template and its line-item templates add up to
// zero; setting an amount here outside an edit of the template makes the template follow.

#include "Accounting/Core/Contexts/ORVCAccountingStampedObject.h"
#include "Accounting/ORVAccountingExport.h"

#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingTransactionTemplate;

class ORV_ACCOUNTING_EXPORT ORVCAccountingLineItemTemplate : public ORVCAccountingStampedObject {
public:
    inline static const QString EntityName = QStringLiteral("LineItemTemplate");

    enum Slot : int {
        AccountIDSlot = ORVCAccountingManagedObject::SlotCount,
        MemoSlot,
        TransactionAmountSlot,
        FixedAmountSlot,
        CreationTimeSlot,
        TransactionTemplateSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    void awakeFromInsert() override;

    QString accountID() const { return stringAt(AccountIDSlot); }
    [[nodiscard]] bool setAccountID(const QString& accountID, orv::Error* error = nullptr);
    // A primary account, else a category, of the stored id; null when neither exists. Looked up
    // on every call (the context's lookup is indexed), so a deleted account is never answered.
    std::shared_ptr<ORVCAccountingAccountBase> account() const;
    [[nodiscard]] bool setAccount(const std::shared_ptr<ORVCAccountingAccountBase>& account, orv::Error* error = nullptr);
    QString memo() const { return stringAt(MemoSlot); }
    [[nodiscard]] bool setMemo(const QString& memo, orv::Error* error = nullptr);
    std::optional<orv::Decimal> transactionAmount() const { return decimalAt(TransactionAmountSlot); }
    // A missing amount is stored as zero; outside an edit the template recalculates its amount.
    [[nodiscard]] bool setTransactionAmount(const std::optional<orv::Decimal>& amount, orv::Error* error = nullptr);
    std::optional<orv::Decimal> increasedBalanceAmount() const;
    std::optional<orv::Decimal> decreasedBalanceAmount() const;
    [[nodiscard]] bool setIncreasedBalanceAmount(const std::optional<orv::Decimal>& amount, orv::Error* error = nullptr);
    [[nodiscard]] bool setDecreasedBalanceAmount(const std::optional<orv::Decimal>& amount, orv::Error* error = nullptr);
    bool fixedAmount() const { return boolAt(FixedAmountSlot); }
    [[nodiscard]] bool setFixedAmount(bool fixed, orv::Error* error = nullptr);
    std::shared_ptr<ORVCAccountingTransactionTemplate> transactionTemplate() const;
    [[nodiscard]] bool setTransactionTemplate(const std::shared_ptr<ORVCAccountingTransactionTemplate>& transactionTemplate,
                                              orv::Error* error = nullptr);

    // Every value is accepted; the decreased amount is validated as its negation.
    [[nodiscard]] bool validateDecreasedBalanceAmount(std::optional<orv::Decimal>& amount, orv::Error* error) const;

    bool isFunctionallyEquivalentToLineItemTemplate(const ORVCAccountingLineItemTemplate& other) const;
    // Copies account, memo, amount and fixed flag as stored; marks nothing, recalculates nothing.
    void makeFunctionallyEquivalentToLineItemTemplate(const ORVCAccountingLineItemTemplate& other);
    // Stamps the owning template (a line-item template has no modification date of its own).
    void markAsModified() override;

    QVariant valueForKey(const QString& key) const override;

    // The account ids line-item templates use (an empty string for those without one); empty
    // when the fetch fails.
    static std::optional<QSet<QString>> accountIDsUsedByTemplatesInManagedObjectContext(orv::ManagedObjectContext& context);
    static void clearLineItemTemplateAccountsWithAccountID(const QString& accountID, orv::ManagedObjectContext& context);

private:
    const ORVCAccountingStampSlots& stampSlots() const override;
};

using ORVCAccountingLineItemTemplateRef = std::shared_ptr<ORVCAccountingLineItemTemplate>;
