// The program's layout and assistant files name what its code registers: element builders, step
// classes, step actions, actions and key paths. The check (ShippedResourceCheck.h says how each
// name resolves) finds every name planted in a fixture that resolves to nothing, with its file and
// line, and finds none in what the program ships. Every action a layout or the code sends has a
// responder that handles it (an assistant's navigation buttons are checked against their steps).
//
// Key paths are resolved up to the first key after the primitive ("representedObject.payee",
// "primitiveOwner.accountName"). Keys past it ("representedObject.account.name") walk objects the
// file does not type, so they cannot be resolved statically: the shipped test prints how many
// there are and which, and checks only their first key.
#include "app/ModuleRules/ShippedResourceCheck.h"

#include "app/Support/AppTestHarness.h"
#include "support/TestPaths.h"

#include "AccountViews/Controllers/ORVPrimaryAccountAssetViewController.h"
#include "AccountViews/Controllers/ORVPrimaryAccountRealEstateViewController.h"
#include "AccountViews/Controllers/ORVPrimaryAccountViewController.h"
#include "Budgets/Controllers/ORVBudgetSummaryViewController.h"
#include "Dashboards/Controllers/ORVAdvisorViewController.h"
#include "Dashboards/Controllers/ORVGoalSummaryViewController.h"
#include "Dashboards/Controllers/ORVOverviewSummaryViewController.h"
#include "Dashboards/Controllers/ORVWatchListSummaryViewController.h"
#include "Investments/Controllers/ORVInvestmentCapitalGainsReportViewController.h"
#include "Investments/Controllers/ORVInvestmentSecurityDetailReportViewController.h"
#include "Investments/Controllers/ORVInvestmentSummaryReportViewController.h"
#include "Investments/Controllers/ORVSecuritySettingsViewController.h"
#include "OnlineBanking/Controllers/ORVPaymentSummaryViewController.h"
#include "Reports/Controllers/ORVAccountValueReportViewController.h"
#include "Reports/Controllers/ORVDebtLiabilityReportViewController.h"
#include "Reports/Controllers/ORVForecastReportViewController.h"
#include "Reports/Controllers/ORVTaxUSSummaryReportViewController.h"
#include "Reports/Controllers/ORVTransactionReportViewController.h"
#include "Schedules/Templates/ORVTransactionTemplateSettingsViewController.h"
#include "Schedules/Templates/ORVTransactionTemplateTablePrimitive.h"
#include "Search/Controllers/ORVSearchViewController.h"
#include "Settings/Controllers/ORVCategorySettingsViewController.h"
#include "Settings/Controllers/ORVCurrencySettingsViewController.h"
#include "Settings/Controllers/ORVPrimaryAccountSettingsViewController.h"
#include "Settings/Controllers/ORVTagSettingsViewController.h"
#include "SourceList/Controllers/ORVDocumentGroupViewController.h"
#include "SpendingReports/Controllers/ORVCategoryIntervalSpendingReportViewController.h"
#include "SpendingReports/Controllers/ORVCategorySpendingDetailsReportViewController.h"
#include "SpendingReports/Controllers/ORVCategorySpendingReportViewController.h"
#include "SpendingReports/Controllers/ORVCategoryTransactionReportViewController.h"
#include "SpendingReports/Controllers/ORVPayeeCategorySpendingReportViewController.h"
#include "SpendingReports/Controllers/ORVPayeeSpendingDetailsReportViewController.h"
#include "SpendingReports/Controllers/ORVPayeeSpendingReportViewController.h"
#include "SpendingReports/Controllers/ORVTagSpendingDetailsReportViewController.h"
#include "SpendingReports/Controllers/ORVTagSpendingReportViewController.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <iostream>

using namespace apptest;

