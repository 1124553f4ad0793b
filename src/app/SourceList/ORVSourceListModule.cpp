/*
 * Connects the source list to the rest of the application at startup. It fills the shared
 * presenter factory, prepares images, a colour and defaults, then hands the environment the
 * callbacks that build document views, displayable items and child window content. Those callbacks
 * run later, when the environment's users ask for them, and rely on the registrations made here.
 */
#include "SourceList/ORVSourceListModule.h"

#include "SourceList/Controllers/ORVDisplayableItemLayoutViewController.h"
#include "SourceList/Controllers/ORVDocumentGroupViewController.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"
#include "SourceList/Public/ORVDisplayableItemMultipleSelection.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "SourceList/Public/ORVSourceListPresenterFactories.h"
#include "SourceList/Views/ORVSourceListImages.h"
#include "SourceList/Views/ORVWorkspaceImages.h"

#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVApplicationEnvironment.h"

#include "MacOSSupport/Assets/ORVMAssets.h"

#include <QHash>

namespace {

// The fixed page each of the window's show commands asks for.
ORVDisplayableItem ORVSourceListModuleFixedItem(const QString& action)
{
    namespace Actions = ORVShellActions;
    // Built once, on the first call, and kept for the life of the process. The values are plain
    // function pointers, so what is stored is the way to make an item, not the item: every request
    // makes a fresh one. A new show command needs a row here, or it falls through to the default
    // item below.
    static const QHash<QString, ORVDisplayableItem (*)()> makers = {
        {Actions::showPrimaryAccountSettingsDisplayableItem,
         ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccountSettings},
        {Actions::showCategorySettingsDisplayableItem, ORVCategoryPresenterFactory::makeDisplayableItemForCategorySettings},
        {Actions::showCurrencySettingsDisplayableItem, ORVCurrencyPresenterFactory::makeDisplayableItemForCurrencySettings},
        {Actions::showSecuritySettingsDisplayableItem, ORVSecurityPresenterFactory::makeDisplayableItemForSecuritySettings},
        {Actions::showTagSettingsDisplayableItem, ORVTagPresenterFactory::makeDisplayableItemForTagSettings},
        {Actions::showTransactionTemplateSettingsDisplayableItem,
         [] {
             // This maker takes an argument, so its address does not fit the table's signature.
             // The lambda captures nothing and therefore converts to a plain function pointer,
             // supplying std::nullopt for the selected IDs.
             return ORVTransactionTemplatePresenterFactory::makeDisplayableItemForTransactionTemplateSettingsWithSelectedIDs(std::nullopt);
         }},
        {Actions::showSummaryDisplayableItem, ORVSummaryPresenterFactory::makeDisplayableItemForOverviewSummary},
        {Actions::showPortfolioDisplayableItem, ORVWatchListPresenterFactory::makeDisplayableItemForWatchListSummary},
        {Actions::showCalendarDisplayableItem, ORVCalendarPresenterFactory::makeDisplayableItemForCalendarSummary},
        {Actions::showGoalsDisplayableItem, ORVGoalPresenterFactory::makeDisplayableItemForGoalSummary},
        {Actions::showAdvisorDisplayableItem, ORVAdvisorPresenterFactory::makeDisplayableItemForAdvisor},
        {Actions::showPaymentsDisplayableItem, ORVPaymentPresenterFactory::makeDisplayableItemForPaymentSummary},
        {Actions::showSearchDisplayableItem, ORVSearchPresenterFactory::makeDisplayableItemForSearch},
    };
    const auto maker = makers.constFind(action);
    // An action outside the table gives a default-constructed item. For example,
    // showGoalsDisplayableItem finds the goal factory's maker and returns the goal summary item,
    // while an unlisted name reaches constEnd() and runs no maker.
    return maker == makers.constEnd() ? ORVDisplayableItem() : (*maker)();
}

} // namespace

