/*
 * Runs each report calculation as a block on one lazily made child context and turns whatever goes
 * wrong, a missing context or a thrown exception, into an error on the operation. The work can ask
 * for an account's portfolio, which is built in full on first request and then kept by account
 * identifier.
 */
#include "Reports/Public/ORVReportSharedPortfolios.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationErrors.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingAccountPortfolio.h"
#include "Foundation/Diagnostics/ORVFLog.h"

#include <exception>

namespace {

// The underlying reason is attached only when there is one: with a null parent no context was
// attempted, so the error carries none.
orv::Error sharedPortfoliosNoContextError(const QString& operationName, const orv::Error& reason)
{
    return orv::Error::make(ORVCAccountingOperationErrorDomain, ORVCAccountingOperationNoContextError,
                            QStringLiteral("%1 could not run because it has no accounting context.").arg(operationName), {},
                            reason.isNull() ? std::nullopt : std::optional(reason));
}

orv::Error sharedPortfoliosExceptionError(const QString& operationName, const QString& what)
{
    return orv::Error::make(ORVCAccountingOperationErrorDomain, ORVCAccountingOperationExceptionError,
                            QStringLiteral("%1 stopped: %2").arg(operationName, what));
}

} // namespace

void ORVReportSharedPortfolios::runOperation(ORVCAccountingOperation& operation, const std::shared_ptr<ORVCAccountingContext>& parent,
                                             const Work& work)
{
    // One calculation at a time: the other waits for its turn here rather than on the queue.
    const std::lock_guard turn(m_turn);
    orv::Error reason;
    // A failed creation leaves the member null, so the next operation tries again with its own
    // parent.
    if (!m_context && parent)
        m_context = parent->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, &reason);
    if (!m_context) {
        ORVFLog("%1 called with a nil context", operation.name());
        operation.setOperationError(sharedPortfoliosNoContextError(operation.name(), reason));
        return;
    }
    QVariant result;
    orv::Error error;
    // The call blocks until the work has ended, which is what lets the lambda write to the locals
    // by reference. Exceptions are turned into errors inside it, so none has to cross the
    // context's queue.
    m_context->performBlockAndWait([&] {
        try {
            result = work(m_context, &error);
        } catch (const std::exception& exception) {
            const QString what = QString::fromUtf8(exception.what());
            ORVFLog("%1", what);
            error = sharedPortfoliosExceptionError(operation.name(), what);
        } catch (...) {
            ORVFLog("%1", QStringLiteral("unknown exception"));
            error = sharedPortfoliosExceptionError(operation.name(), QStringLiteral("unknown exception"));
        }
    });
    // The result is stored even beside an error; after an exception it is still the invalid
    // QVariant it began as.
    operation.setOperationResult(result);
    if (!error.isNull())
        operation.setOperationError(error);
}

std::shared_ptr<ORVCAccountingAccountPortfolio>
ORVReportSharedPortfolios::loadedPortfolio(const std::shared_ptr<ORVCAccountingAccountBase>& account)
{
    if (!account)
        return nullptr;
    // The lookup inserts a null entry for a new account, and the reference fills it in place. If
    // no portfolio could be made, the entry stays null and the next call tries again.
    auto& portfolio = m_portfolios[account->uniqueID()];
    if (!portfolio) {
        portfolio = ORVCAccountingAccountPortfolio::makeWithAccount(account);
        // Every holding at once: asked by security alone, an unloaded portfolio would take itself
        // as loaded.
        if (portfolio)
            portfolio->orderedSecurityItems();
    }
    return portfolio;
}
