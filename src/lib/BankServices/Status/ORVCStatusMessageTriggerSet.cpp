#include "BankServices/Status/ORVCStatusMessageTriggerSet.h"

#include "BankServices/Status/ORVCStatusBoard.h"
#include "BankServices/Status/ORVCStatusMonitor.h"

bool ORVCStatusMessageDateTrigger::triggeredByStatusBoard(const ORVCStatusBoard& board, const ORVCStatusMessageList&) const
{
    const orv::Date now = board.effectiveDate();
    if (m_effectiveDate && *m_effectiveDate > now)
        return false;
    return !(m_expiredDate && !(*m_expiredDate > now));
}

bool ORVCStatusMessageServiceTrigger::triggeredByStatusBoard(const ORVCStatusBoard& board, const ORVCStatusMessageList&) const
{
    return m_services == 0 || (m_services & board.relevantServiceKinds()) == m_services;
}

bool ORVCStatusMessageChannelSourceTrigger::triggeredByStatusBoard(const ORVCStatusBoard& board, const ORVCStatusMessageList&) const
{
    return m_channelSources == 0 || (m_channelSources & board.relevantChannelSource()) != 0;
}

int ORVCStatusMessageVersionTrigger::compareVerion(const NSOperatingSystemVersion& version, const NSOperatingSystemVersion& toVersion)
{
    const auto order = [](qint64 a, qint64 b) { return a < b ? -1 : (a > b ? 1 : 0); };
    if (const int major = order(version.majorVersion, toVersion.majorVersion))
        return major;
    if (const int minor = order(version.minorVersion, toVersion.minorVersion))
        return minor;
    return order(version.patchVersion, toVersion.patchVersion);
}

bool ORVCStatusMessageVersionTrigger::triggeredByStatusBoard(const ORVCStatusBoard& board, const ORVCStatusMessageList&) const
{
    static const NSOperatingSystemVersion unset;
    const auto within = [](const NSOperatingSystemVersion& version, const NSOperatingSystemVersion& minimum,
                           const NSOperatingSystemVersion& maximum) {
        if (!(minimum == unset) && compareVerion(minimum, version) > 0)
            return false;
        return maximum == unset || compareVerion(maximum, version) >= 0;
    };
    return within(board.osVersion(), m_osMinVersion, m_osMaxVersion) && within(board.appVersion(), m_appMinVersion, m_appMaxVersion);
}

bool ORVCStatusMessageDependencyTrigger::triggeredByStatusBoard(const ORVCStatusBoard& board,
                                                                const ORVCStatusMessageList& releventMessages) const
{
    if (m_prerequisiteMessageIDs.isEmpty() && m_equivalentMessageIDs.isEmpty())
        return true;
    const std::shared_ptr<ORVCStatusMessageTriggerSet> set = m_triggerSet.lock();
    const ORVCStatusMessageRef message = set ? set->message() : nullptr;
    const QString domain = message ? message->domain() : QString();
    if (!m_prerequisiteMessageIDs.isEmpty()) {
        const std::shared_ptr<ORVCStatusMonitor> monitor = board.statusMonitor();
        if (!monitor || !monitor->readMessageIDsForDomain(domain).intersects(m_prerequisiteMessageIDs))
            return false;
    }
    for (const ORVCStatusMessageRef& relevant : releventMessages)
        if (relevant->domain() == domain && m_equivalentMessageIDs.contains(relevant->identifier()))
            return false;
    return true;
}

std::shared_ptr<ORVCStatusMessageDateTrigger> ORVCStatusMessageTriggerSet::dateTriggerCreateIfNedded(bool create)
{
    if (!m_dateTrigger && create)
        m_dateTrigger = std::make_shared<ORVCStatusMessageDateTrigger>();
    return m_dateTrigger;
}

std::shared_ptr<ORVCStatusMessageServiceTrigger> ORVCStatusMessageTriggerSet::serviceTriggerCreateIfNedded(bool create)
{
    if (!m_serviceTrigger && create)
        m_serviceTrigger = std::make_shared<ORVCStatusMessageServiceTrigger>();
    return m_serviceTrigger;
}

std::shared_ptr<ORVCStatusMessageChannelSourceTrigger> ORVCStatusMessageTriggerSet::channelSourceTriggerCreateIfNedded(bool create)
{
    if (!m_channelSourceTrigger && create)
        m_channelSourceTrigger = std::make_shared<ORVCStatusMessageChannelSourceTrigger>();
    return m_channelSourceTrigger;
}

std::shared_ptr<ORVCStatusMessageVersionTrigger> ORVCStatusMessageTriggerSet::versionTriggerCreateIfNedded(bool create)
{
    if (!m_versionTrigger && create)
        m_versionTrigger = std::make_shared<ORVCStatusMessageVersionTrigger>();
    return m_versionTrigger;
}

std::shared_ptr<ORVCStatusMessageDependencyTrigger> ORVCStatusMessageTriggerSet::dependencyTriggerCreateIfNedded(bool create)
{
    if (!m_dependencyTrigger && create)
        m_dependencyTrigger = std::make_shared<ORVCStatusMessageDependencyTrigger>(shared_from_this());
    return m_dependencyTrigger;
}

bool ORVCStatusMessageTriggerSet::triggeredByStatusBoard(const ORVCStatusBoard& board, const ORVCStatusMessageList& releventMessages) const
{
    const ORVCStatusMessageTrigger* const triggers[] = {m_dateTrigger.get(), m_serviceTrigger.get(), m_channelSourceTrigger.get(),
                                                        m_versionTrigger.get(), m_dependencyTrigger.get()};
    for (const ORVCStatusMessageTrigger* trigger : triggers)
        if (trigger && !trigger->triggeredByStatusBoard(board, releventMessages))
            return false;
    return true;
}
