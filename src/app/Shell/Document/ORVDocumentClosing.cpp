// The document's saves and close check with the user: sheets over its main window, answered
// through callbacks.
#include "Shell/Document/ORVDocument.h"
#include "Shell/Document/ORVDocumentRefresher.h"
#include "Shell/Document/ORVDocumentWindowState.h"

#include "Shell/Application/ORVApplicationDelegate.h"
#include "Shell/Controllers/ORVDelayedCall.h"
#include "Shell/Controllers/ORVDocumentPanels.h"
#include "Shell/Controllers/ORVDocumentWindowController.h"
#include "Shell/Document/ORVDocumentController.h"
#include "Shell/Document/ORVDocumentErrors.h"
#include "Shell/Document/ORVDocumentRefreshOperations.h"
#include "Shell/Public/ORVApplicationDefaults.h"

#include "MacOSSupport/Progress/ORVMProgressAlert.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include "Accounting/Core/DataStore/ORVCPackageFiles.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"

#include <QApplication>
#include <QMainWindow>

#include <cmath>
#include <memory>
#include <utility>

namespace {

QString documentClosingText(const char* text)
{
    return QCoreApplication::translate("text", text);
}

} // namespace

QWidget* ORVDocument::windowForSheet() const
{
    for (ORVDocumentWindowController* controller : m_windowControllers) {
        if (controller->shouldCloseDocument() && controller->isWindowLoaded())
            return controller->window();
    }
    return nullptr;
}

void ORVDocument::saveDocument(std::function<void(bool)> completion)
{
    if (m_fileURL.isEmpty()) {
        saveDocumentAs(std::move(completion));
        return;
    }
    // An unchanged document is not written again: that would only risk overwriting what
    // someone else saved meanwhile.
    if (!isDocumentEdited() && !isReadOnly()) {
        if (completion)
            completion(true);
        return;
    }
    if (!fileChangedOnDisk()) {
        writeInPlace(std::move(completion));
        return;
    }
    // Another program (another running instance, most often) saved the document since it was
    // read: writing now would silently drop that work.
    ORVMAlert alert =
        ORVMAlert::make(documentClosingText("“%1” was changed by another program since you opened it.").arg(displayName()),
                        {documentClosingText("Keep Mine"), documentClosingText("Revert to Saved"), documentClosingText("Cancel")});
    alert.informativeText = documentClosingText("Keep Mine replaces the saved document with your version. Revert to Saved shows the saved "
                                                "document and drops your unsaved changes.");
    const QPointer<ORVDocument> self(this);
    m_environment.sheetPresenter().presentAlert(windowForSheet(), alert, [self, completion](int returnCode) {
        if (!self || returnCode == NSAlertThirdButtonReturn) {
            if (completion)
                completion(false);
            return;
        }
        if (returnCode == NSAlertFirstButtonReturn) {
            self->writeInPlace(completion);
            return;
        }
        orv::Error error;
        const QUrl url = self->m_fileURL;
        const bool reverted = self->revertToContentsOfURL(url, &error);
        if (!reverted) {
            const ORVDocumentAlertText text = ORVDocumentErrors::openingAlert(url, error);
            ORVDocumentPanels::presentError(self->m_environment, self->windowForSheet(), text.message, text.informativeText);
        }
        // The document now holds what is saved: nothing is left to write.
        if (completion)
            completion(reverted);
    });
}

void ORVDocument::writeInPlace(std::function<void(bool)> completion)
{
    orv::Error error;
    const bool saved = writeSafelyToURL(m_fileURL, fileType(), SaveOperation::Save, &error);
    if (saved) {
        updateChangeCount(ChangeKind::Cleared);
    } else {
        const ORVDocumentAlertText text = ORVDocumentErrors::savingAlert(displayName(), m_fileURL, error);
        ORVDocumentPanels::presentError(m_environment, windowForSheet(), text.message, text.informativeText);
    }
    if (completion)
        completion(saved);
}

void ORVDocument::saveDocumentAs(std::function<void(bool)> completion)
{
    const QPointer<ORVDocument> self(this);
    // A migrated untitled document proposes "<older name> (migrated)".
    ORVDocumentPanels::beginSavePanel(m_environment, windowForSheet(), defaultDraftName(), [self, completion](const QUrl& url) {
        if (!self || url.isEmpty()) {
            if (completion)
                completion(false);
            return;
        }
        const bool wasReadOnly = self->isReadOnly();
        orv::Error error;
        bool saved = self->writeSafelyToURL(url, self->fileType(), SaveOperation::SaveAs, &error);
        if (saved && wasReadOnly) {
            // The copy is the user's own writable document: the read-only package's modes are not
            // carried over, and the document goes on with the copy, open for writing.
            saved = ORVCPackageFiles::makeWritableByOwner(url.toLocalFile(), &error) && self->revertToContentsOfURL(url, &error);
        } else if (saved) {
            self->setFileURL(url);
            self->updateChangeCount(ChangeKind::Cleared);
        }
        if (!saved) {
            const ORVDocumentAlertText text = ORVDocumentErrors::savingAlert(self->displayName(), url, error);
            ORVDocumentPanels::presentError(self->m_environment, self->windowForSheet(), text.message, text.informativeText);
        }
        if (completion)
            completion(saved);
    });
}

