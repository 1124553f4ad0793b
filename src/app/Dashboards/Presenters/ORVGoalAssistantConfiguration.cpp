/*
 * Holds what the goal assistant has gathered so far and turns it into a stored goal. Accounts are
 * picked through choices, one list for holdings and one for liabilities, and an account held by
 * one choice is not offered by the others of its list. A choice therefore reports a change to the
 * configuration, which rebuilds the offers of that whole list. Choosing a goal type makes a typed
 * configuration, fills in name and accounts where needed and installs it last; storing then
 * inserts a new goal or updates the one whose id is set.
 */
#include "Dashboards/Presenters/ORVGoalAssistantConfiguration.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoal.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalBalanceReserveConfiguration.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalExtension.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalFundEducationConfiguration.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalPurchaseConfigurations.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalRetirementConfiguration.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalRevolvingDebitPayoffConfiguration.h"
#include "Foundation/Amortization/ORVFAmortizationPlan.h"

#include <QCoreApplication>

#include <algorithm>
#include <optional>

namespace {

using AccountRef = ORVGoalAssistantConfiguration::AccountRef;

// The first offered account (the separator is never one).
AccountRef goalAssistantFirstOffered(const QList<AccountRef>& offered)
{
    // The list can hold a null separator, hence the test. With nothing offered the result is null,
    // which callers pass on as "no account".
    const auto found = std::find_if(offered.begin(), offered.end(), [](const AccountRef& account) { return account != nullptr; });
    return found == offered.end() ? nullptr : *found;
}

std::shared_ptr<const orv::DecimalBehavior> goalAssistantRounding(const AccountRef& account)
{
    return account ? orvcRoundingBehavior(account->currency()) : nullptr;
}

} // namespace

// ---- A choice ----

ORVGoalAssistantConfigurationAccountSelection::ORVGoalAssistantConfigurationAccountSelection(
    std::weak_ptr<ORVGoalAssistantConfiguration> configuration, bool liability)
    : m_configuration(std::move(configuration)), m_liability(liability)
{
}

// Taking an account changes what the other choices of the same list may offer: the new one
// disappears from them and the former one returns. The configuration therefore refreshes all of
// its registered choices; one that is not yet in the list is not reached by this.
void ORVGoalAssistantConfigurationAccountSelection::setAccount(const AccountRef& account)
{
    if (account == m_account)
        return;
    // Stored before the refresh, because the argument may refer to an entry of m_possibleAccounts,
    // which the refresh replaces. It must not be read after that.
    m_account = account;
    if (const auto configuration = m_configuration.lock())
        configuration->updatePossibleAccounts(m_liability);
    else
        updatePossibleAccounts();
}

// A choice does not block its own account. With one choice on account A and another on B, the
// first is offered A but not B. A null account, or a choice whose configuration is gone, meets no
// objection.
bool ORVGoalAssistantConfigurationAccountSelection::checkAccountEligibility(const AccountRef& account) const
{
    const auto configuration = m_configuration.lock();
    if (!configuration || !account)
        return true;
    for (const auto& other : configuration->accountSelections(m_liability))
        if (other.get() != this && other->account() == account)
            return false;
    return true;
}

QStringList ORVGoalAssistantConfigurationAccountSelection::possibleAccountTitles() const
{
    QStringList titles;
    // The separator gets a title as well, so that a title's position is also the account's index
    // for accountIndex() and chooseAccountAtIndex().
    for (const auto& account : m_possibleAccounts)
        titles << (account ? account->name() : QStringLiteral("-"));
    return titles;
}

std::optional<qint64> ORVGoalAssistantConfigurationAccountSelection::accountIndex() const
{
    // No account is tested first, since searching for null would find the separator and return its
    // index. A chosen account that is no longer offered has no index either.
    const qsizetype index = m_account ? m_possibleAccounts.indexOf(m_account) : -1;
    return index < 0 ? std::nullopt : std::optional<qint64>(index);
}

