/*
 * Shows payees, import rules or scheduled transactions in one table, where the user can search,
 * insert, edit and delete. A refresh reads the chosen list through a reading context into
 * m_readList; showReadTransactionTemplates() then narrows it by the search text, hands it to the
 * table and applies the pending selection. The table's questions reach the page through a data
 * source, and its edits are committed from a separate writing context, after which the list is
 * read again. The table arrives in configurePrimitive(), so a loaded page's refresh waits for it.
 * New scheduled transactions are made in an assistant with its own context.
 */
#include "Schedules/Templates/ORVTransactionTemplateSettingsViewController.h"

#include "Schedules/ORVSchedulesActions.h"
#include "Schedules/Presenters/ORVSchedulesLocalizedString.h"
#include "Schedules/Templates/ORVScheduleAssistantClosing.h"

#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVApplication.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentAccess.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleSet.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduledTemplateQueries.h"
#include "Accounting/Templates/Search/ORVCAccountingTransactionTemplateSearch.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Process/ORVFProcess.h"
#include "Foundation/Process/ORVFProcessStep.h"
#include "MacOSSupport/Assistants/ORVMAssistantPresentation.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Controls/ORVMLayoutSearchFieldPrimitive.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QAction>
#include <QCoreApplication>
#include <QWidget>

// The page's answers to its table, held by the page (the table holds its data source weakly).
class ORVTransactionTemplateSettingsTableSource : public ORVTransactionTemplateTablePrimitiveDataSource {
public:
    // Called from the page's constructor, before the page is fully built, so it stores the pointer
    // and calls nothing on it.
    explicit ORVTransactionTemplateSettingsTableSource(ORVTransactionTemplateSettingsViewController* page) : m_page(page) {}

    // The section number is ignored because the page has one flat list. The count and the
    // templates come from that same list, so the two answers agree.
    qint64 transactionTemplateTablePrimitiveNumberOfTransactionTemplatesInSection(ORVTransactionTemplateTablePrimitive*, qint64) override
    {
        return m_page ? m_page->orderedTransactionTemplates().size() : 0;
    }
    ORVTransactionTemplateList transactionTemplateTablePrimitiveTransactionTemplatesForSection(ORVTransactionTemplateTablePrimitive*,
                                                                                               qint64) override
    {
        return m_page ? m_page->orderedTransactionTemplates() : ORVTransactionTemplateList{};
    }
    // A linear search through the templates listed now: the ID of a template that the list type or
    // the search text leaves out gives null.
    ORVTransactionTemplateRef transactionTemplateTablePrimitiveTransactionTemplateForID(ORVTransactionTemplateTablePrimitive*,
                                                                                        const QString& uniqueID) override
    {
        if (m_page)
            for (const auto& made : m_page->orderedTransactionTemplates())
                if (made->uniqueID() == uniqueID)
                    return made;
        return nullptr;
    }
    std::shared_ptr<ORVCAccountingContext> transactionTemplateTablePrimitiveEditingContext(ORVTransactionTemplateTablePrimitive*) override
    {
        return m_page ? m_page->editingContext() : nullptr;
    }
    // With the page gone nothing can be saved, so the completion hears false. A completion may be
    // empty and is tested before the call.
    void transactionTemplateTablePrimitiveDidCommitChanges(ORVTransactionTemplateTablePrimitive*, bool changed,
                                                           const std::shared_ptr<ORVCAccountingContext>& context,
                                                           const ORVTransactionTemplateTableCompletion& completion) override
    {
        if (m_page)
            m_page->didCommitChanges(changed, context, completion);
        else if (completion)
            completion(false);
    }
    bool implementsDeleteTransactionTemplates() const override { return true; }
    void transactionTemplateTablePrimitiveDeleteTransactionTemplates(ORVTransactionTemplateTablePrimitive*,
                                                                     const ORVTransactionTemplateList& templates,
                                                                     const ORVTransactionTemplateTableCompletion& completion) override
    {
        if (m_page)
            m_page->deleteTransactionTemplates(templates, completion);
    }

private:
    // Turns null when the page is destroyed, so a late call from the table gets an empty answer
    // instead of reaching a dead page.
    QPointer<ORVTransactionTemplateSettingsViewController> m_page;
};

