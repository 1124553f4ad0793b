/*
 * Keeps the goal assistant's shared state in the session's data map and reads it back for the
 * steps. The configuration is stored as a shared pointer inside a QVariant, so the readers get the
 * same object and a change to it needs no write back. The name functions and the benefits session
 * all start from goalConfiguration.
 */
#include "Dashboards/Presenters/ORVGoalAssistantSessionData.h"

#include "Dashboards/Presenters/ORVGoalAssistantRetirementValues.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

std::shared_ptr<ORVGoalAssistantConfiguration> ORVGoalAssistantSessionData::goalConfiguration(const ORVMAssistantSession& session)
{
    // The session answers its data only through a writable reference; nothing is changed here.
    const QVariant value = const_cast<ORVMAssistantSession&>(session).data().value(ORVAssistantSessionDataKeys::goalConfiguration);
    // A missing key, or a value of another type, converts to a null pointer, so a caller has to
    // test the result before using it.
    return value.value<std::shared_ptr<ORVGoalAssistantConfiguration>>();
}

QString ORVGoalAssistantSessionData::goalName(const ORVMAssistantSession* session)
{
    const auto configuration = session ? goalConfiguration(*session) : nullptr;
    return configuration ? configuration->goalName : QString();
}

bool ORVGoalAssistantSessionData::setGoalName(ORVMAssistantSession* session, const QVariant& value)
{
    const auto configuration = session ? goalConfiguration(*session) : nullptr;
    if (!configuration)
        return false;
    // simplified() trims the ends and joins inner runs of whitespace: "  My   House " is stored as
    // "My House". Blank input changes nothing yet still answers true, since false is kept for a
    // missing configuration.
    if (const QString name = value.toString().simplified(); !name.isEmpty())
        configuration->goalName = name;
    return true;
}

void ORVGoalAssistantSessionData::setGoalConfiguration(ORVMAssistantSession& session,
                                                       const std::shared_ptr<ORVGoalAssistantConfiguration>& configuration)
{
    // No null pointer is ever stored here: the key is present only with a real configuration.
    if (configuration)
        session.data().insert(ORVAssistantSessionDataKeys::goalConfiguration, QVariant::fromValue(configuration));
    else
        session.data().remove(ORVAssistantSessionDataKeys::goalConfiguration);
}

QVariant ORVGoalAssistantSessionData::goalPersonConfiguration(const ORVMAssistantSession& session)
{
    return const_cast<ORVMAssistantSession&>(session).data().value(ORVAssistantSessionDataKeys::goalPersonConfiguration);
}

QVariant ORVGoalAssistantSessionData::goalSpouseConfiguration(const ORVMAssistantSession& session)
{
    return const_cast<ORVMAssistantSession&>(session).data().value(ORVAssistantSessionDataKeys::goalSpouseConfiguration);
}

std::shared_ptr<ORVMAssistantSession> ORVGoalAssistantSessionData::makeBenefitsSession(const ORVMAssistantSession& session, bool spouse)
{
    const auto configuration = goalConfiguration(session);
    const QVariant person = ORVGoalAssistantRetirementValues::person(configuration.get(), false);
    const QVariant partner = ORVGoalAssistantRetirementValues::person(configuration.get(), true);
    // Only the chosen person has to be valid; the other is passed on even as an invalid variant.
    const QVariant chosen = spouse ? partner : person;
    if (!chosen.isValid())
        return nullptr;
    return ORVAssistantSessionFactory::applicationOrFallback().sessionForGoalBenefitsSetup(chosen, spouse ? person : partner,
                                                                                           orvSessionAccountingContext(session));
}