bool ORVGoalAssistantConfigurationAccountSelection::chooseAccountAtIndex(qint64 index)
{
    // The separator's row is refused like an index out of range, and the present account stays.
    if (index < 0 || index >= m_possibleAccounts.size() || !m_possibleAccounts.at(index))
        return false;
    setAccount(m_possibleAccounts.at(index));
    return true;
}

void ORVGoalAssistantConfigurationAccountSelection::updatePossibleAccounts()
{
    const auto configuration = m_configuration.lock();
    if (!configuration)
        return;
    // Read from the context again at each refresh, so accounts added or closed meanwhile are taken
    // into account.
    const ORVGoalAssistantConfiguration::OfferedAccounts offered = configuration->offeredAccounts();
    const auto eligible = [this](const QList<AccountRef>& accounts) {
        QList<AccountRef> kept;
        for (const auto& account : accounts)
            if (checkAccountEligibility(account))
                kept.append(account);
        return kept;
    };
    QList<AccountRef> possible;
    if (m_liability) {
        possible = eligible(offered.revolvingDebt);
    } else {
        const QList<AccountRef> banking = eligible(offered.banking);
        const QList<AccountRef> investment = eligible(offered.investment);
        possible = banking;
        // The null separator goes in only between two groups that both have entries, so it is
        // neither first nor last. Two banking accounts and one investment account give four
        // entries, with the separator at index 2 and the investment account at index 3.
        if (!banking.isEmpty() && !investment.isEmpty())
            possible.append(nullptr);
        possible += investment;
    }
    m_possibleAccounts = possible;
    // The goal's rounding follows the first account offered in the rebuilt list; an empty list
    // passes a null behavior.
    if (const auto& goal = configuration->goalConfiguration())
        goal->setCurrencyBehavior(goalAssistantRounding(goalAssistantFirstOffered(possible)));
}

// ---- The configuration ----

std::shared_ptr<ORVGoalAssistantConfiguration> ORVGoalAssistantConfiguration::make(std::shared_ptr<ORVCAccountingContext> context)
{
    // The object must be owned by a shared pointer from the start: the choices get
    // weak_from_this(), which is empty for an object without such an owner.
    return std::shared_ptr<ORVGoalAssistantConfiguration>(new ORVGoalAssistantConfiguration(std::move(context)));
}

unsigned ORVGoalAssistantConfiguration::goalType() const
{
    return m_goalConfiguration ? m_goalConfiguration->goalType() : 0;
}

void ORVGoalAssistantConfiguration::setGoalConfiguration(const ConfigurationRef& configuration)
{
    if (configuration == m_goalConfiguration)
        return;
    m_goalConfiguration = configuration;
    // A new configuration knows nothing of the accounts already chosen, so it gets their currency
    // at once.
    updateGoalCurrency();
}

void ORVGoalAssistantConfiguration::updateGoalCurrency()
{
    // value(0) gives a null account when none is held, where first() would need a list that is not
    // empty.
    if (m_goalConfiguration)
        m_goalConfiguration->setCurrencyBehavior(goalAssistantRounding(holdingAccounts().value(0)));
}

QList<AccountRef> ORVGoalAssistantConfiguration::chosenAccounts(const QList<SelectionRef>& selections)
{
    // Choices without an account are left out, so the result can be shorter than the list of
    // choices and its indexes need not match.
    QList<AccountRef> accounts;
    for (const auto& selection : selections)
        if (selection->account())
            accounts.append(selection->account());
    return accounts;
}

ORVGoalAssistantConfiguration::OfferedAccounts ORVGoalAssistantConfiguration::offeredAccounts() const
{
    OfferedAccounts offered;
    if (!m_context)
        return offered;
    // Only active accounts of the three kinds below are offered, in the context's order within
    // each group; other kinds are left out.
    for (const auto& account : m_context->orderedActiveSourceAccounts()) {
        switch (account->accountSubType()) {
        case ORVCAccountSubTypeCashAndBank:
            offered.banking.append(account);
            break;
        case ORVCAccountSubTypeInvestment:
            offered.investment.append(account);
            break;
        case ORVCAccountSubTypeRevolvingDebt:
            offered.revolvingDebt.append(account);
            break;
        default:
            break;
        }
    }
    return offered;
}

