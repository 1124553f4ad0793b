#pragma once
// The door of online banking (subsystem 22): the account-setup assistant ("account-setup-assistant":
// an account described by hand, its balance, the link-to-asset question) and the collect-address
// assistant ("account-collect-address"), their session data (Public/ORVAccountSetupSessionData.h),
// the account configuration of an account being set up (Public/ORVAccountConfiguration.h) and the
// import-account selection step with its row items (Public/ORVImportAccountSelectionStep.h), on
// which the file import builds. Other modules include this header and the headers of
// OnlineBanking/Public/ only.
class ORVApplicationEnvironment;

class ORVOnlineBankingModule {
public:
    // Keeps the environment (its user defaults, keyboard modifiers, sheet presenter and clock serve
    // the steps and actions), registers the step classes and the shared step actions. Tests
    // register again with an environment of their own.
    static void registerModule(ORVApplicationEnvironment& environment);
    static void registerStepClasses();
    // The environment the module registered with; a default one before.
    static const ORVApplicationEnvironment& environment();
};
