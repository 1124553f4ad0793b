#pragma once
// The application's assistant session factory: one maker per kind of assistant. Each maker names
// the assistant's resources, makes or takes the accounting context and the operation queue the
// steps work with, and puts the session data in place.
//
// The application makes its factory at start-up, before anything can ask, so it is the shared
// factory of the Finance library that every library reaches. The makers that code outside the
// application asks for by name are registered in the base's table under the names of
// ORVAssistantSessionMakers.h, each with the signature written beside it (the caller names
// ORVMAssistantSession as the session type and passes exactly those argument types); the
// application's own code calls the typed makers on `applicationFactory()` instead.
//
//   ORVSAssistantSessionFactory::sharedAssistantSessionFactory().makeSession<ORVMAssistantSession>(
//       ORVAssistantSessionMakers::documentStatus, document);
//
// Session makers run on the main thread. A null document gives no contexts and no queues.
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionMakers.h"
#include "Shell/Public/ORVDocumentSetup.h"

#include "Finance/Assistants/ORVSAssistantSessionFactory.h"
#include "platform/Date.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <memory>

class ORVCAccountingBudgetItemEditor;
class ORVCAccountingOFXPayment;
class ORVCAccountingScheduleSet;
class ORVFOperationQueue;

// The session-data keys the makers write besides the shared ones.
namespace ORVAssistantSessionDataKeys {
inline const QString accountConfiguration = QStringLiteral("accountConfiguration");
inline const QString selectedPrimaryAccountID = QStringLiteral("selectedPrimaryAccountID");
inline const QString suppressManualSelection = QStringLiteral("accountProviderSelectionStepSuppressManualSelection");
inline const QString allowedAccountClasses = QStringLiteral("allowedAccountClasses");
inline const QString currentAccountIDToAssociate = QStringLiteral("currentAccountIDToAssociate");
inline const QString selectedAccountIDs = QStringLiteral("selectedAccountIDs");
inline const QString likelyMoreScreens = QStringLiteral("likelyMoreScreens");
inline const QString selectedAccountID = QStringLiteral("selectedAccountID");
inline const QString sourceFileURLs = QStringLiteral("sourceFileURLs");
inline const QString createsNewAccounts = QStringLiteral("createsNewAccounts");
inline const QString autoMatchTransfers = QStringLiteral("autoMatchTransfers");
inline const QString applyTemplateImportRules = QStringLiteral("applyTemplateImportRules");
inline const QString useImportedBankCategories = QStringLiteral("useImportedBankCategories");
inline const QString costBasisFixupAccount = QStringLiteral("ORVCostBasisFixupAccount");
inline const QString costBasisSecurityCurrencyInfo = QStringLiteral("ORVCostBasisSecurityCurrencyInfo");
inline const QString loanConfiguration = QStringLiteral("loanConfiguration");
inline const QString editingExistingBudget = QStringLiteral("editingExistingBudget");
inline const QString budgetID = QStringLiteral("budgetID");
inline const QString effectiveDate = QStringLiteral("effectiveDate");
inline const QString preferredTransactionTypeID = QStringLiteral("preferredTransactionTypeID");
inline const QString editingMode = QStringLiteral("editingMode");
inline const QString scheduleSet = QStringLiteral("scheduleSet");
inline const QString editingExistingTemplate = QStringLiteral("editingExistingTemplate");
inline const QString budgetItemEditor = QStringLiteral("budgetItemEditor");
inline const QString isExpense = QStringLiteral("isExpense");
inline const QString goalConfiguration = QStringLiteral("goalConfiguration");
inline const QString goalPersonConfiguration = QStringLiteral("goalPersonConfiguration");
inline const QString goalSpouseConfiguration = QStringLiteral("goalSpouseConfiguration");
// The bill payments: the payment a cancel assistant cancels (the OFX payment, an object of the
// session's context); the register line items a payment session pays, and which line item (its
// unique id) each payment the bank scheduled belongs to (line-item id -> payment id, strings).
inline const QString canceledPayment = QStringLiteral("canceledPayment");
inline const QString selectedPaymentLineItems = QStringLiteral("selectedPaymentLineItems");
inline const QString pendingPaymentIdsForLineItems = QStringLiteral("pendingPaymentIdsForLineItems");
} // namespace ORVAssistantSessionDataKeys

