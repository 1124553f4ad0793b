// The built program on a package made here (a checking, an investment and a loan account with a
// few transactions), headless with the review switch choosing the three accounts in turn: each
// choice shows the account page (its name, its status line and the register rows in view), or,
// when the pages remember their summaries, each account's summary; the pictures and dumps are kept
// for review. The account editor the program makes for a sidebar row shows the account's online
// connection, or "Not connected" with the offer to set one up.
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestProgramRun.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestSourceListDocument.h"

#include "Shell/Application/ORVApplication.h"
#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Public/ORVApplication.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentAccess.h"

#include "AccountViews/Controllers/ORVPrimaryAccountEditorViewController.h"
#include "AccountViews/Controllers/ORVPrimaryAccountViewController.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListTreeModel.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"
#include "SourceList/ORVSourceListActions.h"
#include "SourceList/Public/ORVDisplayableItemPresenterFactory.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Import/ORVCAccountingImportBankServiceAccountInfo.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "platform/UserDefaults.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// The order is shared by position: the package builder pairs each name with an account class, the
// program numbers its output by it, and the summary test pairs it with the expected kinds. Adding
// or moving a name means changing those lists too.
const QStringList accountPageProgramAccounts{QStringLiteral("Daily Checking"), QStringLiteral("Brokerage"), QStringLiteral("Car Loan")};

// `accountIDs`, when given, receives the three accounts' unique IDs.
QUrl accountPageProgramPackage(const QString& folder, QStringList* accountIDs = nullptr)
{
    // Builds the accounts inside the package writer's callback and returns the finished package's
    // URL; a false from the callback means failure. `accountIDs` is captured as a pointer, so the
    // caller's list fills while the callback runs.
    return apptest::writeProgramPackage(
        folder, QStringLiteral("Account Pages.tallora"), [accountIDs](ORVCAccountingContext& context, orv::Error* error) {
            const auto moc = context.managedObjectContext();
            const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
            // One class for each name, in the same order. The loop runs over this list and indexes
            // the names with at(), so the names must not be fewer.
            const QList<ORVCAccountClass> classes{ORVCAccountClassChecking, ORVCAccountClass(2000), ORVCAccountClass(4002)};
            for (qsizetype index = 0; index < classes.size(); ++index) {
                // The cast yields null both when the insert failed and when the new account is not
                // a primary account; either one stops the package.
                const auto account =
                    std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(ORVCAccountingAccountBase::insertNewAccountOfClass(
                        classes.at(index), nullptr, accountPageProgramAccounts.at(index), false, usd, QString(), moc, error));
                if (!account)
                    return false;
                // Appended in account order, so the list's positions match the names'.
                if (accountIDs)
                    accountIDs->append(account->uniqueID());
                for (int row = 0; row < 4; ++row) {
                    // Rows lie five days apart and each account starts one day later than the one
                    // before: Brokerage, at index 1, gets 2, 7, 12 and 17 February. Noon UTC keeps
                    // the calendar day the same in time zones less than twelve hours ahead.
                    const QDateTime when(QDate(2026, 2, 1).addDays(row * 5 + int(index)), QTime(12, 0), Qt::UTC);
                    // The amounts run from -10.50 for row 0 to -13.50 for row 3, so each row of an
                    // account has its own.
                    const auto lineItem =
                        insertNewTransactionOfType(*account, nullptr, orv::Date::fromQDateTime(when),
                                                   orv::Decimal::fromString(QStringLiteral("-%1.50").arg(10 + row)), error);
                    // Titles count from 1 and carry the account's name, as in "Brokerage row 4".
                    // The page tests rely on this to tell whose rows a dump shows.
                    if (!lineItem
                        || !lineItem->transaction()->setTitle(
                            QStringLiteral("%1 row %2").arg(accountPageProgramAccounts.at(index)).arg(row + 1), error))
                        return false;
                }
            }
            return true;
        });
}

} // namespace