namespace {

// Joins `describe` of each problem, one to a line, for use as an assertion's failure message. An
// empty list gives an empty string. The assertions that stream it evaluate it only when they fail,
// so a passing test never pays for it.
QString shippedResourceTestsList(const QList<ShippedResourceProblem>& problems)
{
    QStringList lines;
    for (const ShippedResourceProblem& problem : problems)
        lines << describe(problem);
    return lines.join(QLatin1Char('\n'));
}

// Steps from the app sources folder to its parent, which holds both app/ and lib/ as the check's
// constructor requires: with the macro at /work/src/app the result is /work/src.
// `QFileInfo::dir()` drops the last path part, so the macro must not end in a slash; with one, the
// result would be the app folder itself and paths such as "app/Budgets/…" would no longer be found
// under it.
QString shippedResourceTestsSourceRoot()
{
    return QFileInfo(QStringLiteral(TALLORA_APP_SOURCES)).dir().absolutePath();
}

// Works for resource paths (":/…") and for paths on disk. A file that cannot be opened gives the
// same empty array as an empty file, so a test that needs the content has to assert that the text
// is not empty before it trusts a short list of problems.
QByteArray shippedResourceTestsRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A layout whose owner declares its keys in a binding table: the owner's keys are the table's,
// the represented objects' keys are named by their sources (relative to src/, without extension).
template <class Owner>
ShippedLayoutBinding shippedLayoutOwnedBy(QStringList representedSources = {})
{
    // The braces fill the constructor's arguments in order: owner sources, represented sources,
    // owner keys. Owner sources stay empty because the keys come from the table itself.
    // `ownerBindings()` is called on the class, with no controller made, so an owner type without
    // such a table does not compile here rather than failing in a test.
    return {{}, std::move(representedSources), Owner::ownerBindings().keys()};
}

// A report page's layout: its rows are classes of the page's own source (`controller`, in
// Reports/Controllers) and of the sources named.
template <class Owner>
ShippedLayoutBinding shippedLayoutReportOwnedBy(const char* controller, QStringList rows = {})
{
    // The page's own source goes in as a represented source, not as an owner source: it answers
    // "representedObject" keys, while "primitiveOwner" keys still come from the table alone. For
    // "ORVForecastReportViewController" with no extra rows, the list is the single entry
    // "app/Reports/Controllers/ORVForecastReportViewController". The template argument and the
    // text must name the same controller; the compiler cannot tell when they differ.
    rows.prepend(QStringLiteral("app/Reports/Controllers/") + QLatin1String(controller));
    return shippedLayoutOwnedBy<Owner>(std::move(rows));
}

// The layouts of the modules whose owners declare binding tables.
QHash<QString, ShippedLayoutBinding> shippedLayoutBindingsOfTables()
{
    // Turns "Budgets/Presenters/ORVBudgetRows" into "app/Budgets/Presenters/ORVBudgetRows". The
    // explicit QString sets the lambda's return type: where a build makes string `+` yield a
    // QStringBuilder proxy, a bare sum would return that proxy, holding references to temporaries
    // that are already gone.
    const auto app = [](const char* source) { return QString(QStringLiteral("app/") + QLatin1String(source)); };
    const QString overviewRows = app("Dashboards/Presenters/ORVOverviewSummaryRows");
    const QString portfolioRows = app("Dashboards/Presenters/ORVPortfolioRows");
    // Both sources answer the "representedObject" keys of the three budget layouts. A key spelled
    // in either one resolves, so the list cannot tell which of the two classes a given row of the
    // layout really is.
    const QStringList budgetRows{app("Budgets/Presenters/ORVBudgetRows"), app("Budgets/Presenters/ORVBudgetGoalSummary")};
    const QString templateRow = app("Schedules/Templates/ORVTransactionTemplateRepresentedObject");
    const QString spendingRows = app("Reports/Public/ORVCategorySpendingReportRows");
    // Wraps one source in a list for the layouts that represent objects of a single source. It
    // takes `app` by reference, which holds because neither lambda leaves this function.
    const auto spending = [&app](const char* rows) { return QStringList{app(rows)}; };
    // Keys are bare file names, without folder, while `shippedResources()` names each layout by
    // its path in the source tree. Two layouts of the same file name in different folders would
    // therefore have to share one entry. The file name must match exactly, case included: a
    // renamed layout that keeps its old key here is reported as having no binding, and its key
    // paths go unchecked.
    return {
        // Budgets: the three views of the one page.
        {QStringLiteral("ORVBudget.layout"), shippedLayoutOwnedBy<ORVBudgetSummaryViewController>(budgetRows)},
        {QStringLiteral("ORVBudgetDetails.layout"), shippedLayoutOwnedBy<ORVBudgetSummaryViewController>(budgetRows)},
        {QStringLiteral("ORVBudgetEnvelope.layout"), shippedLayoutOwnedBy<ORVBudgetSummaryViewController>(budgetRows)},
        // Dashboards
        {QStringLiteral("advisor.layout"), shippedLayoutOwnedBy<ORVAdvisorViewController>()},
        {QStringLiteral("ORVGoalSummary.layout"),
         shippedLayoutOwnedBy<ORVGoalSummaryViewController>({QStringLiteral("lib/Accounting/Planning/Goals/ORVCAccountingGoal")})},
        {QStringLiteral("ORVOverviewSummary.layout"), shippedLayoutOwnedBy<ORVOverviewSummaryViewController>({overviewRows})},
        {QStringLiteral("ORVWatchListSummary.layout"), shippedLayoutOwnedBy<ORVWatchListSummaryViewController>({portfolioRows})},
        // Investments
        {QStringLiteral("ORVInvestmentCapitalGainsReport.layout"),
         shippedLayoutOwnedBy<ORVInvestmentCapitalGainsReportViewController>(
             {app("Investments/Presenters/ORVInvestmentCapitalGainsReportRows"),
              app("Investments/Presenters/ORVInvestmentSecurityDetailRows")})},
        {QStringLiteral("ORVInvestmentSecurityDetailReport.layout"),
         shippedLayoutOwnedBy<ORVInvestmentSecurityDetailReportViewController>(
             {app("Investments/Presenters/ORVInvestmentSecurityDetailRows")})},
        {QStringLiteral("ORVInvestmentSummaryReport.layout"),
         shippedLayoutOwnedBy<ORVInvestmentSummaryReportViewController>({app("Investments/Presenters/ORVInvestmentSummaryReportRows")})},
        {QStringLiteral("ORVSecurityList.layout"),
         shippedLayoutOwnedBy<ORVSecuritySettingsViewController>({app("Investments/Presenters/ORVSecurityListViewInfo")})},
        // Online banking
        {QStringLiteral("payment-summary.layout"),
         shippedLayoutOwnedBy<ORVPaymentSummaryViewController>({app("OnlineBanking/Presenters/ORVPaymentRepresentedObject")})},
        // Schedules: the template settings page, and the rows of its table (the table owns them).
        {QStringLiteral("transaction-template-settings.layout"), shippedLayoutOwnedBy<ORVTransactionTemplateSettingsViewController>()},
        {QStringLiteral("transaction-template-table.layout"), shippedLayoutOwnedBy<ORVTransactionTemplateTablePrimitive>({templateRow})},
        {QStringLiteral("transaction-template-table-scheduled.layout"),
         shippedLayoutOwnedBy<ORVTransactionTemplateTablePrimitive>({templateRow})},
        // Search
        {QStringLiteral("ORVSearchReport.layout"), shippedLayoutOwnedBy<ORVSearchViewController>()},
        // Settings
        {QStringLiteral("ORVCategorySettings.layout"),
         shippedLayoutOwnedBy<ORVCategorySettingsViewController>({app("Settings/Presenters/ORVCategorySettingsRows")})},
        {QStringLiteral("ORVCurrencySettings.layout"),
         shippedLayoutOwnedBy<ORVCurrencySettingsViewController>({app("Settings/Presenters/ORVCurrencySettingsPresenter")})},
        {QStringLiteral("ORVPrimaryAccountSettings.layout"),
         shippedLayoutOwnedBy<ORVPrimaryAccountSettingsViewController>({app("Settings/Presenters/ORVPrimaryAccountSettingsPresenter")})},
        {QStringLiteral("ORVTagSettings.layout"),
         shippedLayoutOwnedBy<ORVTagSettingsViewController>({app("Settings/Presenters/ORVTagSettingsPresenter")})},
        // Spending reports
        {QStringLiteral("ORVCategoryIntervalSpendingReport-Main.layout"),
         shippedLayoutOwnedBy<ORVCategoryIntervalSpendingReportViewController>(
             spending("SpendingReports/Presenters/ORVCategoryIntervalSpendingReportRows"))},
        {QStringLiteral("ORVCategoryIntervalSpendingReport-Print.layout"),
         shippedLayoutOwnedBy<ORVCategoryIntervalSpendingReportViewController>(
             spending("SpendingReports/Presenters/ORVCategoryIntervalSpendingReportRows"))},
        {QStringLiteral("ORVCategorySpendingDetailsReport.layout"),
         shippedLayoutOwnedBy<ORVCategorySpendingDetailsReportViewController>(
             {spendingRows, app("SpendingReports/Presenters/ORVPayeeSpendingRows")})},
        {QStringLiteral("ORVCategorySpendingReport.layout"), shippedLayoutOwnedBy<ORVCategorySpendingReportViewController>({spendingRows})},
        {QStringLiteral("ORVCategoryTransactionReport.layout"),
         shippedLayoutOwnedBy<ORVCategoryTransactionReportViewController>(
             spending("SpendingReports/Presenters/ORVCategoryTransactionReportRows"))},
        {QStringLiteral("ORVPayeeCategorySpendingReport.layout"),
         shippedLayoutOwnedBy<ORVPayeeCategorySpendingReportViewController>(
             {app("SpendingReports/Presenters/ORVPayeeCategorySpendingRows"), app("SpendingReports/Presenters/ORVPayeeSpendingRows")})},
        {QStringLiteral("ORVPayeeSpendingDetailsReport.layout"),
         shippedLayoutOwnedBy<ORVPayeeSpendingDetailsReportViewController>(spending("SpendingReports/Presenters/ORVPayeeSpendingRows"))},
        {QStringLiteral("ORVPayeeSpendingReport.layout"),
         shippedLayoutOwnedBy<ORVPayeeSpendingReportViewController>(spending("SpendingReports/Presenters/ORVPayeeSpendingRows"))},
        {QStringLiteral("ORVTagSpendingDetailsReport.layout"),
         shippedLayoutOwnedBy<ORVTagSpendingDetailsReportViewController>(
             spending("SpendingReports/Presenters/ORVCategoryTransactionReportRows"))},
        {QStringLiteral("ORVTagSpendingReport.layout"),
         shippedLayoutOwnedBy<ORVTagSpendingReportViewController>(spending("SpendingReports/Presenters/ORVTagSpendingReportRows"))},
    };
}

// Who binds each shipped layout: its owner's sources ("primitiveOwner") and the sources of the
// objects its primitives represent ("representedObject": the page's object, its rows, the rows
// of its tables and repeated stacks). Paths are relative to src/, without extension.
QHash<QString, ShippedLayoutBinding> shippedLayoutBindings()
{
    // The real estate page is named twice in its entries, once as the owner type and once as this
    // represented source. The two serve different roots: the type's table decides "primitiveOwner"
    // keys, and the string literals of this source decide "representedObject" keys.
    const QString realEstatePage = QStringLiteral("app/AccountViews/Controllers/ORVPrimaryAccountRealEstateViewController");
    const QString statementList = QStringLiteral("app/AccountViews/Controllers/ORVPrimaryAccountViewControllerStatementListSection");
    // Shared by the bank, credit card, investment and loan summary sections, each of which lists
    // it beside a source of its own. Removing a key from this source can thus raise problems in
    // the layouts of all four.
    const QString summaryData = QStringLiteral("app/AccountViews/Controllers/ORVPrimaryAccountSummaryAccountData");
    const QString cashSummary = QStringLiteral("app/AccountViews/Controllers/ORVPrimaryAccountViewControllerCashSummarySection");
    const QString cashSummaryData = QStringLiteral("app/AccountViews/Presenters/ORVPrimaryAccountCashSummaryAccountData");
    // Serves as both owner source and represented source of the investment section, as the loan
    // summary and transaction list sources do for theirs. Only the second place lets it answer
    // "representedObject" keys.
    const QString investmentSummary =
        QStringLiteral("app/AccountViews/Controllers/ORVPrimaryAccountViewControllerInvestmentSummarySection");
    const QString holdingRow = QStringLiteral("app/AccountViews/Presenters/ORVPrimaryAccountInvestmentHoldingRow");
    const QString loanSummary = QStringLiteral("app/AccountViews/Controllers/ORVPrimaryAccountViewControllerLoanSummarySection");
    const QString transactionList = QStringLiteral("app/AccountViews/Controllers/ORVPrimaryAccountViewControllerTransactionListSection");
    const QString lineItemRow = QStringLiteral("app/TransactionEntry/Presenters/ORVLineItemTableRepresentedObject");
    // Two shapes of entry are mixed here. Those made by `shippedLayoutOwnedBy` or
    // `shippedLayoutReportOwnedBy` carry the owner's table keys. Those written as two braced lists
    // give owner sources and represented sources but no keys, so a "primitiveOwner" key added to
    // such a layout is reported even if the owner's source spells it. To bind owner keys there,
    // the owner needs a table and the entry has to take the first shape.
    QHash<QString, ShippedLayoutBinding> bindings{
        {QStringLiteral("ORVPrimaryAccount.layout"), shippedLayoutOwnedBy<ORVPrimaryAccountViewController>({statementList})},
        {QStringLiteral("ORVPrimaryAccount-print.layout"), shippedLayoutOwnedBy<ORVPrimaryAccountViewController>({statementList})},
        {QStringLiteral("ORVPrimaryAccountAsset.layout"), shippedLayoutOwnedBy<ORVPrimaryAccountAssetViewController>()},
        {QStringLiteral("ORVPrimaryAccountAsset-print.layout"), shippedLayoutOwnedBy<ORVPrimaryAccountAssetViewController>()},
        {QStringLiteral("ORVPrimaryAccountRealEstate.layout"),
         shippedLayoutOwnedBy<ORVPrimaryAccountRealEstateViewController>({realEstatePage})},
        {QStringLiteral("ORVPrimaryAccountRealEstate-print.layout"),
         shippedLayoutOwnedBy<ORVPrimaryAccountRealEstateViewController>({realEstatePage})},
        {QStringLiteral("ORVPrimaryAccountBankSummarySection.layout"), {{cashSummary}, {cashSummaryData, summaryData}}},
        {QStringLiteral("ORVPrimaryAccountCreditCardSummarySection.layout"), {{cashSummary}, {cashSummaryData, summaryData}}},
        {QStringLiteral("ORVPrimaryAccountInvestmentSummarySection.layout"),
         {{investmentSummary}, {investmentSummary, holdingRow, summaryData}}},
        {QStringLiteral("ORVPrimaryAccountLoanSummarySection.layout"), {{loanSummary}, {loanSummary, summaryData}}},
        {QStringLiteral("ORVPrimaryAccountTransactionListSection.layout"), {{transactionList}, {transactionList}}},
        {QStringLiteral("ORVAccountValueReport.layout"),
         shippedLayoutReportOwnedBy<ORVAccountValueReportViewController>("ORVAccountValueReportViewController")},
        {QStringLiteral("ORVDebtLiabilityReport.layout"),
         shippedLayoutReportOwnedBy<ORVDebtLiabilityReportViewController>("ORVDebtLiabilityReportViewController")},
        {QStringLiteral("ORVForecastReport.layout"),
         shippedLayoutReportOwnedBy<ORVForecastReportViewController>("ORVForecastReportViewController")},
        {QStringLiteral("ORVTaxUSSummaryReport.layout"),
         shippedLayoutReportOwnedBy<ORVTaxUSSummaryReportViewController>(
             "ORVTaxUSSummaryReportViewController",
             {QStringLiteral("app/Reports/Presenters/ORVTaxUSSummaryReportRecords"),
              QStringLiteral("app/Reports/Public/ORVCategorySpendingReportRows")})},
        {QStringLiteral("ORVTransactionReport.layout"),
         shippedLayoutReportOwnedBy<ORVTransactionReportViewController>("ORVTransactionReportViewController")},
        {QStringLiteral("confirm-reminders-line-item-table.layout"),
         {{QStringLiteral("app/Schedules/Reminders/ORVConfirmRemindersStep")},
          {QStringLiteral("app/Schedules/Public/ORVRemindersAssistantSessionData")}}},
        {QStringLiteral("group-view.layout"), shippedLayoutOwnedBy<ORVDocumentGroupViewController>()},
        {QStringLiteral("ORVCheckPrintingPlacementPanel.layout"),
         {{QStringLiteral("app/ImportExport/CheckPrinting/ORVCheckPrintingPages")},
          {QStringLiteral("app/ImportExport/CheckPrinting/ORVCheckPrintingCheckInfo")}}},
    };
    // The register's row layouts: the table primitive owns them, the row objects are represented.
    for (const char* style : {"register", "register-no-balance", "statement", "reminder", "reconcile", "asset"})
        bindings.insert(QStringLiteral("ORVLineItemTable-%1.layout").arg(QLatin1String(style)),
                        shippedLayoutOwnedBy<ORVLineItemTablePrimitive>({lineItemRow}));
    // Merging replaces the value of a key already present, so a layout listed in both tables
    // silently takes its entry from `shippedLayoutBindingsOfTables()`. Keep each layout in one
    // table only, or an edit to the entry here has no effect.
    bindings.insert(shippedLayoutBindingsOfTables());
    return bindings;
}

// Where a resource comes from in the source tree (the file of that name under src/app), for the
// messages; the resource path when none is found.
QString shippedResourceTestsSourceName(const QString& resourcePath)
{
    // Only the file name of the resource is searched for, as a resource's prefix need not match
    // its folder in the tree. If the tree holds Budgets/Layouts/X.layout, the resource
    // ":/any/X.layout" is named "src/app/Budgets/Layouts/X.layout". Where several folders hold a
    // file of that name, the first one the iterator meets is used, and its order is not defined.
    const QString app = QStringLiteral(TALLORA_APP_SOURCES);
    QDirIterator files(app, {QFileInfo(resourcePath).fileName()}, QDir::Files, QDirIterator::Subdirectories);
    return files.hasNext() ? QStringLiteral("src/app/") + QDir(app).relativeFilePath(files.next()) : resourcePath;
}

// The first file of each pair is the states file and the second its screens file. `unpaired` keeps
// resource paths rather than source names. The files in it are not checked for names, so a test
// has to assert that it is empty.
struct ShippedResources {
    QList<ShippedResourceFile> layouts;
    QList<std::pair<ShippedResourceFile, ShippedResourceFile>> assistants;
    QStringList unpaired;
};

// Every layout, states and screens file in the program's resources.
ShippedResources shippedResources()
{
    ShippedResources found;
    // ":/" is the root of the Qt resource system, so this walks what is linked into the test
    // program, not the source tree. A layout that exists on disk but is missing from the resources
    // is not seen.
    QDirIterator files(QStringLiteral(":/"), QDir::Files, QDirIterator::Subdirectories);
    QStringList paths;
    while (files.hasNext())
        paths << files.next();
    // `QDirIterator` gives no defined order. Sorting the paths first makes the order of the
    // problems and of the printed key paths the same from run to run.
    paths.sort();
    for (const QString& path : std::as_const(paths)) {
        const ShippedResourceFile file{shippedResourceTestsSourceName(path), shippedResourceTestsRead(path)};
        if (path.endsWith(QLatin1String(".layout"))) {
            found.layouts.append(file);
        } else if (path.endsWith(QLatin1String(".states"))) {
            // Swaps the suffix and keeps the folder, so the two files of an assistant must lie
            // side by side under one base name: ":/a/export.states" looks for
            // ":/a/export.screens", and a screens file under another prefix does not count as its
            // pair.
            const QString screens = path.chopped(int(qstrlen(".states"))) + QStringLiteral(".screens");
            if (QFileInfo::exists(screens))
                found.assistants.append({file, {shippedResourceTestsSourceName(screens), shippedResourceTestsRead(screens)}});
            else
                found.unpaired << path;
        } else if (path.endsWith(QLatin1String(".screens"))
                   && !QFileInfo::exists(path.chopped(int(qstrlen(".screens"))) + QStringLiteral(".states"))) {
            // Reached only by a screens file without a states file. A complete pair is recorded
            // once, from its states file, and its screens file falls through every branch when its
            // own turn comes.
            found.unpaired << path;
        }
    }
    return found;
}

// The modules registered as the program registers them, and the assistants' own screen elements.
struct ShippedResourceTestsProgram {
    // Members are initialised in the order they are declared, and each needs the one before it:
    // the environment is built from the presenter and the modules from the environment. Reordering
    // these lines would hand an uninitialised member to the next. The constructor body runs last,
    // adding the assistants' elements once the modules are in place. Each test that runs a check
    // makes this object first, because element builders and step classes are looked up in what has
    // been registered by then.
    std::shared_ptr<ScriptedPresenter> presenter = std::make_shared<ScriptedPresenter>();
    ORVApplicationEnvironment environment = testEnvironment(presenter);
    RegisteredModules modules{environment};
    ShippedResourceTestsProgram() { ORVMAssistantSession::registerLayoutElements(); }
};

} // namespace

