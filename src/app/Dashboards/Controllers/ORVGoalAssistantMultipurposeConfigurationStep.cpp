/*
 * Runs the savings step of the goal setup assistant, joining the screen's keys to the figures of
 * an ORVGoalAssistantSavingsPlan. Building the screen makes or reuses the plan for the session's
 * configuration and loads it; until then the figure keys fall through to the base step. A value
 * set by key is parsed first, then given to the plan inside announceChangeOfFigures(), which
 * notifies every dependent key and refreshes the Continue button. Continue commits the field being
 * edited, has the plan write the configuration and only then advances the process. One text,
 * continueRefusal(), decides everywhere whether Continue is on.
 */
#include "Dashboards/Controllers/ORVGoalAssistantMultipurposeConfigurationStep.h"

#include "Dashboards/Controllers/ORVGoalAssistantStepButtons.h"
#include "Dashboards/ORVDashboardsActions.h"
#include "Dashboards/Presenters/ORVGoalAssistantConfiguration.h"
#include "Dashboards/Presenters/ORVGoalAssistantFieldValues.h"
#include "Dashboards/Presenters/ORVGoalAssistantSessionData.h"
#include "Dashboards/Presenters/ORVGoalAssistantTransitions.h"

#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "Foundation/Formatters/ORVFPercentNumberFormatter.h"
#include "Foundation/Process/ORVFProcess.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

#include <QCoreApplication>

namespace {

namespace Field = ORVGoalAssistantFieldValues;
using SavingsPlan = ORVGoalAssistantSavingsPlan;

// The keys announced around each change of the plan. A new key whose value can move with the
// figures belongs here as well as in the table of valueForKey(), or a field bound to it keeps its
// old value. The spelling must be the same in this list, in that table and in the dependency
// table, "placehoder" and "Anual" included, because keys are matched as plain strings.
const QStringList& savingsStepFigureKeys()
{
    static const QStringList keys{QStringLiteral("defaultStartingBalance"),
                                  QStringLiteral("defaultTargetBalance"),
                                  QStringLiteral("defaultAnualRateOfReturn"),
                                  QStringLiteral("defaultNextContributionDate"),
                                  QStringLiteral("defaultContributionAmount"),
                                  QStringLiteral("defaultNumberOfContributions"),
                                  QStringLiteral("balanceChange"),
                                  QStringLiteral("userEnteredStartingBalance"),
                                  QStringLiteral("userEnteredTargetBalance"),
                                  QStringLiteral("userEnteredAnualRateOfReturn"),
                                  QStringLiteral("userEnteredNextContributionDate"),
                                  QStringLiteral("userEnteredContributionAmount"),
                                  QStringLiteral("userEnteredNumberOfContributions"),
                                  QStringLiteral("userEnteredStartingBalanceText"),
                                  QStringLiteral("userEnteredTargetBalanceText"),
                                  QStringLiteral("userEnteredAnualRateOfReturnText"),
                                  QStringLiteral("userEnteredContributionAmountText"),
                                  QStringLiteral("userEnteredNumberOfContributionsText"),
                                  QStringLiteral("startingBalance"),
                                  QStringLiteral("targetBalance"),
                                  QStringLiteral("anualRateOfReturn"),
                                  QStringLiteral("nextContributionDate"),
                                  QStringLiteral("contributionAmount"),
                                  QStringLiteral("numberOfContributions"),
                                  QStringLiteral("placehoderStartingBalanceString"),
                                  QStringLiteral("placehoderTargetBalanceString"),
                                  QStringLiteral("placehoderContributionAmountString"),
                                  QStringLiteral("placehoderAnualRateOfReturnString"),
                                  QStringLiteral("placehoderNextContributionDateString"),
                                  QStringLiteral("placehoderNumberOfContributionsString"),
                                  QStringLiteral("holdingAccountTitles"),
                                  QStringLiteral("holdingAccountIndex"),
                                  QStringLiteral("canContinue"),
                                  QStringLiteral("continueRefusalText")};
    return keys;
}

// A rate as typed: percent ("5" is 5 %, 0.05).
ORVFAmount savingsStepRateFromPercent(const ORVFAmount& percent)
{
    // An empty amount stays empty instead of turning into a rate of 0, so the plan can tell
    // "nothing typed" from "0 %".
    return percent ? ORVFAmount(percent->multiplyingByPowerOf10(-2)) : std::nullopt;
}

// The way back from savingsStepRateFromPercent(): a rate of 0.05 is multiplied by 100 and shown as
// the text of 5. No rate gives an empty string, which leaves the field blank.
QString savingsStepPercentText(const ORVFAmount& rate)
{
    return rate ? Field::amountText(rate->multiplyingByPowerOf10(2)) : QString();
}

} // namespace

