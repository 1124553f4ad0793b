#include "Shell/Document/ORVDocumentController.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Controllers/ORVDocumentPanels.h"
#include "Shell/Document/ORVDocument.h"
#include "Shell/Document/ORVDocumentErrors.h"
#include "Shell/Document/ORVDocumentOpenRegistry.h"

#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"

#include "platform/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QTimer>

ORVDocumentController::ORVDocumentController(ORVApplicationEnvironment environment, QObject* parent)
    : QObject(parent), m_environment(std::move(environment))
{
    // The shell's module registers the default; without it the delay is still the default's.
    const QVariant delay = m_environment.userDefaults().objectForKey(ORVAutosavingDelayDefaultsKey);
    m_autosavingDelay = delay.isValid() ? int(delay.toLongLong()) : ORVAutosavingDelayDefaultSeconds;
}

ORVDocumentController::~ORVDocumentController()
{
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
    auto* document = new ORVDocument(this);
    document->setEnvironment(m_environment);
    if (!document->initWithType(ORVDocumentTypeName, error)) {
        delete document;
        return nullptr;
    }
    document->giveNewDocumentLocaleDisplayCurrency();
    document->setUntitledNumber(++m_untitledCount);
    addDocument(document, display);
    return document;
}

bool ORVDocumentController::openDocumentWithContentsOfURL(const QUrl& url, bool display, orv::Error* error)
{
    orv::Error failure;
    if (openDocumentWithoutAlerts(url, display, &failure))
        return true;
    presentOpeningError(url, failure);
    return orv::setError(error, failure);
}

ORVDocument* ORVDocumentController::openDocumentWithoutAlerts(const QUrl& url, bool display, orv::Error* error)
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
    if (!document->readFromURL(url, ORVDocumentTypeName, error)) {
        delete document;
        return nullptr;
    }
    addDocument(document, display);
    if (holder != 0)
        noteHeldElsewhere(document);
    return document;
}

void ORVDocumentController::presentOpeningError(const QUrl& url, const orv::Error& error, std::function<void()> dismissed)
{
    const ORVDocumentAlertText text = ORVDocumentErrors::openingAlert(url, error);
    ORVDocumentPanels::presentError(m_environment, nullptr, text.message, text.informativeText, std::move(dismissed));
}

void ORVDocumentController::noteHeldElsewhere(ORVDocument* document)
{
    ORVMAlert alert = ORVMAlert::make(tr("“%1” is also open in another Tallora window.").arg(document->displayName()));
    alert.style = ORVMAlert::Style::Informational;
    alert.informativeText = tr("Changes saved in one window do not show in the other. When you save here after the other "
                               "window saved, Tallora asks whether to keep your version or the saved one.");
    m_environment.sheetPresenter().presentAlert(document->windowForSheet(), alert, [](int) {});
}

void ORVDocumentController::openFileByType(const QUrl& url)
{
    if (QFileInfo(url.toLocalFile()).suffix() == ORVDocumentPackageExtension) {
        orv::Error error;
        (void)openDocumentWithContentsOfURL(url, true, &error); // a failure was shown
        return;
    }
    qInfo("No document is made from %s: the program does not open files of its kind", qPrintable(url.toLocalFile()));
    ORVMBeep();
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
        document->restoreSavedDocumentUIState();
    if ((modifiers & Qt::AltModifier) && !document->fileURL().isEmpty())
        document->verifyDatabaseIntegrityFix(true);
    if (display)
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
            qWarning("Autosaving %s failed: %s", qPrintable(target->fileURL().toLocalFile()), qPrintable(error.localizedDescription()));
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
    if (m_documents.isEmpty())
        emit lastDocumentClosed();
}
