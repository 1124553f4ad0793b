#pragma once
// Soft checks, the debug log, the debugger test and the assertion handler.
// Nothing here stops the program on a failed check: checks log and execution goes on.

#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/ORVFoundationExport.h"
#include "platform/Error.h"

#include <QString>
#include <QVariantMap>

#include <functional>

// Domain of the errors the foundation library makes.
inline const QString ORVFErrorDomain = QStringLiteral("ORVFErrorDomain");

// The soft check. When `condition` is false, logs "Condition Failed: <condition text> <message>"
// and goes on; the message (a format with %1.. placeholders and its arguments) is only formatted
// on failure.
#define ORVFSoftAssert(condition, ...)                                                                                                     \
    do {                                                                                                                                   \
        if (!(condition))                                                                                                                  \
            ORVFLogLine(QStringLiteral("Condition Failed: %1 %2").arg(QString::fromUtf8(#condition), ORVFFormat(__VA_ARGS__)));            \
    } while (false)

// The program-wide debug log: every message is discarded, arguments are not evaluated.
#define _ORVFDebugLog(...)                                                                                                                 \
    do {                                                                                                                                   \
    } while (false)

// Writes the message (as ORVFLog does) only while the user-defaults boolean named `key` is on;
// the default is read at every call, so switching it takes effect at once.
#define ORVFConditionalLog(key, ...)                                                                                                       \
    do {                                                                                                                                   \
        if (ORVFConditionalLogIsOn(key))                                                                                                   \
            ORVFLog(__VA_ARGS__);                                                                                                          \
    } while (false)
ORV_FOUNDATION_EXPORT bool ORVFConditionalLogIsOn(const QString& key);

// True when the standard user defaults hold any value for "XCTest" (test programs set it).
// Decided once per process, at the first call.
ORV_FOUNDATION_TESTS_EXPORT bool IsTesting();

// Kept for callers of the interface; does nothing.
void ORVFDebugger();

// True while a debugger (any tracer) is attached to this process.
ORV_FOUNDATION_TESTS_EXPORT bool IsDebugging();

// The process's assertion handler. Presents a failed assertion to the user with "Quit" and
// "Continue" (or "Debug" under a debugger); "Quit" ends the process at once.
class ORV_FOUNDATION_TESTS_EXPORT ORVFAssertionHandler {
public:
    // Return code of the alert's second button.
    static constexpr int SecondButtonReturn = 1001;

    // Shows the alert for an error and answers the button chosen. The application installs one;
    // without one, failures are logged and treated as "Continue" so headless runs never die.
    using AlertPresenter = std::function<int(const orv::Error&)>;
    static void setAlertPresenter(AlertPresenter presenter);

    // The handler of the calling thread: the shared handler, created on first use.
    static ORVFAssertionHandler* customHandler();

    void handleFailureInMethod(const QString& method, const QString& className, const QString& file, long lineNumber,
                               const QString& description);
    void handleFailureInFunction(const QString& function, const QString& file, long lineNumber, const QString& description);

    orv::Error errorWithAssertion(const QString& assertion, const QString& context) const;
    // Runs the alert on the main thread and waits; any answer but the second button kills the process.
    void presentModalAlert(const orv::Error& error);

private:
    void handleFailure(const QString& description, const QString& context);
};
