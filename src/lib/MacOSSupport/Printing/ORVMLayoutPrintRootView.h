#pragma once
// A root view for printing a screen's layout: it takes the screen's owner but keeps it in an
// owner proxy until printing starts, so its primitives stay unconfigured until then and are
// configured for printing (not for the screen) while it prints. Made off screen with pagination on
// and the page size of the printer.
//
// configured-off -> layoutForPrinting (proxy installed, laid out in pages, sized to all pages)
// -> donePrinting (proxy removed, primitives deconfigured). Each run lays out from scratch.

#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintingPrimitiveOwnerProxy.h"

#include <functional>

class ORVMLayoutPrintOperation;

class ORV_MACOS_SUPPORT_EXPORT ORVMLayoutPrintRootView : public ORVMLayoutRootView {
    Q_OBJECT
public:
    // Told when a print run has ended: the operation, whether it printed, the caller's context.
    using DidPrintCallback = std::function<void(ORVMLayoutPrintOperation*, bool success, void* contextInfo)>;

    explicit ORVMLayoutPrintRootView(QWidget* parent = nullptr);

    // The proxy holding the real owner (made on first use).
    std::shared_ptr<ORVMLayoutPrintingPrimitiveOwnerProxy> printingPrimitiveOwner();
    // Keeps the owner in the proxy without installing it.
    void setPrimitiveOwner(const orv::ObjectRef& owner) override;

    const DidPrintCallback& didPrintCallback() const { return m_didPrint; }
    void setDidPrintCallback(DidPrintCallback callback) { m_didPrint = std::move(callback); }

    // Installs the proxy as owner (configuring the primitives for printing), lays out at once and
    // takes the size of the laid-out content (all pages when paginated).
    void layoutForPrinting();
    // Removes the owner, which deconfigures the primitives.
    void donePrinting();
    // The end of a modal print run: restores the screen state, then tells the callback once.
    void orvmPrintOperationDidRun(ORVMLayoutPrintOperation* operation, bool success, void* contextInfo);

private:
    std::shared_ptr<ORVMLayoutPrintingPrimitiveOwnerProxy> m_proxy;
    DidPrintCallback m_didPrint;
};
