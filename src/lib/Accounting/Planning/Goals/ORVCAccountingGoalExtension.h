#pragma once
// The goal data-store extension ("ORVCAccountingGoalDataModel", version 1, store file "goal.sql"):
// goals and their goal accounts. It gives every accounting context a goal context extension, the
// one place where goals are looked up, listed, inserted with their accounts and deleted.

#include "Accounting/Core/Contexts/ORVCAccountingContextExtension.h"
#include "Accounting/Core/Contexts/ORVCAccountingModelExtension.h"
#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoal.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalPortfolioValuation.h"

inline const QString ORVCAccountingGoalExtensionID = QStringLiteral("ORVCAccountingGoalExtensionID");
inline constexpr qint64 ORVCAccountingGoalExtensionVersion = 1;

class ORVFAmortizationPlan;

class ORV_ACCOUNTING_EXPORT ORVCAccountingGoalExtension : public ORVCAccountingModelExtension {
public:
    // Registers the goal entity classes, so that the model binds them when it loads.
    ORVCAccountingGoalExtension();

    std::optional<qint64> extensionVersion() const override { return ORVCAccountingGoalExtensionVersion; }
    QString modelFileName() const override { return QStringLiteral("ORVCAccountingGoalDataModel"); }
    QString storeFileName() const override { return QStringLiteral("goal.sql"); }
    QString configurationName() const override { return QStringLiteral("goal"); }
    // The library's Qt resources.
    QString bundlePath() const override { return QStringLiteral(":/ORVAccounting/Planning/Goals"); }
};

// Context extensions that follow goal deletions implement this beside ORVCAccountingContextExtension.
class ORVCAccountingGoalDeletionObserver {
public:
    virtual ~ORVCAccountingGoalDeletionObserver() = default;
    virtual void willDeleteGoalWithID(const QString& /*uniqueID*/) {}
    virtual void didDeleteGoalWithID(const QString& /*uniqueID*/) {}
};

class ORV_ACCOUNTING_EXPORT ORVCAccountingGoalContextExtension : public ORVCAccountingContextExtension {
public:
    using AccountRef = std::shared_ptr<ORVCAccountingAccountBase>;

    explicit ORVCAccountingGoalContextExtension(std::shared_ptr<ORVCAccountingDataStoreExtension> dataStoreExtension);

    ORVCAccountingGoalRef goalForID(const QString& uniqueID) const;
    QList<ORVCAccountingGoalRef> orderedAllGoals() const;
    QList<ORVCAccountingGoalRef> orderedActiveGoalsOnDate(const ORVFOptionalDate& date) const;
    // Every goal with a goal account of the account's id, whatever its role.
    QList<ORVCAccountingGoalRef> orderedGoalsForAccount(const AccountRef& account) const;

    // A new goal configured from the configuration (or the plan), named as given, with a goal
    // account per holding account (role 0) and per liability account (role 1), in that order.
    // A given unique id becomes the goal's id (sync recreates goals by id); an id another goal
    // holds fails with model error 1017. A configuration without a plan fails with its error.
    // Nothing is left behind on failure. `fixupName` has no effect.
    [[nodiscard]] ORVCAccountingGoalRef insertNewGoalWithName(const QString& name, bool fixupName,
                                                              const ORVCAccountingGoalConfigurationRoot* configuration,
                                                              const QList<AccountRef>& holdingAccounts,
                                                              const QList<AccountRef>& liabilityAcccounts, const QString& uniqueID,
                                                              orv::Error* error = nullptr);
    // A configuration stored beside the plan given (null: the configuration's own plan).
    [[nodiscard]] ORVCAccountingGoalRef
    insertNewGoalWithName(const QString& name, bool fixupName, const ORVCAccountingGoalConfigurationRoot* configuration,
                          const std::shared_ptr<ORVFAmortizationPlan>& amortizationPlan, const QList<AccountRef>& holdingAccounts,
                          const QList<AccountRef>& liabilityAcccounts, const QString& uniqueID, orv::Error* error = nullptr);
    [[nodiscard]] ORVCAccountingGoalRef insertNewGoalWithName(const QString& name, bool fixupName,
                                                              const std::shared_ptr<ORVFAmortizationPlan>& amortizationPlan,
                                                              const QList<AccountRef>& holdingAccounts,
                                                              const QList<AccountRef>& liabilityAcccounts, const QString& uniqueID,
                                                              orv::Error* error = nullptr);
    // Tells the other context extensions before and after; cannot fail.
    [[nodiscard]] bool deleteGoal(const ORVCAccountingGoalRef& goal, orv::Error* error = nullptr);

    // How holding accounts with securities are valued (none: cash balances only).
    const std::shared_ptr<ORVCAccountingGoalPortfolioValuation>& portfolioValuation() const { return m_portfolioValuation; }
    void setPortfolioValuation(std::shared_ptr<ORVCAccountingGoalPortfolioValuation> valuation)
    {
        m_portfolioValuation = std::move(valuation);
    }

private:
    using Configure = std::function<bool(ORVCAccountingGoal& goal, orv::Error* error)>;
    ORVCAccountingGoalRef insertGoal(const QString& name, const Configure& configure, const QList<AccountRef>& holdingAccounts,
                                     const QList<AccountRef>& liabilityAcccounts, const QString& uniqueID, orv::Error* error);
    void sendNotice(void (ORVCAccountingGoalDeletionObserver::*notice)(const QString&), const QString& uniqueID) const;

    std::shared_ptr<ORVCAccountingGoalPortfolioValuation> m_portfolioValuation;
};

using ORVCAccountingGoalContextExtensionRef = std::shared_ptr<ORVCAccountingGoalContextExtension>;

// The context's goal context extension; null when its data store has no goal extension.
ORV_ACCOUNTING_EXPORT ORVCAccountingGoalContextExtensionRef goalContextExtension(const ORVCAccountingContext& context);
