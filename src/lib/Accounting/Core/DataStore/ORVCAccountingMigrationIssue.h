#pragma once
// One problem or change met during a migration, for the user to be told about afterwards.
// Entity migration policies append them to the migration manager's list (migrationIssues).

#include <QList>
#include <QMetaType>
#include <QString>

#include <memory>

class ORVCAccountingMigrationIssue {
public:
    qint64 issueType() const { return m_issueType; }
    void setIssueType(qint64 issueType) { m_issueType = issueType; }
    const QString& message() const { return m_message; }
    void setMessage(const QString& message) { m_message = message; }

private:
    qint64 m_issueType = 0;
    QString m_message;
};

// The list kept by a migration manager; shared, so that callers append to it directly.
using ORVCAccountingMigrationIssueList = std::shared_ptr<QList<ORVCAccountingMigrationIssue>>;
Q_DECLARE_METATYPE(ORVCAccountingMigrationIssueList)