// "spendDown" is read once, here, and a missing parameter counts as false. The flag and the clock
// are kept because presenter() hands them to each plan it makes, which may happen more than once
// in the life of the step.
ORVGoalAssistantMultipurposeConfigurationStep::ORVGoalAssistantMultipurposeConfigurationStep(const QVariantMap& params,
                                                                                             SavingsPlan::Clock clock)
    : ORVMAssistantStep(params), m_spendDown(params.value(QStringLiteral("spendDown")).toBool()), m_clock(std::move(clock))
{
    // The second function validates the command with the same test that canContinue and the
    // buttons use, so the action and its button agree on when Continue is allowed.
    addAction(
        ORVDashboardsActions::updateConfigurationAndContinue, [this](const ORVMCommand&) { updateConfigurationAndContinue(); },
        [this](const ORVMValidationItem&) { return continueRefusal().isEmpty(); });
    addAction(ORVDashboardsActions::addHoldingAccount, [this](const ORVMCommand&) { addHoldingAccount(); });
}

ORVGoalAssistantMultipurposeConfigurationStep::~ORVGoalAssistantMultipurposeConfigurationStep() = default;

// Returns the plan for the session's current configuration and makes one when there is none yet or
// when the session now holds another configuration object. Without a configuration it returns the
// plan it already has, which may be null. Only willBuildScreenWithInfo() calls it; the other
// methods read m_plan directly and so work on the plan of the last screen build.
ORVGoalAssistantSavingsPlan* ORVGoalAssistantMultipurposeConfigurationStep::presenter()
{
    const auto owner = session();
    const auto configuration = owner ? ORVGoalAssistantSessionData::goalConfiguration(*owner) : nullptr;
    if (!configuration)
        return m_plan.get();
    // Replacing the plan destroys the old one, and with it the figures typed there and any pointer
    // an earlier call returned. A plan made here is not loaded yet; the caller does that.
    if (!m_plan || m_plan->configuration() != configuration)
        m_plan = std::make_unique<SavingsPlan>(configuration, m_spendDown, m_clock);
    return m_plan.get();
}

// Wraps a change of the plan or its configuration in notifications for the whole key list, because
// one typed figure can move defaults, placeholders and the refusal text together. The change runs
// exactly once and before this returns, so callers may pass lambdas that capture their locals by
// reference.
void ORVGoalAssistantMultipurposeConfigurationStep::announceChangeOfFigures(const std::function<void()>& change)
{
    // Every "will" goes out before the change, while the old values can still be read.
    for (const QString& key : savingsStepFigureKeys())
        willChangeValueForKey(key);
    change();
    // The "did" calls run backwards so that the pairs nest: for keys A and B the order is will A,
    // will B, change, did B, did A.
    for (auto it = savingsStepFigureKeys().crbegin(); it != savingsStepFigureKeys().crend(); ++it)
        didChangeValueForKey(*it);
    // The buttons are enabled directly, not through a key, so they need their own refresh once the
    // new figures are in place.
    ORVGoalAssistantStepButtons::enableButtonsOfAction(*this, ORVDashboardsActions::updateConfigurationAndContinue,
                                                       continueRefusal().isEmpty());
}

// The base step refreshes first and the Continue buttons are set afterwards, so this step's answer
// is the last one applied to them.
void ORVGoalAssistantMultipurposeConfigurationStep::updateScreen()
{
    ORVMAssistantStep::updateScreen();
    ORVGoalAssistantStepButtons::enableButtonsOfAction(*this, ORVDashboardsActions::updateConfigurationAndContinue,
                                                       continueRefusal().isEmpty());
}

void ORVGoalAssistantMultipurposeConfigurationStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    // Without a configuration there is no plan to load on a first build: the screen shows no
    // figures and Continue stays off with the reason given by continueRefusal(). Loading counts as
    // a change of figures, so keys that are already bound are told about it.
    if (SavingsPlan* figures = presenter())
        announceChangeOfFigures([figures] { figures->load(); });
}

