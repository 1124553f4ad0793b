#pragma once
// The application's document controller: new documents and their setup assistant, opening files
// by their type (documents open, import files and older documents become new documents set up
// from them, anything else beeps), reopening, the migration of older documents with their
// password, the documents' autosave delay and closing them all.
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVDocumentSetupSeam.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "platform/Error.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

class ORVDocument;
struct ORVDocumentLockOwner;
class QWidget;
namespace orv {
class OperationQueue;
}

inline const QString ORVAutosavingDelayDefaultsKey = QStringLiteral("ORVAutosavingDelay");
inline constexpr int ORVAutosavingDelayDefaultSeconds = 60;

class ORVDocumentController : public QObject {
    Q_OBJECT
public:
    // Documents get the environment; the autosave delay is read from its defaults now.
    explicit ORVDocumentController(ORVApplicationEnvironment environment, QObject* parent = nullptr);
    ~ORVDocumentController() override;

    QList<ORVDocument*> documents() const { return m_documents; }
    ORVDocument* documentForURL(const QUrl& url) const;
    // Seconds between autosaves, from "ORVAutosavingDelay" (60); 0 (or less) autosaves nothing.
    int autosavingDelay() const { return m_autosavingDelay; }
    // For the edits from now on; stores nothing (the preferences store the setting).
    void setAutosavingDelay(int seconds) { m_autosavingDelay = std::max(0, seconds); }
    const ORVApplicationEnvironment& environment() const { return m_environment; }

    // A new document without configuration (`openNewDocumentWithConfiguration` with none).
    ORVDocument* openUntitledDocumentAndDisplay(bool display, orv::Error* error = nullptr);
    // A new untitled document. Displayed, it starts the setup assistant as a sheet on its window
    // with the configuration (its session's context is committed and the document's automatic
    // refresh switched on when the sheet ends, unless it was cancelled on a document that has no
    // file: that document is closed). Without the assistant's resources the document opens empty
    // and ready (the locale's display currency), as a new document always did. The document comes
    // back at once, before the assistant has run; none with the error when it could not be made.
    ORVDocument* openNewDocumentWithConfiguration(const ORVDocumentConfigurationRef& configuration, bool display,
                                                  orv::Error* error = nullptr);
    // The four commands: a new document whose setup imports files (2), another program's data (3),
    // a cloud-sync document (4) or an older document (5). A failure is shown.
    void newDocumentFromSourceOrigin(quint64 sourceOrigin);
    // Whether new documents start the setup assistant (its resources are there).
    static bool hasSetupAssistant();
    // Opens a package of the document type (an open one comes to the front). Anything else, and
    // a package that cannot be read, gets an alert that names it and says why; a package another
    // running instance has open opens with a note saying so. The answer is whether a document is
    // open for the URL.
    bool openDocumentWithContentsOfURL(const QUrl& url, bool display, orv::Error* error = nullptr);
    // The same without any alert: the document, or null with the error.
    // `readOnly`: opens the package read-only without its open lock (a read-only copy of a document
    // another copy of the program has open).
    ORVDocument* openDocumentWithoutAlerts(const QUrl& url, bool display, orv::Error* error = nullptr, bool readOnly = false);
    // Shows the alert of a document that could not be opened; `dismissed` runs once it is answered.
    void presentOpeningError(const QUrl& url, const orv::Error& error, std::function<void()> dismissed = {});
    // The document closed last in this run, by its canonical path (empty when none had a file).
    QUrl lastClosedDocumentURL() const { return m_lastClosedDocumentURL; }

    // The completion of opening: the document (or none), whether it was open already, the error.
    using OpenCompletion = std::function<void(ORVDocument* document, bool alreadyOpen, const orv::Error& error)>;
    // A file handed to the program, by its type (one table): the document type opens (an open one
    // comes to the front; automatic refresh is switched on for one not open before); an older type
    // the migrator accepts becomes a new document set up with origin 5, QIF, CSV and OFX one with
    // origin 2, each with the file as source; anything else beeps and makes nothing (no error).
    // Until the setup assistant's resources exist, import files and older documents beep too. A
    // file whose type cannot be told fails with −1 "The document type is not recognized.".
    // Without a completion the failures are shown.
    void openFileByType(const QUrl& url, OpenCompletion completion = {});
    // Reopening at launch: only the document type (another type fails with the read error 259 and
    // no user information); a document not open before gets its automatic refresh switched on and
    // is told that its file is not security-scoped. Failures go to the completion only.
    void reopenDocumentForURL(const QUrl& url, const QUrl& contentsURL, bool display, OpenCompletion completion);