void ORVDocument::saveToURL(const QUrl& url, const QString& typeName, SaveOperation operation,
                            std::function<void(const orv::Error&)> completion)
{
    orv::Error error;
    const bool saved = writeSafelyToURL(url, typeName, operation, &error);
    if (saved && (operation == SaveOperation::SaveAs || operation == SaveOperation::Save)) {
        setFileURL(url);
        updateChangeCount(ChangeKind::Cleared);
    }
    if (!saved && error.isNull())
        error = orv::Error::make(QStringLiteral("NSCocoaErrorDomain"), 512, tr("The document could not be saved."));
    QMetaObject::invokeMethod(
        this,
        [completion = std::move(completion), error] {
            if (completion)
                completion(error);
        },
        Qt::QueuedConnection);
}

void ORVDocument::canCloseDocument(std::function<void(bool)> answer)
{
    // The windows as they are now come back when the package opens again.
    m_windowState->storeDocumentUIState();
    checkNextWindowController(m_windowControllers, std::move(answer));
}

void ORVDocument::checkNextWindowController(QList<ORVDocumentWindowController*> remaining, std::function<void(bool)> answer)
{
    m_revertingDocument = false;
    if (remaining.isEmpty()) {
        saveCheck(std::move(answer));
        return;
    }
    ORVDocumentWindowController* controller = remaining.takeFirst();
    const QPointer<ORVDocument> self(this);
    controller->canCloseWindowCheckBlock([self, remaining, answer](bool shouldClose) {
        if (!self || !shouldClose) {
            answer(false);
            return;
        }
        self->checkNextWindowController(remaining, answer);
    });
}

void ORVDocument::saveCheck(std::function<void(bool)> answer)
{
    const QPointer<ORVDocument> self(this);
    const auto afterSave = [self, answer](bool shouldClose) {
        if (!self || !shouldClose) {
            answer(false);
            return;
        }
        self->windDown(answer);
    };
    if (!isDocumentEdited() || isReadOnly()) {
        afterSave(true);
        return;
    }
    if (!m_fileURL.isEmpty()) {
        // Documents save in place: a titled one is written back without asking.
        saveDocument(afterSave);
        return;
    }
    ORVMAlert alert = ORVMAlert::make(documentClosingText("Do you want to save the changes made to the document “%1”?").arg(displayName()),
                                      {documentClosingText("Save…"), documentClosingText("Don’t Save"), documentClosingText("Cancel")});
    alert.informativeText = documentClosingText("Your changes will be lost if you don’t save them.");
    m_environment.sheetPresenter().presentAlert(windowForSheet(), alert, [self, afterSave](int returnCode) {
        if (!self || returnCode == NSAlertThirdButtonReturn) {
            afterSave(false);
            return;
        }
        if (returnCode == NSAlertSecondButtonReturn) {
            afterSave(true);
            return;
        }
        self->saveDocumentAs(afterSave);
    });
}

void ORVDocument::shouldCloseWindowController(ORVDocumentWindowController* controller, std::function<void(bool)> answer)
{
    if (controller && !controller->shouldCloseDocument() && m_windowControllers.size() > 1) {
        controller->canCloseWindowCheckBlock(std::move(answer));
        return;
    }
    canCloseDocument(std::move(answer));
}

namespace {

// The two waits of a wind-down.
struct ORVDocumentWindDownCalls {
    std::unique_ptr<ORVDelayedCall> sheetCall;
    std::unique_ptr<ORVDelayedCall> answerCall;
};

// One wind-down: the time before which the answer may not come (moved on when the sheet shows),
// the sheet, and the two waits. The state lives while the engine closes (the closing work holds
// it) and while the answer waits (the answer's call holds it); the sheet's call holds it weakly,
// so a wait keeps nothing alive once the wind-down has answered.
struct ORVDocumentWindDown {
    orv::Date deadline;
    QPointer<ORVMProgressAlert> sheet;
    std::shared_ptr<ORVDocumentWindDownCalls> calls = std::make_shared<ORVDocumentWindDownCalls>();
    bool answered = false;
};

constexpr int ORVDocumentWindDownSheetDelayMs = 200;
constexpr double ORVDocumentWindDownSheetMinimumSeconds = 2.0;

} // namespace