// An empty string means Continue may go ahead; anything else is the reason to show. The plan gives
// the reason when there is one. A missing plan gets its own text, so the answer is never empty
// before the first load.
QString ORVGoalAssistantMultipurposeConfigurationStep::continueRefusal() const
{
    return m_plan ? m_plan->continueRefusal()
                  : QCoreApplication::translate("ORVGoalAssistantMultipurposeConfigurationStep", "The goal's setup has not started.");
}

// Returns false with nothing written by this step when the edit cannot be committed, when there is
// no plan, or when the plan refuses to write. The last two also show an error on the assistant's
// window if there is one.
bool ORVGoalAssistantMultipurposeConfigurationStep::updateConfigurationAndContinue()
{
    // A field still being edited gives its text first.
    if (!commitEditing())
        return false;
    orv::Error error;
    // With no plan the write is skipped by the short circuit and nobody has filled the error, so
    // it is made by hand from the refusal text. Otherwise the error is the one
    // writeConfiguration() was given to fill.
    if (!m_plan || !m_plan->writeConfiguration(&error)) {
        if (!m_plan)
            error = orv::Error::make(QStringLiteral("ORVGoalAssistantErrorDomain"), 1, continueRefusal());
        if (ORVMAssistantWindowController* controller = windowController())
            controller->displayError(error, nullptr);
        return false;
    }
    // Reached only after a successful write, so the next step reads the finished configuration. A
    // step without a session or process stays where it is but still returns true, since the plan
    // has been written.
    if (const auto owner = session(); owner && owner->process())
        owner->process()->advanceWithTransition(ORVGoalAssistantTransitions::next);
    return true;
}

// Takes the configuration from the session, not from the plan, and does nothing when there is
// none. The addition is announced like a change of figures because the account titles and index,
// and whether Continue is on, may depend on the selections.
void ORVGoalAssistantMultipurposeConfigurationStep::addHoldingAccount()
{
    const auto owner = session();
    const auto configuration = owner ? ORVGoalAssistantSessionData::goalConfiguration(*owner) : nullptr;
    if (!configuration)
        return;
    announceChangeOfFigures([&] { configuration->addAccountSelection(false); });
}

// Answers both account keys from the first holding selection alone; later selections are not shown
// by these keys. Any key other than the titles is treated as the index, so the caller must pass
// one of the two.
QVariant ORVGoalAssistantMultipurposeConfigurationStep::holdingValue(const QString& key) const
{
    const auto configuration = m_plan ? m_plan->configuration() : nullptr;
    const auto choice =
        configuration && !configuration->holdingAccountSelections().isEmpty() ? configuration->holdingAccountSelections().first() : nullptr;
    if (key == QLatin1String("holdingAccountTitles"))
        return choice ? choice->possibleAccountTitles() : QStringList();
    // Null means no account is chosen, which differs from 0, the first account in the list. The
    // titles, by contrast, are an empty list when there is no selection.
    const auto index = choice ? choice->accountIndex() : std::nullopt;
    return index ? QVariant(*index) : QVariant();
}

// Changes the account of the first holding selection and returns whether it was accepted. Without
// a plan or a selection it returns false before anything is announced.
bool ORVGoalAssistantMultipurposeConfigurationStep::setHoldingIndex(const QVariant& value)
{
    const auto configuration = m_plan ? m_plan->configuration() : nullptr;
    if (!configuration || configuration->holdingAccountSelections().isEmpty())
        return false;
    const auto choice = configuration->holdingAccountSelections().first();
    bool ok = false;
    const qint64 index = value.toLongLong(&ok);
    bool chosen = false;
    announceChangeOfFigures([&] {
        // A value that is no number never reaches chooseAccountAtIndex(), since toLongLong() then
        // gives 0 and would pick the first account. A refused index leaves currency and figures
        // alone, though the notifications are still sent.
        chosen = ok && choice->chooseAccountAtIndex(index);
        if (!chosen)
            return;
        // The goal's currency follows its first holding account.
        configuration->updateGoalCurrency();
        // Comes last so that the plan loads from a configuration that already has the new account
        // and its currency.
        m_plan->load();
    });
    return chosen;
}

