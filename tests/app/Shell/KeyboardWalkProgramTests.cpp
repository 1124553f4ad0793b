// The built program walked with the keyboard alone along the road a new user takes: a new document
// set up, a checking account added by hand, a transaction typed into its register and its balance
// shown. Only keys reach the program (Tab-like focus moves, presses and typed text; the menu
// shortcuts as a real press fires them); each leg's window is pictured and kept for review.
#include "Shell/Application/ORVApplication.h"

#include "app/Support/AppTestProgramRun.h"

#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "platform/UserDefaults.h"

#include <QDir>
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
// transactions to check off with the amount still missing.
TEST(KeyboardWalkProgramTests, ReconcileIsReachedByTabAndItsStatementOpensByReturn)
{
    QTemporaryDir folder;
    const QStringList keys = keyboardWalkGroceriesInChecking()
        + QStringList{QStringLiteral("key:Tab"),
                      QStringLiteral("key:Tab"),
                      QStringLiteral("key:Tab"),
                      QStringLiteral("key:Space"),
                      QStringLiteral("wait:sheet"),
                      QStringLiteral("key:Return"),
                      QStringLiteral("wait:text:Missing amount:")};
    const apptest::ProgramSnapshot run = keyboardWalkRun(folder, QStringLiteral("tallora-walk-reconcile"), keys);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    keyboardWalkExpectEveryKeyTaken(run);
    for (const char* line : {"Check off the transactions that appear on your statement",
                             "Statement &end date:", "E&nding balance:", "label: -$84.17", "Edit Details", "Save"})
        EXPECT_TRUE(run.text.contains(QString::fromUtf8(line))) << line << " in " << run.text.toStdString();
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/Shell"), QStringLiteral("program-walk-reconcile")));
}

} // namespace
