/*
 * Checks single operations: which context their work gets, what happens to their changes, and how
 * results, errors, exceptions and cancellation come out. Most tests set a parent context and start
 * the operation on the calling thread, so it is finished when run() returns and no semaphores are
 * needed. The work itself is given a child of the parent context, and its changes reach the parent
 * only through a commit. The last tests cover the result objects of calculations: storing values
 * by key, archiving and equality.
 */
#include "Accounting/Core/Engine/ORVCAccountingCalculationOperation.h"
#include "Accounting/Core/Engine/ORVCAccountingCalculationOperationResult.h"
#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationErrors.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"
#include "lib/Accounting/Core/EngineTestSupport.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "support/LogCapture.h"

#include <QThread>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace enginetest;

namespace {

// Runs the operation on the calling thread and answers it.
template <typename T>
std::shared_ptr<T> run(std::shared_ptr<T> operation)
{
    // Runs the work before returning, with no queue involved. Nothing supplies a context here, so
    // a test that wants the work to run has to call setParentContext first.
    operation->start();
    return operation;
}

// Inserts one tag and commits only on request. Both variants answer "done", so the result cannot
// tell them apart and a test has to look into the parent context. A failed commit answers an empty
// value and leaves its reason in the error.
std::shared_ptr<ORVCAccountingOperation> tagInserter(bool commit)
{
    return ORVCAccountingOperation::accountingOperationWithBlock(
        [commit](ORVCAccountingOperation&, const ORVCAccountingContextRef& context, orv::Error* error) {
            insertObject(context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("Trips")}});
            if (commit && !context->commitChangesAndWait(error))
                return QVariant();
            return QVariant(QStringLiteral("done"));
        });
}

// Notes the thread's name and the context while its work runs. A contextSeen that is still null
// afterwards means the work was never called.
class ThreadNamingCalculation : public ORVCAccountingCalculationOperation {
public:
    QString nameDuringWork;
    ORVCAccountingContextRef contextSeen;

protected:
    QVariant performOperationWithAccountingContext(const ORVCAccountingContextRef& context, orv::Error*) override
    {
        nameDuringWork = QThread::currentThread()->objectName();
        contextSeen = context;
        return 42;
    }
};

class ThrowingCalculation : public ORVCAccountingCalculationOperation {
protected:
    QVariant performOperationWithAccountingContext(const ORVCAccountingContextRef&, orv::Error*) override
    {
        throw std::runtime_error("bad file");
    }
};

// A result type whose properties are typed views on values kept by key in the base class. Getter
// and setter have to use the same key, and the archived class name has to match the one registered
// with the unarchiver, or the object cannot be decoded.
class BalanceResult : public ORVCAccountingCalculationOperationResult {
public:
    QString title() const { return resultValue<QString>(QStringLiteral("title")); }
    void setTitle(const QString& title) { setResultValue(title, QStringLiteral("title")); }
    QVariantList rows() const { return resultValue<QVariantList>(QStringLiteral("rows")); }
    void setRows(const QVariantList& rows) { setResultValue(rows, QStringLiteral("rows")); }
    QString archivedClassName() const override { return QStringLiteral("BalanceResult"); }
};

// Differs from its base in class alone, which lets the equality test compare two results with the
// same values but different types.
class DetailedBalanceResult : public BalanceResult {
public:
    QString archivedClassName() const override { return QStringLiteral("DetailedBalanceResult"); }
};

} // namespace

// A queue passes its context only to operations that have none; a parent set beforehand stays.
TEST(ORVCAccountingOperation, TakesTheQueuesContextUnlessItHasOne)
{
    Document document;
    auto queueContext = makeRootContext(document);
    auto ownContext = makeRootContext(document);
    auto queue = std::make_shared<ORVCAccountingOperationQueue>(queueContext);
    EXPECT_EQ(queue->name(), QStringLiteral("ORVCAccountingOperationQueue"));
    auto plain = std::make_shared<ORVCAccountingOperation>();
    auto preset = std::make_shared<ORVCAccountingOperation>();
    preset->setParentContext(ownContext);
    auto calculation = std::make_shared<ThreadNamingCalculation>();
    // Waits for all three, since the parent contexts are compared directly afterwards.
    queue->addOperations({plain, preset, calculation}, true);
    EXPECT_EQ(plain->parentContext(), queueContext);
    EXPECT_EQ(preset->parentContext(), ownContext);
    EXPECT_EQ(calculation->parentContext(), queueContext);
    ASSERT_TRUE(calculation->contextSeen);
    EXPECT_EQ(calculation->contextSeen->parentAccountingContext(), queueContext) << "the work runs in a child";
}

TEST(ORVCAccountingOperation, WorkKeepsItsChangesOnlyWhenItCommitsTheChild)
{
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "commit" : "no commit");
        // A new document for each pass, so the tag committed in the first cannot show up in the
        // second, where the list has to be empty.
        Document document;
        auto context = makeRootContext(document);
        auto operation = tagInserter(commit);
        EXPECT_EQ(operation->name(), QStringLiteral("ORVCAccountingOperation"));
        operation->setParentContext(context);
        run(operation);
        EXPECT_EQ(operation->operationResult(), QStringLiteral("done"));
        EXPECT_EQ(valuesOf(context, QStringLiteral("Tag"), QStringLiteral("pName")),
                  commit ? QStringList{QStringLiteral("Trips")} : QStringList{});
    }
}

