#pragma once
// The door of the report editors: the report period stepper, the contract every report editor
// keeps with the report frame, the editors' account panes and their contract (Public/), and the
// makers of those panes. The door registers the editors' makers, one per report editor class,
// with the report presenter factory. Other modules include this header, the actions
// and Public/ only.
#include "ReportEditors/Public/ORVReportEditorConfigurationViewControllerProtocol.h"

class ORVApplicationEnvironment;

class ORVReportEditorsModule {
public:
    // Registers the module's editors with the report presenter factory, one maker per editor class.
    static void registerModule(ORVApplicationEnvironment& environment);

    // The makers of the account panes the editors and other modules host (the overview's
    // configuration popover): the module's own source accounts and categories panes. Setting one
    // replaces it (the tests lend panes of their own); an empty maker brings the module's back.
    static const ORVReportSourceAccountsEditorPaneMaker& sourceAccountsEditorPaneMaker();
    static void setSourceAccountsEditorPaneMaker(ORVReportSourceAccountsEditorPaneMaker maker);
    static const ORVReportDestinationAccountsEditorPaneMaker& destinationAccountsEditorPaneMaker();
    static void setDestinationAccountsEditorPaneMaker(ORVReportDestinationAccountsEditorPaneMaker maker);
};
