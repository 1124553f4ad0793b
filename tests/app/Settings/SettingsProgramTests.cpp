// The built program on a package of the settings test book, headless with the review switch: the
// View menu's Settings commands, sent as their menu items send them, show the category, tag and
// currency pages; Add on the category page opens the category sheet over the window. The pictures and
// dumps are kept for review.
#include "app/Settings/SettingsPageTestWindow.h"

#include "AccountViews/ORVAccountViewsActions.h"
#include "Settings/ORVSettingsActions.h"
#include "Shell/Application/ORVApplication.h"
#include "Shell/Public/ORVApplicationSettings.h"

#include "app/Support/AppTestProgramRun.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "platform/UserDefaults.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Each instance owns one temporary folder, which holds the package and is also handed to the
// program run. A test calls run once with its commands and then checks the returned snapshot's
// exit code, standard error, text and picture. The folder and its files are removed when the
// instance goes, so anything to be kept must be saved before that.
struct SettingsProgramRun {
    QTemporaryDir folder;
    // Must stay declared after folder: members are initialized in declaration order, and this
    // initializer already asks folder for a path.
    QUrl package = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Settings.tallora")));

    // An empty currency list selects the default settings book; otherwise a currency book is
    // written whose first code becomes the display currency. The name goes on to the program run.
    // If the package cannot be written, the program is not started and an empty snapshot comes
    // back.
    apptest::ProgramSnapshot run(const QStringList& commands, const QString& name, const QStringList& currencies = {})
    {
        // Both writers also return false when the current test has already recorded a failure,
        // even if the file was written. In a test that calls run in a loop, a failed expectation
        // in one case therefore keeps the program from starting for the next.
        if (!(currencies.isEmpty() ? settingspagetest::writeBook({}, package) : settingspagetest::writeCurrencyBook(currencies, package)))
            return {};
        // The commands travel in one environment variable, one per line and in the order given, so
        // it has to be set before the program starts.
        qputenv(ORVWindowSnapshotCommandEnvironmentVariable, commands.join(QLatin1Char('\n')).toUtf8());
        apptest::ProgramSnapshot shown = apptest::runProgramSnapshot(folder.path(), name, {package.toLocalFile()});
        // The variable belongs to the whole test process; left set, it would pass these commands
        // on to later program runs.
        qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
        return shown;
    }
};

TEST(SettingsProgramTests, TheSettingsCommandsShowTheCategoryAndTagPagesWithTheirRows)
{
    // A nested category is expected by its last name part, indented two spaces per level:
    // Food:Dining:Coffee is two levels down, so four spaces follow the usual one after "row:".
    // Each line is searched for separately, so this table proves presence and indentation but not
    // row order. The search is case-sensitive, which keeps Alpha and alpha2 apart.
    const struct {
        QString command;
        const char* name;
        QStringList lines;
    } cases[] = {
        {ORVShellActions::showCategorySettingsDisplayableItem,
         "program-category-settings",
         {QStringLiteral("settings: Categories"), QStringLiteral("row: Food"), QStringLiteral("row:   Dining"),
          QStringLiteral("row:     Coffee"), QStringLiteral("row: Salary"), QStringLiteral("row: Travel")}},
        {ORVShellActions::showTagSettingsDisplayableItem,
         "program-tag-settings",
         {QStringLiteral("settings: Tags"), QStringLiteral("row: Alpha"), QStringLiteral("row: alpha2"), QStringLiteral("row: beta")}},
    };
    for (const auto& c : cases) {
        // A new instance per case gives each command its own folder and a newly written package.
        SettingsProgramRun program;
        const apptest::ProgramSnapshot shown = program.run({c.command}, QString::fromUtf8(c.name));
        // A fatal assertion leaves the whole test function, so a bad exit code in the first case
        // also skips the second.
        ASSERT_EQ(shown.exitCode, 0) << shown.standardError.toStdString();
        EXPECT_FALSE(shown.standardError.contains(QStringLiteral("nobody took"))) << shown.standardError.toStdString();
        for (const QString& line : c.lines)
            EXPECT_TRUE(shown.text.contains(line)) << line.toStdString() << " in " << shown.text.toStdString();
        EXPECT_FALSE(shown.picture.isNull());
        EXPECT_TRUE(apptest::keepProgramSnapshot(shown, QStringLiteral("app/Settings"), QString::fromUtf8(c.name)));
    }
}

