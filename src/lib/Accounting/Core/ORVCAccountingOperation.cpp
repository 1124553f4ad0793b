#include "Accounting/Core/ORVCAccountingOperation.h"

#include "Accounting/Core/ORVCAccountingContext.h"
#include "Accounting/Core/ORVCAccountingOperationWork.h"
#include "Foundation/ORVFDebuggingUtilities.h"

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
    std::lock_guard guard(m_mutex);
    return m_parentContext;
}

void ORVCAccountingOperation::setParentContext(const std::shared_ptr<ORVCAccountingContext>& context)
{
    std::lock_guard guard(m_mutex);
    m_parentContext = context;
}

ORVCAccountingOperation::OperationBlock ORVCAccountingOperation::operationBlock() const
{
    std::lock_guard guard(m_mutex);
    return m_operationBlock;
}

void ORVCAccountingOperation::setOperationBlock(OperationBlock block)
{
    std::lock_guard guard(m_mutex);
    m_operationBlock = std::move(block);
}

QVariant ORVCAccountingOperation::operationResult() const
{
    std::lock_guard guard(m_mutex);
    return m_operationResult;
}

void ORVCAccountingOperation::setOperationResult(const QVariant& result)
{
    std::lock_guard guard(m_mutex);
    m_operationResult = result;
}

orv::Error ORVCAccountingOperation::operationError() const
{
    std::lock_guard guard(m_mutex);
    return m_operationError;
}

void ORVCAccountingOperation::setOperationError(const orv::Error& error)
{
    std::lock_guard guard(m_mutex);
    m_operationError = error;
}

QVariant ORVCAccountingOperation::operationResultError(orv::Error* error) const
{
    std::lock_guard guard(m_mutex);
    if (error)
        *error = m_operationError;
    return m_operationResult;
}

void ORVCAccountingOperation::main()
{
    const OperationBlock block = operationBlock();
    const auto outcome = ORVCRunAccountingOperationWork(parentContext(), name(), [&](const auto& context, orv::Error* error) {
        return block ? block(*this, context, error) : performOperationWithAccountingContext(context, error);
    });
    if (outcome.ran)
        setOperationResult(outcome.result);
    // An earlier error stays when the work handed out none.
    if (!outcome.error.isNull())
        setOperationError(outcome.error);
}

QVariant ORVCAccountingOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>&, orv::Error*)
{
    ORVFSoftAssert(false, "This should be overridden by subclasses to do the actual work");
    return {};
}
