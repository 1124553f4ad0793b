// The document's commands on the action chain (Save, Save As, Print and the four refresh commands), each
// with its validator in one table, and printing: the window that prints, the print settings kept
// per document.
#include "Shell/Document/ORVDocument.h"
#include "Shell/Document/ORVDocumentRefresher.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Controllers/ORVDocumentPanels.h"
#include "Shell/Controllers/ORVDocumentWindowController.h"
#include "Shell/Controllers/ORVDocumentWindowOrder.h"
#include "Shell/ORVShellActions.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncExtension.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncedDocument.h"
#include "Foundation/Diagnostics/NSError_ORVFFoundation.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintOperation.h"
#include "platform/UndoManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QPageLayout>
#include <QPointer>
#include <QPrinter>
#include <QStandardPaths>

void ORVDocument::addDocumentActions()
{
    const auto add = [this](const QString& action, std::function<void()> run, std::function<bool(const ORVMValidationItem&)> validator) {
        m_validators.insert(action, std::move(validator));
        addAction(
            action, [run = std::move(run)](QObject*) { run(); },
            [this, action](const ORVMValidationItem& item) { return validateAction(action, item); });
    };
    const auto open = [this](const ORVMValidationItem&) { return bool(m_accountingContext); };
    // Save writes something only for an untitled or a changed document.
    add(
        ORVShellActions::saveDocument, [this] { saveDocument(); },
        [this, open](const ORVMValidationItem& item) {
            return open(item) && !isReadOnly() && (m_fileURL.isEmpty() || isDocumentEdited());
        });
    add(
        ORVShellActions::saveDocumentAs, [this] { saveDocumentAs(); }, open);
    add(
        ORVShellActions::printDocument, [this] { printDocument(); }, open);
    // The refresh commands restart the document refresh with their parts. The full refresh asks
    // the direct-access server again only when no refresh runs, or with Option held, and syncs the
    // bill payments once it finished.
    add(
        ORVShellActions::performRefreshDocument,
        [this] {
            const bool server = !m_refresher->refreshInProgress() || (m_environment.keyboardModifiers() & Qt::AltModifier);
            const QPointer<ORVDocument> self(this);
            m_refresher->refreshDocument(true, server, true, true, true, true, [self](bool finished) {
                if (self && finished)
                    self->refresher().refreshPaymentsForAccounts(std::nullopt, nullptr, {});
            });
        },
        open);
    add(
        ORVShellActions::performRefreshTransactions, [this] { m_refresher->refreshDocument(true, false, true, false, false, false); },
        open);
    add(
        ORVShellActions::performUpdateSecurityPrices, [this] { m_refresher->refreshDocument(true, false, false, false, true, true); },
        open);
    // Undo and Redo take back or do again the last step of the document's undo manager (the one
    // of the engine's main-queue context); the document commits what they changed. Undoing an
    // import that made accounts asks first.
    add(
        ORVShellActions::undo, [this] { undoAfterAsking(); },
        [this, open](const ORVMValidationItem& item) {
            const bool can = open(item) && m_undoManager && m_undoManager->canUndo();
            if (item.item) {
                const QString name = can ? m_undoManager->undoActionName() : QString();
                item.item->setText(name.isEmpty() ? tr("Undo") : tr("Undo %1").arg(name));
            }
            return can;
        });
    add(
        ORVShellActions::redo, [this] { undoOrRedo(false); },
        [this, open](const ORVMValidationItem& item) {
            const bool can = open(item) && m_undoManager && m_undoManager->canRedo();
            if (item.item) {
                const QString name = can ? m_undoManager->redoActionName() : QString();
                item.item->setText(name.isEmpty() ? tr("Redo") : tr("Redo %1").arg(name));
            }
            return can;
        });
    // Syncing needs a document set up for cloud sync.
    add(
        ORVShellActions::performSyncDocument, [this] { m_refresher->refreshDocument(true, false, false, true, false, false); },
        [this](const ORVMValidationItem&) { return syncBindingState().bound; });
}

ORVDocument::SyncBindingState ORVDocument::syncBindingState() const
{
    const auto context = m_accountingContext;
    SyncBindingState state;
    if (context)
        context->performBlockAndWait([&] {
            const auto sync = orvcSyncContextExtension(*context);
            const auto synced = sync ? sync->syncedDocument() : nullptr;
            state.bound = synced != nullptr;
            state.lastSyncDate = synced ? synced->lastSyncDate() : std::nullopt;
        });
    return state;
}

void ORVDocument::undoOrRedo(bool undoing)
{
    const auto engine = m_accountingEngine;
    const auto mainContext = engine ? engine->mainQueueContext() : nullptr;
    if (!mainContext || !m_undoManager)
        return;
    // Through the context, which closes its pending step first.
    const auto& managedObjectContext = mainContext->managedObjectContext();
    if (managedObjectContext->undoManager() == m_undoManager) {
        if (undoing)
            managedObjectContext->undo();
        else
            managedObjectContext->redo();
    } else if (undoing) {
        m_undoManager->undo();
    } else {
        m_undoManager->redo();
    }
}

