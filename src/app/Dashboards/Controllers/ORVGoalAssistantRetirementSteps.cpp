/*
 * Serves the household step and the benefits step by key: keys of their own go to the retirement
 * value functions, other keys to the base step. Neither step holds figures; each read and write
 * looks up the configuration or the person in the session again. Writes of retirement figures
 * stand between change announcements, and the household step then sets the spouse button anew.
 */
#include "Dashboards/Controllers/ORVGoalAssistantRetirementSteps.h"

#include "Dashboards/Controllers/ORVGoalAssistantStepButtons.h"
#include "Dashboards/ORVDashboardsActions.h"
#include "Dashboards/Presenters/ORVGoalAssistantFieldValues.h"
#include "Dashboards/Presenters/ORVGoalAssistantRetirementValues.h"
#include "Dashboards/Presenters/ORVGoalAssistantSessionData.h"

#include "Foundation/Process/ORVFProcess.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

namespace {

namespace Retirement = ORVGoalAssistantRetirementValues;

// Null without a session. Callers pass the raw pointer straight into one call, and the temporary
// shared pointer keeps the configuration alive until that call returns.
std::shared_ptr<ORVGoalAssistantConfiguration> retirementStepConfiguration(const ORVMAssistantStep& step)
{
    const auto owner = step.session();
    return owner ? ORVGoalAssistantSessionData::goalConfiguration(*owner) : nullptr;
}

// Without a session the person is an invalid QVariant, which the benefit functions receive as it
// is.
QVariant retirementStepPerson(const ORVMAssistantStep& step)
{
    const auto owner = step.session();
    return owner ? ORVGoalAssistantSessionData::goalPersonConfiguration(*owner) : QVariant();
}

} // namespace

ORVGoalAssistantRetirementStep::ORVGoalAssistantRetirementStep(const QVariantMap& params) : ORVMAssistantStep(params)
{
    addAction(ORVDashboardsActions::showPersonBenefits, [this](const ORVMCommand&) { showBenefits(false); });
    // Only the spouse's action carries a validator, and it asks hasSpouse() each time rather than
    // keeping an answer.
    addAction(
        ORVDashboardsActions::showSpouseBenefits, [this](const ORVMCommand&) { showBenefits(true); },
        [this](const ORVMValidationItem&) { return hasSpouse(); });
}

void ORVGoalAssistantRetirementStep::updateScreen()
{
    ORVMAssistantStep::updateScreen();
    ORVGoalAssistantStepButtons::enableButtonsOfAction(*this, ORVDashboardsActions::showSpouseBenefits, hasSpouse());
}

bool ORVGoalAssistantRetirementStep::hasSpouse() const
{
    return Retirement::hasSpouse(retirementStepConfiguration(*this).get());
}

bool ORVGoalAssistantRetirementStep::showBenefits(bool spouse)
{
    // A direct call does not pass through the action's validator, so the spouse is checked here
    // again.
    if (spouse && !hasSpouse())
        return false;
    // These checks come before commitEditing(), so a call that can go nowhere leaves open fields
    // as they are.
    const auto owner = session();
    if (!owner || !owner->process() || !Retirement::retirementConfiguration(retirementStepConfiguration(*this).get()))
        return false;
    // The fields give their text first.
    if (!commitEditing())
        return false;
    owner->process()->advanceWithTransition(spouse ? QStringLiteral("spouse-benefits") : QStringLiteral("person-benefits"));
    return true;
}

QVariant ORVGoalAssistantRetirementStep::valueForKey(const QString& key) const
{
    if (key == ORVGoalAssistantSessionData::goalNameKey)
        return ORVGoalAssistantSessionData::goalName(session().get());
    if (Retirement::isKey(key))
        return Retirement::value(retirementStepConfiguration(*this).get(), key);
    return ORVMAssistantStep::valueForKey(key);
}

bool ORVGoalAssistantRetirementStep::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == ORVGoalAssistantSessionData::goalNameKey)
        return ORVGoalAssistantSessionData::setGoalName(session().get(), value) || ORVGoalAssistantFieldValues::refuse(error, key);
    if (!Retirement::isKey(key))
        return ORVMAssistantStep::setValueForKey(value, key, error);
    const auto configuration = retirementStepConfiguration(*this);
    // Adding or removing the spouse changes what every spouse field shows.
    const QStringList announced = key == QLatin1String("hasSpouse") ? Retirement::keys() : QStringList{key};
    for (const QString& changing : announced)
        willChangeValueForKey(changing);
    // The result is kept instead of returned at once, because each willChange needs its didChange
    // even when the value is refused. The didChange calls run backwards so that the pairs nest:
    // will a, will b, write, did b, did a.
    const bool set = Retirement::setValue(configuration.get(), value, key, error);
    for (auto it = announced.crbegin(); it != announced.crend(); ++it)
        didChangeValueForKey(*it);
    // The button follows an added or removed spouse at once, without waiting for the next
    // updateScreen().
    ORVGoalAssistantStepButtons::enableButtonsOfAction(*this, ORVDashboardsActions::showSpouseBenefits, hasSpouse());
    return set;
}

QVariant ORVGoalAssistantPersonBenefitsStep::valueForKey(const QString& key) const
{
    if (Retirement::benefitKeys().contains(key))
        return Retirement::benefitValue(retirementStepPerson(*this), key);
    return ORVMAssistantStep::valueForKey(key);
}

bool ORVGoalAssistantPersonBenefitsStep::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (!Retirement::benefitKeys().contains(key))
        return ORVMAssistantStep::setValueForKey(value, key, error);
    // One key is announced here, since a benefit is written to this step's person alone.
    willChangeValueForKey(key);
    const bool set = Retirement::setBenefitValue(retirementStepPerson(*this), value, key, error);
    didChangeValueForKey(key);
    return set;
}
