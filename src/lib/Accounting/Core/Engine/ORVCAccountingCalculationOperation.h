#pragma once
// The base of operations that compute something from the model (file parsers, importers,
// report and view calculations). The work is a subclass's performOperationWithAccountingContext,
// run in a private child of the parent context (given by the queue it is added to). While the
// work runs, the thread carries the operation's class name. Without a context the work does not
// run and the error says why; an exception thrown by the work becomes the operation's error.
// Nothing commits by itself: a calculation that writes commits its child.

#include "Accounting/ORVAccountingExport.h"
#include "platform/Error.h"
#include "platform/Guarded.h"
#include "platform/Operation.h"

#include <QVariant>

#include <memory>

class ORVCAccountingContext;

class ORV_ACCOUNTING_EXPORT ORVCAccountingCalculationOperation : public orv::Operation {
public:
    ORVCAccountingCalculationOperation();
    ~ORVCAccountingCalculationOperation() override;

    // Whether an operation should run for the object; the base always agrees.
    static bool operationShouldRun(const QVariant& object);

    std::shared_ptr<ORVCAccountingContext> parentContext() const;
    void setParentContext(const std::shared_ptr<ORVCAccountingContext>& context);
    QVariant operationResult() const;
    void setOperationResult(const QVariant& result);
    orv::Error operationError() const;
    void setOperationError(const orv::Error& error);

    // The class name of the operation (of the subclass), as the running thread is named.
    QString operationClassName() const;

protected:
    void main() override;
    // The subclass's work. The base logs a soft check and returns nil.
    [[nodiscard]] virtual QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                         orv::Error* error);

private:
    orv::Guarded<std::shared_ptr<ORVCAccountingContext>> m_parentContext;
    // What the work answered: set once it has run, read by whoever waited for it.
    struct Outcome {
        QVariant result;
        orv::Error error;
    };
    orv::Guarded<Outcome> m_outcome;
};
