#pragma once
// Helpers of the window-frame tests: a calculation environment over a queue of the tests' own,
// operations held at a gate, locked packages and pictures of views in the build folder.
#include "ShellTestSupport.h"

#include "Shell/Public/ORVCalculationEnvironment.h"
#include "Shell/Public/ORVMainThread.h"
#include "Shell/Public/ORVViewController.h"

#include "Foundation/Threading/ORVFOperationQueue.h"
#include "MacOSSupport/Controllers/ORVMWindowController.h"
#include "platform/Operation.h"

#include <QDir>
#include <QImage>
#include <QSemaphore>
#include <QString>
#include <QWidget>

#include <atomic>
#include <memory>

namespace windowframetest {

// A window controller that is the environment of its window while `available`.
class FakeEnvironmentWindow : public ORVMWindowController, public ORVCalculationEnvironmentProvider, public ORVCalculationEnvironment {
public:
    std::shared_ptr<ORVFOperationQueue> queue = std::make_shared<ORVFOperationQueue>();
    bool available = true;

    ORVCalculationEnvironment* calculationEnvironment() override { return available ? this : nullptr; }
    void addCalculationOperation(const OperationPtr& operation, const ORVCalculationOwner& owner, Completion completion) override
    {
        queue->addOperation(operation, owner.calculationOperationGroupID(), [completion](const OperationPtr& ended, bool finished) {
            if (completion)
                orvDispatchToMainThread([completion, ended, finished] { completion(ended, finished); });
        });
    }
    void cancelAllCalculationOperationsForOwner(const ORVCalculationOwner& owner) override
    {
        queue->cancelAllOperationsForGroup(owner.calculationOperationGroupID());
    }
    void pauseCalculationQueueWithBlock(std::function<void()> block) override
    {
        queue->pauseQueueWithBlock([block] { orvDispatchToMainThread(block); });
    }
    std::shared_ptr<ORVCAccountingContext> makeNewAccountingContext(orv::ConcurrencyType, bool) override { return nullptr; }
};

// An operation that waits at its gate until the test opens it (or it is cancelled).
class GatedOperation : public orv::Operation {
public:
    QSemaphore gate;
    std::atomic<bool> ran{false};
    void open() { gate.release(1000); }

protected:
    void main() override
    {
        while (!isCancelled() && !gate.tryAcquire(1, 5)) {
        }
        if (!isCancelled())
            ran = true;
    }
};

// A view controller that counts its refreshes and may queue an operation in each.
class CountingController : public ORVViewController {
public:
    int refreshes = 0;
    std::function<void(CountingController&)> onRefresh;
    void refreshDataForView() override
    {
        ++refreshes;
        if (onRefresh)
            onRefresh(*this);
    }
};

// A package whose store is locked by `passcode`, holding the accounts.
inline QUrl makeLockedPackage(const QString& folder, const QString& name, const QStringList& accounts, const QString& passcode)
{
    ORVDocument document;
    orv::Error error;
    if (!document.initWithType(ORVDocumentTypeName, &error) || !shelltest::addAccounts(document, accounts, &error)
        || !document.setPasscode(passcode, &error))
        return {};
    const QUrl url = QUrl::fromLocalFile(folder + QStringLiteral("/") + name + QStringLiteral(".tallora"));
    if (!document.writeSafelyToURL(url, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error))
        return {};
    document.close();
    return url;
}

// Where the pictures of views go: <build>/test-artefacts/windowframe/<name>.png.
inline QString artefactPath(const QString& name)
{
    const QString folder = QStringLiteral(TALLORA_TEST_ARTEFACTS) + QStringLiteral("/windowframe");
    QDir().mkpath(folder);
    return folder + QStringLiteral("/") + name + QStringLiteral(".png");
}

// Renders the widget (laid out at its size) into the build folder; false when it could not be written.
inline bool writePicture(QWidget* widget, const QString& name)
{
    widget->ensurePolished();
    const QImage picture = widget->grab().toImage();
    return !picture.isNull() && picture.save(artefactPath(name));
}

} // namespace windowframetest
