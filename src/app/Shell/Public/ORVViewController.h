#pragma once
// The application's view-controller base. It is a calculation container: it finds its window's
// calculation environment, queues its calculations in a group of its own, and coalesces requests to
// refresh its data into one `refreshDataForView` at a quiet moment of the calculation queue. It is
// also an editor in the assistants' sense: editors inside it register while they edit, and asking
// it to commit asks them.
//
// Refresh flag: clear -> set (marked, only with an environment) -> clear (in the refresh). While it
// is set further marks are absorbed.
#include "Shell/Public/ORVCalculationEnvironment.h"
#include "Shell/Public/ORVPageWriteAccess.h"

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"
#include "MacOSSupport/Controllers/ORVMViewController.h"

#include <QList>
#include <QPointer>

#include <mutex>
#include <optional>

class ORVDocument;

class ORVViewController : public ORVMViewController, public ORVCalculationOwner, public ORVMAssistantEditor {
    Q_OBJECT
public:
    using OperationPtr = ORVCalculationEnvironment::OperationPtr;
    // Told on the main thread: this controller (null once it is gone), the operation, finished.
    using OperationCompletion = std::function<void(ORVViewController* controller, const OperationPtr& operation, bool finished)>;

    explicit ORVViewController(QObject* parent = nullptr);
    ~ORVViewController() override;

    // ---- Calculation container ----
    // The first environment provider of the action chain from this controller's view (when
    // loaded), else the parent controller's environment.
    ORVCalculationEnvironment* calculationEnvironment();
    // "<class name>:<address>".
    QString calculationOperationGroupID() const override;
    // Without an environment the operation never runs and the completion is told at once with false.
    void addCalculationOperation(const OperationPtr& operation, OperationCompletion completion = {});
    void cancelAllCalculationOperationsIncludeChildren(bool includeChildren);
    bool needsRefreshData() const;
    void setNeedsRefreshData(bool needsRefresh);
    // Marks this controller (and its children) for a data refresh; see the class comment.
    void setNeedsRefreshDataForViewIncludeChildren(bool includeChildren, bool interrupt);
    // Runs the pending refresh once the queue is quiet; `completion` (main thread) hears whether it
    // ran, after the operations the refresh queued.
    void refreshDataForViewIfNeeded(std::function<void(bool done)> completion = {});
    // Whether the controller still has work under way that will change what it shows (the base:
    // a pending refresh); with the children, whether any controller below has.
    virtual bool hasWorkInFlight() const { return needsRefreshData(); }
    bool hasWorkInFlightIncludeChildren() const;
    // Where a controller queues its calculations; the base does nothing.
    virtual void refreshDataForView() {}
    // Told before the environment goes away; the base drops a refresh still waiting for the old
    // queue and passes it to every child controller.
    virtual void calculationEnvironmentWillBecomeInvalid();
    // False lets a controller refresh even when its environment went away before the refresh.
    virtual bool refreshDataForViewRequiresCalculationEnvironment() const { return true; }

    // ---- Document and presentation ----
    // The controller that presents this one as a sheet or popover, if any.
    ORVViewController* presentingViewController() const { return m_presentingViewController; }
    void setPresentingViewController(ORVViewController* presenting) { m_presentingViewController = presenting; }
    // The document of the window that shows this controller's view (of the presenting controller's
    // view for sheets and popovers); null when the view is not loaded or not in a document window.
    ORVDocument* document();
    // How the page writes: through its document (ORVPageWriteAccess), and once it has been shown
    // in a document's window through that document alone, also after the document went away (so a
    // closing document refuses in words); only a page never shown in one writes in its
    // calculation environment.
    const ORVPageWriteAccess& writeAccess();

    // ---- Editing ----
    // An editor began or ended editing inside this controller; the parent hears it too.
    virtual void objectDidBeginEditing(ORVMAssistantEditor* editor);
    virtual void objectDidEndEditing(ORVMAssistantEditor* editor);
    const QList<ORVMAssistantEditor*>& editors() const { return m_editors; }
    // Commits every registered editor; false at the first that refuses.
    bool commitEditing() override;
    // Asks the editors in turn; `didCommit` hears once whether all committed.
    void commitEditingWithDelegate(CommitCompletion didCommit) override;
    void discardEditing() override;

private:
    void commitNextEditor(QList<ORVMAssistantEditor*> remaining, CommitCompletion didCommit);

    mutable std::recursive_mutex m_refreshMutex;
    bool m_needsRefreshData = false;
    QPointer<ORVViewController> m_presentingViewController;
    QList<ORVMAssistantEditor*> m_editors;
    std::optional<ORVPageWriteAccess> m_writeAccess;
};
