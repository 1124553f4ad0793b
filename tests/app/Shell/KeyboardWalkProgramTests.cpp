// The built program walked with the keyboard alone along the road a new user takes: a new document
// set up, a checking account added by hand, a transaction typed into its register and its balance
// shown. Only keys reach the program (Tab-like focus moves, presses and typed text; the menu
// shortcuts as a real press fires them); each leg's window is pictured and kept for review.
#include "Shell/Application/ORVApplication.h"

#include "app/Support/AppTestProgramRun.h"

#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "platform/UserDefaults.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The program started on no document (a new untitled one and its set-up), in `folder`'s own home,
// settings and caches, the bank catalogue out of reach; `keys` one a line.
apptest::ProgramSnapshot keyboardWalkRun(const QTemporaryDir& folder, const QString& name, const QStringList& keys)
{
    const QString documents = folder.filePath(QStringLiteral("documents"));
    if (!QDir().mkpath(documents))
        return {};
    {
        orv::UserDefaults defaults(apptest::programDefaultsFilePath(folder.path()));
        defaults.setObject(documents, QStringLiteral("ORVDocumentPanelFolder"));
        defaults.setObject(QStringLiteral("https://127.0.0.1:1/catalog/"), ORVSBankServicesCatalogURLEndpointDefault);
    }
    const QByteArray previousHome = qgetenv("HOME");
    const QByteArray previousCaches = qgetenv("XDG_CACHE_HOME");
    qputenv("HOME", folder.path().toUtf8());
    qputenv("XDG_CACHE_HOME", folder.filePath(QStringLiteral("caches")).toUtf8());
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable, keys.join(QLatin1Char('\n')).toUtf8());
    const apptest::ProgramSnapshot run = apptest::runProgramSnapshot(folder.path(), name, {});
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    qputenv("HOME", previousHome);
    if (previousCaches.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", previousCaches);
    return run;
}

void keyboardWalkExpectEveryKeyTaken(const apptest::ProgramSnapshot& run)
{
    for (const char* unknown : {"nobody took", "could not be pressed", "takes the focus", "never showed", "no sheet came"})
        EXPECT_FALSE(run.standardError.contains(QString::fromUtf8(unknown))) << run.standardError.toStdString();
}

// The new document: Start Fresh, the home categories, saved where the panel opened; then the set-up's
// account assistant: at a bank, which is not listed (the catalogue is out of reach), no address, the
// proposed kind (Checking) and name, no balance, Done; then the document's last questions (the
// kinds of its accounts, the standard reports) with their proposals, and Done.
QStringList keyboardWalkNewDocumentWithChecking()
{
    return {
        QStringLiteral("focus:ORVAssistantActionButtonView"),
        QStringLiteral("key:Space"), // Start Fresh
        QStringLiteral("focus:ORVAssistantActionButtonView"),
        QStringLiteral("key:Space"), // the home categories
        QStringLiteral("key:Return"), // saved where the panel opened
        QStringLiteral("focus:QRadioButton"),
        QStringLiteral("key:Return"), // at a bank
        QStringLiteral("wait:text:could not be fetched"),
        QStringLiteral("key:Return"), // My Bank Isn't Listed
        QStringLiteral("key:Return"), // no address
        QStringLiteral("key:Return"), // the proposed kind and name
        QStringLiteral("key:Return"), // Create Account without a balance
        QStringLiteral("wait:text:Account Added"),
        QStringLiteral("key:Return"), // Done
        QStringLiteral("key:Return"), // the accounts' kinds as proposed
        QStringLiteral("key:Return"), // the standard reports
        QStringLiteral("wait:text:Your Document Is Ready"),
        QStringLiteral("key:Return"), // Done
    };
}

// The new account chosen in the sidebar by typing its name's start, then a new transaction
// (Ctrl+T) typed into the register's entry row: past the type and the date and number fields the
// payee, the category, then past the memo and tags the payment, and Return saves it.
QStringList keyboardWalkGroceriesInChecking()
{
    return keyboardWalkNewDocumentWithChecking()
        + QStringList{
            QStringLiteral("focus:QTreeView"),
            QStringLiteral("type:Chec"),
            QStringLiteral("key:Ctrl+T"),
            QStringLiteral("key:Tab"),
            QStringLiteral("key:Tab"),
            QStringLiteral("key:Tab"),
            QStringLiteral("type:Corner Market"),
            QStringLiteral("key:Tab"),
            QStringLiteral("type:Groceries"),
            QStringLiteral("key:Tab"),
            QStringLiteral("key:Tab"),
            QStringLiteral("key:Tab"),
            QStringLiteral("type:84.17"),
            QStringLiteral("key:Return"),
        };
}

