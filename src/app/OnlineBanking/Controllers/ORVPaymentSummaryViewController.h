#pragma once
// The Payments page: the layout "payment-summary" (root "main") with the table of the bill
// payments the bank has for the document's active payment services (payee, paying account, due
// date, amount, status), the column headers that sort it (the primary column again reverses the
// order), a detail button in each row that shows the payment in a popover, and a cancel button
// that opens the cancel assistant for a payment still being processed. Rows are never selected;
// only the two buttons of a row react to the mouse. Without payments the page shows the
// "empty-payment-table-message" primitive's text.
//
// The rows are snapshots that the presenter reads through the document's access; they are read
// again whenever the page is about to be shown, the document changes or an item is loaded.
// Main thread only.
#include "OnlineBanking/Presenters/ORVPaymentRepresentedObject.h"
#include "OnlineBanking/Presenters/ORVPaymentSummaryRows.h"

#include "SourceList/Public/ORVLayoutViewController.h"

#include "MacOSSupport/Popovers/ORVMPopoverViewController.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class ORVCLayoutTablePrimitive;
class ORVMAssistantWindowController;

class ORVPaymentSummaryTableSource;

class ORVPaymentSummaryViewController : public ORVLayoutViewController, public ORVDisplayableItemContentViewController {
    Q_OBJECT
public:
    explicit ORVPaymentSummaryViewController(QObject* parent = nullptr);
    ~ORVPaymentSummaryViewController() override;

    QString primtiveFileName() const override { return QStringLiteral("payment-summary"); }
    QString rootPrimtiveIdentifier() const override { return QStringLiteral("main"); }

    ORVDisplayableItem displayableItem() const override;
    void loadDataForDisplayableItem(const ORVDisplayableItem& item) override;
    bool selectInitialFirstResponder() override { return ORVLayoutViewController::selectInitialFirstResponder(); }

    const QList<ORVPaymentRepresentedObjectRef>& orderedPayments() const { return m_orderedPayments; }
    const QList<ORVPaymentSortDescriptor>& sortDescriptors() const;
    bool supportsPayments() const;
    const std::shared_ptr<ORVCLayoutTablePrimitive>& tablePrimitive() const { return m_tablePrimitive; }
    qint64 refreshCount() const { return m_refreshCount; }
    // The copy of the empty-table message the layout holds, taken when the primitives load.
    const ORVCLayoutPrimitivePtr& emptyPaymentTablePrimitive() const { return m_emptyPaymentTablePrimitive; }

    // ---- Commands ----
    void toggleSort(ORVPaymentSortKey key);
    // The new-payment assistant; off while its resources are not part of the program.
    bool canMakeNewPayment() const;
    void makeNewPayment();
    // Opens the cancel assistant for a payment still being processed; any other row does nothing.
    void cancelPayment(const ORVPaymentRepresentedObjectRef& row);
    // The payment's details in a transient popover beside `anchor`, preferring its right edge.
    void showPaymentDetail(const ORVPaymentRepresentedObjectRef& row, QWidget* anchor);
    ORVMPopoverViewController* detailPopover() const { return m_detailPopover; }

    // How an assistant is shown (tests replace it): by default a sheet of the document's window.
    using AssistantPresenter = std::function<void(ORVPaymentSummaryViewController* page, ORVMAssistantWindowController* assistant)>;
    static void setAssistantPresenter(AssistantPresenter presenter);

    void refreshDataForView() override;
    void calculationEnvironmentWillBecomeInvalid() override;
    void primitivesDidLoad(const std::optional<PrimitiveTable>& primitives) override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    QVariant ownerValueForKey(const QString& key) const override;
    static const ORVCLayoutOwnerBindings<ORVPaymentSummaryViewController>& ownerBindings();

signals:
    void refreshed();

protected:
    void viewWillAppear() override;
    void viewDidDisappear() override;

private:
    void registerActions();
    ORVPaymentSummaryRows& rows();
    void rebuildOrderedPayments();
    void reloadTable();
    void ownerKeysChanged(const QStringList& keys);
    void updateSnapshotLines();
    void presentAssistant(ORVMAssistantWindowController* assistant);
    QString headerTitle(ORVPaymentSortKey key, const char* title) const;

    std::optional<ORVPaymentSummaryRows> m_rows;
    QList<ORVPaymentRepresentedObjectRef> m_orderedPayments;
    std::shared_ptr<ORVPaymentSummaryTableSource> m_tableSource;
    std::shared_ptr<ORVCLayoutTablePrimitive> m_tablePrimitive;
    ORVCLayoutPrimitivePtr m_emptyPaymentTablePrimitive;
    QPointer<ORVMPopoverViewController> m_detailPopover;
    bool m_refreshWaitsForTable = false;
    qint64 m_refreshCount = 0;
};