// Each line of the text holds a trap for a scanner. Line one is a line comment and line two hides
// a block comment between two real literals, the second with a `u` prefix. In line three the
// character '"' must not open a string, escaped quotes must not close one, and the digit separator
// in 1'000 must not open a character literal. In line four the // inside the address must not
// start a comment, or the closing quote would be lost.
TEST(ShippedResourceCheckTests, StringLiteralsAreReadOutsideComments)
{
    const QSet<QString> literals =
        cppStringLiterals(QStringLiteral("// \"inComment\"\n"
                                         "if (key == QLatin1String(\"accountName\")) /* \"alsoComment\" */ return u\"wide\";\n"
                                         "const char c = '\"'; const QString quoted = QStringLiteral(\"say \\\"hi\\\"\"); int n = 1'000;\n"
                                         "auto url = \"https://example.invalid\"; // after a literal holding //\n"));
    // Literals come back as the source spells them, with escapes left undecoded: the third one
    // keeps its backslashes, as say \"hi\". A key that contains an escape would therefore not
    // equal its run-time value. Comparing whole sets also shows that neither commented text nor
    // anything else slipped in.
    EXPECT_EQ(literals,
              (QSet<QString>{QStringLiteral("accountName"), QStringLiteral("wide"), QStringLiteral("say \\\"hi\\\""),
                             QStringLiteral("https://example.invalid")}));
}

