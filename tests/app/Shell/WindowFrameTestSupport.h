#pragma once
// Helpers of the window-frame tests: a calculation environment over a queue of the tests' own,
// operations held at a gate, and pictures of views in the build folder (on the application's harness).
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"

#include "Shell/Public/ORVCalculationEnvironment.h"
#include "Shell/Public/ORVMainThread.h"
#include "Shell/Public/ORVViewController.h"

#include "Foundation/Threading/ORVFOperationQueue.h"
#include "MacOSSupport/Controllers/ORVMWindowController.h"
#include "platform/Operation.h"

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
        while (!isCancelled() && !gate.tryAcquire(1, 5)) {}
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

// Renders the widget for review into the build folder (test-artefacts/app/Shell/<name>.png and its
// text dump); false when the picture could not be written.
inline bool writePicture(QWidget* widget, const QString& name)
{
    return !apptest::renderWidget(widget, QStringLiteral("Shell/") + name).picture.isEmpty();
}

} // namespace windowframetest