Q_DECLARE_METATYPE(std::shared_ptr<ORVCAccountingScheduleSet>)
Q_DECLARE_METATYPE(std::shared_ptr<ORVCAccountingBudgetItemEditor>)

class ORVAssistantSessionFactory : public ORVSAssistantSessionFactory {
public:
    using SessionRef = ORVMAssistantSessionPtr;
    using ContextRef = std::shared_ptr<ORVCAccountingContext>;
    using QueueRef = std::shared_ptr<ORVFOperationQueue>;
    using AuthenticationControllerRef = std::shared_ptr<ORVSAuthenticationController>;

    // Registers the makers of the table under their names, with the factory itself as their
    // target. The environment gives the clock (the new budget's date) and the settings (the
    // import switches).
    explicit ORVAssistantSessionFactory(ORVApplicationEnvironment environment = {});
    ~ORVAssistantSessionFactory() override;

    // The application's factory: the shared one, which the application makes first thing; null in
    // a process whose shared factory is another (a library's tests). The application's code calls
    // its makers directly rather than by their names in the table.
    static ORVAssistantSessionFactory* applicationFactory();
    // The application's factory; where there is none, one factory of the standard environment
    // made on first use that lives as long as the process. For the makers a presenter calls
    // whether or not the application made the shared factory.
    static ORVAssistantSessionFactory& applicationOrFallback();

    const ORVApplicationEnvironment& environment() const { return m_environment; }

    // ---- Documents and accounts ----
    // The new document's setup: a new writable main-queue context and input queue of its engine,
    // the document, the application image as watermark and the configuration (none for a plain
    // new document).
    SessionRef sessionForDocumentSetup(ORVDocument* document, const ORVDocumentConfigurationRef& configuration) const;
    SessionRef sessionForDocumentStatus(ORVDocument* document) const;
    // The account setup in the caller's context: the configuration (an account configuration, or
    // the file import's; none: a fresh one on first read) handed on unread, and the classes the new
    // account may have (none: every class).
    SessionRef sessionForAccountSetup(const QVariant& configuration, const QList<quint64>& allowedClasses, ORVDocument* document,
                                      const ContextRef& context) const;
    SessionRef sessionForAccountConnectionStatus(const QString& primaryAccountID, ORVDocument* document, const ContextRef& context) const;
    // The multiple-selection flag is for the step that lists the accounts; it does not reach the
    // session data.
    SessionRef sessionForSelectAssociatableAccounts(const QString& accountID, const QList<quint64>& allowedClasses,
                                                    bool allowMultipleSelection, const QStringList& selectedAccountIDs,
                                                    ORVDocument* document, const ContextRef& context) const;
    SessionRef sessionForCollectAddress(const QString& accountID, bool moreComing, ORVDocument* document, const ContextRef& context) const;

    // ---- Service account and sync ----
    SessionRef sessionForIdentityDetails(const AuthenticationControllerRef& controller, const QueueRef& queue) const;
    SessionRef sessionForIdentityLogin(const AuthenticationControllerRef& controller, const QueueRef& queue) const;
    // The development login test of every direct-access site ("orv-bankservices-login-test"): the
    // document and its sign-in, the context and queue given.
    SessionRef sessionForBankServicesLoginTest(ORVDocument* document, const ContextRef& context, const QueueRef& queue) const;
    SessionRef sessionForSyncSetup(ORVDocument* document, const ContextRef& context, const QueueRef& queue) const;
    SessionRef sessionForSyncStatus(ORVDocument* document, const ContextRef& context, const QueueRef& queue) const;
    SessionRef sessionForSyncOptions(ORVDocument* document, const ContextRef& context, const QueueRef& queue) const;
    SessionRef sessionForSyncDocuments(ORVDocument* document, const ContextRef& context, const QueueRef& queue) const;
    // Without a document: a queue of its own and the controller given.
    SessionRef sessionForSyncDocuments(const AuthenticationControllerRef& controller) const;

