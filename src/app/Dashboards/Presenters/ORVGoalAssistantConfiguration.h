#pragma once
// The state of one run of the goal setup assistant, shared by its steps: the goal being made or
// edited (id, name, typed configuration, the plan the steps build) and the account choices of its
// screens. A holding choice (the accounts that hold the goal's money) offers the banking accounts,
// then a separator (a null entry), then the investment accounts; a liability choice (a debt the
// goal pays off) offers the revolving-debt accounts. No account is offered by two choices of one
// kind. Everything reads and writes the assistant's writable main-queue context, on its queue.
#include "platform/Error.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingContext;
class ORVCAccountingGoal;
class ORVCAccountingGoalConfigurationRoot;
class ORVFAmortizationPlan;
class ORVGoalAssistantConfiguration;

class ORVGoalAssistantConfigurationAccountSelection {
public:
    using AccountRef = std::shared_ptr<ORVCAccountingAccountBase>;

    ORVGoalAssistantConfigurationAccountSelection(std::weak_ptr<ORVGoalAssistantConfiguration> configuration, bool liability);

    bool liability() const { return m_liability; }
    const AccountRef& account() const { return m_account; }
    // What the choice's pop-up offers; a null entry separates banking from investment accounts.
    const QList<AccountRef>& possibleAccounts() const { return m_possibleAccounts; }

    // A different account is stored and every choice of this kind offers anew.
    void setAccount(const AccountRef& account);
    void updatePossibleAccounts();
    // Not the account of another choice of this kind.
    bool checkAccountEligibility(const AccountRef& account) const;

    // For a screen's pop-up: the offered accounts' names ("-" for the separator), the position of
    // the chosen account (none without one), and choosing by position (false, changing nothing,
    // for the separator or a position outside the offer).
    QStringList possibleAccountTitles() const;
    std::optional<qint64> accountIndex() const;
    bool chooseAccountAtIndex(qint64 index);

private:
    std::weak_ptr<ORVGoalAssistantConfiguration> m_configuration;
    bool m_liability = false;
    AccountRef m_account;
    QList<AccountRef> m_possibleAccounts;
};

class ORVGoalAssistantConfiguration : public std::enable_shared_from_this<ORVGoalAssistantConfiguration> {
public:
    using AccountRef = std::shared_ptr<ORVCAccountingAccountBase>;
    using SelectionRef = std::shared_ptr<ORVGoalAssistantConfigurationAccountSelection>;
    using ConfigurationRef = std::shared_ptr<ORVCAccountingGoalConfigurationRoot>;

    static std::shared_ptr<ORVGoalAssistantConfiguration> make(std::shared_ptr<ORVCAccountingContext> context);

    const std::shared_ptr<ORVCAccountingContext>& accountingContext() const { return m_context; }
    QString goalID;
    QString goalName;
    std::shared_ptr<ORVFAmortizationPlan> goalPlan;

    // 0 without a typed configuration.
    unsigned goalType() const;
    const ConfigurationRef& goalConfiguration() const { return m_goalConfiguration; }
    // A different configuration is kept and takes the rounding of the first holding account's
    // currency (the default rounding without one).
    void setGoalConfiguration(const ConfigurationRef& configuration);
    // The typed configuration takes the rounding of the first holding account's currency again
    // (after the holding accounts changed).
    void updateGoalCurrency();

    const QList<SelectionRef>& holdingAccountSelections() const { return m_holdingSelections; }
    const QList<SelectionRef>& liabilityAccountSelections() const { return m_liabilitySelections; }
    const QList<SelectionRef>& accountSelections(bool liability) const { return liability ? m_liabilitySelections : m_holdingSelections; }
    bool supportsMultipleHoldingAccounts() const { return m_multipleHolding; }
    bool supportsMultipleLiabilityAccounts() const { return m_multipleLiability; }

    // The chosen accounts in order (choices without one skipped).
    QList<AccountRef> holdingAccounts() const { return chosenAccounts(m_holdingSelections); }
    QList<AccountRef> liabilityAccounts() const { return chosenAccounts(m_liabilitySelections); }
    // Replaces that kind's choices by one a given account; accounts no choice would offer are dropped.
    void setHoldingAccounts(const QList<AccountRef>& accounts) { setAccounts(false, accounts); }
    void setLiabilityAccounts(const QList<AccountRef>& accounts) { setAccounts(true, accounts); }

    // A new choice of the kind, its offer computed, in neither list.
    SelectionRef makeNewAccountSelection(bool liability);
    // Keeps the choices of the kind that have an account (only the first unless several are
    // preferred); none kept makes one with the first offered account.
    void updateAccountSelections(bool liability, bool prefersMultiple);
    void clearAccountSelections(bool liability);
    // A new choice with its first offered account, appended; every choice of the kind offers anew.
    SelectionRef addAccountSelection(bool liability);
    void removeAccountSelection(const SelectionRef& selection);

    // The document's source accounts a choice may offer, by name: banking, investment and
    // revolving-debt accounts that are not hidden.
    struct OfferedAccounts {
        QList<AccountRef> banking, investment, revolvingDebt;
    };
    OfferedAccounts offeredAccounts() const;
    // Every choice of the kind offers anew.
    void updatePossibleAccounts(bool liability);

private:
    explicit ORVGoalAssistantConfiguration(std::shared_ptr<ORVCAccountingContext> context) : m_context(std::move(context)) {}
    static QList<AccountRef> chosenAccounts(const QList<SelectionRef>& selections);
    void setAccounts(bool liability, const QList<AccountRef>& accounts);
    void setSelections(bool liability, const QList<SelectionRef>& selections);

    std::shared_ptr<ORVCAccountingContext> m_context;
    ConfigurationRef m_goalConfiguration;
    QList<SelectionRef> m_holdingSelections;
    QList<SelectionRef> m_liabilitySelections;
    bool m_multipleHolding = false;
    bool m_multipleLiability = false;
};

// The goal types as the assistant treats them (1 reserve, 2 simple purchase, 3 compounding
// purchase, 4 debt payoff, 5 education, 6 retirement).
namespace ORVGoalAssistantGoalTypes {

// The name a new goal of the type is given when it has none; empty for an unknown type.
QString defaultGoalName(unsigned goalType);
// Where `advanceToSpecificGoalSetup:` leads for the configuration: its type's setup, or the type
// choice ("user-select") without a configuration and for a type without a setup of its own (3).
QString specificGoalSetupTransition(const ORVGoalAssistantConfiguration* configuration);

// The type step's choice: a new configuration of the type with its default name, its holding
// (and, for a debt, liability) accounts filled in and tidied. False, changing nothing, for an
// unknown type.
bool chooseGoalType(ORVGoalAssistantConfiguration& configuration, unsigned goalType);

// Whether some source account that is not hidden belongs to no goal.
bool hasUnusedDebitAccounts(ORVCAccountingContext& context);

// Stores the goal in the assistant's context: the edited goal when it still exists (its plan
// and, when there is one, its configuration; its accounts; its name), else a new goal (under the
// edited id when there is one) from the steps' plan whenever there is one, the configuration
// stored beside it. The goal, or null with the model's reason.
std::shared_ptr<ORVCAccountingGoal> storeGoal(ORVGoalAssistantConfiguration& configuration, orv::Error* error);

} // namespace ORVGoalAssistantGoalTypes