namespace {

// One clock for the whole process, empty until setEnvironment() fills it. The function-local
// static exists from its first use, whatever the order of static initialisation.
std::function<orv::Date()>& templateSettingsClock()
{
    static std::function<orv::Date()> clock;
    return clock;
}

// Cocoa's user-cancelled error: a declined confirmation, shown to nobody.
constexpr qint64 templateSettingsUserCancelledCode = 3072;

// The assistant a new scheduled transaction is made in.
const QString templateSettingsScheduleAssistant = QStringLiteral("orv-budget-scheduled-transaction-detail");

// An empty runner means the built-in presentation. It is looked up at each insert, so a change
// counts from the next new scheduled transaction.
ORVTransactionTemplateSettingsViewController::ScheduleAssistantRunner& templateSettingsScheduleRunner()
{
    static ORVTransactionTemplateSettingsViewController::ScheduleAssistantRunner runner;
    return runner;
}

// The window-modal assistant of the page's window, else a sheet of it.
void templateSettingsRunScheduleAssistant(ORVTransactionTemplateSettingsViewController* page, const ORVMAssistantSessionPtr& session,
                                          std::function<void(int)> done)
{
    // The finish handler ends the controller's life. It runs done first, while the controller
    // still exists, and then uses deleteLater(), because it may be called from inside the
    // controller, which must not be destroyed before that call returns.
    auto* assistant = new ORVMAssistantWindowController(session);
    const auto finish = [assistant, done](int endCode) {
        done(endCode);
        assistant->deleteLater();
    };
    QWidget* from = page && page->isViewLoaded() ? page->view() : nullptr;
    // A false answer means the window-modal form was not presented, and the sheet takes its place
    // with the same finish handler. With no loaded view there is no window to attach to and the
    // sheet gets null.
    if (!orvmPresentWindowModalAssistant(from, assistant, finish))
        assistant->beginSheetForWindow(from ? from->window() : nullptr, finish);
}

} // namespace

// m_clock is a copy of the process clock, so a page made before setEnvironment() goes on with what
// it was given, possibly an empty clock, for which now() falls back to the system time.
ORVTransactionTemplateSettingsViewController::ORVTransactionTemplateSettingsViewController(QObject* parent)
    : ORVLayoutViewController(parent), m_tableSource(std::make_shared<ORVTransactionTemplateSettingsTableSource>(this)),
      m_clock(templateSettingsClock())
{
    registerActions();
}

ORVTransactionTemplateSettingsViewController::~ORVTransactionTemplateSettingsViewController() = default;

// The environment is captured by value, so the clock does not depend on the caller's object
// staying alive.
void ORVTransactionTemplateSettingsViewController::setEnvironment(const ORVApplicationEnvironment& environment)
{
    templateSettingsClock() = [source = environment] { return source.now(); };
}

orv::Date ORVTransactionTemplateSettingsViewController::now() const
{
    return m_clock ? m_clock() : orv::Date::now();
}

// The lists are asked for as of the start of the month: at 14:30 on 17 May the date is 1 May, and
// it stays the same until June begins. Without a context, or when rounding gives no value, the
// exact time stands in.
orv::Date ORVTransactionTemplateSettingsViewController::listDate()
{
    const auto context = mainContext();
    if (!context)
        return now();
    return orvfDateByRoundingDateDownToCalendarUnit(context->contextCalendar(), now(), orv::CalendarUnitMonth).value_or(now());
}

// ---- Displayable item ----

ORVDisplayableItem ORVTransactionTemplateSettingsViewController::displayableItem() const
{
    return representedObject().value<ORVDisplayableItem>();
}

// Records which rows to select but selects nothing yet: the list must be read and the table filled
// first, so the next refresh uses the record up.
void ORVTransactionTemplateSettingsViewController::loadDataForDisplayableItem(const ORVDisplayableItem& item)
{
    setRepresentedObject(QVariant::fromValue(item));
    const QVariant ids = item.properties().value_or(QVariantMap()).value(ORVDisplayableItemSelectedTransactionTemplateIDsKey);
    if (ids.isValid()) {
        // An ID list that is present but empty differs from a missing one. It leaves both kinds of
        // pending selection off, so the refresh does not touch the selection, while a missing list
        // asks for the first row.
        const QStringList list = ids.toStringList();
        m_selectsTransactionTemplateIDs = QSet<QString>(list.begin(), list.end());
        m_selectsInitialRow = false;
    } else {
        m_selectsInitialRow = true;
        m_selectsTransactionTemplateIDs.clear();
    }
    setNeedsRefreshDataForViewIncludeChildren(false, true);
}

// ---- Lists ----

std::shared_ptr<ORVCAccountingContext> ORVTransactionTemplateSettingsViewController::mainContext()
{
    // Made on first use and then kept. A failed attempt leaves null, so the next call tries again
    // and callers have to test the result.
    if (!m_mainContext)
        m_mainContext = writeAccess().makeReadingContext();
    return m_mainContext;
}

std::shared_ptr<ORVCAccountingContext> ORVTransactionTemplateSettingsViewController::editingContext()
{
    // The page's own context: saving it saves the page's edits and nothing another view left in a
    // shared context.
    if (!m_editingContext)
        m_editingContext = writeAccess().makeWritingContext();
    return m_editingContext;
}