    // ---- Import, investments, loans ----
    // The import switches are the settings' at this moment.
    SessionRef sessionForFileImport(const QList<QUrl>& files, const QString& preferredAccountID, const ContextRef& context,
                                    const QueueRef& queue) const;
    SessionRef sessionForSecurityCostBasisFixUp(const QString& accountID, const ContextRef& context, const QueueRef& queue) const;
    SessionRef sessionForAddingSecurityPositions(const QVariant& currencyInfo, const ContextRef& context, const QueueRef& queue) const;
    SessionRef sessionForLoanConfiguration(const QVariant& configuration, const ContextRef& context) const;

    // ---- Budgets and schedules ----
    // Inserts "My Budget" (display currency, the context's fiscal boundary) into the caller's
    // context, uncommitted, effective from the start of the current fiscal month.
    SessionRef sessionForBudgetSetup(ORVDocument* document, const ContextRef& context) const;
    // Asks before the assistant closes whether the changes may be discarded.
    SessionRef sessionForBudgetSetup(const QString& budgetID, orv::Date effectiveDate, ORVDocument* document,
                                     const ContextRef& context) const;
    SessionRef sessionForBudgetConfiguration(const QString& budgetID, bool exists, orv::Date effectiveDate, const ContextRef& context,
                                             const QueueRef& queue) const;
    SessionRef sessionForEditScheduleSet(const std::shared_ptr<ORVCAccountingScheduleSet>& scheduleSet, int editingMode, bool existing,
                                         const QString& preferredTransactionTypeID, const QueueRef& queue) const;
    SessionRef sessionForBudgetItemEditor(const std::shared_ptr<ORVCAccountingBudgetItemEditor>& editor, bool expense,
                                          const QueueRef& queue) const;
    SessionRef sessionForBudgetCashFlowDistribution(const QString& budgetID, orv::Date effectiveDate, const ContextRef& context,
                                                    const QueueRef& queue) const;
    // The reminders assistant works in `context` (a work context from the document's door, whose
    // Done commits through the write bracket); without one, in a root context of the engine.
    SessionRef sessionForConfirmScheduledTransactions(ORVDocument* document, const QueueRef& queue,
                                                      const ContextRef& context = nullptr) const;

    // ---- Bill payments ----
    // The cancel assistant ("payment-cancel") of a payment the bank has scheduled: a main-queue
    // child of the payment's context, the payment looked up there by its id as "canceledPayment",
    // a new input queue of the document's engine, the document. Null without a payment, or when
    // the payment has no context.
    SessionRef sessionForPaymentCancellation(ORVDocument* document, const std::shared_ptr<ORVCAccountingOFXPayment>& payment) const;

    // ---- Goals ----
    SessionRef sessionForGoalSetup(const QVariant& configuration, const ContextRef& context) const;
    SessionRef sessionForGoalBenefitsSetup(const QVariant& personConfiguration, const QVariant& spouseConfiguration,
                                           const ContextRef& context) const;

    // The texts of the question asked before an existing budget's assistant closes.
    static QString budgetCloseMessage();
    static QString budgetCloseInformativeText();
    static QStringList budgetCloseButtons();
    // Asks that question over the closing assistant (the document's sheet window while the
    // assistant has no window), through the document's presenter; `reply` hears true for the
    // first button, "Discard Changes".
    static void askBeforeClosingBudgetAssistant(ORVMAssistantSession* closing, ORVDocument* document,
                                                const ORVApplicationEnvironment& environment, std::function<void(bool)> reply);

private:
    void registerMakers();
    // A session from the resource, with the context and queue set.
    static SessionRef sessionFromResource(const QString& resource, const ContextRef& context, const QueueRef& queue);
    SessionRef makeSyncSession(const QString& resource, ORVDocument* document, const ContextRef& context, const QueueRef& queue) const;

    ORVApplicationEnvironment m_environment;
};
