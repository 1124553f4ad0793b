/*
 * Turns the issues of a migration into what a list or a text file shows. The numeric issue type
 * drives the order, the image and the word, with 3 as the most severe, so a new type has to be
 * added to both switches and numbered by its severity.
 */
#include "DocumentSetup/Migration/ORVDocumentMigrationIssues.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

QList<ORVCAccountingMigrationIssue> orderedMigrationIssues(const QList<ORVCAccountingMigrationIssue>& issues)
{
    QList<ORVCAccountingMigrationIssue> ordered = issues;
    // The sort works on a copy and must be stable: types 1, 3, 2, 3 become 3, 3, 2, 1 with the two
    // errors in their reported order.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const ORVCAccountingMigrationIssue& left, const ORVCAccountingMigrationIssue& right) {
                         return left.issueType() > right.issueType();
                     });
    return ordered;
}

QString issueTypeImage(const ORVCAccountingMigrationIssue& issue)
{
    switch (issue.issueType()) {
    case 1:
        return QStringLiteral("assistant-checkmark-small");
    case 2:
    case 3:
        return QStringLiteral("assistant-warning-small");
    default:
        return {};
    }
}

QString issueTypeStringValue(const ORVCAccountingMigrationIssue& issue)
{
    switch (issue.issueType()) {
    case 1:
        return QStringLiteral("info");
    case 2:
        return QStringLiteral("warning");
    case 3:
        return QStringLiteral("error");
    default:
        return QStringLiteral("none");
    }
}

QString migrationIssuesProposedFileName(const QUrl& sourceURL)
{
    // Only the last suffix is dropped, so "Books.2019.db" proposes "Books.2019 migration results".
    const QString name = QFileInfo(sourceURL.path()).completeBaseName();
    return QCoreApplication::translate("ORVDocumentMigrationIssues", "%1 migration results").arg(name);
}

QString migrationIssuesText(const QUrl& sourceURL, const QList<ORVCAccountingMigrationIssue>& issues)
{
    const QString path = sourceURL.isLocalFile() ? sourceURL.toLocalFile() : sourceURL.path();
    QString text = QStringLiteral("*** Migration Results - %1 ***\n\n").arg(path);
    // Message and word go into one arg call, so a "%2" inside a message is not taken for a
    // placeholder. Without issues the text is the header alone.
    for (const ORVCAccountingMigrationIssue& issue : orderedMigrationIssues(issues))
        text += QStringLiteral("%1 [%2]\n\n").arg(issue.message(), issueTypeStringValue(issue));
    return text;
}
