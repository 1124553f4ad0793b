// The account-setup assistant as the application's factory makes it, in its window over the
// household book (clock at 15 March 2024, 10:30, UTC calendar, locale en_US): the kind, name and
// currency screen, the balance screen and the creation; a refused commit; the link-to-asset
// question; the property address screen; and the session's data as its steps read it.
#include "Investments/Controllers/ORVCostBasisAddLotStep.h"
#include "Investments/Controllers/ORVCostBasisAddedLotsSummaryStep.h"
#include "Investments/Controllers/ORVSecurityEditorController.h"
#include "OnlineBanking/Controllers/ORVAccountSelectExistingAccountStep.h"
#include "OnlineBanking/Controllers/ORVAccountSetupSteps.h"
#include "OnlineBanking/Controllers/ORVAccountSiteSelectionSteps.h"
#include "OnlineBanking/Controllers/ORVAccountWebConnectFileSelectionStep.h"
#include "OnlineBanking/ORVOnlineBankingActions.h"
#include "OnlineBanking/ORVOnlineBankingModule.h"
#include "OnlineBanking/Presenters/ORVAccountSelectExistingAccounts.h"
#include "OnlineBanking/Presenters/ORVAccountSetupForms.h"
#include "OnlineBanking/Presenters/ORVManualAccountCreation.h"
#include "OnlineBanking/Public/ORVAccountConfiguration.h"
#include "OnlineBanking/Public/ORVAccountSetupSessionData.h"
#include "OnlineBanking/Views/ORVAccountSetupFormViews.h"
#include "Shell/Public/ORVApplicationDefaults.h"
#include "Shell/Public/ORVApplicationSettings.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVSecurityFixup.h"
#include "Shell/Public/ORVWebBrowserViewController.h"
#include "Shell/Public/ORVWebBrowserWindowController.h"

#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestSampleDocument.h"
#include "app/Support/AppTestScriptedPresenter.h"
#include "lib/Foundation/Progress/ManualDisplayScheduler.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroup.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Import/ORVCAccountingImportRealEstateAddress.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "platform/KeyValueCoding.h"
#include "platform/UserDefaults.h"

#include <QCollator>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// A plain function, so that it can be handed to setClock as it is. Every call gives the same
// instant, and the zone is named outright, so the machine's own time zone does not shift it.
orv::Date accountSetupNow()
{
    return orv::Date::fromQDateTime(QDateTime(QDate(2024, 3, 15), QTime(10, 30), QTimeZone::utc()));
}

// Converts to UTF-8, the form in which the expectations compare texts and gtest prints them in a
// failure message.
std::string accountSetupText(const QString& text)
{
    return text.toStdString();
}

// The rows from top to bottom. A test can then compare the whole order of the pop-up, or look for
// a kind that must be missing, without stepping through the widget itself.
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
    // The order matters. The locale, the clock and the presenter are in place before the document
    // is made, and the house is saved in the document's context before the assistant's child
    // context is made from it. A failed ASSERT stops here and gtest skips the test's body, but
    // TearDown still runs.
    void SetUp() override
    {
        // A default-constructed QLocale is the current default. It is process-wide, so TearDown
        // puts this one back for the tests that follow.
        previousLocale = QLocale();
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        environment.setClock(accountSetupNow);
        // Sheets and alerts now go to the scripted presenter, whose list of alerts the tests read.
        // setShared hands back the presenter it replaces, which TearDown needs to undo this.
        previousPresenter = ORVMSheetPresenter::setShared(presenter);
        orv::Error error;
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << accountSetupText(error.localizedDescription());
        root = document.accountingContext();
        // The document's context and the assistant's get the same UTC calendar, so a day means the
        // same in both.
        root->setContextCalendar(orv::Calendar(QStringLiteral("UTC")));
        ASSERT_TRUE(apptest::SampleBook::fill(document, &error)) << accountSetupText(error.localizedDescription());
        // An ASSERT inside the block would leave only the lambda, not SetUp. The outcome is
        // therefore carried out in this flag and asserted after the block.
        bool made = false;
        root->performBlockAndWait([&] {
            const auto currency = root->currencyForCurrencyCode(QStringLiteral("USD"), true);
            const auto house = root->insertNewPrimaryAccountOfClass(2, QStringLiteral("Maple Street House"), currency, true, {}, &error);
            // Ids are kept rather than the account objects, because the tests look the same
            // account up again in either context. The id stays empty if the insertion failed.
            houseID = house ? house->uniqueId() : QString();
            made = house && root->commitChanges(&error);
            // The sample book makes the mortgage and the checking account itself, so their ids are
            // found by name.
            for (const auto& account : root->orderedAllSourceAccounts()) {
                if (account->name() == apptest::SampleBook::mortgage)
                    mortgageID = account->uniqueId();
                if (account->name() == apptest::SampleBook::checking)
                    checkingID = account->uniqueId();
            }
        });
        ASSERT_TRUE(made) << accountSetupText(error.localizedDescription());
        // The screens work in this child on the main queue. What is made in it reaches the
        // document's context when it is committed, which is why several tests compare the two.
        context = root->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, &error);
        ASSERT_TRUE(context);
        // Paired with detachChildContext in TearDown.
        root->attachChildContext(context);
        context->setContextCalendar(orv::Calendar(QStringLiteral("UTC")));
    }

    // Takes things down from the outside in: window, controller, session, then the context they
    // worked in. It also runs after a SetUp that stopped early, so the controller and the context
    // may still be null here.
    void TearDown() override
    {
        if (controller)
            controller->window()->close();
        controller.reset();
        session.reset();
        // Objects given to deleteLater would otherwise wait for an event loop. Delivering their
        // deletion now destroys them while the context and the document still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (context)
            root->detachChildContext(context);
        // The resource folder is global. The fixtures that point it at a temporary folder have no
        // TearDown of their own and rely on this line to undo it.
        orvSetAssistantResourceFolder(ORVAssistantResourceDefaultFolder);
        ORVMSheetPresenter::setShared(previousPresenter);
        QLocale::setDefault(previousLocale);
    }

    // The setup assistant as the window's Add Account... asks the factory for it.
    void startSetup(const QList<quint64>& allowedClasses = {}, const QVariant& configuration = {})
    {
        // The factory is needed only for the call, and the session outlives it. An empty list of
        // classes restricts nothing: the first test starts this way and is offered kinds from
        // Asset to Home Equity Line of Credit.
        ORVAssistantSessionFactory factory(environment);
        session = factory.sessionForAccountSetup(configuration, allowedClasses, &document, context);
        ASSERT_TRUE(session);
        show();
    }

    // From the account-type question to the manual information by the institution that is not
    // listed, with no address typed.
    void reachManualInformation()
    {
        // Each click waits for its own screen first, since the next step arrives through the event
        // loop. The account-type question is left as it stands, which leads to the list of
        // institutions; the end-to-end test picks type 1 there and skips that list. Callers wrap
        // this in ASSERT_NO_FATAL_FAILURE, as a failed ASSERT leaves only this helper.
        ASSERT_TRUE(waitFor<ORVAccountTypeStep>());
        ASSERT_TRUE(click(QStringLiteral("Continue")));
        ASSERT_TRUE(waitFor<ORVAccountSiteSelectionStep>());
        ASSERT_TRUE(click(QStringLiteral("My Bank Isn't Listed")));
        ASSERT_TRUE(waitFor<ORVAccountCreateSiteStep>());
        ASSERT_TRUE(click(QStringLiteral("Continue")));
    }

    void startAddress(const QString& accountID, bool moreComing)
    {
        // The address screen on its own, without the setup around it. The moreComing flag shows in
        // the buttons: the tests find OK as the last one when it is false and Continue when it is
        // true.
        ORVAssistantSessionFactory factory(environment);
        session = factory.sessionForCollectAddress(accountID, moreComing, &document, context);
        ASSERT_TRUE(session);
        show();
    }

    void show()
    {
        // runModal returns while the assistant is still open, so the test can go on to click
        // through it. The end is reported through the callback, which fills in result.
        controller = std::make_unique<ORVMAssistantWindowController>(session, clock);
        // A fixed size, so that the pictures taken of the window do not vary with its contents.
        controller->window()->resize(640, 440);
        controller->runModal([this](int code) { result = code; });
    }

    // Null while there is no window, while there is no current step, and while the current step is
    // of another type. A null answer therefore means "not on this step now", which is what waitFor
    // polls for.
    template <typename Step>
    Step* current() const
    {
        return controller ? qobject_cast<Step*>(controller->currentAssistantStep()) : nullptr;
    }

    // Tests the condition before it handles any event, so something already true costs no time.
    // Each pass handles events for up to 20 ms; after 20 seconds it gives up and returns false
    // instead of hanging the run.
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

    // Stops as well when the assistant has ended, so that a step that can no longer come gives
    // null at once rather than after the full 20 seconds. For the same reason result must be reset
    // before a second assistant is run in one test: a leftover value would end every wait
    // immediately.
    template <typename Step>
    Step* waitFor()
    {
        (void)processEventsUntil([this] { return current<Step>() != nullptr || result.has_value(); });
        return current<Step>();
    }

    // Presses the first enabled button with exactly this text. True means that the button was
    // pressed, not that the step accepted it. False covers no window, no screen, no such button
    // and a disabled one.
    bool click(const QString& text)
    {
        ORVMAssistantScreen* screen = controller ? controller->currentScreen() : nullptr;
        if (!screen)
            return false;
        for (QPushButton* button : screen->buttons())
            if (button->text() == text && button->isEnabled()) {
                // The click is handled before this call returns and may replace the screen, so the
                // function leaves at once and does not go on through the list of buttons.
                button->click();
                return true;
            }
        return false;
    }

    // The title is optional: no window, no screen and a screen without a title all give an empty
    // string.
    QString screenTitle() const
    {
        ORVMAssistantScreen* screen = controller ? controller->currentScreen() : nullptr;
        return screen && screen->title() ? *screen->title() : QString();
    }

    // In the order the screen lists its buttons, which the address test relies on when it reads
    // the last one.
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
        // Counts instead of answering yes or no, so that an account made twice is noticed. Passing
        // the context lets a test tell what has reached the document from what is still in the
        // assistant's child.
        int count = 0;
        in->performBlockAndWait([&] {
            for (const auto& account : in->orderedAllSourceAccounts())
                count += account->name() == name;
        });
        return count;
    }

    QLocale previousLocale;
    // Members are initialised in the order of their declaration: the environment below is built
    // from this presenter, and the modules are registered from that environment. The three must
    // stay in this order.
    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previousPresenter;
    ORVApplicationEnvironment environment = apptest::testEnvironment(presenter);
    apptest::RegisteredModules modules{environment};
    std::shared_ptr<ManualDisplayScheduler> clock = std::make_shared<ManualDisplayScheduler>();
    // Only constructed here; SetUp gives it its type and its contents, where a failure can be
    // asserted.
    ORVDocument document;
    std::shared_ptr<ORVCAccountingContext> root;
    // The assistant's context, a child of root. Null until SetUp has got as far as making it.
    std::shared_ptr<ORVCAccountingContext> context;
    QString houseID;
    QString mortgageID;
    QString checkingID;
    ORVMAssistantSessionPtr session;
    // Declared after the session, the contexts and the document, so it is destroyed before them
    // even where TearDown does not reset it.
    std::unique_ptr<ORVMAssistantWindowController> controller;
    // Empty while an assistant is running and set to its end code when it closes. The waits in
    // this fixture take a value here as a sign to stop.
    std::optional<int> result;
};