void ORVGoalAssistantConfiguration::updatePossibleAccounts(bool liability)
{
    for (const auto& selection : accountSelections(liability))
        selection->updatePossibleAccounts();
}

void ORVGoalAssistantConfiguration::setSelections(bool liability, const QList<SelectionRef>& selections)
{
    (liability ? m_liabilitySelections : m_holdingSelections) = selections;
}

ORVGoalAssistantConfiguration::SelectionRef ORVGoalAssistantConfiguration::makeNewAccountSelection(bool liability)
{
    // The new choice is not registered in either list; the caller does that. Its offers already
    // leave out what the registered choices hold.
    auto selection = std::make_shared<ORVGoalAssistantConfigurationAccountSelection>(weak_from_this(), liability);
    selection->updatePossibleAccounts();
    return selection;
}

// Fits a list of choices to a goal type that takes one account or several. Choices without an
// account are dropped, and for a single account only the first that has one stays: A, none, B
// becomes A and B, or just A.
void ORVGoalAssistantConfiguration::updateAccountSelections(bool liability, bool prefersMultiple)
{
    QList<SelectionRef> kept;
    for (const auto& selection : accountSelections(liability)) {
        if (!selection->account())
            continue;
        kept.append(selection);
        if (!prefersMultiple)
            break;
    }
    if (kept.isEmpty()) {
        // The empty choices are removed before a new one takes their place, so the list ends with
        // exactly one choice.
        setSelections(liability, {});
        const SelectionRef made = makeNewAccountSelection(liability);
        kept.append(made);
        // Registered before it gets its account, so that the refresh started by setAccount()
        // reaches it too. When nothing is offered it stays in the list without an account.
        setSelections(liability, kept);
        made->setAccount(goalAssistantFirstOffered(made->possibleAccounts()));
    } else {
        setSelections(liability, kept);
        // Dropping choices frees their accounts, so the remaining ones have to offer them again.
        updatePossibleAccounts(liability);
    }
    (liability ? m_multipleLiability : m_multipleHolding) = prefersMultiple;
}

// No empty choice is put in place here, unlike in updateAccountSelections(), so this list then has
// none at all.
void ORVGoalAssistantConfiguration::clearAccountSelections(bool liability)
{
    setSelections(liability, {});
    (liability ? m_multipleLiability : m_multipleHolding) = false;
}

void ORVGoalAssistantConfiguration::setAccounts(bool liability, const QList<AccountRef>& accounts)
{
    // Cleared first, or the accounts held by the former choices would count as taken and be
    // refused below.
    setSelections(liability, {});
    QList<SelectionRef> kept;
    for (const auto& account : accounts) {
        const SelectionRef made = makeNewAccountSelection(liability);
        // This test drops null, accounts that are not offered, and repeats: for A, A, B the second
        // A is already held by the first choice, so two choices result.
        if (!account || !made->possibleAccounts().contains(account))
            continue;
        made->setAccount(account);
        kept.append(made);
        // Later choices must not offer what this one holds.
        setSelections(liability, kept);
    }
    setSelections(liability, kept);
    // Each choice got its account before it was registered and has not seen the later ones, so all
    // offers are rebuilt once the list is complete.
    updatePossibleAccounts(liability);
}

ORVGoalAssistantConfiguration::SelectionRef ORVGoalAssistantConfiguration::addAccountSelection(bool liability)
{
    const SelectionRef made = makeNewAccountSelection(liability);
    QList<SelectionRef> selections = accountSelections(liability);
    selections.append(made);
    setSelections(liability, selections);
    // The choice is already in the list here, so the others stop offering its account. When all
    // offered accounts are taken, the choice stays without one.
    made->setAccount(goalAssistantFirstOffered(made->possibleAccounts()));
    updatePossibleAccounts(liability);
    return made;
}

