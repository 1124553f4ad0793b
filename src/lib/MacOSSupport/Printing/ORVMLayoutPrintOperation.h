#pragma once
// The print operation of a layout: it wraps the operation that does the printing, and for both
// runs first lays the print root view out for printing (owner proxy installed, pages made), then
// restores the screen state: the synchronous run before it returns, the modal run before it tells
// the caller that it has ended. A view that is no print root view is printed as it is.

#include "MacOSSupport/ORVMacOSSupportExport.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintRootView.h"
#include "MacOSSupport/Printing/ORVMPrintOperation.h"

class ORV_MACOS_SUPPORT_EXPORT ORVMLayoutPrintOperation : public QObject {
    Q_OBJECT
public:
    // A new operation printing `view` onto `printer` (neither owned).
    static ORVMLayoutPrintOperation* layoutPrintOperationWithView(ORVMLayoutRootView* view, QPrinter* printer, QObject* parent = nullptr);

    ORVMPrintOperation* embeddedOperation() const { return m_embedded; }
    void setEmbeddedOperation(ORVMPrintOperation* operation) { m_embedded = operation; }

    // Passed on to the embedded operation.
    ORVMLayoutRootView* view() const { return m_embedded ? m_embedded->view() : nullptr; }
    QPrinter* printInfo() const { return m_embedded ? m_embedded->printer() : nullptr; }
    QString jobTitle() const { return m_embedded ? m_embedded->jobTitle() : QString(); }
    void setJobTitle(const QString& title);
    bool showsPrintPanel() const { return m_embedded && m_embedded->showsPrintPanel(); }
    void setShowsPrintPanel(bool shows);
    bool showsProgressPanel() const { return m_embedded && m_embedded->showsProgressPanel(); }
    void setShowsProgressPanel(bool shows);
    QWidget* printPanel() const { return m_embedded ? m_embedded->printPanel() : nullptr; }
    QPair<int, int> pageRange() const { return m_embedded ? m_embedded->pageRange() : QPair<int, int>(1, 0); }
    int currentPage() const { return m_embedded ? m_embedded->currentPage() : 0; }
    // Lays the view out for printing, prints it and restores it; false (with the error) when
    // nothing was printed.
    [[nodiscard]] bool runOperation(orv::Error* error);

    // Lays the view out for printing, runs the embedded operation as a sheet on `window`, and when
    // it has ended restores the view and calls `callback` with this operation, the outcome and
    // `contextInfo`.
    void runOperationModalForWindow(QWidget* window, ORVMLayoutPrintRootView::DidPrintCallback callback, void* contextInfo);

private:
    explicit ORVMLayoutPrintOperation(QObject* parent) : QObject(parent) {}
    QPointer<ORVMPrintOperation> m_embedded;
};