// Factories are registered before the environment receives any maker, so a page requested through
// those makers finds its type already known. The document view maker captures a copy of the
// environment, so it does not depend on the caller's reference staying alive.
void ORVSourceListModule::registerModule(ORVApplicationEnvironment& environment)
{
    // Multiple selection is registered separately on the next line; calling
    // registerPresenterFactories() alone leaves it out.
    registerPresenterFactories();
    ORVDisplayableItemMultipleSelectionFactory::registerPresenterFactory();
    // The row icons are drawn here, on the main thread, before any build asks for them.
    ORVSourceListImages::registerImages();
    ORVWorkspaceImages::registerImages();
    // The group page draws its members' icons in this colour; a theme may have set it first.
    ORVMAssets::registerColorUnlessNamed(ORVDocumentGroupViewController::IconTintColorName, QColor(0x4f, 0x6d, 0x8f));
    ORVDocumentSourceListViewController::registerDefaults(environment.userDefaults());
    // The document window shows the sidebar beside the workspace as its document view.
    environment.setDocumentViewControllerMaker(
        [services = environment](ORVDocument*) -> ORVViewController* { return new ORVDocumentMainViewController(services); });
    // The document window shows the accounts, budgets and reports its commands made.
    const auto lent = [](const ORVDisplayableItem& item) { return item.isNull() ? QVariant() : QVariant::fromValue(item); };
    // The four makers are matched by position: account, budget, report definition, then action
    // name. Each holds its own copy of the lent helper, since they outlive this function. The
    // helper turns a null item into an invalid QVariant, so the receiver can test the variant
    // without knowing the item type.
    environment.setDisplayableItemMakers(
        {[lent](const ORVCAccountingPrimaryAccount& account) {
             // The account arrives by reference and only its address is passed on, so it must stay
             // alive at least until the maker returns.
             return lent(ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccount(&account));
         },
         [lent](const ORVCAccountingBudget& budget) { return lent(ORVBudgetPresenterFactory::makeDisplayableItemForBudget(&budget)); },
         [lent](const std::shared_ptr<ORVCAccountingReportDefinition>& definition) {
             return lent(ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(definition));
         },
         [lent](const QString& action) { return lent(ORVSourceListModuleFixedItem(action)); }});
    // Child windows have two makers, one for newly opened content and one for restored content;
    // both come from the layout controller, so a change to how it builds a window may concern
    // both.
    environment.setChildWindowContentMaker(ORVDisplayableItemLayoutViewController::makeChildWindowContent);
    environment.setRestoredChildWindowContentMaker(ORVDisplayableItemLayoutViewController::makeRestoredChildWindowContent);
}

// Each call adds one factory to the shared registry, and a factory left out here has no handler
// for its item type. The classes whose code registers a std::make_shared instance would add
// another handler object if this ran again, so it is meant to run once per process.
void ORVSourceListModule::registerPresenterFactories()
{
    ORVSummaryPresenterFactory::registerPresenterFactory();
    ORVPrimaryAccountPresenterFactory::registerPresenterFactory();
    ORVCategoryPresenterFactory::registerPresenterFactory();
    ORVReportPresenterFactory::registerPresenterFactory();
    ORVWebItemPresenterFactory::registerPresenterFactory();
    ORVBudgetPresenterFactory::registerPresenterFactory();
    ORVWatchListPresenterFactory::registerPresenterFactory();
    ORVCalendarPresenterFactory::registerPresenterFactory();
    ORVGoalPresenterFactory::registerPresenterFactory();
    ORVPaymentPresenterFactory::registerPresenterFactory();
    ORVSearchPresenterFactory::registerPresenterFactory();
    ORVCurrencyPresenterFactory::registerPresenterFactory();
    ORVSecurityPresenterFactory::registerPresenterFactory();
    ORVTagPresenterFactory::registerPresenterFactory();
    ORVTransactionTemplatePresenterFactory::registerPresenterFactory();
    // The fallback image draws pixmaps, which belongs on the main thread.
    (void)ORVDisplayableItemPresenterFactory::iconOfKind(24, QString());
}
