#pragma once
// The editing model of one split of an edited transaction (any line item other than the
// primary-account one). It writes straight into the line item and decides, when one of the
// split's three linked numbers is edited, which of the other two keeps its value. It reports the
// fields the user edited to its transaction editor, which it holds weakly.

#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/ORVAccountingExport.h"
#include "platform/Decimal.h"
#include "platform/KeyValueCoding.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingTransactionEditor;

// The linked numbers of a line item, as the fix-up order names them.
enum ORVCAccountingLineItemEditorField : int {
    ORVCAccountingLineItemEditorFieldNone = 0,
    ORVCAccountingLineItemEditorFieldTransactionAmount = 1,
    ORVCAccountingLineItemEditorFieldExchangeRate = 2,
    ORVCAccountingLineItemEditorFieldAccountAmount = 3,
};

class ORV_ACCOUNTING_EXPORT ORVCAccountingLineItemEditor : public orv::KeyValueCoding {
public:
    using LineItemRef = std::shared_ptr<ORVCAccountingLineItem>;
    using Amount = std::optional<orv::Decimal>;

    ORVCAccountingLineItemEditor() = default;
    static std::shared_ptr<ORVCAccountingLineItemEditor> create(const LineItemRef& lineItem,
                                                                const std::shared_ptr<ORVCAccountingTransactionEditor>& transactionEditor);

    QString className() const override { return QStringLiteral("ORVCAccountingLineItemEditor"); }

    const LineItemRef& accountingLineItem() const { return m_accountingLineItem; }
    void setAccountingLineItem(const LineItemRef& lineItem);
    std::shared_ptr<ORVCAccountingTransactionEditor> transactionEditor() const { return m_transactionEditor.lock(); }
    void setTransactionEditor(const std::shared_ptr<ORVCAccountingTransactionEditor>& editor);

    // ---- Derived flags ----
    bool negateAmounts() const;
    bool reversExchangeRate() const { return true; }
    bool isSecurityIncomeCategoryLineItemEditor() const;
    bool isFixUpLineItem() const;
    bool canVaryExchangeRate() const;
    bool canEditIncreasedBalanceAmount() const;
    bool canEditDecreasedBalanceAmount() const { return canEditIncreasedBalanceAmount(); }

    // ---- Amounts ----
    orv::Decimal accountAmount() const;
    void setAccountAmount(const Amount& amount);
    Amount signAdjustedAccountAmount() const;
    void setSignAdjustedAccountAmount(const Amount& amount);
    Amount increasedBalanceAmount() const;
    void setIncreasedBalanceAmount(const Amount& amount) { setAccountAmount(amount); }
    Amount decreasedBalanceAmount() const;
    void setDecreasedBalanceAmount(const Amount& amount);
    Amount transactionAmount() const;
    void setTransactionAmount(const Amount& amount);
    Amount signAdjustedTransactionAmount() const;
    void setSignAdjustedTransactionAmount(const Amount& amount);
    // The rate is shown and entered as its reciprocal.
    Amount exchangeRate() const;
    void setExchangeRate(const Amount& shownRate);

    [[nodiscard]] bool validateTransactionAmount(Amount& amount, orv::Error* error) const;
    [[nodiscard]] bool validateSignAdjustedTransactionAmount(Amount* amount, orv::Error* error) const;
    [[nodiscard]] bool validateIncreasedBalanceAmount(Amount& amount, orv::Error* error) const;
    [[nodiscard]] bool validateDecreasedBalanceAmount(Amount& amount, orv::Error* error) const;

    // The field that keeps its value when `edited` is edited; moves `edited` to the front of the
    // most-recently-edited order unless the fix-up rule decides.
    ORVCAccountingLineItemEditorField fieldToFixForEditedField(ORVCAccountingLineItemEditorField edited);
    // The common setter of the three linked numbers (each may be nil: the line item derives it).
    void setTransactionAmount(const Amount& transactionAmount, const Amount& exchangeRate, const Amount& accountAmount);
    const QList<ORVCAccountingLineItemEditorField>& editFieldOrder();

    // ---- Plain fields ----
    QString memo() const;
    void setMemo(const QString& memo);
    ORVCAccountingLineItem::AccountRef account() const;
    void setAccount(const ORVCAccountingLineItem::AccountRef& account);
    // Tags by canonical name, Z to A.
    QList<orv::ManagedObjectRef> tags() const;
    void setTags(const QList<orv::ManagedObjectRef>& tags);

    // ---- Key-value coding ----
    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
    [[nodiscard]] bool validateValueForKey(QVariant& value, const QString& key, orv::Error* error) override;
    bool automaticallyNotifiesObserversForKey(const QString& key) const override;
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;

private:
    bool signFlagsDiffer() const;
    void markUserEdited(quint64 field) const;
    void setSecurityIncomeOnEditor(const Amount& income) const;

    QList<ORVCAccountingLineItemEditorField> m_editFieldOrder;
    std::weak_ptr<ORVCAccountingTransactionEditor> m_transactionEditor;
    LineItemRef m_accountingLineItem;
};

using ORVCAccountingLineItemEditorRef = std::shared_ptr<ORVCAccountingLineItemEditor>;
