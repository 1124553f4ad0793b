#pragma once
// The template side's service in every accounting context: the one place where transaction
// templates, template selectors and recurring transactions are looked up, listed, inserted and
// deleted, and where the template side follows deletions made elsewhere (it refuses to delete a
// currency that templates use, and drops what posted into a deleted account). It also builds
// import-rule expressions from bank details and keeps the list of excluded expressions in the
// document's store attributes.
//
// It keeps no state of its own. Call everything on the accounting context's queue.

#include "Accounting/Core/Contexts/ORVCAccountingContextExtension.h"
#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextEvents.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <optional>

class ORVCAccountingCurrency;
class ORVCAccountingLineItem;
class ORVCAccountingTransactionTemplate;
class ORVCAccountingTransactionType;
class ORVCAccountingTemplateSelector;
class ORVCAccountingPayeeTemplateSelector;
class ORVCAccountingImportSourceTemplateSelector;
class ORVCAccountingScheduledTemplateSelector;
class ORVCAccountingRecurringTransaction;

// Store attributes of the exclusion list (spelled as documents store them).
inline const QString ORVCAccountingImportSourceMatchExpressionExculsionSetKey =
    QStringLiteral("ORVCAccountingImportSourceMatchExpressionExculsionSetKey");
inline const QString ORVCAccountingImportSourceMatchExpressionExculsionListModificationDateKey =
    QStringLiteral("ORVCAccountingImportSourceMatchExpressionExculsionListModificationDateKey");

