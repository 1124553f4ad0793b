#include "Shell/Document/ORVDocumentController.h"
#include "Shell/Public/ORVDocumentMigrationStarter.h"

#include "Shell/Controllers/ORVAuthenticationWindowController.h"
#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Controllers/ORVDocumentPanels.h"
#include "Shell/Document/ORVDocument.h"
#include "Shell/Document/ORVDocumentErrors.h"
#include "Shell/Document/ORVDocumentOpenRegistry.h"
#include "Shell/Document/ORVDocumentPackageLock.h"
#include "Shell/Document/ORVDocumentTypes.h"
#include "Shell/Document/ORVDocumentWindowState.h"
#include "Shell/Public/ORVApplicationLogCategory.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "Shell/Public/ORVMainThread.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"

#include "platform/DispatchQueue.h"
#include "platform/OperationQueue.h"
#include "platform/UserDefaults.h"
#include "platform/store/StoreConstants.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSemaphore>
#include <QSysInfo>
#include <QTimer>

namespace {

QString documentControllerText(const char* text)
{
    return QCoreApplication::translate("ORVDocumentController", text);
}

// Why the type of the URL's item cannot be told, as the underlying error.
orv::Error documentControllerUnreadableItemError(const QUrl& url)
{
    const QFileInfo info(url.toLocalFile());
    const bool missing = !url.isLocalFile() || (!info.exists() && !info.isSymLink());
    orv::Error error(orv::NSCocoaErrorDomain, missing ? orv::NSFileReadNoSuchFileError : qint64(257) /* no permission to read */);
    error.setUserInfoValue(orv::NSFilePathErrorKey, url.toLocalFile());
    return error;
}

} // namespace

namespace ORVDocumentControllerErrors {

orv::Error typeNotRecognized()
{
    return orv::Error::make(orv::NSCocoaErrorDomain, -1, documentControllerText("An error occurred opening the document."),
                            documentControllerText("The document type is not recognized."));
}

orv::Error typeCannotBeMigrated()
{
    return orv::Error::make(orv::NSCocoaErrorDomain, -1, documentControllerText("An error occurred opening the document."),
                            documentControllerText("This document type cannot be migrated."));
}

orv::Error validPasswordRequired()
{
    // "without": the migration cannot go on unless the password is given.
    return orv::Error::make(orv::NSCocoaErrorDomain, -2, documentControllerText("A valid password is required."),
                            documentControllerText("This document cannot be migrated without a valid password."));
}

orv::Error notTheDocumentType()
{
    return orv::Error(orv::NSCocoaErrorDomain, orv::NSFileReadCorruptFileError);
}

} // namespace ORVDocumentControllerErrors

ORVDocumentController::ORVDocumentController(ORVApplicationEnvironment environment, QObject* parent)
    : QObject(parent), m_environment(std::move(environment))
{
    // The shell's module registers the default; without it the delay is still the default's.
    const QVariant delay = m_environment.userDefaults().objectForKey(ORVAutosavingDelayDefaultsKey);
    m_autosavingDelay = delay.isValid() ? int(delay.toLongLong()) : ORVAutosavingDelayDefaultSeconds;
}

ORVDocumentController::~ORVDocumentController()
{
    // An upgrade still running writes into a document closed below: it is cancelled and ends first.
    if (m_migrationQueue) {
        m_migrationQueue->cancelAllOperations();
        // Its steps wait on the main thread's queue (the document's main contexts): the main
        // queue's blocks keep being run here until it has ended.
        using namespace std::chrono_literals;
        while (!m_migrationQueue->waitUntilAllOperationsAreFinished(10ms))
            QCoreApplication::sendPostedEvents(qApp, QEvent::MetaCall);
    }
    // Documents still open when the application ends are closed without asking.
    for (ORVDocument* document : std::as_const(m_documents)) {
        const auto controllers = document->windowControllers();
        qDeleteAll(controllers);
        document->close();
        delete document;
    }
}