// One run of the program visits the accounts in turn and leaves a text dump and a picture for
// each; the loop then reads them back by number.
TEST(AccountPageProgramTests, ThreeAccountsChosenInTurnShowTheirPages)
{
    QTemporaryDir folder;
    const QUrl package = accountPageProgramPackage(folder.path());
    ASSERT_FALSE(package.isEmpty());
    // The accounts to choose are passed as one string with a name on each line, and their order
    // there sets the numbers of the output files.
    const apptest::ProgramSnapshot run =
        apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-account-pages"), {package.toLocalFile()},
                                    accountPageProgramAccounts.join(QLatin1Char('\n')));
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    for (qsizetype index = 0; index < accountPageProgramAccounts.size(); ++index) {
        const QString name = accountPageProgramAccounts.at(index);
        // Output files count from 1: the second account, Brokerage, is found under the run's
        // prefix followed by "-2", with .txt for the dump and .png for the picture.
        const QString prefix = QStringLiteral("%1-%2").arg(run.prefix).arg(index + 1);
        QFile dump(prefix + QStringLiteral(".txt"));
        ASSERT_TRUE(dump.open(QIODevice::ReadOnly)) << prefix.toStdString();
        const QString text = QString::fromUtf8(dump.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("pane 1: %1 [main]\n").arg(name))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("label: %1\n").arg(name)))
            << "the page's header names the account: " << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("label: Not Connected\n"))) << "the status line: " << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("aspect: register\n"))) << text.toStdString();
        // The exact count catches both missing rows and rows left over from the account chosen
        // before.
        EXPECT_EQ(text.count(QStringLiteral("register row: ")), 4) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("%1 row 4").arg(name))) << text.toStdString();
        // Searches for the name followed by " row", the start of a transaction title, so a mere
        // mention of another account's name elsewhere in the dump is no failure.
        for (const QString& other : accountPageProgramAccounts) {
            if (other != name) {
                EXPECT_FALSE(text.contains(QStringLiteral("%1 row").arg(other))) << "only the chosen account's rows";
            }
        }
        // QImage is null when the file is missing or cannot be decoded, so this one check covers
        // both.
        EXPECT_FALSE(QImage(prefix + QStringLiteral(".png")).isNull());
        // Kept for review.
        apptest::ProgramSnapshot kept = run;
        // The copy differs from the run only in its prefix, which points at this account's files
        // instead of the run as a whole.
        kept.prefix = prefix;
        EXPECT_TRUE(apptest::keepProgramSnapshot(kept, QStringLiteral("app/AccountViews"),
                                                 QStringLiteral("program-account-page-%1").arg(index + 1)));
    }
}

// Writes the pages' remembered modes into the settings file first and starts the program
// afterwards, so the summaries must come from what was stored and not from a choice made during
// the run.
TEST(AccountPageProgramTests, ThreeAccountsRememberedOnTheirSummariesShowThem)
{
    QTemporaryDir folder;
    QStringList accountIDs;
    const QUrl package = accountPageProgramPackage(folder.path(), &accountIDs);
    ASSERT_FALSE(package.isEmpty());
    ASSERT_EQ(accountIDs.size(), 3);
    // The file lies under the same folder that is handed to the program run, which is how the run
    // comes to read these settings.
    const QString defaultsFile = QDir(folder.path()).filePath(QStringLiteral("config/Tallora.defaults"));
    {
        // Each page remembers its summary, as after a user chose it: the program's own settings file.
        orv::UserDefaults defaults(defaultsFile);
        // The stored shape is a map of maps: the account's unique ID leads to that page's own
        // settings, here only the mode. The value 3 is the mode that the dump must later report as
        // "aspect: summary".
        QVariantMap pages;
        for (const QString& id : accountIDs)
            pages.insert(id, QVariantMap{{ORVPrimaryAccountDisplayableItemModeKey, qint64(3)}});
        defaults.setObject(pages, ORVPrimaryAccountDisplayableItemApplicationDefaultsKey);
    }
    ASSERT_TRUE(QFile::exists(defaultsFile));
    const apptest::ProgramSnapshot run =
        apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-account-summaries"), {package.toLocalFile()},
                                    accountPageProgramAccounts.join(QLatin1Char('\n')));
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // In the order of the account names: checking shows the bank summary, Brokerage the investment
    // one, Car Loan the loan one.
    const QStringList summaries{QStringLiteral("summary: bank"), QStringLiteral("summary: investment"), QStringLiteral("summary: loan")};
    for (qsizetype index = 0; index < accountPageProgramAccounts.size(); ++index) {
        const QString prefix = QStringLiteral("%1-%2").arg(run.prefix).arg(index + 1);
        QFile dump(prefix + QStringLiteral(".txt"));
        ASSERT_TRUE(dump.open(QIODevice::ReadOnly)) << prefix.toStdString();
        const QString text = QString::fromUtf8(dump.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("label: %1\n").arg(accountPageProgramAccounts.at(index)))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("aspect: summary\n"))) << text.toStdString();
        EXPECT_TRUE(text.contains(summaries.at(index))) << text.toStdString();
        // The other half of the aspect check: the rows exist in the package, so a count of zero
        // shows that the summary has taken the register's place.
        EXPECT_EQ(text.count(QStringLiteral("register row: ")), 0) << "the register is not shown";
        // Asked of the first account only. The leading line break ties the match to the start of a
        // line, so "balance: " inside a longer label does not count.
        if (index == 0) {
            EXPECT_TRUE(text.contains(QStringLiteral("\nbalance: "))) << "the run's totals reached the page: " << text.toStdString();
        }
        EXPECT_FALSE(QImage(prefix + QStringLiteral(".png")).isNull());
        apptest::ProgramSnapshot kept = run;
        kept.prefix = prefix;
        EXPECT_TRUE(apptest::keepProgramSnapshot(kept, QStringLiteral("app/AccountViews"),
                                                 QStringLiteral("program-account-summary-%1").arg(index + 1)));
    }
}

