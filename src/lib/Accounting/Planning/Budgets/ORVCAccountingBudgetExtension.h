#pragma once
// The budget data-store extension ("ORVCAccountingBudgetDataModel", version 4, store file
// "budget.sql"): budgets, their items and their envelope data. It gives every accounting context a
// budget context extension, the door through which budgets are listed, inserted, looked up and
// deleted, and which keeps budgets right when currencies or categories are deleted elsewhere.

#include "Accounting/Core/Contexts/ORVCAccountingContextExtension.h"
#include "Accounting/Core/Contexts/ORVCAccountingModelExtension.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"

inline const QString ORVCAccountingBudgetExtensionId = QStringLiteral("ORVCAccountingBudgetExtensionId");
inline constexpr qint64 ORVCAccountingBudgetExtensionVersion = 4;
// The last version whose budgets may lack the include-uncategorized flag.
inline constexpr qint64 ORVCAccountingBudgetExtensionVersionIncludeUncategorizedLineItemsAreNIL = 3;

class ORVCAccountingCashFlowBudget;

class ORV_ACCOUNTING_EXPORT ORVCAccountingBudgetExtension : public ORVCAccountingModelExtension {
public:
    // Registers the budget entity classes, so that the model binds them when it loads.
    ORVCAccountingBudgetExtension();

    std::optional<qint64> extensionVersion() const override { return ORVCAccountingBudgetExtensionVersion; }
    QString modelFileName() const override { return QStringLiteral("ORVCAccountingBudgetDataModel"); }
    QString storeFileName() const override { return QStringLiteral("budget.sql"); }
    QString configurationName() const override { return QStringLiteral("budget"); }
    QString bundlePath() const override { return QStringLiteral(":/ORVAccounting/Planning/Budgets"); }

    // The base's fix-ups, then missing ids and creation times of budget items, then the budget
    // fix-up by version; each only when the one before succeeded.
    [[nodiscard]] bool updateEntitiesInManagedObjectContext(const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                            const QUrl& sourcePackageURL, std::optional<qint64> previousVersion,
                                                            orv::Error* error = nullptr) override;
    // Stores up to version 3 (or of no recorded version) may hold budgets without the
    // include-uncategorized flag: they get YES, as such budgets always behaved. Nothing is saved.
    [[nodiscard]] static bool updateBudgetEntitiesInManagedObjectContext(const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                                         const QUrl& sourcePackageURL,
                                                                         std::optional<qint64> previousVersion,
                                                                         orv::Error* error = nullptr);
};

// Context extensions that follow budget deletions implement this beside ORVCAccountingContextExtension.
class ORVCAccountingBudgetDeletionObserver {
public:
    virtual ~ORVCAccountingBudgetDeletionObserver() = default;
    virtual void willDeleteBudgetWithId(const QString& /*uniqueID*/) {}
    virtual void didDeleteBudgetWithId(const QString& /*uniqueID*/) {}
};

class ORV_ACCOUNTING_EXPORT ORVCAccountingBudgetContextExtension : public ORVCAccountingContextExtension,
                                                                   public ORVCAccountingBudgetLookup {
public:
    explicit ORVCAccountingBudgetContextExtension(std::shared_ptr<ORVCAccountingDataStoreExtension> dataStoreExtension);

    QList<ORVCAccountingBudgetRef> orderedBudgets() const;
    // An empty name becomes "Budget" (numbered when taken); errors are dropped.
    ORVCAccountingBudgetRef insertNewBudgetWithName(const QString& name, const QString& currencyId,
                                                    const std::optional<ORVCAccountingFiscalBoundary>& fiscalBoundary);
    [[nodiscard]] ORVCAccountingBudgetRef insertNewBudgetWithName(const QString& name, bool fixupIfNeeded,
                                                                  const std::shared_ptr<ORVCAccountingCurrency>& currency,
                                                                  const std::optional<ORVCAccountingFiscalBoundary>& fiscalBoundary,
                                                                  const QString& uniqueID, orv::Error* error = nullptr);
    orv::ManagedObjectRef budgetForId(const QString& uniqueID) override;
    ORVCAccountingBudgetRef budgetWithId(const QString& uniqueID) const;
    ORVCAccountingBudgetItemRef budgetItemForId(const QString& uniqueID) const;
    // Tells the other context extensions before and after; cannot fail.
    [[nodiscard]] bool deleteBudget(const ORVCAccountingBudgetRef& budget, orv::Error* error = nullptr);
    QSet<QString> accountIDsUsedByBudgets() const;
    // Its transactions (with their line items) and account envelopes go first; cannot fail.
    bool deleteCashFlowBudget(const std::shared_ptr<ORVCAccountingCashFlowBudget>& cashFlowBudget, orv::Error* error = nullptr);

    // A currency that a budget uses cannot be deleted.
    [[nodiscard]] bool shouldDeleteCurrencyWithId(const QString& uniqueId, orv::Error* error) override;
    // A deleted category's items go from every budget.
    void didDeleteCategoryAccountWithId(const QString& uniqueId) override;
};

using ORVCAccountingBudgetContextExtensionRef = std::shared_ptr<ORVCAccountingBudgetContextExtension>;

// The context's budget context extension; null when its data store has no budget extension.
ORV_ACCOUNTING_EXPORT ORVCAccountingBudgetContextExtensionRef budgetContextExtension(const ORVCAccountingContext& context);
