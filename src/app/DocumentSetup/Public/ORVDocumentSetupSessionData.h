#pragma once
// The working data of the new-document setup assistant, held in the session's data under fixed
// keys: the one home of those key names. Steps and actions read and write the values through this
// view of a session; it owns nothing, so make one wherever a session is at hand. A session pushed
// from the setup assistant sees these entries as they were when it was pushed (the configuration is
// then the very same object).
//
// Getters of an absent key answer nothing (empty, 0); setters given nothing remove the key.
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVDocumentSetup.h"

#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <memory>

// The running older-document search, kept in the session while it runs.
using ORVDocumentSetupSearchRef = std::shared_ptr<QObject>;
Q_DECLARE_METATYPE(ORVDocumentSetupSearchRef)

namespace ORVDocumentSetupSessionKey {
inline const QString& documentConfiguration = ORVDocumentConfigurationSessionDataKey;
inline const QString importSource = QStringLiteral("importSource");
inline const QString migrationIssues = QStringLiteral("migrationIssues");
inline const QString migrationInfo = QStringLiteral("migrationInfo");
inline const QString migrationError = QStringLiteral("migrationError");
inline const QString migratableDocumentsMetadataQuery = QStringLiteral("migratableDocumentsMetadataQuery");
inline const QString accountIDsMissingAddresses = QStringLiteral("accountIDsMissingAddresses");
inline const QString unlinkedLoanAccountIDs = QStringLiteral("unlinkedLoanAccountIDs");
} // namespace ORVDocumentSetupSessionKey

class ORVDocumentSetupSessionData {
public:
    explicit ORVDocumentSetupSessionData(ORVMAssistantSession& session) : m_session(session) {}

    ORVMAssistantSession& session() const { return m_session; }

    // Made empty (origin 0), stored and returned on the first read when none is stored.
    ORVDocumentConfigurationRef documentConfiguration() const;
    void setDocumentConfiguration(const ORVDocumentConfigurationRef& configuration);

    // The chosen kind of import files; 0 when none was chosen.
    quint64 importSource() const;
    void setImportSource(quint64 source);

    // The upgrade's outcome: its issues (warnings) in the order it reported them, its information
    // and its error. Empty when absent; an empty list, map or error removes its key.
    QList<ORVCAccountingMigrationIssue> migrationIssues() const;
    void setMigrationIssues(const QList<ORVCAccountingMigrationIssue>& issues);
    QVariantMap migrationInfo() const;
    void setMigrationInfo(const QVariantMap& info);
    // No error (empty) when none is stored.
    orv::Error migrationError() const;
    void setMigrationError(const orv::Error& error);

    ORVDocumentSetupSearchRef migratableDocumentsMetadataQuery() const;
    void setMigratableDocumentsMetadataQuery(const ORVDocumentSetupSearchRef& search);

    QStringList accountIDsMissingAddresses() const { return strings(ORVDocumentSetupSessionKey::accountIDsMissingAddresses); }
    void setAccountIDsMissingAddresses(const QStringList& ids) { setStrings(ORVDocumentSetupSessionKey::accountIDsMissingAddresses, ids); }
    QStringList unlinkedLoanAccountIDs() const { return strings(ORVDocumentSetupSessionKey::unlinkedLoanAccountIDs); }
    void setUnlinkedLoanAccountIDs(const QStringList& ids) { setStrings(ORVDocumentSetupSessionKey::unlinkedLoanAccountIDs, ids); }

private:
    QStringList strings(const QString& key) const;
    void setStrings(const QString& key, const QStringList& values);
    template <typename Value>
    void setOrRemove(const QString& key, const Value& value, bool isNone);

    ORVMAssistantSession& m_session;
};