// Reads from the model each time and ignores the search text, which is applied later to the
// result. Without a context or its template extension the list is empty.
ORVTransactionTemplateList ORVTransactionTemplateSettingsViewController::transactionTemplatesForType(qint64 type)
{
    const auto context = mainContext();
    const auto extension = context ? templateContextExtension(*context) : nullptr;
    if (!extension)
        return {};
    const orv::Date date = listDate();
    switch (type) {
    case ORVTransactionTemplateTableContentPayees:
        return orvcOrderedActiveTransactionTemplatesForEffectiveDate(*extension, date);
    // Import rules are the payees list cut down to templates with at least one import source
    // selector. The loop keeps the order of the query.
    case ORVTransactionTemplateTableContentImportRules: {
        ORVTransactionTemplateList withRules;
        for (const auto& made : orvcOrderedActiveTransactionTemplatesForEffectiveDate(*extension, date))
            if (!made->orderedImportSourceTemplateSelectors().isEmpty())
                withRules.append(made);
        return withRules;
    }
    case ORVTransactionTemplateTableContentScheduled:
        return orvcOrderedActiveScheduledTransactionTemplatesForDate(*extension, date);
    default:
        return {};
    }
}

// Before a table is attached the answer is the scheduled list, the same type configurePrimitive()
// gives the page's table, so titles and button states agree before and after.
qint64 ORVTransactionTemplateSettingsViewController::tableContentType() const
{
    return m_tablePrimitive ? m_tablePrimitive->tableContentType() : ORVTransactionTemplateTableContentScheduled;
}

namespace {

QString templateSettingsEmptyText(qint64 type)
{
    switch (type) {
    case ORVTransactionTemplateTableContentPayees:
        return ORVSchedulesLocalizedString("No Payees Found");
    case ORVTransactionTemplateTableContentImportRules:
        return ORVSchedulesLocalizedString("No Import Rules Found");
    default:
        return ORVSchedulesLocalizedString("No Scheduled Transactions Found");
    }
}

QString templateSettingsListName(qint64 type)
{
    switch (type) {
    case ORVTransactionTemplateTableContentPayees:
        return ORVSchedulesLocalizedString("Payees");
    case ORVTransactionTemplateTableContentImportRules:
        return ORVSchedulesLocalizedString("Import Rules");
    default:
        return ORVSchedulesLocalizedString("Scheduled Transactions");
    }
}

} // namespace

// Does nothing without a table or when the type is already shown, so pressing the current list's
// button neither reloads it nor moves the selection.
void ORVTransactionTemplateSettingsViewController::updateTableContentType(qint64 type)
{
    if (!m_tablePrimitive || type == m_tablePrimitive->tableContentType())
        return;
    if (m_tablePrimitive->isEditing()) {
        // The open edit is asked first (Save, Discard or Cancel); Cancel keeps the list.
        const QPointer<ORVTransactionTemplateSettingsViewController> self(this);
        // The answer may come later, when the page could be gone, hence the guarded pointer. After
        // a commit the whole method runs again from the top, because the table or its type may
        // have changed in the meantime.
        m_tablePrimitive->commitEditingWithDelegate([self, type](bool committed) {
            if (self && committed)
                self->updateTableContentType(type);
        });
        return;
    }
    m_tablePrimitive->setTableContentType(type);
    m_tablePrimitive->setEmptySectionDescription(templateSettingsEmptyText(type));
    // These are the bound values that depend on the list type. They are announced after the table
    // has the new type, since the getters read it from the table.
    changed({QStringLiteral("showAllButtonState"), QStringLiteral("showImportRulesButtonState"),
             QStringLiteral("showScheduledTransactionsButtonState"), QStringLiteral("insertEnabled"), QStringLiteral("pageTitle")});
    if (isViewLoaded())
        if (ORVMLayoutRootView* root = layoutRootView()) {
            // The layout is brought up to date before the focus is looked at, because the changed
            // values may alter which controls are there. Focus on a control inside the page is
            // left alone; with no focus, or focus on the root or outside it, the initial responder
            // is chosen.
            root->updatePrimitiveLayoutIfNeeded();
            QWidget* focus = root->window() ? root->window()->focusWidget() : nullptr;
            if (!focus || focus == root || !root->isAncestorOf(focus))
                selectInitialFirstResponder();
        }
    // Selected rows of the old list mean nothing in the new one, so the coming refresh starts at
    // its first row.
    m_selectsInitialRow = true;
    setNeedsRefreshDataForViewIncludeChildren(true, false);
}

