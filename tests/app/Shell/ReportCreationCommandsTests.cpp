// The development commands that save one report of each kind: the kind's type and date range rule
// (the spending report on the fiscal year), names made unique, each save one undo step of the
// document, nothing without a display currency or when the store refuses (the reason in words, in
// the window too), and the window's actions behind them.
#include "Shell/Presenters/ORVReportCreationDefinitions.h"

#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestStoreRefusal.h"

#include "Shell/Application/ORVApplicationDelegate.h"
#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/ORVShellActions.h"

#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "Accounting/Reports/Model/ORVCAccountingReport.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace {

using ReportCreationCommandsTestsKind = ORVReportCreationCommands::Kind;

// A document of its own without windows or application shell, for tests that need only the store
// and the undo manager. Its closing is tied to scope, so a test that stops early still closes it.
struct ReportCreationDocument {
    ORVDocument document;
    ReportCreationDocument()
    {
        orv::Error error;
        // EXPECT, not ASSERT: the fatal form returns from the function, which a constructor does
        // not allow. A failed setup is therefore reported while the test body still runs.
        EXPECT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.localizedDescription().toStdString();
        // Dollars as the display currency, stored: the commands make reports in it.
        const auto main = context();
        // The work runs in the context's block and the call waits for it, so capturing the local
        // error by reference is fine.
        main->performBlockAndWait([&] {
            ORVAccountingContextUIState::setDisplayCurrency(*main, main->currencyForCurrencyCode(QStringLiteral("USD"), true));
            // Committed, so the tests that look at hasChanges() afterwards start from a context
            // with nothing pending from this setup.
            EXPECT_TRUE(main->commitChanges(&error)) << error.localizedDescription().toStdString();
        });
    }
    ~ReportCreationDocument() { document.close(); }
    std::shared_ptr<ORVCAccountingContext> context() { return document.accountingContext(); }
    // Names are copied out as plain strings inside the block, so no report object is used outside
    // it.
    QStringList reportNames()
    {
        QStringList names;
        context()->performBlockAndWait([&] {
            for (const auto& report : reportContextExtension(*context())->orderedReports())
                names << report->name();
        });
        // Sorted so that a comparison does not hang on the order in which the reports were made.
        names.sort();
        return names;
    }
    // Types are read from each report's definition and keep the order of orderedReports(), unlike
    // the sorted names. The two lists therefore need not match index by index.
    QStringList reportTypes()
    {
        QStringList types;
        context()->performBlockAndWait([&] {
            for (const auto& report : reportContextExtension(*context())->orderedReports())
                types << report->copyReportDefinition()->reportType();
        });
        return types;
    }
};

// Wrapped in an optional to compare directly with the rule's own optional lists:
// reportCreationNumbers(4) equals a list holding just 4, while a rule without such a list compares
// unequal.
std::optional<ORVFDateRecurrenceRule::NumberList> reportCreationNumbers(qint64 number)
{
    return ORVFDateRecurrenceRule::NumberList{number};
}

// Answers no rule when there is no definition, when its configuration has no date period, or when
// no range is set. Callers assert on the result, so each of these shows as a test failure and not
// as a null access.
std::optional<ORVFDateRecurrenceRule> reportCreationRule(const ORVCAccountingReportDefinitionRef& definition)
{
    const auto* dated =
        definition ? dynamic_cast<const ORVCAccountingReportDatePeriodConfigurationProtocol*>(definition->configuration().get()) : nullptr;
    const auto range = dated ? dated->reportDateRange() : nullptr;
    return range ? range->recurrenceRule() : std::nullopt;
}