ORVDocument* ORVDocumentController::documentForURL(const QUrl& url) const
{
    const QString path = QDir::cleanPath(QFileInfo(url.toLocalFile()).absoluteFilePath());
    for (ORVDocument* document : m_documents) {
        if (!document->fileURL().isEmpty() && QDir::cleanPath(QFileInfo(document->fileURL().toLocalFile()).absoluteFilePath()) == path)
            return document;
    }
    return nullptr;
}

bool ORVDocumentController::isDocumentPackage(const QUrl& url)
{
    const QFileInfo info(url.toLocalFile());
    return url.isLocalFile() && info.isDir() && info.suffix() == ORVDocumentPackageExtension;
}

ORVDocument* ORVDocumentController::openUntitledDocumentAndDisplay(bool display, orv::Error* error)
{
    return openNewDocumentWithConfiguration(nullptr, display, error);
}

bool ORVDocumentController::hasSetupAssistant()
{
    return orvHasAssistantResourceNamed(ORVDocumentSetupAssistantResource);
}

ORVDocument* ORVDocumentController::openNewDocumentWithConfiguration(const ORVDocumentConfigurationRef& configuration, bool display,
                                                                     orv::Error* error)
{
    auto* document = new ORVDocument(this);
    document->setEnvironment(m_environment);
    if (!document->initWithType(ORVDocumentTypeName, error)) {
        delete document;
        return nullptr;
    }
    // The setup assistant prepares the document (its currency among the rest); without it the
    // document opens ready to use.
    const bool setUp = display && hasSetupAssistant();
    if (!setUp)
        document->giveNewDocumentLocaleDisplayCurrency();
    document->setUntitledNumber(++m_untitledCount);
    addDocument(document, display);
    if (setUp)
        runSetupAssistant(document, configuration);
    return document;
}

void ORVDocumentController::newDocumentFromSourceOrigin(quint64 sourceOrigin)
{
    auto configuration = std::make_shared<ORVDocumentConfiguration>();
    configuration->sourceOrigin = sourceOrigin;
    orv::Error error;
    if (!openNewDocumentWithConfiguration(configuration, true, &error) && error)
        ORVDocumentPanels::presentError(m_environment, nullptr, error.localizedDescription(), error.localizedRecoverySuggestion());
}

void ORVDocumentController::runSetupAssistant(ORVDocument* document, const ORVDocumentConfigurationRef& configuration)
{
    // The application's factory (the shared one in the program), else one of this controller's
    // environment: its makers keep no state of their own.
    ORVMAssistantSessionPtr session;
    if (auto* factory = dynamic_cast<ORVAssistantSessionFactory*>(&ORVSAssistantSessionFactory::sharedAssistantSessionFactory()))
        session = factory->sessionForDocumentSetup(document, configuration);
    else
        session = ORVAssistantSessionFactory(m_environment).sessionForDocumentSetup(document, configuration);
    if (!session) {
        qCWarning(orvApplicationLog, "The new document's setup assistant could not be made");
        return;
    }
    const QPointer<ORVDocumentController> self(this);
    // The upgrade of an older document into this one goes through this controller.
    orvSetSessionDocumentMigrationStarter(
        *session,
        [self](const QUrl& url, ORVDocument* destination, const ORVFProgressItemRef& progress, ORVDocumentMigrationCompletion completion) {
            if (self)
                self->migrateDocumentAtURL(url, destination, progress, std::move(completion));
            else
                completion(nullptr, {}, {}, orv::Error(orv::NSCocoaErrorDomain, orv::NSUserCancelledError));
        });
    const QPointer<ORVDocument> target(document);
    const auto ended = [self, target, session](int endCode) {
        if (self && target)
            self->setupAssistantEnded(target, session, endCode);
    };
    if (m_setupAssistantRunner) {
        m_setupAssistantRunner(document, session, ended);
        return;
    }
    // A sheet on the document's window; a document without one gets no assistant.
    if (document->windowControllers().isEmpty())
        return;
    document->windowControllers().first()->presentDocumentModalAssistant(new ORVMAssistantWindowController(session), ended);
}

