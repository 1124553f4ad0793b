/*
 * Turns a failed assertion into a log entry and, where possible, a question to the user. Both
 * public failure handlers build a context text and pass it to handleFailure, which logs the
 * message and the call stack, then either traps into an attached debugger or shows the alert. The
 * alert goes through one process-wide presenter, guarded by a mutex because it may be set and read
 * on different threads.
 */
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"

#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QMutex>
#include <QThread>

#include <csignal>
#include <execinfo.h>
#include <unistd.h>

void ORVFDebugger() {}

bool ORVFConditionalLogIsOn(const QString& key)
{
    return orv::UserDefaults::standard().boolForKey(key);
}

bool IsTesting()
{
    static const bool testing = orv::UserDefaults::standard().objectForKey(QStringLiteral("XCTest")).isValid();
    return testing;
}

bool IsDebugging()
{
    // Linux reports the tracer of a process in /proc/self/status; 0 means none.
    QFile status(QStringLiteral("/proc/self/status"));
    // Without a readable status file the process counts as not being debugged.
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The ten characters of the label are cut off, so "TracerPid:" followed by a tab and 4321
        // reads as 4321 and answers true.
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed().toLongLong() != 0;
    }
    return false;
}

namespace {
QMutex presenterMutex;
ORVFAssertionHandler::AlertPresenter& alertPresenter()
{
    static ORVFAssertionHandler::AlertPresenter presenter;
    return presenter;
}

void logCallStack()
{
    void* frames[64];
    const int count = backtrace(frames, 64);
    char** symbols = backtrace_symbols(frames, count);
    if (!symbols)
        return;
    QStringList lines;
    for (int i = 2; i < count; ++i) // leave out the handler's own frames
        lines.append(QString::fromLocal8Bit(symbols[i]));
    // backtrace_symbols allocates the array and its strings as one block, so only the array is
    // freed.
    free(symbols);
    ORVFLogLine(lines.join(QLatin1Char('\n')));
}
} // namespace

void ORVFAssertionHandler::setAlertPresenter(AlertPresenter presenter)
{
    QMutexLocker lock(&presenterMutex);
    alertPresenter() = std::move(presenter);
}

ORVFAssertionHandler* ORVFAssertionHandler::customHandler()
{
    static ORVFAssertionHandler* shared = new ORVFAssertionHandler; // lives for the process
    thread_local ORVFAssertionHandler* threadHandler = nullptr;
    if (!threadHandler)
        threadHandler = shared;
    return threadHandler;
}

void ORVFAssertionHandler::handleFailureInMethod(const QString& method, const QString& className, const QString& file, long lineNumber,
                                                 const QString& description)
{
    const QString context = QStringLiteral("[%1 %2] at %3:%4").arg(className, method, QFileInfo(file).fileName()).arg(lineNumber);
    handleFailure(description, context);
}

void ORVFAssertionHandler::handleFailureInFunction(const QString& function, const QString& file, long lineNumber,
                                                   const QString& description)
{
    const QString context = QStringLiteral("%1 at %2:%3").arg(function, QFileInfo(file).fileName()).arg(lineNumber);
    handleFailure(description, context);
}

void ORVFAssertionHandler::handleFailure(const QString& description, const QString& context)
{
    ORVFLogLine(QStringLiteral("ASSERTION failure: <%1> in %2").arg(description, context));
    logCallStack();
    if (IsDebugging()) {
        // The signal stops the process in the debugger; once resumed there, execution returns to
        // the caller without an alert.
        std::raise(SIGTRAP);
        return;
    }
    presentModalAlert(errorWithAssertion(description, context));
}

orv::Error ORVFAssertionHandler::errorWithAssertion(const QString& assertion, const QString& context) const
{
    QVariantMap info;
    info.insert(orv::NSLocalizedDescriptionKey, QStringLiteral("The following error occurred:"));
    info.insert(orv::NSLocalizedRecoverySuggestionErrorKey, QStringLiteral("%1\n\n%2").arg(assertion, context));
    info.insert(orv::NSLocalizedRecoveryOptionsErrorKey,
                QStringList{QStringLiteral("Quit"), IsDebugging() ? QStringLiteral("Debug") : QStringLiteral("Continue")});
    return orv::Error(ORVFErrorDomain, 1, info);
}

void ORVFAssertionHandler::presentModalAlert(const orv::Error& error)
{
    AlertPresenter presenter;
    {
        QMutexLocker lock(&presenterMutex);
        // Copied out so that the lock is released before the alert runs. Held during the alert, it
        // would block setAlertPresenter until the user answers, and deadlock if the presenter
        // itself called it.
        presenter = alertPresenter();
    }
    if (!presenter)
        return; // headless: logged above, go on as "Continue"

    int answer = SecondButtonReturn;
    QCoreApplication* app = QCoreApplication::instance();
    // A blocking queued call to the current thread would deadlock, so the main thread calls
    // directly, as does any thread when there is no application object. Other threads wait, which
    // keeps the captured answer and error alive.
    if (!app || QThread::currentThread() == app->thread())
        answer = presenter(error);
    else
        QMetaObject::invokeMethod(
            app, [&] { answer = presenter(error); }, Qt::BlockingQueuedConnection);

    // SIGKILL cannot be caught, so no destructors or exit handlers run and unsaved state is lost.
    if (answer != SecondButtonReturn)
        ::kill(::getpid(), SIGKILL);
}
