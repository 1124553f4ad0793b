// The template table's row actions: each row's action button opens a menu that adds or edits the
// template's schedules (the schedule assistant, or the schedules popover) and its import rules (the
// import-rules popover); and the offer to edit a loan whose payment template cannot be edited here.
#include "Schedules/Templates/ORVTransactionTemplateTablePrimitive.h"

#include "Schedules/ORVSchedulesActions.h"
#include "Schedules/Presenters/ORVSchedulesLocalizedString.h"
#include "Schedules/Templates/ORVScheduleAssistantClosing.h"
#include "Schedules/Templates/ORVTransactionTemplateRepresentedObject.h"

#include "ImportExport/Public/ORVImportSourceTemplateEditorViewController.h"
#include "Shell/Public/ORVApplicationLogCategory.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "Shell/Public/ORVDocumentAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanCollateral.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanConfigurationEditor.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleSet.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "MacOSSupport/Assistants/ORVMAssistantPresentation.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Popovers/ORVMPopover.h"
#include "MacOSSupport/Popovers/ORVMPopoverViewController.h"

#include <QAction>
#include <QWidget>

namespace {

// A function-local static, so the opener exists from its first use, whichever translation unit
// asks first. It is returned by reference: the setter assigns to the same object the callers read.
// Until something is set it is an empty function and tests false.
ORVTransactionTemplateTablePrimitive::SchedulesEditorOpener& templateTableSchedulesOpener()
{
    static ORVTransactionTemplateTablePrimitive::SchedulesEditorOpener opener;
    return opener;
}

// Kept like the opener above. While it is empty templateTableRunAssistant shows a real assistant
// window; once set, the runner takes that over entirely.
ORVTransactionTemplateTablePrimitive::AssistantRunner& templateTableAssistantRunner()
{
    static ORVTransactionTemplateTablePrimitive::AssistantRunner runner;
    return runner;
}

// The assistants a row action runs.
const QString templateTableScheduleAssistant = QStringLiteral("orv-budget-scheduled-transaction-detail");
// Looked up by showLoanOffer before it offers to edit the loan: without this resource the alert
// only informs.
const QString templateTableLoanAssistant = QStringLiteral("loan-details");

// Runs the session in front of the widget and hands the end code to done. A set runner gets
// everything and no window controller is made. Otherwise the controller tries the document-modal
// or window-modal presentation and falls back to a plain sheet.
void templateTableRunAssistant(QWidget* from, const ORVMAssistantSessionPtr& session, bool documentModal, std::function<void(int)> done)
{
    if (const auto& runner = templateTableAssistantRunner()) {
        runner(from, session, documentModal, std::move(done));
        return;
    }
    auto* assistant = new ORVMAssistantWindowController(session);
    // Copied into the presentation call and perhaps again into the sheet fallback, so done is
    // captured by value and not moved away. The controller has no parent: this callback is what
    // frees it, with deleteLater so that assistant code still on the stack can return first.
    const auto finish = [assistant, done](int endCode) {
        done(endCode);
        assistant->deleteLater();
    };
    const bool shown = documentModal ? orvmPresentDocumentModalAssistant(from, assistant, finish)
                                     : orvmPresentWindowModalAssistant(from, assistant, finish);
    // The presentation was declined. The same finish goes along, so the caller still gets its end
    // code and the controller is still freed.
    if (!shown)
        assistant->beginSheetForWindow(from ? from->window() : nullptr, finish);
}

bool templateHasImportRules(const ORVCAccountingTransactionTemplate& made)
{
    // Decides only between the Edit Rules and Add Rule titles; both items start the same action.
    return !made.orderedImportSourceTemplateSelectors().isEmpty();
}

} // namespace

// The opener is shared by every table in the process. Setting an empty one withdraws it:
// canEditExistingSchedules then answers false and editSchedules does nothing for a template that
// has schedules.
void ORVTransactionTemplateTablePrimitive::setSchedulesEditorOpener(SchedulesEditorOpener opener)
{
    templateTableSchedulesOpener() = std::move(opener);
}