void ORVDocumentController::setupAssistantEnded(ORVDocument* document, const ORVMAssistantSessionPtr& session, int endCode)
{
    const std::shared_ptr<ORVCAccountingContext> context = orvSessionAccountingContext(*session);
    // Cancelled before the document got a file, or ended without an accounting context (a failed
    // upgrade leaves the document without engine or store): nothing of it is kept.
    if ((endCode == ORVMAssistantSessionEndCodeCancelled || !context) && document->fileURL().isEmpty()) {
        closeDocumentWithoutAsking(document);
        return;
    }
    bool committed = false;
    orv::Error error;
    if (context)
        context->performBlockAndWait([&] { committed = context->commitChangesAndWait(&error); });
    if (committed)
        document->setAutorefresh(true);
    else
        qCWarning(orvApplicationLog, "The new document's setup could not be committed: %s", qPrintable(error.localizedDescription()));
}

void ORVDocumentController::closeDocumentWithoutAsking(ORVDocument* document)
{
    for (ORVDocumentWindowController* controller : document->windowControllers())
        controller->closeWindowAgreed();
    document->close();
    // A cancelled setup is no request to quit: the application offers another way in instead.
    const QScopedValueRollback cancelling(m_closingCancelledSetup, true);
    removeDocument(document);
}

bool ORVDocumentController::openDocumentWithContentsOfURL(const QUrl& url, bool display, orv::Error* error)
{
    orv::Error failure;
    if (openDocumentWithoutAlerts(url, display, &failure))
        return true;
    presentOpeningError(url, failure);
    return orv::setError(error, failure);
}

ORVDocument* ORVDocumentController::openDocumentWithoutAlerts(const QUrl& url, bool display, orv::Error* error, bool readOnly)
{
    if (ORVDocument* open = documentForURL(url)) {
        if (display && !open->windowControllers().isEmpty())
            open->windowControllers().first()->showWindow();
        return open;
    }
    if (!isDocumentPackage(url)) {
        // Import files become new documents once importing exists; until then they are refused
        // like any other item that is no document.
        const QFileInfo info(url.toLocalFile());
        if (!url.isLocalFile() || (!info.exists() && !info.isSymLink())) {
            orv::setError(error,
                          orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileReadNoSuchFileError,
                                           QStringLiteral("The item %1 does not exist.").arg(url.toLocalFile())));
            return nullptr;
        }
        orv::setError(error, ORVDocumentErrors::notADocumentError(url));
        return nullptr;
    }
    const qint64 holder = ORVDocumentOpenRegistry::otherInstanceHolding(url);
    auto* document = new ORVDocument(this);
    document->setEnvironment(m_environment);
    if (readOnly)
        document->setOpensReadOnlyAt(url);
    if (!document->readFromURL(url, ORVDocumentTypeName, error)) {
        delete document;
        return nullptr;
    }
    addDocument(document, display);
    // A document opened from disk refreshes itself from its services.
    document->setAutorefresh(true);
    if (holder != 0 && !readOnly)
        noteHeldElsewhere(document);
    return document;
}

void ORVDocumentController::presentOpeningError(const QUrl& url, const orv::Error& error, std::function<void()> dismissed)
{
    if (const std::optional<ORVDocumentLockOwner> holder = ORVDocumentPackageLock::holderOfError(error)) {
        askToOpenReadOnlyCopy(url, *holder, std::move(dismissed));
        return;
    }
    const ORVDocumentAlertText text = ORVDocumentErrors::openingAlert(url, error);
    ORVDocumentPanels::presentError(m_environment, nullptr, text.message, text.informativeText, std::move(dismissed));
}

