#pragma once
// Shared helpers of the shell's tests: a presenter that answers sheets as a script says, waiting
// for events, and documents with accounts.
#include "Shell/ORVApplicationDelegate.h"
#include "Shell/ORVDocument.h"
#include "Shell/ORVDocumentController.h"
#include "Shell/ORVDocumentMainWindowController.h"
#include "Shell/ORVSheetPresenter.h"

#include "support/EventWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>

namespace shelltest {

// Answers alerts and panels from queues; records what was asked and shown.
class ScriptedPresenter final : public ORVSheetPresenter {
public:
    std::deque<int> alertAnswers;
    std::deque<QUrl> saveAnswers;
    std::deque<QUrl> openAnswers;
    QStringList alerts;
    QStringList errors;
    int savePanels = 0;

    void beginAlert(QWidget*, const QString& message, const QString&, const QStringList&, std::function<void(int)> completion) override
    {
        alerts << message;
        const int answer = alertAnswers.empty() ? ORVAlertThirdButtonReturn : alertAnswers.front();
        if (!alertAnswers.empty())
            alertAnswers.pop_front();
        completion(answer);
    }
    void beginSavePanel(QWidget*, const QString&, const QString&, std::function<void(const QUrl&)> completion) override
    {
        ++savePanels;
        const QUrl answer = saveAnswers.empty() ? QUrl() : saveAnswers.front();
        if (!saveAnswers.empty())
            saveAnswers.pop_front();
        completion(answer);
    }
    void beginOpenPanel(QWidget*, const QString&, std::function<void(const QUrl&)> completion) override
    {
        const QUrl answer = openAnswers.empty() ? QUrl() : openAnswers.front();
        if (!openAnswers.empty())
            openAnswers.pop_front();
        completion(answer);
    }
    void presentError(QWidget*, const QString& message, const QString& informativeText) override
    {
        errors << message + QStringLiteral(" ") + informativeText;
    }
};

// Runs the event loop until the condition holds; false when it never did.
inline bool processEventsUntil(const std::function<bool()>& condition)
{
    QDeadlineTimer deadline(orvtest::kEventWaitMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Inserts checking accounts with the names through the document's context and commits them.
bool addAccounts(ORVDocument& document, const QStringList& names, orv::Error* error);

// A saved package holding the accounts, made through a document of its own (then closed).
QUrl makePackage(const QString& folder, const QString& name, const QStringList& accounts);

// The application's delegate and controller with the scripted presenter installed; counts quits.
struct ShellHarness {
    std::shared_ptr<ScriptedPresenter> presenter = std::make_shared<ScriptedPresenter>();
    ORVApplicationDelegate delegate;
    int quits = 0;
    QTemporaryDir folder;

    ShellHarness();
    ~ShellHarness();
    ORVDocumentController& controller() { return *delegate.documentController(); }
    static ORVDocumentMainWindowController* mainWindowController(ORVDocument* document);
    static QStringList listedAccounts(ORVDocument* document);
    QUrl packageURL(const QString& name) const;
};

} // namespace shelltest