// Follows one account through both screens to the saved book. Along the way the values are checked
// twice, in the fields and in the configuration object that the steps share.
TEST_F(AccountSetupAssistant, AnAccountDescribedByHandIsCreatedWithItsBalanceAndEndsTheAssistant)
{
    ASSERT_NO_FATAL_FAILURE(startSetup());
    ASSERT_NO_FATAL_FAILURE(reachManualInformation());
    ORVAccountManualInfoStep* info = waitFor<ORVAccountManualInfoStep>();
    ASSERT_TRUE(info);
    // Every kind of account set up by hand, in class order, no categories and no equity.
    const QStringList kinds = accountSetupItems(info->accountClassesPopup());
    // value(0) gives an empty string for an empty list, so an empty pop-up fails this comparison
    // instead of stopping the program.
    EXPECT_EQ(kinds.value(0).toStdString(), "Asset");
    EXPECT_TRUE(kinds.contains(QStringLiteral("Checking")));
    EXPECT_TRUE(kinds.contains(QStringLiteral("Home Equity Line of Credit")));
    EXPECT_FALSE(kinds.contains(QStringLiteral("Equity")));
    EXPECT_FALSE(kinds.contains(QStringLiteral("Income")));
    // The preselected kind comes from the configuration, which begins with the checking class 1001
    // when nobody has set another.
    EXPECT_EQ(info->accountClassesPopup()->currentText().toStdString(), "Checking");
    // The proposal follows the institution and the kind until a name is typed.
    const auto configuration = ORVAccountSetupSessionData(*session).accountConfiguration();
    // This is the object the screen itself works with, not a copy: setting the name of the
    // institution here changes the proposed account name in the field at once.
    configuration->setOrganizationName(QStringLiteral("First Bank"));
    EXPECT_EQ(info->nameField()->text().toStdString(), "First Bank Checking");
    info->accountClassesPopup()->setCurrentIndex(info->accountClassesPopup()->findText(QStringLiteral("Savings")));
    EXPECT_EQ(info->nameField()->text().toStdString(), "First Bank Savings");
    EXPECT_EQ(configuration->accountClass(), 1002u);
    // keyClicks sends real key events, so the field reports an edit by the user, which setText
    // would not. With everything selected the typed name replaces the proposal instead of being
    // added to it.
    info->nameField()->selectAll();
    QTest::keyClicks(info->nameField(), QStringLiteral("Holiday Fund"));
    // Going back to Checking would propose "First Bank Checking" if the proposal were still
    // followed. The typed name stays, in the field and in the configuration.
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
    // The start and the end are checked separately, so that a space between the sign and the
    // amount would also be accepted.
    const QString dollars = balance->balanceFormatter()->stringFromNumber(orv::Decimal(1234));
    EXPECT_TRUE(dollars.startsWith(QLatin1Char('$')) && dollars.endsWith(QStringLiteral("1,234.00"))) << accountSetupText(dollars);
    ASSERT_TRUE(balance->dateFormatter());
    EXPECT_TRUE(balance->dateFormatter()->allowNilDates());
    // The amount is made from text, so no binary rounding comes in, and it is entered as the
    // screen's own formatter writes it. Storing the fields must then read it back as 250.5.
    balance->balanceField()->setText(balance->balanceFormatter()->stringFromNumber(orv::Decimal::fromString(u"250.5")));
    balance->dateField()->clear();
    render(QStringLiteral("account-setup-manual-balance"));
    // Called directly so that its answer can be checked: with an amount and an empty date it must
    // accept the screen. The button pressed later would show only whether the assistant moved on.
    EXPECT_TRUE(balance->storeFields());
    ASSERT_TRUE(configuration->accountBalance());
    EXPECT_EQ(configuration->accountBalance()->toString().toStdString(), "250.5");
    EXPECT_FALSE(configuration->accountBalanceDate());

    ASSERT_TRUE(click(QStringLiteral("Create Account")));
    ASSERT_TRUE(processEventsUntil([this] { return result.has_value(); }));
    // The code these tests see whenever an assistant runs to its end. A cancelled one ends with 0.
    EXPECT_EQ(*result, 2);
    const QStringList created = orvSessionCreatedAccounts(*session);
    ASSERT_EQ(created.size(), 1);
    // Saved into the assistant's context and on into the document's.
    EXPECT_EQ(accountsNamed(root, QStringLiteral("Holiday Fund")), 1);
    QString startingTitle;
    QString startingAmount;
    // Looked up in the document's context by the id the session reports. The title and the amount
    // are taken only from a single line item, so an extra entry leaves both empty and fails the
    // test as well.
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

// Back from the balance keeps what was typed there: Continue on the account's information shows it again.
TEST_F(AccountSetupAssistant, BackFromTheBalanceKeepsTheTypedBalanceAndDate)
{
    // The name, the kind and the currency are left as proposed, since this test is about the
    // second screen only.
    ASSERT_NO_FATAL_FAILURE(startSetup());
    ASSERT_NO_FATAL_FAILURE(reachManualInformation());
    ASSERT_TRUE(waitFor<ORVAccountManualInfoStep>());
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ORVAccountManualBalanceStep* balance = waitFor<ORVAccountManualBalanceStep>();
    ASSERT_TRUE(balance && balance->dateFormatter());
    // The date is written by the step's own formatter, so the typed text has the form the field
    // expects. Noon keeps it on 15 November when the instant is read in a zone less than twelve
    // hours away.
    const QString typedDate =
        balance->dateFormatter()->stringFromDate(orv::Date::fromQDateTime(QDateTime(QDate(2026, 11, 15), QTime(12, 0))));
    // Typed and not yet stored by any button: going back is what has to keep it.
    QTest::keyClicks(balance->balanceField(), QStringLiteral("480.25"));
    QTest::keyClicks(balance->dateField(), typedDate);

    controller->attemptBack(nullptr);
    ASSERT_TRUE(waitFor<ORVAccountManualInfoStep>());
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    // The step is fetched again after the round trip, since nothing here promises that it is the
    // same object as before.
    balance = waitFor<ORVAccountManualBalanceStep>();
    ASSERT_TRUE(balance && balance->balanceFormatter());
    // The plain "480.25" that was typed comes back written as an amount with its currency sign, so
    // it is compared with what the formatter makes of the number. The date was already in the
    // formatter's form and must return unchanged.
    EXPECT_EQ(balance->balanceField()->text().toStdString(),
              balance->balanceFormatter()->stringFromNumber(orv::Decimal::fromString(u"480.25")).toStdString());
    EXPECT_EQ(balance->dateField()->text().toStdString(), typedDate.toStdString());
    const auto configuration = ORVAccountSetupSessionData(*session).accountConfiguration();
    ASSERT_TRUE(configuration->accountBalance());
    EXPECT_EQ(configuration->accountBalance()->toString().toStdString(), "480.25");
}

// An investment account by hand with its first holding: the holdings list (empty at first), a
// lot of the document's Northwind added in the lot entry with its date typed, the list again with the
// lot, Continue, the balance, and the account made with the purchase of the lot.
TEST_F(AccountSetupAssistant, AnInvestmentAccountIsMadeWithTheHoldingsEnteredOnTheWay)
{
    // The security is saved in the document's context before the assistant opens, so that the lot
    // entry can find it by this id in a context of its own.
    QString acmeID;
    root->performBlockAndWait([&] {
        orv::Error error;
        const auto usd = root->currencyForCurrencyCode(QStringLiteral("USD"), true);
        const auto acme = ORVCAccountingSecurity::insertNewSecurity(QStringLiteral("Northwind"), QStringLiteral("NWD"), QString(), usd,
                                                                    false, QString(), root->managedObjectContext(), &error);
        acmeID = acme ? acme->uniqueID() : QString();
        EXPECT_TRUE(acme && root->commitChanges(&error)) << accountSetupText(error.localizedDescription());
    });
    ASSERT_FALSE(acmeID.isEmpty());
    ASSERT_NO_FATAL_FAILURE(startSetup());
    ASSERT_NO_FATAL_FAILURE(reachManualInformation());
    ORVAccountManualInfoStep* info = waitFor<ORVAccountManualInfoStep>();
    ASSERT_TRUE(info);
    // Found by its class number, which the pop-up keeps as the data of each row, so the test does
    // not depend on the title of the kind.
    const int investment = info->accountClassesPopup()->findData(quint64(ORVCAccountClassInvestment));
    ASSERT_GE(investment, 0);
    info->accountClassesPopup()->setCurrentIndex(investment);
    // The proposed name is left untouched and remembered, to be compared with the name of the
    // saved account.
    const QString accountName = info->nameField()->text();
    ASSERT_TRUE(click(QStringLiteral("Continue")));

    // The holdings start on their list, so that the lot entry's Done has a step to return to.
    auto* holdings = waitFor<ORVCostBasisAddedLotsSummaryStep>();
    ASSERT_TRUE(holdings) << accountSetupText(screenTitle());
    EXPECT_TRUE(holdings->securityLots().isEmpty());
    render(QStringLiteral("account-setup-holdings-empty"));
    ASSERT_TRUE(click(QStringLiteral("Add Lot")));
    auto* entry = waitFor<ORVCostBasisAddLotStep>();
    ASSERT_TRUE(entry);
    // Done without a security says what is missing and stays.
    ASSERT_TRUE(click(QStringLiteral("Done")));
    // One alert, and the same entry object still on the screen: the refused Done neither goes back
    // to the list nor starts the entry again.
    ASSERT_EQ(presenter->alerts.size(), 1);
    EXPECT_EQ(accountSetupText(presenter->alerts.first()), "Choose the security of this lot.");
    ASSERT_EQ(current<ORVCostBasisAddLotStep>(), entry);
    // An object belongs to the context it was fetched from. The security is therefore looked up
    // again by its id in the context of the entry's session, not taken from the document's context
    // where it was made.
    const auto child = orvSessionAccountingContext(*entry->session());
    ASSERT_TRUE(child);
    QVariant acme;
    child->performBlockAndWait([&] { acme = orv::variantFromObject(securityForId(*child, acmeID)); });
    // Tells the step directly that the security has been chosen, in the form in which its editor
    // hands it over, without going through the editor's list.
    entry->editorDidSelectObject(entry->securityEditorController(), acme, entry->securityField());
    // The date is typed with the field in focus, as a user would do it. Under en_US the month
    // comes first: 11/15/2023 is 15 November, and the purchase is found under 2023-11-15 at the
    // end.
    entry->dateField()->setFocus();
    QTest::keyClicks(entry->dateField(), QStringLiteral("11/15/2023"));
    entry->sharesField()->setText(QStringLiteral("10"));
    entry->costPerShareField()->setText(QStringLiteral("20"));
    render(QStringLiteral("account-setup-holdings-lot"));
    ASSERT_TRUE(click(QStringLiteral("Done")));
    // The list is fetched anew, since the earlier pointer dates from before the entry was opened.
    holdings = waitFor<ORVCostBasisAddedLotsSummaryStep>();
    ASSERT_TRUE(holdings) << "Done goes back to the list, not out of the holdings";
    ASSERT_EQ(holdings->securityLots().size(), 1);
    render(QStringLiteral("account-setup-holdings-list"));
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(waitFor<ORVAccountManualBalanceStep>());
    ASSERT_TRUE(click(QStringLiteral("Create Account")));
    ASSERT_TRUE(processEventsUntil([this] { return result.has_value(); }));
    EXPECT_EQ(*result, 2);

    // Saved on into the document's context: the purchase of the lot on its day.
    const QStringList created = orvSessionCreatedAccounts(*session);
    ASSERT_EQ(created.size(), 1);
    QStringList purchases;
    // A failed ASSERT in this block leaves only the block. The list of purchases then stays empty,
    // so the comparison after it fails too.
    root->performBlockAndWait([&] {
        const auto account = root->primaryAccountForId(created.first());
        ASSERT_TRUE(account);
        EXPECT_EQ(account->name(), accountName);
        for (const auto& lineItem : orderedLineItems(*account))
            if (const auto bought = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->securityLineItem()))
                purchases << QStringLiteral("%1 %2 %3")
                                 .arg(lineItem->transaction()->date()->toQDateTime().toLocalTime().date().toString(Qt::ISODate),
                                      bought->security() ? bought->security()->symbol() : QStringLiteral("<none>"),
                                      bought->shares() ? bought->shares()->toString() : QStringLiteral("<none>"));
    });
    // The whole list is compared, so a lot entered twice would fail just as a missing one would.
    EXPECT_EQ(purchases, QStringList{QStringLiteral("2023-11-15 NWD 10")});
}