namespace {

using apptest::AppHarness;
using apptest::SourceListBook;

// Gives the account a direct-download connection with the bank's numbers.
bool accountEditorProgramConnect(ORVCAccountingContext& context, const QString& accountID, orv::Error* error)
{
    // A missing extension and a failed insert both end as a null `info` and a false result.
    // Nothing is committed here; that is left to the caller, the document's write in one test and
    // the package writer in the other.
    const auto extension = importContextExtension(context);
    const auto info = extension
        ? extension->insertNewOFXImportBankServiceInfoWithPrimaryAccountId(accountID, 1, QStringLiteral("OFX-4471"),
                                                                           QStringLiteral("021000021"), std::nullopt, QString(), QString(),
                                                                           QString(), QString(), QString(), error)
        : nullptr;
    if (!info)
        return false;
    // Set on the inserted info after the fact, since the insert is given only the account, the
    // bank's numbers and the error. The editor tests expect this type to read "Direct Download
    // (OFX)".
    info->setConnectionType(2);
    return true;
}

} // namespace

// Connects only the checking account through the document's own write access and then opens both
// accounts' editors in the same process, so their controls can be read directly instead of through
// a dump.
TEST(ProgramWindowAccountEditor, AConnectedAccountShowsItsConnectionAndAnUnconnectedOneOffersToSetOneUp)
{
    AppHarness shell;
    const QUrl package = SourceListBook::makePackage(shell.folder.path(), QStringLiteral("Connections"));
    ASSERT_FALSE(package.isEmpty());
    orv::Error error;
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(package, true, &error)) << error.localizedDescription().toStdString();
    ASSERT_EQ(shell.controller().documents().size(), 1);
    ORVDocument* document = shell.controller().documents().first();
    auto* main = dynamic_cast<ORVDocumentMainViewController*>(AppHarness::mainWindowController(document)->documentView());
    ASSERT_TRUE(main);
    const ORVDocumentAccess access(document);
    // The write reports success as a null error. A false from the callback, for a checking account
    // not found or a connection not made, is expected to surface as an error, and the assertion
    // prints it.
    const orv::Error written = access.write([](ORVCAccountingContext& context, orv::Error* failure) {
        const auto checking = context.primaryAccountForName(SourceListBook::checking);
        return checking && accountEditorProgramConnect(context, checking->uniqueID(), failure);
    });
    ASSERT_TRUE(written.isNull()) << written.debugDescription().toStdString();
    ORVDocumentSourceListViewController* sidebar = main->sourceListController();
    // The rows are needed for finding each account's item, so the sidebar is given time to fill
    // before the cases start.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return apptest::findRowTitled(sidebar->model(), SourceListBook::savings).isValid(); }));

    // An empty `accountNumber` means that the field's text is not compared, as for savings.
    // `numbersReadOnly` holds for both number fields: an account with a connection shows its
    // numbers locked, one without leaves them open to editing.
    const struct {
        QString account;
        QString connection;
        QString button;
        QString accountNumber;
        bool numbersReadOnly;
    } cases[] = {
        {SourceListBook::checking, QStringLiteral("Direct Download (OFX)"), QStringLiteral("Check Status..."), QStringLiteral("OFX-4471"),
         true},
        {SourceListBook::savings, QStringLiteral("Not connected"), QStringLiteral("Set Up Online Connection..."), QString(), false},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.account.toStdString());
        // As the sidebar makes the editor of a row: the shared factory, over a writing context.
        const ORVDisplayableItem item = sidebar->model()->displayableItemForIndex(apptest::findRowTitled(sidebar->model(), entry.account));
        // The factory returns a general controller; the cast both proves that an account row gets
        // the account editor and gives access to its controls. Each pass takes a writing context
        // of its own.
        auto* editor = dynamic_cast<ORVPrimaryAccountEditorViewController*>(
            ORVDisplayableItemPresenterFactory::sharedFactory().makeEditorViewControllerForDisplayableItem(item,
                                                                                                           access.makeWritingContext()));
        ASSERT_TRUE(editor);
        ORVMPopoverViewController popover(editor);
        // Called for its effect: it has the popover build its view, and this comes before the
        // editor is told of the showing and its controls are read.
        popover.view();
        // The popover is never opened on screen, so the test makes the call that would announce
        // it; the labels and fields are compared only after that.
        editor->popoverViewControllerWillShow(&popover);
        EXPECT_EQ(editor->connectionTypeLabel()->text(), entry.connection);
        // isHidden() rather than isVisible(): a widget whose window was never shown is not visible
        // in Qt, whereas isHidden() tells only whether the button itself was hidden.
        EXPECT_FALSE(editor->connectionButton()->isHidden());
        EXPECT_EQ(editor->connectionButton()->text(), entry.button);
        if (!entry.accountNumber.isEmpty()) {
            EXPECT_EQ(editor->accountNumberField()->text(), entry.accountNumber);
        }
        EXPECT_EQ(editor->accountNumberField()->isReadOnly(), entry.numbersReadOnly);
        EXPECT_EQ(editor->routingNumberField()->isReadOnly(), entry.numbersReadOnly);
        EXPECT_FALSE(apptest::renderWidget(popover.view(), QStringLiteral("AccountViews/program-account-editor-") + entry.account.toLower())
                         .picture.isEmpty());
    }
}

