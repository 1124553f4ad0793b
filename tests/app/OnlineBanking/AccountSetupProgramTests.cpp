// The built program on a package made here (a checking account and a house), headless with the
// review switch: Add Account... sent as its toolbar item sends it pictures the assistant's first
// screen (the account-type question) on the window, with a small catalogue in its caches; the house chosen and its page's address command sent pictures the address
// screen; an account connected over OFX chosen and its page's connection command sent pictures
// the connection's status. The pictures and dumps are kept for review.
#include "AccountViews/ORVAccountViewsActions.h"
#include "OnlineBanking/Presenters/ORVAccountSetupForms.h"
#include "Shell/Application/ORVApplication.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVApplicationDefaults.h"
#include "Shell/Public/ORVDocument.h"

#include "app/OnlineBanking/SiteSearchCatalogue.h"
#include "app/Support/AppTestProgramRun.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString accountSetupProgramHouse = QStringLiteral("Main Street House");

QUrl accountSetupProgramPackage(const QString& folder)
{
    return apptest::writeProgramPackage(
        folder, QStringLiteral("Account Setup.tallora"), [](ORVCAccountingContext& context, orv::Error* error) {
            const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
            return context.insertNewPrimaryAccountOfClass(1001, QStringLiteral("Checking"), usd, true, {}, error)
                && context.insertNewPrimaryAccountOfClass(2, accountSetupProgramHouse, usd, true, {}, error);
        });
}

std::string siteStepList(const QStringList& names)
{
    return names.join(QStringLiteral(", ")).toStdString();
}

// The catalogue the program finds at start-up: the fixture under the folder it keeps for the
// catalogue address it registers, in the caches folder of the organisation and application.
void accountSetupProgramCatalogue(const QString& cachesHome)
{
    QTemporaryDir settings;
    orv::NotificationCenter center;
    orv::UserDefaults defaults(settings.filePath(QStringLiteral("settings.defaults")), &center);
    orvRegisterApplicationDefaults(defaults, false, settings.path());
    const QUrl catalogURL(defaults.stringForKey(ORVSBankServicesCatalogURLEndpointDefault));
    ASSERT_TRUE(catalogURL.isValid() && !catalogURL.isEmpty());
    const QString folder =
        QDir(cachesHome)
            .filePath(QStringLiteral("Tallora/Tallora") + u'/' + ORVSBankServicesController::catalogDirectoryNameForURL(catalogURL));
    ASSERT_TRUE(QDir().mkpath(folder));
    QString failure;
    ASSERT_TRUE(orvtest::siteSearchCatalogue().write(QDir(folder).filePath(QStringLiteral("catalog.sqlite")), &failure))
        << failure.toStdString();
}

apptest::ProgramSnapshot accountSetupProgramRun(const QString& folder, const QString& name, const QString& package, const QString& command,
                                                const QString& selectRow = {})
{
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable, command.toUtf8());
    // Without a package the program starts with a new untitled document and its set-up.
    apptest::ProgramSnapshot run =
        apptest::runProgramSnapshot(folder, name, package.isEmpty() ? QStringList() : QStringList{package}, selectRow);
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    return run;
}

