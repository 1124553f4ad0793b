// The commands every document window answers: the password and fiscal-year sheets, the fixed pages
// (settings, dashboards, search) and the badge of the Post item. The commands that start an assistant are off while the application lacks the
// assistant.
#include "Shell/Controllers/ORVDocumentWindowController.h"

#include "Shell/Controllers/ORVDocumentFiscalBoundaryEditorViewController.h"
#include "Shell/Controllers/ORVDocumentPasscodeEditorViewController.h"
#include "Shell/Document/ORVDocument.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Presenters/ORVDocumentFiscalYear.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVViewController.h"
#include "Shell/Views/ORVBadgedButtonView.h"

#include "MacOSSupport/Assistants/ORVMAssistantPresentation.h"

#include <QAction>
#include <QToolButton>

namespace {

// Name of the dynamic property in which updateRemindersBadge() keeps the count it last drew on the
// action. An action that never had it set yields an invalid QVariant, which reads as 0, the same
// as no badge.
const char* const ORVDocumentWindowCommandsTagProperty = "tag";

// The button that shows the item in a toolbar, or none.
QWidget* ORVDocumentWindowCommandsItemView(QAction* item)
{
    // An action can be associated with menus and toolbars as well as with buttons, so the cast
    // picks out the tool buttons; the first one found wins.
    for (QObject* shown : item->associatedObjects())
        if (auto* button = qobject_cast<QToolButton*>(shown))
            return button;
    return nullptr;
}

} // namespace

// Runs from the constructor, before any content need exist. The handlers therefore look up the
// current content and the document when they fire, not here.
void ORVDocumentWindowController::addDocumentWindowCommands()
{
    addAssistantCommands();
    addReportCreationCommands();
    addFixedItemCommands();
    // The sheet requests of the window's pages and editors (orvmPresentDocumentModalAssistant and its
    // window-modal twin): the assistant runs as a sheet on this window.
    for (const QString& request : {ORVMPresentDocumentModalAssistantAction, ORVMPresentWindowModalAssistantAction})
        addAction(request, [this](const ORVMAssistantPresentationRequest& presented) {
            if (ORVMAssistantWindowController* assistant = presented.controller())
                assistant->beginSheetForWindow(window(), presented.completion());
        });
    addWindowAction(
        ORVShellActions::editDocumentPasscode,
        [this](QObject*) {
            // Looked up before the editor is created, so that without a content to present on, no
            // editor is allocated that nothing would own.
            ORVViewController* presenting = currentContentViewController();
            if (!presenting)
                return;
            auto* editor = new ORVDocumentPasscodeEditorViewController;
            editor->beginSheet(presenting);
        },
        [this](const ORVMValidationItem& item) {
            // Validation doubles as the moment the title is brought up to date: the wording
            // follows the document's protection each time the item is validated, and the item
            // itself stays enabled.
            updatePasscodeItemTitle(item.item);
            return true;
        });
    addWindowAction(ORVShellActions::editFiscalBoundary, [this](QObject*) {
        ORVViewController* presenting = currentContentViewController();
        // Without a content the read is skipped and the optional stays empty, so the one test
        // below covers both a missing presenter and a fiscal year that could not be read.
        const auto shown = presenting ? ORVDocumentFiscalYear::read(m_document) : std::nullopt;
        if (!shown)
            return;
        auto* editor = new ORVDocumentFiscalBoundaryEditorViewController(shown->start, shown->calendar, m_document->environment().now());
        editor->beginSheet(presenting);
    });
}

void ORVDocumentWindowController::addFixedItemCommands()
{
    namespace Actions = ORVShellActions;
    // The action's identifier is also the key handed to the maker, so a new fixed page needs just
    // its identifier in this list and a maker that knows it.
    for (const QString& action :
         {Actions::showPrimaryAccountSettingsDisplayableItem, Actions::showCategorySettingsDisplayableItem,
          Actions::showCurrencySettingsDisplayableItem, Actions::showSecuritySettingsDisplayableItem,
          Actions::showTagSettingsDisplayableItem, Actions::showTransactionTemplateSettingsDisplayableItem,
          Actions::showSummaryDisplayableItem, Actions::showPortfolioDisplayableItem, Actions::showCalendarDisplayableItem,
          Actions::showGoalsDisplayableItem, Actions::showAdvisorDisplayableItem, Actions::showPaymentsDisplayableItem,
          Actions::showSearchDisplayableItem}) {
        // The pages' makers are lent by the source list; without them there is nothing to show.
        const auto fixedItem = [this, action] {
            // Looked up at each call, so makers lent after the window was built are still found.
            // No document or no maker gives an invalid QVariant, which both lambdas below take as
            // "no such page".
            const auto& maker = m_document ? m_document->environment().displayableItemMakers().fixedItem : nullptr;
            return maker ? maker(action) : QVariant();
        };
        // The validator runs the maker too, not just the click, so a maker must tolerate being
        // called often and without its item being shown.
        addWindowAction(
            action,
            [this, fixedItem](QObject*) {
                if (const QVariant item = fixedItem(); item.isValid())
                    showDisplayableItem(item, false);
            },
            [fixedItem](const ORVMValidationItem&) { return fixedItem().isValid(); });
    }
}

// A protected document gives "Change Password...", an unprotected one "Set Password...". Without
// an item or a document the text is left as it was.
void ORVDocumentWindowController::updatePasscodeItemTitle(QAction* item) const
{
    if (item && m_document)
        item->setText(m_document->passcodeProtected() ? tr("Change Password...") : tr("Set Password..."));
}

// Brings the badge on the item's button in line with m_numberOfUpcomingReminders. With 3 reminders
// and no stored count, 3 differs from 0, so a badge is created and 3 stored; a second call with 3
// returns early; a call with 0 deletes the badge and stores 0.
void ORVDocumentWindowController::updateRemindersBadge(QAction* item)
{
    if (!item)
        return;
    const qint64 count = static_cast<qint64>(m_numberOfUpcomingReminders);
    if (item->property(ORVDocumentWindowCommandsTagProperty).toLongLong() == count)
        return;
    // While no toolbar button shows the item, this returns before the count is stored, so a later
    // call with the same count still draws the badge.
    QWidget* view = ORVDocumentWindowCommandsItemView(item);
    if (!view)
        return;
    // The badge is found again by its type among the button's direct children; no pointer to it is
    // kept, so none can dangle when the toolbar rebuilds its buttons.
    ORVBadgedButtonView* badge = view->findChild<ORVBadgedButtonView*>(QString(), Qt::FindDirectChildrenOnly);
    if (count > 0) {
        if (!badge) {
            badge = new ORVBadgedButtonView(view);
            // Child coordinates start at the button's own corner, so this covers the whole button.
            badge->setGeometry(0, 0, view->width(), view->height());
        }
        badge->setBadgeCount(count);
        badge->show();
        badge->raise();
    } else if (badge) {
        // Deleting the badge also takes it out of the button's children, so the next positive
        // count finds none and creates a new one.
        delete badge;
    }
    // Stored last, once the button really shows this count; the early return above relies on that.
    item->setProperty(ORVDocumentWindowCommandsTagProperty, count);
    view->update();
}