void ORVDocumentController::askToOpenReadOnlyCopy(const QUrl& url, const ORVDocumentLockOwner& holder, std::function<void()> dismissed)
{
    const QString name = QFileInfo(QDir::cleanPath(url.toLocalFile())).completeBaseName();
    ORVMAlert alert = ORVMAlert::make(tr("“%1” is open in another copy of Tallora. Open a read-only copy?").arg(name));
    alert.style = ORVMAlert::Style::Warning;
    const QString where = holder.host == QSysInfo::machineHostName() ? tr("on this computer") : tr("on the computer “%1”").arg(holder.host);
    alert.informativeText = tr("%1 has it open %2. Changes can be saved only there; you can save a read-only copy elsewhere with Save As.")
                                .arg(holder.user.isEmpty() ? tr("Another user") : tr("The user “%1”").arg(holder.user), where);
    alert.buttons = {tr("Open Read-Only"), tr("Cancel")};
    alert.keyEquivalents = {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Escape)};
    const QPointer<ORVDocumentController> self(this);
    m_environment.sheetPresenter().presentAlert(nullptr, alert, [self, url, dismissed = std::move(dismissed)](int answer) {
        if (self && answer == NSAlertFirstButtonReturn) {
            orv::Error failure;
            if (!self->openDocumentWithoutAlerts(url, true, &failure, true)) {
                self->presentOpeningError(url, failure, dismissed);
                return;
            }
        }
        if (dismissed)
            dismissed();
    });
}

void ORVDocumentController::noteHeldElsewhere(ORVDocument* document)
{
    ORVMAlert alert = ORVMAlert::make(tr("“%1” is also open in another Tallora window.").arg(document->displayName()));
    alert.style = ORVMAlert::Style::Informational;
    alert.informativeText = tr("Changes saved in one window do not show in the other. When you save here after the other "
                               "window saved, Tallora asks whether to keep your version or the saved one.");
    m_environment.sheetPresenter().presentAlert(document->windowForSheet(), alert, [](int) {});
}

void ORVDocumentController::openFileByType(const QUrl& url, OpenCompletion completion)
{
    const std::optional<QString> type = orvDocumentTypeForContentsOfURL(url);
    if (!type) {
        orv::Error error = ORVDocumentControllerErrors::typeNotRecognized();
        error.setUserInfoValue(orv::NSUnderlyingErrorKey, QVariant::fromValue(documentControllerUnreadableItemError(url)));
        if (completion)
            completion(nullptr, false, error);
        else
            presentOpeningError(url, error);
        return;
    }
    const std::shared_ptr<ORVDocumentMigrationProvider>& migrator = m_environment.documentMigrationProvider();
    if (orvDocumentTypeIsKind(*type, ORVDocumentFileKind::Document))
        openDocumentOfType(url, completion);
    else if (orvDocumentTypeIsKind(*type, ORVDocumentFileKind::OlderDocument) && migrator && migrator->migratableTypes().contains(*type))
        openNewDocumentFromFile(url, ORVDocumentSourceOrigin::previousVersion, completion);
    else if (orvDocumentTypeIsKind(*type, ORVDocumentFileKind::ImportFile))
        openNewDocumentFromFile(url, ORVDocumentSourceOrigin::importFile, completion);
    else {
        qCInfo(orvApplicationLog, "No document is made from %s: the program does not open files of its kind (%s)",
               qPrintable(url.toLocalFile()), qPrintable(*type));
        ORVMBeep();
        if (completion)
            completion(nullptr, false, {});
    }
}

void ORVDocumentController::openDocumentOfType(const QUrl& url, const OpenCompletion& completion)
{
    const bool alreadyOpen = documentForURL(url) != nullptr;
    orv::Error error;
    ORVDocument* document = openDocumentWithoutAlerts(url, true, &error);
    if (!document && !completion)
        presentOpeningError(url, error);
    if (completion)
        completion(document, document && alreadyOpen, document ? orv::Error() : error);
}

void ORVDocumentController::openNewDocumentFromFile(const QUrl& url, quint64 sourceOrigin, const OpenCompletion& completion)
{
    // Until the setup assistant exists no document can be made from a file.
    if (!hasSetupAssistant()) {
        qCInfo(orvApplicationLog, "No document is made from %s: new documents cannot be set up from files yet",
               qPrintable(url.toLocalFile()));
        ORVMBeep();
        if (completion)
            completion(nullptr, false, {});
        return;
    }
    auto configuration = std::make_shared<ORVDocumentConfiguration>();
    configuration->sourceOrigin = sourceOrigin;
    configuration->sourceURLs = {url};
    orv::Error error;
    ORVDocument* document = openNewDocumentWithConfiguration(configuration, true, &error);
    if (!document && !completion)
        ORVDocumentPanels::presentError(m_environment, nullptr, error.localizedDescription(), error.localizedRecoverySuggestion());
    if (completion)
        completion(document, false, document ? orv::Error() : error);
}