TEST(ReportCreationCommandsTests, EachCommandSavesOneReportOfItsKindAndASecondRunNamesItAnew)
{
    // Written out by hand, not derived from the commands, so a kind wired to the wrong report type
    // is caught.
    const QHash<ReportCreationCommandsTestsKind, QString> types = {
        {ReportCreationCommandsTestsKind::Spending, ORVCAccountingCategorySpendingReportType},
        {ReportCreationCommandsTestsKind::IntervalSpending, ORVCAccountingCategoryIntervalSpendingReportType},
        {ReportCreationCommandsTestsKind::PayeeSpending, ORVCAccountingPayeeSpendingReportType},
        {ReportCreationCommandsTestsKind::CategorizedPayeeSpending, ORVCAccountingPayeeByCategoryReportType},
        {ReportCreationCommandsTestsKind::CategorizedTransaction, ORVCAccountingCategorizedTransactionReportType},
        {ReportCreationCommandsTestsKind::NetWorth, ORVCAccountingAccountValueReportType},
        {ReportCreationCommandsTestsKind::Debt, ORVCAccountingDebtLiabilityReportType},
        {ReportCreationCommandsTestsKind::TagSpending, ORVCAccountingTagSpendingReportType},
        {ReportCreationCommandsTestsKind::InvestmentSummary, ORVCAccountingSecuritySummaryReportType},
        {ReportCreationCommandsTestsKind::Transaction, ORVCAccountingTransactionReportType},
        {ReportCreationCommandsTestsKind::USTax, ORVCAccountingTaxUSSummaryReportType},
    };
    // A command added without a line in the table fails here. QHash::value would otherwise answer
    // an empty string for it, and the failure would look like a wrong type.
    ASSERT_EQ(ORVReportCreationCommands::commands().size(), types.size());
    for (const auto& command : ORVReportCreationCommands::commands()) {
        // A new document for each command, so the two reports found below are the two this command
        // saved.
        ReportCreationDocument open;
        const auto undo = open.document.undoManager();
        ASSERT_TRUE(undo);
        // Drops whatever the setup registered for undo, so that canUndo() below speaks for the
        // report alone.
        undo->removeAllActions();
        const orv::Error first = ORVReportCreationCommands::saveReport(command.kind, &open.document);
        ASSERT_TRUE(first.isNull()) << command.actionName.toStdString() << ": " << first.localizedDescription().toStdString();
        EXPECT_TRUE(undo->canUndo()) << "one undo step: " << command.actionName.toStdString();
        // The undo step carries the command's title, the same text the Debug menu shows for it.
        EXPECT_EQ(undo->undoActionName(), command.title);
        const orv::Error second = ORVReportCreationCommands::saveReport(command.kind, &open.document);
        ASSERT_TRUE(second.isNull()) << command.actionName.toStdString() << ": " << second.localizedDescription().toStdString();
        // QStringList(2, type) is that type twice: both runs must have saved a report, and both of
        // the right kind.
        EXPECT_EQ(open.reportTypes(), QStringList(2, types.value(command.kind))) << command.actionName.toStdString();
        const QStringList names = open.reportNames();
        ASSERT_EQ(names.size(), 2) << command.actionName.toStdString();
        EXPECT_NE(names.at(0), names.at(1)) << "the second name is made unique";
        // saveReport must commit by itself; the test makes no commit after it.
        EXPECT_FALSE(open.context()->hasChanges()) << "committed: " << command.actionName.toStdString();
    }
}

