#pragma once
// The program's account page in a window as the account benchmarks show it (a widget application,
// offscreen): a window whose calculation environment computes without a queue and makes its
// contexts through the maker it is given, the page loaded on an account's item (register mode,
// grouped or not) and its first screen laid out and drawn. AccountPageServices sets up what the
// pages read around them (the module's pictures and colours, a settings file of the run's own).

#include "AccountViews/Controllers/ORVPrimaryAccountViewController.h"
#include "AccountViews/ORVAccountViewsModule.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVCalculationEnvironment.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "MacOSSupport/Controllers/ORVMWindowController.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "platform/UserDefaults.h"

#include <QMainWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace orvbench {

inline constexpr QSize kAccountPageWindowSize(1000, 700);

// The pages' environment for the run; the pages' default one again when it goes.
struct AccountPageServices {
    QTemporaryDir settings;
    orv::UserDefaults defaults{settings.filePath(QStringLiteral("defaults.plist"))};
    AccountPageServices()
    {
        ORVApplicationEnvironment environment;
        ORVAccountViewsModule::registerModule(environment);
        environment.setUserDefaults(defaults);
        ORVPrimaryAccountViewController::setEnvironment(environment);
    }
    ~AccountPageServices() { ORVPrimaryAccountViewController::setEnvironment(ORVApplicationEnvironment()); }
};

// A window whose pages compute without a queue, on contexts the maker makes (writable ones by the
// writing maker when there is one).
class AccountPageWindow : public ORVMWindowController, public ORVCalculationEnvironmentProvider, public ORVCalculationEnvironment {
public:
    using ContextMaker = std::function<std::shared_ptr<ORVCAccountingContext>()>;
    explicit AccountPageWindow(ContextMaker makeContext, ContextMaker makeWritingContext = {})
        : m_makeContext(std::move(makeContext)), m_makeWritingContext(std::move(makeWritingContext))
    {
    }
    ORVCalculationEnvironment* calculationEnvironment() override { return this; }
    void addCalculationOperation(const OperationPtr& operation, const ORVCalculationOwner&, Completion completion) override
    {
        if (completion)
            completion(operation, false);
    }
    void cancelAllCalculationOperationsForOwner(const ORVCalculationOwner&) override {}
    void pauseCalculationQueueWithBlock(std::function<void()> block) override { block(); }
    std::shared_ptr<ORVCAccountingContext> makeNewAccountingContext(orv::ConcurrencyType, bool writable) override
    {
        return writable && m_makeWritingContext ? m_makeWritingContext() : m_makeContext();
    }

private:
    ContextMaker m_makeContext;
    ContextMaker m_makeWritingContext;
};

// The account page in its window, the account's item loaded and the first screen shown.
struct AccountPageShown {
    std::unique_ptr<AccountPageWindow> window;
    ORVPrimaryAccountViewController* page = new ORVPrimaryAccountViewController;
    AccountPageShown(AccountPageWindow::ContextMaker makeContext, const QString& accountID, bool grouped)
        : window(std::make_unique<AccountPageWindow>(std::move(makeContext)))
    {
        window->setContentViewController(page);
        window->window()->resize(kAccountPageWindowSize);
        ORVDisplayableItem item(QStringLiteral("com.orvworks.tallora.displayable.account"), accountID,
                                QVariantMap{{ORVPrimaryAccountDisplayableItemModeKey, 1}, {ORVPrimaryAccountDisplayableItemResolveGroupingKey, grouped}});
        page->loadDataForDisplayableItem(item);
        window->window()->show();
        page->refreshDataForView();
        drawn();
    }
    void drawn()
    {
        page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
        benchmark::DoNotOptimize(window->window()->grab());
    }
};

} // namespace orvbench
