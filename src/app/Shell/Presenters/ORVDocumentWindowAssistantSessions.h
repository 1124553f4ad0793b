#pragma once
// What the document window's assistant commands need of the model and of the application's
// session factory: the sessions the commands' requests name (made by the factory's typed makers,
// the export's and the report setup's makers lent through the environment), the contexts and
// queues the assistants work with, what a new budget's assistant starts from, the report a report
// setup built, and the source-list items of what an assistant made. Main thread only; a null
// document gives no contexts, no queues and no sessions.
#include "platform/Date.h"
#include "platform/Error.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingBudget;
class ORVCAccountingContext;
class ORVDocument;
class ORVFOperationQueue;
class ORVMAssistantSession;

namespace ORVDocumentWindowAssistantSessions {

// One command's assistant: the maker that makes its session, its resource, the context and queue
// it works with and the maker's other arguments by name.
struct Request {
    QString maker;
    QString resource;
    std::shared_ptr<ORVCAccountingContext> context;
    std::shared_ptr<ORVFOperationQueue> queue;
    QVariantMap arguments;
};

// The makers the commands call on the factory directly (they are not in its table).
inline const QString remindersMaker = QStringLiteral("sessionForConfirmScheduledTransactionWithDocument:operationQueue:");
inline const QString costBasisMaker = QStringLiteral("sessionForSecurityCostBasisFixUpForAccountID:accountingContext:operationQueue:");
inline const QString reportSetupMaker = QStringLiteral("sessionForReportSetUp:accountingContext:");
// The new-payment maker of the factory's table (argument "accountID", empty: the user chooses).
inline const QString paymentMaker = QStringLiteral("sessionForPaymentWithDocument:account:");

// Whether the application's factory has the maker of that name for the window's commands.
bool factoryMakesSessionsFor(const QString& maker);
// Whether a session can be made for the maker in the document: the export's and the report setup's
// makers when the environment lends them, the factory's when it is the application's.
bool canMakeSession(ORVDocument* document, const QString& maker);
// The session the request names; null when nothing makes it.
std::shared_ptr<ORVMAssistantSession> makeSession(ORVDocument* document, const Request& request);

// A main-queue child of the context (null without one).
std::shared_ptr<ORVCAccountingContext> makeChildContext(const std::shared_ptr<ORVCAccountingContext>& context);
// Whether the document has an engine, and the engine's queues and main-queue context.
bool hasEngine(ORVDocument* document);
std::shared_ptr<ORVFOperationQueue> makeInputQueue(ORVDocument* document);
std::shared_ptr<ORVFOperationQueue> makeCalculationQueue(ORVDocument* document);
std::shared_ptr<ORVCAccountingContext> mainContext(ORVDocument* document);

// The source-list item of the first account the session created, as `context` has it (invalid
// when there is none).
QVariant createdAccountItem(ORVDocument* document, const std::shared_ptr<ORVCAccountingContext>& context,
                            const ORVMAssistantSession& session);

// A new budget named `name` in the document's display currency and `work`'s fiscal year, inserted
// into `child`, and the start of the current fiscal month it takes effect from; none when either
// cannot be made.
struct NewBudget {
    std::shared_ptr<ORVCAccountingBudget> budget;
    QString budgetID;
    orv::Date effectiveDate;
};
std::optional<NewBudget> insertNewBudget(ORVDocument* document, const std::shared_ptr<ORVCAccountingContext>& work,
                                         const std::shared_ptr<ORVCAccountingContext>& child, const QString& name);
// The budget's source-list item as `context` has it (invalid without a maker).
QVariant budgetItem(ORVDocument* document, const std::shared_ptr<ORVCAccountingContext>& context,
                    const std::shared_ptr<ORVCAccountingBudget>& budget);
// Asks over the assistant whether the budget being set up may go.
void askBeforeClosingBudgetAssistant(ORVMAssistantSession* closing, ORVDocument* document, std::function<void(bool)> reply);

// The definition the report setup session built, saved as a report in `context` (its name
// numbered when another report has it); the report's id, or empty with the reason in words.
QString insertCreatedReport(const std::shared_ptr<ORVCAccountingContext>& context, const ORVMAssistantSession& session, orv::Error* error);
// The saved report's source-list item as `context` has it (invalid when it is not there).
QVariant savedReportItem(ORVDocument* document, const std::shared_ptr<ORVCAccountingContext>& context, const QString& reportID);

} // namespace ORVDocumentWindowAssistantSessions