TEST_F(AccountSetupAssistant, TheKindsOfferedAreThoseTheCallerAllows)
{
    // Given in the order 5003, 4001 on purpose: the pop-up lists them in class order, with the
    // mortgage (4001) before the line of credit (5003).
    ASSERT_NO_FATAL_FAILURE(startSetup({5003, 4001}));
    ASSERT_NO_FATAL_FAILURE(reachManualInformation());
    ORVAccountManualInfoStep* info = waitFor<ORVAccountManualInfoStep>();
    ASSERT_TRUE(info);
    EXPECT_EQ(accountSetupItems(info->accountClassesPopup()),
              (QStringList{QStringLiteral("Mortgage"), QStringLiteral("Home Equity Line of Credit")}));
    // A checking account is not allowed: the first kind offered is taken.
    const auto configuration = ORVAccountSetupSessionData(*session).accountConfiguration();
    // The default class 1001 is not in the list, so the configuration moves to 4001, the first on
    // offer. No institution has been named, so the proposed name is the kind alone.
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
    // Looks only for the sign, not for its place, which depends on the locale.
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
    // Begins with two allowed kinds, so that the second round can show the restriction is gone.
    ASSERT_NO_FATAL_FAILURE(startSetup({1001, 1002}));
    // Set on the session while its window is already open. That is early enough, because the
    // question about another account comes up only after one has been made.
    ORVAccountSetupSessionData(*session).setSupportsBatchSetup(true);
    QStringList kindsOffered;
    // The ASSERTs leave only this lambda, which is why the calls are wrapped in
    // ASSERT_NO_FATAL_FAILURE. The list of kinds is written out through the reference and
    // afterwards holds what the latest round offered.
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
        // Waits for either outcome. An assistant that ended without asking is then reported by the
        // expectation after the call, not by a wait that runs out.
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
    // A cancel could still be waiting in the event queue. It is given the chance to arrive before
    // the test states that nothing happened.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_FALSE(result.has_value()) << "Escape cancels nothing either";
    EXPECT_EQ(screenTitle().toStdString(), "Account Added");
    render(QStringLiteral("account-setup-add-another"));
    // Held for the rest of the test, so that the next configuration cannot be given the same
    // address and be taken for this one.
    const auto firstConfiguration = ORVAccountSetupSessionData(*session).accountConfiguration();

    ASSERT_TRUE(click(QStringLiteral("Add Another Account")));
    ASSERT_TRUE(waitFor<ORVAccountTypeStep>());
    EXPECT_FALSE(controller->cancelButton()->isHidden()) << "the next account may be cancelled again";
    EXPECT_NE(ORVAccountSetupSessionData(*session).accountConfiguration(), firstConfiguration) << "a fresh configuration";
    // An empty set means no restriction. The kinds 1001 and 1002 given at the start are not
    // carried into the next round.
    EXPECT_TRUE(ORVAccountSetupSessionData(*session).allowedAccountClasses().isEmpty());
    ASSERT_NO_FATAL_FAILURE(makeAccount(QStringLiteral("Savings"), QStringLiteral("Rainy Day")));
    // The mortgage was not among the two kinds of the first round, so finding it shows that the
    // list really was widened.
    EXPECT_TRUE(kindsOffered.contains(QStringLiteral("Mortgage"))) << "every kind is allowed again";
    ASSERT_TRUE(click(QStringLiteral("Done")));
    ASSERT_TRUE(processEventsUntil([this] { return result.has_value(); }));
    EXPECT_EQ(*result, 2);
    // Both accounts are counted at the end: the second round must neither repeat nor lose the
    // first.
    EXPECT_EQ(accountsNamed(root, QStringLiteral("Holiday Fund")), 1);
    EXPECT_EQ(accountsNamed(root, QStringLiteral("Rainy Day")), 1);
}

// A commit the assistant's context refuses: the error on the assistant, back on the balance
// screen, nothing of the attempt left; going forward again makes exactly one account.
TEST_F(AccountSetupAssistant, ARefusedCommitShowsTheErrorGoesBackAndLeavesNothing)
{
    // The failure is brought about as late as possible, so that everything before the commit has
    // already run.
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
    // A read-only context refuses to commit. It is set just before Create Account, so the screens
    // before it work normally.
    context->setReadonly(true);
    ASSERT_TRUE(click(QStringLiteral("Create Account")));
    // Waits for the alert and for the return to the balance screen together, since one may come
    // before the other.
    ASSERT_TRUE(processEventsUntil([this] { return !presenter->alerts.isEmpty() && current<ORVAccountManualBalanceStep>(); }));
    EXPECT_FALSE(result.has_value());
    EXPECT_FALSE(presenter->alerts.first().isEmpty());
    EXPECT_TRUE(orvSessionCreatedAccounts(*session).isEmpty());
    // The account must be gone from the assistant's context as well. One left there would be saved
    // by the next successful commit, together with the account made by the second attempt.
    EXPECT_EQ(accountsNamed(context, QStringLiteral("Rainy Day Two")), 0);
    // Starts as true, so that the expectation fails if the block never ran.
    bool changes = true;
    context->performBlockAndWait([&] { changes = context->managedObjectContext()->hasChanges(); });
    EXPECT_FALSE(changes);

    context->setReadonly(false);
    // The balance screen is still filled in, so the second attempt needs nothing but the button.
    ASSERT_TRUE(click(QStringLiteral("Create Account")));
    ASSERT_TRUE(processEventsUntil([this] { return result.has_value(); }));
    EXPECT_EQ(*result, 2);
    // Exactly one in the document's context: the failed attempt has left no twin behind.
    EXPECT_EQ(accountsNamed(root, QStringLiteral("Rainy Day Two")), 1);
}

// The question of the link between a property and its loan, on a screen of the test's own that
// shows the step.
class AccountLinkToAsset : public AccountSetupAssistant {
protected:
    void startLink(const QString& accountID)
    {
        // Writes a small assistant into the temporary folder, points the resource lookup there and
        // opens it. It can be called again within one test, as both files are simply written anew.
        ASSERT_TRUE(folder.isValid());
        // A failed ASSERT in here leaves only this lambda, so startLink itself would go on.
        const auto write = [this](const QString& name, const QByteArray& content) {
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        };
        // One process with a single step. The step's "screen" property names the screen in the
        // other file, and each transition it may send ends the assistant: "done" as skipped,
        // "link" as linked.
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
        // The two buttons work differently. Skip calls an action of the step, which can tidy up
        // before it goes on, while Link Accounts sends the response "link" straight to the
        // process.
        write(QStringLiteral("account-link.screens"), R"(<?xml version="1.0" encoding="UTF-8"?>
<layout>
  <screen id="question" title="Link Accounts">
    <panel inset="8:8:8:8"><placeholder id="link-to-asset-texts" maxSize="4000:160"/></panel>
    <navbutton buttonAction="skipAccountLink:">Skip</navbutton>
    <navbutton response="link" defaultButton="YES">Link Accounts</navbutton>
  </screen>
</layout>
)");
        // Must come before the session is made by name, as the folder is where that name is looked
        // up. The fixture's TearDown sets the default folder again.
        orvSetAssistantResourceFolder(folder.path());
        session = orvSessionWithResourceNamed(QStringLiteral("account-link"));
        orvSetSessionAccountingContext(*session, context);
        ORVAccountSetupSessionData data(*session);
        data.setCurrentAccountIDToAssociate(accountID);
        // An account is marked as chosen in advance, so that the test can see whether skipping
        // forgets it.
        data.setSelectedAccountIDs({mortgageID});
        show();
    }
    // Deleted with the fixture object. That happens after TearDown, so the lookup has already been
    // turned back to the default folder by then.
    QTemporaryDir folder;
};

TEST_F(AccountLinkToAsset, APropertyAsksForItsLoanALoanForItsProperty)
{
    // Which way round the question is put depends on the account. A case without a picture name
    // takes no picture.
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
    // Each pass runs an assistant of its own within the one test, which is why the end of the loop
    // has to clear away the window and the end code.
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
        // The entry is removed altogether, not left as an empty list.
        EXPECT_FALSE(session->data().contains(QStringLiteral("selectedAccountIDs")));
        controller->window()->close();
        controller.reset();
        // The end code of the first case would make the waits of the second return at once, before
        // its step had appeared.
        result.reset();
    }
}

TEST_F(AccountSetupAssistant, TheAddressScreenFollowsTheCountryAndStoresTheAddress)
{
    // Starts under en_US with no address stored for the house, then changes the country halfway to
    // see which parts follow.
    ASSERT_NO_FATAL_FAILURE(startAddress(houseID, false));
    ORVAccountCollectAddressStep* step = waitFor<ORVAccountCollectAddressStep>();
    ASSERT_TRUE(step);
    EXPECT_EQ(screenTitle().toStdString(), "Address for \u201cMaple Street House\u201d");
    // The last button. For an empty list the index is -1, for which value gives an empty string,
    // so the comparison fails in an orderly way.
    EXPECT_EQ(buttonTitles().value(buttonTitles().size() - 1).toStdString(), "OK");
    // No stored address under en_US: the United States.
    EXPECT_EQ(step->countryCode().toStdString(), "US");
    ASSERT_GE(step->countryIndex(), 0);
    // The index and the list belong together: the row at countryIndex has to be the country that
    // countryCode names.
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
    // Filled from the saved record in the document's context. It stays empty when there is no
    // record, so a missing address fails the comparison at the end.
    ORVAccountSetupAddress stored;
    root->performBlockAndWait([&] {
        // With false the extension only looks for a record. The next test passes true to have one
        // made for a house that has none.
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
    // The address is put into the document's context directly and saved before the assistant
    // opens; the assistant's context then reads it from there.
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
    // The locale is still en_US, for which the screen would take the United States. The stored
    // code wins over it, and the stored street is filled in too.
    EXPECT_EQ(step->countryCode().toStdString(), "CA");
    EXPECT_EQ(step->countries().value(step->countryIndex()).code.toStdString(), "CA");
    EXPECT_EQ(step->form()->streetField()->text().toStdString(), "1 Rue Principale");
    // More screens follow.
    EXPECT_TRUE(buttonTitles().contains(QStringLiteral("Continue")));
}

TEST_F(AccountSetupAssistant, ALocaleWithoutACountryChoosesNone)
{
    // The C locale belongs to no country. It is set after SetUp has chosen en_US and before the
    // step reads it, and TearDown restores the locale that was there before.
    QLocale::setDefault(QLocale::c());
    ASSERT_NO_FATAL_FAILURE(startAddress(houseID, false));
    ORVAccountCollectAddressStep* step = waitFor<ORVAccountCollectAddressStep>();
    ASSERT_TRUE(step);
    // No code, yet the step's index is 0 and not -1. Code that wants to know whether a country is
    // chosen has to ask for the code, not the index.
    EXPECT_TRUE(step->countryCode().isEmpty());
    EXPECT_EQ(step->countryIndex(), 0);
    EXPECT_EQ(step->localizedStateName().toStdString(), "State/Province");
    // The pop-up shows no country rather than the first, which would not be stored.
    EXPECT_EQ(step->form()->countryPopup()->currentIndex(), -1);
    ASSERT_TRUE(click(QStringLiteral("OK")));
    ASSERT_TRUE(processEventsUntil([this] { return result.has_value(); }));
    // Begins as a text no record would hold. The test passes only if a record was saved and its
    // country is empty, not if nothing was saved.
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
    // The screen is opened for the checking account on purpose. An address is typed and OK pressed
    // as for a house, and the assistant still has to end normally.
    ASSERT_NO_FATAL_FAILURE(startAddress(checkingID, false));
    ORVAccountCollectAddressStep* step = waitFor<ORVAccountCollectAddressStep>();
    ASSERT_TRUE(step);
    QTest::keyClicks(step->form()->streetField(), QStringLiteral("3 Bank Row"));
    ASSERT_TRUE(click(QStringLiteral("OK")));
    ASSERT_TRUE(processEventsUntil([this] { return result.has_value(); }));
    EXPECT_EQ(*result, 2);
    // Starts as true, so that a block that never ran cannot pass for a missing address.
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
    // The parent has to stand on a real step, because a session is pushed from a step and not from
    // the window.
    ASSERT_NO_FATAL_FAILURE(startSetup());
    ASSERT_NO_FATAL_FAILURE(reachManualInformation());
    ORVAccountManualInfoStep* info = waitFor<ORVAccountManualInfoStep>();
    ASSERT_TRUE(info);
    ORVAccountSetupSessionData parent(*session);
    const auto configuration = parent.accountConfiguration();
    ORVAssistantSessionFactory factory(environment);
    const auto pushed = factory.sessionForCollectAddress(houseID, false, &document, context);
    // The window now runs the address session on top of the setup, and its step becomes the
    // current one.
    ASSERT_TRUE(info->pushSession(pushed, {}));
    ASSERT_TRUE(waitFor<ORVAccountCollectAddressStep>());
    ORVAccountSetupSessionData child(*pushed);
    // The same object, not an equal one: what the child changes in the configuration is seen by
    // the parent as well.
    EXPECT_EQ(child.accountConfiguration(), configuration);
    // Written to the parent after the push. That the child does not see it shows the entries were
    // copied at the push rather than looked up in the parent each time.
    parent.setSupportsBatchSetup(true);
    EXPECT_FALSE(child.supportsBatchSetup());
    // Its own entries are the factory's.
    EXPECT_EQ(child.selectedPrimaryAccountID(), houseID);
}

TEST(AccountSetupSessionDataTests, EntriesReadAsTheMakersStoreThem)
{
    // No files are needed: the test uses the session as a store of entries and never shows it.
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
    // Defaults kept in a temporary file, so that the test neither reads nor changes the user's own
    // settings.
    orv::UserDefaults defaults(folder.filePath(QStringLiteral("defaults.plist")));
    defaults.setBool(true, QStringLiteral("ORVAllowBetaDirectAccessSites"));
    // The stored entry is false in both readings below, so the answer follows the user default:
    // true while it is on, false once it is off. The entry itself is read once more at the end to
    // see that asking has not rewritten it.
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
    // The factory takes null for the document and the context here, since the test reads nothing
    // but the entries it stores.
    const auto selecting = factory.sessionForSelectAssociatableAccounts(QStringLiteral("A1"), {4001, 5003}, true,
                                                                        {QStringLiteral("B2"), QStringLiteral("C3")}, nullptr, nullptr);
    ORVAccountSetupSessionData selectingData(*selecting);
    // Compared as sets, so the order in which the ids and classes were passed plays no part.
    EXPECT_EQ(selectingData.allowedAccountClasses(), (QSet<quint64>{4001, 5003}));
    EXPECT_EQ(selectingData.selectedAccountIDs(), (QSet<QString>{QStringLiteral("B2"), QStringLiteral("C3")}));
    EXPECT_EQ(selectingData.currentAccountIDToAssociate().toStdString(), "A1");
    const auto address = factory.sessionForCollectAddress(QStringLiteral("H1"), true, nullptr, nullptr);
    EXPECT_EQ(ORVAccountSetupSessionData(*address).selectedPrimaryAccountID().toStdString(), "H1");
    EXPECT_TRUE(ORVAccountSetupSessionData(*address).likelyMoreScreens());
    const auto configuration = std::make_shared<ORVAccountConfiguration>();
    const auto setup = factory.sessionForAccountSetup(QVariant::fromValue(configuration), {1001}, nullptr, nullptr);
    ORVAccountSetupSessionData setupData(*setup);
    // The object passed in is the object read back. The setup then works on the caller's
    // configuration and makes none of its own.
    EXPECT_EQ(setupData.accountConfiguration(), configuration);
    EXPECT_EQ(setupData.allowedAccountClasses(), QSet<quint64>{1001});
    // Written through the setup's accessor and read with the shell's function, which works only if
    // both use the same key.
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
    // The typed URL is what the configuration holds before the call. The organization and the URL
    // are what it must hold after it, and the transition is the answer of the call.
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
        // A new configuration for each case, since the call changes it.
        ORVAccountConfiguration configuration;
        configuration.setSiteURL(QUrl(item.typedURL));
        EXPECT_EQ(ORVManualAccountCreation::transitionForSite(item.site, configuration).toStdString(), item.transition);
        EXPECT_EQ(configuration.organizationName().toStdString(), item.organization.toStdString());
        EXPECT_EQ(configuration.siteURL().toString().toStdString(), item.url.toStdString());
    }
    // An id that the catalogue does not have gives no site, which is the input of the last two
    // cases above.
    EXPECT_FALSE(ORVManualAccountCreation::catalogueSiteForId(QStringLiteral("no-such-site")));
}

} // namespace

