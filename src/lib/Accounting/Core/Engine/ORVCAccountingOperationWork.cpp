/*
 * Runs a work function in a fresh private child context and reports what happened as a plain
 * outcome. There are three ways out: no child context, so nothing ran; the work returned, with or
 * without an error; or the work threw, which gives an error and a null result. The caller is
 * blocked until the work has ended.
 */
#include "Accounting/Core/Engine/ORVCAccountingOperationWork.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationErrors.h"
#include "Foundation/Diagnostics/ORVFLog.h"

#include <exception>

namespace {

orv::Error noContextError(const QString& operationName, const orv::Error& reason)
{
    // The reason becomes the underlying error. It is null when there was no parent to ask, and
    // then no underlying error is attached.
    return orv::Error::make(ORVCAccountingOperationErrorDomain, ORVCAccountingOperationNoContextError,
                            QStringLiteral("%1 could not run because it has no accounting context.").arg(operationName), {},
                            reason.isNull() ? std::nullopt : std::optional(reason));
}

orv::Error exceptionError(const QString& operationName, const QString& what)
{
    // The two-argument arg fills both places in one pass, so a "%1" inside the exception's message
    // stays as it is.
    return orv::Error::make(ORVCAccountingOperationErrorDomain, ORVCAccountingOperationExceptionError,
                            QStringLiteral("%1 stopped: %2").arg(operationName, what));
}

} // namespace

ORVCAccountingOperationWorkOutcome ORVCRunAccountingOperationWork(const std::shared_ptr<ORVCAccountingContext>& parent,
                                                                  const QString& operationName,
                                                                  const ORVCAccountingOperationWorkFunction& work)
{
    ORVCAccountingOperationWorkOutcome outcome;
    orv::Error reason;
    const auto child = parent ? parent->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, &reason) : nullptr;
    if (!child) {
        ORVFLog("%1 called with a nil context", operationName);
        outcome.error = noContextError(operationName, reason);
        return outcome;
    }
    outcome.ran = true;
    // The block captures locals by reference, which holds only because this call waits for it to
    // end.
    child->performBlockAndWait([&] {
        try {
            // Kept apart from the outcome: if the work hands out an error and then throws, that
            // error is dropped and the exception's error is reported.
            orv::Error handedOut;
            outcome.result = work(child, &handedOut);
            outcome.error = handedOut;
        } catch (const std::exception& exception) {
            const QString what = QString::fromUtf8(exception.what());
            ORVFLog("%1", what);
            outcome.error = exceptionError(operationName, what);
        } catch (...) {
            ORVFLog("%1", QStringLiteral("unknown exception"));
            outcome.error = exceptionError(operationName, QStringLiteral("unknown exception"));
        }
    });
    return outcome;
}