class ORV_ACCOUNTING_EXPORT ORVCAccountingTemplateContextExtension : public ORVCAccountingContextExtension,
                                                                     public ORVCAccountingTemplateContextEvents {
public:
    using TemplateRef = std::shared_ptr<ORVCAccountingTransactionTemplate>;
    using SelectorRef = std::shared_ptr<ORVCAccountingTemplateSelector>;
    using ImportRuleRef = std::shared_ptr<ORVCAccountingImportSourceTemplateSelector>;
    using ScheduleRef = std::shared_ptr<ORVCAccountingScheduledTemplateSelector>;
    using RecurringRef = std::shared_ptr<ORVCAccountingRecurringTransaction>;

    using ORVCAccountingContextExtension::ORVCAccountingContextExtension;

    // ---- Lookups by unique id (null when absent) ----
    TemplateRef transactionTemplateForId(const QString& uniqueId) const;
    ScheduleRef scheduledTemplateSelectorForId(const QString& uniqueId) const;
    RecurringRef recurringTransactionForId(const QString& uniqueId) const;

    // ---- Ordered lists (empty when a fetch fails) ----
    QList<TemplateRef> orderedTransactionTemplates() const;
    QList<std::shared_ptr<ORVCAccountingPayeeTemplateSelector>> orderedPayeeTemplateSelectors() const;
    QList<ImportRuleRef> orderedImportSourceTemplateSelectors() const;
    QList<ScheduleRef> orderedScheduledTemplateSelectors() const;
    QList<RecurringRef> orderedRecurringTransactions() const;
    QSet<QString> accountIDsUsedByTemplates() const;

    // ---- Queries ----
    // Templates one of whose line-item templates goes to the category (or, with children, one
    // of its descendants), in template order.
    QList<TemplateRef> transactionTemplatesForCategoryId(const QString& categoryId, bool includeChildren) const;
    // Templates whose title equals the payee (whole string) or begins with it, case ignored.
    QList<TemplateRef> transactionTemplatesForPayee(const QString& payee, bool wholeStringMatch) const;

    // ---- Inserts ----
    [[nodiscard]] TemplateRef insertNewTransactionTemplateWithTitle(const QString& title,
                                                                    const std::shared_ptr<ORVCAccountingTransactionType>& type,
                                                                    const std::shared_ptr<ORVCAccountingCurrency>& currency,
                                                                    const QString& uniqueId, orv::Error* error = nullptr);
    // A withdrawal template in the currency with an empty title, selected by the selector.
    TemplateRef insertNewTransactionTemplateWithSelector(const SelectorRef& selector, const QString& currencyID);
    std::shared_ptr<ORVCAccountingPayeeTemplateSelector> insertNewPayeeTemplateSelectorWithPayee(const QString& payee);
    // A new template equal to the given one in every field that affects what it produces.
    TemplateRef insertFunctionallyEquivalentCopyOfTransactionTemplate(const TemplateRef& transactionTemplate);

    // ---- Deletes (a null object is a successful no-op; each sends its will/did pair) ----
    [[nodiscard]] bool deleteTransactionTemplate(const TemplateRef& transactionTemplate, orv::Error* error = nullptr);
    [[nodiscard]] bool deleteTemplateSelector(const SelectorRef& selector, bool includeOrphanedTemplate, orv::Error* error = nullptr);
    [[nodiscard]] bool deleteRecurringTransaction(const RecurringRef& recurringTransaction, bool includeOrphanedTemplates,
                                                  orv::Error* error = nullptr);

    // ---- Following deletions elsewhere ----
    // Refuses (reason 1026) a currency that any template uses.
    [[nodiscard]] bool shouldDeleteCurrencyWithId(const QString& uniqueId, orv::Error* error) override;
    // Drops the recurring transactions whose schedules post into the account and the import
    // rules made for it, then clears the account from line-item templates.
    void didDeletePrimaryAccountWithId(const QString& uniqueId) override;
    void didDeleteCategoryAccountWithId(const QString& uniqueId) override;
    // Line-item templates without an amount: true when any was found (and, with fix, zeroed).
    bool verifyDatabaseIntegrityFix(bool fix) override;

    // ---- Import rules ----
    QString importSourceMatchExpressionForLineItemSourceDetails(const QString& details) const;
    static QString regexForMatchingString(const QString& text, bool matchAnyPrefix, bool matchAnySuffix);
    // The rules with exactly this expression, oldest first.
    QList<ImportRuleRef> importSourceTemplateSelectorsForExpression(const QString& expression) const;
    ImportRuleRef insertNewImportSourceTemplateSelectorWithExpression(const QString& expression);
    // Points the newest rule of the expression (a new one when none) at the template; null for
    // an empty expression or no template. Amount and account are not used.
    ImportRuleRef assignImportSourceTemplateSelectorExpression(const QString& expression, const std::optional<orv::Decimal>& amount,
                                                               const QString& accountID, const TemplateRef& transactionTemplate);
    // The oldest rule that matches one of the line item's imported details.
    ImportRuleRef preferredImportSourceTemplateSelectorForLineItem(const ORVCAccountingLineItem& lineItem) const;

    // ---- Exclusion list (staged in the context's store attributes) ----
    bool isImportSourceMatchExpressionExculded(const QString& expression);
    void setImportSourceMatchExpression(const QString& expression, bool exculsion);
    // An empty expression counts as excluded and is never stored. With change, a differing state
    // is toggled and stamped; the answer is the state afterwards.
    bool isImportSourceMatchExpressionExculded(const QString& expression, bool change, bool exculde);
    // Sorted case-sensitively; empty when none is stored.
    QStringList excludedImportSourceMatchExpressions();
    // A non-empty list is stored with the current date; an empty one removes both entries.
    void setExcludedImportSourceMatchExpressions(const QStringList& expressions);
    std::optional<orv::Date> excludedImportSourceMatchExpressionsModificationDate();
    // Lowers the stored date (or stores one where none is); whether it changed.
    bool floorExcludedImportSourceMatchExpressionsModificationDate(const std::optional<orv::Date>& date);

private:
    void sendNotice(void (ORVCAccountingTemplateContextEvents::*notice)(const QString&), const QString& uniqueId) const;
};

using ORVCAccountingTemplateContextExtensionRef = std::shared_ptr<ORVCAccountingTemplateContextExtension>;

// The context's template context extension (registered under the template extension's id).
ORV_ACCOUNTING_EXPORT ORVCAccountingTemplateContextExtensionRef templateContextExtension(const ORVCAccountingContext& context);
