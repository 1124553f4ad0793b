// The account-setup assistant as the application's factory makes it, in its window over the
// household book (clock at 15 March 2024, 10:30, UTC calendar, locale en_US): the kind, name and
// currency screen, the balance screen and the creation; a refused commit; the link-to-asset
// question; the property address screen; and the session's data as its steps read it.
#include "OnlineBanking/Controllers/ORVAccountSelectExistingAccountStep.h"
#include "OnlineBanking/Controllers/ORVAccountSetupSteps.h"
#include "OnlineBanking/Controllers/ORVAccountSiteSelectionSteps.h"
#include "OnlineBanking/Presenters/ORVManualAccountCreation.h"
#include "OnlineBanking/Public/ORVAccountConfiguration.h"
#include "OnlineBanking/Public/ORVAccountSetupSessionData.h"
#include "OnlineBanking/Views/ORVAccountSetupFormViews.h"
#include "Shell/Public/ORVApplicationDefaults.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "Shell/Public/ORVDocument.h"

#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestSampleDocument.h"
#include "app/Support/AppTestScriptedPresenter.h"
#include "lib/Foundation/Progress/ManualDisplayScheduler.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Import/ORVCAccountingImportRealEstateAddress.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "platform/UserDefaults.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

orv::Date accountSetupNow()
{
    return orv::Date::fromQDateTime(QDateTime(QDate(2024, 3, 15), QTime(10, 30), QTimeZone::utc()));
}

std::string accountSetupText(const QString& text)
{
    return text.toStdString();
}

QStringList accountSetupItems(QComboBox* popup)
{
    QStringList items;
    for (int index = 0; index < popup->count(); ++index)
        items << popup->itemText(index);
    return items;
}

