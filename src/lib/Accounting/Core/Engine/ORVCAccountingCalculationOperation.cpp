/*
 * Runs a subclass's calculation and keeps its answer for whoever waited on it. main() names the
 * thread after the concrete class and passes parentContext() and the virtual work method to
 * ORVCRunAccountingOperationWork, then copies the outcome into m_outcome. The parent context must
 * be set before the operation runs. The context and the outcome each sit in a guarded holder, so
 * other threads can read them through the accessors.
 */
#include "Accounting/Core/Engine/ORVCAccountingCalculationOperation.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationWork.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"

#include <QThread>

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace {

// Names the current thread for the lifetime of the guard.
class ThreadNameGuard {
public:
    explicit ThreadNameGuard(const QString& name) { QThread::currentThread()->setObjectName(name); }
    // The name is cleared, not put back to what it was before the guard, so guards on one thread
    // must not be nested.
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
    return m_parentContext.get();
}

void ORVCAccountingCalculationOperation::setParentContext(const std::shared_ptr<ORVCAccountingContext>& context)
{
    m_parentContext.set(context);
}

QVariant ORVCAccountingCalculationOperation::operationResult() const
{
    return m_outcome.get(&Outcome::result);
}

void ORVCAccountingCalculationOperation::setOperationResult(const QVariant& result)
{
    m_outcome.set(&Outcome::result, result);
}

orv::Error ORVCAccountingCalculationOperation::operationError() const
{
    return m_outcome.get(&Outcome::error);
}

void ORVCAccountingCalculationOperation::setOperationError(const orv::Error& error)
{
    m_outcome.set(&Outcome::error, error);
}

QString ORVCAccountingCalculationOperation::operationClassName() const
{
    // typeid on a polymorphic object gives the dynamic type, so a subclass shows its own name
    // without overriding anything.
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle allocates its answer with malloc, hence the free below. When it fails, the
    // mangled name is used and free gets null, which does nothing.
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
    // Without a run, a result set earlier stays as it was. Result and error are stored in two
    // separate steps and may both be set.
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
