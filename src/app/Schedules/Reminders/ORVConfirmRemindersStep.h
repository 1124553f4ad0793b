#pragma once
// The confirm screen of the reminders assistant: the provisional transactions the fetch made, in a
// register table ("confirm-reminders-line-item-table", in the reminder style, oldest first) with
// the sections Overdue, Upcoming and Later. The user selects rows and posts them, skips them,
// prints checks for them or pays them online (on while a reminder's account pays bills and money
// leaves it; selected rows of which none can be paid are refused in words; the payment assistant
// runs over the screen and the rows it scheduled a payment for are posted), may edit a row
// in place first, and finishes with Done: every provisional transaction not posted is deleted and
// the session's context is committed to the document's store. Cancel drops the session's context
// with everything in it. The table reads the session's reminders data through its filter of the
// register model (ORVConfirmRemindersTableSource). Main thread only.
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

#include <QPointer>

#include <functional>
#include <memory>

class ORVCAccountingContext;
class ORVConfirmRemindersTableSource;
class ORVCAccountingTransaction;
class ORVDocument;
class ORVMAssistantWindowController;
class ORVRemindersAssistantSessionData;

class ORVConfirmRemindersStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    using LineItemRef = std::shared_ptr<ORVCAccountingLineItem>;
    using TransactionRef = std::shared_ptr<ORVCAccountingTransaction>;
    // The bill-payment assistant for line items of the document: the application's session
    // factory's unless a test sets its own. Its session lists the payments it scheduled under
    // "pendingPaymentIdsForLineItems" (line item id to payment id).
    using PaymentSessionMaker = std::function<ORVMAssistantSessionPtr(ORVDocument* document, const ORVLineItemTableLineItems& lineItems)>;
    // Deletes one provisional transaction at Done (tests make it fail).
    using TransactionDeleter = std::function<bool(ORVCAccountingContext& context, const TransactionRef& transaction, orv::Error* error)>;

    static inline const QString tableLayoutName = QStringLiteral("confirm-reminders-line-item-table");
    static inline const QString tablePrimitiveIdentifier = QStringLiteral("line-item-table");
    static inline const QString pendingPaymentIdsForLineItemsKey = QStringLiteral("pendingPaymentIdsForLineItems");

    explicit ORVConfirmRemindersStep(const QVariantMap& params);
    ~ORVConfirmRemindersStep() override;
    QString className() const override { return QStringLiteral("ORVConfirmRemindersStep"); }

    static void setPaymentSessionMaker(PaymentSessionMaker maker);
    static ORVMAssistantSessionPtr makePaymentSession(ORVDocument* document, const ORVLineItemTableLineItems& lineItems);
    // Whether Pay Online is on: a document's session, no payment running, and a reminder that can
    // be paid online.
    bool canPayOnline() const;
    static void setTransactionDeleter(TransactionDeleter deleter);

    // ---- Screen ----
    void didLoadScreen() override;
    void willUnloadScreen() override;
    void updateScreen() override;
    bool shouldAdvanceOnSessionResume() override { return true; }
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    const ORVLineItemTablePrimitivePtr& lineItemPrimitive() const { return m_lineItemPrimitive; }

    // ---- Actions (each on the selected rows; with none it beeps) ----
    void postTransaction();
    void skipTransaction();
    void printCheckForTranscation();
    void billPayTransaction();
    void performDone();

    // Drops line items no longer in the session's context, then reloads every section.
    void reloadAllSections();

    // What the table's filter reads: the session's context and its reminders data; none without a session.
    std::shared_ptr<ORVCAccountingContext> sessionContext() const;
    std::shared_ptr<ORVRemindersAssistantSessionData> remindersData() const;
    // Shows why a change could not be made, on the assistant's window.
    void presentError(const orv::Error& error);

private:
    // The selection, or none after a beep.
    std::optional<ORVLineItemTableLineItems> selectionOrBeep();
    // Moves the line item's schedule past its event (posted or skipped); false after showing why not.
    bool processEventOfLineItem(const LineItemRef& lineItem);
    void markPosted(const ORVLineItemTableLineItems& lineItems);
    void reloadAndClearSelection();
    void updateSnapshotLines();
    QWidget* stepWindow() const;
    static void fillFloatingColumnHeader(ORVLineItemTablePrimitive& table, const QColor& color);
    bool deleteProvisionalTransactions(orv::Error* error);
    // Saves the settings staged in the session's context (a first check setup) on their own.
    orv::Error saveStagedSettings(const std::shared_ptr<ORVCAccountingContext>& context) const;
    static orv::Error commitSession(const ORVMAssistantSession& session, const std::shared_ptr<ORVCAccountingContext>& context);

    std::shared_ptr<ORVConfirmRemindersTableSource> m_tableSource;
    ORVLineItemTablePrimitivePtr m_lineItemPrimitive;
    ORVCLayoutPrimitivePtr m_tableRoot;
    std::unique_ptr<ORVMAssistantWindowController> m_paymentWindow;
};
