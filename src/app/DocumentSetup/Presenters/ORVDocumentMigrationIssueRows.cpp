#include "DocumentSetup/Presenters/ORVDocumentMigrationIssueRows.h"

#include "DocumentSetup/Migration/ORVDocumentMigrationIssues.h"
#include "DocumentSetup/Presenters/ORVDocumentSetupSessionPresenter.h"
#include "DocumentSetup/Public/ORVDocumentSetupSessionData.h"
#include "DocumentSetup/Public/ORVDocumentSetupTransitions.h"
#include "Shell/Public/ORVHelp.h"

#include "Accounting/Core/DataStore/ORVCAccountingMigrationIssue.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

namespace ORVDocumentMigrationIssueRows {

namespace {

Q_LOGGING_CATEGORY(migrationIssueRowsLog, "tallora.documentsetup.migrationissues")

QString migrationIssueRowsText(const char* text)
{
    return QCoreApplication::translate("Localizable", text);
}

QUrl migrationIssueRowsSource(ORVMAssistantSession& session)
{
    const QList<QUrl> sources = ORVDocumentSetupSessionPresenter::sourceURLs(session);
    return sources.isEmpty() ? QUrl() : sources.first();
}

} // namespace

QList<Row> rows(ORVMAssistantSession& session)
{
    QList<Row> shown;
    for (const ORVCAccountingMigrationIssue& issue : orderedMigrationIssues(ORVDocumentSetupSessionData(session).migrationIssues()))
        shown.append({issue.issueType(), issueTypeImage(issue), issue.message(), issueTypeStringValue(issue)});
    return shown;
}

bool hasMigrationError(ORVMAssistantSession& session)
{
    return !ORVDocumentSetupSessionData(session).migrationError().isNull();
}

QString migrationErrorText(ORVMAssistantSession& session)
{
    const orv::Error error = ORVDocumentSetupSessionData(session).migrationError();
    if (error.isNull())
        return {};
    QStringList lines{error.localizedDescription()};
    // The cause underneath says what went wrong where the description says what failed.
    if (const auto underlying = error.underlyingError();
        underlying && !underlying->localizedDescription().isEmpty() && underlying->localizedDescription() != error.localizedDescription())
        lines.append(underlying->localizedDescription());
    if (const QString suggestion = error.localizedRecoverySuggestion(); !suggestion.isEmpty())
        lines.append(suggestion);
    return lines.join(QLatin1Char('\n'));
}

bool canSaveMigrationIssues(ORVMAssistantSession& session)
{
    return !hasMigrationError(session) && !ORVDocumentSetupSessionData(session).migrationIssues().isEmpty();
}

QString advanceTransition(ORVMAssistantSession& session)
{
    return hasMigrationError(session) ? ORVDocumentSetupTransitions::done : ORVDocumentSetupTransitions::continueOn;
}

QUrl upgradeMessagesLink()
{
    QUrl link;
    link.setScheme(QStringLiteral("tallora"));
    link.setHost(QStringLiteral("www.orvworks.com"));
    link.setPath(QStringLiteral("/support/articles/tallora-6/upgrade-messages"));
    return link;
}

QString migrationMessageText()
{
    return migrationIssueRowsText("Tallora detected the following issues with your document. ").toHtmlEscaped()
        + QStringLiteral("<a href=\"%1\">%2</a>")
              .arg(upgradeMessagesLink().toString(QUrl::FullyEncoded).toHtmlEscaped(), migrationIssueRowsText("Click here").toHtmlEscaped())
        + migrationIssueRowsText(" to see the details of how these issues may affect you.").toHtmlEscaped();
}

bool openLink(const QString& link)
{
    const QString anchor = orvHelpAnchorForLink(QUrl(link, QUrl::StrictMode));
    if (anchor.isEmpty()) {
        qCWarning(migrationIssueRowsLog, "A link of the upgrade's issues was not opened: %s", qPrintable(link));
        return false;
    }
    orvOpenHelpAnchor(anchor);
    return true;
}

QString proposedFileName(ORVMAssistantSession& session)
{
    return migrationIssuesProposedFileName(migrationIssueRowsSource(session));
}

QString pathWithSavedFileExtension(const QString& path)
{
    if (QFileInfo(path).suffix().compare(savedFileExtension, Qt::CaseInsensitive) == 0)
        return path;
    return path + QLatin1Char('.') + savedFileExtension;
}

bool writeMigrationIssues(ORVMAssistantSession& session, const QString& path, orv::Error* error)
{
    const QByteArray text =
        migrationIssuesText(migrationIssueRowsSource(session), ORVDocumentSetupSessionData(session).migrationIssues()).toUtf8();
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit())
        return true;
    if (error) {
        *error = orv::Error::make(
            orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError,
            migrationIssueRowsText("The list of issues could not be saved as \u201c%1\u201d.").arg(QFileInfo(path).fileName()),
            file.errorString());
    }
    return false;
}

} // namespace ORVDocumentMigrationIssueRows