// The book, its assistant's context (a child of the document's) and the assistant's window.
class AccountSetupAssistant : public testing::Test {
protected:
    void SetUp() override
    {
        previousLocale = QLocale();
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        environment.setClock(accountSetupNow);
        previousPresenter = ORVMSheetPresenter::setShared(presenter);
        orv::Error error;
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << accountSetupText(error.localizedDescription());
        root = document.accountingContext();
        root->setContextCalendar(orv::Calendar(QStringLiteral("UTC")));
        ASSERT_TRUE(apptest::SampleBook::fill(document, &error)) << accountSetupText(error.localizedDescription());
        bool made = false;
        root->performBlockAndWait([&] {
            const auto currency = root->currencyForCurrencyCode(QStringLiteral("USD"), true);
            const auto house = root->insertNewPrimaryAccountOfClass(2, QStringLiteral("Maple Street House"), currency, true, {}, &error);
            houseID = house ? house->uniqueId() : QString();
            made = house && root->commitChanges(&error);
            for (const auto& account : root->orderedAllSourceAccounts()) {
                if (account->name() == apptest::SampleBook::mortgage)
                    mortgageID = account->uniqueId();
                if (account->name() == apptest::SampleBook::checking)
                    checkingID = account->uniqueId();
            }
        });
        ASSERT_TRUE(made) << accountSetupText(error.localizedDescription());
        context = root->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, &error);
        ASSERT_TRUE(context);
        root->attachChildContext(context);
        context->setContextCalendar(orv::Calendar(QStringLiteral("UTC")));
    }

    void TearDown() override
    {
        if (controller)
            controller->window()->close();
        controller.reset();
        session.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (context)
            root->detachChildContext(context);
        orvSetAssistantResourceFolder(ORVAssistantResourceDefaultFolder);
        ORVMSheetPresenter::setShared(previousPresenter);
        QLocale::setDefault(previousLocale);
    }

    // The setup assistant as the window's Add Account... asks the factory for it.
    void startSetup(const QList<quint64>& allowedClasses = {}, const QVariant& configuration = {})
    {
        ORVAssistantSessionFactory factory(environment);
        session = factory.sessionForAccountSetup(configuration, allowedClasses, &document, context);
        ASSERT_TRUE(session);
        show();
    }

    // From the account-type question to the manual information by the institution that is not
    // listed, with no address typed.
    void reachManualInformation()
    {
        ASSERT_TRUE(waitFor<ORVAccountTypeStep>());
        ASSERT_TRUE(click(QStringLiteral("Continue")));
        ASSERT_TRUE(waitFor<ORVAccountSiteSelectionStep>());
        ASSERT_TRUE(click(QStringLiteral("My Bank Isn't Listed")));
        ASSERT_TRUE(waitFor<ORVAccountCreateSiteStep>());
        ASSERT_TRUE(click(QStringLiteral("Continue")));
    }

    void startAddress(const QString& accountID, bool moreComing)
    {
        ORVAssistantSessionFactory factory(environment);
        session = factory.sessionForCollectAddress(accountID, moreComing, &document, context);
        ASSERT_TRUE(session);
        show();
    }

    void show()
    {
        controller = std::make_unique<ORVMAssistantWindowController>(session, clock);
        controller->window()->resize(640, 440);
        controller->runModal([this](int code) { result = code; });
    }

    template <typename Step>
    Step* current() const
    {
        return controller ? qobject_cast<Step*>(controller->currentAssistantStep()) : nullptr;
    }

    static bool processEventsUntil(const std::function<bool()>& done)
    {
        QElapsedTimer guard;
        guard.start();
        while (!done()) {
            if (guard.elapsed() > 20000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    template <typename Step>
    Step* waitFor()
    {
        (void)processEventsUntil([this] { return current<Step>() != nullptr || result.has_value(); });
        return current<Step>();
    }

    bool click(const QString& text)
    {
        ORVMAssistantScreen* screen = controller ? controller->currentScreen() : nullptr;
        if (!screen)
            return false;
        for (QPushButton* button : screen->buttons())
            if (button->text() == text && button->isEnabled()) {
                button->click();
                return true;
            }
        return false;
    }

    QString screenTitle() const
    {
        ORVMAssistantScreen* screen = controller ? controller->currentScreen() : nullptr;
        return screen && screen->title() ? *screen->title() : QString();
    }

    QStringList buttonTitles() const
    {
        QStringList titles;
        if (ORVMAssistantScreen* screen = controller ? controller->currentScreen() : nullptr)
            for (QPushButton* button : screen->buttons())
                titles << button->text();
        return titles;
    }

    void render(const QString& name) { apptest::renderWidget(controller->window(), QStringLiteral("OnlineBanking/") + name); }

    // The accounts of the context by name.
    int accountsNamed(const std::shared_ptr<ORVCAccountingContext>& in, const QString& name) const
    {
        int count = 0;
        in->performBlockAndWait([&] {
            for (const auto& account : in->orderedAllSourceAccounts())
                count += account->name() == name;
        });
        return count;
    }

    QLocale previousLocale;
    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previousPresenter;
    ORVApplicationEnvironment environment = apptest::testEnvironment(presenter);
    apptest::RegisteredModules modules{environment};
    std::shared_ptr<ManualDisplayScheduler> clock = std::make_shared<ManualDisplayScheduler>();
    ORVDocument document;
    std::shared_ptr<ORVCAccountingContext> root;
    std::shared_ptr<ORVCAccountingContext> context;
    QString houseID;
    QString mortgageID;
    QString checkingID;
    ORVMAssistantSessionPtr session;
    std::unique_ptr<ORVMAssistantWindowController> controller;
    std::optional<int> result;
};

TEST_F(AccountSetupAssistant, AnAccountDescribedByHandIsCreatedWithItsBalanceAndEndsTheAssistant)
{
    ASSERT_NO_FATAL_FAILURE(startSetup());
    ASSERT_NO_FATAL_FAILURE(reachManualInformation());
    ORVAccountManualInfoStep* info = waitFor<ORVAccountManualInfoStep>();
    ASSERT_TRUE(info);
    // Every kind of account set up by hand, in class order, no categories and no equity.
    const QStringList kinds = accountSetupItems(info->accountClassesPopup());
    EXPECT_EQ(kinds.value(0).toStdString(), "Asset");
    EXPECT_TRUE(kinds.contains(QStringLiteral("Checking")));
    EXPECT_TRUE(kinds.contains(QStringLiteral("Home Equity Line of Credit")));
    EXPECT_FALSE(kinds.contains(QStringLiteral("Equity")));
    EXPECT_FALSE(kinds.contains(QStringLiteral("Income")));
    EXPECT_EQ(info->accountClassesPopup()->currentText().toStdString(), "Checking");
    // The proposal follows the institution and the kind until a name is typed.
    const auto configuration = ORVAccountSetupSessionData(*session).accountConfiguration();
    configuration->setOrganizationName(QStringLiteral("First Bank"));
    EXPECT_EQ(info->nameField()->text().toStdString(), "First Bank Checking");
    info->accountClassesPopup()->setCurrentIndex(info->accountClassesPopup()->findText(QStringLiteral("Savings")));
    EXPECT_EQ(info->nameField()->text().toStdString(), "First Bank Savings");
    EXPECT_EQ(configuration->accountClass(), 1002u);
    info->nameField()->selectAll();
    QTest::keyClicks(info->nameField(), QStringLiteral("Holiday Fund"));
    info->accountClassesPopup()->setCurrentIndex(info->accountClassesPopup()->findText(QStringLiteral("Checking")));
    EXPECT_EQ(info->nameField()->text().toStdString(), "Holiday Fund");
    EXPECT_EQ(configuration->accountName().toStdString(), "Holiday Fund");
    EXPECT_EQ(info->currencyPopup()->currentData().toString().toStdString(), "USD");
    render(QStringLiteral("account-setup-manual-info"));

    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ORVAccountManualBalanceStep* balance = waitFor<ORVAccountManualBalanceStep>();
    ASSERT_TRUE(balance);
    // The balance field writes in the account's currency; the date may stay empty.
    ASSERT_TRUE(balance->balanceFormatter());
    const QString dollars = balance->balanceFormatter()->stringFromNumber(orv::Decimal(1234));
    EXPECT_TRUE(dollars.startsWith(QLatin1Char('$')) && dollars.endsWith(QStringLiteral("1,234.00"))) << accountSetupText(dollars);
    ASSERT_TRUE(balance->dateFormatter());
    EXPECT_TRUE(balance->dateFormatter()->allowNilDates());
    balance->balanceField()->setText(balance->balanceFormatter()->stringFromNumber(orv::Decimal::fromString(u"250.5")));
    balance->dateField()->clear();
    render(QStringLiteral("account-setup-manual-balance"));
    EXPECT_TRUE(balance->storeFields());
    ASSERT_TRUE(configuration->accountBalance());
    EXPECT_EQ(configuration->accountBalance()->toString().toStdString(), "250.5");
    EXPECT_FALSE(configuration->accountBalanceDate());

    ASSERT_TRUE(click(QStringLiteral("Create Account")));
    ASSERT_TRUE(processEventsUntil([this] { return result.has_value(); }));
    EXPECT_EQ(*result, 2);
    const QStringList created = orvSessionCreatedAccounts(*session);
    ASSERT_EQ(created.size(), 1);
    // Saved into the assistant's context and on into the document's.
    EXPECT_EQ(accountsNamed(root, QStringLiteral("Holiday Fund")), 1);
    QString startingTitle;
    QString startingAmount;
    root->performBlockAndWait([&] {
        const auto account = root->primaryAccountForId(created.first());
        const auto lineItems = account ? orderedLineItems(*account) : QList<std::shared_ptr<ORVCAccountingLineItem>>();
        if (lineItems.size() == 1) {
            startingTitle = lineItems.first()->transaction()->title();
            startingAmount = lineItems.first()->accountAmount().toString();
        }
    });
    EXPECT_EQ(startingTitle.toStdString(), "STARTING BALANCE");
    EXPECT_EQ(startingAmount.toStdString(), "250.5");
}

TEST_F(AccountSetupAssistant, TheKindsOfferedAreThoseTheCallerAllows)
{
    ASSERT_NO_FATAL_FAILURE(startSetup({5003, 4001}));
    ASSERT_NO_FATAL_FAILURE(reachManualInformation());
    ORVAccountManualInfoStep* info = waitFor<ORVAccountManualInfoStep>();
    ASSERT_TRUE(info);
    EXPECT_EQ(accountSetupItems(info->accountClassesPopup()),
              (QStringList{QStringLiteral("Mortgage"), QStringLiteral("Home Equity Line of Credit")}));
    // A checking account is not allowed: the first kind offered is taken.
    const auto configuration = ORVAccountSetupSessionData(*session).accountConfiguration();
    EXPECT_EQ(configuration->accountClass(), 4001u);
    EXPECT_EQ(info->nameField()->text().toStdString(), "Mortgage");
    render(QStringLiteral("account-setup-manual-info-restricted"));
    // The balance is written in the currency chosen.
    const int euros = info->currencyPopup()->findData(QStringLiteral("EUR"));
    ASSERT_GE(euros, 0);
    info->currencyPopup()->setCurrentIndex(euros);
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ORVAccountManualBalanceStep* balance = waitFor<ORVAccountManualBalanceStep>();
    ASSERT_TRUE(balance && balance->balanceFormatter());
    const QString written = balance->balanceFormatter()->stringFromNumber(orv::Decimal(1234));
    EXPECT_TRUE(written.contains(QStringLiteral("€"))) << accountSetupText(written);
    // A text that reads as no amount keeps the screen.
    balance->balanceField()->setText(QStringLiteral("lots"));
    EXPECT_FALSE(balance->storeFields());
    balance->balanceField()->setText(written);
    EXPECT_TRUE(balance->storeFields());
    ASSERT_TRUE(configuration->accountBalance());
    EXPECT_EQ(configuration->accountBalance()->toString().toStdString(), "1234");
}

// Inside a new document's set-up, each account made is followed by the question whether to add
// another: that starts again at the account-type question with a fresh configuration and every
// kind allowed; Done ends the assistant. Outside it the assistant ends at once (above).
TEST_F(AccountSetupAssistant, InsideTheDocumentSetUpTheUserMayAddAnotherAccount)
{
    ASSERT_NO_FATAL_FAILURE(startSetup({1001, 1002}));
    ORVAccountSetupSessionData(*session).setSupportsBatchSetup(true);
    QStringList kindsOffered;
    const auto makeAccount = [this, &kindsOffered](const QString& kind, const QString& name) {
        ASSERT_NO_FATAL_FAILURE(reachManualInformation());
        ORVAccountManualInfoStep* info = waitFor<ORVAccountManualInfoStep>();
        ASSERT_TRUE(info);
        kindsOffered = accountSetupItems(info->accountClassesPopup());
        info->accountClassesPopup()->setCurrentIndex(info->accountClassesPopup()->findText(kind));
        info->nameField()->selectAll();
        QTest::keyClicks(info->nameField(), name);
        ASSERT_TRUE(click(QStringLiteral("Continue")));
        ASSERT_TRUE(waitFor<ORVAccountManualBalanceStep>());
        ASSERT_TRUE(click(QStringLiteral("Create Account")));
        ASSERT_TRUE(processEventsUntil([this] { return screenTitle() == QStringLiteral("Account Added") || result.has_value(); }));
    };
    ASSERT_NO_FATAL_FAILURE(makeAccount(QStringLiteral("Checking"), QStringLiteral("Holiday Fund")));
    EXPECT_FALSE(result.has_value()) << "the question comes before the end";
    EXPECT_EQ(buttonTitles().filter(QStringLiteral("Add Another Account")).size(), 1);
    EXPECT_EQ(accountsNamed(root, QStringLiteral("Holiday Fund")), 1) << "the first account is saved before the question";
    // The account is saved: there is nothing left to cancel or to go back into.
    EXPECT_TRUE(controller->cancelButton()->isHidden());
    EXPECT_TRUE(controller->backButton()->isHidden());
    QTest::keyClick(controller->window(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(result.has_value()) << "Escape cancels nothing either";
    EXPECT_EQ(screenTitle().toStdString(), "Account Added");
    render(QStringLiteral("account-setup-add-another"));
    const auto firstConfiguration = ORVAccountSetupSessionData(*session).accountConfiguration();

    ASSERT_TRUE(click(QStringLiteral("Add Another Account")));
    ASSERT_TRUE(waitFor<ORVAccountTypeStep>());
    EXPECT_FALSE(controller->cancelButton()->isHidden()) << "the next account may be cancelled again";
    EXPECT_NE(ORVAccountSetupSessionData(*session).accountConfiguration(), firstConfiguration) << "a fresh configuration";
    EXPECT_TRUE(ORVAccountSetupSessionData(*session).allowedAccountClasses().isEmpty());
    ASSERT_NO_FATAL_FAILURE(makeAccount(QStringLiteral("Savings"), QStringLiteral("Rainy Day")));
    EXPECT_TRUE(kindsOffered.contains(QStringLiteral("Mortgage"))) << "every kind is allowed again";
    ASSERT_TRUE(click(QStringLiteral("Done")));
    ASSERT_TRUE(processEventsUntil([this] { return result.has_value(); }));
    EXPECT_EQ(*result, 2);
    EXPECT_EQ(accountsNamed(root, QStringLiteral("Holiday Fund")), 1);
    EXPECT_EQ(accountsNamed(root, QStringLiteral("Rainy Day")), 1);
}

// A commit the assistant's context refuses: the error on the assistant, back on the balance
// screen, nothing of the attempt left; going forward again makes exactly one account.
TEST_F(AccountSetupAssistant, ARefusedCommitShowsTheErrorGoesBackAndLeavesNothing)
{
    ASSERT_NO_FATAL_FAILURE(startSetup());
    ASSERT_NO_FATAL_FAILURE(reachManualInformation());
    ORVAccountManualInfoStep* info = waitFor<ORVAccountManualInfoStep>();
    ASSERT_TRUE(info);
    info->nameField()->selectAll();
    QTest::keyClicks(info->nameField(), QStringLiteral("Rainy Day Two"));
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ORVAccountManualBalanceStep* balance = waitFor<ORVAccountManualBalanceStep>();
    ASSERT_TRUE(balance);
    balance->balanceField()->setText(QStringLiteral("100"));
    context->setReadonly(true);
    ASSERT_TRUE(click(QStringLiteral("Create Account")));
    ASSERT_TRUE(processEventsUntil([this] { return !presenter->alerts.isEmpty() && current<ORVAccountManualBalanceStep>(); }));
    EXPECT_FALSE(result.has_value());
    EXPECT_FALSE(presenter->alerts.first().isEmpty());
    EXPECT_TRUE(orvSessionCreatedAccounts(*session).isEmpty());
    EXPECT_EQ(accountsNamed(context, QStringLiteral("Rainy Day Two")), 0);
    bool changes = true;
    context->performBlockAndWait([&] { changes = context->managedObjectContext()->hasChanges(); });
    EXPECT_FALSE(changes);

    context->setReadonly(false);
    ASSERT_TRUE(click(QStringLiteral("Create Account")));
    ASSERT_TRUE(processEventsUntil([this] { return result.has_value(); }));
    EXPECT_EQ(*result, 2);
    EXPECT_EQ(accountsNamed(root, QStringLiteral("Rainy Day Two")), 1);
}

// The question of the link between a property and its loan, on a screen of the test's own that
// shows the step.
class AccountLinkToAsset : public AccountSetupAssistant {
protected:
    void startLink(const QString& accountID)
    {
        ASSERT_TRUE(folder.isValid());
        const auto write = [this](const QString& name, const QByteArray& content) {
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        };
        write(QStringLiteral("account-link.states"), R"(<?xml version="1.0" encoding="UTF-8"?>
<process rootstep="link">
  <step id="link" firststep="question">
    <step id="question">
      <representedobject type="ORVAccountLinkToAssetOptionsStep"><property key="screen" string="question"/></representedobject>
      <transition value="done" end="skipped"/>
      <transition value="link" end="linked"/>
    </step>
  </step>
</process>
)");
        write(QStringLiteral("account-link.screens"), R"(<?xml version="1.0" encoding="UTF-8"?>
<layout>
  <screen id="question" title="Link Accounts">
    <panel inset="8:8:8:8"><placeholder id="link-to-asset-texts" maxSize="4000:160"/></panel>
    <navbutton buttonAction="skipAccountLink:">Skip</navbutton>
    <navbutton response="link" defaultButton="YES">Link Accounts</navbutton>
  </screen>
</layout>
)");
        orvSetAssistantResourceFolder(folder.path());
        session = orvSessionWithResourceNamed(QStringLiteral("account-link"));
        orvSetSessionAccountingContext(*session, context);
        ORVAccountSetupSessionData data(*session);
        data.setCurrentAccountIDToAssociate(accountID);
        data.setSelectedAccountIDs({mortgageID});
        show();
    }
    QTemporaryDir folder;
};

TEST_F(AccountLinkToAsset, APropertyAsksForItsLoanALoanForItsProperty)
{
    struct Case {
        QString* account;
        const char* question;
        const char* explanation;
        const char* picture;
    };
    const Case cases[] = {
        {&houseID,
         "Does your \u201cMaple Street House\u201d account have a mortgage or home equity line of credit (HELOC) associated with it?",
         "If so you can link the two accounts for better reporting. Get started by choosing an existing loan or set up a new one to link.",
         "account-link-to-asset-house"},
        {&mortgageID, "Do you have a home or other property tied to your \u201cHome Mortgage\u201d account?",
         "If so you can link the two accounts for better reporting. Get started by choosing an existing home account or set up a new one "
         "to link.",
         nullptr},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.question);
        ASSERT_NO_FATAL_FAILURE(startLink(*item.account));
        ORVAccountLinkToAssetOptionsStep* step = waitFor<ORVAccountLinkToAssetOptionsStep>();
        ASSERT_TRUE(step);
        EXPECT_EQ(step->associateAccountDescription().toStdString(), item.question);
        EXPECT_EQ(step->associateAccountSecondDescription().toStdString(), item.explanation);
        if (item.picture)
            render(QString::fromLatin1(item.picture));
        // Skipping forgets the partners ticked before and goes on with "done".
        ASSERT_TRUE(click(QStringLiteral("Skip")));
        ASSERT_TRUE(processEventsUntil([this] { return result.has_value(); }));
        EXPECT_EQ(*result, 2);
        EXPECT_FALSE(session->data().contains(QStringLiteral("selectedAccountIDs")));
        controller->window()->close();
        controller.reset();
        result.reset();
    }
}

TEST_F(AccountSetupAssistant, TheAddressScreenFollowsTheCountryAndStoresTheAddress)
{
    ASSERT_NO_FATAL_FAILURE(startAddress(houseID, false));
    ORVAccountCollectAddressStep* step = waitFor<ORVAccountCollectAddressStep>();
    ASSERT_TRUE(step);
    EXPECT_EQ(screenTitle().toStdString(), "Address for \u201cMaple Street House\u201d");
    EXPECT_EQ(buttonTitles().value(buttonTitles().size() - 1).toStdString(), "OK");
    // No stored address under en_US: the United States.
    EXPECT_EQ(step->countryCode().toStdString(), "US");
    ASSERT_GE(step->countryIndex(), 0);
    EXPECT_EQ(step->countries().value(step->countryIndex()).title.toStdString(), "United States");
    ORVAccountAddressView* form = step->form();
    EXPECT_EQ(form->countryPopup()->currentText().toStdString(), "United States");
    EXPECT_EQ(step->localizedStateName().toStdString(), "State");
    EXPECT_EQ(step->localizedPostalCodeName().toStdString(), "Zip Code");
    EXPECT_EQ(form->stateLabel()->text().toStdString(), "State:");
    QTest::keyClicks(form->streetField(), QStringLiteral("12 Maple Street"));
    QTest::keyClicks(form->cityField(), QStringLiteral("Springfield"));
    QTest::keyClicks(form->stateField(), QStringLiteral("IL"));
    QTest::keyClicks(form->postalCodeField(), QStringLiteral("62704"));
    render(QStringLiteral("account-address-united-states"));
    // Another country changes the labels.
    form->countryPopup()->setCurrentIndex(form->countryPopup()->findData(QStringLiteral("CA")));
    EXPECT_EQ(step->countryCode().toStdString(), "CA");
    EXPECT_EQ(form->stateLabel()->text().toStdString(), "State/Province:");
    EXPECT_EQ(form->postalCodeLabel()->text().toStdString(), "Postal Code:");
    render(QStringLiteral("account-address-canada"));

    ASSERT_TRUE(click(QStringLiteral("OK")));
    ASSERT_TRUE(processEventsUntil([this] { return result.has_value(); }));
    EXPECT_EQ(*result, 2);
    ORVAccountSetupAddress stored;
    root->performBlockAndWait([&] {
        const auto imports = importContextExtension(*root);
        if (const auto record = imports ? imports->findRealEstateAddressForAccountID(houseID, false) : nullptr)
            stored = {record->street(), record->city(), record->state(), record->postalCode(), record->countryCode()};
    });
    EXPECT_EQ(stored,
              (ORVAccountSetupAddress{QStringLiteral("12 Maple Street"), QStringLiteral("Springfield"), QStringLiteral("IL"),
                                      QStringLiteral("62704"), QStringLiteral("CA")}));
}

TEST_F(AccountSetupAssistant, AStoredCountryIsChosenWhateverTheLocale)
{
    bool stored = false;
    root->performBlockAndWait([&] {
        const auto imports = importContextExtension(*root);
        if (const auto record = imports ? imports->findRealEstateAddressForAccountID(houseID, true) : nullptr) {
            record->setStreet(QStringLiteral("1 Rue Principale"));
            record->setCountryCode(QStringLiteral("CA"));
            stored = root->commitChanges();
        }
    });
    ASSERT_TRUE(stored);
    ASSERT_NO_FATAL_FAILURE(startAddress(houseID, true));
    ORVAccountCollectAddressStep* step = waitFor<ORVAccountCollectAddressStep>();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->countryCode().toStdString(), "CA");
    EXPECT_EQ(step->countries().value(step->countryIndex()).code.toStdString(), "CA");
    EXPECT_EQ(step->form()->streetField()->text().toStdString(), "1 Rue Principale");
    // More screens follow.
    EXPECT_TRUE(buttonTitles().contains(QStringLiteral("Continue")));
}

TEST_F(AccountSetupAssistant, ALocaleWithoutACountryChoosesNone)
{
    QLocale::setDefault(QLocale::c());
    ASSERT_NO_FATAL_FAILURE(startAddress(houseID, false));
    ORVAccountCollectAddressStep* step = waitFor<ORVAccountCollectAddressStep>();
    ASSERT_TRUE(step);
    EXPECT_TRUE(step->countryCode().isEmpty());
    EXPECT_EQ(step->countryIndex(), 0);
    EXPECT_EQ(step->localizedStateName().toStdString(), "State/Province");
    // The pop-up shows no country rather than the first, which would not be stored.
    EXPECT_EQ(step->form()->countryPopup()->currentIndex(), -1);
    ASSERT_TRUE(click(QStringLiteral("OK")));
    ASSERT_TRUE(processEventsUntil([this] { return result.has_value(); }));
    QString storedCountry = QStringLiteral("<none>");
    root->performBlockAndWait([&] {
        const auto imports = importContextExtension(*root);
        if (const auto record = imports ? imports->findRealEstateAddressForAccountID(houseID, false) : nullptr)
            storedCountry = record->countryCode();
    });
    EXPECT_TRUE(storedCountry.isEmpty()) << storedCountry.toStdString();
}

// The import model keeps an address for a real-estate account only: the screen still ends.
TEST_F(AccountSetupAssistant, AnAccountThatIsNoPropertyStoresNoAddressAndTheScreenStillEnds)
{
    ASSERT_NO_FATAL_FAILURE(startAddress(checkingID, false));
    ORVAccountCollectAddressStep* step = waitFor<ORVAccountCollectAddressStep>();
    ASSERT_TRUE(step);
    QTest::keyClicks(step->form()->streetField(), QStringLiteral("3 Bank Row"));
    ASSERT_TRUE(click(QStringLiteral("OK")));
    ASSERT_TRUE(processEventsUntil([this] { return result.has_value(); }));
    EXPECT_EQ(*result, 2);
    bool found = true;
    root->performBlockAndWait([&] {
        const auto imports = importContextExtension(*root);
        found = imports && imports->findRealEstateAddressForAccountID(checkingID, false);
    });
    EXPECT_FALSE(found);
}

// ---- The session's data ----

// A session pushed from the setup assistant sees the parent's entries as they were when it was
// pushed: the very same configuration, not an entry the parent gains later.
TEST_F(AccountSetupAssistant, APushedSessionSeesTheParentsConfigurationAsItWasPushed)
{
    ASSERT_NO_FATAL_FAILURE(startSetup());
    ASSERT_NO_FATAL_FAILURE(reachManualInformation());
    ORVAccountManualInfoStep* info = waitFor<ORVAccountManualInfoStep>();
    ASSERT_TRUE(info);
    ORVAccountSetupSessionData parent(*session);
    const auto configuration = parent.accountConfiguration();
    ORVAssistantSessionFactory factory(environment);
    const auto pushed = factory.sessionForCollectAddress(houseID, false, &document, context);
    ASSERT_TRUE(info->pushSession(pushed, {}));
    ASSERT_TRUE(waitFor<ORVAccountCollectAddressStep>());
    ORVAccountSetupSessionData child(*pushed);
    EXPECT_EQ(child.accountConfiguration(), configuration);
    parent.setSupportsBatchSetup(true);
    EXPECT_FALSE(child.supportsBatchSetup());
    // Its own entries are the factory's.
    EXPECT_EQ(child.selectedPrimaryAccountID(), houseID);
}

TEST(AccountSetupSessionDataTests, EntriesReadAsTheMakersStoreThem)
{
    ORVMAssistantSessionPtr session = ORVMAssistantSession::create(QUrl(), QUrl());
    ORVAccountSetupSessionData data(*session);
    // Made on first read and kept; a fresh one after it is set to none.
    const auto first = data.accountConfiguration();
    EXPECT_EQ(first->accountClass(), 1001u);
    EXPECT_EQ(data.accountConfiguration(), first);
    data.setAccountConfiguration(nullptr);
    EXPECT_NE(data.accountConfiguration(), first);
    // A stored no does not hide sites in beta while the user default allows them.
    QTemporaryDir folder;
    orv::UserDefaults defaults(folder.filePath(QStringLiteral("defaults.plist")));
    defaults.setBool(true, QStringLiteral("ORVAllowBetaDirectAccessSites"));
    data.setShowBetaBankServiceSites(false);
    EXPECT_TRUE(data.showBetaBankServiceSites(defaults));
    defaults.setBool(false, QStringLiteral("ORVAllowBetaDirectAccessSites"));
    EXPECT_FALSE(data.showBetaBankServiceSites(defaults));
    EXPECT_EQ(session->data().value(QStringLiteral("showBetaDirectAccessSites")), QVariant(false));
    EXPECT_FALSE(data.supportsBatchSetup());
    data.setSupportsBatchSetup(true);
    EXPECT_TRUE(data.supportsBatchSetup());

    // As the shell's makers write them.
    ORVAssistantSessionFactory factory;
    const auto selecting = factory.sessionForSelectAssociatableAccounts(QStringLiteral("A1"), {4001, 5003}, true,
                                                                        {QStringLiteral("B2"), QStringLiteral("C3")}, nullptr, nullptr);
    ORVAccountSetupSessionData selectingData(*selecting);
    EXPECT_EQ(selectingData.allowedAccountClasses(), (QSet<quint64>{4001, 5003}));
    EXPECT_EQ(selectingData.selectedAccountIDs(), (QSet<QString>{QStringLiteral("B2"), QStringLiteral("C3")}));
    EXPECT_EQ(selectingData.currentAccountIDToAssociate().toStdString(), "A1");
    const auto address = factory.sessionForCollectAddress(QStringLiteral("H1"), true, nullptr, nullptr);
    EXPECT_EQ(ORVAccountSetupSessionData(*address).selectedPrimaryAccountID().toStdString(), "H1");
    EXPECT_TRUE(ORVAccountSetupSessionData(*address).likelyMoreScreens());
    const auto configuration = std::make_shared<ORVAccountConfiguration>();
    const auto setup = factory.sessionForAccountSetup(QVariant::fromValue(configuration), {1001}, nullptr, nullptr);
    ORVAccountSetupSessionData setupData(*setup);
    EXPECT_EQ(setupData.accountConfiguration(), configuration);
    EXPECT_EQ(setupData.allowedAccountClasses(), QSet<quint64>{1001});
    data.setCreatedAccounts({QStringLiteral("N1")});
    EXPECT_EQ(orvSessionCreatedAccounts(*session), QStringList{QStringLiteral("N1")});
    // The keys spelled twice, here and in the shell, are one name.
    namespace Keys = ORVAssistantSessionDataKeys;
    EXPECT_EQ(ORVAccountSetupSessionKey::allowedAccountClasses, Keys::allowedAccountClasses);
    EXPECT_EQ(ORVAccountSetupSessionKey::selectedAccountIDs, Keys::selectedAccountIDs);
    EXPECT_EQ(ORVAccountSetupSessionKey::selectedPrimaryAccountID, Keys::selectedPrimaryAccountID);
    EXPECT_EQ(ORVAccountSetupSessionKey::currentAccountIDToAssociate, Keys::currentAccountIDToAssociate);
    EXPECT_EQ(ORVAccountSetupSessionKey::likelyMoreScreens, Keys::likelyMoreScreens);
    EXPECT_EQ(ORVAccountSetupSessionKey::suppressManualSelection, Keys::suppressManualSelection);
    EXPECT_EQ(ORVAccountSetupSessionKey::accountConfiguration, Keys::accountConfiguration);
}

// A catalogue site names the institution; the way on is the web when there is a site.
TEST(AccountSetupSiteTests, AKnownSiteNamesTheInstitutionAndTheWayOnFollowsItsSite)
{
    struct Case {
        const char* what;
        std::optional<ORVAccountSetupSite> site;
        QString typedURL;
        QString organization;
        QString url;
        const char* transition;
    };
    const QString none;
    const Case cases[] = {
        {"a known site with an organization",
         ORVAccountSetupSite{QStringLiteral("First Bank"), QUrl(QStringLiteral("https://first.example"))}, none,
         QStringLiteral("First Bank"), QStringLiteral("https://first.example"), "web"},
        {"a site without URL", ORVAccountSetupSite{QStringLiteral("Acme CU"), QUrl()}, QStringLiteral("https://typed.example"),
         QStringLiteral("Acme CU"), none, "manual"},
        {"an unknown site keeps a typed URL", std::nullopt, QStringLiteral("https://typed.example"), none,
         QStringLiteral("https://typed.example"), "web"},
        {"an unknown site, nothing typed", std::nullopt, none, none, none, "manual"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        ORVAccountConfiguration configuration;
        configuration.setSiteURL(QUrl(item.typedURL));
        EXPECT_EQ(ORVManualAccountCreation::transitionForSite(item.site, configuration).toStdString(), item.transition);
        EXPECT_EQ(configuration.organizationName().toStdString(), item.organization.toStdString());
        EXPECT_EQ(configuration.siteURL().toString().toStdString(), item.url.toStdString());
    }
    EXPECT_FALSE(ORVManualAccountCreation::catalogueSiteForId(QStringLiteral("no-such-site")));
}

} // namespace

namespace {

QSet<QString> selectExistingTickedIDs(const ORVAccountSelectExistingAccountStep& step)
{
    QSet<QString> ids;
    for (const ORVAccountSelection& row : step.accounts())
        if (row.selected())
            ids.insert(row.accountID());
    return ids;
}

} // namespace

TEST_F(AccountSetupAssistant, ExistingAccountsToLinkAreTickedByTheTargetsClass)
{
    ORVAssistantSessionFactory factory(environment);
    // A property: every loan offered is ticked, and the ticks are mirrored.
    session = factory.sessionForSelectAssociatableAccounts(houseID, {4001, 5003}, true, {}, &document, context);
    ASSERT_TRUE(session);
    show();
    ORVAccountSelectExistingAccountStep* step = waitFor<ORVAccountSelectExistingAccountStep>();
    ASSERT_TRUE(step);
    EXPECT_TRUE(step->allowsMultipleSelection());
    EXPECT_EQ(screenTitle().toStdString(), "Link accounts to \u201cMaple Street House\u201d");
    ASSERT_FALSE(step->accounts().isEmpty());
    for (const ORVAccountSelection& row : step->accounts()) {
        EXPECT_TRUE(row.selected()) << row.name().toStdString();
        EXPECT_NE(row.accountID(), checkingID);
    }
    EXPECT_EQ(ORVAccountSetupSessionData(*session).selectedAccountIDs(), selectExistingTickedIDs(*step));
    render(QStringLiteral("account-select-existing-house"));
    controller->window()->close();
    controller.reset();
    result.reset();

    // A loan: one property at most, the first; a second tick leaves only it ticked.
    session = factory.sessionForSelectAssociatableAccounts(mortgageID, {2}, false, {}, &document, context);
    show();
    step = waitFor<ORVAccountSelectExistingAccountStep>();
    ASSERT_TRUE(step);
    EXPECT_FALSE(step->allowsMultipleSelection());
    ASSERT_FALSE(step->accounts().isEmpty());
    EXPECT_EQ(selectExistingTickedIDs(*step), QSet<QString>{step->accounts().first().accountID()});
    render(QStringLiteral("account-select-existing-mortgage"));
    if (step->accounts().size() > 1) {
        step->listView()->toggleTick(1);
        EXPECT_EQ(selectExistingTickedIDs(*step), QSet<QString>{step->accounts().at(1).accountID()});
        EXPECT_FALSE(step->listView()->isTicked(0));
    }
    // Unticking the only tick leaves none.
    const int ticked = step->accounts().size() > 1 ? 1 : 0;
    step->listView()->toggleTick(ticked);
    EXPECT_TRUE(selectExistingTickedIDs(*step).isEmpty());
    EXPECT_TRUE(ORVAccountSetupSessionData(*session).selectedAccountIDs().isEmpty());
}