QVariant ORVGoalAssistantMultipurposeConfigurationStep::valueForKey(const QString& key) const
{
    // The goal's name, the Continue state and "spendDown" are answered before the test for a plan,
    // so they work even while the setup has not started.
    if (key == ORVGoalAssistantSessionData::goalNameKey)
        return ORVGoalAssistantSessionData::goalName(session().get());
    if (key == QLatin1String("canContinue"))
        return continueRefusal().isEmpty();
    if (key == QLatin1String("continueRefusalText"))
        return continueRefusal();
    if (key == QLatin1String("spendDown"))
        return m_spendDown;
    const SavingsPlan* f = m_plan.get();
    if (!f)
        return ORVMAssistantStep::valueForKey(key);
    if (key == QLatin1String("holdingAccountTitles") || key == QLatin1String("holdingAccountIndex"))
        return holdingValue(key);
    using Value = std::function<QVariant(const SavingsPlan&)>;
    // Built once and shared by all instances of the step, so the functions capture nothing and get
    // the plan as their argument. The same figure appears in several forms: for a typed rate of
    // 0.05, "userEnteredAnualRateOfReturn" gives the fraction and
    // "userEnteredAnualRateOfReturnText" the percent, 5. The plain names, such as
    // "startingBalance", give the plan's figure in use, and the "default" names what stands in
    // while nothing is typed.
    static const QHash<QString, Value> values{
        {QStringLiteral("defaultStartingBalance"), [](auto& f) { return Field::amountValue(f.defaultStartingBalance()); }},
        {QStringLiteral("defaultTargetBalance"), [](auto& f) { return Field::amountValue(f.defaultTargetBalance()); }},
        {QStringLiteral("defaultAnualRateOfReturn"), [](auto& f) { return Field::amountValue(f.defaultAnualRateOfReturn()); }},
        {QStringLiteral("defaultNextContributionDate"), [](auto& f) { return Field::dateValue(f.defaultNextContributionDate()); }},
        {QStringLiteral("defaultContributionAmount"), [](auto& f) { return Field::amountValue(f.defaultContributionAmount()); }},
        {QStringLiteral("defaultNumberOfContributions"), [](auto& f) { return Field::countValue(f.defaultNumberOfContributions()); }},
        {QStringLiteral("balanceChange"), [](auto& f) { return QVariant::fromValue(f.balanceChange()); }},
        {QStringLiteral("userEnteredStartingBalance"), [](auto& f) { return Field::amountValue(f.userEnteredStartingBalance()); }},
        {QStringLiteral("userEnteredTargetBalance"), [](auto& f) { return Field::amountValue(f.userEnteredTargetBalance()); }},
        {QStringLiteral("userEnteredAnualRateOfReturn"), [](auto& f) { return Field::amountValue(f.userEnteredAnualRateOfReturn()); }},
        {QStringLiteral("userEnteredNextContributionDate"), [](auto& f) { return Field::dateValue(f.userEnteredNextContributionDate()); }},
        {QStringLiteral("userEnteredContributionAmount"), [](auto& f) { return Field::amountValue(f.userEnteredContributionAmount()); }},
        {QStringLiteral("userEnteredNumberOfContributions"),
         [](auto& f) { return Field::countValue(f.userEnteredNumberOfContributions()); }},
        {QStringLiteral("userEnteredStartingBalanceText"),
         [](auto& f) { return QVariant(Field::amountText(f.userEnteredStartingBalance())); }},
        {QStringLiteral("userEnteredTargetBalanceText"), [](auto& f) { return QVariant(Field::amountText(f.userEnteredTargetBalance())); }},
        {QStringLiteral("userEnteredAnualRateOfReturnText"),
         [](auto& f) { return QVariant(savingsStepPercentText(f.userEnteredAnualRateOfReturn())); }},
        {QStringLiteral("userEnteredContributionAmountText"),
         [](auto& f) { return QVariant(Field::amountText(f.userEnteredContributionAmount())); }},
        {QStringLiteral("userEnteredNumberOfContributionsText"),
         [](auto& f) {
             // The test is for a count being present, not for its value: a typed 0 reads "0", and
             // only a missing count reads as empty.
             const auto count = f.userEnteredNumberOfContributions();
             return QVariant(count ? QString::number(*count) : QString());
         }},
        {QStringLiteral("startingBalance"), [](auto& f) { return Field::amountValue(f.startingBalance()); }},
        {QStringLiteral("targetBalance"), [](auto& f) { return Field::amountValue(f.targetBalance()); }},
        {QStringLiteral("anualRateOfReturn"), [](auto& f) { return Field::amountValue(f.anualRateOfReturn()); }},
        {QStringLiteral("nextContributionDate"), [](auto& f) { return Field::dateValue(f.nextContributionDate()); }},
        {QStringLiteral("contributionAmount"), [](auto& f) { return Field::amountValue(f.contributionAmount()); }},
        {QStringLiteral("numberOfContributions"), [](auto& f) { return Field::countValue(f.numberOfContributions()); }},
        {QStringLiteral("currencyFormatter"), [](auto& f) { return QVariant::fromValue(f.currencyFormatter()); }},
        {QStringLiteral("countFormatter"), [](auto& f) { return QVariant::fromValue(f.countFormatter()); }},
        {QStringLiteral("precentFormatter"), [](auto& f) { return QVariant::fromValue(f.percentFormatter()); }},
        {QStringLiteral("dateFormatter"), [](auto& f) { return QVariant::fromValue(f.dateFormatter()); }},
        {QStringLiteral("placehoderStartingBalanceString"), [](auto& f) { return QVariant(f.placeholderStartingBalanceString()); }},
        {QStringLiteral("placehoderTargetBalanceString"), [](auto& f) { return QVariant(f.placeholderTargetBalanceString()); }},
        {QStringLiteral("placehoderContributionAmountString"), [](auto& f) { return QVariant(f.placeholderContributionAmountString()); }},
        {QStringLiteral("placehoderAnualRateOfReturnString"), [](auto& f) { return QVariant(f.placeholderAnualRateOfReturnString()); }},
        {QStringLiteral("placehoderNextContributionDateString"),
         [](auto& f) { return QVariant(f.placeholderNextContributionDateString()); }},
        {QStringLiteral("placehoderNumberOfContributionsString"),
         [](auto& f) { return QVariant(f.placeholderNumberOfContributionsString()); }},
    };
    const auto found = values.constFind(key);
    return found == values.constEnd() ? ORVMAssistantStep::valueForKey(key) : (*found)(*f);
}