    // ---- Migration of older documents ----
    using MigrationCompletion = std::function<void(ORVDocument* migratedDocument, const QList<ORVCAccountingMigrationIssue>& warnings,
                                                   const QVariantMap& information, const orv::Error& error)>;
    // Migrates an older document into an existing document (the setup assistant's migration step)
    // or into a new document file (whose windows are shown). A type that cannot be told or is not
    // migratable completes at once, on the caller's thread, with −1 "This document type cannot be
    // migrated."; a protected document asks for its password first (a cancel completes with −2);
    // the operation runs on the migration queue and completes on the main thread.
    void migrateDocumentAtURL(const QUrl& url, ORVDocument* destination, const ORVFProgressItemRef& progress,
                              MigrationCompletion completion);
    void migrateDocumentAtURL(const QUrl& url, const QUrl& destinationURL, const QString& destinationType,
                              const ORVFProgressItemRef& progress, MigrationCompletion completion);
    // The password of a protected older document, asked on the main thread: over the destination's
    // window (or the sheet it shows), application-modal without one. A refused password beeps and
    // asks again; the completion gets the accepted password, or none when the user cancelled.
    void showDocumentPasswordPromptForMigrationOperation(const ORVDocumentMigrationRunRef& operation, ORVDocument* destination,
                                                         std::function<void(std::optional<QString> password)> completion);
    // The queue of the migration operations, made on first use.
    std::shared_ptr<orv::OperationQueue> migrationQueue();
    // The older types and operations: the environment's migration provider unless one was set.
    void setDocumentMigrationProvider(std::shared_ptr<ORVDocumentMigrationProvider> migrator)
    {
        m_environment.setDocumentMigrationProvider(std::move(migrator));
    }

    // ---- Seams ----
    // Runs a new document's setup session as a sheet on its window and tells how it ended (the
    // assistant window as a document-modal sheet; tests run their own).
    using SetupAssistantRunner =
        std::function<void(ORVDocument* document, const ORVMAssistantSessionPtr& session, std::function<void(int endCode)> ended)>;
    void setSetupAssistantRunner(SetupAssistantRunner runner) { m_setupAssistantRunner = std::move(runner); }
    // Asks once for a password over the window (null: application-modal); none when cancelled.
    // The default is the authentication window through the environment's sheet presenter.
    using PasswordPrompter = std::function<void(QWidget* window, std::function<void(std::optional<QString> password)> answer)>;
    void setPasswordPrompter(PasswordPrompter prompter) { m_passwordPrompter = std::move(prompter); }
    // Runs the open panel over the window (may be null), then opens what was chosen.
    void openDocument(QWidget* window);
    // Whether the URL names a package of the document type.
    static bool isDocumentPackage(const QUrl& url);

    // Adds a document read or made elsewhere, and its window when asked.
    void addDocument(ORVDocument* document, bool display);
    // Closes each document in turn through its close check; the completion gets whether all closed.
    void closeAllDocuments(std::function<void(bool didCloseAll)> completion);
    // Called once a document has closed: forgets and deletes it.
    void removeDocument(ORVDocument* document);

signals:
    void documentAdded(ORVDocument* document);
    // A document left the list (closed, or its setup cancelled).
    void documentRemoved();
    // The last document closed through its close check (the program then quits).
    void lastDocumentClosed();
    // The setup of the only document was cancelled before it got a file: no document is left, and
    // no one asked to quit.
    void setupCancelledLeavingNoDocument();

private:
    void closeNextDocument(QList<ORVDocument*> remaining, std::function<void(bool)> completion);
    void scheduleAutosave(ORVDocument* document);

    void noteHeldElsewhere(ORVDocument* document);
    // Asks whether to open a read-only copy of the document another copy of the program holds.
    void askToOpenReadOnlyCopy(const QUrl& url, const ORVDocumentLockOwner& holder, std::function<void()> dismissed);
    // The document-type branch of opening by type.
    void openDocumentOfType(const QUrl& url, const OpenCompletion& completion);
    // A new document set up from the file (origin 2 or 5); none, with a beep, without the setup assistant.
    void openNewDocumentFromFile(const QUrl& url, quint64 sourceOrigin, const OpenCompletion& completion);
    void runSetupAssistant(ORVDocument* document, const ORVDocumentConfigurationRef& configuration);
    void setupAssistantEnded(ORVDocument* document, const ORVMAssistantSessionPtr& session, int endCode);
    // Closes a document without asking (a cancelled setup of a document without file).
    void closeDocumentWithoutAsking(ORVDocument* document);
    void queueMigration(const ORVDocumentMigrationRunRef& operation, ORVDocument* destination, bool showsMigratedDocument,
                        const MigrationCompletion& completion);

    ORVApplicationEnvironment m_environment;
    QList<ORVDocument*> m_documents;
    QUrl m_lastClosedDocumentURL;
    bool m_closingCancelledSetup = false;
    int m_autosavingDelay = 60;
    int m_untitledCount = 0;
    std::shared_ptr<orv::OperationQueue> m_migrationQueue;
    SetupAssistantRunner m_setupAssistantRunner;
    PasswordPrompter m_passwordPrompter;
};

// The errors the controller makes (platform domain).
namespace ORVDocumentControllerErrors {
// −1: a file to open whose type cannot be told.
orv::Error typeNotRecognized();
// −1: a file to migrate whose type cannot be told or is not migratable.
orv::Error typeCannotBeMigrated();
// −2: the migration's password prompt was cancelled.
orv::Error validPasswordRequired();
// 259, no user information: a file to reopen that is not of the document type.
orv::Error notTheDocumentType();
} // namespace ORVDocumentControllerErrors
