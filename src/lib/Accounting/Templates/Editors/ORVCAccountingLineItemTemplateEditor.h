#pragma once
// The editing model of one line of a transaction template: its amount shown with the sign a user
// expects for the template's type (a deposit's lines read positive).

#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "platform/KeyValueCoding.h"

#include <memory>
#include <optional>

class ORVCAccountingTransactionTemplate;
class ORVCAccountingTransactionType;

class ORV_ACCOUNTING_EXPORT ORVCAccountingLineItemTemplateEditor : public orv::KeyValueCoding {
public:
    using LineRef = std::shared_ptr<ORVCAccountingLineItemTemplate>;
    using Amount = std::optional<orv::Decimal>;

    static std::shared_ptr<ORVCAccountingLineItemTemplateEditor> create(const LineRef& lineItem);
    QString className() const override { return QStringLiteral("ORVCAccountingLineItemTemplateEditor"); }

    const LineRef& lineItem() const { return m_lineItem; }
    void setLineItem(const LineRef& lineItem);

    // YES for a type that credits the account without debiting it (a deposit).
    bool negateAmounts() const;
    // Nil reads as zero.
    orv::Decimal transactionAmount() const;
    void setTransactionAmount(const Amount& amount);
    Amount increasedBalanceAmount() const;
    void setIncreasedBalanceAmount(const Amount& amount);
    Amount decreasedBalanceAmount() const;
    void setDecreasedBalanceAmount(const Amount& amount);

    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
    bool automaticallyNotifiesObserversForKey(const QString& key) const override;
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;

private:
    LineRef m_lineItem;
};

using ORVCAccountingLineItemTemplateEditorRef = std::shared_ptr<ORVCAccountingLineItemTemplateEditor>;

// The line editors of a template's lines in order, reusing the editor of a line that stays.
QList<ORVCAccountingLineItemTemplateEditorRef>
orvcLineItemTemplateEditorsFollowing(const QList<ORVCAccountingLineItemTemplateEditorRef>& current,
                                     const QList<ORVCAccountingLineItemTemplateEditor::LineRef>& lines);

// Gives the template the type; when the money changes direction and the amount points the old
// way, every line is negated so the amount suits the new type.
void orvcSetTemplateTransactionTypeTurningAmounts(ORVCAccountingTransactionTemplate& transactionTemplate,
                                                  const std::shared_ptr<ORVCAccountingTransactionType>& type);