// Each value is parsed before anything is announced or set, so a refused one leaves the plan as it
// was and sends no notifications. The name of the goal needs no plan and comes first; without a
// plan the other keys go to the base step.
bool ORVGoalAssistantMultipurposeConfigurationStep::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == ORVGoalAssistantSessionData::goalNameKey)
        return ORVGoalAssistantSessionData::setGoalName(session().get(), value) || Field::refuse(error, key);
    SavingsPlan* f = m_plan.get();
    if (!f)
        return ORVMAssistantStep::setValueForKey(value, key, error);
    if (key == QLatin1String("holdingAccountIndex"))
        return setHoldingIndex(value) || Field::refuse(error, key);
    using AmountSetter = void (SavingsPlan::*)(const ORVFAmount&);
    // Setting a figure by its plain name, such as "targetBalance", stores it as typed by the user;
    // the defaults have no setter here. The rate's text key is left out because its number is a
    // percent and must be converted first.
    static const QHash<QString, AmountSetter> amountSetters{
        {QStringLiteral("userEnteredStartingBalance"), &SavingsPlan::setUserEnteredStartingBalance},
        {QStringLiteral("startingBalance"), &SavingsPlan::setUserEnteredStartingBalance},
        {QStringLiteral("userEnteredStartingBalanceText"), &SavingsPlan::setUserEnteredStartingBalance},
        {QStringLiteral("userEnteredTargetBalance"), &SavingsPlan::setUserEnteredTargetBalance},
        {QStringLiteral("targetBalance"), &SavingsPlan::setUserEnteredTargetBalance},
        {QStringLiteral("userEnteredTargetBalanceText"), &SavingsPlan::setUserEnteredTargetBalance},
        {QStringLiteral("userEnteredAnualRateOfReturn"), &SavingsPlan::setUserEnteredAnualRateOfReturn},
        {QStringLiteral("anualRateOfReturn"), &SavingsPlan::setUserEnteredAnualRateOfReturn},
        {QStringLiteral("userEnteredContributionAmount"), &SavingsPlan::setUserEnteredContributionAmount},
        {QStringLiteral("contributionAmount"), &SavingsPlan::setUserEnteredContributionAmount},
        {QStringLiteral("userEnteredContributionAmountText"), &SavingsPlan::setUserEnteredContributionAmount},
    };
    if (const auto setter = amountSetters.constFind(key); setter != amountSetters.constEnd()) {
        ORVFAmount amount;
        if (!Field::readAmount(value, &amount))
            return Field::refuse(error, key);
        // The iterator is dereferenced to get the member function pointer, which is then called on
        // the plan.
        announceChangeOfFigures([&] { (f->**setter)(amount); });
        return true;
    }
    if (key == QLatin1String("userEnteredAnualRateOfReturnText")) {
        ORVFAmount percent;
        if (!Field::readAmount(value, &percent))
            return Field::refuse(error, key);
        // Typing 5 here stores 0.05, while setting "userEnteredAnualRateOfReturn" takes 0.05 as it
        // is.
        announceChangeOfFigures([&] { f->setUserEnteredAnualRateOfReturn(savingsStepRateFromPercent(percent)); });
        return true;
    }
    // Both keys share one reader, as a count needs no conversion between its text and its value.
    if (key == QLatin1String("userEnteredNumberOfContributions") || key == QLatin1String("userEnteredNumberOfContributionsText")) {
        std::optional<qint64> count;
        if (!Field::readCount(value, &count))
            return Field::refuse(error, key);
        announceChangeOfFigures([&] { f->setUserEnteredNumberOfContributions(count); });
        return true;
    }
    if (key == QLatin1String("userEnteredNextContributionDate")) {
        std::optional<orv::Date> date;
        if (!Field::readDate(value, &date))
            return Field::refuse(error, key);
        announceChangeOfFigures([&] { f->setUserEnteredNextContributionDate(date); });
        return true;
    }
    return ORVMAssistantStep::setValueForKey(value, key, error);
}