void ORVGoalAssistantConfiguration::removeAccountSelection(const SelectionRef& selection)
{
    // Held here: the caller may pass an element of the very list that is replaced below.
    const SelectionRef removed = selection;
    if (!removed)
        return;
    const bool liability = removed->liability();
    QList<SelectionRef> selections = accountSelections(liability);
    selections.removeAll(removed);
    setSelections(liability, selections);
    // The account of the removed choice becomes available to those that remain.
    updatePossibleAccounts(liability);
}

// ---- Goal types ----

namespace {

// The name is the untranslated source text, looked up when it is asked for; the transition is an
// identifier and is not translated. Both point to string literals, so nothing has to be freed.
struct GoalAssistantTypeTraits {
    const char* defaultName;
    const char* setupTransition;
};

// The table behind both the default name and the setup step. A type without an entry gives no
// traits, and each caller then uses its own fallback.
std::optional<GoalAssistantTypeTraits> goalAssistantTraits(unsigned goalType)
{
    switch (goalType) {
    case ORVCAccountingGoalTypeBalanceReserve:
        return GoalAssistantTypeTraits{QT_TRANSLATE_NOOP("ORVGoalAssistantGoalTypes", "Emergency Fund"), "maintain-balance"};
    case ORVCAccountingGoalTypeSimplePurchase:
        return GoalAssistantTypeTraits{QT_TRANSLATE_NOOP("ORVGoalAssistantGoalTypes", "Save For Purchase"), "save-purchase"};
    case ORVCAccountingGoalTypeCompoundingPurchase:
        return GoalAssistantTypeTraits{QT_TRANSLATE_NOOP("ORVGoalAssistantGoalTypes", "Save For Purchase"), "user-select"};
    case ORVCAccountingGoalTypeRevolvingDebitPayoff:
        return GoalAssistantTypeTraits{QT_TRANSLATE_NOOP("ORVGoalAssistantGoalTypes", "Save For Purchase"), "debt-payoff"};
    case ORVCAccountingGoalTypeFundEducation:
        return GoalAssistantTypeTraits{QT_TRANSLATE_NOOP("ORVGoalAssistantGoalTypes", "Save For Education"), "save-education"};
    case ORVCAccountingGoalTypeRetirement:
        return GoalAssistantTypeTraits{QT_TRANSLATE_NOOP("ORVGoalAssistantGoalTypes", "Retirement"), "save-retirement"};
    default:
        return std::nullopt;
    }
}

// Null for an unknown type; chooseGoalType() relies on this to refuse the type before it changes
// anything.
ORVGoalAssistantConfiguration::ConfigurationRef goalAssistantNewConfiguration(ORVCAccountingContext& context, unsigned goalType)
{
    switch (goalType) {
    case ORVCAccountingGoalTypeBalanceReserve:
        return std::make_shared<ORVCAccountingGoalBalanceReserveConfiguration>();
    case ORVCAccountingGoalTypeSimplePurchase:
        return std::make_shared<ORVCAccountingGoalSimplePurchaseConfiguration>();
    case ORVCAccountingGoalTypeCompoundingPurchase:
        return std::make_shared<ORVCAccountingGoalCompoundingPurchaseConfiguration>();
    case ORVCAccountingGoalTypeRevolvingDebitPayoff:
        return std::make_shared<ORVCAccountingGoalRevolvingDebitPayoffConfiguration>();
    case ORVCAccountingGoalTypeFundEducation:
        return std::make_shared<ORVCAccountingGoalFundEducationConfiguration>();
    case ORVCAccountingGoalTypeRetirement: {
        // Dollars until the holding accounts give the goal its currency.
        auto retirement = ORVCAccountingGoalRetirementConfiguration::initWithCurrencyInfo(
            orvcRoundingBehavior(context.currencyForCurrencyCode(QStringLiteral("USD"), false)),
            std::make_shared<const orv::Calendar>(context.contextCalendar()));
        // The plan starts from the savings of today until the user dates them otherwise.
        retirement->setRetirementCurrentBalanceDate(orv::Date::now());
        return retirement;
    }
    default:
        return nullptr;
    }
}

QList<AccountRef> goalAssistantAccountsOfClasses(ORVCAccountingContext& context, const QList<ORVCAccountClass>& classes)
{
    const auto all = context.orderedAllSourceAccounts();
    QList<AccountRef> accounts;
    // The classes form the outer loop, so the result follows the order of the classes and keeps
    // the context's order only within each. The order matters, because the first holding account
    // gives the goal its currency.
    for (const ORVCAccountClass accountClass : classes)
        for (const auto& account : all)
            if (account->accountClass() == accountClass)
                accounts.append(account);
    return accounts;
}

QList<AccountRef> goalAssistantBankingAccounts(ORVCAccountingContext& context)
{
    QList<AccountRef> accounts;
    for (const auto& account : context.orderedAllSourceAccounts())
        if (account->accountSubType() == ORVCAccountSubTypeCashAndBank)
            accounts.append(account);
    return accounts;
}

// Step 4 of the type choice: the holding accounts a new configuration of the type starts with.
void goalAssistantFillHoldingAccounts(ORVGoalAssistantConfiguration& configuration, unsigned goalType)
{
    // Needs a configuration with a context; chooseGoalType() has checked this.
    ORVCAccountingContext& context = *configuration.accountingContext();
    const qsizetype chosen = configuration.holdingAccounts().size();
    if (goalType == ORVCAccountingGoalTypeBalanceReserve) {
        // One chosen account is kept. With none, or with several, the choice starts over from the
        // banking accounts, and chooseGoalType() then cuts the list down to one.
        if (chosen != 1)
            configuration.setHoldingAccounts(goalAssistantBankingAccounts(context));
    } else if (goalType == ORVCAccountingGoalTypeRetirement) {
        // Accounts already chosen are kept, whatever their class; only an empty choice is filled
        // from the retirement classes.
        if (chosen == 0)
            configuration.setHoldingAccounts(goalAssistantAccountsOfClasses(
                context, {ORVCAccountClassIndividualRetirementAccount, ORVCAccountClass401K, ORVCAccountClassSEP, ORVCAccountClass403B}));
    } else if (chosen == 0) {
        const QList<AccountRef> banking = goalAssistantBankingAccounts(context);
        // The empty case is tested because first() must not be called on an empty list.
        configuration.setHoldingAccounts(banking.isEmpty() ? QList<AccountRef>() : QList<AccountRef>{banking.first()});
    }
}

} // namespace