TEST(ShippedResourceCheckTests, EveryPlantedNameIsFoundWithItsFileAndLine)
{
    const ShippedResourceTestsProgram program;
    const QString fixtures = orvtest::fixturePath(QStringLiteral("app-resource-check"));
    // The sources read are the program's real ones; only the layout is a fixture. Renaming a key
    // in the owner's table or in the line item row can thus change the outcome of this test.
    ShippedResourceCheck check(shippedResourceTestsSourceRoot(),
                               {{QStringLiteral("planted.layout"),
                                 shippedLayoutOwnedBy<ORVPrimaryAccountViewController>(
                                     {QStringLiteral("app/TransactionEntry/Presenters/ORVLineItemTableRepresentedObject")})}});
    // The name serves both as the path within the fixture folder and as the file that problems are
    // reported under, which is why the expected entries carry bare file names.
    const auto fixture = [&fixtures](const QString& name) {
        return ShippedResourceFile{name, shippedResourceTestsRead(QDir(fixtures).filePath(name))};
    };
    const ShippedResourceFile layout = fixture(QStringLiteral("planted.layout"));
    ASSERT_FALSE(layout.text.isEmpty());

    namespace Name = ShippedResourceName;
    const QString layoutFile = QStringLiteral("planted.layout");
    const QList<ShippedResourceProblem> expectedInLayout{
        {layoutFile, 12, Name::action, QStringLiteral("showRegistreAspect:"), {}},
        {layoutFile, 13, Name::keyPath, QStringLiteral("primitiveOwner.acountName"), {}},
        {layoutFile, 14, Name::keyPath, QStringLiteral("representedObject.payeeText"), {}},
        {layoutFile, 15, Name::element, QStringLiteral("lable"), {}},
        {layoutFile, 16, Name::keyPath, QStringLiteral("owner.accountName"), {}},
    };
    const QList<ShippedResourceProblem> foundInLayout = check.checkLayout(layout);
    EXPECT_EQ(foundInLayout, expectedInLayout) << shippedResourceTestsList(foundInLayout).toStdString();
    // Stops the test here when nothing was found, since calling `first()` on an empty list is
    // undefined behaviour.
    ASSERT_FALSE(foundInLayout.isEmpty());
    EXPECT_EQ(describe(foundInLayout.first()),
              QStringLiteral("planted.layout:12: action \"showRegistreAspect:\": no module's actions file declares it and no binding "
                             "source of the layout names it"));
    // The key path past its first key is resolved in part, and says so.
    EXPECT_EQ(check.keyPathsResolvedInPart(), QStringList{QStringLiteral("planted.layout:11 representedObject.payee.length")});
    EXPECT_TRUE(check.missingBindingSources().isEmpty()) << check.missingBindingSources().join(QLatin1Char(' ')).toStdString();

    const QString states = QStringLiteral("planted-assistant.states");
    const QString screens = QStringLiteral("planted-assistant.screens");
    const QList<ShippedResourceProblem> expectedInAssistant{
        {screens, 9, Name::element, QStringLiteral("navbuton"), {}},
        {screens, 11, Name::element, QStringLiteral("pannel"), {}},
        {states, 4, Name::step, QStringLiteral("finnish"), {}},
        {states, 8, Name::stepAction, QStringLiteral("startExportSessionForConfigration:"), {}},
        {states, 13, Name::stepClass, QStringLiteral("ORVExportOptionStep"), {}},
        {states, 20, Name::screen, QStringLiteral("destinaton"), {}},
        {states, 21, Name::stepParameter, QStringLiteral("selectsCategorys"), {}},
        {screens, 7, Name::buttonAction, QStringLiteral("advanceWithSelectedAcounts:"), {}},
        {screens, 8, Name::response, QStringLiteral("nxt"), {}},
    };
    // States come first and screens second. Both parameters have the same type, so swapped
    // arguments would compile and only show up as a wrong list of problems.
    const QList<ShippedResourceProblem> foundInAssistant = check.checkAssistant(fixture(states), fixture(screens));
    EXPECT_EQ(foundInAssistant, expectedInAssistant) << shippedResourceTestsList(foundInAssistant).toStdString();
}

