/*
 * Keeps the picked type in the step and looks the configuration up through the session on each
 * call instead of storing it. Two keys show one choice: "goalType" is the type's number and
 * "goalTypeIndex" its place in offeredGoalTypes(), and both end in setGoalType() when set. The
 * configuration's type is read when the screen is built and written only by
 * makeConfigurationAndContinue(), so trying out choices changes nothing outside the step.
 */
#include "Dashboards/Controllers/ORVGoalAssistantGoalTypeSelection.h"

#include "Dashboards/ORVDashboardsActions.h"
#include "Dashboards/Presenters/ORVGoalAssistantConfiguration.h"
#include "Dashboards/Presenters/ORVGoalAssistantSessionData.h"
#include "Dashboards/Presenters/ORVGoalAssistantTransitions.h"

#include "Foundation/Process/ORVFProcess.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <QCoreApplication>

ORVGoalAssistantGoalTypeSelection::ORVGoalAssistantGoalTypeSelection(const QVariantMap& params) : ORVMAssistantStep(params)
{
    addAction(ORVDashboardsActions::makeConfigurationAndContinue, [this](const ORVMCommand&) { makeConfigurationAndContinue(); });
}

const QList<unsigned>& ORVGoalAssistantGoalTypeSelection::offeredGoalTypes()
{
    // The compounding purchase has no setup of its own and is not offered.
    static const QList<unsigned> types{1, 2, 5, 6, 4};
    // The order must match goalTypeTitles(), since the pop-up's index picks the title there and
    // the type here: index 2 is "Save for education" and type 5, index 4 is the payoff title and
    // type 4.
    return types;
}

QStringList ORVGoalAssistantGoalTypeSelection::goalTypeTitles()
{
    const auto text = [](const char* title) { return QCoreApplication::translate("ORVGoalAssistantGoalTypeSelection", title); };
    return {text("Keep an emergency reserve"), text("Save for a purchase"), text("Save for education"), text("Save for retirement"),
            text("Pay off a credit card or line of credit")};
}

void ORVGoalAssistantGoalTypeSelection::setGoalType(unsigned goalType)
{
    // Setting the same type again sends no notifications. Only "goalType" is announced below;
    // "goalTypeIndex" follows through keyPathsForValuesAffectingValueForKey().
    if (goalType == m_goalType)
        return;
    willChangeValueForKey(QStringLiteral("goalType"));
    m_goalType = goalType;
    didChangeValueForKey(QStringLiteral("goalType"));
}

bool ORVGoalAssistantGoalTypeSelection::hasUnusedDebitAccounts() const
{
    const auto owner = session();
    const auto configuration = owner ? ORVGoalAssistantSessionData::goalConfiguration(*owner) : nullptr;
    return configuration && configuration->accountingContext()
        && ORVGoalAssistantGoalTypes::hasUnusedDebitAccounts(*configuration->accountingContext());
}

bool ORVGoalAssistantGoalTypeSelection::makeConfigurationAndContinue()
{
    const auto owner = session();
    const auto configuration = owner ? ORVGoalAssistantSessionData::goalConfiguration(*owner) : nullptr;
    // The type is chosen before the process advances, so the next step finds the typed
    // configuration in place. Without a process the choice is still made and the result is true.
    if (!configuration || !ORVGoalAssistantGoalTypes::chooseGoalType(*configuration, m_goalType))
        return false;
    if (owner->process())
        owner->process()->advanceWithTransition(ORVGoalAssistantTransitions::next);
    return true;
}

void ORVGoalAssistantGoalTypeSelection::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    const auto owner = session();
    const auto configuration = owner ? ORVGoalAssistantSessionData::goalConfiguration(*owner) : nullptr;
    // A configuration whose type is not on offer leaves the step's own choice, at first type 1, as
    // it was.
    if (configuration && offeredGoalTypes().contains(configuration->goalType()))
        setGoalType(configuration->goalType());
}

QVariant ORVGoalAssistantGoalTypeSelection::valueForKey(const QString& key) const
{
    if (key == QLatin1String("goalType"))
        return m_goalType;
    if (key == QLatin1String("goalTypeTitles"))
        return goalTypeTitles();
    if (key == QLatin1String("goalTypeIndex")) {
        const qsizetype index = offeredGoalTypes().indexOf(m_goalType);
        // A type outside the list reads as null, not -1, which setValueForKey() would refuse as an
        // index.
        return index < 0 ? QVariant() : QVariant(qint64(index));
    }
    if (key == QLatin1String("hasUnusedDebitAccounts"))
        return hasUnusedDebitAccounts();
    return ORVMAssistantStep::valueForKey(key);
}

bool ORVGoalAssistantGoalTypeSelection::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    bool ok = false;
    if (key == QLatin1String("goalType")) {
        const uint type = value.toUInt(&ok);
        if (!ok)
            return orv::setError(error, orv::Error::make(orv::ORVKeyValueCodingErrorDomain, orv::ORVUndefinedKeyError, key));
        setGoalType(type);
        return true;
    }
    if (key == QLatin1String("goalTypeIndex")) {
        const qint64 index = value.toLongLong(&ok);
        // Checked before at(), which needs a valid index: with five types only 0 to 4 pass.
        if (!ok || index < 0 || index >= offeredGoalTypes().size())
            return orv::setError(error, orv::Error::make(orv::ORVKeyValueCodingErrorDomain, orv::ORVUndefinedKeyError, key));
        setGoalType(offeredGoalTypes().at(index));
        return true;
    }
    return ORVMAssistantStep::setValueForKey(value, key, error);
}

QStringList ORVGoalAssistantGoalTypeSelection::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    if (key == QLatin1String("goalTypeIndex"))
        return {QStringLiteral("goalType")};
    return ORVMAssistantStep::keyPathsForValuesAffectingValueForKey(key);
}
