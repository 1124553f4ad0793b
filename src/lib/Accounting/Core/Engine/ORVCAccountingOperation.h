#pragma once
// Model work packaged as an operation. The work runs in a fresh private child of the parent
// context (given by the accounting operation queue it is added to, unless set before) and keeps
// its result and error for whoever waits on it. The operation never commits by itself: work that
// keeps its changes commits the child into the parent (commitChangesAndWait); changes not
// committed go with the child.
//
// Without a context the work does not run and the operation's error says why; an exception
// thrown by the work becomes the operation's error. Cancellation is the work's business
// (isCancelled). Create operations with std::make_shared or accountingOperationWithBlock.

#include "Accounting/ORVAccountingExport.h"
#include "platform/Error.h"
#include "platform/Guarded.h"
#include "platform/Operation.h"

#include <QVariant>

#include <functional>
#include <memory>

class ORVCAccountingContext;

class ORV_ACCOUNTING_EXPORT ORVCAccountingOperation : public orv::Operation {
public:
    using OperationBlock = std::function<QVariant(ORVCAccountingOperation& operation, const std::shared_ptr<ORVCAccountingContext>& context,
                                                  orv::Error* error)>;

    // Named "ORVCAccountingOperation"; subclasses pass their class name.
    ORVCAccountingOperation();
    ~ORVCAccountingOperation() override;

    static std::shared_ptr<ORVCAccountingOperation> accountingOperationWithBlock(OperationBlock block);

    std::shared_ptr<ORVCAccountingContext> parentContext() const;
    void setParentContext(const std::shared_ptr<ORVCAccountingContext>& context);
    OperationBlock operationBlock() const;
    void setOperationBlock(OperationBlock block);
    QVariant operationResult() const;
    void setOperationResult(const QVariant& result);
    // Null when the work handed out none.
    orv::Error operationError() const;
    void setOperationError(const orv::Error& error);
    // The result; `error` receives operationError.
    [[nodiscard]] QVariant operationResultError(orv::Error* error) const;

protected:
    explicit ORVCAccountingOperation(const QString& className);
    void main() override;
    // The work of a subclass (when no block is set). The base logs a soft check and returns nil.
    [[nodiscard]] virtual QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                         orv::Error* error);

private:
    orv::Guarded<std::shared_ptr<ORVCAccountingContext>> m_parentContext;
    orv::Guarded<OperationBlock> m_operationBlock;
    // What the work answered: set once it has run, read by whoever waited for it.
    struct Outcome {
        QVariant result;
        orv::Error error;
    };
    orv::Guarded<Outcome> m_outcome;
};