bool ORVDocument::validateAction(const QString& action, const ORVMValidationItem& item) const
{
    // A locked document offers none of its commands.
    if (requiresPasscode())
        return false;
    const auto validator = m_validators.value(action);
    return validator ? validator(item) : true;
}

QPrinter* ORVDocument::printInfo()
{
    if (!m_printInfo)
        m_printInfo = std::make_unique<QPrinter>();
    return m_printInfo.get();
}

namespace {

ORVDocumentWindowController* ORVDocumentCommandsControllerOfWindow(const QList<ORVDocumentWindowController*>& controllers, QWidget* window)
{
    if (!window)
        return nullptr;
    for (ORVDocumentWindowController* controller : controllers)
        if (controller && controller->isWindowLoaded() && controller->window() == window->window())
            return controller;
    return nullptr;
}

// The application's main window: the document main window nearest the front.
QWidget* ORVDocumentCommandsMainWindow()
{
    for (QWidget* window : ORVDocumentWindowOrder::frontToBack())
        if (window->objectName() == ORVDocumentMainWindowIdentifier)
            return window;
    return nullptr;
}

// The document's settings with the caller's laid over them, on a printer of its own.
void ORVDocumentCommandsCopyPrinter(const QPrinter& from, QPrinter& to, const QVariantMap& settings)
{
    to.setPageLayout(from.pageLayout());
    to.setCopyCount(from.copyCount());
    to.setDocName(from.docName());
    if (from.outputFormat() == QPrinter::PdfFormat)
        to.setOutputFileName(from.outputFileName());
    else
        to.setPrinterName(from.printerName());
    if (settings.contains(QStringLiteral("outputFileName"))) {
        to.setOutputFormat(QPrinter::PdfFormat);
        to.setOutputFileName(settings.value(QStringLiteral("outputFileName")).toString());
    }
    const QString orientation = settings.value(QStringLiteral("orientation")).toString();
    if (orientation == QStringLiteral("landscape"))
        to.setPageOrientation(QPageLayout::Landscape);
    else if (orientation == QStringLiteral("portrait"))
        to.setPageOrientation(QPageLayout::Portrait);
    if (settings.contains(QStringLiteral("copies")))
        to.setCopyCount(qMax(1, settings.value(QStringLiteral("copies")).toInt()));
}

} // namespace

ORVMLayoutPrintOperation* ORVDocument::printOperationWithSettings(const QVariantMap& settings, orv::Error* error)
{
    // The key window's controller, the main window's, then the first of the document's windows
    // from the front.
    ORVDocumentWindowController* printing = ORVDocumentCommandsControllerOfWindow(m_windowControllers, QApplication::activeWindow());
    if (!printing)
        printing = ORVDocumentCommandsControllerOfWindow(m_windowControllers, ORVDocumentCommandsMainWindow());
    if (!printing) {
        for (QWidget* window : ORVDocumentWindowOrder::frontToBack())
            if ((printing = ORVDocumentCommandsControllerOfWindow(m_windowControllers, window)))
                break;
    }
    ORVMLayoutPrintOperation* operation = nullptr;
    orv::Error failure;
    if (printing) {
        auto copy = std::make_unique<QPrinter>();
        ORVDocumentCommandsCopyPrinter(*printInfo(), *copy, settings);
        if (copy->docName().isEmpty())
            copy->setDocName(displayName());
        // Without a printer the job is a PDF: the panel proposes "<document>.pdf" in the person's
        // documents folder (else the home folder) rather than the bare folder, which it would refuse.
        if (copy->outputFormat() == QPrinter::PdfFormat && copy->outputFileName().isEmpty()) {
            const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            const QString folder = QFileInfo(documents).isDir() ? documents : QDir::homePath();
            copy->setOutputFileName(QDir(folder).filePath(copy->docName() + QStringLiteral(".pdf")));
        }
        operation = printing->printOperationWithSettings(copy.get(), &failure);
        if (operation)
            m_jobPrintInfo = std::move(copy); // the operation prints onto it until the next one
    }
    if (!operation)
        (void)orv::setError(error, failure.isNull() ? orvfUserCancelledErrorWithUserInfo() : failure);
    return operation;
}

void ORVDocument::printDocument()
{
    orv::Error error;
    ORVMLayoutPrintOperation* operation = printOperationWithSettings({}, &error);
    if (!operation) {
        // Nothing to print in the window in front is no error worth an alert.
        if (!orvfIsUserCanceledError(error))
            ORVDocumentPanels::presentError(m_environment, windowForSheet(),
                                            QCoreApplication::translate("text", "The document could not be printed."),
                                            error.localizedDescription());
        return;
    }
    QWidget* window = QApplication::activeWindow() ? QApplication::activeWindow() : windowForSheet();
    operation->setShowsPrintPanel(true);
    operation->runOperationModalForWindow(
        window, [](ORVMLayoutPrintOperation* finished, bool, void*) { finished->deleteLater(); }, nullptr);
}