namespace {

// The ticks as the list itself shows them. The tests compare this set with the selection in the
// session, because the two must agree after every change.
QSet<QString> selectExistingTickedIDs(const ORVAccountSelectExistingAccountStep& step)
{
    QSet<QString> ids;
    for (const ORVAccountSelection& row : step.accounts())
        if (row.selected())
            ids.insert(row.accountID());
    return ids;
}

} // namespace

// The class of the account being linked decides how many ticks are allowed and which are set at
// the start: several for a property, one for a loan.
TEST_F(AccountSetupAssistant, ExistingAccountsToLinkAreTickedByTheTargetsClass)
{
    ORVAssistantSessionFactory factory(environment);
    // A property: every loan offered is ticked, and the ticks are mirrored.
    session = factory.sessionForSelectAssociatableAccounts(houseID, {4001, 5003}, true, {}, &document, context);
    ASSERT_TRUE(session);
    show();
    ORVAccountSelectExistingAccountStep* step = waitFor<ORVAccountSelectExistingAccountStep>();
    ASSERT_TRUE(step);
    // A property may have several loans, so every offered row begins with a tick. The checking
    // account is not of an offered class and must not appear at all.
    EXPECT_TRUE(step->allowsMultipleSelection());
    EXPECT_EQ(screenTitle().toStdString(), "Link accounts to \u201cMaple Street House\u201d");
    ASSERT_FALSE(step->accounts().isEmpty());
    for (const ORVAccountSelection& row : step->accounts()) {
        EXPECT_TRUE(row.selected()) << row.name().toStdString();
        EXPECT_NE(row.accountID(), checkingID);
    }
    EXPECT_EQ(ORVAccountSetupSessionData(*session).selectedAccountIDs(), selectExistingTickedIDs(*step));
    render(QStringLiteral("account-select-existing-house"));
    // The second half runs another assistant in the same test, so the window, the controller and
    // the end code of the first are cleared away.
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
    // Exactly the first row is ticked, although the user has not chosen anything yet.
    EXPECT_EQ(selectExistingTickedIDs(*step), QSet<QString>{step->accounts().first().accountID()});
    render(QStringLiteral("account-select-existing-mortgage"));
    // Depends on the sample book having more than one property. With only one there is no second
    // row to tick, and the replacement of a tick is not tried.
    if (step->accounts().size() > 1) {
        step->listView()->toggleTick(1);
        EXPECT_EQ(selectExistingTickedIDs(*step), QSet<QString>{step->accounts().at(1).accountID()});
        EXPECT_FALSE(step->listView()->isTicked(0));
    }
    // Unticking the only tick leaves none.
    const int ticked = step->accounts().size() > 1 ? 1 : 0;
    step->listView()->toggleTick(ticked);
    EXPECT_TRUE(selectExistingTickedIDs(*step).isEmpty());
    // Checked in the session too. Unticking has to clear the mirrored selection, or the account
    // would still be linked.
    EXPECT_TRUE(ORVAccountSetupSessionData(*session).selectedAccountIDs().isEmpty());
}

namespace {

// Just enough of an OFX file to be accepted as one by its content: the header and an opening tag,
// with no statement inside. It serves for choosing a file, not for reading transactions from it.
const QByteArray setupFlowOFX = "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX><SIGNONMSGSRSV1></SIGNONMSGSRSV1></OFX>\r\n";

// Sheets other than file panels stay up until they end themselves (as the browser's own buttons
// end it); alerts are answered with their first button.
class HoldingSheetPresenter : public ORVMSheetPresenter {
public:
    // Guarded pointers: an entry turns null when its dialog is destroyed, so the list never holds
    // a dangling one.
    QList<QPointer<QDialog>> sheets;
    // The codes with which the sheets ended, in the order in which they ended.
    QList<int> endings;

    // Answers before it returns, so an alert never keeps a test waiting.
    void presentAlert(QWidget*, const ORVMAlert&, ORVMSheetCompletion completion) override
    {
        if (completion)
            completion(NSAlertFirstButtonReturn);
    }
    void presentSheet(QWidget*, QDialog* sheet, ORVMSheetCompletion completion) override
    {
        // The sheet is only shown, not run as a modal loop. The call returns with the sheet still
        // open, and the test can then act as the browser or as the user.
        sheets << sheet;
        // Connected for one signal only, so that a sheet that finishes twice is recorded once and
        // its completion is called once. The slot uses this presenter, which therefore has to live
        // as long as its sheets.
        QObject::connect(
            sheet, &QDialog::finished, sheet,
            [this, completion](int code) {
                endings << code;
                if (completion)
                    completion(code);
            },
            Qt::SingleShotConnection);
        sheet->show();
    }
};

// The assistants of the setup in a folder of the test's own, beside processes of the test that run
// one step or action of the setup and then stop on a screen named after the transition it sent.
class AccountSetupFlow : public AccountSetupAssistant {
protected:
    void SetUp() override
    {
        // The base comes first, as it makes the book and the contexts. Its TearDown also turns the
        // resource folder back, so this class needs none of its own.
        AccountSetupAssistant::SetUp();
        ASSERT_TRUE(resources.isValid());
        // The four assistants that the setup runs are copied next to the files the tests write,
        // because there is only one folder for the lookup. The holdings assistant is left out: one
        // test needs it missing, and AccountSetupHoldings writes its own.
        for (const char* name : {"account-setup-assistant", "account-select-existing", "account-collect-address", "file-import-assistant"})
            for (const char* extension : {"states", "screens"}) {
                const QString file = QStringLiteral("%1.%2").arg(QLatin1String(name), QLatin1String(extension));
                ASSERT_TRUE(QFile::copy(ORVAssistantResourceDefaultFolder + QLatin1Char('/') + file, resources.filePath(file))) << name;
            }
        orvSetAssistantResourceFolder(resources.path());
    }

    void write(const QString& name, const QByteArray& content)
    {
        // Truncates, so that a second flow in the same test replaces the files of the first
        // completely.
        QFile file(resources.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    // A screen ("before") from which the step is reached, the step itself, and one screen for each
    // transition it may send.
    void startFlow(const QByteArray& representedObject, const std::function<void(ORVAccountSetupSessionData&)>& prepare = {})
    {
        // Builds the process text around the step under test. For the transition "done", for
        // instance, it writes a line that leads to "said-done" and a step of that name with a
        // plain screen. Which step the assistant stops on then tells which transition was sent.
        QByteArray states = R"(<?xml version="1.0" encoding="UTF-8"?>
<process rootstep="flow">
  <step id="flow" firststep="before">
    <step id="before">
      <representedobject type="ORVMAssistantStep"><property key="screen" string="said"/></representedobject>
      <transition value="next" stepid="run"/>
    </step>
    <step id="run">
      )" + representedObject
            + "\n";
        // The transitions belong inside the step "run", so they are written before it is closed.
        // The steps they lead to follow in a second loop.
        for (const char* transition : sentTransitions)
            states += QByteArray("      <transition value=\"") + transition + "\" stepid=\"said-" + transition + "\"/>\n";
        states += "    </step>\n";
        for (const char* transition : sentTransitions)
            states += QByteArray("    <step id=\"said-") + transition
                + "\"><representedobject type=\"ORVMAssistantStep\"><property key=\"screen\" "
                  "string=\"said\"/></representedobject></step>\n";
        states += "  </step>\n</process>\n";
        ASSERT_NO_FATAL_FAILURE(write(QStringLiteral("flow.states"), states));
        // The setup's own screens, and the test's.
        QFile setupScreens(resources.filePath(QStringLiteral("account-setup-assistant.screens")));
        ASSERT_TRUE(setupScreens.open(QIODevice::ReadOnly));
        QByteArray screens = setupScreens.readAll();
        screens.replace("</layout>", R"(  <screen id="said" title="Said">
    <panel inset="8:8:8:8"><label>Next</label></panel>
    <navbutton response="next" defaultButton="YES">Next</navbutton>
  </screen>
</layout>)");
        // Both files have to be written before the session is made from the name they share.
        ASSERT_NO_FATAL_FAILURE(write(QStringLiteral("flow.screens"), screens));
        session = orvSessionWithResourceNamed(QStringLiteral("flow"));
        ASSERT_TRUE(session);
        // The entries a step may read are in place before the window opens. The caller's prepare
        // runs last and can add to them or replace them.
        orvSetSessionAccountingContext(*session, context);
        orvSetSessionDocument(*session, &document);
        ORVAccountSetupSessionData data(*session);
        if (prepare)
            prepare(data);
        show();
        // Beginning on the "before" step gives Back somewhere to go, and the tests of a failed
        // commit and of backing out wait for it to return. Next then starts the step under test.
        ASSERT_TRUE(processEventsUntil([this] { return stepIdentifier().endsWith(QStringLiteral("before")); }));
        ASSERT_TRUE(click(QStringLiteral("Next")));
    }

    void startAction(const QString& action, const std::function<void(ORVAccountSetupSessionData&)>& prepare = {})
    {
        // An action as the one thing the step does. The action's name is written into the process
        // as the assistants' own files would have it, and "working" is the screen shown meanwhile.
        ASSERT_NO_FATAL_FAILURE(startFlow(QByteArray(R"(<representedobject type="ORVMAssistantActionStep"><property key="action" string=")")
                                              + action.toUtf8() + R"("/><property key="screen" string="working"/></representedobject>)",
                                          prepare));
    }

    QString stepIdentifier() const
    {
        // The full identifier contains the steps around the current one too, so callers compare
        // its end or search in it instead of expecting the bare name.
        ORVMAssistantStep* step = controller ? controller->currentAssistantStep() : nullptr;
        return step ? step->processStepFullIdentifier() : QString();
    }

    // The transition the step sent: the screen it reached ("" while none).
    QString said()
    {
        (void)processEventsUntil([this] { return stepIdentifier().contains(QStringLiteral("said-")) || result.has_value(); });
        // "said-" has five characters and everything after it is the transition: an identifier
        // ending in "said-no-collect" gives "no-collect", which is not confused with "collect". An
        // assistant that has ended without reaching such a step gives an empty string.
        const QString identifier = stepIdentifier();
        const qsizetype at = identifier.indexOf(QStringLiteral("said-"));
        return at < 0 ? QString() : identifier.mid(at + 5);
    }

    void endFlow()
    {
        // Clears the window, the session and the end code for the next flow in the same test. The
        // book and the context are kept, so accounts and links made so far are still there.
        if (controller)
            controller->window()->close();
        controller.reset();
        session.reset();
        result.reset();
    }

    // The account is made in the assistant's context and is not saved yet. The document's context
    // sees it only after commit or after an action that commits.
    QString newAccount(quint64 accountClass, const QString& name)
    {
        QString id;
        context->performBlockAndWait([&] {
            const auto currency = context->currencyForCurrencyCode(QStringLiteral("USD"), true);
            if (const auto account = context->insertNewPrimaryAccountOfClass(accountClass, name, currency, true, {}))
                id = account->uniqueId();
        });
        // An EXPECT and not an ASSERT, since an ASSERT can only be used in a function that returns
        // nothing.
        EXPECT_FALSE(id.isEmpty()) << name.toStdString();
        return id;
    }

