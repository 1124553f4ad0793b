#include "ImportExport/Controllers/ORVFileImportAssistantActions.h"

#include "ImportExport/ORVImportExportActions.h"
#include "ImportExport/Presenters/ORVFileImportRuns.h"

#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantStepAdvance.h"
#include "Shell/Public/ORVDocumentAccess.h"

#include "Foundation/Progress/ORVFProgressItem.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

using Step = ORVMAssistantActionStep;

QString ORVFileImportActionText(const char* text)
{
    return QCoreApplication::translate("Localizable", text);
}

// Back to the screen before the action state (action states are passed over).
void ORVFileImportActionGoBack(ORVMAssistantStep& step)
{
    if (ORVMAssistantWindowController* controller = step.windowController())
        controller->attemptBack(&step);
    else if (const auto session = step.session(); session && session->process())
        session->process()->back();
}

void ORVFileImportActionProcessBack(ORVMAssistantStep& step)
{
    if (const auto session = step.session(); session && session->process())
        session->process()->back();
}

// The error on the assistant; `then` runs once it is dismissed.
void ORVFileImportActionShowError(ORVMAssistantStep& step, const orv::Error& error, std::function<void()> then)
{
    ORVMAssistantWindowController* controller = step.windowController();
    if (!controller) {
        then();
        return;
    }
    controller->displayError(error, [then = std::move(then)](int) { then(); });
}

// Carries a run's outcome out: its transition, else back (after its error, when there is one).
// An import's failure goes one state back in the process; every other one back to the screen.
void ORVFileImportActionFinish(ORVMAssistantStep& step, const ORVFileImportRunOutcome& outcome, bool importing)
{
    if (!outcome.transition.isEmpty()) {
        orvAdvanceAssistantStep(step, outcome.transition);
        return;
    }
    const auto keep = step.shared_from_this();
    const auto back = [keep, importing] {
        auto& owner = static_cast<ORVMAssistantStep&>(*keep);
        if (importing)
            ORVFileImportActionProcessBack(owner);
        else
            ORVFileImportActionGoBack(owner);
    };
    if (outcome.error.isNull())
        back();
    else
        ORVFileImportActionShowError(step, outcome.error, back);
}

// Makes the run of the kind and, when there is work, shows the step's progress item with the
// run's message and runs it in the step's group. The completion removes the item first; a
// cancelled run ends there (after the run's `always`).
void ORVFileImportActionRun(Step& step, ORVFileImportRunKind kind, bool importing = false)
{
    const auto session = step.session();
    if (!session)
        return;
    ORVFileImportRun run = orvMakeFileImportRun(kind, *session, step.progressItem());
    if (!run.operation) {
        ORVFileImportActionFinish(step, run.outcome, importing);
        return;
    }
    const ORVFProgressItemRef item = step.progressItem();
    if (run.message)
        item->setMessage(*run.message);
    if (run.indeterminate)
        item->setIndeterminate(true);
    step.displayProgressItem(item);
    step.startOperation(run.operation,
                        [read = std::move(run.read), always = std::move(run.always),
                         importing](ORVMAssistantStep* owner, const std::shared_ptr<orv::Operation>& finished, bool completed) {
                            owner->progressItem()->removeFromIndicator();
                            if (always)
                                always();
                            const auto session = owner->session();
                            if (!completed || !session || !finished)
                                return;
                            ORVFileImportActionFinish(*owner, read(*session, *finished), importing);
                        });
}

} // namespace

