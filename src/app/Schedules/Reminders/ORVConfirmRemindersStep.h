#pragma once
// The confirm screen of the reminders assistant: the provisional transactions the fetch made, in a
// register table ("confirm-reminders-line-item-table", in the reminder style, oldest first) with
// the sections Overdue, Upcoming and Later. The user selects rows and posts them, skips them,
// prints checks for them or pays them online (on while a reminder's account pays bills and money
// leaves it; selected rows of which none can be paid are refused in words; the payment assistant
// runs over the screen and the rows it scheduled a payment for are posted), may edit a row in place
// (an edited row is entered: Done posts it as edited unless it was skipped), and finishes with
// Done: every provisional transaction not posted is deleted and the session's context is committed
// through the document's write bracket. A skip deletes its provisional transaction at once, so the
// balances of the rows after it follow. Cancel drops the session's context with everything in it.
// The table reads the session's reminders data through its filter of the
// register model (ORVConfirmRemindersTableSource). Main thread only.
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

#include <QPointer>
#include <QSet>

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
    // Notes the provisional transactions an edit in place changed: a row edited as the user wrote
    // it is entered, so Done posts it (its event processed) unless it was skipped meanwhile.
    void noteEditedTransactions(const QSet<QString>& transactionIDs);
    // The ids of the provisional transactions an editing context changed (a line's running
    // balance, a cache, is no change).
    static QSet<QString> editedTransactionIDs(const ORVCAccountingContext& editing);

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
    // False when an event could not be processed (after showing why).
    bool markPosted(const ORVLineItemTableLineItems& lineItems);
    // Posts the rows edited in place that are still shown; false after showing why not.
    bool postEditedRows();
    // Deletes the skipped rows' provisional transactions at once, their accounts' balances held
    // meanwhile, so the later rows' balances leave them out; false after showing why not.
    bool deleteSkippedTransactions(const ORVLineItemTableLineItems& lineItems);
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
    QSet<QString> m_editedTransactionIDs;
};