TEST(ORVCAccountingOperation, KeepsTheResultAndTheErrorTheWorkHandsOut)
{
    Document document;
    auto operation = ORVCAccountingOperation::accountingOperationWithBlock(
        [](ORVCAccountingOperation&, const ORVCAccountingContextRef&, orv::Error* error) {
            // An error does not cancel out the result: the work reports an error and still answers
            // 7, and the operation keeps both.
            orv::setError(error, orv::Error(QStringLiteral("TestDomain"), 5));
            return QVariant(7);
        });
    operation->setParentContext(makeRootContext(document));
    run(operation);
    orv::Error error;
    EXPECT_EQ(operation->operationResultError(&error), 7);
    EXPECT_TRUE(error.is(QStringLiteral("TestDomain"), 5));
}

TEST(ORVCAccountingOperation, AnExceptionBecomesTheOperationsError)
{
    Document document;
    // The return type is spelled out because a body that only throws would be deduced as void,
    // which does not fit the block's signature.
    auto operation = ORVCAccountingOperation::accountingOperationWithBlock(
        [](ORVCAccountingOperation&, const ORVCAccountingContextRef&, orv::Error*) -> QVariant { throw std::runtime_error("disk gone"); });
    operation->setParentContext(makeRootContext(document));
    run(operation);
    // The exception does not leave start(). The operation still finishes, with no valid result and
    // with the exception's text in its error.
    EXPECT_TRUE(operation->isFinished());
    EXPECT_FALSE(operation->operationResult().isValid());
    EXPECT_TRUE(operation->operationError().is(ORVCAccountingOperationErrorDomain, ORVCAccountingOperationExceptionError));
    EXPECT_TRUE(operation->operationError().localizedDescription().contains(QStringLiteral("disk gone")));
}

// Covers two ways of having no context to work in: no parent was set, or the parent's data store
// is locked. The work is skipped in both.
TEST(ORVCAccountingOperation, NeverRunsItsWorkWithoutAContext)
{
    bool called = false;
    auto operation =
        ORVCAccountingOperation::accountingOperationWithBlock([&](ORVCAccountingOperation&, const ORVCAccountingContextRef&, orv::Error*) {
            called = true;
            return QVariant();
        });
    run(operation);
    EXPECT_FALSE(called);
    EXPECT_TRUE(operation->operationError().is(ORVCAccountingOperationErrorDomain, ORVCAccountingOperationNoContextError));

    Document document;
    auto locked =
        ORVCAccountingOperation::accountingOperationWithBlock([&](ORVCAccountingOperation&, const ORVCAccountingContextRef&, orv::Error*) {
            called = true;
            return QVariant();
        });
    locked->setParentContext(makeRootContext(document));
    document.dataStore->lock();
    run(locked);
    EXPECT_FALSE(called);
    // With a locked store the cause is wrapped: the operation's error carries the data store's own
    // as its underlying error.
    const auto underlying = locked->operationError().underlyingError();
    ASSERT_TRUE(underlying);
    EXPECT_EQ(underlying->code(), 1025);
}

TEST(ORVCAccountingOperation, TheBaseWithoutWorkLogsAndAnswersNothing)
{
    Document document;
    auto operation = std::make_shared<ORVCAccountingOperation>();
    operation->setParentContext(makeRootContext(document));
    // Has to exist before the operation runs in order to catch the message. The missing work is
    // only logged; the operation's error stays null.
    orvtest::LogCapture log;
    run(operation);
    EXPECT_TRUE(log.contains(QStringLiteral("This should be overridden by subclasses to do the actual work")));
    EXPECT_FALSE(operation->operationResult().isValid());
    EXPECT_TRUE(operation->operationError().isNull());
}

TEST(ORVCAccountingOperation, ACancelledRunningOperationFinishesItsWorkUnlessItLooks)
{
    Document document;
    bool sawCancellation = false;
    auto operation = ORVCAccountingOperation::accountingOperationWithBlock(
        [&](ORVCAccountingOperation& self, const ORVCAccountingContextRef&, orv::Error*) {
            // Cancelling from inside sets the flag but does not interrupt the work, so the value
            // returned afterwards is still kept as the result.
            self.cancel();
            sawCancellation = self.isCancelled();
            return QVariant(QStringLiteral("finished anyway"));
        });
    operation->setParentContext(makeRootContext(document));
    run(operation);
    EXPECT_TRUE(sawCancellation);
    EXPECT_EQ(operation->operationResult(), QStringLiteral("finished anyway"));
}

// ---- Calculations ----