// Keeps the text and shows the narrowed list at once where it can. Typing "ren" and then "rent"
// filters the same read list twice and reads the model no further time.
void ORVTransactionTemplateSettingsViewController::setSearchString(const QString& text)
{
    // QString treats null and empty as equal, so nullness is compared as well; a change from one
    // to the other still counts as a change.
    if (text == m_searchString && text.isNull() == m_searchString.isNull())
        return;
    m_searchString = text;
    // A new search narrows the list the page read last; reading it again (the costly part) waits
    // for what can change it: another list, another month, a refresh already asked for.
    if (holdsCurrentReadList())
        showReadTransactionTemplates();
    else
        setNeedsRefreshDataForViewIncludeChildren(true, false);
}

// True when the last read can still be filtered as it is. A list read on 30 April carries the date
// 1 April; on 1 May listDate() gives 1 May, the two differ and the list is read again.
bool ORVTransactionTemplateSettingsViewController::holdsCurrentReadList()
{
    return m_readList.has_value() && m_tablePrimitive && m_mainContext && !needsRefreshData()
        && m_readList->contentType == tableContentType() && m_readList->listDate == listDate();
}

// Import rules cannot be inserted here. m_shouldAllowSearch doubles as the sign that the last
// refresh had a reading context, so inserting stays off until then.
bool ORVTransactionTemplateSettingsViewController::canInsertNewTransactionTemplate() const
{
    if (!shouldAllowInsert() || !m_shouldAllowSearch)
        return false;
    // New scheduled transactions are made in the schedule assistant; new payees in the table's
    // editor row.
    if (tableContentType() == ORVTransactionTemplateTableContentPayees)
        return bool(m_tablePrimitive);
    // Without the assistant's resource there is nothing to edit the new schedule in, so the action
    // is disabled rather than failing when used.
    return tableContentType() == ORVTransactionTemplateTableContentScheduled
        && orvHasAssistantResourceNamed(templateSettingsScheduleAssistant);
}

// Applies to the whole process, not to one page. Passing an empty runner brings back the built-in
// presentation.
void ORVTransactionTemplateSettingsViewController::setScheduleAssistantRunner(ScheduleAssistantRunner runner)
{
    templateSettingsScheduleRunner() = std::move(runner);
}