TEST(KeyboardWalkProgramTests, ANewDocumentsCheckingAccountIsAddedByKeys)
{
    QTemporaryDir folder;
    const apptest::ProgramSnapshot run =
        keyboardWalkRun(folder, QStringLiteral("tallora-walk-account"), keyboardWalkNewDocumentWithChecking());
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    keyboardWalkExpectEveryKeyTaken(run);
    EXPECT_TRUE(run.text.contains(QStringLiteral("row:   Checking, $0.00"))) << run.text.toStdString();
    EXPECT_FALSE(run.text.contains(QStringLiteral("Your Document Is Ready"))) << "the set-up ended: " << run.text.toStdString();
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/Shell"), QStringLiteral("program-walk-account")));
}

TEST(KeyboardWalkProgramTests, ATransactionTypedIntoTheRegisterShowsTheAccountsBalance)
{
    QTemporaryDir folder;
    const apptest::ProgramSnapshot run =
        keyboardWalkRun(folder, QStringLiteral("tallora-walk-transaction"), keyboardWalkGroceriesInChecking());
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    keyboardWalkExpectEveryKeyTaken(run);
    EXPECT_TRUE(run.text.contains(QStringLiteral("selected item: Checking"))) << run.text.toStdString();
    // Dated today, the withdrawal and the balance after it.
    EXPECT_TRUE(run.text.contains(QStringLiteral("| Corner Market | Groceries | $84.17 | -$84.17"))) << run.text.toStdString();
    EXPECT_TRUE(run.text.contains(QStringLiteral("row:   Checking, -$84.17"))) << "the sidebar's balance: " << run.text.toStdString();
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/Shell"), QStringLiteral("program-walk-transaction")));
}

// From the saved transaction, Tab reaches the page bar's Reconcile (past its "+"); Space opens the
// statement sheet with the dates and balances proposed, and Return (Next) shows the statement's
// transactions to check off with the amount still missing. Tab goes on past the statement's fields
// to the list, Home picks its first row (the groceries) and Space ticks it.
TEST(KeyboardWalkProgramTests, ReconcileIsReachedByTabAndItsTransactionIsCheckedOffByKeys)
{
    QTemporaryDir folder;
    QStringList keys = keyboardWalkGroceriesInChecking()
        + QStringList{QStringLiteral("key:Tab"),
                      QStringLiteral("key:Tab"),
                      QStringLiteral("key:Tab"),
                      QStringLiteral("key:Space"),
                      QStringLiteral("wait:sheet"),
                      QStringLiteral("key:Return"),
                      QStringLiteral("wait:text:Missing amount:")};
    // The start and end dates, the two balances, New Transaction and the search field, then the list.
    for (int field = 0; field < 6; ++field)
        keys << QStringLiteral("key:Tab");
    keys << QStringLiteral("key:Home") << QStringLiteral("key:Space");
    const apptest::ProgramSnapshot run = keyboardWalkRun(folder, QStringLiteral("tallora-walk-reconcile"), keys);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    keyboardWalkExpectEveryKeyTaken(run);
    for (const char* line : {"Check off the transactions that appear on your statement",
                             "Statement &end date:", "E&nding balance:", "Edit Details", "Save", "focus: ORVMLayoutTableView"})
        EXPECT_TRUE(run.text.contains(QString::fromUtf8(line))) << line << " in " << run.text.toStdString();
    // The statement's total, what is checked off and what is missing: the groceries ticked leave
    // nothing missing.
    EXPECT_TRUE(run.text.contains(QStringLiteral("label: -$84.17\nlabel: -$84.17\nlabel: $0.00\nlabel: Deposits:")))
        << run.text.toStdString();
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/Shell"), QStringLiteral("program-walk-reconcile")));
}

