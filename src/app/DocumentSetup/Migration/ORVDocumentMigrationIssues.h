#pragma once
// The issues an upgrade reported, as the issues screen lists them and the saved list writes them:
// most severe first, each with the name of its image and the word for its kind.
#include "Accounting/Core/DataStore/ORVCAccountingMigrationIssue.h"

#include <QList>
#include <QString>
#include <QUrl>

// Sorted by kind, most severe first; issues of one kind keep their order.
QList<ORVCAccountingMigrationIssue> orderedMigrationIssues(const QList<ORVCAccountingMigrationIssue>& issues);
// The image name of the issue's kind; empty for a kind without one.
QString issueTypeImage(const ORVCAccountingMigrationIssue& issue);
// "info", "warning", "error" or "none".
QString issueTypeStringValue(const ORVCAccountingMigrationIssue& issue);
// The name proposed for the saved list of the upgraded document's issues (without extension).
QString migrationIssuesProposedFileName(const QUrl& sourceURL);
// The saved list: a header with the upgraded document's path, then one paragraph per issue.
QString migrationIssuesText(const QUrl& sourceURL, const QList<ORVCAccountingMigrationIssue>& issues);