// Payees go straight to the table's editor row. A scheduled transaction is first built, unsaved,
// in a context of its own, then edited in the assistant, and is committed or discarded when that
// ends.
void ORVTransactionTemplateSettingsViewController::insertNewTransactionTemplate()
{
    ORVCalculationEnvironment* environment = calculationEnvironment();
    ORVDocument* owner = document();
    if (!canInsertNewTransactionTemplate() || !environment)
        return;
    if (tableContentType() == ORVTransactionTemplateTableContentPayees) {
        (void)m_tablePrimitive->insertNewTransactionTemplateWithTitle(std::nullopt, 0);
        return;
    }
    orv::Error refused;
    // Deliberately not editingContext(): a new set that is still open in the assistant must not be
    // saved along with an edit made in the table.
    const auto context = writeAccess().makeWritingContext(&refused);
    if (!context) {
        presentError(refused);
        return;
    }
    const orv::Date start = listDate();
    ORVCAccountingScheduleSetRef set;
    orv::Error failure;
    // The model objects are made and changed inside the context's block. The call waits, so set,
    // start and failure can be captured by reference and read right after it.
    context->performBlockAndWait([&] {
        const auto templates = templateContextExtension(*context);
        const auto currency = ORVAccountingContextUIState::displayCurrency(*context);
        if (!templates || !currency)
            return;
        set = ORVCAccountingScheduleVersions(*templates).insertNewRecurringTransaction(currency->uniqueId(), start, &failure);
        // A refused setter clears set, so the assistant opens only on a set that took all its
        // starting values; failure then carries the reason.
        if (set && !set->recurringTransaction()->setRemindDaysInAdvance(7, &failure))
            set = nullptr;
        // The version starts with the listed month; its first occurrence is today unless the
        // user picks another day.
        const auto schedule = set ? set->orderedSchedules().value(0) : nullptr;
        // On 17 May the set is inserted with 1 May as its start, and its first schedule then gets
        // 17 May as start date. If rounding gives no day, the schedule keeps what the insertion
        // gave it.
        const auto today = orvfDateByRoundingDateDownToCalendarUnit(context->contextCalendar(), now(), orv::CalendarUnitDay);
        if (schedule && today && !schedule->setStartDate(today, &failure))
            set = nullptr;
    });
    if (!set) {
        presentError(ORVDocumentAccess::worded(failure));
        return;
    }
    const auto engine = owner ? owner->accountingEngine() : nullptr;
    // The queue may be null when there is no document or engine; the session is made all the same.
    const ORVAssistantSessionFactory::QueueRef queue = engine ? engine->makeNewCalculationQueue() : nullptr;
    const ORVMAssistantSessionPtr session =
        ORVAssistantSessionFactory::applicationOrFallback().sessionForEditScheduleSet(set, 2, false, QString(), queue);
    const QPointer<ORVTransactionTemplateSettingsViewController> self(this);
    // With the page gone there is no window to ask in, so closing is allowed at once. Otherwise
    // the question helper takes over the reply.
    session->setShouldCancelBlock([self](ORVMAssistantSession* closing, std::function<void(bool)> reply) {
        if (!self) {
            reply(true);
            return;
        }
        orvAskBeforeClosingScheduleAssistant(self->sheetPresenter(), self->presentationWindow(), closing, std::move(reply));
    });
    QString newTemplateID;
    // Read now, inside the context's block, because after the commit only the ID is needed to find
    // the row in the list, which is read through another context.
    context->performBlockAndWait([&] { newTemplateID = set->transactionTemplate() ? set->transactionTemplate()->uniqueID() : QString(); });
    // Copied so that ended can still save when the page has been destroyed while the assistant was
    // open.
    const ORVPageWriteAccess access = writeAccess();
    // The captures keep the context, the session and the queue alive until the assistant has
    // ended. The page is held weakly, so only the steps that show something depend on it.
    const auto ended = [self, context, session, newTemplateID, queue, access](int endCode) {
        (void)queue; // the assistant's calculations run on it until it ends
        if (endCode == ORVMAssistantSessionEndCodeFinished) {
            // Nothing is stored before this commit. On failure the error is shown if the page is
            // still there, and the list is not asked to select a template that was not saved.
            const orv::Error commitFailure =
                access.commit(context, QCoreApplication::translate("ORVTransactionTemplateSettings", "New Scheduled Transaction"));
            if (!commitFailure.isNull()) {
                if (self)
                    self->presentError(commitFailure);
                return;
            }
            if (self)
                self->showSavedTransactionTemplate(newTemplateID);
            return;
        }
        // Any other end code counts as giving up. The set is taken from the session's data, so
        // what is discarded is the one the session holds at the end.
        const auto held = session->data().value(ORVAssistantSessionDataKeys::scheduleSet).value<ORVCAccountingScheduleSetRef>();
        if (held)
            context->performBlockAndWait([&] {
                if (const auto templates = templateContextExtension(*context))
                    (void)ORVCAccountingScheduleVersions(*templates).discardSchedules(held); // an error here leaves nothing stored
            });
        // Removed after the discard, so that the session does not go on handing out a set whose
        // schedules are gone.
        session->data().remove(ORVAssistantSessionDataKeys::scheduleSet);
    };
    // Both ways get the same ended handler. Saving and discarding happen only there, so a runner
    // has to call it with the end code.
    if (const auto& runner = templateSettingsScheduleRunner())
        runner(this, session, ended);
    else
        templateSettingsRunScheduleAssistant(this, session, ended);
}

// Refreshes at once instead of waiting for the next request. If the search text hides the new
// template, no row matches and its ID is dropped after this one refresh.
void ORVTransactionTemplateSettingsViewController::showSavedTransactionTemplate(const QString& uniqueID)
{
    m_selectsInitialRow = false;
    m_selectsTransactionTemplateIDs = {uniqueID};
    setNeedsRefreshData(false);
    refreshDataForView();
}

// The placeholder is replaced by the shown list's name, giving for instance: Find in "Payees".
QString ORVTransactionTemplateSettingsViewController::findInSelectionTitle() const
{
    return ORVSchedulesLocalizedString("Find in \"%@\"").replace(QStringLiteral("%@"), templateSettingsListName(tableContentType()));
}

void ORVTransactionTemplateSettingsViewController::findInSelection()
{
    const auto root = heldRootPrimitive();
    // The cast gives null for a primitive of another kind as well as for a missing one, so a
    // layout without a search field makes this do nothing.
    auto* field = root ? dynamic_cast<ORVMLayoutSearchFieldPrimitive*>(root->primitiveWithIdentifier(QStringLiteral("search"))) : nullptr;
    if (field)
        (void)field->makeFirstResponder();
}

// ---- Refresh ----

void ORVTransactionTemplateSettingsViewController::refreshDataForView()
{
    ORVLayoutViewController::refreshDataForView();
    // A shown page reads its lists once its layout has attached the table (it asks again then):
    // reading them for no table would be done twice on every opening.
    if (isViewLoaded() && !m_tablePrimitive) {
        // Remembered for configurePrimitive(), which asks for the refresh again when the table is
        // attached. A page whose view is not loaded passes the test above and reads without a
        // table.
        m_refreshWaitsForTable = true;
        return;
    }
    ++m_refreshCount;
    // Set before the lists are shown, because showReadTransactionTemplates() announces the values
    // that depend on it.
    m_shouldAllowSearch = bool(mainContext());
    const qint64 type = tableContentType();
    // The type and date are kept with the templates so that holdsCurrentReadList() can tell
    // whether they still fit.
    m_readList = ReadTransactionTemplates{transactionTemplatesForType(type), type, listDate()};
    showReadTransactionTemplates();
}