    // The loan comes first and the property second. Like newAccount, it leaves the link unsaved in
    // the assistant's context.
    bool link(const QString& loanID, const QString& propertyID)
    {
        bool linked = false;
        context->performBlockAndWait([&] {
            const auto loans = loanContextExtension(*context);
            linked = loans && loans->findOrInsertLoanCollateral(loanID, propertyID, false);
        });
        return linked;
    }

    // Saves what the test has prepared. Tests that look at hasChanges, or that read from the
    // document's context, call it before the action.
    bool commit()
    {
        bool committed = false;
        context->performBlockAndWait([&] { committed = context->commitChanges(); });
        return committed;
    }

    // A transition that is not listed gets no step to lead to, and said() could not report it. An
    // action that sends a new one needs it added here.
    static constexpr const char* sentTransitions[] = {"associate", "done", "collect", "no-collect", "finished", "success", "failed"};
    QTemporaryDir resources;
};

// ---- Linking new properties and loans ----

TEST_F(AccountSetupFlow, TheCreatedAccountsThatNeedAPartnerAreFoundInOrder)
{
    // Three created accounts, of which only the cabin is left over: it has no loan yet, while the
    // mortgage is tied to the house by the link made here.
    const QString newHouse = newAccount(2, QStringLiteral("Lake Cabin"));
    ASSERT_TRUE(link(mortgageID, houseID));
    // The mortgage secures another property already, checking never takes part.
    ASSERT_NO_FATAL_FAILURE(startAction(ORVOnlineBankingActions::runCheckHasAssociatableAccounts, [&](ORVAccountSetupSessionData& data) {
        data.setCreatedAccounts({newHouse, mortgageID, checkingID});
    }));
    EXPECT_EQ(said().toStdString(), "associate");
    EXPECT_EQ(ORVAccountSetupSessionData(*session).remainingAssociatableAccountIDs(), QStringList{newHouse});
    endFlow();

    // A setup made to create a partner inherited the account being linked: it links nothing.
    const QString newLoan = newAccount(4001, QStringLiteral("Cabin Loan"));
    ASSERT_NO_FATAL_FAILURE(startAction(ORVOnlineBankingActions::runCheckHasAssociatableAccounts, [&](ORVAccountSetupSessionData& data) {
        data.setCreatedAccounts({newLoan});
        data.setCurrentAccountIDToAssociate(houseID);
    }));
    EXPECT_EQ(said().toStdString(), "done");
    EXPECT_TRUE(ORVAccountSetupSessionData(*session).remainingAssociatableAccountIDs().isEmpty());
}

TEST_F(AccountSetupFlow, TheAccountsToLinkAreTakenFromTheLastToTheFirst)
{
    // One account of either kind and no link between them, so both need a partner.
    const QString newHouse = newAccount(2, QStringLiteral("Lake Cabin"));
    const QString newLoan = newAccount(4001, QStringLiteral("Cabin Loan"));
    ASSERT_NO_FATAL_FAILURE(startAction(ORVOnlineBankingActions::runCheckHasAssociatableAccounts, [&](ORVAccountSetupSessionData& data) {
        data.setCreatedAccounts({newHouse, newLoan});
    }));
    EXPECT_EQ(said().toStdString(), "associate");
    const QStringList remaining = ORVAccountSetupSessionData(*session).remainingAssociatableAccountIDs();
    // The list keeps the order of creation. Only the taking below goes from its end.
    EXPECT_EQ(remaining, (QStringList{newHouse, newLoan}));
    endFlow();

    // Takes one account per run: from cabin and loan the loan becomes the current one and the
    // cabin remains. Each flow has a session of its own, so the test hands the remaining list on
    // itself.
    ASSERT_NO_FATAL_FAILURE(startAction(ORVOnlineBankingActions::runProcessAssociatableAccounts,
                                        [&](ORVAccountSetupSessionData& data) { data.setRemainingAssociatableAccountIDs(remaining); }));
    EXPECT_EQ(said().toStdString(), "associate");
    EXPECT_EQ(ORVAccountSetupSessionData(*session).currentAccountIDToAssociate(), newLoan);
    const QStringList rest = ORVAccountSetupSessionData(*session).remainingAssociatableAccountIDs();
    EXPECT_EQ(rest, QStringList{newHouse});
    endFlow();

    // Linked meanwhile, the house still comes next: the list is not looked at again.
    ASSERT_TRUE(link(newLoan, newHouse));
    ASSERT_NO_FATAL_FAILURE(startAction(ORVOnlineBankingActions::runProcessAssociatableAccounts,
                                        [&](ORVAccountSetupSessionData& data) { data.setRemainingAssociatableAccountIDs(rest); }));
    EXPECT_EQ(said().toStdString(), "associate");
    EXPECT_EQ(ORVAccountSetupSessionData(*session).currentAccountIDToAssociate(), newHouse);
    // Taking the last account leaves an empty list, and an empty list is what makes the next run
    // answer "done".
    EXPECT_TRUE(ORVAccountSetupSessionData(*session).remainingAssociatableAccountIDs().isEmpty());
    endFlow();

    ASSERT_NO_FATAL_FAILURE(startAction(ORVOnlineBankingActions::runProcessAssociatableAccounts));
    EXPECT_EQ(said().toStdString(), "done");
}

TEST_F(AccountSetupFlow, ChosenAccountsAreLinkedAndTheLoansLeaveEveryGroup)
{
    // A second loan, so that one property is linked with two in a single run.
    const QString heloc = newAccount(5003, QStringLiteral("Cabin Credit Line"));
    // Both loans in a group of the user's.
    context->performBlockAndWait([&] {
        const auto groups = orvcGroupContextExtension(*context);
        ASSERT_TRUE(groups);
        const auto group = groups->insertNewGroupWithID(QStringLiteral("loans-group"), QStringLiteral("Loans"));
        ASSERT_TRUE(group);
        for (const QString& id : {mortgageID, heloc})
            ASSERT_TRUE(group->insertGroupableObject(context->primaryAccountForId(id), 0));
    });
    // Saved first, so that hasChanges afterwards speaks of the action alone and not of the
    // preparations.
    ASSERT_TRUE(commit());
    // Gives -1 when the account cannot be found, which is thus told apart from an account that is
    // in no group.
    const auto groupsOf = [&](const std::shared_ptr<ORVCAccountingContext>& in, const QString& id) {
        qsizetype count = -1;
        in->performBlockAndWait([&] {
            if (const auto account = in->primaryAccountForId(id))
                count = orvcGroupContextExtension(*in)->groupsContainingObject(*account).size();
        });
        return count;
    };
    // Looked at in the assistant's context only: the document's is read once the links are saved.
    ASSERT_EQ(groupsOf(context, mortgageID), 1);
    ASSERT_EQ(groupsOf(context, heloc), 1);

    // Nothing chosen: nothing linked, nothing committed.
    ASSERT_NO_FATAL_FAILURE(startAction(ORVOnlineBankingActions::runAssociateAccountsTogether,
                                        [&](ORVAccountSetupSessionData& data) { data.setCurrentAccountIDToAssociate(houseID); }));
    EXPECT_EQ(said().toStdString(), "done");
    EXPECT_FALSE(context->hasChanges());
    endFlow();

    // A house with two loans: two collaterals with the house as the asset, in one commit.
    ASSERT_NO_FATAL_FAILURE(startAction(ORVOnlineBankingActions::runAssociateAccountsTogether, [&](ORVAccountSetupSessionData& data) {
        data.setCurrentAccountIDToAssociate(houseID);
        data.setAssociatedAccountIDs({mortgageID, heloc});
    }));
    EXPECT_EQ(said().toStdString(), "done");
    EXPECT_FALSE(context->hasChanges());
    // One entry for each loan that has a collateral. A missing one makes the list shorter, so the
    // comparison covers the number of links as well as the property on each.
    QStringList assets;
    root->performBlockAndWait([&] {
        const auto loans = loanContextExtension(*root);
        for (const QString& id : {mortgageID, heloc})
            if (const auto collateral = loans->findLoanCollateralForLiabilityAccountID(id))
                assets << collateral->assetAccountID();
    });
    EXPECT_EQ(assets, (QStringList{houseID, houseID}));
    // Checked in both contexts: the loans have to leave the group in the assistant's context, and
    // that change has to be saved on into the document's.
    EXPECT_EQ(groupsOf(root, mortgageID), 0);
    EXPECT_EQ(groupsOf(root, heloc), 0);
    EXPECT_EQ(groupsOf(context, mortgageID), 0);
    EXPECT_EQ(groupsOf(context, heloc), 0);
}

TEST_F(AccountSetupFlow, ALoanIsLinkedWithTheChosenProperty)
{
    // The same link from the other side: the loan is the current account and the house the chosen
    // one.
    const QString newLoan = newAccount(4001, QStringLiteral("Cabin Loan"));
    context->performBlockAndWait([&] {
        const auto group = orvcGroupContextExtension(*context)->insertNewGroupWithID(QStringLiteral("g"), QStringLiteral("Loans"));
        ASSERT_TRUE(group && group->insertGroupableObject(context->primaryAccountForId(newLoan), 0));
    });
    ASSERT_TRUE(commit());
    ASSERT_NO_FATAL_FAILURE(startAction(ORVOnlineBankingActions::runAssociateAccountsTogether, [&](ORVAccountSetupSessionData& data) {
        data.setCurrentAccountIDToAssociate(newLoan);
        data.setAssociatedAccountIDs({houseID});
    }));
    EXPECT_EQ(said().toStdString(), "done");
    QString asset;
    qsizetype groups = -1;
    // The collateral is found through the loan and must name the house as its asset. The roles
    // follow the kinds of the accounts, not which of them was the current one.
    root->performBlockAndWait([&] {
        if (const auto collateral = loanContextExtension(*root)->findLoanCollateralForLiabilityAccountID(newLoan))
            asset = collateral->assetAccountID();
        groups = orvcGroupContextExtension(*root)->groupsContainingObject(*root->primaryAccountForId(newLoan)).size();
    });
    EXPECT_EQ(asset, houseID);
    EXPECT_EQ(groups, 0);
}

// ---- Addresses ----

TEST_F(AccountSetupFlow, EachNewPropertyGetsItsAddressTheLaterFirst)
{
    // A second property beside the house of the fixture, so that the order of asking can be seen.
    const QString cabin = newAccount(2, QStringLiteral("Lake Cabin"));
    ASSERT_TRUE(commit());
    ASSERT_NO_FATAL_FAILURE(startAction(ORVOnlineBankingActions::checkShouldCollectAddress, [&](ORVAccountSetupSessionData& data) {
        data.setCreatedAccounts({houseID, checkingID, cabin});
    }));
    EXPECT_EQ(said().toStdString(), "collect");
    const QStringList remaining = ORVAccountSetupSessionData(*session).remainingAccountsThatNeedAddresses();
    // The checking account has dropped out and the two properties keep the order in which they
    // were given.
    EXPECT_EQ(remaining, (QStringList{houseID, cabin}));
    endFlow();
    ASSERT_NO_FATAL_FAILURE(startAction(ORVOnlineBankingActions::checkShouldCollectAddress,
                                        [&](ORVAccountSetupSessionData& data) { data.setCreatedAccounts({checkingID}); }));
    EXPECT_EQ(said().toStdString(), "no-collect");
    endFlow();

    // The cabin is expected first because addresses are taken from the end of the list, as links
    // are. After it only the house remains, and after the house nothing.
    for (const QString& expected : {cabin, houseID}) {
        SCOPED_TRACE(expected.toStdString());
        ASSERT_NO_FATAL_FAILURE(startAction(ORVOnlineBankingActions::runCollectAddressSession, [&](ORVAccountSetupSessionData& data) {
            data.setRemainingAccountsThatNeedAddresses(expected == cabin ? remaining : QStringList{houseID});
        }));
        ORVAccountCollectAddressStep* step = waitFor<ORVAccountCollectAddressStep>();
        ASSERT_TRUE(step);
        // The address screen runs in a session pushed by the action. Its entries are read through
        // the step, while session still means the setup that pushed it.
        ORVAccountSetupSessionData address(*step->session());
        EXPECT_EQ(address.selectedPrimaryAccountID(), expected);
        EXPECT_TRUE(address.likelyMoreScreens());
        EXPECT_TRUE(buttonTitles().contains(QStringLiteral("Continue")));
        QTest::keyClicks(step->form()->streetField(), QStringLiteral("1 Shore Road"));
        ASSERT_TRUE(click(QStringLiteral("Continue")));
        // The pushed session has ended and the action has gone on by itself, after saving.
        EXPECT_EQ(said().toStdString(), "finished");
        EXPECT_EQ(ORVAccountSetupSessionData(*session).remainingAccountsThatNeedAddresses(),
                  expected == cabin ? QStringList{houseID} : QStringList());
        // Stored with the property and committed into the document's context.
        QString street;
        // Read from the document's context, so an address that only reached the assistant's
        // context would not pass.
        root->performBlockAndWait([&] {
            if (const auto record = importContextExtension(*root)->findRealEstateAddressForAccountID(expected, false))
                street = record->street();
        });
        EXPECT_EQ(street.toStdString(), "1 Shore Road");
        endFlow();
    }
    // This action only decides whether there is more to ask: "done" for an empty list, "collect"
    // while a property is left.
    ASSERT_NO_FATAL_FAILURE(startAction(ORVOnlineBankingActions::runProcessAddressCollection));
    EXPECT_EQ(said().toStdString(), "done");
    endFlow();
    ASSERT_NO_FATAL_FAILURE(startAction(ORVOnlineBankingActions::runProcessAddressCollection,
                                        [&](ORVAccountSetupSessionData& data) { data.setRemainingAccountsThatNeedAddresses({houseID}); }));
    EXPECT_EQ(said().toStdString(), "collect");
}

TEST_F(AccountSetupFlow, AFailedCommitAfterTheAddressIsShownAndTheScreenBeforeComesBack)
{
    // The address session is opened normally, and the refusal is arranged only once its screen is
    // filled in.
    ASSERT_NO_FATAL_FAILURE(startAction(ORVOnlineBankingActions::runCollectAddressSession,
                                        [&](ORVAccountSetupSessionData& data) { data.setRemainingAccountsThatNeedAddresses({houseID}); }));
    ORVAccountCollectAddressStep* step = waitFor<ORVAccountCollectAddressStep>();
    ASSERT_TRUE(step);
    QTest::keyClicks(step->form()->streetField(), QStringLiteral("12 Maple Street"));
    // The address reaches the setup's context, which then refuses to be saved.
    context->setReadonly(true);
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(processEventsUntil([this] { return stepIdentifier().endsWith(QStringLiteral("before")) || result.has_value(); }));
    EXPECT_FALSE(result.has_value());
    // The commit's own reason, as the assistant window shows an error.
    EXPECT_EQ(presenter->alerts,
              QStringList{orv::Error(orv::NSCocoaErrorDomain, orv::NSFileWriteNoPermissionError).localizedDescription()});
    // Nothing is lost: the address waits in the setup's context.
    QString street;
    // Looked for in the assistant's context, since the refused commit cannot have brought it to
    // the document's.
    context->performBlockAndWait([&] {
        if (const auto record = importContextExtension(*context)->findRealEstateAddressForAccountID(houseID, false))
            street = record->street();
    });
    EXPECT_EQ(street.toStdString(), "12 Maple Street");
    context->setReadonly(false);
}

// ---- The holdings of an investment account, and the file import ----

class AccountSetupHoldings : public AccountSetupFlow {
protected:
    void SetUp() override
    {
        // The base sets the resource folder first, and write puts the two files below into it.
        AccountSetupFlow::SetUp();
        // A holdings assistant of one screen, under the name by which the action looks for it. Its
        // button sends "finish", which ends the pushed session as "finished" and hands control
        // back to the action.
        ASSERT_NO_FATAL_FAILURE(write(QStringLiteral("orv-costbasis.states"), R"(<?xml version="1.0" encoding="UTF-8"?>
<process rootstep="holdings">
  <step id="holdings" firststep="entry">
    <step id="entry">
      <representedobject type="ORVMAssistantStep"><property key="screen" string="entry"/></representedobject>
      <transition value="finish" end="finished"/>
    </step>
  </step>
</process>
)"));
        ASSERT_NO_FATAL_FAILURE(write(QStringLiteral("orv-costbasis.screens"), R"(<?xml version="1.0" encoding="UTF-8"?>
<layout>
  <screen id="entry" title="Holdings">
    <panel inset="8:8:8:8"><label>Holdings</label></panel>
    <navbutton response="finish" defaultButton="YES">Finish</navbutton>
  </screen>
</layout>
)"));
    }

    // On the holdings screen: a fix-up entered, and an account made in the holdings' context.
    ORVSecurityFixupList enterHoldings(const QString& securityName, bool withLots = true)
    {
        // Leaves marks of two kinds in the pushed session: a fix-up among its entries and an
        // account in its context. After the assistant has been left, the tests look for which of
        // them have reached the setup.
        EXPECT_TRUE(processEventsUntil([this] { return stepIdentifier().endsWith(QStringLiteral("entry")); }));
        ORVMAssistantStep* step = controller->currentAssistantStep();
        const auto holdings = step ? step->session() : nullptr;
        // The current step must belong to the pushed session. An EXPECT lets the function go on,
        // so the check below returns early rather than use a missing session.
        EXPECT_TRUE(holdings && holdings != session);
        if (!holdings || holdings == session)
            return {};
        const auto fixup = std::make_shared<ORVSecurityFixup>();
        fixup->setDisplayName(securityName);
        if (withLots)
            orvSetSessionSecurityFixups(*holdings, {fixup});
        // The holdings work in a context of their own below the setup's. What is inserted here
        // shows up in the setup's context only if the holdings are committed.
        const auto child = orvSessionAccountingContext(*holdings);
        EXPECT_TRUE(child && child != context);
        child->performBlockAndWait([&] {
            const auto currency = child->currencyForCurrencyCode(QStringLiteral("USD"), true);
            // Any object would do as a mark. An account is used because accountsNamed can then
            // count it by its name.
            EXPECT_TRUE(child->insertNewPrimaryAccountOfClass(1001, securityName, currency, true, {}));
        });
        return withLots ? ORVSecurityFixupList{fixup} : ORVSecurityFixupList();
    }
};

TEST_F(AccountSetupHoldings, HoldingsFinishedAreCommittedAndKept)
{
    ASSERT_NO_FATAL_FAILURE(startAction(ORVOnlineBankingActions::runEnterSecurityHoldingsSession));
    const ORVSecurityFixupList entered = enterHoldings(QStringLiteral("Entered Lots"));
    ASSERT_EQ(entered.size(), 1);
    ASSERT_TRUE(click(QStringLiteral("Finish")));
    EXPECT_EQ(said().toStdString(), "finished");
    // The very same fix-up object is expected in the setup's entries, not a copy with the same
    // name.
    EXPECT_EQ(ORVAccountSetupSessionData(*session).securityFixups(), entered);
    // Counted in the setup's context, which shows that the holdings' own context was committed
    // into it.
    EXPECT_EQ(accountsNamed(context, QStringLiteral("Entered Lots")), 1);
}

TEST_F(AccountSetupHoldings, HoldingsFinishedWithoutLotsKeepWhatWasMadeInThem)
{
    // A security made in the lot entry and then left without a lot is the user's all the same.
    ASSERT_NO_FATAL_FAILURE(startAction(ORVOnlineBankingActions::runEnterSecurityHoldingsSession));
    // No fix-up is stored this time, only the account is made. Finishing must still commit the
    // holdings' context, even though there are no lots to hand over.
    EXPECT_TRUE(enterHoldings(QStringLiteral("Made On The Way"), false).isEmpty());
    ASSERT_TRUE(click(QStringLiteral("Finish")));
    EXPECT_EQ(said().toStdString(), "finished");
    EXPECT_TRUE(ORVAccountSetupSessionData(*session).securityFixups().isEmpty());
    EXPECT_EQ(accountsNamed(context, QStringLiteral("Made On The Way")), 1);
}

TEST_F(AccountSetupHoldings, HoldingsBackedOrCancelledOutOfLeaveTheEarlierOnes)
{
    // Two ways of leaving without finishing. They end differently for the setup but must leave the
    // same entries and the same accounts behind.
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "backed out");
        const auto earlier = std::make_shared<ORVSecurityFixup>();
        earlier->setDisplayName(QStringLiteral("Earlier"));
        ASSERT_NO_FATAL_FAILURE(startAction(ORVOnlineBankingActions::runEnterSecurityHoldingsSession,
                                            [&](ORVAccountSetupSessionData& data) { data.setSecurityFixups({earlier}); }));
        ASSERT_EQ(enterHoldings(QStringLiteral("Abandoned Lots")).size(), 1);
        if (cancel) {
            // The cancel takes the whole setup with it, and the end code is 0 and not the 2 of a
            // finished run.
            controller->attemptCancel(nullptr);
            // The cancel passes on to the setup, which ends.
            ASSERT_TRUE(processEventsUntil([this] { return result.has_value(); }));
            EXPECT_EQ(*result, 0);
        } else {
            // Back gives up the pushed session only: the setup is still running and returns to the
            // screen before the action.
            controller->attemptBack(nullptr);
            ASSERT_TRUE(processEventsUntil([this] { return stepIdentifier().endsWith(QStringLiteral("before")) || result.has_value(); }));
            EXPECT_FALSE(result.has_value());
        }
        // The list from before is untouched: the new lots are neither added to it nor put in its
        // place.
        EXPECT_EQ(ORVAccountSetupSessionData(*session).securityFixups(), ORVSecurityFixupList{earlier});
        EXPECT_EQ(accountsNamed(context, QStringLiteral("Abandoned Lots")), 0);
        endFlow();
    }
}

TEST_F(AccountSetupFlow, WithoutTheHoldingsAssistantNothingIsPushed)
{
    // The folder of this fixture has no holdings assistant, so the action has nothing to push. It
    // answers "done", which keeps the setup from getting stuck.
    ASSERT_NO_FATAL_FAILURE(startAction(ORVOnlineBankingActions::runEnterSecurityHoldingsSession));
    EXPECT_EQ(said().toStdString(), "done");
}

TEST_F(AccountSetupFlow, TheFileImportMakesNewAccountsFromTheFileOrAsksForOne)
{
    ASSERT_NO_FATAL_FAILURE(startAction(ORVOnlineBankingActions::runFileImportSessionForAccountSetup));
    // The import runs in a pushed session, recognised by a current step whose session is not the
    // setup's. The wait also stops if the assistant ends.
    ASSERT_TRUE(processEventsUntil([this] {
        ORVMAssistantStep* step = controller->currentAssistantStep();
        return (step && step->session() != session) || result.has_value();
    }));
    const auto import = controller->currentAssistantStep()->session();
    EXPECT_TRUE(import->data().value(QStringLiteral("sourceFileURLs")).toList().isEmpty());
    EXPECT_EQ(import->data().value(QStringLiteral("createsNewAccounts")), QVariant(true));
    // The import works in the setup's own context, unlike the holdings, which get a separate one.
    EXPECT_EQ(orvSessionAccountingContext(*import), context);
    // Compared with the setting as the module reads it, so the test holds whichever way the
    // setting is.
    EXPECT_EQ(import->data().value(QStringLiteral("autoMatchTransfers")),
              QVariant(orvAutoMatchTransfers(ORVOnlineBankingModule::environment().userDefaults())));
}

TEST_F(AccountSetupFlow, TheFileImportIsHandedTheStatementFile)
{
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("statement.qif"));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write("!Type:Bank\nD03/15/2024\nT-12.50\nPGrocer\n^\n");
    // Closed before the assistant starts, so that the whole file is on the disk when it is read.
    written.close();
    ORVMAssistantSessionPtr import;
    // The action is named here as an assistant's file writes it, with the colon at the end, and
    // not through the constant that the other tests use.
    ASSERT_NO_FATAL_FAILURE(startFlow(
        R"(<representedobject type="ORVMAssistantActionStep"><property key="action" string="runFileImportSessionForAccountSetup:"/><property key="screen" string="working"/></representedobject>)",
        [&](ORVAccountSetupSessionData& data) { data.setWebConnectSourceFileURL(QUrl::fromLocalFile(path)); }));
    ASSERT_TRUE(processEventsUntil([&] {
        ORVMAssistantStep* step = controller->currentAssistantStep();
        if (step && step->session() != session)
            import = step->session();
        return import || result.has_value();
    }));
    ASSERT_TRUE(import);
    // The file arrives as a list of one, although the setup holds a single URL.
    EXPECT_EQ(import->data().value(QStringLiteral("sourceFileURLs")).toList(), QVariantList{QUrl::fromLocalFile(path)});
    EXPECT_EQ(import->data().value(QStringLiteral("createsNewAccounts")), QVariant(true));
}

