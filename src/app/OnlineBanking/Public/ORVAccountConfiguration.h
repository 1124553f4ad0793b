#pragma once
// The configuration of an account being set up: so far the institution it is set up with (its name
// and web site), both empty in a configuration made empty, as a plain file import has it. Kept in a
// session's data under "accountConfiguration".

#include <QMetaType>
#include <QString>
#include <QUrl>

#include <memory>

class ORVMAssistantSession;

class ORVAccountConfiguration {
public:
    const QString& organizationName() const { return m_organizationName; }
    void setOrganizationName(const QString& name) { m_organizationName = name; }
    const QUrl& siteURL() const { return m_siteURL; }
    void setSiteURL(const QUrl& url) { m_siteURL = url; }

private:
    QString m_organizationName;
    QUrl m_siteURL;
};

using ORVAccountConfigurationRef = std::shared_ptr<ORVAccountConfiguration>;
Q_DECLARE_METATYPE(ORVAccountConfigurationRef)

inline const QString ORVAccountConfigurationSessionKey = QStringLiteral("accountConfiguration");

// The session's configuration; an empty one is made and kept when there is none.
ORVAccountConfigurationRef orvSessionAccountConfiguration(ORVMAssistantSession& session);
void orvSetSessionAccountConfiguration(ORVMAssistantSession& session, const ORVAccountConfigurationRef& configuration);