// Filters a copy and leaves m_readList whole, so shortening or clearing the search brings
// templates back without another read.
void ORVTransactionTemplateSettingsViewController::showReadTransactionTemplates()
{
    ORVTransactionTemplateList list = m_readList ? m_readList->templates : ORVTransactionTemplateList{};
    if (!m_searchString.isEmpty() && m_mainContext) {
        ORVCAccountingTransactionTemplateSearchSpecification search;
        search.setText(m_searchString);
        const orv::Predicate predicate = search.predicate();
        ORVTransactionTemplateList found;
        for (const auto& made : std::as_const(list))
            if (predicate.evaluateWithObject(orv::variantFromObject(made)))
                found.append(made);
        list = found;
    }
    // Stored before the table reloads, since the reload asks the data source, which answers from
    // the page's list.
    m_orderedTransactionTemplates = list;
    // Announced at every refresh: the layout may have been attached since the last one.
    changed({QStringLiteral("shouldAllowSearch"), QStringLiteral("insertEnabled")});
    if (m_tablePrimitive) {
        m_tablePrimitive->reloadAllSections();
        // A pending selection is used once. The first-row request wins over listed IDs and clears
        // them; with neither pending, the selection is not set here. Without a table both requests
        // stay for a later refresh.
        if (m_selectsInitialRow) {
            // The first row as the table sorts the list.
            const auto shown = m_tablePrimitive->transactionTemplatesForSection(0).value_or(ORVTransactionTemplateList{});
            m_tablePrimitive->selectTransactionTemplates(
                shown.isEmpty() ? ORVTransactionTemplateList{} : ORVTransactionTemplateList{shown.first()}, false);
            m_selectsInitialRow = false;
            m_selectsTransactionTemplateIDs.clear();
        } else if (!m_selectsTransactionTemplateIDs.isEmpty()) {
            // Collected from the filtered list, so IDs that are not shown are skipped. With none
            // left the selection becomes empty and there is no row to scroll to.
            ORVTransactionTemplateList wanted;
            for (const auto& made : list)
                if (m_selectsTransactionTemplateIDs.contains(made->uniqueID()))
                    wanted.append(made);
            m_tablePrimitive->selectTransactionTemplates(wanted, false);
            if (!wanted.isEmpty())
                m_tablePrimitive->scrollTransactionTemplateTableToVisible(wanted.first());
            m_selectsTransactionTemplateIDs.clear();
        }
    }
    updateSnapshotLines();
    emit refreshed();
}

// The held contexts and lists have to go before the refresh: mainContext() returns the one it
// holds, so the refresh would otherwise read through the old context.
void ORVTransactionTemplateSettingsViewController::calculationEnvironmentWillBecomeInvalid()
{
    ORVLayoutViewController::calculationEnvironmentWillBecomeInvalid();
    m_mainContext = nullptr;
    m_editingContext = nullptr;
    m_readList.reset();
    m_orderedTransactionTemplates.clear();
    refreshDataForView();
}

// Changes made while the page was hidden are picked up by marking its data as stale each time it
// appears.
void ORVTransactionTemplateSettingsViewController::viewWillAppear()
{
    ORVLayoutViewController::viewWillAppear();
    setNeedsRefreshDataForViewIncludeChildren(true, true);
}

// A hidden page has no use for running calculations; viewWillAppear() asks for fresh data when it
// comes back.
void ORVTransactionTemplateSettingsViewController::viewDidDisappear()
{
    ORVLayoutViewController::viewDidDisappear();
    cancelAllCalculationOperationsIncludeChildren(true);
}

// ---- Table answers ----

void ORVTransactionTemplateSettingsViewController::deleteTransactionTemplates(const ORVTransactionTemplateList& templates,
                                                                              const ORVTransactionTemplateTableCompletion& completion)
{
    if (templates.isEmpty())
        return;
    ORVDocument* owner = document();
    if (!owner) {
        if (completion)
            completion(false);
        return;
    }
    // The deletion is handed to the document by ID, so it does not depend on the template objects
    // of the page's reading context. Duplicates in the list fall together in the set.
    QSet<QString> ids;
    for (const auto& made : templates)
        ids.insert(made->uniqueID());
    QPointer<ORVTransactionTemplateSettingsViewController> self(this);
    owner->deletions().deleteTransactionTemplates(ids, true, presentationWindow(), [self, completion](const orv::Error& error) {
        if (!self)
            return;
        // A declined confirmation arrives here as an error too: presentError() stays silent about
        // it, and the table hears false and the list is not marked for reading.
        if (!error.isNull()) {
            self->presentError(error);
            if (completion)
                completion(false);
            return;
        }
        // Success is reported only after the refresh, so the table gets its answer when the
        // deleted rows have left the list.
        self->setNeedsRefreshDataForViewIncludeChildren(true, true);
        self->refreshDataForViewIfNeeded([completion](bool) {
            if (completion)
                completion(true);
        });
    });
}

