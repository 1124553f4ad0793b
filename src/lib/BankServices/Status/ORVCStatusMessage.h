#pragma once
// One service message of the status feed: what it says, where its full content lives, and the
// triggers that decide on which installations it is shown.

#include "BankServices/ORVBankServicesExport.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "platform/Date.h"
#include "platform/KeyValueCoding.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <atomic>
#include <memory>
#include <optional>

// The services a message is about (bits, added up).
enum ORVCStatusServiceKind : qint64 {
    ORVCStatusServiceKindAuthentication = 1,
    ORVCStatusServiceKindDirectAccess = 2,
    ORVCStatusServiceKindOFX = 4,
    ORVCStatusServiceKindLegacySync = 8,
    ORVCStatusServiceKindCloudSync = 16,
    ORVCStatusServiceKindSecurityPrices = 32,
    ORVCStatusServiceKindExchangeRates = 64,
};

// The installation's distribution channel (bits, added up).
enum ORVCStatusChannelSource : qint64 {
    ORVCStatusChannelSourceDirect = 1,
    ORVCStatusChannelSourceAppStore = 2,
};

enum ORVCStatusMessageType : qint64 {
    ORVCStatusMessageTypeNone = 0,
    ORVCStatusMessageTypeOneShot = 1, // shown until read
    ORVCStatusMessageTypePersistent = 2, // stays listed after it was read
};

class ORVCStatusBoard;
class ORVCStatusMessage;
class ORVCStatusMessageTriggerSet;
using ORVCStatusMessageRef = std::shared_ptr<ORVCStatusMessage>;
using ORVCStatusMessageList = QList<ORVCStatusMessageRef>;

class ORV_BANK_SERVICES_TESTS_EXPORT ORVCStatusMessage : public orv::KeyValueCoding {
public:
    ORVCStatusMessage();
    ~ORVCStatusMessage() override;

    bool hasBeenRead() const { return m_hasBeenRead; }
    void setHasBeenRead(bool read) { m_hasBeenRead = read; }
    bool optional() const { return m_optional; }
    void setOptional(bool optional) { m_optional = optional; }
    // Made on first read, pointing back to this message.
    std::shared_ptr<ORVCStatusMessageTriggerSet> triggerSet();
    // The trigger set when one was made; never makes one.
    std::shared_ptr<ORVCStatusMessageTriggerSet> existingTriggerSet() const { return m_triggerSet; }
    QString domain() const { return m_domain; }
    void setDomain(const QString& domain) { m_domain = domain; }
    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString& identifier) { m_identifier = identifier; }
    ORVCStatusMessageType type() const { return m_type; }
    void setType(ORVCStatusMessageType type) { m_type = type; }
    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    QString summary() const { return m_summary; }
    void setSummary(const QString& summary) { m_summary = summary; }
    std::optional<orv::Date> displayDate() const { return m_displayDate; }
    void setDisplayDate(std::optional<orv::Date> date) { m_displayDate = date; }
    QUrl contentURL() const { return m_contentURL; }
    void setContentURL(const QUrl& url) { m_contentURL = url; }

    // "domain:identifier".
    static QString globalIdentifierForMessageID(const QString& identifier, const QString& domain);
    QString globalIdentifier() const { return globalIdentifierForMessageID(m_identifier, m_domain); }
    // Domain and identifier non-empty, a title, and a content URL with a non-empty absolute form.
    bool isValidMessage() const;
    // The dependency trigger's equivalents, or the empty set.
    QSet<QString> equivalentMessageIDs() const;
    // Whether the message applies to the board, given the messages already found relevant.
    bool triggeredByStatusBoard(const ORVCStatusBoard& board, const ORVCStatusMessageList& releventMessages) const;

    QString description() const;
    QString className() const override { return QStringLiteral("ORVCStatusMessage"); }

private:
    std::atomic<bool> m_hasBeenRead{false};
    bool m_optional = false;
    std::shared_ptr<ORVCStatusMessageTriggerSet> m_triggerSet;
    QString m_domain;
    QString m_identifier;
    ORVCStatusMessageType m_type = ORVCStatusMessageTypeNone;
    QString m_title;
    QString m_summary;
    std::optional<orv::Date> m_displayDate;
    QUrl m_contentURL;
};
