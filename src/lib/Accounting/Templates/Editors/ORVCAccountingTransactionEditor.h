#pragma once
// The editing model behind the transaction entry screens: one transaction, seen from the line
// item in the account whose register the user works in (the primary-account line item). Every
// field is an observable key; setters write straight into the model objects of the line item's
// context, and the editor follows the transaction through observation, keeping one line-item
// editor per other line item (the splits). It records which fields the user edited and which may
// still be filled from a memorized template, so an autofill can be applied again or reverted.
//
// Make it with create() (split editors refer back to it weakly); use it only inside the perform
// of the line item's context. The edit ends with commitEdit(), which writes the context through
// its accounting operation path; a failed commit keeps the edit open and every change in place.

#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Templates/Editors/ORVCAccountingLineItemEditor.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionFieldOptions.h"
#include "platform/NotificationCenter.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingCurrency;
class ORVCAccountingTransactionTemplate;
class ORVCAccountingImportSourceTemplateSelector;

inline const QString ORVCAccountingTransactionEditorErrorDomain = QStringLiteral("ORVCAccountingTransactionEditorErrorDomain");
// A commit was asked of an editor that has no edit begun.
inline constexpr qint64 ORVCAccountingTransactionEditorErrorNoEdit = 1;

// Editor layout codes by transaction type.
enum ORVCAccountingTransactionEditorType : qint32 {
    ORVCAccountingTransactionEditorTypeCash = 0,
    ORVCAccountingTransactionEditorTypeBuySell = 1,
    ORVCAccountingTransactionEditorTypeShareAdjustment = 2,
    ORVCAccountingTransactionEditorTypeShareTransfer = 3,
    ORVCAccountingTransactionEditorTypeIncome = 4,
};

// The security values whose most-recently-edited order decides which one keeps its value.
enum ORVCAccountingSecurityEditorField : int {
    ORVCAccountingSecurityEditorFieldNone = 0,
    ORVCAccountingSecurityEditorFieldShares = 1,
    ORVCAccountingSecurityEditorFieldPricePerShare = 2,
    ORVCAccountingSecurityEditorFieldCommission = 3,
    ORVCAccountingSecurityEditorFieldAmount = 4,
};

// How the editors read and write a value of a security line item by key ("amount", "income",
// "shares"). The default goes through key-value coding; the investments model installs access
// through its own class once at start-up, before any editor is used.
struct ORVCAccountingSecurityValueAccess {
    std::function<QVariant(const orv::ManagedObject& securityLineItem, const QString& key)> read;
    std::function<void(orv::ManagedObject& securityLineItem, const QString& key, const QVariant& value)> write;
    // Several values in one step; the line item fills the nil ones and derives the one left open.
    std::function<void(orv::ManagedObject& securityLineItem, const std::optional<orv::Decimal>& shares,
                       const std::optional<orv::Decimal>& price, const std::optional<orv::Decimal>& multiplier,
                       const std::optional<orv::Decimal>& commission, const std::optional<orv::Decimal>& amount)>
        setShares;
};
// Installs the access; one with an empty member restores the default for that member.
ORV_ACCOUNTING_TESTS_EXPORT void orvcSetSecurityValueAccess(const ORVCAccountingSecurityValueAccess& access);

// Writes a closing price of a security into its price history (and marks the security dirty when
// that is its latest price). The default writes through the document's securities extension (none:
// no history is kept); tests install their own, and an empty one restores the default.
using ORVCAccountingSecurityPriceRecorder =
    std::function<void(ORVCAccountingContext& context, const QString& securityID, const orv::Decimal& close, const orv::Date& date)>;
ORV_ACCOUNTING_TESTS_EXPORT void orvcSetSecurityPriceRecorder(const ORVCAccountingSecurityPriceRecorder& recorder);

class ORV_ACCOUNTING_EXPORT ORVCAccountingTransactionEditor : public orv::KeyValueCoding, public orv::KeyValueObserver {
public:
    using LineItemRef = std::shared_ptr<ORVCAccountingLineItem>;
    using TransactionRef = std::shared_ptr<ORVCAccountingTransaction>;
    using AccountRef = ORVCAccountingLineItem::AccountRef;
    using CurrencyRef = std::shared_ptr<ORVCAccountingCurrency>;
    using TypeRef = ORVCAccountingTransaction::TypeRef;
    using TemplateRef = std::shared_ptr<ORVCAccountingTransactionTemplate>;
    using Amount = std::optional<orv::Decimal>;

