#pragma once
// Shared helpers of the shell's tests: a presenter that answers sheets as a script says, waiting
// for events, and documents with accounts.
#include "Shell/ORVApplicationDelegate.h"
#include "Shell/ORVDocument.h"
#include "Shell/ORVDocumentController.h"
#include "Shell/ORVDocumentFileDialog.h"
#include "Shell/ORVDocumentMainWindowController.h"
#include "Shell/ORVDocumentAccountListViewController.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include "support/EventWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>

namespace shelltest {

// Answers alerts and file panels from queues; records what was asked and shown.
class ScriptedPresenter : public ORVMSheetPresenter {
public:
    std::deque<int> alertAnswers;
    std::deque<QUrl> panelAnswers; // an empty URL cancels the panel
    QStringList alerts;
    QStringList errors;

    void presentAlert(QWidget*, const ORVMAlert& alert, ORVMSheetCompletion completion) override
    {
        if (alert.style == ORVMAlert::Style::Critical) {
            errors << alert.messageText + QStringLiteral(" ") + alert.informativeText;
            if (completion)
                completion(NSAlertFirstButtonReturn);
            return;
        }
        alerts << alert.messageText;
        const int answer = alertAnswers.empty() ? NSAlertThirdButtonReturn : alertAnswers.front();
        if (!alertAnswers.empty())
            alertAnswers.pop_front();
        completion(answer);
    }
    // A panel answer is typed into the document panel (its folder, then its name) and taken with
    // the panel's button, as a user would; a panel that does not finish then is cancelled.
    void presentSheet(QWidget*, QDialog* sheet, ORVMSheetCompletion completion) override
    {
        const QUrl answer = panelAnswers.empty() ? QUrl() : panelAnswers.front();
        if (!panelAnswers.empty())
            panelAnswers.pop_front();
        auto* panel = qobject_cast<ORVDocumentFileDialog*>(sheet);
        if (!panel || answer.isEmpty()) {
            completion(NSModalResponseCancel);
            return;
        }
        const QFileInfo chosen(answer.toLocalFile());
        panel->setDirectory(chosen.absolutePath());
        panel->setTypedName(chosen.fileName());
        QObject::connect(panel, &QDialog::finished, panel, [completion](int result) {
            completion(result == QDialog::Accepted ? NSModalResponseOK : NSModalResponseCancel);
        }, Qt::SingleShotConnection);
        panel->accept();
        if (panel->isVisible() || panel->result() != QDialog::Accepted)
            panel->reject();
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
    // Sends the action along the chain of the document's main window, as its menu item does.
    static bool send(ORVDocument* document, const QString& action);
    static bool validate(ORVDocument* document, const QString& action);
    QUrl packageURL(const QString& name) const;
};

} // namespace shelltest
