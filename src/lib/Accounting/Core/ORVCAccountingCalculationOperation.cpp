#include "Accounting/Core/ORVCAccountingCalculationOperation.h"

#include "Accounting/Core/ORVCAccountingContext.h"
#include "Accounting/Core/ORVCAccountingOperationWork.h"
#include "Foundation/ORVFDebuggingUtilities.h"

#include <QThread>

#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

namespace {

// Names the current thread for the lifetime of the guard.
class ThreadNameGuard {
public:
    explicit ThreadNameGuard(const QString& name) { QThread::currentThread()->setObjectName(name); }
    ~ThreadNameGuard() { QThread::currentThread()->setObjectName(QString()); }
    ThreadNameGuard(const ThreadNameGuard&) = delete;
    ThreadNameGuard& operator=(const ThreadNameGuard&) = delete;
};

} // namespace

ORVCAccountingCalculationOperation::ORVCAccountingCalculationOperation() = default;
ORVCAccountingCalculationOperation::~ORVCAccountingCalculationOperation() = default;

bool ORVCAccountingCalculationOperation::operationShouldRun(const QVariant&)
{
    return true;
}

std::shared_ptr<ORVCAccountingContext> ORVCAccountingCalculationOperation::parentContext() const
{
    std::lock_guard guard(m_mutex);
    return m_parentContext;
}

void ORVCAccountingCalculationOperation::setParentContext(const std::shared_ptr<ORVCAccountingContext>& context)
{
    std::lock_guard guard(m_mutex);
    m_parentContext = context;
}

QVariant ORVCAccountingCalculationOperation::operationResult() const
{
    std::lock_guard guard(m_mutex);
    return m_operationResult;
}

void ORVCAccountingCalculationOperation::setOperationResult(const QVariant& result)
{
    std::lock_guard guard(m_mutex);
    m_operationResult = result;
}

orv::Error ORVCAccountingCalculationOperation::operationError() const
{
    std::lock_guard guard(m_mutex);
    return m_operationError;
}

void ORVCAccountingCalculationOperation::setOperationError(const orv::Error& error)
{
    std::lock_guard guard(m_mutex);
    m_operationError = error;
}

QString ORVCAccountingCalculationOperation::operationClassName() const
{
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const QString name = QString::fromUtf8(status == 0 && demangled ? demangled : mangled);
    std::free(demangled);
    return name;
}

void ORVCAccountingCalculationOperation::main()
{
    const QString className = operationClassName();
    ThreadNameGuard threadName(className);
    const auto outcome = ORVCRunAccountingOperationWork(parentContext(), className, [this](const auto& context, orv::Error* error) {
        return performOperationWithAccountingContext(context, error);
    });
    if (outcome.ran)
        setOperationResult(outcome.result);
    if (!outcome.error.isNull())
        setOperationError(outcome.error);
}

QVariant ORVCAccountingCalculationOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>&,
                                                                                  orv::Error*)
{
    ORVFSoftAssert(false, "This should be overridden by subclasses to do the actual work");
    return {};
}