bool ORVTransactionTemplateTablePrimitive::canEditExistingSchedules()
{
    return bool(templateTableSchedulesOpener());
}

void ORVTransactionTemplateTablePrimitive::setAssistantRunner(AssistantRunner runner)
{
    templateTableAssistantRunner() = std::move(runner);
}

std::shared_ptr<ORVTransactionTemplateRepresentedObject>
ORVTransactionTemplateTablePrimitive::rowObjectForCommand(const ORVMRepresentedObjectCommand& row)
{
    // Null when the variant holds no object or one of another class. Callers therefore test the
    // row before they ask it for its template.
    return std::dynamic_pointer_cast<ORVTransactionTemplateRepresentedObject>(orv::objectFromVariant(row.representedObject));
}

// ---- The menu ----

QMenu* ORVTransactionTemplateTablePrimitive::showActionMenu(const ORVMRepresentedObjectCommand& rowCommand, const ORVMCommand& command)
{
    const auto row = rowObjectForCommand(rowCommand);
    const auto made = row ? row->transactionTemplate() : nullptr;
    QWidget* control = command.sourceWidget();
    // The control is the menu's parent and gives its position, so without one there is nothing to
    // show.
    if (!made || !control)
        return nullptr;
    // The menu is deleted when it closes, or earlier with its parent control. The returned pointer
    // is good only for that long.
    auto* menu = new QMenu(control);
    menu->setObjectName(QStringLiteral("transaction-template-action-menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Both flags are read from the listed template as the menu opens and choose titles and
    // enabling. editSchedules looks at the template of the editing context again before it decides
    // what to open.
    const bool scheduled = bool(made->recurringTransaction());
    const bool ruled = templateHasImportRules(*made);
    const QVariant rowObject = orv::variantFromObject(row);
    // Captures by reference because it runs only inside this method. The triggered handler within
    // it runs later and so captures by value: a weak table and a guarded control, either of which
    // may be gone by then.
    const auto addItem = [&](const QString& title, const QString& action, bool enabled) {
        QAction* item = menu->addAction(title);
        // The object name carries the action: performTransactionTemplateAction dispatches on it,
        // so it must stay equal to the ORVSchedulesActions name.
        item->setObjectName(action);
        item->setData(rowObject);
        item->setEnabled(enabled);
        const QPointer<QWidget> anchor(control);
        const std::weak_ptr<ORVTransactionTemplateTablePrimitive> weakSelf = selfPointer();
        QObject::connect(item, &QAction::triggered, menu, [weakSelf, item, anchor] {
            if (const auto self = weakSelf.lock())
                self->performTransactionTemplateAction(item, anchor);
        });
    };
    // Adding needs the assistant's resource and editing needs a lent popover. When the one that
    // applies is absent, the item is still listed but disabled.
    addItem(scheduled ? ORVSchedulesLocalizedString("Edit Schedules") : ORVSchedulesLocalizedString("Add Schedule"),
            ORVSchedulesActions::editSchedules,
            scheduled ? canEditExistingSchedules() : orvHasAssistantResourceNamed(templateTableScheduleAssistant));
    addItem(ruled ? ORVSchedulesLocalizedString("Edit Rules") : ORVSchedulesLocalizedString("Add Rule"), ORVSchedulesActions::editRules,
            true);
    // Opens at the control's lower left corner: for a button 24 high, at (0, 24) in its own
    // coordinates. The popup call returns at once, which is why the menu lives on the heap.
    menu->popup(control->mapToGlobal(QPoint(0, control->height())));
    return menu;
}

// Turns a chosen menu item back into an action call. The row travels in the item's data, so the
// action works on the row of the menu and does not depend on the table's selection at that moment.
void ORVTransactionTemplateTablePrimitive::performTransactionTemplateAction(QAction* item, QWidget* control)
{
    if (!item || !respondsToAction(item->objectName()))
        return;
    // The item's action gets the row the menu was opened for.
    (void)performAction(item->objectName(), ORVMCommand::carrying(ORVMRepresentedObjectCommand{item->data(), QString()}, control));
}

// ---- Import rules ----

void ORVTransactionTemplateTablePrimitive::editRules(const ORVMRepresentedObjectCommand& rowCommand, const ORVMCommand& command)
{
    const auto row = rowObjectForCommand(rowCommand);
    const auto made = row ? row->transactionTemplate() : nullptr;
    // The data source lends the context in which edits are made. Without a source, or when it
    // gives no context, the rules cannot be opened.
    const auto source = m_dataSource.lock();
    const auto context = source ? source->transactionTemplateTablePrimitiveEditingContext(this) : nullptr;
    QWidget* window = rootWindow();
    if (!made || !context || !window)
        return;
    // The editor gets the template's id and the editing context, not the listed template object.
    auto* editor = new ORVImportSourceTemplateEditorViewController(made->uniqueID(), context);
    // Its commits come back through importSourceTemplateEditorDidCommitChanges below.
    editor->setDelegate(this);
    m_rulesEditor = editor;
    auto* popover = new ORVMPopoverViewController(editor);
    editor->setParent(popover);
    popover->setShowButtons(true);
    m_rulesPopover = popover;
    // A command without a source widget, one not given by a button for instance, still gets a
    // popover, placed against the whole table view.
    QWidget* anchor = command.sourceWidget() ? command.sourceWidget() : rootView();
    if (ORVMPopover* shown = popover->presentRelativeToRect(QRect(), anchor, Qt::LeftEdge))
        shown->setBehavior(ORVMPopover::Behavior::SemiTransient);
}

void ORVTransactionTemplateTablePrimitive::importSourceTemplateEditorDidCommitChanges(ORVImportSourceTemplateEditorViewController*,
                                                                                      bool committed,
                                                                                      const std::shared_ptr<ORVCAccountingContext>& context)
{
    // The table saves nothing itself: it passes the result on, a false one too, and drops it when
    // the data source is gone.
    if (const auto source = m_dataSource.lock())
        source->transactionTemplateTablePrimitiveDidCommitChanges(this, committed, context, {});
}

void ORVTransactionTemplateTablePrimitive::scheduledTemplateEditorDidCommitChanges(bool committed,
                                                                                   const std::shared_ptr<ORVCAccountingContext>& context)
{
    if (const auto source = m_dataSource.lock())
        source->transactionTemplateTablePrimitiveDidCommitChanges(this, committed, context, {});
}

// ---- Schedules ----

void ORVTransactionTemplateTablePrimitive::editSchedules(const ORVMRepresentedObjectCommand& rowCommand, const ORVMCommand& command)
{
    const auto row = rowObjectForCommand(rowCommand);
    const auto listed = row ? row->transactionTemplate() : nullptr;
    const auto source = m_dataSource.lock();
    const auto context = source ? source->transactionTemplateTablePrimitiveEditingContext(this) : nullptr;
    QWidget* window = rootWindow();
    // The window is not required yet: the loan check below comes first, and the window is tested
    // only before something is to be edited.
    if (!listed || !context)
        return;
    // The listed template supplies just its id. The loan check and the edit use the object that
    // the editing context has for that id, and nothing happens when it has none.
    const auto templates = templateContextExtension(*context);
    const auto made = templates ? templates->transactionTemplateForId(listed->uniqueID()) : nullptr;
    if (!made)
        return;
    // A loan's own templates get their schedules through the loan.
    orv::Error refusal;
    // Without a loan extension in the context there is no refusal to ask for and the edit goes on.
    const auto loans = loanContextExtension(*context);
    if (loans && !loans->canEditTransactionTemplate(made, &refusal)) {
        // This one code means that the schedules can be reached through the loan, so the user is
        // offered the way there. Other refusals are only reported.
        if (refusal.code() == ORVCAccountingLoanTemplateNotEditableError)
            showLoanOffer(refusal, window);
        else
            sheetPresenter().presentAlert(window, ORVMAlert::make(ORVDocumentAccess::worded(refusal).localizedDescription()), {});
        return;
    }
    if (!window)
        return;
    const orv::Date now = orv::Date::now();
    // The schedule counts from the start of the current month in the context's calendar: on 17 May
    // at 14:30 that is 1 May at 0:00. Should the rounding give no date, the present moment is
    // used.
    const orv::Date effectiveDate =
        orvfDateByRoundingDateDownToCalendarUnit(context->contextCalendar(), now, orv::CalendarUnitMonth).value_or(now);
    // An existing schedule goes to the lent popover and never to the assistant, which only adds.
    // With no opener set the call ends here without effect.
    if (made->recurringTransaction()) {
        // The schedules popover, once there is one to open.
        if (const auto& opener = templateTableSchedulesOpener())
            (void)opener(this, made->uniqueID(), effectiveDate, context, command.sourceWidget());
        return;
    }
    addScheduleToTemplate(made->uniqueID(), effectiveDate, window);
}

// Inserts a new schedule into a child context, lets the assistant edit it there, and commits the
// child into the editing context when the assistant finishes. Only after that commit is the data
// source told.
void ORVTransactionTemplateTablePrimitive::addScheduleToTemplate(const QString& templateID, const orv::Date& effectiveDate, QWidget* window)
{
    const auto source = m_dataSource.lock();
    const auto editing = source ? source->transactionTemplateTablePrimitiveEditingContext(this) : nullptr;
    // editSchedules does not check for the assistant's resource, so it is done here, before a
    // child context is made.
    if (!editing || !orvHasAssistantResourceNamed(templateTableScheduleAssistant))
        return;
    // The assistant works in a child: a cancel drops it alone and leaves the editing context as it was.
    orv::Error error;
    const auto child = editing->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, &error);
    // Stays null when the child cannot be made or a step in the block fails, so the single test
    // after the block covers these cases.
    ORVCAccountingScheduleSetRef set;
    // The call waits for the block, which is why it may capture locals by reference. The template
    // is looked up once more by id, because the insertion needs the child's own object.
    if (child)
        child->performBlockAndWait([&] {
            const auto templates = templateContextExtension(*child);
            const auto made = templates ? templates->transactionTemplateForId(templateID) : nullptr;
            set = made ? ORVCAccountingScheduleVersions(*templates).insertNewRecurringTransaction(made, effectiveDate, &error) : nullptr;
            // A new schedule starts with a reminder 7 days ahead. If that cannot be set, the set
            // is discarded and the failure is reported like a failed insertion.
            if (set && !set->recurringTransaction()->setRemindDaysInAdvance(7, &error))
                set = nullptr;
        });
    if (!set) {
        sheetPresenter().presentAlert(window, ORVMAlert::make(ORVDocumentAccess::worded(error).localizedDescription()), {});
        return;
    }
    const ORVMAssistantSessionPtr session =
        ORVAssistantSessionFactory::applicationOrFallback().sessionForEditScheduleSet(set, 2, true, QString(), nullptr);
    // The question may come long after this method has returned, when the window could already be
    // destroyed.
    const QPointer<QWidget> fallback(window);
    session->setShouldCancelBlock([fallback](ORVMAssistantSession* closing, std::function<void(bool)> reply) {
        orvAskBeforeClosingScheduleAssistant(sheetPresenter(), fallback, closing, std::move(reply));
    });
    const std::weak_ptr<ORVTransactionTemplateTablePrimitive> weakSelf = selfPointer();
    // The closure holds the child, the editing context and the session, so they last until the
    // assistant ends. The table is held weakly: if it goes away meanwhile, a finished schedule is
    // still committed, but no data source is told.
    templateTableRunAssistant(rootView(), session, false, [weakSelf, child, editing, session](int endCode) {
        // Done for every end code, so that the session no longer holds the schedule set when its
        // child context is committed or dropped.
        session->data().remove(ORVAssistantSessionDataKeys::scheduleSet);
        if (endCode != ORVMAssistantSessionEndCodeFinished)
            return; // the child and the schedule in it are dropped
        orv::Error failure;
        const auto self = weakSelf.lock();
        // Moves the schedule from the child into the editing context. On failure the alert goes to
        // the table's window, or to none if the table is gone, and the data source hears nothing.
        if (!child->commitChangesAndWait(&failure)) {
            sheetPresenter().presentAlert(self ? self->rootWindow() : nullptr,
                                          ORVMAlert::make(ORVDocumentAccess::worded(failure).localizedDescription()), {});
            return;
        }
        // The source gets the editing context and not the child, since the committed schedule is
        // now there.
        if (const auto source = self ? self->m_dataSource.lock() : nullptr)
            source->transactionTemplateTablePrimitiveDidCommitChanges(self.get(), true, editing, {});
    });
}

// ---- The loan offer ----

void ORVTransactionTemplateTablePrimitive::showLoanOffer(const orv::Error& error, QWidget* window)
{
    // The refusal carries the loan's id in its user info. A missing entry gives an empty string,
    // and then no edit is offered.
    const QString loanID = error.userInfo().value(kORVAccountModelErrorsAccountKey).toString();
    const bool canEditLoan = !loanID.isEmpty() && orvHasAssistantResourceNamed(templateTableLoanAssistant);
    ORVMAlert alert = ORVMAlert::make(error.localizedDescription());
    alert.informativeText = error.localizedRecoverySuggestion();
    // The order matters: Edit Loan comes first and is therefore the button reported as
    // NSAlertFirstButtonReturn. When the loan cannot be edited the alert keeps the buttons it was
    // made with.
    if (canEditLoan)
        alert.buttons = {ORVSchedulesLocalizedString("Edit Loan"), ORVSchedulesLocalizedString("Cancel")};
    const std::weak_ptr<ORVTransactionTemplateTablePrimitive> weakSelf = selfPointer();
    sheetPresenter().presentAlert(window, alert, [weakSelf, loanID, canEditLoan](int returnCode) {
        const auto self = weakSelf.lock();
        const auto source = self ? self->m_dataSource.lock() : nullptr;
        // Asked for when the user answers, not when the alert goes up, as table and source may
        // change in between. A context found here also proves that self is set, so self is used
        // below without a test of its own.
        const auto editing = source ? source->transactionTemplateTablePrimitiveEditingContext(self.get()) : nullptr;
        if (!canEditLoan || returnCode != NSAlertFirstButtonReturn || !editing)
            return;
        orv::Error failure;
        // As with a new schedule, the loan is edited in a child, and a cancelled assistant leaves
        // the editing context untouched.
        const auto child = editing->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, &failure);
        if (!child)
            return;
        const auto configuration = std::make_shared<ORVCAccountingLoanConfigurationEditor>(loanID, child);
        const ORVMAssistantSessionPtr session =
            ORVAssistantSessionFactory::applicationOrFallback().sessionForLoanConfiguration(orv::variantFromObject(configuration), child);
        // Passes true for a document-modal assistant, where adding a schedule passes false.
        templateTableRunAssistant(self->rootView(), session, true, [weakSelf, child, editing, configuration](int endCode) {
            (void)configuration; // the assistant's screens edit it until it ends
            if (endCode != ORVMAssistantSessionEndCodeFinished)
                return;
            orv::Error commitFailure;
            const auto self = weakSelf.lock();
            if (child->commitChangesAndWait(&commitFailure)) {
                // The data source saves the editing context (and shows a failure).
                if (const auto source = self ? self->m_dataSource.lock() : nullptr)
                    source->transactionTemplateTablePrimitiveDidCommitChanges(self.get(), true, editing, {});
                return;
            }
            sheetPresenter().presentAlert(self ? self->rootWindow() : nullptr,
                                          ORVMAlert::make(ORVDocumentAccess::worded(commitFailure).localizedDescription()), {});
        });
    });
}