TEST(ReportCreationCommandsTests, TheSpendingReportRecursOnTheFiscalYearTheOthersOnTheCalendarYear)
{
    // Month 4, day 1. A boundary away from January is needed, as with January the fiscal and
    // calendar rules would name the same month and day.
    const ORVCAccountingFiscalBoundary april(4, 1);
    const auto spending = reportCreationRule(ORVReportCreationCommands::makeDefinition(ReportCreationCommandsTestsKind::Spending, april));
    ASSERT_TRUE(spending);
    EXPECT_EQ(spending->frequency(), qint64(orv::CalendarUnitYear));
    // The flag tells the two sorts of rule apart: false for the spending report here, true for
    // every other kind in the loop below.
    EXPECT_FALSE(spending->absolute());
    EXPECT_EQ(spending->monthsOfTheYear(), reportCreationNumbers(4));
    EXPECT_EQ(spending->daysOfTheMonth(), reportCreationNumbers(1));
    for (const auto& command : ORVReportCreationCommands::commands()) {
        if (command.kind == ReportCreationCommandsTestsKind::Spending)
            continue;
        // The April boundary is passed to these kinds too, and month 1 is still expected, which
        // shows that they leave it out of their date rule.
        const auto rule = reportCreationRule(ORVReportCreationCommands::makeDefinition(command.kind, april));
        ASSERT_TRUE(rule) << command.actionName.toStdString();
        EXPECT_TRUE(rule->absolute()) << command.actionName.toStdString();
        EXPECT_EQ(rule->frequency(), qint64(orv::CalendarUnitYear));
        EXPECT_EQ(rule->monthsOfTheYear(), reportCreationNumbers(1)) << command.actionName.toStdString();
        EXPECT_EQ(rule->daysOfTheMonth(), reportCreationNumbers(1)) << command.actionName.toStdString();
    }
}

TEST(ReportCreationCommandsTests, TheDocumentsFiscalYearIsRead)
{
    ReportCreationDocument open;
    const auto context = open.context();
    orv::Error stored;
    // The boundary is stored and committed first, because saveReport receives only the kind and
    // the document and has to find the fiscal year there.
    context->performBlockAndWait([&] {
        ORVAccountingContextUIState::setFiscalBoundary(*context, ORVCAccountingFiscalBoundary(4, 1));
        EXPECT_TRUE(context->commitChanges(&stored)) << stored.localizedDescription().toStdString();
    });
    const orv::Error error = ORVReportCreationCommands::saveReport(ReportCreationCommandsTestsKind::Spending, &open.document);
    ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    // Declared outside the block so the rule outlives it; the report it came from is used only
    // inside.
    std::optional<ORVFDateRecurrenceRule> rule;
    context->performBlockAndWait([&] {
        const auto reports = reportContextExtension(*context)->orderedReports();
        // With no report saved, a null definition goes in and no rule comes out, so the ASSERT
        // below reports it. Calling first() on the empty list would not be valid.
        rule = reportCreationRule(reports.isEmpty() ? nullptr : reports.first()->copyReportDefinition());
    });
    ASSERT_TRUE(rule);
    // Month 4 can only come from the stored boundary; a rule on the calendar year would hold month
    // 1.
    EXPECT_EQ(rule->monthsOfTheYear(), reportCreationNumbers(4));
}

TEST(ReportCreationCommandsTests, PeriodSettingsAndTheInvestmentSourceRule)
{
    const ORVCAccountingFiscalBoundary january;
    // Answers null when the configuration carries no date period, which is why each result is
    // asserted before its fields are read.
    const auto period = [&](ReportCreationCommandsTestsKind kind) {
        const auto definition = ORVReportCreationCommands::makeDefinition(kind, january);
        const auto* dated = dynamic_cast<const ORVCAccountingReportDatePeriodConfigurationProtocol*>(definition->configuration().get());
        return dated ? dated->datePeriodIndexConfiguration() : nullptr;
    };
    const auto tag = period(ReportCreationCommandsTestsKind::TagSpending);
    ASSERT_TRUE(tag);
    EXPECT_TRUE(tag->hasComparisonPeriod());
    EXPECT_EQ(tag->comparisonPeriodIndex(), -1);
    const auto tax = period(ReportCreationCommandsTestsKind::USTax);
    ASSERT_TRUE(tax);
    EXPECT_TRUE(tax->hasComparisonPeriod());
    EXPECT_EQ(tax->periodIndex(), 0);
    const auto net = period(ReportCreationCommandsTestsKind::NetWorth);
    ASSERT_TRUE(net);
    // The counterpart to the tag and tax reports: a comparison period is set by kind, not for all
    // of them.
    EXPECT_FALSE(net->hasComparisonPeriod());
    EXPECT_EQ(net->periodIndex(), 0);

    // The definition is a temporary that ends with this statement. The cast pointer shares
    // ownership of the configuration, so it stays valid for the checks below.
    const auto investment = std::dynamic_pointer_cast<ORVCAccountingReportPortfolioConfiguration>(
        ORVReportCreationCommands::makeDefinition(ReportCreationCommandsTestsKind::InvestmentSummary, january)->configuration());
    // The order in the condition matters: a failed cast gives null, and && then stops before
    // sourceAccounts() is called on it.
    ASSERT_TRUE(investment && investment->sourceAccounts());
    const auto rule = investment->sourceAccounts()->accountPredicateConfiguration();
    ASSERT_TRUE(rule);
    EXPECT_TRUE(rule->matchAny());
    ASSERT_TRUE(rule->accountTypes());
    // The set holds plain integers, hence the cast of the account class. Checking is the
    // counterexample: without it, a rule listing every class would pass as well.
    EXPECT_TRUE(rule->accountTypes()->contains(qint64(ORVCAccountClassInvestment)));
    EXPECT_FALSE(rule->accountTypes()->contains(qint64(ORVCAccountClassChecking)));
}