TEST(ORVCAccountingCalculationOperation, NamesTheThreadAfterItsClassWhileTheWorkRuns)
{
    Document document;
    auto operation = std::make_shared<ThreadNamingCalculation>();
    operation->setParentContext(makeRootContext(document));
    // Gives the thread a name beforehand to show what becomes of it: after the work the name is
    // empty, not put back to "before".
    QThread::currentThread()->setObjectName(QStringLiteral("before"));
    run(operation);
    EXPECT_EQ(operation->nameDuringWork, operation->operationClassName());
    // Compares the ending only, since the class sits in an unnamed namespace and its full name may
    // have something in front.
    EXPECT_TRUE(operation->operationClassName().endsWith(QStringLiteral("ThreadNamingCalculation")));
    EXPECT_TRUE(QThread::currentThread()->objectName().isEmpty());
    EXPECT_EQ(operation->operationResult(), 42);
    EXPECT_TRUE(ORVCAccountingCalculationOperation::operationShouldRun(QVariant()));
}

TEST(ORVCAccountingCalculationOperation, WithoutAContextTheWorkNeverRuns)
{
    auto operation = run(std::make_shared<ThreadNamingCalculation>());
    EXPECT_FALSE(operation->contextSeen);
    EXPECT_FALSE(operation->operationResult().isValid());
    EXPECT_TRUE(operation->operationError().is(ORVCAccountingOperationErrorDomain, ORVCAccountingOperationNoContextError));
}

TEST(ORVCAccountingCalculationOperation, AnExceptionBecomesTheError)
{
    Document document;
    auto operation = std::make_shared<ThrowingCalculation>();
    operation->setParentContext(makeRootContext(document));
    run(operation);
    EXPECT_TRUE(operation->operationError().is(ORVCAccountingOperationErrorDomain, ORVCAccountingOperationExceptionError));
    EXPECT_TRUE(operation->operationError().localizedDescription().contains(QStringLiteral("bad file")));
}

TEST(ORVCAccountingCalculationOperationResult, KeepsValuesByPropertyNameAndArchivesThem)
{
    auto result = std::make_shared<BalanceResult>();
    QString title = QStringLiteral("Checking");
    result->setTitle(title);
    // Changes the local string after it was handed over. The result still answers "Checking", so
    // it holds a value of its own.
    title.append(QStringLiteral(" changed"));
    EXPECT_EQ(result->title(), QStringLiteral("Checking"));
    result->setRows({1, 2});
    // The title was set first, yet rows is listed first: the keys come out sorted and not in the
    // order they were set.
    EXPECT_EQ(result->operationResultValues().keys(), (QList<QString>{QStringLiteral("rows"), QStringLiteral("title")}));
    // Setting an invalid value clears the entry. The rows are then set again, so the archive below
    // holds the list with 3 in it.
    result->setOperationResultValue(QVariant(), QStringLiteral("rows"));
    EXPECT_FALSE(result->operationResultValueForKey(QStringLiteral("rows")).isValid());
    result->setRows({3});

    orv::Error error;
    const QByteArray data =
        orv::KeyedArchiver::archivedData(QVariant::fromValue(orv::CodingRef(result)), orv::PropertyListFormat::Binary, &error);
    ASSERT_FALSE(data.isEmpty()) << error.debugDescription().toStdString();
    orv::KeyedUnarchiver unarchiver;
    // Ties the archived name to a factory that makes an empty result for the unarchiver to fill.
    // The name is the one archivedClassName() answers.
    ORVCAccountingCalculationOperationResult::registerResultClass(unarchiver, QStringLiteral("BalanceResult"),
                                                                  [] { return std::make_shared<BalanceResult>(); });
    const auto decoded = std::dynamic_pointer_cast<BalanceResult>(unarchiver.decodeRootObject(data, {}, &error).value<orv::CodingRef>());
    ASSERT_TRUE(decoded) << error.debugDescription().toStdString();
    EXPECT_EQ(decoded->title(), QStringLiteral("Checking"));
    EXPECT_EQ(decoded->rows(), QVariantList{3});
    EXPECT_TRUE(decoded->isEqual(result.get()));
}

TEST(ORVCAccountingCalculationOperationResult, EqualOnlyForTheVerySameClassWithEqualValues)
{
    BalanceResult first;
    BalanceResult second;
    DetailedBalanceResult detailed;
    // The cast gives the three pointers one common type, which the braced list needs; the object
    // behind it remains a DetailedBalanceResult.
    for (BalanceResult* result : {&first, &second, static_cast<BalanceResult*>(&detailed)})
        result->setTitle(QStringLiteral("Savings"));
    EXPECT_TRUE(first.isEqual(&second));
    EXPECT_TRUE(first.isEqual(&first));
    // Both titles are "Savings" here, so only the class can make the difference. Once the second
    // title changes, two objects of the same class differ as well.
    EXPECT_FALSE(first.isEqual(&detailed));
    EXPECT_FALSE(first.isEqual(nullptr));
    second.setTitle(QStringLiteral("Other"));
    EXPECT_FALSE(first.isEqual(&second));
    EXPECT_TRUE(first.description().startsWith(QStringLiteral("<BalanceResult: 0x")));
    EXPECT_TRUE(first.description().contains(QStringLiteral("Savings")));
}