    static std::shared_ptr<ORVCAccountingTransactionEditor> create();
    ORVCAccountingTransactionEditor();
    ~ORVCAccountingTransactionEditor() override;
    ORVCAccountingTransactionEditor(const ORVCAccountingTransactionEditor&) = delete;
    ORVCAccountingTransactionEditor& operator=(const ORVCAccountingTransactionEditor&) = delete;

    QString className() const override { return QStringLiteral("ORVCAccountingTransactionEditor"); }

    // Whether an editor can be opened on the line item (may create its security line item).
    static bool canEditLineItem(const LineItemRef& lineItem);

    // ---- Lifecycle and configuration ----
    void beginEditingPrimaryAccountLineItem(const LineItemRef& lineItem);
    const LineItemRef& primaryAccountLineItem() const { return m_primaryAccountLineItem; }
    void setPrimaryAccountLineItem(const LineItemRef& lineItem);
    const std::shared_ptr<ORVCAccountingContext>& accountingContext() const { return m_accountingContext; }
    void setAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context);
    void accountingContextChanged();
    // Commits the context the edit writes into. On failure the edit stays open and unchanged.
    [[nodiscard]] bool commitEdit(orv::Error* error);

    bool canEditTransactionAmounts() const { return m_canEditTransactionAmounts; }
    void setCanEditTransactionAmounts(bool can) { m_canEditTransactionAmounts = can; }
    bool prefersImportRuleCreation() const { return m_prefersImportRuleCreation; }
    void setPrefersImportRuleCreation(bool prefers) { m_prefersImportRuleCreation = prefers; }
    bool createImportRule() const { return m_createImportRule; }
    void setCreateImportRule(bool create);
    bool editingNewTransaction() const { return m_editingNewTransaction; }
    void setEditingNewTransaction(bool editingNew);

    // ---- Field masks ----
    ORVCAccountingTransactionFieldOptions userEditedFields() const { return m_userEditedFields; }
    void setUserEditedFields(ORVCAccountingTransactionFieldOptions fields);
    ORVCAccountingTransactionFieldOptions autofilledFields() const { return m_autofilledFields; }
    void setAutofilledFields(ORVCAccountingTransactionFieldOptions fields);
    bool userEditedFieldsForMask(ORVCAccountingTransactionFieldOptions mask) const { return (m_userEditedFields & mask) != 0; }
    // Marks the fields user-edited and no longer autofillable.
    void markFieldsUserEdited(ORVCAccountingTransactionFieldOptions fields);

    // ---- Splits ----
    const QList<ORVCAccountingLineItemEditorRef>& orderedSplitLineItems() const { return m_orderedSplitLineItems; }
    void setOrderedSplitLineItems(const QList<ORVCAccountingLineItemEditorRef>& editors);
    void updateSiblingLineItemEditorsForLineItems(const QList<LineItemRef>& lineItems);
    ORVCAccountingLineItemEditorRef insertNewLineItem();
    void deleteLineItem(const ORVCAccountingLineItemEditorRef& editor);
    const LineItemRef& fixupLineItem() const { return m_fixupLineItem; }
    void setFixupLineItem(const LineItemRef& lineItem);
    const ORVCAccountingLineItemEditorRef& securityIncomeCategoryLineItemEditor() const { return m_securityIncomeCategoryLineItemEditor; }
    void setSecurityIncomeCategoryLineItemEditor(const ORVCAccountingLineItemEditorRef& editor);
    bool canEditAnySplitLineItemExchangeRates() const;

    // ---- Plain transaction fields ----
    std::optional<orv::Date> transactionDate() const;
    void setTransactionDate(const std::optional<orv::Date>& date);
    QVariant transactionNumber() const;
    void setTransactionNumber(const QVariant& number);
    QString title() const;
    void setTitle(const QString& title);
    QString note() const;
    void setNote(const QString& note);
    bool cleared() const;
    void setCleared(bool cleared);
    bool reconciled() const;
    CurrencyRef transactionCurrency() const;
    void setTransactionCurrency(const CurrencyRef& currency);
    CurrencyRef accountCurrency() const;
    const QList<CurrencyRef>& validTransactionCurencies() const { return m_validTransactionCurencies; }
    void setValidTransactionCurencies(const QList<CurrencyRef>& currencies);
    bool hasImportSources() const;
    bool canEditTransactionCurrency() const;
    bool canEditExchangeRate() const;
    bool canEditTransactionAmount() const;

    // ---- Transaction type ----
    TypeRef transactionType() const;
    // Sets the type and marks it user-edited.
    void setTransactionType(const TypeRef& type);
    // Sets the type without touching the masks (used when reverting).
    void internalSetTransactionType(const TypeRef& type);
    [[nodiscard]] bool validateTransactionType(QVariant& type, orv::Error* error) const;
    ORVCAccountingTransactionEditorType editorType() const;
    bool negateSecuirtyShares() const;
    QList<qint64> validSecurityDistributionTypes() const;
    // The security field that keeps its value when `edited` is edited (most-recently-edited order).
    ORVCAccountingSecurityEditorField fieldToFixForEditedSecurityField(ORVCAccountingSecurityEditorField edited);
    const QList<ORVCAccountingSecurityEditorField>& editSecurityFieldOrder();

    // ---- Amounts ----
    bool negateAmounts() const;
    bool negateLineItems() const;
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
    Amount exchangeRate() const;
    void setExchangeRate(const Amount& rate);
    bool canEditAccountAmount() const;
    [[nodiscard]] bool validateAccountAmount(Amount& amount, orv::Error* error) const;
    [[nodiscard]] bool validateSignAdjustedAccountAmount(Amount* amount, orv::Error* error) const;
    [[nodiscard]] bool validateTransactionAmount(Amount& amount, orv::Error* error) const;
    [[nodiscard]] bool validateSignAdjustedTransactionAmount(Amount* amount, orv::Error* error) const;
    [[nodiscard]] bool validateExchangeRate(Amount& rate, orv::Error* error) const;
    // The income of a security income transaction (its income-category line item takes the
    // negation). Without an investments model the income line item is set directly.
    void setSecurityIncome(const Amount& income);

    // ---- Security fields (values of the primary line item's security line item) ----
    orv::ManagedObjectRef findOrCreateSecurityLineItem();
    orv::ObjectRef security() const;
    void setSecurity(const orv::ObjectRef& security);
    Amount securityShares() const;
    void setSecurityShares(const Amount& shares);
    Amount signAdjustedSecurityShares() const;
    void setSignAdjustedSecurityShares(const Amount& shares);
    Amount securityPricePerShare() const;
    void setSecurityPricePerShare(const Amount& price);
    Amount securityDisplayPricePerShare() const;
    void setSecurityDisplayPricePerShare(const Amount& price);
    Amount securityCommission() const;
    void setSecurityCommission(const Amount& commission);
    Amount securityIncome() const;
    Amount securityAmount() const;
    void setSecurityAmount(const Amount& amount);
    Amount signAdjustedSecurityAmount() const;
    void setSignAdjustedSecurityAmount(const Amount& amount);
    Amount securityIncomeAmount() const;
    Amount securityExpenseAmount() const;
    void setSecurityExpenseAmount(const Amount& amount);
    qint64 securityDistributionType() const;
    void setSecurityDistributionType(qint64 type);
    // Sets several security values, pinning the one edited before when at most one is given.
    void setShares(const Amount& shares, const Amount& price, const Amount& commission, const Amount& amount);
    const QVariantMap& securityInfoCache() const { return m_securityInfoCache; }
    void cacheSecuirtyInfoForSecuirtyLineItem(const orv::ManagedObjectRef& securityLineItem);
    void restoreSecuirtyInfoToSecuirtyLineItem(const orv::ManagedObjectRef& securityLineItem);
    void clearCachedSecuirtyInfo() { m_securityInfoCache.clear(); }
    // After a commit: the price per share of a trade, move or income enters the price history.
    void updateSecurityPriceHistory();

    // ---- Autofill ----
    const TemplateRef& selectedTemplate() const { return m_selectedTemplate; }
    void setSelectedTemplate(const TemplateRef& transactionTemplate);
    void revertAutofilledFields(ORVCAccountingTransactionFieldOptions mask);
    const std::shared_ptr<ORVCAccountingImportSourceTemplateSelector>& editedImportTemplateSelector() const
    {
        return m_editedImportTemplateSelector;
    }
    QString importExpressionForSource(const ORVCAccountingLineItem::SourceRef& source) const;
    bool canCreateImportRule() const;
    // Memorizes the committed edit: finds (or, with create, makes) the payee's template, updates
    // it from the primary line item from the start of this month on, and creates, keeps or
    // removes the import rule of each imported source as createImportRule says. Null when
    // nothing was memorized; a failed template update is handed out and changes no import rule.
    TemplateRef updateTransactionTemplateAndCreateIfNeeded(bool create, orv::Error* error = nullptr);

    // Initial values, recorded when an edit begins.
    const QString& initialTitle() const { return m_initialTitle; }
    const TypeRef& initialTransactionType() const { return m_initialTransactionType; }
    const Amount& initialTransactionAmount() const { return m_initialTransactionAmount; }
    const AccountRef& initialDetailAccount() const { return m_initialDetailAccount; }
    const QString& initialDetailMemo() const { return m_initialDetailMemo; }
    const QString& initialNote() const { return m_initialNote; }

    // ---- Key-value coding ----
    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
    [[nodiscard]] bool validateValueForKey(QVariant& value, const QString& key, orv::Error* error) override;
    bool automaticallyNotifiesObserversForKey(const QString& key) const override;
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;
    void observeValueForKeyPath(const QString& keyPath, orv::KeyValueCoding* object, const orv::KeyValueChange& change,
                                void* context) override;

