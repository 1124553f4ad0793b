// The module rules of the application: the check finds every breach planted in a fixture tree,
// and the application's own sources keep them.
#include "app/ModuleRules/AppIncludeCheck.h"

#include "app/ModuleRules/AppActionNameCheck.h"

#include "support/TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace apptest;

namespace {

// Puts each violation on its own line through describe(), so that a failing expectation prints
// what was found. An empty list gives empty text.
QString appIncludeCheckTestsList(const QList<AppIncludeViolation>& violations)
{
    QStringList lines;
    for (const AppIncludeViolation& violation : violations)
        lines << describe(violation);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// The fixture's declarations are compared by position, which also pins that they come back in the
// order of the CMakeLists.txt.
TEST(AppIncludeCheckTests, DeclarationsAreReadWithTheirNeeds)
{
    const auto declarations = readAppModuleDeclarations(orvtest::fixturePath(QStringLiteral("app-module-rules/CMakeLists.txt")));
    // An ASSERT, because the at() calls below need three entries; a shorter list would stop the
    // whole program instead of failing this test.
    ASSERT_EQ(declarations.size(), 3);
    EXPECT_EQ(declarations.at(0).name, QStringLiteral("Shell"));
    EXPECT_TRUE(declarations.at(0).needs.isEmpty());
    EXPECT_EQ(declarations.at(1).needs, QStringList{QStringLiteral("Shell")});
    // The parentheses keep the comma inside the braces from splitting the macro's arguments; the
    // one-name list above has no comma and needs none. The comparison depends on order, so the
    // needs must come back as written.
    EXPECT_EQ(declarations.at(2).needs, (QStringList{QStringLiteral("Shell"), QStringLiteral("Ledger")}));
    EXPECT_EQ(declarations.at(2).line, 3);
}

// Works in both directions: each expected violation must be among the found ones, and each line
// marked as planted in the fixture must have been reported. A new planted breach therefore needs
// both its marker in the fixture and its entry in the list below.
TEST(AppIncludeCheckTests, EveryPlantedBreachIsFound)
{
    const QString root = orvtest::fixturePath(QStringLiteral("app-module-rules"));
    // The check is handed this folder to know the widget headers, so a missing folder stops the
    // test here, with its path, before any result is judged.
    ASSERT_TRUE(QDir(qtWidgetHeadersFolder()).exists()) << qtWidgetHeadersFolder().toStdString();
    const auto found = checkAppIncludes(root, qtWidgetHeadersFolder());
    namespace Rule = AppIncludeRule;
    const QList<AppIncludeViolation> expected{
        {QStringLiteral("CMakeLists.txt"), 3, Rule::unknownNeed, QStringLiteral("Reports needs Ledger")},
        {QStringLiteral("Budgets/"), 0, Rule::undeclaredModule, QStringLiteral("Budgets")},
        {QStringLiteral("Reports/Controllers/ORVReportSheetController.cpp"), 2, Rule::controllerIncludesModel,
         QStringLiteral("Accounting/Core/Contexts/ORVCAccountingContext.h")},
        {QStringLiteral("Reports/Controllers/ORVReportViewController.cpp"), 3, Rule::controllerIncludesModel,
         QStringLiteral("Finance/Goals/ORVFGoal.h")},
        {QStringLiteral("Reports/Controllers/ORVReportViewController.cpp"), 4, Rule::controllerIncludesModel,
         QStringLiteral("Reports/Controllers/ORVReportViewController.h → BankServices/ORVBankService.h")},
        {QStringLiteral("Reports/Controllers/ORVReportViewController.h"), 2, Rule::controllerIncludesModel,
         QStringLiteral("BankServices/ORVBankService.h")},
        {QStringLiteral("Reports/Controllers/ORVReportMenuController.cpp"), 8, Rule::actionNameLiteral,
         QStringLiteral("\"printReport:\" is an action name outside an Actions header")},
        {QStringLiteral("Reports/Controllers/ORVReportMenuController.cpp"), 9, Rule::actionNameLiteral,
         QStringLiteral("\"saveDocument\" is named in Shell/ORVShellActions.h")},
        {QStringLiteral("Reports/Controllers/ORVReportMenuController.cpp"), 10, Rule::actionNameLiteral,
         QStringLiteral("\"showReportRow:\" is an action of Reports/Layouts/ORVReport.layout outside an Actions header")},
        {QStringLiteral("Reports/Presenters/ORVReportPresenter.cpp"), 1, Rule::presenterIncludesWidgets,
         QStringLiteral("Reports/Views/ORVReportChart.h → QWidget")},
        {QStringLiteral("SourceList/ORVSourceListActions.h"), 10, Rule::actionNameTwice,
         QStringLiteral("\"saveDocument\" is written in Shell/ORVShellActions.h:5 already; refer to that constant")},
        {QStringLiteral("SourceList/Controllers/ORVSourceListViewController.cpp"), 3, Rule::pastDoor,
         QStringLiteral("Shell/Document/ORVDocument.h")},
        {QStringLiteral("SourceList/Controllers/ORVSourceListViewController.cpp"), 4, Rule::undeclaredDependency,
         QStringLiteral("SourceList → Reports")},
        {QStringLiteral("SourceList/Controllers/ORVSourceListViewController.cpp"), 5, Rule::controllerIncludesModel,
         QStringLiteral("SourceList/Presenters/ORVSourceListItems.h → Accounting/Core/Contexts/ORVCAccountingContext.h")},
        {QStringLiteral("SourceList/Presenters/ORVSourceListPresenter.cpp"), 3, Rule::presenterIncludesWidgets,
         QStringLiteral("QListWidget")},
        {QStringLiteral("SourceList/Presenters/ORVSourceListPresenter.cpp"), 4, Rule::presenterIncludesWidgets,
         QStringLiteral("QtWidgets/QLabel")},
        {QStringLiteral("SourceList/Views/ORVSourceListBadge.cpp"), 2, Rule::viewIncludesStore,
         QStringLiteral("SourceList/Presenters/ORVSourceListItems.h → Accounting/Core/Contexts/ORVCAccountingContext.h")},
        {QStringLiteral("SourceList/Views/ORVSourceListCell.cpp"), 2, Rule::viewIncludesStore,
         QStringLiteral("Accounting/Core/Contexts/ORVCAccountingContext.h")},
        {QStringLiteral("TalloraMain.cpp"), 3, Rule::pastDoor, QStringLiteral("Shell/Document/ORVDocument.h")},
    };
    // The entries above all differ from each other, so an equal size together with a match for
    // each of them proves that nothing else was found. This is an EXPECT, so that on a mismatch
    // the loop still runs and names the first missing entry.
    EXPECT_EQ(found.size(), expected.size()) << appIncludeCheckTestsList(found).toStdString();
    for (const AppIncludeViolation& violation : expected) {
        // Equality leaves out the line, so a breach found at the wrong line still matches here and
        // is reported by the separate line comparison below, not as missing.
        const auto match = std::find(found.begin(), found.end(), violation);
        // Must stop the test when nothing matched, since the next statement reads through the
        // iterator.
        ASSERT_NE(match, found.end()) << "not found: " << describe(violation).toStdString() << "\nfound:\n"
                                      << appIncludeCheckTestsList(found).toStdString();
        EXPECT_EQ(match->line, violation.line) << describe(violation).toStdString();
    }

    // Each line of a source file that says it holds a planted breach has one.
    QDirIterator sources(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    // The other direction, from the fixture to the answer: it catches a planted line that was left
    // out of the expected list and that the check missed too.
    while (sources.hasNext()) {
        const QString path = sources.next();
        const QString relative = QDir(root).relativeFilePath(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QTextStream stream(&file);
        // The counter moves in the loop header, so lines skipped by `continue` are counted as well
        // and the number stays that of the file, from 1.
        for (int line = 1; !stream.atEnd(); ++line) {
            if (!stream.readLine().contains(QStringLiteral("planted:")) || relative.startsWith(QStringLiteral("Budgets/")))
                continue;
            // Only file and line are compared: a marker is satisfied by a violation of whatever
            // rule at that place. Which rule it must be is settled by the expected list above.
            const bool reported = std::any_of(found.begin(), found.end(), [&](const AppIncludeViolation& violation) {
                return violation.file == relative && violation.line == line;
            });
            EXPECT_TRUE(reported) << relative.toStdString() << ":" << line;
        }
    }
}

// Uses the same fixture tree as the test above, so its counts depend on the breaches planted
// there: planting another controller breach changes the number of remaining ones below.
TEST(AppIncludeCheckTests, TheAllowlistExcusesOnlyItsFilesAndNamesItsStaleEntries)
{
    const QString root = orvtest::fixturePath(QStringLiteral("app-module-rules"));
    const auto found = checkAppIncludes(root, qtWidgetHeadersFolder());
    // The fixture list has one name that still breaks the rule (ORVReportSheetController.cpp) and
    // two without such a breach, so one run shows both the excuse and the stale answer.
    const QStringList allowlist = readAppIncludeAllowlist(QDir(root).filePath(QStringLiteral("controller-model-allowlist.txt")));
    ASSERT_EQ(allowlist,
              (QStringList{QStringLiteral("Reports/Controllers/ORVReportSheetController.cpp"),
                           QStringLiteral("Reports/Controllers/ORVReportPrintController.cpp"),
                           QStringLiteral("Reports/Controllers/ORVGone.cpp")}))
        << "comments and blanks are skipped";
    const auto outcome = applyAppIncludeAllowlist(found, AppIncludeRule::controllerIncludesModel, allowlist);
    EXPECT_EQ(outcome.remaining.size(), found.size() - 1) << appIncludeCheckTestsList(outcome.remaining).toStdString();
    for (const AppIncludeViolation& violation : outcome.remaining)
        EXPECT_NE(violation.file, QStringLiteral("Reports/Controllers/ORVReportSheetController.cpp")) << describe(violation).toStdString();
    // Five breaches of the controller rule are planted: one in the sheet controller, two in
    // ORVReportViewController.cpp, one in its header and one in the source list's controller.
    // Without the excused one, four stay.
    const auto planted = std::count_if(outcome.remaining.begin(), outcome.remaining.end(), [](const AppIncludeViolation& violation) {
        return violation.rule == AppIncludeRule::controllerIncludesModel;
    });
    EXPECT_EQ(planted, 4) << "controllers the list does not name still fail";
    // The stale names are expected in the order of the allowlist.
    EXPECT_EQ(outcome.stale,
              (QStringList{QStringLiteral("Reports/Controllers/ORVReportPrintController.cpp"),
                           QStringLiteral("Reports/Controllers/ORVGone.cpp")}));

    // The excuse is for the one rule: a listed file's other breaches still count.
    const auto otherRule =
        applyAppIncludeAllowlist(found, AppIncludeRule::pastDoor, {QStringLiteral("Reports/Controllers/ORVReportSheetController.cpp")});
    // The sheet controller has no past-door breach, so nothing is excused and its model include
    // stays among the remaining. For this rule its entry is stale, as the next line expects.
    EXPECT_EQ(otherRule.remaining.size(), found.size());
    EXPECT_EQ(otherRule.stale, QStringList{QStringLiteral("Reports/Controllers/ORVReportSheetController.cpp")});
}

// Runs the check on the real sources. It fails both when a breach is not excused and when an entry
// of the allowlist is no longer needed, so whoever frees a controller from the model must take its
// name off the list in the same change.
TEST(AppIncludeCheckTests, TheApplicationKeepsItsModuleRules)
{
    // TALLORA_APP_SOURCES is a macro that must expand to a string literal, the folder of the
    // application's sources.
    const QString root = QStringLiteral(TALLORA_APP_SOURCES);
    const auto declarations = readAppModuleDeclarations(QDir(root).filePath(QStringLiteral("CMakeLists.txt")));
    // Stops before first() is called on an empty list.
    ASSERT_FALSE(declarations.isEmpty()) << "no module declarations were read";
    // A module is declared after those it needs, so the first one can need no other; the
    // application expects Shell in that place.
    EXPECT_EQ(declarations.first().name, QStringLiteral("Shell"));
    const auto found = checkAppIncludes(root, qtWidgetHeadersFolder());
    // Controllers that still reach the model are listed until their module moves behind its
    // presenters; the list only shrinks.
    const QString allowlistPath =
        QDir::cleanPath(QDir(orvtest::fixturesDir()).filePath(QStringLiteral("../app/ModuleRules/controller-model-allowlist.txt")));
    // Checked before the list is read, so that a wrong path is named as such. The path is taken
    // relative to the fixtures folder, not to the working directory of the test run.
    ASSERT_TRUE(QFileInfo(allowlistPath).isFile()) << "no allowlist at " << allowlistPath.toStdString();
    const QStringList allowlist = readAppIncludeAllowlist(allowlistPath);
    // Only the controller rule can be excused. Breaches of the other rules stay in `remaining` and
    // fail the test, whatever the list names.
    const auto outcome = applyAppIncludeAllowlist(found, AppIncludeRule::controllerIncludesModel, allowlist);
    EXPECT_TRUE(outcome.remaining.isEmpty()) << appIncludeCheckTestsList(outcome.remaining).toStdString();
    EXPECT_TRUE(outcome.stale.isEmpty()) << "no longer reach the model, remove them from the allowlist:\n"
                                         << outcome.stale.join(QLatin1Char('\n')).toStdString();
}
