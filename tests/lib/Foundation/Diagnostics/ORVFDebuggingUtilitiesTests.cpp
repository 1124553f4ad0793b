/*
 * Checks the debugging macros, the assertion handler and the helpers for cancellation errors. Log
 * output is caught by a LogCapture created before the call under test, and the expected lines are
 * compared word for word, including the source text of a failed condition.
 */
#include "Foundation/Diagnostics/NSError_ORVFFoundation.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// Stays null, so the condition that uses it fails. Its name is part of an expected log line, so
// renaming it breaks that test.
QString identifier;

// Used as a message argument: the counter shows whether the macro evaluated its arguments at all.
int countingMessage(int* calls)
{
    ++*calls;
    return *calls;
}

} // namespace

TEST(ORVFSoftAssert, HoldingConditionWritesNothingAndDoesNotFormat)
{
    orvtest::LogCapture log;
    int formatted = 0;
    // The argument has a side effect, so a count of 0 proves that formatting is skipped when the
    // condition holds.
    ORVFSoftAssert(1 + 1 == 2, "never %1", countingMessage(&formatted));
    EXPECT_EQ(formatted, 0);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(ORVFSoftAssert, FailedConditionWritesExactlyOneLineAndContinues)
{
    orvtest::LogCapture log;
    bool continued = false;
    // The macro logs the condition as written in the source, followed by the message, and then
    // lets execution go on.
    ORVFSoftAssert(!identifier.isNull(), "All <steps> should have an id attribute");
    continued = true;
    EXPECT_TRUE(continued);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_EQ(log.lines().first(), QStringLiteral("Condition Failed: !identifier.isNull() All <steps> should have an id attribute"));
}

TEST(ORVFSoftAssert, MessageArgumentsAreFormattedOnFailure)
{
    orvtest::LogCapture log;
    const int count = 3;
    ORVFSoftAssert(count == 0, "expected none, found %1 in %2", count, QStringLiteral("queue"));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_EQ(log.lines().first(), QStringLiteral("Condition Failed: count == 0 expected none, found 3 in queue"));
}

TEST(ORVFDebugLog, DiscardsMessagesWithoutEvaluatingThem)
{
    orvtest::LogCapture log;
    int evaluated = 0;
    // The argument isn't evaluated, so code with needed side effects must not be placed in such a
    // call.
    _ORVFDebugLog("value %1", countingMessage(&evaluated));
    EXPECT_EQ(evaluated, 0);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(ORVFDebuggingUtilities, NotTracedUnderTheTestRunner)
{
    // ctest starts the test program without a debugger attached.
    EXPECT_FALSE(IsDebugging());
}

TEST(ORVFAssertionHandler, ErrorCarriesDescriptionSuggestionAndOptions)
{
    ORVFAssertionHandler* handler = ORVFAssertionHandler::customHandler();
    ASSERT_NE(handler, nullptr);
    // Repeated calls return the same handler.
    EXPECT_EQ(handler, ORVFAssertionHandler::customHandler());

    const orv::Error error = handler->errorWithAssertion(QStringLiteral("x > 0"), QStringLiteral("[A b] at c.m:4"));
    EXPECT_TRUE(error.is(ORVFErrorDomain, 1));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("The following error occurred:"));
    EXPECT_EQ(error.localizedRecoverySuggestion(), QStringLiteral("x > 0\n\n[A b] at c.m:4"));
    // The order matters: "Continue" is the second option and belongs to SecondButtonReturn, which
    // the presenter below returns.
    EXPECT_EQ(error.localizedRecoveryOptions(), (QStringList{QStringLiteral("Quit"), QStringLiteral("Continue")}));
}

TEST(ORVFAssertionHandler, MethodFailureLogsContextAndAsksThePresenter)
{
    orvtest::LogCapture log;
    orv::Error shown;
    // Stands in for the alert, keeps the error for the checks and answers at once, so no user is
    // needed.
    ORVFAssertionHandler::setAlertPresenter([&](const orv::Error& error) {
        shown = error;
        return ORVFAssertionHandler::SecondButtonReturn; // "Continue"
    });
    ORVFAssertionHandler::customHandler()->handleFailureInMethod(QStringLiteral("advance:"), QStringLiteral("ORVFProcess"),
                                                                 QStringLiteral("/src/ORVFProcess.m"), 42, QStringLiteral("step missing"));
    // Has to be cleared before the test ends, because the presenter holds a reference to the local
    // variable shown.
    ORVFAssertionHandler::setAlertPresenter({});

    // The directory is cut from the path, leaving ORVFProcess.m, and class and method are joined
    // in brackets.
    EXPECT_TRUE(log.contains(QStringLiteral("ASSERTION failure: <step missing> in [ORVFProcess advance:] at ORVFProcess.m:42")));
    EXPECT_EQ(shown.localizedRecoverySuggestion(), QStringLiteral("step missing\n\n[ORVFProcess advance:] at ORVFProcess.m:42"));
}

TEST(ORVFAssertionHandler, FunctionFailureContextNamesFunctionFileAndLine)
{
    orvtest::LogCapture log;
    ORVFAssertionHandler::customHandler()->handleFailureInFunction(QStringLiteral("compute"), QStringLiteral("a/b/math.c"), 9,
                                                                   QStringLiteral("bad"));
    EXPECT_TRUE(log.contains(QStringLiteral("ASSERTION failure: <bad> in compute at math.c:9")));
}

TEST(NSErrorORVFFoundation, RecognisesCancellationOnlyInItsDomains)
{
    struct Case {
        QString domain;
        qint64 code;
        bool cancelled;
    };
    // A code counts only together with its own domain: 3072 is a cancellation for Cocoa errors but
    // not for URL errors, and -999 the other way round.
    const Case cases[] = {
        {orv::NSCocoaErrorDomain, 3072, true},  {orv::NSURLErrorDomain, -999, true},
        {orv::NSURLErrorDomain, 3072, false},   {QStringLiteral("ORVFErrorDomain"), 3072, false},
        {orv::NSCocoaErrorDomain, -999, false}, {orv::NSCocoaErrorDomain, 3071, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(orvfIsUserCanceledError(orv::Error(c.domain, c.code)), c.cancelled) << c.domain.toStdString() << c.code;
}

TEST(NSErrorORVFFoundation, CancelledErrorWithoutUserInfoHasEmptyUserInfo)
{
    // Called without an argument, it still gives an error that the recogniser above accepts.
    const orv::Error error = orvfUserCancelledErrorWithUserInfo();
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, orv::NSUserCancelledError));
    EXPECT_TRUE(error.userInfo().isEmpty());
    EXPECT_TRUE(orvfIsUserCanceledError(error));

    const orv::Error withInfo = orvfUserCancelledErrorWithUserInfo({{QStringLiteral("k"), 1}});
    EXPECT_EQ(withInfo.userInfo().value(QStringLiteral("k")).toInt(), 1);
}
