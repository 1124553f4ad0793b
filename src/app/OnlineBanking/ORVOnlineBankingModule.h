#pragma once
// The door of online banking (subsystem 22). So far: the account configuration of an account being
// set up (Public/ORVAccountConfiguration.h) and the import-account selection step with its row items
// (Public/ORVImportAccountSelectionStep.h), on which the file import builds. Other modules include this
// header and the headers of OnlineBanking/Public/ only.
class ORVApplicationEnvironment;

class ORVOnlineBankingModule {
public:
    // Registers the step classes (once).
    static void registerModule(ORVApplicationEnvironment& environment);
    static void registerStepClasses();
};