private:
    TransactionRef transaction() const;
    std::shared_ptr<ORVCAccountingTransactionEditor> self();
    void stopObservingPrimaryLineItem();
    void stopObservingSplitEditors();
    void incomeCategoryLineItemChanged();
    void repairFixupLineItem();
    // Brings the split editors in step with the primary line item's siblings. The store does not
    // announce the inverse side of a relationship change to observers of "transaction.lineItems",
    // so the editor also follows after its own changes and after each change of its context.
    void followSiblingLineItems();
    void scanImportRuleDefault();
    TemplateRef memorizedTemplateCandidate() const;
    void updateImportRulesForTemplate(const TemplateRef& transactionTemplate);
    void reshapeForTypeChange(const TypeRef& oldType, const TypeRef& newType, const orv::Decimal& oldAccountAmount);

    QList<ORVCAccountingSecurityEditorField> m_editSecurityFieldOrder;
    bool m_prefersImportRuleCreation = true;
    bool m_canEditTransactionAmounts = true;
    bool m_editingNewTransaction = false;
    bool m_createImportRule = false;
    QList<ORVCAccountingLineItemEditorRef> m_orderedSplitLineItems;
    std::shared_ptr<ORVCAccountingContext> m_accountingContext;
    TemplateRef m_selectedTemplate;
    LineItemRef m_fixupLineItem;
    ORVCAccountingLineItemEditorRef m_securityIncomeCategoryLineItemEditor;
    QList<CurrencyRef> m_validTransactionCurencies;
    LineItemRef m_primaryAccountLineItem;
    std::shared_ptr<ORVCAccountingImportSourceTemplateSelector> m_editedImportTemplateSelector;
    ORVCAccountingTransactionFieldOptions m_autofilledFields = 0;
    ORVCAccountingTransactionFieldOptions m_userEditedFields = 0;
    QString m_initialTitle;
    TypeRef m_initialTransactionType;
    Amount m_initialTransactionAmount;
    AccountRef m_initialDetailAccount;
    QString m_initialDetailMemo;
    QString m_initialNote;
    orv::NotificationCenter::Token m_contextChangeToken;
    QVariantMap m_securityInfoCache;
};

using ORVCAccountingTransactionEditorRef = std::shared_ptr<ORVCAccountingTransactionEditor>;