// ---- The statement file from the bank ----

class AccountWebConnect : public AccountSetupFlow {
protected:
    void startWebConnect(const QUrl& site)
    {
        // Opens the file-selection step for a bank with the given web site. An empty URL stands
        // for a bank whose site is not known.
        ASSERT_NO_FATAL_FAILURE(startFlow(
            R"(<representedobject type="ORVAccountWebConnectFileSelectionStep"><property key="screen" string="web-connect"/></representedobject>)",
            [&](ORVAccountSetupSessionData& data) {
                const auto configuration = data.accountConfiguration();
                configuration->setOrganizationName(QStringLiteral("First Bank"));
                configuration->setSiteURL(site);
            }));
        step = waitFor<ORVAccountWebConnectFileSelectionStep>();
        ASSERT_TRUE(step);
        // Copies of downloaded files go below the test's temporary folder, where they can be found
        // and are cleared away, and not into the user's own cache.
        step->setCopiesParentFolder(files.filePath(QStringLiteral("cache")));
    }

    QUrl file(const QString& name, const QByteArray& content)
    {
        // The file is closed, and so fully written, when the function returns. The URL holds the
        // complete path within the temporary folder.
        QFile written(files.filePath(name));
        EXPECT_TRUE(written.open(QIODevice::WriteOnly | QIODevice::Truncate));
        written.write(content);
        return QUrl::fromLocalFile(written.fileName());
    }