TEST(SettingsProgramTests, TheCurrenciesCommandShowsEveryCurrencyWithItsRates)
{
    SettingsProgramRun program;
    // USD comes first and is thus the display currency. Having both USD and EUR makes the writer
    // store 0.9 from dollars to euros and 1.111111 for the way back; JPY gets no rate.
    const apptest::ProgramSnapshot shown =
        program.run({ORVShellActions::showCurrencySettingsDisplayableItem}, QStringLiteral("program-currency-settings"),
                    {QStringLiteral("USD"), QStringLiteral("EUR"), QStringLiteral("JPY")});
    ASSERT_EQ(shown.exitCode, 0) << shown.standardError.toStdString();
    EXPECT_FALSE(shown.standardError.contains(QStringLiteral("nobody took"))) << shown.standardError.toStdString();
    // The rows by name, each with the rate to every other currency; yen has none stored.
    const QRegularExpression rows(QStringLiteral("row: Euro .* \\| JPY No rate, USD 1.111111\n"
                                                 "row: Japanese Yen .* \\| EUR No rate, USD No rate\n"
                                                 "row: US Dollar .* \\(display\\) \\| EUR 0.9000, JPY No rate"));
    // The pattern spans three consecutive lines, so it checks row order as well as content. Its
    // wildcards do not cross a line break, which ties each rate list to its own currency.
    EXPECT_TRUE(rows.match(shown.text).hasMatch()) << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains(QStringLiteral("settings: Currencies"))) << shown.text.toStdString();
    EXPECT_FALSE(shown.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(shown, QStringLiteral("app/Settings"), QStringLiteral("program-currency-settings")));
}

// Update Rates offline, from the running program: a document keeping dollars and euros, whose quote
// service (the program's settings name a local address where nothing listens) cannot be reached; the
// window says so in words.
TEST(SettingsProgramTests, UpdateRatesOfflineSaysSoOverTheCurrenciesPage)
{
    QTemporaryDir folder;
    orv::Error error;
    const QUrl package = apptest::writeProgramPackage(
        folder.path(), QStringLiteral("Rates.tallora"),
        [](ORVCAccountingContext& context, orv::Error* failure) {
            // An account in each currency puts both dollars and euros to use in the document.
            const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
            const auto eur = context.currencyForCurrencyCode(QStringLiteral("EUR"), true);
            // The second account is attempted only if the first succeeded, so the error of a
            // failed first insert is not overwritten.
            return context.insertNewPrimaryAccountOfClass(1001, QStringLiteral("Checking"), usd, true, {}, failure)
                && context.insertNewPrimaryAccountOfClass(1002, QStringLiteral("Euro Savings"), eur, true, {}, failure);
        },
        &error);
    ASSERT_FALSE(package.isEmpty()) << error.debugDescription().toStdString();
    {
        // The settings go into the defaults file belonging to this run's folder, and the block
        // ends the settings object before the program starts. The value is the first argument, the
        // key the second.
        orv::UserDefaults settings(apptest::programDefaultsFilePath(folder.path()));
        settings.setObject(QStringLiteral("http://127.0.0.1:1/quotes"), ORVQuoteServicesURLEndpointDefault);
    }
    // Order matters: the page is shown first, then the update is requested, and the last entry
    // waits for the sheet that carries the message, so the snapshot is not taken before the
    // failure is reported.
    const QStringList commands{ORVShellActions::showCurrencySettingsDisplayableItem, ORVSettingsActions::updateExchangeRates,
                               QStringLiteral("wait:sheet")};
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable, commands.join(QLatin1Char('\n')).toUtf8());
    const apptest::ProgramSnapshot shown =
        apptest::runProgramSnapshot(folder.path(), QStringLiteral("program-currency-update-offline"), {package.toLocalFile()});
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    ASSERT_EQ(shown.exitCode, 0) << shown.standardError.toStdString();
    EXPECT_FALSE(shown.standardError.contains(QStringLiteral("nobody took"))) << shown.standardError.toStdString();
    // Tells a sheet that never appeared from one that appeared with different words.
    EXPECT_FALSE(shown.standardError.contains(QStringLiteral("no sheet came"))) << shown.standardError.toStdString();
    EXPECT_TRUE(shown.text.contains(QStringLiteral("The exchange rates could not be updated.")))
        << shown.text.toStdString() << shown.standardError.toStdString();
    EXPECT_FALSE(shown.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(shown, QStringLiteral("app/Settings"), QStringLiteral("program-currency-update-offline")));
}