TEST(ShippedResourceCheckTests, EveryActionSentWithoutAResponderIsFound)
{
    const ShippedResourceTestsProgram program;
    // The fixture folder is itself a small source root with its own app/ folder. Passing it as the
    // root makes the check read responders and sends from the fixture's sources instead of the
    // program's, so the expected sets do not change as the program gains actions.
    const QString root = orvtest::fixturePath(QStringLiteral("app-resource-check/responders"));
    ShippedResourceCheck check(root, {});
    // Compared as a whole set, so the test also fails if an action that is only sent, such as
    // "exportReport:", is counted as handled.
    EXPECT_EQ(check.handledActions(),
              (QSet<QString>{QStringLiteral("showReportRow:"), QStringLiteral("sortReportRows:"), QStringLiteral("copyReportRow:")}));

    // The path relative to the root doubles as the reported name, in the same form that
    // `checkSentActionsHaveResponders` uses for the files it reports.
    const QString layoutFile = QStringLiteral("app/Reports/Layouts/responders.layout");
    const ShippedResourceFile layout{layoutFile, shippedResourceTestsRead(QDir(root).filePath(layoutFile))};
    ASSERT_FALSE(layout.text.isEmpty());
    // The fixture declares no binding for its layout (that problem is another test's): only the
    // layout's responders are looked at here.
    QList<ShippedResourceProblem> inLayout = check.checkLayout(layout);
    // With no bindings passed to the constructor, the layout itself counts as a problem. Only that
    // kind is removed, so an unexpected problem of another kind still breaks the comparison below.
    inLayout.removeIf([](const ShippedResourceProblem& problem) { return problem.kind == ShippedResourceName::binding; });
    // The kind tells two failures apart. "printReportRow:" is reported under `responder` because
    // it is a known action that nothing handles; a misspelled name would be reported under
    // `action`, as "showRegistreAspect:" is in planted.layout.
    EXPECT_EQ(inLayout,
              (QList<ShippedResourceProblem>{{layoutFile, 10, ShippedResourceName::responder, QStringLiteral("printReportRow:"), {}}}))
        << shippedResourceTestsList(inLayout).toStdString();

    const QList<ShippedResourceProblem> inCode = check.checkSentActionsHaveResponders();
    EXPECT_EQ(inCode,
              (QList<ShippedResourceProblem>{{QStringLiteral("app/Reports/Controllers/ORVReportPage.cpp"),
                                              16,
                                              ShippedResourceName::responder,
                                              QStringLiteral("exportReport:"),
                                              {}}}))
        << shippedResourceTestsList(inCode).toStdString();
    ASSERT_EQ(inCode.size(), 1);
    EXPECT_EQ(describe(inCode.first()),
              QStringLiteral("app/Reports/Controllers/ORVReportPage.cpp:16: responder \"exportReport:\": the code sends it, and no "
                             "responder of the application handles it"));
}