    bool drop(const QUrl& url)
    {
        // Goes through the well's own reading of dropped data, so the checks of the content apply.
        // The answer says whether the file was accepted.
        QMimeData data;
        data.setUrls({url});
        return step->form()->fileWell()->readFiles(&data);
    }

    QUrl stored() const { return ORVAccountSetupSessionData(*session).webConnectSourceFileURL(); }

    QTemporaryDir files;
    // Turns null when the step is destroyed, for example after the window is closed, so a later
    // use can be checked.
    QPointer<ORVAccountWebConnectFileSelectionStep> step;
};

TEST_F(AccountWebConnect, ADroppedStatementOfTheThreeKindsIsTakenAndOthersAreRefused)
{
    struct Case {
        const char* name;
        QByteArray content;
        bool taken;
    };
    // "disguised.ofx" has the extension of a statement and the content of a PDF. It is refused, so
    // the name alone does not decide.
    const Case cases[] = {
        {"statement.ofx", setupFlowOFX, true},
        {"a.qif", "!Type:Bank\nD03/15/2024\nT-12.50\nPGrocer\n^\n", true},
        {"b.csv", "Date,Payee,Amount\n2024-03-15,Grocer,-12.50\n", true},
        {"report.pdf", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n", false},
        {"disguised.ofx", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n", false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // Each file gets a new flow: an accepted one moves the assistant on, and the step would no
        // longer be there for the next.
        ASSERT_NO_FATAL_FAILURE(startWebConnect(QUrl()));
        const QUrl url = file(QString::fromLatin1(item.name), item.content);
        EXPECT_EQ(drop(url), item.taken);
        if (item.taken) {
            EXPECT_EQ(said().toStdString(), "success");
            EXPECT_EQ(stored(), url);
        } else {
            // A transition would come through the event queue. The queue is emptied first, so that
            // "still on the same step" means something.
            ASSERT_TRUE(apptest::waitForPostedEvents());
            EXPECT_TRUE(stored().isEmpty());
            EXPECT_EQ(controller->currentAssistantStep(), step.data());
        }
        endFlow();
    }
}

TEST_F(AccountWebConnect, OnlyTheFirstOfSeveralFilesIsTaken)
{
    ASSERT_NO_FATAL_FAILURE(startWebConnect(QUrl()));
    const QUrl first = file(QStringLiteral("first.qif"), "!Type:Bank\n");
    const QUrl second = file(QStringLiteral("second.qif"), "!Type:Bank\n");
    // Two files at once, each acceptable by itself. The second is dropped without a message and
    // the step moves on with the first.
    step->importFiles({first, second});
    EXPECT_EQ(said().toStdString(), "success");
    EXPECT_EQ(stored(), first);
    endFlow();

    // The open panel: the file chosen there, looked at as a dropped one is.
    ASSERT_NO_FATAL_FAILURE(startWebConnect(QUrl()));
    // Either case of each extension is listed, so files whose names are in capitals can be chosen
    // as well on systems that tell the two apart.
    EXPECT_EQ(ORVAccountWebConnectFileSelectionStep::importableNameFilters().value(0).toStdString(),
              "Bank Files (*.qif *.QIF *.ofx *.OFX *.qfx *.QFX *.csv *.CSV)");
    // Answers the open panel in advance. The length is given because the content begins with a
    // zero byte, at which a plain string would end. The name says CSV, but these bytes are not
    // text, so the file is refused.
    presenter->panelAnswers.push_back(file(QStringLiteral("notes.csv"), QByteArray("\x00\x01", 2)));
    ASSERT_TRUE(click(QStringLiteral("Choose File\u2026")));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !presenter->alerts.isEmpty(); }));
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(presenter->alerts, QStringList{QStringLiteral("This file cannot be imported.")});
    // The refusal has left the step usable: the same button opens the panel again and a proper
    // file is taken.
    presenter->panelAnswers.push_back(second);
    ASSERT_TRUE(click(QStringLiteral("Choose File\u2026")));
    EXPECT_EQ(said().toStdString(), "success");
    EXPECT_EQ(stored(), second);
}

TEST_F(AccountWebConnect, WithoutASiteTheBrowserButtonDoesNothing)
{
    const auto sheets = std::make_shared<HoldingSheetPresenter>();
    // From here on sheets are held open instead of being answered, so a browser that was opened by
    // mistake would be seen in the list.
    presenter->showWith = sheets;
    ASSERT_NO_FATAL_FAILURE(startWebConnect(QUrl()));
    EXPECT_EQ(step->form()->websiteLabel()->text().toStdString(),
              "No web site is known for this bank: choose or drop a file you downloaded.");
    // The button can be pressed, and click returns true, but there is no address to open.
    ASSERT_TRUE(click(QStringLiteral("Open Web Site\u2026")));
    EXPECT_FALSE(step->browserWindowController());
    EXPECT_TRUE(sheets->sheets.isEmpty());
    // A site that is no web address opens nothing either.
    endFlow();
    // The second address is not empty but points to a local file. It must not get as far as a
    // browser window either.
    ASSERT_NO_FATAL_FAILURE(startWebConnect(QUrl(QStringLiteral("file:///etc/passwd"))));
    ASSERT_TRUE(click(QStringLiteral("Open Web Site\u2026")));
    EXPECT_FALSE(step->browserWindowController());
    EXPECT_TRUE(sheets->sheets.isEmpty());
    presenter->showWith.reset();
}

TEST_F(AccountWebConnect, ADownloadedStatementEndsTheBrowserAndItsOwnCopyIsImported)
{
    const auto sheets = std::make_shared<HoldingSheetPresenter>();
    presenter->showWith = sheets;
    ASSERT_NO_FATAL_FAILURE(startWebConnect(QUrl(QStringLiteral("https://bank.example/"))));
    EXPECT_EQ(step->form()->websiteLabel()->text().toStdString(), "Your bank's web site: https://bank.example/");
    render(QStringLiteral("account-web-connect"));
    ASSERT_TRUE(click(QStringLiteral("Open Web Site\u2026")));
    ORVWebBrowserWindowController* browser = step->browserWindowController();
    ASSERT_TRUE(browser);
    ASSERT_EQ(sheets->sheets.size(), 1);
    // The browser sheet opens in the size set for it, not in that of the assistant's window.
    EXPECT_EQ(sheets->sheets.first()->size(), QSize(800, 700));
    ASSERT_TRUE(browser->browserViewController());
    EXPECT_TRUE(browser->browserViewController()->ignoreDisplayItemNavigation());
    // The step is converted to its delegate base before the comparison, since a base within an
    // object may have another address than the object itself.
    EXPECT_EQ(browser->browserViewController()->delegate(), static_cast<ORVWebsiteViewControllerDelegate*>(step.data()));

    // The browser hands its file over, then removes it.
    const QUrl downloaded = file(QStringLiteral("statement.ofx"), setupFlowOFX);
    // Tells the step what the browser would tell it after a download, without loading any page.
    step->websiteViewControllerDidDownloadFile(browser->browserViewController(), downloaded);
    // The downloaded file is removed as soon as the call returns. The step must have made its own
    // copy during the call, or there would be nothing left to import.
    ASSERT_TRUE(QFile::remove(downloaded.toLocalFile()));
    // One ending, with the code that belongs to a finished download. A browser left with Cancel
    // ends with -1001.
    EXPECT_EQ(sheets->endings, QList<int>{-1000});
    EXPECT_EQ(said().toStdString(), "success");
    const QUrl taken = stored();
    // What is stored for the import is the copy: it lies in the step's own folder and has the same
    // bytes as the file that is gone.
    EXPECT_NE(taken, downloaded);
    EXPECT_TRUE(taken.toLocalFile().startsWith(step->copiesFolder()));
    QFile copy(taken.toLocalFile());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), setupFlowOFX);
    EXPECT_FALSE(step->browserWindowController());
    // The copy goes when the setup ends.
    const QString folder = step->copiesFolder();
    controller->window()->close();
    ASSERT_TRUE(processEventsUntil([this] { return result.has_value(); }));
    EXPECT_FALSE(QFileInfo::exists(folder));
    presenter->showWith.reset();
}

TEST_F(AccountWebConnect, ARefusedDownloadIsToldAndTheBrowserStaysOpen)
{
    const auto sheets = std::make_shared<HoldingSheetPresenter>();
    presenter->showWith = sheets;
    ASSERT_NO_FATAL_FAILURE(startWebConnect(QUrl(QStringLiteral("https://bank.example/"))));
    ASSERT_TRUE(click(QStringLiteral("Open Web Site\u2026")));
    ORVWebBrowserWindowController* browser = step->browserWindowController();
    ASSERT_TRUE(browser);
    // The length is given because these bytes contain zeros.
    const QUrl program = file(QStringLiteral("setup.exe"), QByteArray("MZ\x90\x00\x03\x00", 6));
    const QUrl huge = file(QStringLiteral("huge.ofx"), setupFlowOFX);
    {
        QFile grow(huge.toLocalFile());
        // The file begins as an acceptable OFX file and is then stretched to 100 × 1024 × 1024 =
        // 104,857,600 bytes. Its name and its beginning are in order, so the size is what gets it
        // refused. The braces close it before it is handed over.
        ASSERT_TRUE(grow.resize(qint64(100) * 1024 * 1024));
    }
    for (const QUrl& refused : {program, huge}) {
        SCOPED_TRACE(refused.fileName().toStdString());
        // Cleared for each file, so that the wait below sees the message about this one and not
        // the one before.
        presenter->alerts.clear();
        step->websiteViewControllerDidDownloadFile(browser->browserViewController(), refused);
        ASSERT_TRUE(apptest::processEventsUntil([&] { return !presenter->alerts.isEmpty(); }));
        EXPECT_EQ(presenter->alerts, QStringList{QStringLiteral("This file cannot be imported.")});
        // No ending recorded and the same browser still there: the user can try another download
        // without opening the site again.
        EXPECT_TRUE(sheets->endings.isEmpty());
        EXPECT_EQ(step->browserWindowController(), browser);
        EXPECT_TRUE(stored().isEmpty());
    }
    // The user leaves the browser with Cancel: it goes, the step stays.
    browser->cancelWindow();
    EXPECT_EQ(sheets->endings, QList<int>{-1001});
    EXPECT_FALSE(step->browserWindowController());
    EXPECT_EQ(controller->currentAssistantStep(), step.data());
    presenter->showWith.reset();
}

// ---- Choosing the existing partners ----

TEST_F(AccountSetupFlow, PartnersAlreadyTiedUpAreOfferedOnlyForALoan)
{
    const QString cabin = newAccount(2, QStringLiteral("Lake Cabin"));
    const QString heloc = newAccount(5003, QStringLiteral("Cabin Credit Line"));
    // The line of credit now has its property. A loan has one property, so it may not be offered
    // again, but the cabin may still secure others.
    ASSERT_TRUE(link(heloc, cabin));
    const auto offered = [](const ORVAccountSelectExistingAccountStep& step) {
        QStringList ids;
        for (const ORVAccountSelection& row : step.accounts())
            ids << row.accountID();
        return ids;
    };
    ORVAssistantSessionFactory factory(environment);
    session = factory.sessionForSelectAssociatableAccounts(houseID, {4001, 5003}, true, {}, &document, context);
    show();
    ORVAccountSelectExistingAccountStep* step = waitFor<ORVAccountSelectExistingAccountStep>();
    ASSERT_TRUE(step);
    // The line of credit is of an allowed class and is missing only because it is tied to the
    // cabin. The mortgage has no property yet.
    EXPECT_EQ(offered(*step), QStringList{mortgageID});
    endFlow();

    session = factory.sessionForSelectAssociatableAccounts(mortgageID, {2}, false, {}, &document, context);
    show();
    step = waitFor<ORVAccountSelectExistingAccountStep>();
    ASSERT_TRUE(step);
    const QStringList forLoan = offered(*step);
    // The cabin is offered even though it already secures the line of credit.
    EXPECT_TRUE(forLoan.contains(cabin));
    EXPECT_TRUE(forLoan.contains(houseID));
    // The first by name only: "Lake Cabin" before "Maple Street House".
    EXPECT_EQ(ORVAccountSetupSessionData(*session).selectedAccountIDs(), QSet<QString>{cabin});
}