TEST(SettingsProgramTests, AddOnTheCategoryPageOpensTheCategorySheet)
{
    SettingsProgramRun program;
    // The page command has to precede Add, which is sent to the page it brings up.
    const apptest::ProgramSnapshot shown =
        program.run({ORVShellActions::showCategorySettingsDisplayableItem, ORVSettingsActions::insertNewCategory},
                    QStringLiteral("program-category-sheet"));
    ASSERT_EQ(shown.exitCode, 0) << shown.standardError.toStdString();
    EXPECT_FALSE(shown.standardError.contains(QStringLiteral("nobody took"))) << shown.standardError.toStdString();
    // The ellipsis is a single character, decoded from UTF-8, so three dots would not match. In
    // the last entry the second colon is part of the label's own text.
    for (const char* line : {"button: Add Category", "button: Choose Picture\u2026", "label: Parent:"})
        EXPECT_TRUE(shown.text.contains(QString::fromUtf8(line))) << line << " in " << shown.text.toStdString();
    EXPECT_FALSE(shown.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(shown, QStringLiteral("app/Settings"), QStringLiteral("program-category-sheet")));
}

} // namespace

namespace {

// The built program on a package with a checking account and a car loan: choosing the loan's
// sidebar row, then its "Loan Details…" command, opens the loan assistant on its terms screen.
TEST(SettingsProgramTests, TheLoanPagesLoanDetailsCommandOpensTheLoanAssistant)
{
    QTemporaryDir folder;
    const QUrl package =
        apptest::writeProgramPackage(folder.path(), QStringLiteral("Loans.tallora"), [](ORVCAccountingContext& context, orv::Error* error) {
            const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
            // The explicit conversion gives both pairs the same type, which a braced list in a
            // range-based for needs. The first failed insert ends the loop and reports failure
            // with its error.
            for (const auto& [accountClass, name] :
                 {std::pair{ORVCAccountClassChecking, "Daily Checking"}, std::pair{ORVCAccountClass(4002), "Car Loan"}})
                if (!ORVCAccountingAccountBase::insertNewAccountOfClass(accountClass, nullptr, QString::fromUtf8(name), false, usd,
                                                                        QString(), context.managedObjectContext(), error))
                    return false;
            return true;
        });
    ASSERT_FALSE(package.isEmpty());
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable, ORVAccountViewsActions::editLoanConfiguration.toUtf8());
    // The last argument names the sidebar row to choose and must equal the loan's account name
    // above; the loan command depends on that selection.
    const apptest::ProgramSnapshot shown = apptest::runProgramSnapshot(folder.path(), QStringLiteral("program-loan-details"),
                                                                       {package.toLocalFile()}, QStringLiteral("Car Loan"));
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    ASSERT_EQ(shown.exitCode, 0) << shown.standardError.toStdString();
    EXPECT_FALSE(shown.standardError.contains(QStringLiteral("nobody took"))) << shown.standardError.toStdString();
    for (const char* line : {"label: Loan Terms", "pop-up: Monthly", "button: Continue"})
        EXPECT_TRUE(shown.text.contains(QString::fromUtf8(line))) << line << " in " << shown.text.toStdString();
    EXPECT_FALSE(shown.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(shown, QStringLiteral("app/Settings"), QStringLiteral("program-loan-details")));
}

} // namespace