// A layout bound to an owner with a binding table: its owner's keys are the table's, so a key the
// table lacks is found even where the owner's sources spell it; an owner without a table answers
// no key; a layout nothing binds is a problem of its own, and its keys are not looked for anywhere.
TEST(ShippedResourceCheckTests, OwnerKeysResolveOnlyThroughTheOwnersTable)
{
    const ShippedResourceTestsProgram program;
    const QString name = QStringLiteral("planted-owner-table.layout");
    const ShippedResourceFile layout{
        name, shippedResourceTestsRead(QDir(orvtest::fixturePath(QStringLiteral("app-resource-check"))).filePath(name))};
    ASSERT_FALSE(layout.text.isEmpty());

    // No represented sources are given, so a "primitiveOwner" key has the owner's table as its
    // only way to resolve.
    ShippedResourceCheck bound(shippedResourceTestsSourceRoot(), {{name, shippedLayoutOwnedBy<ORVOverviewSummaryViewController>()}});
    const QList<ShippedResourceProblem> found = bound.checkLayout(layout);
    const QList<ShippedResourceProblem> expected{
        {name, 12, ShippedResourceName::keyPath, QStringLiteral("primitiveOwner.netWorthSavingsRate"), {}}};
    EXPECT_EQ(found, expected) << shippedResourceTestsList(found).toStdString();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(describe(found.first()),
              QStringLiteral("planted-owner-table.layout:12: key path \"primitiveOwner.netWorthSavingsRate\": the "
                             "owner's binding table has no key \"netWorthSavingsRate\""));
    // A table key has to match whole. If joining two literals could satisfy an owner key, a key
    // the table lacks might still pass, and it would show up in this list.
    EXPECT_TRUE(bound.keyPathsComposed().isEmpty()) << bound.keyPathsComposed().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(bound.keyPathsResolvedInPart(),
              QStringList{QStringLiteral("planted-owner-table.layout:13 primitiveOwner.selectedBudgetName.length")});

    // Bound by its owner's sources alone, the layout's owner keys resolve to nothing: the sources
    // spell every key, but only a table declares one.
    ShippedResourceCheck sourcesOnly(shippedResourceTestsSourceRoot(),
                                     {{name, {{QStringLiteral("app/Dashboards/Controllers/ORVOverviewSummaryViewController")}, {}}}});
    const QList<ShippedResourceProblem> foundWithSources = sourcesOnly.checkLayout(layout);
    QList<int> lines;
    for (const ShippedResourceProblem& problem : foundWithSources)
        lines << (problem.kind == ShippedResourceName::keyPath ? problem.line : -problem.line);
    EXPECT_EQ(lines, (QList<int>{10, 11, 12, 13})) << shippedResourceTestsList(foundWithSources).toStdString();

    ShippedResourceCheck unbound(shippedResourceTestsSourceRoot(), {});
    const QList<ShippedResourceProblem> foundUnbound = unbound.checkLayout(layout);
    EXPECT_EQ(foundUnbound, (QList<ShippedResourceProblem>{{name, 1, ShippedResourceName::binding, name, {}}}))
        << shippedResourceTestsList(foundUnbound).toStdString();
}

