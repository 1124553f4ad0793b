#pragma once
// The triggers of a status message and the set that holds them. A trigger answers whether its
// message applies to a board; the set asks those present in a fixed order and stops at the
// first that says no.

#include "BankServices/ORVBankServicesExport.h"
#include "BankServices/Status/ORVCStatusMessage.h"

class ORVCStatusMessageTrigger {
public:
    virtual ~ORVCStatusMessageTrigger() = default;
    virtual bool triggeredByStatusBoard(const ORVCStatusBoard& board, const ORVCStatusMessageList& releventMessages) const = 0;
};

// Not before the effective date; gone from the expiry date on (both against the board's date).
class ORVCStatusMessageDateTrigger : public ORVCStatusMessageTrigger {
public:
    std::optional<orv::Date> effectiveDate() const { return m_effectiveDate; }
    void setEffectiveDate(std::optional<orv::Date> date) { m_effectiveDate = date; }
    std::optional<orv::Date> expiredDate() const { return m_expiredDate; }
    void setExpiredDate(std::optional<orv::Date> date) { m_expiredDate = date; }
    bool triggeredByStatusBoard(const ORVCStatusBoard& board, const ORVCStatusMessageList& releventMessages) const override;

private:
    std::optional<orv::Date> m_effectiveDate;
    std::optional<orv::Date> m_expiredDate;
};

// Every named service must be one the board's document uses.
class ORVCStatusMessageServiceTrigger : public ORVCStatusMessageTrigger {
public:
    qint64 services() const { return m_services; }
    void setServices(qint64 services) { m_services = services; }
    bool triggeredByStatusBoard(const ORVCStatusBoard& board, const ORVCStatusMessageList& releventMessages) const override;

private:
    qint64 m_services = 0;
};

// One of the named channels must be the board's.
class ORVCStatusMessageChannelSourceTrigger : public ORVCStatusMessageTrigger {
public:
    qint64 channelSources() const { return m_channelSources; }
    void setChannelSources(qint64 sources) { m_channelSources = sources; }
    bool triggeredByStatusBoard(const ORVCStatusBoard& board, const ORVCStatusMessageList& releventMessages) const override;

private:
    qint64 m_channelSources = 0;
};

// Inclusive bounds on the system's and the application's versions; 0.0.0 is unset.
class ORV_BANK_SERVICES_TESTS_EXPORT ORVCStatusMessageVersionTrigger : public ORVCStatusMessageTrigger {
public:
    NSOperatingSystemVersion osMinVersion() const { return m_osMinVersion; }
    void setOsMinVersion(const NSOperatingSystemVersion& version) { m_osMinVersion = version; }
    NSOperatingSystemVersion osMaxVersion() const { return m_osMaxVersion; }
    void setOsMaxVersion(const NSOperatingSystemVersion& version) { m_osMaxVersion = version; }
    NSOperatingSystemVersion appMinVersion() const { return m_appMinVersion; }
    void setAppMinVersion(const NSOperatingSystemVersion& version) { m_appMinVersion = version; }
    NSOperatingSystemVersion appMaxVersion() const { return m_appMaxVersion; }
    void setAppMaxVersion(const NSOperatingSystemVersion& version) { m_appMaxVersion = version; }
    // -1, 0 or 1, by major, then minor, then patch.
    static int compareVerion(const NSOperatingSystemVersion& version, const NSOperatingSystemVersion& toVersion);
    bool triggeredByStatusBoard(const ORVCStatusBoard& board, const ORVCStatusMessageList& releventMessages) const override;

private:
    NSOperatingSystemVersion m_osMinVersion;
    NSOperatingSystemVersion m_osMaxVersion;
    NSOperatingSystemVersion m_appMinVersion;
    NSOperatingSystemVersion m_appMaxVersion;
};

// Shown only after one of its prerequisites was read; of equivalent messages only the first
// relevant one is shown.
class ORVCStatusMessageDependencyTrigger : public ORVCStatusMessageTrigger {
public:
    explicit ORVCStatusMessageDependencyTrigger(const std::shared_ptr<ORVCStatusMessageTriggerSet>& triggerSet) : m_triggerSet(triggerSet)
    {
    }
    std::shared_ptr<ORVCStatusMessageTriggerSet> triggerSet() const { return m_triggerSet.lock(); }
    QSet<QString>& prerequisiteMessageIDs() { return m_prerequisiteMessageIDs; }
    const QSet<QString>& prerequisiteMessageIDs() const { return m_prerequisiteMessageIDs; }
    QSet<QString>& equivalentMessageIDs() { return m_equivalentMessageIDs; }
    const QSet<QString>& equivalentMessageIDs() const { return m_equivalentMessageIDs; }
    void setEquivalentMessageIDs(const QSet<QString>& identifiers) { m_equivalentMessageIDs = identifiers; }
    bool triggeredByStatusBoard(const ORVCStatusBoard& board, const ORVCStatusMessageList& releventMessages) const override;

private:
    std::weak_ptr<ORVCStatusMessageTriggerSet> m_triggerSet;
    QSet<QString> m_prerequisiteMessageIDs;
    QSet<QString> m_equivalentMessageIDs;
};

class ORV_BANK_SERVICES_TESTS_EXPORT ORVCStatusMessageTriggerSet : public std::enable_shared_from_this<ORVCStatusMessageTriggerSet> {
public:
    explicit ORVCStatusMessageTriggerSet(const ORVCStatusMessageRef& message) : m_message(message) {}

    ORVCStatusMessageRef message() const { return m_message.lock(); }
    std::shared_ptr<ORVCStatusMessageDateTrigger> dateTrigger() const { return m_dateTrigger; }
    std::shared_ptr<ORVCStatusMessageServiceTrigger> serivceTrigger() const { return m_serviceTrigger; }
    std::shared_ptr<ORVCStatusMessageChannelSourceTrigger> channelSourceTrigger() const { return m_channelSourceTrigger; }
    std::shared_ptr<ORVCStatusMessageVersionTrigger> versionTrigger() const { return m_versionTrigger; }
    std::shared_ptr<ORVCStatusMessageDependencyTrigger> dependencyTrigger() const { return m_dependencyTrigger; }

    // The trigger, made first when `create` and missing.
    std::shared_ptr<ORVCStatusMessageDateTrigger> dateTriggerCreateIfNedded(bool create);
    std::shared_ptr<ORVCStatusMessageServiceTrigger> serviceTriggerCreateIfNedded(bool create);
    std::shared_ptr<ORVCStatusMessageChannelSourceTrigger> channelSourceTriggerCreateIfNedded(bool create);
    std::shared_ptr<ORVCStatusMessageVersionTrigger> versionTriggerCreateIfNedded(bool create);
    std::shared_ptr<ORVCStatusMessageDependencyTrigger> dependencyTriggerCreateIfNedded(bool create);

    // Date, service, channel source, version, dependency: NO at the first that says NO.
    bool triggeredByStatusBoard(const ORVCStatusBoard& board, const ORVCStatusMessageList& releventMessages) const;

private:
    std::weak_ptr<ORVCStatusMessage> m_message;
    std::shared_ptr<ORVCStatusMessageDateTrigger> m_dateTrigger;
    std::shared_ptr<ORVCStatusMessageServiceTrigger> m_serviceTrigger;
    std::shared_ptr<ORVCStatusMessageChannelSourceTrigger> m_channelSourceTrigger;
    std::shared_ptr<ORVCStatusMessageVersionTrigger> m_versionTrigger;
    std::shared_ptr<ORVCStatusMessageDependencyTrigger> m_dependencyTrigger;
};
