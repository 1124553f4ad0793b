/*
 * Runs a piece of model work and keeps what it answered. The parent context and an optional block
 * are set beforehand; main passes them to ORVCRunAccountingOperationWork, which makes the child
 * context and turns exceptions into errors, and then stores the outcome. The fields are guarded
 * because one thread may set or read them while another runs the work.
 */
#include "Accounting/Core/Engine/ORVCAccountingOperation.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationWork.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"

ORVCAccountingOperation::ORVCAccountingOperation() : ORVCAccountingOperation(QStringLiteral("ORVCAccountingOperation")) {}

ORVCAccountingOperation::ORVCAccountingOperation(const QString& className)
{
    setName(className);
}

ORVCAccountingOperation::~ORVCAccountingOperation() = default;

std::shared_ptr<ORVCAccountingOperation> ORVCAccountingOperation::accountingOperationWithBlock(OperationBlock block)
{
    auto operation = std::make_shared<ORVCAccountingOperation>();
    operation->setOperationBlock(std::move(block));
    return operation;
}

std::shared_ptr<ORVCAccountingContext> ORVCAccountingOperation::parentContext() const
{
    return m_parentContext.get();
}

void ORVCAccountingOperation::setParentContext(const std::shared_ptr<ORVCAccountingContext>& context)
{
    m_parentContext.set(context);
}

ORVCAccountingOperation::OperationBlock ORVCAccountingOperation::operationBlock() const
{
    return m_operationBlock.get();
}

void ORVCAccountingOperation::setOperationBlock(OperationBlock block)
{
    m_operationBlock.set(std::move(block));
}

QVariant ORVCAccountingOperation::operationResult() const
{
    return m_outcome.get(&Outcome::result);
}

void ORVCAccountingOperation::setOperationResult(const QVariant& result)
{
    m_outcome.set(&Outcome::result, result);
}

orv::Error ORVCAccountingOperation::operationError() const
{
    return m_outcome.get(&Outcome::error);
}

void ORVCAccountingOperation::setOperationError(const orv::Error& error)
{
    m_outcome.set(&Outcome::error, error);
}

// Copies both values in one guarded access. `error` may be null; otherwise it is overwritten, with
// a null error when there was none. Read this once the operation has finished, since main stores
// result and error in separate steps.
QVariant ORVCAccountingOperation::operationResultError(orv::Error* error) const
{
    return m_outcome.with([&](const Outcome& outcome) {
        if (error)
            *error = outcome.error;
        return outcome.result;
    });
}

void ORVCAccountingOperation::main()
{
    // The block is fetched once, so replacing it during the run has no effect on this run. A block
    // that is set wins over the subclass override.
    const OperationBlock block = operationBlock();
    const auto outcome = ORVCRunAccountingOperationWork(parentContext(), name(), [&](const auto& context, orv::Error* error) {
        return block ? block(*this, context, error) : performOperationWithAccountingContext(context, error);
    });
    // Work that never ran leaves an earlier result in place. Work that threw did run, so its null
    // result replaces the earlier one.
    if (outcome.ran)
        setOperationResult(outcome.result);
    // An earlier error stays when the work handed out none.
    if (!outcome.error.isNull())
        setOperationError(outcome.error);
}

// Reached when there is neither a block nor an override. The run still counts as done, with a null
// result and no error.
QVariant ORVCAccountingOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>&, orv::Error*)
{
    ORVFSoftAssert(false, "This should be overridden by subclasses to do the actual work");
    return {};
}