void ORVDocumentController::reopenDocumentForURL(const QUrl& url, const QUrl& contentsURL, bool display, OpenCompletion completion)
{
    const std::optional<QString> type = orvDocumentTypeForContentsOfURL(contentsURL);
    orv::Error error;
    if (!type) {
        error = ORVDocumentControllerErrors::typeNotRecognized();
        error.setUserInfoValue(orv::NSUnderlyingErrorKey, QVariant::fromValue(documentControllerUnreadableItemError(contentsURL)));
    } else if (!orvDocumentTypeIsKind(*type, ORVDocumentFileKind::Document)) {
        error = ORVDocumentControllerErrors::notTheDocumentType();
    }
    if (error) {
        if (completion)
            completion(nullptr, false, error);
        return;
    }
    const bool alreadyOpen = documentForURL(url) != nullptr;
    ORVDocument* document = openDocumentWithoutAlerts(url, display, &error);
    // There is no security-scoped access on this platform.
    if (document && !alreadyOpen)
        document->setIsSecurityScoped(false);
    if (completion)
        completion(document, document && alreadyOpen, document ? orv::Error() : error);
}

// ---- Migration ----

std::shared_ptr<orv::OperationQueue> ORVDocumentController::migrationQueue()
{
    if (!m_migrationQueue) {
        m_migrationQueue = std::make_shared<orv::OperationQueue>();
        m_migrationQueue->setName(QStringLiteral("ORVDocumentController.migrationQueue"));
    }
    return m_migrationQueue;
}

void ORVDocumentController::migrateDocumentAtURL(const QUrl& url, ORVDocument* destination, const ORVFProgressItemRef& progress,
                                                 MigrationCompletion completion)
{
    const std::optional<QString> type = orvDocumentTypeForContentsOfURL(url);
    const std::shared_ptr<ORVDocumentMigrationProvider> migrator = m_environment.documentMigrationProvider();
    const ORVDocumentMigrationRunRef operation =
        type && migrator && migrator->migratableTypes().contains(*type) ? migrator->makeOperation(url, *type, destination) : nullptr;
    if (!operation) {
        if (completion)
            completion(nullptr, {}, {}, ORVDocumentControllerErrors::typeCannotBeMigrated());
        return;
    }
    operation->setProgress(progress);
    queueMigration(operation, destination, false, completion);
}

void ORVDocumentController::migrateDocumentAtURL(const QUrl& url, const QUrl& destinationURL, const QString& destinationType,
                                                 const ORVFProgressItemRef& progress, MigrationCompletion completion)
{
    const std::optional<QString> type = orvDocumentTypeForContentsOfURL(url);
    const std::shared_ptr<ORVDocumentMigrationProvider> migrator = m_environment.documentMigrationProvider();
    const ORVDocumentMigrationRunRef operation = type && migrator && migrator->migratableTypes().contains(*type)
        ? migrator->makeOperation(url, *type, destinationURL, destinationType)
        : nullptr;
    if (!operation) {
        if (completion)
            completion(nullptr, {}, {}, ORVDocumentControllerErrors::typeCannotBeMigrated());
        return;
    }
    operation->setProgress(progress);
    queueMigration(operation, nullptr, true, completion);
}