TEST(ReportCreationCommandsTests, WithoutADisplayCurrencyNothingIsSaved)
{
    ReportCreationDocument open;
    const auto context = open.context();
    std::shared_ptr<ORVCAccountingReport> report;
    orv::Error error;
    // Starts at the value that fails, so the check below passes only if the block ran and found
    // nothing pending.
    bool changes = true;
    context->performBlockAndWait([&] {
        // Calls insertReport directly, one step below saveReport, because here the currency is an
        // argument. The dollars the setup stored in the document therefore do not help.
        report = ORVReportCreationCommands::insertReport(ReportCreationCommandsTestsKind::NetWorth, *context, QString(), &error);
        changes = context->hasChanges();
    });
    EXPECT_FALSE(report);
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("no display currency"))) << error.localizedDescription().toStdString();
    // The refusal must come before anything is inserted, or be undone: neither a pending change
    // nor a report may be left.
    EXPECT_FALSE(changes);
    EXPECT_TRUE(open.reportNames().isEmpty());
}

TEST(ReportCreationCommandsTests, AClosedDocumentOrARefusingStoreAnswersTheReasonAndKeepsNothing)
{
    // A null document stands in for the closed one. The command has to answer an error with words
    // in it and not reach through the pointer.
    const orv::Error closed = ORVReportCreationCommands::saveReport(ReportCreationCommandsTestsKind::NetWorth, nullptr);
    EXPECT_FALSE(closed.isNull());
    EXPECT_FALSE(closed.localizedDescription().isEmpty());

    apptest::AppHarness shell;
    orv::Error error;
    ORVDocument* document = shell.controller().openUntitledDocumentAndDisplay(true, &error);
    ASSERT_TRUE(document) << error.localizedDescription().toStdString();
    const auto context = document->accountingContext();
    orv::Error refused;
    {
        // The refusal is confined to this inner scope, so the reads further down happen after it
        // has ended.
        apptest::StoreRefusal refusal(*document, QStringLiteral("the disk is full"));
        // If the refusal were not in place, the save could succeed and the checks below would fail
        // for a misleading reason.
        ASSERT_TRUE(refusal.planted());
        refused = ORVReportCreationCommands::saveReport(ReportCreationCommandsTestsKind::NetWorth, document);
    }
    // Looks for the store's words inside the message and not for an exact match, so a sentence
    // around them is allowed.
    EXPECT_TRUE(refused.localizedDescription().contains(QStringLiteral("the disk is full")))
        << refused.localizedDescription().toStdString();
    bool changes = true;
    // Begins at -1, a size no list can have, so a block that never ran is not mistaken for an
    // empty document.
    qsizetype reports = -1;
    context->performBlockAndWait([&] {
        changes = context->hasChanges();
        reports = reportContextExtension(*context)->orderedReports().size();
    });
    // The failed save has to take its inserted report back out of the context. Otherwise the next
    // successful commit would store it after all.
    EXPECT_FALSE(changes) << "nothing half-written stays";
    EXPECT_EQ(reports, 0);
}

