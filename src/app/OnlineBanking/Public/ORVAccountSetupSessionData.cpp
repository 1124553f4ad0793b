/*
 * Converts between typed values and the entries of a session's data map. Nothing is cached, so a
 * read sees what was last stored, by this view or another one on the same session. Most accessors
 * go through the private string, boolean and list helpers at the end, which differ in what they
 * treat as nothing to store. Sets are written as sorted lists.
 */
#include "OnlineBanking/Public/ORVAccountSetupSessionData.h"

#include "Shell/Public/ORVApplicationDefaults.h"

#include <QUrl>
#include <QVariantList>

bool ORVAccountSetupSessionData::betaSitesAllowedByDefault(const orv::UserDefaults& defaults)
{
    return orvAllowBetaDirectAccessSites(defaults);
}

QUrl ORVAccountSetupSessionData::supportPageURL(const orv::UserDefaults& defaults)
{
    return orvBankServicesORVSupportURLEndpoint(defaults);
}

bool ORVAccountSetupSessionData::showBetaBankServiceSites(const orv::UserDefaults& defaults) const
{
    return boolean(ORVAccountSetupSessionKey::showBetaBankServiceSites) || orvAllowBetaDirectAccessSites(defaults);
}

QUrl ORVAccountSetupSessionData::webConnectSourceFileURL() const
{
    return m_session.data().value(ORVAccountSetupSessionKey::webConnectSourceFileURL).toUrl();
}

void ORVAccountSetupSessionData::setWebConnectSourceFileURL(const QUrl& url)
{
    if (url.isEmpty())
        m_session.data().remove(ORVAccountSetupSessionKey::webConnectSourceFileURL);
    else
        m_session.data().insert(ORVAccountSetupSessionKey::webConnectSourceFileURL, url);
}

QSet<quint64> ORVAccountSetupSessionData::allowedAccountClasses() const
{
    QSet<quint64> classes;
    // An absent entry gives an empty list and so an empty set, which means no restriction.
    // Repeated numbers merge, and an entry that is no number becomes class 0.
    for (const QVariant& each : m_session.data().value(ORVAccountSetupSessionKey::allowedAccountClasses).toList())
        classes.insert(each.toULongLong());
    return classes;
}

void ORVAccountSetupSessionData::setAllowedAccountClasses(const QSet<quint64>& classes)
{
    if (classes.isEmpty()) {
        m_session.data().remove(ORVAccountSetupSessionKey::allowedAccountClasses);
        return;
    }
    QList<quint64> ordered(classes.begin(), classes.end());
    // A set has no fixed order; sorting makes equal sets store equal lists, so {1002, 1001} is
    // kept as 1001, 1002.
    std::sort(ordered.begin(), ordered.end());
    QVariantList stored;
    for (quint64 accountClass : ordered)
        stored.append(QVariant::fromValue(accountClass));
    m_session.data().insert(ORVAccountSetupSessionKey::allowedAccountClasses, stored);
}

QSet<QString> ORVAccountSetupSessionData::selectedAccountIDs() const
{
    const QStringList ids = strings(ORVAccountSetupSessionKey::selectedAccountIDs);
    return QSet<QString>(ids.begin(), ids.end());
}

void ORVAccountSetupSessionData::setSelectedAccountIDs(const QSet<QString>& ids)
{
    QStringList ordered(ids.begin(), ids.end());
    // Sorted as text for a repeatable order, so "10" comes before "9".
    ordered.sort();
    setStrings(ORVAccountSetupSessionKey::selectedAccountIDs, ordered);
}

QString ORVAccountSetupSessionData::string(const QString& key) const
{
    return m_session.data().value(key).toString();
}

void ORVAccountSetupSessionData::setString(const QString& key, const QString& value)
{
    // Only a null string removes the entry; an empty but non-null one is stored. Both read back as
    // empty text, and passing on the null string read from an absent key leaves that key absent.
    if (value.isNull())
        m_session.data().remove(key);
    else
        m_session.data().insert(key, value);
}

bool ORVAccountSetupSessionData::boolean(const QString& key) const
{
    return m_session.data().value(key).toBool();
}

void ORVAccountSetupSessionData::setBoolean(const QString& key, bool value)
{
    // A false is stored rather than removed. The getter answers false either way, so only code
    // that looks at the map itself can tell the two apart.
    m_session.data().insert(key, value);
}

QStringList ORVAccountSetupSessionData::strings(const QString& key) const
{
    return m_session.data().value(key).toStringList();
}

void ORVAccountSetupSessionData::setStrings(const QString& key, const QStringList& values)
{
    // An empty list always removes the entry, unlike an empty string in setString.
    if (values.isEmpty())
        m_session.data().remove(key);
    else
        m_session.data().insert(key, values);
}