TEST(AccountSetupProgramTests, AddAccountShowsTheAccountTypeQuestion)
{
    QTemporaryDir folder;
    const QUrl package = accountSetupProgramPackage(folder.path());
    ASSERT_FALSE(package.isEmpty());
    // The program's catalogue folder is the run's own, with a small catalogue in it.
    const QByteArray previousCaches = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", folder.filePath(QStringLiteral("caches")).toUtf8());
    ASSERT_NO_FATAL_FAILURE(accountSetupProgramCatalogue(folder.filePath(QStringLiteral("caches"))));
    const apptest::ProgramSnapshot run = accountSetupProgramRun(folder.path(), QStringLiteral("tallora-add-account"), package.toLocalFile(),
                                                                ORVShellActions::createNewAccount);
    if (previousCaches.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", previousCaches);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    for (const char* unknown : {"nobody took", "Class not found", "has no action"})
        EXPECT_FALSE(run.standardError.contains(QString::fromUtf8(unknown))) << run.standardError.toStdString();
    for (const char* line : {"Add an Account", "An account at a bank or other financial institution", "A house or other property",
                             "Another asset", "Continue"})
        EXPECT_TRUE(run.text.contains(QString::fromUtf8(line))) << line << " in " << run.text.toStdString();
    EXPECT_FALSE(run.picture.isNull());
    // The program kept the catalogue it found rather than making a folder of its own.
    const QStringList catalogueFolders = QDir(folder.filePath(QStringLiteral("caches/Tallora/Tallora")))
                                             .entryList({QStringLiteral("catalog-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(catalogueFolders.size(), 1) << siteStepList(catalogueFolders);
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/OnlineBanking"), QStringLiteral("program-add-account")));
}

TEST(AccountSetupProgramTests, TheHousesAddressCommandShowsTheAddressScreen)
{
    QTemporaryDir folder;
    const QUrl package = accountSetupProgramPackage(folder.path());
    ASSERT_FALSE(package.isEmpty());
    const apptest::ProgramSnapshot run =
        accountSetupProgramRun(folder.path(), QStringLiteral("tallora-house-address"), package.toLocalFile(),
                               ORVAccountViewsActions::configureZillow, accountSetupProgramHouse);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_FALSE(run.standardError.contains(QStringLiteral("nobody took"))) << run.standardError.toStdString();
    for (const char* line : {"Address for \u201cMain Street House\u201d", "Street:", "City:", "Country:", "OK"})
        EXPECT_TRUE(run.text.contains(QString::fromUtf8(line))) << line << " in " << run.text.toStdString();
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/OnlineBanking"), QStringLiteral("program-house-address")));
}

TEST(AccountSetupProgramTests, TheConnectionCommandOfAConnectedAccountShowsItsStatus)
{
    QTemporaryDir folder;
    const QString connected = QStringLiteral("First Bank Savings");
    const QUrl package = apptest::writeProgramPackage(
        folder.path(), QStringLiteral("Connected.tallora"), [&](ORVCAccountingContext& context, orv::Error* error) {
            const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
            const auto account = context.insertNewPrimaryAccountOfClass(1002, connected, usd, true, {}, error);
            const auto imports = account ? importContextExtension(context) : nullptr;
            return imports
                && imports->insertNewOFXImportBankServiceInfoWithPrimaryAccountId(account->uniqueId(), 1, QStringLiteral("000123456789"),
                                                                                  QStringLiteral("021000021"), 2, {}, {}, {},
                                                                                  QStringLiteral("2001"), QString(), error);
        });
    ASSERT_FALSE(package.isEmpty());
    const QByteArray previousCaches = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", folder.filePath(QStringLiteral("caches")).toUtf8());
    ASSERT_NO_FATAL_FAILURE(accountSetupProgramCatalogue(folder.filePath(QStringLiteral("caches"))));
    const apptest::ProgramSnapshot run =
        accountSetupProgramRun(folder.path(), QStringLiteral("tallora-connection-status"), package.toLocalFile(),
                               ORVAccountViewsActions::performShowConnectionSettings, connected);
    if (previousCaches.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", previousCaches);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    for (const char* unknown : {"nobody took", "Class not found", "has no action"})
        EXPECT_FALSE(run.standardError.contains(QString::fromUtf8(unknown))) << run.standardError.toStdString();
    for (const char* line : {"Online Connection", "Open Financial Exchange (OFX)", "from First Bank.", "Normal", "Check Connection"})
        EXPECT_TRUE(run.text.contains(QString::fromUtf8(line))) << line << " in " << run.text.toStdString();
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/OnlineBanking"), QStringLiteral("program-connection-status")));
}

// A new document's set-up walked with the keyboard as a person would: Start Fresh, the home
// categories, the save panel into the run's folder, then the account set-up inside it: an asset kept
// by hand with the proposed kind and name and no balance. Its last screen asks whether to add another account and offers
// Done and Add Another Account only: the house is saved, so there is nothing to cancel.
TEST(AccountSetupProgramTests, TheNewDocumentsAccountAddedScreenOffersOnlyDoneAndAnother)
{
    QTemporaryDir folder;
    const QString documents = folder.filePath(QStringLiteral("documents"));
    ASSERT_TRUE(QDir().mkpath(documents));
    {
        // The save panel opens in the run's own folder.
        orv::UserDefaults defaults(QDir(folder.path()).filePath(QStringLiteral("config/Tallora.defaults")));
        defaults.setObject(documents, QStringLiteral("ORVDocumentPanelFolder"));
    }
    // No older documents of the user are found: the search looks in the run's own home.
    const QByteArray previousHome = qgetenv("HOME");
    qputenv("HOME", folder.path().toUtf8());
    const QStringList commands{
        QStringLiteral("focus:ORVAssistantActionButtonView"),
        QStringLiteral("key:Space"), // Start Fresh
        QStringLiteral("focus:ORVAssistantActionButtonView"),
        QStringLiteral("key:Space"), // the home categories
        QStringLiteral("key:Return"), // saved where the panel opened
        QStringLiteral("focus:QRadioButton"),
        QStringLiteral("key:Down"), // not at a bank
        QStringLiteral("key:Down"), // not a house either: another asset
        QStringLiteral("key:Return"), // Continue
        QStringLiteral("key:Return"), // the proposed kind and name
        QStringLiteral("key:Return"), // Create Account without a balance
    };
    const apptest::ProgramSnapshot run =
        accountSetupProgramRun(folder.path(), QStringLiteral("tallora-account-added"), QString(), commands.join(QLatin1Char('\n')));
    qputenv("HOME", previousHome);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    for (const char* unknown : {"nobody took", "Class not found", "has no action", "could not be pressed", "takes the focus"})
        EXPECT_FALSE(run.standardError.contains(QString::fromUtf8(unknown))) << run.standardError.toStdString();
    // The screen's text is drawn by its layout (the picture shows it); its title and buttons are widgets.
    for (const char* line : {"Account Added", "Done", "Add Another Account"})
        EXPECT_TRUE(run.text.contains(QString::fromUtf8(line))) << line << " in " << run.text.toStdString();
    EXPECT_FALSE(run.text.contains(QStringLiteral("Cancel"))) << run.text.toStdString();
    EXPECT_FALSE(run.text.contains(QStringLiteral("Back"))) << run.text.toStdString();
    EXPECT_FALSE(QDir(documents).entryList({QStringLiteral("*.tallora")}, QDir::Dirs | QDir::Files).isEmpty())
        << "saved before the accounts";
    EXPECT_TRUE(run.text.contains(QStringLiteral("row:   Asset"))) << "the account is in the sidebar already";
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/OnlineBanking"), QStringLiteral("program-account-added")));
}

// Add Account... offline, as a new user would walk it with the keyboard: the program's catalogue
// address leads where nothing listens and its caches hold no catalogue. `keys` follow the first
// Continue (the account at a bank); the run's folder is `folder`.
apptest::ProgramSnapshot accountSetupOfflineRun(const QTemporaryDir& folder, const QString& name, const QStringList& keys)
{
    {
        orv::UserDefaults defaults(QDir(folder.path()).filePath(QStringLiteral("config/Tallora.defaults")));
        defaults.setObject(QStringLiteral("https://127.0.0.1:1/catalog/"), ORVSBankServicesCatalogURLEndpointDefault);
    }
    const QUrl package = accountSetupProgramPackage(folder.path());
    if (package.isEmpty())
        return {};
    const QByteArray previousCaches = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", folder.filePath(QStringLiteral("empty-caches")).toUtf8());
    const QStringList commands =
        QStringList{ORVShellActions::createNewAccount, QStringLiteral("focus:QRadioButton"), QStringLiteral("key:Return"),
                    // The catalogue's refusal comes when the connection fails, later on a busy machine.
                    QStringLiteral("wait:text:could not be fetched")}
        + keys;
    const apptest::ProgramSnapshot run =
        accountSetupProgramRun(folder.path(), name, package.toLocalFile(), commands.join(QLatin1Char('\n')));
    if (previousCaches.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", previousCaches);
    return run;
}

// From the manual information's kind pop-up (on Checking) down to the kind of `accountClass`.
QStringList accountSetupKindKeys(quint64 accountClass)
{
    const QList<ORVAccountSetupChoice> kinds = ORVAccountSetupForms::accountClassChoices();
    qsizetype from = -1;
    qsizetype to = -1;
    for (qsizetype index = 0; index < kinds.size(); ++index) {
        from = kinds.at(index).code.toULongLong() == 1001 ? index : from;
        to = kinds.at(index).code.toULongLong() == accountClass ? index : to;
    }
    EXPECT_TRUE(from >= 0 && to > from);
    QStringList keys{QStringLiteral("focus:QComboBox")};
    for (qsizetype step = from; step < to; ++step)
        keys << QStringLiteral("key:Down");
    return keys;
}

void accountSetupExpectNoUnknowns(const apptest::ProgramSnapshot& run)
{
    for (const char* unknown : {"nobody took", "Class not found", "has no action", "could not be pressed", "takes the focus"})
        EXPECT_FALSE(run.standardError.contains(QString::fromUtf8(unknown))) << run.standardError.toStdString();
}

TEST(AccountSetupProgramTests, OfflineTheBankListSaysWhyItIsEmptyAndWhatElseToDo)
{
    QTemporaryDir folder;
    const apptest::ProgramSnapshot run = accountSetupOfflineRun(folder, QStringLiteral("tallora-offline-bank-list"), {});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    accountSetupExpectNoUnknowns(run);
    for (const char* line : {"could not be fetched from the bank catalogue service", "Connection refused", "needs that service",
                             "statement file from your bank's web site", "Use a Statement File from the Bank's Web Site",
                             "Enter the Bank's OFX Server", "My Bank Isn't Listed"})
        EXPECT_TRUE(run.text.contains(QString::fromUtf8(line))) << line << " in " << run.text.toStdString();
    EXPECT_FALSE(run.text.contains(QStringLiteral("No institutions are listed."))) << run.text.toStdString();
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/OnlineBanking"), QStringLiteral("program-offline-bank-list")));
}

// Offline, the bank list's way to a bank's OFX server typed by hand, by the keyboard: its form,
// the bank's name and a plain http address typed, then Continue, which refuses the address in words.
TEST(AccountSetupProgramTests, OfflineTheBanksOFXServerCanBeTypedByHand)
{
    QTemporaryDir folder;
    const QStringList keys{QStringLiteral("key:Tab"),
                           QStringLiteral("key:Tab"), // past the statement file to the OFX server
                           QStringLiteral("key:Space"),
                           QStringLiteral("wait:text:OFX server address:"),
                           QStringLiteral("type:Harbor Savings"),
                           QStringLiteral("key:Tab"),
                           QStringLiteral("type:http://ofx.harbor.example/ofx"),
                           QStringLiteral("key:Return"),
                           QStringLiteral("wait:text:must begin with https://")};
    const apptest::ProgramSnapshot run = accountSetupOfflineRun(folder, QStringLiteral("tallora-offline-ofx-server"), keys);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    accountSetupExpectNoUnknowns(run);
    for (const char* line : {"Your Bank's OFX Server", "Bank name:", "OFX server address:", "ORG:", "FID:", "not http://"})
        EXPECT_TRUE(run.text.contains(QString::fromUtf8(line))) << line << " in " << run.text.toStdString();
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/OnlineBanking"), QStringLiteral("program-offline-ofx-server")));
}

// An investment account by hand: the institution not listed, the kind Investment, then the
// holdings list and its Add Lot page (the date field among its fields).
TEST(AccountSetupProgramTests, AnInvestmentAccountByHandReachesItsHoldingsAndTheirLotEntry)
{
    QTemporaryDir folder;
    QStringList keys{QStringLiteral("key:Return"), QStringLiteral("key:Return")}; // My Bank Isn't Listed, no address
    keys << accountSetupKindKeys(2000) << QStringLiteral("key:Return");
    const apptest::ProgramSnapshot list = accountSetupOfflineRun(folder, QStringLiteral("tallora-holdings-list"), keys);
    ASSERT_EQ(list.exitCode, 0) << list.standardError.toStdString();
    accountSetupExpectNoUnknowns(list);
    for (const char* line : {"Holdings", "one purchase lot at a time", "Add Lot", "Continue"})
        EXPECT_TRUE(list.text.contains(QString::fromUtf8(line))) << line << " in " << list.text.toStdString();
    EXPECT_TRUE(apptest::keepProgramSnapshot(list, QStringLiteral("app/OnlineBanking"), QStringLiteral("program-holdings-list")));

    QTemporaryDir again;
    // Add Lot by the keyboard: from the list, Tab to the button, then Space.
    keys << QStringLiteral("focus:QListWidget") << QStringLiteral("key:Tab") << QStringLiteral("key:Space");
    const apptest::ProgramSnapshot lot = accountSetupOfflineRun(again, QStringLiteral("tallora-holdings-lot"), keys);
    ASSERT_EQ(lot.exitCode, 0) << lot.standardError.toStdString();
    accountSetupExpectNoUnknowns(lot);
    for (const char* line : {"Add Lot", "Security:", "Purchase date:", "Shares:", "Done"})
        EXPECT_TRUE(lot.text.contains(QString::fromUtf8(line))) << line << " in " << lot.text.toStdString();
    EXPECT_TRUE(apptest::keepProgramSnapshot(lot, QStringLiteral("app/OnlineBanking"), QStringLiteral("program-holdings-lot")));
}

// A mortgage by hand, linked to the document's house: after the creation the link question, the
// house chosen, then the loan's terms open with their frequency shown.
TEST(AccountSetupProgramTests, AMortgageByHandIsLinkedToTheHouseAndReachesItsTerms)
{
    QTemporaryDir folder;
    QStringList keys{QStringLiteral("key:Return"), QStringLiteral("key:Return")};
    keys << accountSetupKindKeys(4001) << QStringLiteral("key:Return") // the kind
         << QStringLiteral("key:Return") // Create Account without a balance
         << QStringLiteral("key:Return") // Link Accounts
         << QStringLiteral("key:Return"); // the house, linked
    const apptest::ProgramSnapshot run = accountSetupOfflineRun(folder, QStringLiteral("tallora-mortgage-terms"), keys);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    accountSetupExpectNoUnknowns(run);
    // The screen's labels are drawn by its layout (the picture shows them); its controls are widgets.
    for (const char* line : {"Loan Terms", "pop-up: Monthly", "field: Rate", "field: Amount", "Continue"})
        EXPECT_TRUE(run.text.contains(QString::fromUtf8(line))) << line << " in " << run.text.toStdString();
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/OnlineBanking"), QStringLiteral("program-mortgage-terms")));
}

} // namespace
