#pragma once
// The door of the report editors: the report period stepper, the contract every report editor
// keeps with the report frame and the contract of the editors' account panes (Public/), and the
// makers of those panes. The editors themselves register their makers with the
// report presenter factory here when they arrive. Other modules include this header, the actions
// and Public/ only.
#include "ReportEditors/Public/ORVReportEditorConfigurationViewControllerProtocol.h"

class ORVApplicationEnvironment;

class ORVReportEditorsModule {
public:
    // Registers the module's editors with the report presenter factory, one maker per editor class.
    static void registerModule(ORVApplicationEnvironment& environment);

    // The makers of the account panes other modules host (the overview's configuration popover);
    // empty until the panes arrive, and hosts leave off what needs them while they are. Setting one
    // replaces it (the tests lend panes of their own; an empty maker takes it back).
    static const ORVReportSourceAccountsEditorPaneMaker& sourceAccountsEditorPaneMaker();
    static void setSourceAccountsEditorPaneMaker(ORVReportSourceAccountsEditorPaneMaker maker);
    static const ORVReportDestinationAccountsEditorPaneMaker& destinationAccountsEditorPaneMaker();
    static void setDestinationAccountsEditorPaneMaker(ORVReportDestinationAccountsEditorPaneMaker maker);
};
