#pragma once
// What the issues step shows of an upgrade and saves of it: the issues the upgrade reported, most
// severe first, each with the name of its image and the word for its kind; the error of a failed
// upgrade; the heading with its link to the help page on upgrade messages; and the saved list of
// the issues (its proposed name and the writing of the file). Read from the session's
// "migrationIssues", "migrationError" and configuration, so that the step includes no model header.
#include "platform/Error.h"

#include <QList>
#include <QString>
#include <QUrl>

class ORVMAssistantSession;

namespace ORVDocumentMigrationIssueRows {

// One issue as its row shows it.
struct Row {
    qint64 issueType = 0;
    QString imageName; // empty: the kind has no image
    QString message;
    QString kind; // "info", "warning", "error" or "none"
};

// The session's issues, most severe first (one kind keeps its order).
QList<Row> rows(ORVMAssistantSession& session);
// The upgrade failed: the user cannot go on with the setup.
bool hasMigrationError(ORVMAssistantSession& session);
// The failure in words (its description and what it suggests); empty without a failure.
QString migrationErrorText(ORVMAssistantSession& session);
// The list can be saved: issues and no failure.
bool canSaveMigrationIssues(ORVMAssistantSession& session);
// The step's way on: "done" after a failed upgrade, else "continue".
QString advanceTransition(ORVMAssistantSession& session);

// Where the heading's link points (the application's own scheme, the support article's path).
QUrl upgradeMessagesLink();
// The heading as rich text: the sentence with its "Click here" link to `upgradeMessagesLink`.
QString migrationMessageText();
// Opens the help anchor the link names (its last path component, "upgrade-messages" for the heading's) in
// the program; a link that names none is logged. Nothing is handed to the desktop.
bool openLink(const QString& link);

// The name the save panel proposes ("<document> migration results", without extension) and the
// extension it allows.
QString proposedFileName(ORVMAssistantSession& session);
inline const QString savedFileExtension = QStringLiteral("txt");
// The path with the allowed extension (added when the name has another or none).
QString pathWithSavedFileExtension(const QString& path);
// Writes the list to the file at once in UTF-8, or not at all; the error in words when it fails.
[[nodiscard]] bool writeMigrationIssues(ORVMAssistantSession& session, const QString& path, orv::Error* error);

} // namespace ORVDocumentMigrationIssueRows
