/*
 * Wraps a print operation so that a print root view is laid out for paper before the run and put
 * back afterwards. Settings and state live in the embedded operation, and so does the view, which
 * is reached through it. The synchronous run restores the view itself, while the modal run leaves
 * that to the view's orvmPrintOperationDidRun.
 */
#include "MacOSSupport/Printing/ORVMLayoutPrintOperation.h"

ORVMLayoutPrintOperation* ORVMLayoutPrintOperation::layoutPrintOperationWithView(ORVMLayoutRootView* view, QPrinter* printer,
                                                                                 QObject* parent)
{
    auto* operation = new ORVMLayoutPrintOperation(parent);
    // A child of the wrapper, so it is deleted along with it.
    operation->m_embedded = new ORVMPrintOperation(view, printer, operation);
    return operation;
}

void ORVMLayoutPrintOperation::setJobTitle(const QString& title)
{
    if (m_embedded)
        m_embedded->setJobTitle(title);
}

void ORVMLayoutPrintOperation::setShowsPrintPanel(bool shows)
{
    if (m_embedded)
        m_embedded->setShowsPrintPanel(shows);
}

void ORVMLayoutPrintOperation::setShowsProgressPanel(bool shows)
{
    if (m_embedded)
        m_embedded->setShowsProgressPanel(shows);
}

bool ORVMLayoutPrintOperation::runOperation(orv::Error* error)
{
    if (!m_embedded)
        return orv::setError(error,
                             orv::Error::make(ORVMPrintingErrorDomain, ORVMPrintingNoPagesError, QStringLiteral("No print operation")));
    // Laid out for printing as the modal run does (configured for paper, in pages), and back to
    // the screen state before the caller hears.
    auto* view = qobject_cast<ORVMLayoutPrintRootView*>(this->view());
    // Another kind of root view has no printing layout to set up or undo.
    if (!view)
        return m_embedded->runOperation(error);
    view->layoutForPrinting();
    const bool printed = m_embedded->runOperation(error);
    // Runs after a failure too, so the view never stays configured for paper.
    view->donePrinting();
    return printed;
}

void ORVMLayoutPrintOperation::runOperationModalForWindow(QWidget* window, ORVMLayoutPrintRootView::DidPrintCallback callback,
                                                          void* contextInfo)
{
    auto* view = qobject_cast<ORVMLayoutPrintRootView*>(this->view());
    if (view) {
        view->layoutForPrinting();
        // The view keeps the callback until the run ends, then calls it after restoring itself.
        view->setDidPrintCallback(std::move(callback));
    }
    if (!m_embedded) {
        if (view)
            view->orvmPrintOperationDidRun(this, false, contextInfo);
        return;
    }
    // The sheet ends long after this function has returned, so both objects are held weakly and
    // the view is checked before use.
    const QPointer<ORVMLayoutPrintOperation> self(this);
    const QPointer<ORVMLayoutPrintRootView> printView(view);
    // Without a print root view there is nothing to restore and nobody to hand the callback.
    ORVMLayoutPrintRootView::DidPrintCallback direct = view ? ORVMLayoutPrintRootView::DidPrintCallback() : std::move(callback);
    m_embedded->runOperationModal(window, [self, printView, direct, contextInfo](bool success) {
        if (printView)
            printView->orvmPrintOperationDidRun(self, success, contextInfo);
        else if (direct)
            direct(self, success, contextInfo);
    });
}