// From the register, Tab reaches the toolbar's Add, Space opens its menu and Down, Down, Return
// choose Add Budget. Return walks the budget assistant on with what it proposes (its name, the
// accounts, the usual categories); a salary and a bill are typed into the choices' screens, each
// taken with Return; then Continue, and Done without envelopes.
TEST(KeyboardWalkProgramTests, ABudgetIsMadeByKeysFromTheToolbarsAddMenu)
{
    QTemporaryDir folder;
    QStringList keys = keyboardWalkGroceriesInChecking();
    keys << QStringLiteral("focus:QTreeView");
    for (const char* key : {"Tab", "Tab", "Tab", "Space", "Down", "Down", "Return"})
        keys << QStringLiteral("key:%1").arg(QLatin1String(key));
    keys << QStringLiteral("wait:sheet");
    const auto scheduled = [&keys](const char* payee, const char* amount, const char* category) {
        // Past the account and the type to the amount, then the category; its completion is taken
        // with the first Return, Done with the second.
        keys << QStringLiteral("type:%1").arg(QLatin1String(payee)) << QStringLiteral("key:Tab") << QStringLiteral("key:Tab")
             << QStringLiteral("key:Tab") << QStringLiteral("type:%1").arg(QLatin1String(amount)) << QStringLiteral("key:Tab")
             << QStringLiteral("type:%1").arg(QLatin1String(category)) << QStringLiteral("key:Return") << QStringLiteral("key:Return");
    };
    // The introduction, the name, the accounts and the categories as proposed; Salary.
    for (int screen = 0; screen < 5; ++screen)
        keys << QStringLiteral("key:Return");
    scheduled("Employer", "3000", "Salary");
    // Continue past the income; Add a Bill.
    keys << QStringLiteral("key:Return") << QStringLiteral("key:Return");
    scheduled("Landlord", "1200", "Groceries");
    // Continue past the expenses; Done without envelopes.
    keys << QStringLiteral("key:Return") << QStringLiteral("key:Return");
    const apptest::ProgramSnapshot run = keyboardWalkRun(folder, QStringLiteral("tallora-walk-budget"), keys);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    keyboardWalkExpectEveryKeyTaken(run);
    for (const char* line : {"selected item: My Budget", "budgeted income: Salary budgeted $3,000.00 actual $0.00",
                             "budgeted expenses: Groceries budgeted $1,200.00 actual $84.17"})
        EXPECT_TRUE(run.text.contains(QString::fromUtf8(line))) << line << " in " << run.text.toStdString();
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/Shell"), QStringLiteral("program-walk-budget")));
}

// File > Import by its keys (Ctrl+Shift+I): Return opens the file panel, the bank's file is typed
// by its path and opened with Return; the destination proposed is the account on screen, Return
// imports and Return again ends on the finished screen.
TEST(KeyboardWalkProgramTests, ABankFileIsImportedIntoTheShownAccountByKeys)
{
    QTemporaryDir folder;
    const QString statement = QDir(orvtest::sharedTestDataDir()).filePath(QStringLiteral("ofx/checking.ofx"));
    ASSERT_TRUE(QFileInfo::exists(statement)) << statement.toStdString();
    const QStringList keys =
        keyboardWalkGroceriesInChecking() + QStringList{QStringLiteral("key:Ctrl+Shift+I"), QStringLiteral("wait:sheet"),
                                                        QStringLiteral("key:Return"),       QStringLiteral("type:%1").arg(statement),
                                                        QStringLiteral("key:Return"),       QStringLiteral("key:Return"),
                                                        QStringLiteral("key:Return")};
    const apptest::ProgramSnapshot run = keyboardWalkRun(folder, QStringLiteral("tallora-walk-import"), keys);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    keyboardWalkExpectEveryKeyTaken(run);
    for (const char* line : {"register row: 4/7/11 | 319 | RETURNED CHECK FEE, CHECK # 319 | Uncategorized | $25.00 | -$59.50",
                             "register row: 3/31/11 | DIVIDEND EARNED FOR PERIOD OF 03 | Uncategorized | $0.01 | $0.01",
                             "row:   Checking, -$143.67 [selected]"})
        EXPECT_TRUE(run.text.contains(QString::fromUtf8(line))) << line << " in " << run.text.toStdString();
    EXPECT_FALSE(run.text.contains(QStringLiteral("Import Finished"))) << "the assistant ended";
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/Shell"), QStringLiteral("program-walk-import")));
}

// The toolbar's Add menu, Down three times to Add Report; Space takes the kind the list's focus is
// on (Income & Expense), Return walks on with the proposed period, accounts, categories and tags,
// and the report is named by typing before the last Return.
TEST(KeyboardWalkProgramTests, AReportIsMadeAndNamedByKeysFromTheToolbarsAddMenu)
{
    QTemporaryDir folder;
    QStringList keys = keyboardWalkGroceriesInChecking();
    keys << QStringLiteral("focus:QTreeView");
    for (const char* key : {"Tab", "Tab", "Tab", "Space", "Down", "Down", "Down", "Return"})
        keys << QStringLiteral("key:%1").arg(QLatin1String(key));
    keys << QStringLiteral("wait:sheet") << QStringLiteral("key:Space");
    for (int screen = 0; screen < 7; ++screen)
        keys << QStringLiteral("key:Return");
    keys << QStringLiteral("type:Groceries Year") << QStringLiteral("key:Return");
    const apptest::ProgramSnapshot run = keyboardWalkRun(folder, QStringLiteral("tallora-walk-report"), keys);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    keyboardWalkExpectEveryKeyTaken(run);
    for (const char* line : {"selected item: Groceries Year", "row:   Groceries Year [selected]"})
        EXPECT_TRUE(run.text.contains(QString::fromUtf8(line))) << line << " in " << run.text.toStdString();
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/Shell"), QStringLiteral("program-walk-report")));
}

} // namespace
