#include "Shell/Document/ORVDocumentController.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Controllers/ORVDocumentPanels.h"
#include "Shell/Document/ORVDocument.h"

#include "platform/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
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
    document->setUntitledNumber(++m_untitledCount);
    addDocument(document, display);
    return document;
}

bool ORVDocumentController::openDocumentWithContentsOfURL(const QUrl& url, bool display, orv::Error* error)
{
    if (ORVDocument* open = documentForURL(url)) {
        if (display && !open->windowControllers().isEmpty())
            open->windowControllers().first()->showWindow();
        return true;
    }
    if (!isDocumentPackage(url)) {
        // Import files become new documents once importing exists; until then they are refused.
        QApplication::beep();
        return false;
    }
    auto* document = new ORVDocument(this);
    document->setEnvironment(m_environment);
    orv::Error failure;
    if (!document->readFromURL(url, ORVDocumentTypeName, &failure)) {
        delete document;
        ORVDocumentPanels::presentError(m_environment.sheetPresenter(), nullptr,
                                        tr("The document “%1” could not be opened.").arg(QFileInfo(url.toLocalFile()).fileName()),
                                        failure.localizedDescription());
        return orv::setError(error, failure);
    }
    addDocument(document, display);
    return true;
}

void ORVDocumentController::openDocument(QWidget* window)
{
    const QPointer<ORVDocumentController> self(this);
    ORVDocumentPanels::beginOpenPanel(m_environment.sheetPresenter(), window, [self](const QUrl& url) {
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
    const auto controllers = document->windowControllers();
    for (ORVDocumentWindowController* controller : controllers)
        controller->deleteLater();
    document->deleteLater();
    if (m_documents.isEmpty())
        emit lastDocumentClosed();
}
