/*
 * Calls the static registration of sixteen modules one after the other, handing the same
 * environment to each. The sequence of these calls is the only thing that fixes the order, since
 * the includes are merely alphabetical and say nothing about it. Nothing is returned, and no
 * record of an earlier call is kept here.
 */
#include "ORVApplicationModules.h"

#include "AccountViews/ORVAccountViewsModule.h"
#include "Budgets/ORVBudgetsModule.h"
#include "Dashboards/ORVDashboardsModule.h"
#include "DocumentSetup/ORVDocumentSetupModule.h"
#include "ImportExport/ORVImportExportModule.h"
#include "Investments/ORVInvestmentsModule.h"
#include "OnlineBanking/ORVOnlineBankingModule.h"
#include "ReportEditors/ORVReportEditorsModule.h"
#include "Reports/ORVReportsModule.h"
#include "Schedules/ORVSchedulesModule.h"
#include "Search/ORVSearchModule.h"
#include "Settings/ORVSettingsModule.h"
#include "Shell/ORVShellModule.h"
#include "SourceList/ORVSourceListModule.h"
#include "SpendingReports/ORVSpendingReportsModule.h"
#include "TransactionEntry/ORVTransactionEntryModule.h"

void ORVRegisterApplicationModules(ORVApplicationEnvironment& environment)
{
    // A new module needs both its include and a line here, placed below the modules it builds on;
    // moving a line up can make a module register before one it needs.
    ORVShellModule::registerModule(environment);
    ORVSourceListModule::registerModule(environment);
    ORVBudgetsModule::registerModule(environment);
    ORVSettingsModule::registerModule(environment);
    ORVTransactionEntryModule::registerModule(environment);
    ORVReportEditorsModule::registerModule(environment);
    ORVReportsModule::registerModule(environment);
    ORVInvestmentsModule::registerModule(environment);
    ORVSpendingReportsModule::registerModule(environment);
    ORVSchedulesModule::registerModule(environment);
    ORVAccountViewsModule::registerModule(environment);
    ORVOnlineBankingModule::registerModule(environment);
    ORVImportExportModule::registerModule(environment);
    ORVDashboardsModule::registerModule(environment);
    ORVSearchModule::registerModule(environment);
    ORVDocumentSetupModule::registerModule(environment);
}