namespace ORVFileImportAssistantActions {

ORVMAssistantActionStep::SharedStepActions actions()
{
    namespace Names = ORVImportExportActions;
    const auto entry = [](void (*action)(Step&)) { return [action](Step& step, const QVariant&) { action(step); }; };
    return {
        {Names::importableTypeForCurrentSourceFile, entry(importableTypeForCurrentSourceFile)},
        {Names::inferDateFormatForCurrentSourceFile, entry(inferDateFormatForCurrentSourceFile)},
        {Names::parseCurrentSourceFile, entry(parseCurrentSourceFile)},
        {Names::currentSourceFileContainsMultipleAccounts, entry(currentSourceFileContainsMultipleAccounts)},
        {Names::sessionShouldCreateNewAccounts, entry(sessionShouldCreateNewAccounts)},
        {Names::buildTransactionsForTabularDocument, entry(buildTransactionsForTabularDocument)},
        {Names::importTransactionsForOFXDocument, entry(importTransactionsForOFXDocument)},
        {Names::importTransactionsForQIFDocument, entry(importTransactionsForQIFDocument)},
        {Names::importTransactionsForTabularDocument, entry(importTransactionsForTabularDocument)},
        {Names::sessionShouldContinueImporting, entry(sessionShouldContinueImporting)},
    };
}

// A document that cannot be written (read-only, or closing) takes no import: the assistant says
// why in the write path's words before any file is read, and ends as for an unreadable file.
bool importRefusedByDocument(Step& step, ORVMAssistantSession& session)
{
    ORVDocument* document = orvSessionDocument(session);
    if (!document || ORVDocumentAccess(document).canWrite())
        return false;
    orvFileImportDropSourceFiles(session);
    const auto keep = step.shared_from_this();
    ORVFileImportActionShowError(step, ORVDocumentAccess::refusal(), [keep] {
        QTimer::singleShot(0, [keep] { orvAdvanceAssistantStep(static_cast<ORVMAssistantStep&>(*keep), QStringLiteral("failure")); });
    });
    return true;
}

void importableTypeForCurrentSourceFile(Step& step)
{
    const auto session = step.session();
    if (!session || importRefusedByDocument(step, *session))
        return;
    if (const QString kind = orvFileImportSourceFileKind(*session); !kind.isEmpty()) {
        orvAdvanceAssistantStep(step, kind);
        return;
    }
    orvFileImportDropSourceFiles(*session);
    ORVMAlert alert = ORVMAlert::make(ORVFileImportActionText("Unreadable File Format"), {ORVFileImportActionText("OK")});
    alert.informativeText = ORVFileImportActionText("Unfortunately, the file format could not be read.");
    const auto keep = step.shared_from_this();
    // The session ends on "failure": taken from the event loop, never inside the step's entry,
    // which an alert answered at once would otherwise do.
    ORVMSheetPresenter::shared().presentAlert(nullptr, alert, [keep](int) {
        QTimer::singleShot(0, [keep] { orvAdvanceAssistantStep(static_cast<ORVMAssistantStep&>(*keep), QStringLiteral("failure")); });
    });
}

void inferDateFormatForCurrentSourceFile(Step& step)
{
    ORVFileImportActionRun(step, ORVFileImportRunKind::DateInference);
}

void parseCurrentSourceFile(Step& step)
{
    ORVFileImportActionRun(step, ORVFileImportRunKind::Parse);
}

void currentSourceFileContainsMultipleAccounts(Step& step)
{
    if (const auto session = step.session())
        orvAdvanceAssistantStep(step, orvFileImportMultipleAccountsTransition(*session));
}

void sessionShouldCreateNewAccounts(Step& step)
{
    if (const auto session = step.session())
        orvAdvanceAssistantStep(step, orvFileImportCreatesNewAccountsTransition(*session));
}

void buildTransactionsForTabularDocument(Step& step)
{
    ORVFileImportActionRun(step, ORVFileImportRunKind::TabularBuild);
}

void importTransactionsForTabularDocument(Step& step)
{
    ORVFileImportActionRun(step, ORVFileImportRunKind::TabularImport, true);
}

void importTransactionsForQIFDocument(Step& step)
{
    ORVFileImportActionRun(step, ORVFileImportRunKind::QIFImport, true);
}

void importTransactionsForOFXDocument(Step& step)
{
    ORVFileImportActionRun(step, ORVFileImportRunKind::OFXImport, true);
}

void sessionShouldContinueImporting(Step& step)
{
    if (const auto session = step.session())
        orvAdvanceAssistantStep(step, orvFileImportNextFileTransition(*session));
}

} // namespace ORVFileImportAssistantActions