QStringList ORVGoalAssistantMultipurposeConfigurationStep::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    // Lists direct dependencies only, and they form chains without a cycle: a typed starting
    // balance moves "startingBalance", that moves "balanceChange", then
    // "defaultContributionAmount", "contributionAmount" and at last
    // "defaultNumberOfContributions". Keep new rows free of cycles. The placeholders depend on
    // their formatter as well as on their default, since either one changes the text.
    static const QHash<QString, QStringList> dependencies{
        {QStringLiteral("balanceChange"), {QStringLiteral("startingBalance"), QStringLiteral("targetBalance")}},
        {QStringLiteral("defaultContributionAmount"), {QStringLiteral("balanceChange")}},
        {QStringLiteral("defaultNumberOfContributions"),
         {QStringLiteral("startingBalance"), QStringLiteral("targetBalance"), QStringLiteral("anualRateOfReturn"),
          QStringLiteral("contributionAmount"), QStringLiteral("nextContributionDate")}},
        {QStringLiteral("startingBalance"), {QStringLiteral("userEnteredStartingBalance"), QStringLiteral("defaultStartingBalance")}},
        {QStringLiteral("targetBalance"), {QStringLiteral("userEnteredTargetBalance"), QStringLiteral("defaultTargetBalance")}},
        {QStringLiteral("anualRateOfReturn"), {QStringLiteral("userEnteredAnualRateOfReturn"), QStringLiteral("defaultAnualRateOfReturn")}},
        {QStringLiteral("nextContributionDate"),
         {QStringLiteral("userEnteredNextContributionDate"), QStringLiteral("defaultNextContributionDate")}},
        {QStringLiteral("contributionAmount"),
         {QStringLiteral("userEnteredContributionAmount"), QStringLiteral("defaultContributionAmount")}},
        {QStringLiteral("numberOfContributions"),
         {QStringLiteral("userEnteredNumberOfContributions"), QStringLiteral("defaultNumberOfContributions")}},
        {QStringLiteral("placehoderStartingBalanceString"),
         {QStringLiteral("currencyFormatter"), QStringLiteral("defaultStartingBalance")}},
        {QStringLiteral("placehoderTargetBalanceString"), {QStringLiteral("currencyFormatter"), QStringLiteral("defaultTargetBalance")}},
        {QStringLiteral("placehoderContributionAmountString"),
         {QStringLiteral("currencyFormatter"), QStringLiteral("defaultContributionAmount")}},
        {QStringLiteral("placehoderAnualRateOfReturnString"),
         {QStringLiteral("precentFormatter"), QStringLiteral("defaultAnualRateOfReturn")}},
        {QStringLiteral("placehoderNextContributionDateString"),
         {QStringLiteral("dateFormatter"), QStringLiteral("defaultNextContributionDate")}},
        {QStringLiteral("placehoderNumberOfContributionsString"),
         {QStringLiteral("countFormatter"), QStringLiteral("defaultNumberOfContributions")}},
    };
    const auto found = dependencies.constFind(key);
    // A row found here replaces the base step's answer instead of adding to it; keys without a
    // row, such as the text forms, are left to the base and to announceChangeOfFigures().
    return found == dependencies.constEnd() ? ORVMAssistantStep::keyPathsForValuesAffectingValueForKey(key) : *found;
}
