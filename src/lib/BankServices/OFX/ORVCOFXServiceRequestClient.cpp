/*
 * Builds the client identity that an OFX sign-on presents, either the program's own or one given
 * by name. The own identity is put together anew at each lookup from the user defaults, with the
 * application's name and version as fallbacks, so a changed setting counts from the next lookup
 * on. Both factories answer null when there is no identity to give, and callers must test for it.
 */
#include "BankServices/OFX/ORVCOFXServiceRequestClient.h"

#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QVersionNumber>

namespace {

QString ofxClientProgramName()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Tallora") : name;
}

// APPVER is four digits in practice: "1.2.3" → "0102".
QString ofxClientProgramVersion()
{
    // Missing parts count as 0, so "2" gives "0200" and an empty version "0000"; the bound of 99
    // keeps four digits, so "120.5" gives "9905".
    const QVersionNumber version = QVersionNumber::fromString(QCoreApplication::applicationVersion());
    const int major = qBound(0, version.majorVersion(), 99);
    const int minor = qBound(0, version.minorVersion(), 99);
    return QStringLiteral("%1%2").arg(major, 2, 10, QLatin1Char('0')).arg(minor, 2, 10, QLatin1Char('0'));
}

QString ofxClientSetting(const QString& key, const QString& fallback)
{
    const QString value = orv::UserDefaults::standard().stringForKey(key).trimmed();
    return value.isEmpty() ? fallback : value;
}

} // namespace

ORVCOFXServiceRequestClient::ORVCOFXServiceRequestClient(const QString& name, const QString& identifier, const QString& version)
    : m_name(name), m_identifier(identifier), m_version(version)
{
}

ORVCOFXServiceRequestClientRef ORVCOFXServiceRequestClient::serviceRequestClientForDescriptor(qint64 descriptor)
{
    if (descriptor != ORVCOFXServiceRequestClientOwnDescriptor)
        return nullptr;
    const QString name = ofxClientProgramName();
    return std::make_shared<const ORVCOFXServiceRequestClient>(
        name, ofxClientSetting(ORVCOFXClientApplicationIdDefault, name),
        ofxClientSetting(ORVCOFXClientApplicationVersionDefault, ofxClientProgramVersion()));
}

ORVCOFXServiceRequestClientRef ORVCOFXServiceRequestClient::serviceRequestClientWithName(const QString& name, const QString& identifier,
                                                                                         const QString& version)
{
    // A blank APPID counts as none.
    if (identifier.trimmed().isEmpty())
        return nullptr;
    return std::make_shared<const ORVCOFXServiceRequestClient>(name, identifier.trimmed(), version.trimmed());
}