// A house's partners are every debt it may secure: a liability or a loan kept before is offered
// beside the mortgage, so it can be linked as it is.
TEST_F(AccountSetupFlow, AHousesPartnersIncludeLiabilitiesAndLoansKeptBefore)
{
    const QString owed = newAccount(3000, QStringLiteral("Owed To Builder"));
    const QString loan = newAccount(4000, QStringLiteral("Family Loan"));
    const QString card = newAccount(5001, QStringLiteral("Store Card"));
    // Started through the action and not through the factory, because the classes the action
    // allows are what is being looked at.
    ASSERT_NO_FATAL_FAILURE(startAction(ORVOnlineBankingActions::runAssociateAccountSession,
                                        [&](ORVAccountSetupSessionData& data) { data.setCurrentAccountIDToAssociate(houseID); }));
    ORVAccountSelectExistingAccountStep* step = waitFor<ORVAccountSelectExistingAccountStep>();
    ASSERT_TRUE(step);
    QStringList offered;
    for (const ORVAccountSelection& row : step->accounts())
        offered << row.accountID();
    EXPECT_TRUE(offered.contains(mortgageID));
    EXPECT_TRUE(offered.contains(owed));
    EXPECT_TRUE(offered.contains(loan));
    EXPECT_FALSE(offered.contains(card)) << "a card secures no house";
}

TEST_F(AccountSetupFlow, APartnerMadeInTheNestedSetupIsTickedBesideTheEarlierOnes)
{
    const QString heloc = newAccount(5003, QStringLiteral("Cabin Credit Line"));
    ORVAssistantSessionFactory factory(environment);
    // The mortgage is passed as already selected. That takes the place of the usual start for a
    // property, in which every offered loan is ticked.
    session = factory.sessionForSelectAssociatableAccounts(houseID, {4001, 5003}, true, {mortgageID}, &document, context);
    ORVAccountSetupSessionData(*session).setAssociatedAccountIDs({mortgageID});
    show();
    ORVAccountSelectExistingAccountStep* step = waitFor<ORVAccountSelectExistingAccountStep>();
    ASSERT_TRUE(step);
    // Chosen before: only the mortgage is ticked.
    EXPECT_EQ(ORVAccountSetupSessionData(*session).selectedAccountIDs(), QSet<QString>{mortgageID});
    ASSERT_TRUE(click(QStringLiteral("Add New Account\u2026")));
    ASSERT_TRUE(waitFor<ORVAccountTypeStep>());
    // Add New Account opens a complete setup on top of this assistant. Its session has entries of
    // its own, which are read through nestedData.
    const auto nested = controller->currentAssistantStep()->session();
    ASSERT_TRUE(nested && nested != session);
    ORVAccountSetupSessionData nestedData(*nested);
    // Every debt a house may secure, a mortgage first.
    EXPECT_EQ(nestedData.allowedAccountClasses(), (QSet<quint64>{4001, 5003, 3000, 4000, 4002, 4003}));
    // The allowed kinds are a set and have no order, so the proposed kind comes from the
    // configuration: a mortgage instead of the usual checking account.
    EXPECT_EQ(nestedData.accountConfiguration()->accountClass(), 4001u);
    // The nested setup made a mortgage, and an account of a class it does not allow.
    const QString newLoan = newAccount(4001, QStringLiteral("New Cabin Loan"));
    const QString stray = newAccount(1001, QStringLiteral("Stray Checking"));
    // The nested setup is not clicked through. Its result is entered as though it had made both
    // accounts, and the filter must let only the mortgage pass.
    nestedData.setCreatedAccounts({newLoan, stray});
    EXPECT_EQ(ORVAccountSelectExistingAccounts::createdPartnerIDs(*nested), QStringList{newLoan});
    (void)controller->popSession(ORVMAssistantSessionEndCodeFinished, QStringLiteral("finished"), QVariant());
    // The same step object is back on the screen with its list renewed. The new loan joins the
    // earlier tick instead of replacing it, and the line of credit, which nobody chose, stays
    // unticked.
    ASSERT_EQ(waitFor<ORVAccountSelectExistingAccountStep>(), step);
    EXPECT_EQ(ORVAccountSetupSessionData(*session).selectedAccountIDs(), (QSet<QString>{mortgageID, newLoan}));
    QStringList ticked;
    for (const ORVAccountSelection& row : step->accounts())
        if (row.selected())
            ticked << row.accountID();
    EXPECT_EQ(ticked.size(), 2);
    EXPECT_FALSE(ticked.contains(heloc));
    EXPECT_FALSE(ticked.contains(stray));
}

// An account that cannot be found counts as class 0: one tick, no filter, an unrestricted setup.
TEST_F(AccountSetupFlow, AnAccountThatCannotBeFoundIsLinkedLikeAnyOther)
{
    ORVAssistantSessionFactory factory(environment);
    session = factory.sessionForSelectAssociatableAccounts(QStringLiteral("no-such-account"), {}, false, {}, &document, context);
    // The entry is removed entirely, so the step meets a session without any filter and not one
    // with an empty list.
    session->data().remove(QStringLiteral("allowedAccountClasses"));
    show();
    ORVAccountSelectExistingAccountStep* step = waitFor<ORVAccountSelectExistingAccountStep>();
    ASSERT_TRUE(step);
    EXPECT_FALSE(step->allowsMultipleSelection());
    ASSERT_GT(step->accounts().size(), 1);
    // Several accounts are offered but only one is ticked, as for a loan. Here the rule comes from
    // the missing class.
    EXPECT_EQ(ORVAccountSetupSessionData(*session).selectedAccountIDs().size(), 1);
    ASSERT_TRUE(click(QStringLiteral("Add New Account\u2026")));
    ASSERT_TRUE(waitFor<ORVAccountTypeStep>());
    const auto nested = controller->currentAssistantStep()->session();
    ASSERT_TRUE(nested && nested != session);
    // The absence of a filter is passed on as absence: the nested setup has no such entry at all,
    // so it may create any kind.
    EXPECT_FALSE(nested->data().contains(QStringLiteral("allowedAccountClasses")));
    // The configuration is a fresh one of the setup's own (a checking account), not a partner's.
    EXPECT_EQ(ORVAccountSetupSessionData(*nested).accountConfiguration()->accountClass(), 1001u);
}

// ---- End to end: a house set up by hand, linked with its mortgage, and its address ----

TEST_F(AccountSetupFlow, AHouseSetUpByHandIsLinkedWithItsMortgageAndGetsItsAddress)
{
    // A second loan that the user will untick, to show that the link follows the ticks and not the
    // offer.
    const QString heloc = newAccount(5003, QStringLiteral("Home Equity Line"));
    context->performBlockAndWait([&] {
        const auto group = orvcGroupContextExtension(*context)->insertNewGroupWithID(QStringLiteral("g"), QStringLiteral("Loans"));
        ASSERT_TRUE(group && group->insertGroupableObject(context->primaryAccountForId(mortgageID), 0));
    });
    // Saved before the setup starts, so that the loan's group exists in the document's context as
    // well and its removal there can be seen.
    ASSERT_TRUE(commit());
    ASSERT_NO_FATAL_FAILURE(startSetup());
    ORVAccountTypeStep* type = waitFor<ORVAccountTypeStep>();
    ASSERT_TRUE(type);
    // This type leads straight to the manual information, without the list of institutions that
    // reachManualInformation goes through.
    type->setAccountType(1);
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ORVAccountManualInfoStep* info = waitFor<ORVAccountManualInfoStep>();
    ASSERT_TRUE(info);
    const int realEstate = info->accountClassesPopup()->findText(QStringLiteral("Real Estate"));
    ASSERT_GE(realEstate, 0);
    info->accountClassesPopup()->setCurrentIndex(realEstate);
    info->nameField()->selectAll();
    QTest::keyClicks(info->nameField(), QStringLiteral("Home"));
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(waitFor<ORVAccountManualBalanceStep>());
    ASSERT_TRUE(click(QStringLiteral("Create Account")));

    // The account is already saved when the question comes, and its name in the text is the one
    // typed two screens before.
    ORVAccountLinkToAssetOptionsStep* question = waitFor<ORVAccountLinkToAssetOptionsStep>();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->associateAccountDescription().toStdString(),
              "Does your \u201cHome\u201d account have a mortgage or home equity line of credit (HELOC) associated with it?");
    render(QStringLiteral("account-setup-link-question"));
    // The id is noted now, from the setup's own session, and is used at the end to find the link
    // and the address.
    const QString house = orvSessionCreatedAccounts(*session).value(0);
    ASSERT_FALSE(house.isEmpty());
    ASSERT_TRUE(click(QStringLiteral("Link Accounts")));

    ORVAccountSelectExistingAccountStep* select = waitFor<ORVAccountSelectExistingAccountStep>();
    ASSERT_TRUE(select);
    EXPECT_TRUE(select->allowsMultipleSelection());
    render(QStringLiteral("account-setup-link-list-house"));
    // Only the mortgage stays ticked.
    for (int row = 0; row < select->accounts().size(); ++row)
        if (select->accounts().at(row).accountID() == heloc)
            select->listView()->toggleTick(row);
    // Read from the session of the step on the screen, since this list runs in a session pushed by
    // the setup.
    EXPECT_EQ(ORVAccountSetupSessionData(*select->session()).selectedAccountIDs(), QSet<QString>{mortgageID});
    ASSERT_TRUE(click(QStringLiteral("Link Accounts")));

    // The address follows the link without any further choice, because the new account is a
    // property.
    ORVAccountCollectAddressStep* address = waitFor<ORVAccountCollectAddressStep>();
    ASSERT_TRUE(address);
    EXPECT_EQ(screenTitle().toStdString(), "Address for \u201cHome\u201d");
    QTest::keyClicks(address->form()->streetField(), QStringLiteral("5 Elm Street"));
    render(QStringLiteral("account-setup-address"));
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(processEventsUntil([this] { return result.has_value(); }));
    EXPECT_EQ(*result, 2);

    QString asset;
    QString street;
    qsizetype groups = -1;
    // Starts as the wrong answer, like the -1 above it, so that a block that never ran fails the
    // test.
    bool helocLinked = true;
    // Everything is read from the document's context in the end: the link to the new house, the
    // loan left alone, the emptied group and the address. Nothing may be waiting unsaved in the
    // assistant's context.
    root->performBlockAndWait([&] {
        const auto loans = loanContextExtension(*root);
        if (const auto collateral = loans->findLoanCollateralForLiabilityAccountID(mortgageID))
            asset = collateral->assetAccountID();
        helocLinked = bool(loans->findLoanCollateralForLiabilityAccountID(heloc));
        groups = orvcGroupContextExtension(*root)->groupsContainingObject(*root->primaryAccountForId(mortgageID)).size();
        if (const auto record = importContextExtension(*root)->findRealEstateAddressForAccountID(house, false))
            street = record->street();
    });
    EXPECT_EQ(asset, house);
    EXPECT_FALSE(helocLinked);
    EXPECT_EQ(groups, 0);
    EXPECT_EQ(street.toStdString(), "5 Elm Street");
}
} // namespace

// The address screen's countries read as a person looks for one: by name in the locale's order
// (not the codes' order, which put Andorra before the United Arab Emirates and Afghanistan).
TEST(AccountSetupForms, TheCountriesAreInTheOrderOfTheirNames)
{
    const QList<ORVAccountSetupChoice> countries = ORVAccountSetupForms::countries(QStringLiteral("en_US"));
    ASSERT_GT(countries.size(), 200);
    // Gives the position of a country by its code, or -1 if it is missing. The -1 is written as
    // qsizetype because both returns of the lambda must have the same type.
    const auto at = [&](const char* code) {
        for (qsizetype index = 0; index < countries.size(); ++index)
            if (countries.at(index).code == QLatin1String(code))
                return index;
        return qsizetype(-1);
    };
    // A missing country would have position -1 and count as coming before every other. Afghanistan
    // is therefore checked to be in the list before its position is compared.
    ASSERT_GE(at("AF"), 0);
    EXPECT_EQ(countries.first().title, QStringLiteral("Afghanistan"));
    EXPECT_LT(at("AF"), at("AD")) << "Afghanistan before Andorra";
    EXPECT_LT(at("AD"), at("AE")) << "Andorra before the United Arab Emirates";
    EXPECT_LT(at("GB"), at("US")) << "United Kingdom before United States";
    EXPECT_GT(at("AE"), at("UG")) << "United Arab Emirates after Uganda";
    // A collator of the test's own for the same locale, so the order is judged by the rules of
    // English and not by character codes.
    QCollator english{QLocale(QStringLiteral("en_US"))};
    english.setCaseSensitivity(Qt::CaseInsensitive);
    // Compares each name with the one before it, which covers the whole list. Two names that the
    // collator holds to be equal may stand in either order.
    for (qsizetype index = 1; index < countries.size(); ++index)
        EXPECT_LE(english.compare(countries.at(index - 1).title, countries.at(index).title), 0)
            << qPrintable(countries.at(index - 1).title) << " before " << qPrintable(countries.at(index).title);
}