// Saves what the table changed in the editing context and answers its completion once the outcome
// is known.
void ORVTransactionTemplateSettingsViewController::didCommitChanges(bool changed, const std::shared_ptr<ORVCAccountingContext>& context,
                                                                    const ORVTransactionTemplateTableCompletion& completion)
{
    // An edit that changed nothing counts as success, so the table can close its editor without a
    // commit or a new read.
    if (!changed || !context) {
        if (completion)
            completion(true);
        return;
    }
    const orv::Error error = writeAccess().commit(context, QCoreApplication::translate("ORVTransactionTemplateSettings", "Edit Template"));
    if (!error.isNull()) {
        // Nothing half-saved waits in the context for a later save: the list shows what is stored.
        context->discardChanges();
        presentError(error);
        setNeedsRefreshDataForViewIncludeChildren(true, true);
        if (completion)
            completion(false);
        return;
    }
    setNeedsRefreshDataForViewIncludeChildren(true, true);
    // As with a deletion, the answer waits for the refresh, so the table goes on with the stored
    // values.
    refreshDataForViewIfNeeded([completion](bool) {
        if (completion)
            completion(true);
    });
}

// Callers can pass on any result: a null error and the user's own cancellation show no alert.
void ORVTransactionTemplateSettingsViewController::presentError(const orv::Error& error)
{
    if (error.isNull() || error.code() == templateSettingsUserCancelledCode)
        return;
    sheetPresenter().presentAlert(presentationWindow(), ORVMAlert::forError(error), {});
}

ORVMSheetPresenter& ORVTransactionTemplateSettingsViewController::sheetPresenter()
{
    ORVDocument* owner = document();
    return owner ? owner->environment().sheetPresenter() : ORVMSheetPresenter::shared();
}

// Tested first so that asking for a window does not load the view. The cast is needed because
// view() is not const.
QWidget* ORVTransactionTemplateSettingsViewController::presentationWindow() const
{
    return isViewLoaded() ? const_cast<ORVTransactionTemplateSettingsViewController*>(this)->view()->window() : nullptr;
}

// ---- Layout ----

void ORVTransactionTemplateSettingsViewController::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    // Other primitives go straight to the base class. The same layout can be configured for more
    // than one environment, and only the table of environment 0 becomes the page's own.
    if (auto* table = dynamic_cast<ORVTransactionTemplateTablePrimitive*>(primitive)) {
        const auto shared = std::static_pointer_cast<ORVTransactionTemplateTablePrimitive>(table->sharedPrimitive());
        if (environment == 0) {
            // Held as a shared pointer, which is what marks the table as attached for the rest of
            // the page.
            m_tablePrimitive = shared;
            table->setTableContentType(ORVTransactionTemplateTableContentScheduled);
            table->setEmptySectionDescription(templateSettingsEmptyText(ORVTransactionTemplateTableContentScheduled));
            // Reads and clears the flag in one step, so a refresh put off for want of a table is
            // asked for once.
            if (std::exchange(m_refreshWaitsForTable, false))
                setNeedsRefreshDataForViewIncludeChildren(false, false);
        } else {
            // A table for another environment copies the list type the page shows now and leaves
            // m_tablePrimitive alone.
            table->setTableContentType(tableContentType());
            table->setEmptySectionDescription(templateSettingsEmptyText(tableContentType()));
        }
        table->setDataSource(m_tableSource);
    }
    ORVLayoutViewController::configurePrimitive(primitive, environment);
}

void ORVTransactionTemplateSettingsViewController::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    if (auto* table = dynamic_cast<ORVTransactionTemplateTablePrimitive*>(primitive)) {
        table->setDataSource(nullptr);
        // Compared by identity, so taking down an older table does not detach a newer one that has
        // already replaced it.
        if (environment == 0 && m_tablePrimitive.get() == table)
            m_tablePrimitive = nullptr;
    }
    ORVLayoutViewController::deconfigurePrimitive(primitive, environment);
}