void ORVDocument::windDown(std::function<void(bool)> answer)
{
    if (m_revertingDocument) {
        m_revertingDocument = false;
        answer(false);
        return;
    }
    const auto queue = m_accountingInputQueue;
    // A document never unlocked has nothing to wind down.
    if (!queue) {
        answer(true);
        return;
    }
    const auto makeCall = [this]() -> std::unique_ptr<ORVDelayedCall> {
        return m_delayedCallMaker ? m_delayedCallMaker() : std::make_unique<ORVTimerDelayedCall>();
    };
    auto windDown = std::make_shared<ORVDocumentWindDown>();
    windDown->deadline = m_environment.now();
    windDown->calls->sheetCall = makeCall();
    windDown->calls->answerCall = makeCall();
    // Queued work is cancelled; the engine closes after whatever still runs on the input lane and
    // after a last cloud sync of the local changes (a saved document with cloud sync on).
    const bool cloudSync = orvDocumentCloudSync(m_environment.userDefaults());
    queue->cancelAllOperations();
    if (cloudSync && !m_fileURL.isEmpty())
        if (const auto sync = m_refresher->makeNewSyncOperationWithServerCheck(false))
            queue->addOperation(sync->operation());
    const QPointer<ORVDocument> self(this);
    const ORVApplicationEnvironment environment = m_environment;
    const auto finish = [windDown, answer] {
        if (windDown->answered)
            return;
        windDown->answered = true;
        windDown->calls->sheetCall->cancel();
        if (windDown->sheet) {
            windDown->sheet->dismissAlert(-1000);
            windDown->sheet->deleteLater();
        }
        // The answer's wait may be running this very call: the waits leave the state now (which
        // breaks the state's hold on the calls that hold it) and are destroyed once it has returned.
        auto retired = std::exchange(windDown->calls, nullptr);
        QMetaObject::invokeMethod(
            qApp,
            [retired] {
                retired->sheetCall.reset();
                retired->answerCall.reset();
            },
            Qt::QueuedConnection);
        answer(true);
    };
    const auto engineClosed = [windDown, environment, finish] {
        // Once shown, the sheet stays until its deadline.
        const double wait = windDown->deadline.timeIntervalSince(environment.now());
        if (wait > 0)
            windDown->calls->answerCall->start(int(std::ceil(wait * 1000)), finish);
        else
            finish();
    };
    queue->addOperationWithBlock([self, engineClosed] {
        QMetaObject::invokeMethod(
            qApp,
            [self, engineClosed] {
                if (!self) {
                    engineClosed();
                    return;
                }
                self->closeAccountingEngineWithCompletion(
                    [engineClosed] { QMetaObject::invokeMethod(qApp, engineClosed, Qt::QueuedConnection); });
            },
            Qt::QueuedConnection);
    });
    const std::weak_ptr<ORVDocumentWindDown> weakWindDown = windDown;
    const std::weak_ptr<ORVCAccountingOperationQueue> weakQueue = queue;
    windDown->calls->sheetCall->start(ORVDocumentWindDownSheetDelayMs, [self, weakWindDown, weakQueue, environment] {
        const auto windDown = weakWindDown.lock();
        const auto queue = weakQueue.lock();
        if (!self || !windDown || windDown->answered || !queue || queue->operationCount() == 0)
            return;
        auto progress = ORVMProgress::create(-1);
        progress->setCancellable(false);
        auto* sheet = new ORVMProgressAlert(progress, self->windowForSheet());
        sheet->setMessageText(documentClosingText("Preparing to close document..."));
        sheet->setWindowIcon(QApplication::windowIcon());
        windDown->sheet = sheet;
        windDown->deadline = environment.now().addingTimeInterval(ORVDocumentWindDownSheetMinimumSeconds);
        if (QWidget* window = self->windowForSheet())
            sheet->beginSheetModalForWindow(window, {});
        else
            sheet->runModal({});
        emit self->progressSheetShown(sheet);
    });
}

void ORVDocument::performClose(std::function<void(bool)> completion)
{
    const QPointer<ORVDocument> self(this);
    canCloseDocument([self, completion](bool shouldClose) {
        if (!self || !shouldClose) {
            if (completion)
                completion(false);
            return;
        }
        for (ORVDocumentWindowController* controller : self->windowControllers())
            controller->closeWindowAgreed();
        self->close();
        if (auto* delegate = ORVApplicationDelegate::sharedAppDelegate())
            delegate->documentController()->removeDocument(self);
        if (completion)
            completion(true);
    });
}