TEST(ShippedResourceCheckTests, EveryShippedNameResolvesToWhatTheModulesRegister)
{
    const ShippedResourceTestsProgram program;
    const ShippedResources shipped = shippedResources();
    // The program ships its pages' layouts and its assistants; finding none means the resources
    // were not linked in, not that all is well.
    ASSERT_FALSE(shipped.layouts.isEmpty());
    // Stops before the checks run: with an empty list the loops below would find no problems and
    // the test would pass without having looked at anything.
    ASSERT_FALSE(shipped.assistants.isEmpty());
    EXPECT_TRUE(shipped.unpaired.isEmpty()) << "assistant files without their pair: "
                                            << shipped.unpaired.join(QLatin1Char(' ')).toStdString();

    // One check object serves all files. Its totals and lists of key paths add up across calls, as
    // the summary at the end needs, and the literals it has read are kept for later layouts. A
    // separate check per layout would report only that layout's counts.
    ShippedResourceCheck check(shippedResourceTestsSourceRoot(), shippedLayoutBindings());
    QList<ShippedResourceProblem> problems;
    for (const ShippedResourceFile& layout : shipped.layouts)
        problems << check.checkLayout(layout);
    for (const auto& [states, screens] : shipped.assistants)
        problems << check.checkAssistant(states, screens);
    // Covers the application's code as a whole, so it runs once, outside the loops. Its problems
    // join the same list, and a failure prints those of layouts, assistants and code together.
    problems << check.checkSentActionsHaveResponders();
    EXPECT_TRUE(problems.isEmpty()) << shippedResourceTestsList(problems).toStdString();
    // Catches the opposite mistake to an unbound layout: an entry whose source file was moved or
    // renamed. Such a source can answer no key, and this message names the path to correct in the
    // table.
    EXPECT_TRUE(check.missingBindingSources().isEmpty())
        << "the binding table names sources that do not exist: " << check.missingBindingSources().join(QLatin1Char(' ')).toStdString();
    EXPECT_GT(check.keyPathsChecked(), 0);
    // Reading no responder or no send would mean the sources were not read, not that all is well.
    EXPECT_GT(check.handledActions().size(), 0);
    // `sendsByConstant` reads the sources itself if `handledActions` has not done so yet, so the
    // order of these two expectations does not matter.
    EXPECT_GT(check.sendsByConstant(), 0);

    // What could only be resolved in part, or without knowing its binding class, is told, not hidden.
    std::cout << "Shipped resources: " << shipped.layouts.size() << " layouts, " << shipped.assistants.size() << " assistants, "
              << check.keyPathsChecked() << " key paths, " << check.handledActions().size() << " actions with a responder, "
              << check.sendsByConstant() << " sends by constant; " << check.keyPathsResolvedInPart().size()
              << " key paths resolved in their first key only (the rest walks objects the files do not type)\n";
    // These paths are printed and not asserted, so a misspelling after the first key does not fail
    // the test. For "representedObject.account.name" only "account" has been looked up; the
    // printed line is where an error in "name" could be noticed.
    for (const QString& path : check.keyPathsResolvedInPart())
        std::cout << "  " << path.toStdString() << '\n';
    // A composed key is weaker evidence than one spelled whole: "cashAssetsShown" is accepted
    // because "cashAssets" and "Shown" both occur as literals in the sources, whether or not the
    // code ever joins those two. Listing them lets a reader confirm each one.
    std::cout << check.keyPathsComposed().size() << " key paths whose key the binding class composes from two of its names\n";
    for (const QString& path : check.keyPathsComposed())
        std::cout << "  " << path.toStdString() << '\n';
}
