#pragma once
// The door of online banking (subsystem 22): the account-setup assistant ("account-setup-assistant":
// an account described by hand, its balance, the link-to-asset question) and the collect-address
// assistant ("account-collect-address"), their session data (Public/ORVAccountSetupSessionData.h),
// the account configuration of an account being set up (Public/ORVAccountConfiguration.h) and the
// import-account selection step with its row items (Public/ORVImportAccountSelectionStep.h), on
// which the file import builds. Other modules include this header and the headers of
// OnlineBanking/Public/ only.
#include <functional>
#include <memory>

class ORVApplicationEnvironment;
class ORVCBankServicesObjectContext;
class QUrl;

class ORVOnlineBankingModule {
public:
    // Keeps the environment (its user defaults, keyboard modifiers, sheet presenter and clock serve
    // the steps and actions), registers the step classes and the shared step actions. Tests
    // register again with an environment of their own.
    static void registerModule(ORVApplicationEnvironment& environment);
    static void registerStepClasses();
    // The environment the module registered with; a default one before.
    static const ORVApplicationEnvironment& environment();

    // A new main-queue context on the institution catalogue, from the process's bank services
    // controller unless a maker was set (tests set one over their own catalogue; an empty maker
    // goes back to the controller). None without a catalogue.
    using CatalogueContextMaker = std::function<std::shared_ptr<ORVCBankServicesObjectContext>()>;
    static std::shared_ptr<ORVCBankServicesObjectContext> makeCatalogueContext();
    static void setCatalogueContextMaker(CatalogueContextMaker maker);

    // Hands an outside web page to the desktop's browser: http and https addresses with a host
    // only, anything else is refused (false). Tests set an opener of their own (empty: the
    // desktop's again).
    using OutsideAddressOpener = std::function<bool(const QUrl& url)>;
    static bool openOutsideAddress(const QUrl& url);
    static void setOutsideAddressOpener(OutsideAddressOpener opener);
};
