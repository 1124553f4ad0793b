/*
 * Keeps the owner in a proxy that is installed in the base class only between layoutForPrinting
 * and donePrinting. The two calls must come in pairs, around each run.
 */
#include "MacOSSupport/Printing/ORVMLayoutPrintRootView.h"

#include <cmath>

ORVMLayoutPrintRootView::ORVMLayoutPrintRootView(QWidget* parent) : ORVMLayoutRootView(parent) {}

std::shared_ptr<ORVMLayoutPrintingPrimitiveOwnerProxy> ORVMLayoutPrintRootView::printingPrimitiveOwner()
{
    if (!m_proxy)
        m_proxy = std::make_shared<ORVMLayoutPrintingPrimitiveOwnerProxy>();
    return m_proxy;
}

void ORVMLayoutPrintRootView::setPrimitiveOwner(const orv::ObjectRef& owner)
{
    printingPrimitiveOwner()->setPrimitiveOwner(owner);
}

void ORVMLayoutPrintRootView::layoutForPrinting()
{
    // Calls the base class by name: the override above would merely store the proxy inside itself.
    ORVMLayoutRootView::setPrimitiveOwner(printingPrimitiveOwner());
    setNeedsPrimitiveLayout();
    // The page and content sizes read below exist only after this layout.
    updatePrimitiveLayoutIfNeeded();
    if (paginate()) {
        const QSizeF pages = paginatedSize();
        resize(int(std::ceil(pages.width())), int(std::ceil(pages.height())));
    } else if (const std::optional<double> height = intrinsicHeight()) {
        // Without pages, a minimum width takes precedence over the current one. Sizes are rounded
        // up, so 612.3 becomes 613 and nothing is cut off.
        resize(minimumWidth() > 0 ? int(std::ceil(minimumWidth())) : width(), int(std::ceil(*height)));
    }
    // Settles whatever layout the new size calls for before printing starts.
    updatePrimitiveLayoutIfNeeded();
}

void ORVMLayoutPrintRootView::donePrinting()
{
    // The proxy still holds the real owner, so a later run can install it again.
    ORVMLayoutRootView::setPrimitiveOwner(nullptr);
}

void ORVMLayoutPrintRootView::orvmPrintOperationDidRun(ORVMLayoutPrintOperation* operation, bool success, void* contextInfo)
{
    donePrinting();
    // Taken first, so that a callback that starts another run sets its own.
    const DidPrintCallback callback = std::exchange(m_didPrint, {});
    if (callback)
        callback(operation, success, contextInfo);
}