QString ORVGoalAssistantGoalTypes::defaultGoalName(unsigned goalType)
{
    const auto traits = goalAssistantTraits(goalType);
    return traits ? QCoreApplication::translate("ORVGoalAssistantGoalTypes", traits->defaultName) : QString();
}

QString ORVGoalAssistantGoalTypes::specificGoalSetupTransition(const ORVGoalAssistantConfiguration* configuration)
{
    // A missing configuration is treated like type 0, and a type without traits leads to the step
    // where the user selects one.
    const auto traits = goalAssistantTraits(configuration ? configuration->goalType() : 0);
    return QString::fromLatin1(traits ? traits->setupTransition : "user-select");
}

bool ORVGoalAssistantGoalTypes::chooseGoalType(ORVGoalAssistantConfiguration& configuration, unsigned goalType)
{
    if (!configuration.accountingContext())
        return false;
    // Made before anything is touched, so that an unknown type returns false and leaves name,
    // accounts and the former configuration as they were.
    const ORVGoalAssistantConfiguration::ConfigurationRef made =
        goalAssistantNewConfiguration(*configuration.accountingContext(), goalType);
    if (!made)
        return false;
    // A name that is already there is kept; only an empty one gets the type's default.
    if (configuration.goalName.isEmpty())
        configuration.goalName = defaultGoalName(goalType);
    // The accounts that suit the type come before updateAccountSelections(), which would otherwise
    // fill an empty list with the first account on offer.
    goalAssistantFillHoldingAccounts(configuration, goalType);
    const bool oneHolding = goalType == ORVCAccountingGoalTypeBalanceReserve || goalType == ORVCAccountingGoalTypeSimplePurchase
        || goalType == ORVCAccountingGoalTypeRevolvingDebitPayoff;
    configuration.updateAccountSelections(false, !oneHolding);
    // Only a debt payoff has a liability account, and just one. For the other types, choices left
    // from an earlier type are removed, so that they are not stored with the goal.
    if (goalType == ORVCAccountingGoalTypeRevolvingDebitPayoff)
        configuration.updateAccountSelections(true, false);
    else
        configuration.clearAccountSelections(true);
    // Installed last, so that its currency is taken from the final holding accounts. The refreshes
    // above still act on the former configuration.
    configuration.setGoalConfiguration(made);
    return true;
}