// The same editor as above, but in a separate process: the command opens it on the chosen account,
// and the result is judged from the program's dump and picture.
TEST(ProgramWindowAccountEditor, TheProgramShowsAConnectedAccountsEditorWithItsConnection)
{
    QTemporaryDir folder;
    const QUrl package = apptest::writeProgramPackage(
        folder.path(), QStringLiteral("Connected.tallora"), [](ORVCAccountingContext& context, orv::Error* error) {
            const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
            const auto checking = context.insertNewPrimaryAccountOfClass(1001, QStringLiteral("Everyday Checking"), usd, true, {}, error);
            // The account must exist before it can be connected, since the connection is stored
            // under its unique ID; the short circuit keeps a failed insert from being
            // dereferenced.
            return checking && accountEditorProgramConnect(context, checking->uniqueID(), error);
        });
    ASSERT_FALSE(package.isEmpty());
    // A single command this time, inherited by the program through the environment. It acts on the
    // account named in the run's last argument.
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable, ORVSourceListActions::showDisplayableItemEditor.toUtf8());
    const apptest::ProgramSnapshot run = apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-connected-account-editor"),
                                                                     {package.toLocalFile()}, QStringLiteral("Everyday Checking"));
    // Cleared ahead of the assertions, so that an early exit from the test cannot leave the
    // command set for a later run.
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_FALSE(run.standardError.contains(QStringLiteral("nobody took"))) << run.standardError.toStdString();
    // The dump names the fields, not what they hold: the numbers are seen in the picture.
    for (const char* text : {"Direct Download (OFX)", "Check Status...", "Account Number:"})
        EXPECT_TRUE(run.text.contains(QString::fromUtf8(text))) << text << " in " << run.text.toStdString();
    // The search is case-sensitive: it targets the editor's "Not connected" and would pass over a
    // status line reading "Not Connected", as the account pages of unconnected accounts show it.
    EXPECT_FALSE(run.text.contains(QStringLiteral("Not connected"))) << run.text.toStdString();
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/AccountViews"), QStringLiteral("program-connected-account-editor")));
}
