#include "AccountViews/ORVAccountViewsModule.h"

#include "AccountViews/Controllers/ORVPlainAccountPageViewController.h"

#include "SourceList/Public/ORVFeaturePresenterFactories.h"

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
};

} // namespace

void ORVAccountViewsModule::registerModule(ORVApplicationEnvironment&)
{
    const auto handler = std::make_shared<ORVAccountViewsPresenterFactory>();
    for (const QString& type : ORVPrimaryAccountPresenterFactory::registeredTypes())
        ORVDisplayableItemPresenterFactory::sharedFactory().registerFactoryHandler(handler, type);
}
