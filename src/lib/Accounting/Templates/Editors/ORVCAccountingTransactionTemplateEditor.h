#pragma once
// The editing model of a transaction template without a schedule: its amount shown with the sign
// a user expects for its type (a withdrawal reads positive), its type, currency and one line
// editor per line. It writes straight into the template; the caller commits the context.

#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Templates/Editors/ORVCAccountingLineItemTemplateEditor.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "platform/KeyValueCoding.h"

#include <QList>

#include <memory>

class ORVCAccountingContext;
class ORVCAccountingCurrency;

class ORV_ACCOUNTING_EXPORT ORVCAccountingTransactionTemplateEditor : public orv::KeyValueCoding, public orv::KeyValueObserver {
public:
    using TemplateRef = std::shared_ptr<ORVCAccountingTransactionTemplate>;
    using CurrencyRef = std::shared_ptr<ORVCAccountingCurrency>;
    using TypeRef = std::shared_ptr<ORVCAccountingTransactionType>;
    using Amount = std::optional<orv::Decimal>;

    static std::shared_ptr<ORVCAccountingTransactionTemplateEditor>
    transactionTemplateEditorInContext(const std::shared_ptr<ORVCAccountingContext>& context, const TemplateRef& transactionTemplate);
    ORVCAccountingTransactionTemplateEditor() = default;
    ~ORVCAccountingTransactionTemplateEditor() override;
    ORVCAccountingTransactionTemplateEditor(const ORVCAccountingTransactionTemplateEditor&) = delete;
    ORVCAccountingTransactionTemplateEditor& operator=(const ORVCAccountingTransactionTemplateEditor&) = delete;
    QString className() const override { return QStringLiteral("ORVCAccountingTransactionTemplateEditor"); }

    const TemplateRef& transactionTemplate() const { return m_transactionTemplate; }
    void setTransactionTemplate(const TemplateRef& transactionTemplate);
    const std::shared_ptr<ORVCAccountingContext>& context() const { return m_context; }
    void setContext(const std::shared_ptr<ORVCAccountingContext>& context) { m_context = context; }
    void beginEditing() {}
    void endEditing() {}
    // Commits the context the template lives in; on failure the changes stay for another try.
    [[nodiscard]] bool commitEdit(orv::Error* error);

    const QList<ORVCAccountingLineItemTemplateEditorRef>& lineItems() const { return m_lineItems; }
    void setLineItems(const QList<ORVCAccountingLineItemTemplateEditorRef>& lineItems);
    const CurrencyRef& transactionCurrency() const { return m_transactionCurrency; }
    void setTransactionCurrency(const CurrencyRef& currency);
    bool canEditTransactionCurrency() const;
    TypeRef transactionType() const;
    void setTransactionType(const TypeRef& type);
    QList<TypeRef> validTransactionTypes() const;

    bool negateAmounts() const;
    Amount transactionAmount() const;
    Amount increasedBalanceAmount() const;
    void setIncreasedBalanceAmount(const Amount& amount);
    Amount decreasedBalanceAmount() const;
    void setDecreasedBalanceAmount(const Amount& amount);

    ORVCAccountingLineItemTemplateEditorRef addNewLineItemTemplate();
    void deleteLineItemTemplate(const ORVCAccountingLineItemTemplateEditor::LineRef& line);

    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
    bool automaticallyNotifiesObserversForKey(const QString& key) const override;
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;
    void observeValueForKeyPath(const QString& keyPath, orv::KeyValueCoding* object, const orv::KeyValueChange& change,
                                void* context) override;

private:
    void stopObserving();
    // The store does not announce the inverse side of a new or deleted line to observers of
    // "orderedLineItems", so the editor also follows after its own changes.
    void followLineItems();
    void followCurrency();

    TemplateRef m_transactionTemplate;
    std::shared_ptr<ORVCAccountingContext> m_context;
    QList<ORVCAccountingLineItemTemplateEditorRef> m_lineItems;
    CurrencyRef m_transactionCurrency;
};

using ORVCAccountingTransactionTemplateEditorRef = std::shared_ptr<ORVCAccountingTransactionTemplateEditor>;
