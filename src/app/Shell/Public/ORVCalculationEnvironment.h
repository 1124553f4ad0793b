#pragma once
// How the view controllers of a document window compute what they show: every window has a
// calculation queue of its own, and the window controller is the calculation environment of every
// view controller in its window. Operations are queued in groups named by their owner, so one
// controller that starts over cancels only its own work.
#include <QString>

#include <functional>
#include <memory>

class ORVCAccountingContext;
namespace orv {
class Operation;
enum class ConcurrencyType;
} // namespace orv

// What names a group of calculation operations (view controllers: "<class>:<address>").
class ORVCalculationOwner {
public:
    virtual ~ORVCalculationOwner();
    virtual QString calculationOperationGroupID() const = 0;
};

class ORVCalculationEnvironment {
public:
    using OperationPtr = std::shared_ptr<orv::Operation>;
    // Told on the main thread when the operation ended; finished is false when it was cancelled.
    using Completion = std::function<void(const OperationPtr& operation, bool finished)>;

    virtual ~ORVCalculationEnvironment();
    // Queues the operation in the owner's group. Without a queue the operation never runs and the
    // completion is told at once, on the calling thread, with false.
    virtual void addCalculationOperation(const OperationPtr& operation, const ORVCalculationOwner& owner, Completion completion) = 0;
    virtual void cancelAllCalculationOperationsForOwner(const ORVCalculationOwner& owner) = 0;
    // Runs the block on the main thread once every operation queued before the call has ended;
    // operations queued later do not wait for the block. Without a queue the block runs at once.
    virtual void pauseCalculationQueueWithBlock(std::function<void()> block) = 0;
    // A new context of the document's engine (read-only unless `writable`); null without an engine.
    virtual std::shared_ptr<ORVCAccountingContext> makeNewAccountingContext(orv::ConcurrencyType type, bool writable) = 0;
};

// A responder of the action chain that ends the environment lookup (the document window
// controller): its answer, an environment or none, is the answer for every controller below it.
class ORVCalculationEnvironmentProvider {
public:
    virtual ~ORVCalculationEnvironmentProvider();
    virtual ORVCalculationEnvironment* calculationEnvironment() = 0;
};