TEST(ReportCreationCommandsTests, TheDebugMenuOfADevelopmentWindowSavesAReport)
{
    auto& defaults = orv::UserDefaults::standard();
    // Must be set before the document opens, since the Debug menu is looked up in the window made
    // at that point.
    defaults.setBool(true, ORVDevelopmentDefaultsKey);
    apptest::AppHarness shell;
    orv::Error error;
    ORVDocument* document = shell.controller().openUntitledDocumentAndDisplay(true, &error);
    // Removed before the ASSERT below, which can leave the test early. The setting belongs to the
    // whole process, and later tests would otherwise open development windows too.
    defaults.removeObjectForKey(ORVDevelopmentDefaultsKey);
    ASSERT_TRUE(document) << error.localizedDescription().toStdString();
    ORVDocumentMainWindowController* window = apptest::AppHarness::mainWindowController(document);
    QMenu* debug = nullptr;
    for (QAction* action : window->window()->menuBar()->actions())
        if (action->menu() && action->text() == QStringLiteral("Debug"))
            debug = action->menu();
    // Stays null when no top-level menu is titled exactly "Debug"; everything below goes through
    // this pointer.
    ASSERT_TRUE(debug);
    // The report commands, a separator, then the diagnostics.
    ASSERT_EQ(debug->actions().size(),
              ORVReportCreationCommands::commands().size() + 1 + ORVDocumentMainWindowController::diagnosticCommands().size());
    // This and the next check guard the last() and first() calls that follow, which are not valid
    // on an empty list.
    ASSERT_GE(ORVDocumentMainWindowController::diagnosticCommands().size(), 1) << "the diagnostics last";
    ASSERT_GE(ORVReportCreationCommands::commands().size(), 1) << "the report commands first";
    EXPECT_EQ(debug->actions().last()->text(), ORVDocumentMainWindowController::diagnosticCommands().last().second);
    EXPECT_EQ(debug->actions().first()->text(), ORVReportCreationCommands::commands().first().title);
    // A precondition of the action below: without a display currency the command refuses, and the
    // test would fail for another reason than the one it is about.
    ASSERT_FALSE(document->displayCurrencyID().isEmpty());

    // A true answer says that the action was taken up, not that a report was saved: the refused
    // attempt further down expects true as well. The saved types are therefore read separately.
    ASSERT_TRUE(ORVMActionRouter::sendAction(ORVShellActions::createDebugNetWorthReport, window));
    const auto context = document->accountingContext();
    QStringList types;
    context->performBlockAndWait([&] {
        for (const auto& report : reportContextExtension(*context)->orderedReports())
            types << report->copyReportDefinition()->reportType();
    });
    EXPECT_EQ(types, QStringList{ORVCAccountingAccountValueReportType}) << "committed where the document's own context sees it";
    // No error may be showing yet, so the text found at the end has to come from the second,
    // refused command.
    EXPECT_TRUE(shell.presenter->errors.isEmpty()) << shell.presenter->errors.join(QLatin1Char('\n')).toStdString();

    // A store that refuses: the window shows the store's reason.
    {
        apptest::StoreRefusal refusal(*document, QStringLiteral("the disk is full"));
        ASSERT_TRUE(refusal.planted());
        ASSERT_TRUE(ORVMActionRouter::sendAction(ORVShellActions::createDebugNetWorthReport, window));
    }
    // All errors shown so far are joined, so the check holds wherever the reason appears among
    // them, and a failure prints the whole text.
    const QString shown = shell.presenter->errors.join(QLatin1Char('\n'));
    EXPECT_TRUE(shown.contains(QStringLiteral("the disk is full"))) << "shown: " << shown.toStdString();
}

} // namespace
