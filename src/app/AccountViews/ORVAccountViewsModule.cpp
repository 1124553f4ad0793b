#include "AccountViews/ORVAccountViewsModule.h"

#include "AccountViews/Controllers/ORVPlainAccountPageViewController.h"
#include "AccountViews/Controllers/ORVPrimaryAccountEditorViewController.h"

#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Shell/Public/ORVDocument.h"

namespace {

// The account item handler with the account's page: account items open the plain account page;
// the other types of the handler (groups, settings) keep the handler's own pages.
class ORVAccountViewsPresenterFactory : public ORVPrimaryAccountPresenterFactory {
public:
    ORVViewController* makeContentViewControllerForDisplayableItemType(const QString& type) override
    {
        if (!primaryAccountIDForDisplayableItem(ORVDisplayableItem(type, QStringLiteral("account"))).isEmpty())
            return new ORVPlainAccountPageViewController;
        return ORVPrimaryAccountPresenterFactory::makeContentViewControllerForDisplayableItemType(type);
    }
    // Account items are edited in the account editor popover, in the context the source list makes.
    bool isDisplayableItemEditable(const ORVDisplayableItem& item) override { return !primaryAccountIDForDisplayableItem(item).isEmpty(); }
    ORVViewController* makeEditorViewControllerForDisplayableItem(const ORVDisplayableItem& item, const ORVAccountingContextRef& context) override
    {
        const QString accountID = primaryAccountIDForDisplayableItem(item);
        if (accountID.isEmpty() || !context)
            return ORVPrimaryAccountPresenterFactory::makeEditorViewControllerForDisplayableItem(item, context);
        return new ORVPrimaryAccountEditorViewController(accountID, context);
    }
};

} // namespace

void ORVAccountViewsModule::registerModule(ORVApplicationEnvironment&)
{
    // Rows deleted in the statement sheet are confirmed with the document's transaction delete sheet.
    ORVPlainAccountPageViewController::setDefaultTransactionDeleteConfirmation(
        [](QWidget* window, const QSet<QString>& lineItemIDs, qint64 force, const std::shared_ptr<ORVCAccountingContext>& context,
           ORVTransactionDeleteConfirmationCompletion completion) {
            ORVDocument::beginTransactionDeleteConfirmationSheet(window, lineItemIDs, force, context, std::move(completion));
        });
    const auto handler = std::make_shared<ORVAccountViewsPresenterFactory>();
    for (const QString& type : ORVPrimaryAccountPresenterFactory::registeredTypes())
        ORVDisplayableItemPresenterFactory::sharedFactory().registerFactoryHandler(handler, type);
}