bool ORVGoalAssistantGoalTypes::hasUnusedDebitAccounts(ORVCAccountingContext& context)
{
    const auto goals = goalContextExtension(context);
    if (!goals)
        return false;
    const auto accounts = context.orderedActiveSourceAccounts();
    // True as soon as one active account has no goal, whatever kind of account it is. Without
    // active accounts the result is false.
    return std::any_of(accounts.begin(), accounts.end(),
                       [&](const auto& account) { return goals->orderedGoalsForAccount(account).isEmpty(); });
}

namespace {

// Updating an existing goal takes account ids, whereas inserting one takes the accounts
// themselves. Entries must not be null.
QStringList goalAssistantIDs(const QList<AccountRef>& accounts)
{
    QStringList ids;
    for (const auto& account : accounts)
        ids.append(account->uniqueId());
    return ids;
}

} // namespace

std::shared_ptr<ORVCAccountingGoal> ORVGoalAssistantGoalTypes::storeGoal(ORVGoalAssistantConfiguration& configuration, orv::Error* error)
{
    const auto& context = configuration.accountingContext();
    const auto goals = context ? goalContextExtension(*context) : nullptr;
    // Without a context or its goal extension the result is null and the error is left as it was.
    if (!goals)
        return nullptr;
    // May be null: the goal is then stored from its plan alone, in the insertion as well as in the
    // update.
    const ORVGoalAssistantConfiguration::ConfigurationRef& typed = configuration.goalConfiguration();
    const auto& plan = configuration.goalPlan;
    // An empty id means a goal not stored before. An id that finds no goal leads to the insertion
    // too, which gets the id passed along.
    const auto existing = configuration.goalID.isEmpty() ? nullptr : goals->goalForID(configuration.goalID);
    if (!existing) {
        // A goal deleted meanwhile comes back under its id.
        return typed ? goals->insertNewGoalWithName(configuration.goalName, true, typed.get(), plan, configuration.holdingAccounts(),
                                                    configuration.liabilityAccounts(), configuration.goalID, error)
                     : goals->insertNewGoalWithName(configuration.goalName, true, plan, configuration.holdingAccounts(),
                                                    configuration.liabilityAccounts(), configuration.goalID, error);
    }
    // The edited configuration is stored with the plan, so that what the steps changed stays.
    const bool configured =
        typed ? existing->configureWithConfiguration(typed.get(), plan, error) : existing->configureWithAmortizationPlan(plan, error);
    // Plan, accounts and name are written in this order, and each step runs only if the one before
    // succeeded, so the first failure ends the update and gives null.
    if (!configured
        || !existing->congifureWithHoldingAccountIDs(goalAssistantIDs(configuration.holdingAccounts()),
                                                     goalAssistantIDs(configuration.liabilityAccounts()), error)
        || !existing->setName(configuration.goalName, error))
        return nullptr;
    return existing;
}