void ORVDocumentController::queueMigration(const ORVDocumentMigrationRunRef& operation, ORVDocument* destination,
                                           bool showsMigratedDocument, const MigrationCompletion& completion)
{
    const QPointer<ORVDocumentController> self(this);
    // The operation holds its completion; the completion holds the operation only weakly.
    const std::weak_ptr<ORVDocumentMigrationRun> weakOperation = operation;
    operation->setCompletionBlock([weakOperation, self, showsMigratedDocument, completion] {
        const ORVDocumentMigrationRunRef ran = weakOperation.lock();
        if (!ran)
            return;
        orvDispatchToMainThread([ran, self, showsMigratedDocument, completion] {
            ORVDocument* migrated = ran->migratedDocument();
            if (showsMigratedDocument && migrated && self && !self->documents().contains(migrated))
                self->addDocument(migrated, true);
            if (completion)
                completion(migrated, ran->migrationWarnings(), ran->migrationInfo(), ran->migrationError());
        });
    });
    const std::shared_ptr<orv::OperationQueue> queue = migrationQueue();
    if (!operation->migratableSourceRequiresPasscode()) {
        queue->addOperation(operation);
        return;
    }
    // The password is asked on the main thread while a background task waits for it.
    const QPointer<ORVDocument> target(destination);
    orv::DispatchQueue::global().async([self, operation, target, queue, completion] {
        struct Answer {
            QSemaphore ended;
            std::optional<QString> password;
        };
        const auto answer = std::make_shared<Answer>();
        orvDispatchToMainThread([self, operation, target, answer] {
            if (!self) {
                answer->ended.release();
                return;
            }
            self->showDocumentPasswordPromptForMigrationOperation(operation, target, [answer](std::optional<QString> password) {
                answer->password = std::move(password);
                answer->ended.release();
            });
        });
        answer->ended.acquire();
        if (answer->password) {
            operation->setPasscode(*answer->password);
            queue->addOperation(operation);
            return;
        }
        orvDispatchToMainThread([completion] {
            if (completion)
                completion(nullptr, {}, {}, ORVDocumentControllerErrors::validPasswordRequired());
        });
    });
}