const ORVCLayoutOwnerBindings<ORVTransactionTemplateSettingsViewController>& ORVTransactionTemplateSettingsViewController::ownerBindings()
{
    using Page = ORVTransactionTemplateSettingsViewController;
    // Makes one getter per list type. The type is captured by value because the getters outlive
    // this call.
    const auto shows = [](qint64 type) { return [type](const Page& page) { return page.tableContentType() == type; }; };
    // Built once and shared by all pages, so the getters take the page as an argument and capture
    // none. The base class bindings are passed in to stay reachable through the same table.
    static const ORVCLayoutOwnerBindings<Page> bindings{
        ORVLayoutViewController::ownerBindings(),
        {
            {QStringLiteral("showAllButtonState"), shows(ORVTransactionTemplateTableContentPayees)},
            {QStringLiteral("showImportRulesButtonState"), shows(ORVTransactionTemplateTableContentImportRules)},
            {QStringLiteral("showScheduledTransactionsButtonState"), shows(ORVTransactionTemplateTableContentScheduled)},
            {QStringLiteral("shouldAllowInsert"), [](const Page& page) { return page.shouldAllowInsert(); }},
            {QStringLiteral("insertEnabled"), [](const Page& page) { return page.canInsertNewTransactionTemplate(); }},
            {QStringLiteral("shouldAllowSearch"), [](const Page& page) { return page.m_shouldAllowSearch; }},
            {QStringLiteral("searchString"), [](const Page& page) { return page.m_searchString; }},
            {QStringLiteral("pageTitle"), [](const Page& page) { return templateSettingsListName(page.tableContentType()); }},
        }};
    return bindings;
}

QVariant ORVTransactionTemplateSettingsViewController::ownerValueForKey(const QString& key) const
{
    return ownerBindings().value(*this, key);
}

// The search text is the one value the layout may write; false tells it that the key was not
// taken.
bool ORVTransactionTemplateSettingsViewController::setOwnerValueForKey(const QVariant& value, const QString& key)
{
    if (key != QLatin1String("searchString"))
        return false;
    setSearchString(value.toString());
    return true;
}

void ORVTransactionTemplateSettingsViewController::changed(const QStringList& keys)
{
    ownerValuesChangedForKeys(keys);
}

// Writes the shown list as plain text on the view, such as "settings: Payees" followed by one
// "row: " line per table row. It runs after the table has reloaded, so the rows are the current
// ones.
void ORVTransactionTemplateSettingsViewController::updateSnapshotLines()
{
    if (!isViewLoaded())
        return;
    QStringList lines{QStringLiteral("settings: %1").arg(templateSettingsListName(tableContentType()))};
    if (m_tablePrimitive)
        for (const QString& row : m_tablePrimitive->rowTexts())
            lines << QStringLiteral("row: %1").arg(row);
    view()->setProperty(ORVWindowSnapshotLinesProperty, lines);
}

void ORVTransactionTemplateSettingsViewController::registerActions()
{
    namespace A = ORVSchedulesActions;
    // The list buttons and Select All stay enabled throughout; their handlers do nothing when
    // there is no table.
    const auto always = [](const ORVMValidationItem&) { return true; };
    addAction(
        A::showAllTransactionTemplates, [this](QObject*) { updateTableContentType(ORVTransactionTemplateTableContentPayees); }, always);
    addAction(
        A::showImportRuleTemplates, [this](QObject*) { updateTableContentType(ORVTransactionTemplateTableContentImportRules); }, always);
    addAction(
        A::showScheduledTransactionTemplates, [this](QObject*) { updateTableContentType(ORVTransactionTemplateTableContentScheduled); },
        always);
    // The validator and the handler use the same test, so the command is enabled exactly when
    // inserting is allowed.
    addAction(
        A::insertNewTransactionTemplate, [this](QObject*) { insertNewTransactionTemplate(); },
        [this](const ORVMValidationItem&) { return canInsertNewTransactionTemplate(); });
    addAction(
        A::findInSelection, [this](QObject*) { findInSelection(); },
        [this](const ORVMValidationItem& item) {
            // Validation also renames the menu item for the shown list. A validation without a
            // menu item has nothing to rename.
            if (item.item)
                item.item->setText(findInSelectionTitle());
            return m_shouldAllowSearch;
        });
    // Enabled only with a selection. The table handles the command and comes back to the page
    // through its data source, which leads to deleteTransactionTemplates().
    addAction(
        A::deleteSelection,
        [this](QObject*) {
            if (m_tablePrimitive)
                m_tablePrimitive->deleteSelection();
        },
        [this](const ORVMValidationItem&) { return m_tablePrimitive && !m_tablePrimitive->selectedTransactionTemplates().isEmpty(); });
    addAction(
        A::selectAll,
        [this](QObject*) {
            if (m_tablePrimitive)
                m_tablePrimitive->selectAll();
        },
        always);
}
