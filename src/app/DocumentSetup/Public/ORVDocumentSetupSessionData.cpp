/*
 * Reads and writes typed values as variants in the session's data, so two views made on one
 * session share the same entries. Getters lean on an absent key giving an invalid variant, which
 * converts to the type's default value. Setters pass through setOrRemove, each with its own test
 * for what counts as nothing. documentConfiguration is the exception among the getters, as it may
 * store an entry while reading.
 */
#include "DocumentSetup/Public/ORVDocumentSetupSessionData.h"

// The caller decides `isNone` because the test differs by type: a null pointer, 0, an empty
// container or no error. The template is defined in this source file, so only code here can
// instantiate it.
template <typename Value>
void ORVDocumentSetupSessionData::setOrRemove(const QString& key, const Value& value, bool isNone)
{
    if (isNone)
        m_session.data().remove(key);
    else
        m_session.data().insert(key, QVariant::fromValue(value));
}

ORVDocumentConfigurationRef ORVDocumentSetupSessionData::documentConfiguration() const
{
    // Storing the new object makes later reads return the same one, so edits through the returned
    // pointer need no call of the setter. After the setter removes the key, the next read makes a
    // fresh object.
    auto configuration = m_session.data().value(ORVDocumentSetupSessionKey::documentConfiguration).value<ORVDocumentConfigurationRef>();
    if (!configuration) {
        configuration = std::make_shared<ORVDocumentConfiguration>();
        m_session.data().insert(ORVDocumentSetupSessionKey::documentConfiguration, QVariant::fromValue(configuration));
    }
    return configuration;
}

void ORVDocumentSetupSessionData::setDocumentConfiguration(const ORVDocumentConfigurationRef& configuration)
{
    setOrRemove(ORVDocumentSetupSessionKey::documentConfiguration, configuration, !configuration);
}

quint64 ORVDocumentSetupSessionData::importSource() const
{
    return m_session.data().value(ORVDocumentSetupSessionKey::importSource).toULongLong();
}

void ORVDocumentSetupSessionData::setImportSource(quint64 source)
{
    setOrRemove(ORVDocumentSetupSessionKey::importSource, source, source == 0);
}

QList<ORVCAccountingMigrationIssue> ORVDocumentSetupSessionData::migrationIssues() const
{
    return m_session.data().value(ORVDocumentSetupSessionKey::migrationIssues).value<QList<ORVCAccountingMigrationIssue>>();
}

void ORVDocumentSetupSessionData::setMigrationIssues(const QList<ORVCAccountingMigrationIssue>& issues)
{
    setOrRemove(ORVDocumentSetupSessionKey::migrationIssues, issues, issues.isEmpty());
}

QVariantMap ORVDocumentSetupSessionData::migrationInfo() const
{
    return m_session.data().value(ORVDocumentSetupSessionKey::migrationInfo).toMap();
}

void ORVDocumentSetupSessionData::setMigrationInfo(const QVariantMap& info)
{
    setOrRemove(ORVDocumentSetupSessionKey::migrationInfo, info, info.isEmpty());
}

orv::Error ORVDocumentSetupSessionData::migrationError() const
{
    return m_session.data().value(ORVDocumentSetupSessionKey::migrationError).value<orv::Error>();
}

void ORVDocumentSetupSessionData::setMigrationError(const orv::Error& error)
{
    setOrRemove(ORVDocumentSetupSessionKey::migrationError, error, !error);
}

ORVDocumentSetupSearchRef ORVDocumentSetupSessionData::migratableDocumentsMetadataQuery() const
{
    return m_session.data().value(ORVDocumentSetupSessionKey::migratableDocumentsMetadataQuery).value<ORVDocumentSetupSearchRef>();
}

void ORVDocumentSetupSessionData::setMigratableDocumentsMetadataQuery(const ORVDocumentSetupSearchRef& search)
{
    setOrRemove(ORVDocumentSetupSessionKey::migratableDocumentsMetadataQuery, search, !search);
}

QStringList ORVDocumentSetupSessionData::strings(const QString& key) const
{
    return m_session.data().value(key).toStringList();
}

void ORVDocumentSetupSessionData::setStrings(const QString& key, const QStringList& values)
{
    // An empty list and a list never set read alike: storing two IDs and then an empty list leaves
    // no key behind.
    setOrRemove(key, values, values.isEmpty());
}