void ORVDocumentController::showDocumentPasswordPromptForMigrationOperation(const ORVDocumentMigrationRunRef& operation,
                                                                            ORVDocument* destination,
                                                                            std::function<void(std::optional<QString>)> completion)
{
    const QPointer<ORVDocumentController> self(this);
    const QPointer<ORVDocument> target(destination);
    orvDispatchToMainThread([self, operation, target, completion] {
        if (!self) {
            completion(std::nullopt);
            return;
        }
        // Over the destination's window, or over the sheet it shows now.
        QWidget* window = target ? target->windowForSheet() : nullptr;
        if (window) {
            for (QDialog* sheet : window->findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
                if (sheet->isVisible() && sheet->windowModality() != Qt::NonModal)
                    window = sheet;
        }
        const auto answered = [self, operation, target, completion](std::optional<QString> password) {
            if (!password) {
                completion(std::nullopt);
                return;
            }
            if (operation->validPasscode(*password)) {
                completion(password);
                return;
            }
            // A refused password: a beep, and the same question again.
            ORVMBeep();
            if (self)
                self->showDocumentPasswordPromptForMigrationOperation(operation, target, completion);
            else
                completion(std::nullopt);
        };
        if (self->m_passwordPrompter) {
            self->m_passwordPrompter(window, answered);
            return;
        }
        auto* prompt = new ORVAuthenticationWindowController(self);
        prompt->setSheetPresenter(&self->m_environment.sheetPresenter());
        prompt->setMessageText(tr("This document is password protected."));
        prompt->setInformativeText(tr("Please enter the password used to protect this file on your computer."));
        prompt->setPasswordLabel(tr("Password"));
        prompt->setUsernameHidden(true);
        auto once = std::make_shared<bool>(false);
        prompt->beginModalForWindow(window, [once, answered](int response, ORVAuthenticationWindowController& controller) {
            controller.deleteLater();
            if (*once)
                return;
            *once = true;
            answered(response == NSAlertFirstButtonReturn ? std::optional<QString>(controller.password()) : std::nullopt);
        });
        // A prompt that goes without an answer (its window closed under it) counts as cancelled:
        // the migration's task waits for an answer.
        if (QDialog* alert = prompt->alert()) {
            const QPointer<ORVAuthenticationWindowController> asking(prompt);
            QObject::connect(alert, &QObject::destroyed, [once, answered, asking] {
                if (*once)
                    return;
                *once = true;
                if (asking)
                    asking->deleteLater();
                answered(std::nullopt);
            });
        }
    });
}

void ORVDocumentController::openDocument(QWidget* window)
{
    const QPointer<ORVDocumentController> self(this);
    ORVDocumentPanels::beginOpenPanel(m_environment, window, [self](const QUrl& url) {
        if (self && !url.isEmpty()) {
            orv::Error error;
            (void)self->openDocumentWithContentsOfURL(url, true, &error); // failures were shown
        }
    });
}

void ORVDocumentController::addDocument(ORVDocument* document, bool display)
{
    document->setParent(this);
    m_documents.append(document);
    auto* controller = new ORVDocumentMainWindowController(document, document);
    controller->setShouldCloseDocument(true);
    // Shift held while opening leaves the saved arrangement alone (and stored); Alt runs the
    // database's integrity check and saves its repairs.
    const Qt::KeyboardModifiers modifiers = m_environment.keyboardModifiers();
    if (!(modifiers & Qt::ShiftModifier))
        document->windowState().restoreSavedDocumentUIState(display);
    if ((modifiers & Qt::AltModifier) && !document->fileURL().isEmpty())
        document->verifyDatabaseIntegrityFix(true);
    // Shown already when the saved state held it (in its place among the restored windows).
    if (display && !controller->window()->isVisible())
        controller->showWindow();
    connect(document, &ORVDocument::changeCountChanged, this, [this, document](bool edited) {
        if (edited)
            scheduleAutosave(document);
    });
    emit documentAdded(document);
}

void ORVDocumentController::scheduleAutosave(ORVDocument* document)
{
    // A delay of 0 turns autosaving off (the preferences' checkbox).
    if (m_autosavingDelay <= 0)
        return;
    const QPointer<ORVDocument> target(document);
    QTimer::singleShot(std::chrono::seconds(m_autosavingDelay), document, [target] {
        // Untitled documents stay in their working copy until the user gives them a place.
        if (!target || target->fileURL().isEmpty() || !target->isDocumentEdited() || target->isReadOnly())
            return;
        orv::Error error;
        if (target->writeSafelyToURL(target->fileURL(), target->fileType(), ORVDocument::SaveOperation::AutosaveInPlace, &error))
            target->updateChangeCount(ORVDocument::ChangeKind::Cleared);
        else
            qCWarning(orvApplicationLog, "Autosaving %s failed: %s", qPrintable(target->fileURL().toLocalFile()),
                      qPrintable(error.localizedDescription()));
    });
}

void ORVDocumentController::closeAllDocuments(std::function<void(bool)> completion)
{
    closeNextDocument(m_documents, std::move(completion));
}

void ORVDocumentController::closeNextDocument(QList<ORVDocument*> remaining, std::function<void(bool)> completion)
{
    while (!remaining.isEmpty() && !m_documents.contains(remaining.first()))
        remaining.removeFirst();
    if (remaining.isEmpty()) {
        completion(true);
        return;
    }
    ORVDocument* document = remaining.takeFirst();
    const QPointer<ORVDocumentController> self(this);
    document->performClose([self, remaining, completion](bool closed) {
        if (!self || !closed) {
            completion(false);
            return;
        }
        self->closeNextDocument(remaining, completion);
    });
}

void ORVDocumentController::removeDocument(ORVDocument* document)
{
    if (!m_documents.removeOne(document))
        return;
    if (!document->fileURL().isEmpty()) {
        // Kept by its canonical path, as the reopening list stores it.
        const QString canonical = QFileInfo(document->fileURL().toLocalFile()).canonicalFilePath();
        m_lastClosedDocumentURL = canonical.isEmpty() ? document->fileURL() : QUrl::fromLocalFile(canonical);
    }
    const auto controllers = document->windowControllers();
    for (ORVDocumentWindowController* controller : controllers)
        controller->deleteLater();
    document->deleteLater();
    emit documentRemoved();
    if (!m_documents.isEmpty())
        return;
    if (m_closingCancelledSetup)
        emit setupCancelledLeavingNoDocument();
    else
        emit lastDocumentClosed();
}
