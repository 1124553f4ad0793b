/*
 * Checks how the accounts found in an import file get their destination accounts in the user's
 * document. Candidates are gathered from the accounting context, offered by a single-account or a
 * several-accounts step, and stored in the session as import account specs bound to an account ID,
 * or left without one when the import is to make a new account. The store functions return an
 * outcome, and the steps turn a refusal into an alert and store nothing. Tests therefore look at
 * three places: the alerts recorded by the scripted presenter, the selected specs in the session,
 * and the specs themselves.
 */
#include "ImportExport/Presenters/ORVQIFExportBuilder.h"

#include "ExportTestBook.h"

#include "ImportExport/Controllers/ORVFileImportAccountSelectionSteps.h"
#include "ImportExport/Controllers/ORVFileImportAssistantActions.h"
#include "ImportExport/Presenters/ORVFileImportDestinations.h"
#include "ImportExport/Presenters/ORVFileImportParseOutcomes.h"
#include "ImportExport/Presenters/ORVImportAccountMatcher.h"
#include "ImportExport/Views/ORVImportAccountChoiceViews.h"

#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "ImportExport/Presenters/ORVFileImportStatementAccounts.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Import/ORVCAccountingOFXImporter.h"
#include "BankServices/OFX/ORVCOFXStatement.h"
#include "BankServices/QIF/ORVCQIFAccount.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "platform/UserDefaults.h"
#include "platform/format/Locale.h"
#include "platform/store/ManagedObjectContext.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <iostream>

namespace {

using exporttest::QIFExportBook;

// Adds an assistant session and a scripted sheet presenter to the export test book, whose accounts
// serve as destinations. The presenter stands in as the shared one, so alerts raised by a step are
// recorded in a list and answered from alertAnswers.
class FileImportDestinations : public QIFExportBook {
protected:
    // The base class goes first, because the session is given the accounting context that the book
    // sets up.
    void SetUp() override
    {
        QIFExportBook::SetUp();
        previous = ORVMSheetPresenter::setShared(presenter);
        session = ORVMAssistantSession::create(QUrl(), QUrl());
        orvSetSessionAccountingContext(*session, context);
    }
    // Undoes SetUp in reverse: the earlier presenter comes back and the session lets go of the
    // context before the book is taken down.
    void TearDown() override
    {
        ORVMSheetPresenter::setShared(previous);
        session.reset();
        QIFExportBook::TearDown();
    }

    // Gives null for an account that is not a primary account. The tests compare the resulting
    // pointers, so they check for the very same account object, not for an equal name.
    static ORVImportAccountRef primary(const exporttest::AccountRef& account)
    {
        return std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(account);
    }
    // Account properties are read inside perform(). The list is used right after the call, so
    // perform() has to finish the block before it returns.
    QStringList names(const QList<ORVImportAccountRef>& accounts)
    {
        QStringList names;
        perform([&] {
            for (const ORVImportAccountRef& account : accounts)
                names << account->name();
        });
        return names;
    }
    // Makes a file account with no currency and no import data. Class 0 gives one of no known
    // kind, for which no candidates are found.
    ORVCAccountingImportAccountSpecRef fileSpec(quint64 accountClass, const char* name)
    {
        return ORVCAccountingImportAccountSpec::makeWithAccountClass(accountClass, QString::fromUtf8(name), QString(), {});
    }
    QString idOf(const exporttest::AccountRef& account)
    {
        QString id;
        perform([&] { id = account->uniqueId(); });
        return id;
    }

    // Created with the fixture object, so it exists by the time SetUp installs it.
    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previous;
    ORVMAssistantSessionPtr session;
};

TEST_F(FileImportDestinations, ACheckingCSVOffersEveryCompatibleClassTheMultipleStepTheSameTypeOnly)
{
    QList<ORVImportAccountRef> single;
    QList<ORVImportAccountRef> sameType;
    perform([&] {
        // The last argument is the only difference between the calls: false is the wide choice of
        // the single step, true limits it to the same type.
        single = orvImportCandidateAccounts(*context, ORVCAccountClassChecking, false);
        sameType = orvImportCandidateAccounts(*context, ORVCAccountClassChecking, true);
    });
    // The names come out in alphabetical order. The pop-up tests below rely on that when they pick
    // an entry by its index.
    EXPECT_EQ(names(single), (QStringList{"Brokerage", "Checking", "Girokonto", "Savings", "Visa"}));
    // Same type: the card (a liability) is left out; the investment upgrade still brings the brokerage.
    EXPECT_EQ(names(sameType), (QStringList{"Brokerage", "Checking", "Girokonto", "Savings"}));
}

TEST_F(FileImportDestinations, PreferredAccountOrTheFirstCandidate)
{
    ORVFileImportSessionData data(*session);
    // An empty tabular document is enough to have accounts offered, although no file account is
    // set.
    data.setTabularDataDocument(std::make_shared<ORVCTabularDataDocument>());
    data.setSelectedAccountID(idOf(savings));
    ORVSingleAccountChoice choice;
    perform([&] { choice = orvSingleAccountChoice(data, *context); });
    EXPECT_EQ(choice.selectedAccount, primary(savings));

    // Not a candidate: the first account of the file account's own class, not the first by name.
    data.setSelectedAccountID(idOf(food));
    perform([&] { choice = orvSingleAccountChoice(data, *context); });
    // "Brokerage" stands first in the sorted candidates, so getting "Checking" shows that the
    // class decides and not the position.
    EXPECT_EQ(names({choice.selectedAccount}), QStringList{"Checking"});
    EXPECT_FALSE(choice.newAccountChosen);

    // Neither an import account nor a tabular document: nothing to offer.
    data.setTabularDataDocument(nullptr);
    perform([&] { choice = orvSingleAccountChoice(data, *context); });
    EXPECT_TRUE(choice.accounts.isEmpty());
    EXPECT_FALSE(choice.selectedAccount);
}

TEST_F(FileImportDestinations, SingleStepBindsByTheKindOfFile)
{
    // The kinds of file are tried in a fixed order: a tabular document first, then a QIF document,
    // then the plain file accounts. The cases below add documents to the same session data step by
    // step, so each one also shows which kind wins over those already there.
    ORVFileImportSessionData data(*session);
    const ORVCAccountingImportAccountSpecRef spec = fileSpec(ORVCAccountClassChecking, "statement");
    data.setFileImportAccountSpecs(ORVImportAccountSpecList{spec});

    // OFX: the file's import account bound to the account.
    ORVDestinationOutcome outcome{};
    perform([&] { outcome = orvStoreSingleAccountSelection(data, primary(euros)); });
    EXPECT_EQ(outcome, ORVDestinationOutcome::Continue);
    EXPECT_EQ(data.selectedFileImportAccountSpecs(), std::optional<ORVImportAccountSpecList>(ORVImportAccountSpecList{spec}));
    EXPECT_EQ(spec->accountID(), idOf(euros));
    // On this path the currency stays empty; it is filled in only for a QIF file, as the next case
    // shows.
    EXPECT_TRUE(spec->accountCurrencyCode().isEmpty());

    // QIF with accounts: also the account's currency.
    auto qif = std::make_shared<ORVCQIFDocument>();
    // Leaves the document with one account, which is what sets this case apart from the empty QIF
    // document further down.
    qif->findAccountWithName(QStringLiteral("Checking"), true);
    data.setQIFDocument(qif);
    perform([&] { outcome = orvStoreSingleAccountSelection(data, primary(euros)); });
    EXPECT_EQ(spec->accountCurrencyCode(), QStringLiteral("EUR"));

    // A QIF document without accounts goes on, storing nothing.
    data.setQIFDocument(std::make_shared<ORVCQIFDocument>());
    // Takes away what the case before stored, so that finding nothing afterwards proves this call
    // stored nothing.
    data.setSelectedFileImportAccountSpecs(std::nullopt);
    perform([&] { outcome = orvStoreSingleAccountSelection(data, primary(checking)); });
    EXPECT_EQ(outcome, ORVDestinationOutcome::Continue);
    EXPECT_FALSE(data.selectedFileImportAccountSpecs().has_value());
    // ... also when the document offers it no account, so nothing is chosen.
    outcome = ORVDestinationOutcome::NoAccountSelected;
    // The outcome was set to the opposite value just before, so Continue can only come from this
    // call.
    perform([&] { outcome = orvStoreSingleAccountSelection(data, nullptr); });
    EXPECT_EQ(outcome, ORVDestinationOutcome::Continue);
    EXPECT_FALSE(data.selectedFileImportAccountSpecs().has_value());

    // A tabular document decides first: a new import account for the account carrying the document.
    auto tabular = std::make_shared<ORVCTabularDataDocument>();
    data.setTabularDataDocument(tabular);
    perform([&] { outcome = orvStoreSingleAccountSelection(data, primary(checking)); });
    const ORVImportAccountSpecList stored = data.selectedFileImportAccountSpecs().value_or(ORVImportAccountSpecList());
    ASSERT_EQ(stored.size(), 1);
    // The file's own spec is not reused here, even though it is still in the session data.
    EXPECT_NE(stored.first(), spec);
    EXPECT_EQ(stored.first()->accountID(), idOf(checking));
    // The new spec carries the same document object, which is how the rows reach the import later.
    EXPECT_EQ(stored.first()->importAccountData().get<ORVCTabularDataDocument>(), tabular);
    // ... and needs an account, whatever the QIF document holds.
    perform([&] { outcome = orvStoreSingleAccountSelection(data, nullptr); });
    EXPECT_EQ(outcome, ORVDestinationOutcome::NoAccountSelected);
}

// The currency of the account a QIF file without an account header makes.
TEST_F(FileImportDestinations, TheQIFDefaultAccountsCurrencyIsTheLocalesElseTheFirstAccounts)
{
    // The expected code is read from the book instead of being written out, so the test does not
    // depend on which account comes first.
    QString firstAccountCurrency;
    perform([&] {
        const auto accounts = context->orderedActiveSourceAccounts();
        // Inside the block a failed ASSERT returns from the lambda only; the test body goes on
        // after perform().
        ASSERT_FALSE(accounts.isEmpty());
        firstAccountCurrency = accounts.first()->currency()->code();
    });
    // The locale is passed in, so the result does not depend on the machine. The currency is
    // looked for in three places in turn: the locale, the first active account, then the first
    // currency of the document.
    EXPECT_EQ(ORVFileImportParseOutcomes::defaultQIFCurrencyCode(context, QStringLiteral("de_DE")), QStringLiteral("EUR"));
    EXPECT_EQ(ORVFileImportParseOutcomes::defaultQIFCurrencyCode(context, QStringLiteral("en_GB")), QStringLiteral("GBP"));
    // A locale naming no country (as C and POSIX do) names no currency: the first active account's.
    ASSERT_TRUE(orv::Locale::currencyCode(QStringLiteral("en")).isEmpty());
    EXPECT_EQ(ORVFileImportParseOutcomes::defaultQIFCurrencyCode(context, QStringLiteral("en")), firstAccountCurrency);
    EXPECT_FALSE(firstAccountCurrency.isEmpty());

    // A document without accounts: its first currency.
    perform([&] {
        // Removing the active accounts takes away the second source, so only the document's
        // currencies are left to fall back on.
        for (const auto& account : context->orderedActiveSourceAccounts())
            moc()->deleteObject(account);
    });
    QString firstCurrency;
    perform([&] {
        // Confirms that the deletion has taken effect before the fallback is tried.
        ASSERT_TRUE(context->orderedActiveSourceAccounts().isEmpty());
        const auto currencies = ORVCAccountingCurrency::orderedCurrenciesForManagedObjectContext(*moc());
        ASSERT_FALSE(currencies.isEmpty());
        firstCurrency = currencies.first()->code();
    });
    EXPECT_EQ(ORVFileImportParseOutcomes::defaultQIFCurrencyCode(context, QStringLiteral("en")), firstCurrency);
    EXPECT_FALSE(firstCurrency.isEmpty());
}

TEST_F(FileImportDestinations, SingleStepWithoutAnAccountAlertsAndStays)
{
    // A temporary session data object is enough, because the value is kept in the session and not
    // in the object. Class 0 leaves neither a candidate nor a new account to offer, so the pop-up
    // is disabled.
    ORVFileImportSessionData(*session).setFileImportAccountSpecs(ORVImportAccountSpecList{fileSpec(0, "unknown kind")});
    auto step = std::make_shared<ORVFileImportAccountSelectionStep>(QVariantMap());
    step->setSession(session);
    step->loadAccounts();
    EXPECT_TRUE(step->accounts().isEmpty());
    EXPECT_FALSE(step->choiceView()->popUp()->isEnabled());
    // Nothing is chosen, so going on has to end in the alert with no selection stored.
    step->continueForward();
    EXPECT_EQ(presenter->alerts, QStringList{"No Destination Account Selected"});
    EXPECT_FALSE(ORVFileImportSessionData(*session).selectedFileImportAccountSpecs().has_value());
    step->setSession(nullptr);
}

// A document without any account: the screen offers the new account in place of asking for one
// to be added first, and going on binds the file's account to it.
TEST_F(FileImportDestinations, SingleStepOfADocumentWithoutAccountsOffersTheNewAccountAndPicture)
{
    perform([&] {
        for (const auto& account : context->orderedActiveSourceAccounts())
            moc()->deleteObject(account);
    });
    // The known class makes the difference from the test above: the import can make a checking
    // account, but not one of class 0.
    ORVFileImportSessionData(*session).setFileImportAccountSpecs(ORVImportAccountSpecList{fileSpec(ORVCAccountClassChecking, "Main")});
    auto step = std::make_shared<ORVFileImportAccountSelectionStep>(QVariantMap());
    step->setSession(session);
    step->loadAccounts();
    ORVImportAccountChoiceView* view = step->choiceView();
    EXPECT_TRUE(step->accounts().isEmpty());
    EXPECT_TRUE(step->newAccountChosen());
    EXPECT_TRUE(view->noAccountNote()->isHidden());
    EXPECT_FALSE(view->popUp()->isHidden());
    // Only the beginning is compared, as the file account names no currency and the one in the
    // parentheses depends on the locale.
    EXPECT_TRUE(view->popUp()->currentText().startsWith(QStringLiteral("New Account “Main” (")))
        << view->popUp()->currentText().toStdString();
    // Takes the larger of the two heights, so that text wrapped at a width of 480 is not cut off
    // in the picture.
    view->resize(480, qMax(view->sizeHint().height(), view->heightForWidth(480)));
    apptest::renderWidget(view, QStringLiteral("ImportExport/destination-no-account-in-document"));

    step->continueForward();
    EXPECT_TRUE(presenter->alerts.isEmpty());
    const ORVImportAccountSpecList stored =
        ORVFileImportSessionData(*session).selectedFileImportAccountSpecs().value_or(ORVImportAccountSpecList());
    ASSERT_EQ(stored.size(), 1);
    // An empty account ID together with a currency is how a spec asks for a new account.
    EXPECT_TRUE(stored.first()->accountID().isEmpty());
    EXPECT_FALSE(stored.first()->accountCurrencyCode().isEmpty());
    step->setSession(nullptr);
}

// A statement goes only into an account of its own currency (CURDEF); amounts are never converted.
TEST_F(FileImportDestinations, AStatementInAnotherCurrencyIsRefusedForTheAccountWithNothingStored)
{
    // One statement currency tried against the savings account, which keeps USD. The lower-case
    // "eur" is shown as EUR in the message, and an empty currency counts as no conflict.
    struct Case {
        const char* statementCurrency;
        QString refusal; // empty: the account takes the statement
    };
    for (const Case& entry :
         {Case{"BRL", QStringLiteral("The file's statement is in BRL; the account “Savings” keeps USD.")},
          Case{"eur", QStringLiteral("The file's statement is in EUR; the account “Savings” keeps USD.")}, Case{"USD", {}}, Case{"", {}}}) {
        // Each case gets its own session and an empty alert list, so a selection or alert from the
        // case before cannot satisfy the checks.
        session = ORVMAssistantSession::create(QUrl(), QUrl());
        orvSetSessionAccountingContext(*session, context);
        presenter->alerts.clear();
        ORVCAccountingImportAccountSpecRef spec = ORVCAccountingImportAccountSpec::makeWithAccountClass(
            ORVCAccountClassSavings, QStringLiteral("Reserve"), QString::fromUtf8(entry.statementCurrency), {});
        ORVFileImportSessionData(*session).setFileImportAccountSpecs(ORVImportAccountSpecList{spec});
        auto step = std::make_shared<ORVFileImportAccountSelectionStep>(QVariantMap());
        step->setSession(session);
        step->loadAccounts();
        // Picks the account directly, so the currency check is tested apart from the default the
        // step would choose.
        step->setSelectedAccount(primary(savings));
        step->continueForward();
        const auto stored = ORVFileImportSessionData(*session).selectedFileImportAccountSpecs();
        if (entry.refusal.isEmpty()) {
            EXPECT_TRUE(presenter->alerts.isEmpty()) << entry.statementCurrency;
            ASSERT_TRUE(stored.has_value()) << entry.statementCurrency;
            EXPECT_EQ(stored->value(0)->accountID(), idOf(savings));
        } else {
            EXPECT_EQ(presenter->alerts, QStringList{entry.refusal}) << entry.statementCurrency;
            EXPECT_FALSE(stored.has_value()) << entry.statementCurrency;
            EXPECT_TRUE(spec->accountID().isEmpty()) << entry.statementCurrency << ": the statement stays unbound";
        }
        step->setSession(nullptr);
    }

    // The same on the several-accounts screen: one refused row refuses the whole choice.
    session = ORVMAssistantSession::create(QUrl(), QUrl());
    orvSetSessionAccountingContext(*session, context);
    // The first row fits its account and the second does not: USD goes into a USD account, BRL
    // does not.
    const ORVImportAccountSpecList specs = {
        ORVCAccountingImportAccountSpec::makeWithAccountClass(ORVCAccountClassChecking, QStringLiteral("Main"), QStringLiteral("USD"), {}),
        ORVCAccountingImportAccountSpec::makeWithAccountClass(ORVCAccountClassSavings, QStringLiteral("Reserve"), QStringLiteral("BRL"),
                                                              {})};
    QList<std::shared_ptr<ORVImportAccountMatcher>> matchers;
    perform([&] { matchers = orvMakeImportAccountMatchers(specs, *context); });
    ASSERT_EQ(matchers.size(), 2);
    matchers.at(0)->setSelectedAccount(primary(checking));
    matchers.at(1)->setSelectedAccount(primary(savings));
    ORVFileImportSessionData data(*session);
    QString refusal;
    ORVDestinationOutcome outcome = ORVDestinationOutcome::Continue;
    // The reason for the refusal comes back through the last argument, next to the outcome, and
    // names the file's currency and the account.
    perform([&] { outcome = orvStoreMultipleAccountSelection(data, matchers, *context, &refusal); });
    EXPECT_EQ(outcome, ORVDestinationOutcome::CurrencyMismatch);
    EXPECT_EQ(refusal, QStringLiteral("The file's statement is in BRL; the account “Savings” keeps USD."));
    // The fitting "Main" row is not stored either, so a refused choice never leaves half a
    // selection behind.
    EXPECT_FALSE(data.selectedFileImportAccountSpecs().has_value());
}

TEST_F(FileImportDestinations, SingleStepPopUpChoosesAndPicture)
{
    ORVFileImportSessionData data(*session);
    data.setTabularDataDocument(std::make_shared<ORVCTabularDataDocument>());
    data.setSelectedAccountID(idOf(checking));
    auto step = std::make_shared<ORVFileImportAccountSelectionStep>(QVariantMap());
    step->setSession(session);
    step->loadAccounts();
    ORVImportAccountChoiceView* view = step->choiceView();
    EXPECT_EQ(view->popUp()->currentText(), QStringLiteral("Checking"));
    view->resize(view->sizeHint());
    apptest::renderWidget(view, QStringLiteral("ImportExport/destination-single"));
    // The list of choices opens in a window of its own, so it is shown, drawn through that window
    // and hidden again before the test goes on.
    view->popUp()->showPopup();
    apptest::renderWidget(view->popUp()->view()->window(), QStringLiteral("ImportExport/destination-single-choices"));
    view->popUp()->hidePopup();

    // Index 3 is "Savings" in the sorted list Brokerage, Checking, Girokonto, Savings, Visa.
    // Setting the index from code does not send activated(), which Qt keeps for the user's own
    // choice, so the test emits it to reach the step.
    view->popUp()->setCurrentIndex(3);
    emit view->popUp()->activated(3);
    EXPECT_EQ(step->selectedAccount(), primary(savings));
    step->continueForward();
    EXPECT_TRUE(presenter->alerts.isEmpty());
    EXPECT_EQ(data.selectedFileImportAccountSpecs().value_or(ORVImportAccountSpecList()).value(0)->accountID(), idOf(savings));
    step->setSession(nullptr);
}

// A statement of a bank account: where it goes first, what the pop-up offers, and the new account.
ORVCAccountingImportAccountSpecRef statementSpec(const char* number, const char* currency)
{
    // The account number and currency are set on the statement, and the importer's wrapper hangs
    // it on the spec as import data, so the number can be found again from the spec. The spec's
    // name is the same for every number.
    auto statement = std::make_shared<ORVCOFXBankStatement>();
    statement->setAccountNumber(QString::fromUtf8(number));
    statement->setCurrencyCode(QString::fromUtf8(currency));
    return ORVCAccountingImportAccountSpec::makeWithAccountClass(ORVCAccountClassChecking, QStringLiteral("Checking (6789)"),
                                                                 QString::fromUtf8(currency),
                                                                 ORVCAccountingOFXImporter::objectForStatement(statement));
}

TEST_F(FileImportDestinations, TheDefaultIsTheAccountUsedLastThenTheOneOnScreenElseANewAccount)
{
    // A real estate account is added only to show that it is not offered for a bank statement.
    perform([&] { (void)account(ORVCAccountClassRealEstate, "House", usd); });
    ORVFileImportSessionData data(*session);
    const ORVCAccountingImportAccountSpecRef spec = statementSpec("123456789", "USD");
    data.setFileImportAccountSpecs(ORVImportAccountSpecList{spec});
    ORVSingleAccountChoice choice;
    perform([&] { choice = orvSingleAccountChoice(data, *context); });
    // A house takes no bank's statement; the first checking account is chosen, a new one offered.
    EXPECT_FALSE(names(choice.accounts).contains(QStringLiteral("House")));
    EXPECT_EQ(choice.selectedAccount, primary(checking));
    EXPECT_EQ(choice.newAccountTitle, QStringLiteral("New Account “Checking (6789)” (USD)"));

    // The account page the import was started from.
    data.setSelectedAccountID(idOf(savings));
    perform([&] { choice = orvSingleAccountChoice(data, *context); });
    EXPECT_EQ(choice.selectedAccount, primary(savings));

    // The account the same bank account number went into last time comes before it.
    spec->setAccountID(idOf(card));
    orvRememberStatementAccounts({spec});
    // Clears the ID again, so that the choice below must come from the remembered entry and not
    // from the spec itself.
    spec->setAccountID(QString());
    // Joins all keys of the stored dictionary into one text and looks for the account number in
    // it.
    EXPECT_TRUE(orv::UserDefaults::standard()
                    .dictionaryForKey(ORVFileImportStatementAccountsDefault)
                    .keys()
                    .join(QString())
                    .indexOf(QStringLiteral("123456789"))
                < 0)
        << "the number itself is never stored";
    perform([&] { choice = orvSingleAccountChoice(data, *context); });
    EXPECT_EQ(choice.selectedAccount, primary(card));
    // This number has no remembered account, so the choice falls back to the account set in the
    // session.
    const ORVCAccountingImportAccountSpecRef other = statementSpec("555000111", "USD");
    data.setFileImportAccountSpecs(ORVImportAccountSpecList{other});
    perform([&] { choice = orvSingleAccountChoice(data, *context); });
    EXPECT_EQ(choice.selectedAccount, primary(savings)) << "another number goes where the user is";

    // A statement in a currency no checking account keeps, with nothing on screen: a new account.
    data.setSelectedAccountID(QString());
    // The checking accounts of the book keep other currencies, so none is preselected and the new
    // account in BRL becomes the default.
    data.setFileImportAccountSpecs(ORVImportAccountSpecList{statementSpec("900", "BRL")});
    perform([&] { choice = orvSingleAccountChoice(data, *context); });
    EXPECT_FALSE(choice.selectedAccount);
    EXPECT_TRUE(choice.newAccountChosen);
    EXPECT_EQ(choice.newAccountTitle, QStringLiteral("New Account “Checking (6789)” (BRL)"));
    // User defaults outlive the fixture, so the remembered account is removed to keep it from
    // steering the default in later tests.
    orv::UserDefaults::standard().removeObjectForKey(ORVFileImportStatementAccountsDefault);
}

TEST_F(FileImportDestinations, ANewAccountIsOfferedChosenAndBoundUnbound)
{
    // A CSV file: the new account is named after the file, in the locale's currency.
    ORVFileImportSessionData data(*session);
    auto tabular = std::make_shared<ORVCTabularDataDocument>();
    data.setTabularDataDocument(tabular);
    data.setFileImportAccountSpecs(ORVImportAccountSpecList{
        ORVCAccountingImportAccountSpec::makeWithAccountClass(ORVCAccountClassChecking, QStringLiteral("march"), QString(), {})});
    auto step = std::make_shared<ORVFileImportAccountSelectionStep>(QVariantMap());
    step->setSession(session);
    step->loadAccounts();
    QComboBox* popUp = step->choiceView()->popUp();
    // The pop-up holds the accounts and one more entry at the end for the new account. It has no
    // "None" entry, unlike the pop-ups of the several-accounts table.
    ASSERT_EQ(popUp->count(), int(step->accounts().size()) + 1);
    EXPECT_TRUE(popUp->itemText(popUp->count() - 1).startsWith(QStringLiteral("New Account “march” (")));
    // Choosing the last entry drops the selected account, so an existing and a new account are
    // never chosen together.
    emit popUp->activated(popUp->count() - 1);
    EXPECT_TRUE(step->newAccountChosen());
    EXPECT_FALSE(step->selectedAccount());
    step->continueForward();
    EXPECT_TRUE(presenter->alerts.isEmpty());
    const ORVImportAccountSpecList stored = data.selectedFileImportAccountSpecs().value_or(ORVImportAccountSpecList());
    ASSERT_EQ(stored.size(), 1);
    // The spec is stored without an ID but with name, class, currency and document, which is what
    // describes the account to be made.
    EXPECT_TRUE(stored.first()->accountID().isEmpty());
    EXPECT_EQ(stored.first()->accountName(), QStringLiteral("march"));
    EXPECT_EQ(stored.first()->accountClass(), quint64(ORVCAccountClassChecking));
    EXPECT_FALSE(stored.first()->accountCurrencyCode().isEmpty());
    EXPECT_EQ(stored.first()->importAccountData().get<ORVCTabularDataDocument>(), tabular);
    step->setSession(nullptr);
}

TEST_F(FileImportDestinations, AStatementInAnotherCurrencyGoesIntoANewAccountWhenTheUserAgrees)
{
    ORVFileImportSessionData data(*session);
    const ORVCAccountingImportAccountSpecRef spec = statementSpec("900", "BRL");
    data.setFileImportAccountSpecs(ORVImportAccountSpecList{spec});
    auto step = std::make_shared<ORVFileImportAccountSelectionStep>(QVariantMap());
    step->setSession(session);
    step->loadAccounts();
    // Sets up the conflict: the statement is in BRL and the chosen account keeps USD.
    step->setSelectedAccount(primary(checking));

    // The answers are queued before continueForward(), as the alert is answered while that call
    // runs. The first button agrees to the new account and the one after it cancels.
    presenter->alertAnswers = {NSAlertFirstButtonReturn + 1}; // Cancel: nothing stored, the screen stays
    step->continueForward();
    EXPECT_EQ(presenter->alerts, QStringList{"The file's statement is in BRL; the account “Checking” keeps USD."});
    EXPECT_FALSE(data.selectedFileImportAccountSpecs().has_value());
    EXPECT_FALSE(step->newAccountChosen());

    presenter->alertAnswers = {NSAlertFirstButtonReturn}; // Import into New Account
    // The account chosen before is still the USD one after the cancel, so going on again meets the
    // same conflict and asks again.
    step->continueForward();
    const ORVImportAccountSpecList stored = data.selectedFileImportAccountSpecs().value_or(ORVImportAccountSpecList());
    ASSERT_EQ(stored.size(), 1);
    // The file's own spec is stored, not a copy, so its missing ID and its currency can be checked
    // on either.
    EXPECT_EQ(stored.first(), spec);
    EXPECT_TRUE(spec->accountID().isEmpty());
    EXPECT_EQ(spec->accountCurrencyCode(), QStringLiteral("BRL"));
    EXPECT_TRUE(step->newAccountChosen());
    step->setSession(nullptr);
}

TEST_F(FileImportDestinations, MatchersWithCandidatesFirstInSpecOrder)
{
    // "Closed Account" stands first on purpose. It has no candidates and must move to the end,
    // while the other three keep their order among themselves.
    const ORVImportAccountSpecList specs = {fileSpec(0, "Closed Account"), fileSpec(ORVCAccountClassChecking, "Main"),
                                            fileSpec(ORVCAccountClassCreditCard, "Card"), fileSpec(ORVCAccountClassSavings, "Reserve")};
    QList<std::shared_ptr<ORVImportAccountMatcher>> matchers;
    perform([&] { matchers = orvMakeImportAccountMatchers(specs, *context); });
    QStringList order;
    for (const auto& matcher : matchers)
        order << matcher->accountName();
    ASSERT_EQ(order, (QStringList{"Main", "Card", "Reserve", "Closed Account"}));
    EXPECT_FALSE(matchers.last()->hasPossibleAccounts());
    // A row without candidates is drawn in the palette's disabled text colour, so it follows the
    // system's appearance.
    EXPECT_EQ(matchers.last()->textColor(), QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text));
    EXPECT_EQ(matchers.first()->textColor(), QGuiApplication::palette().color(QPalette::Active, QPalette::Text));
    // The several-accounts screen offers accounts of the same type only, so the credit card file
    // account sees just the card.
    EXPECT_EQ(names(matchers.at(1)->possibleAccounts()), QStringList{"Visa"});
    // Nothing is chosen in advance here: a file account stays without a destination until the user
    // picks one.
    EXPECT_FALSE(matchers.first()->selectedAccount());
    EXPECT_FALSE(matchers.first()->accountTypeName().isEmpty());
}

TEST_F(FileImportDestinations, MatcherAnnouncesWhatDerivesFromItsValues)
{
    ORVImportAccountMatcher matcher(QStringLiteral("Main"), fileSpec(ORVCAccountClassChecking, "Main"), {});
    // The spies have to be in place before the values change, since they count only the signals
    // sent after they are connected.
    QSignalSpy typeName(&matcher, &ORVImportAccountMatcher::accountTypeNameChanged);
    QSignalSpy possible(&matcher, &ORVImportAccountMatcher::possibleAccountsChanged);
    const QString checkingName = matcher.accountTypeName();
    // The type name is derived from the spec's class, so replacing the spec has to announce it
    // once. The possible accounts are not touched and stay empty.
    matcher.setImportAccountSpec(fileSpec(ORVCAccountClassCreditCard, "Main"));
    EXPECT_EQ(typeName.count(), 1);
    EXPECT_NE(matcher.accountTypeName(), checkingName);
    EXPECT_FALSE(matcher.hasPossibleAccounts());
    matcher.setPossibleAccounts({primary(card)});
    EXPECT_EQ(possible.count(), 1);
    EXPECT_TRUE(matcher.hasPossibleAccounts());
}

TEST_F(FileImportDestinations, DuplicatesNoneAndUnmappedAccounts)
{
    // Two checking accounts in the file make it possible to send both to the same destination.
    const ORVImportAccountSpecList specs = {fileSpec(ORVCAccountClassChecking, "Main"), fileSpec(ORVCAccountClassChecking, "Second"),
                                            fileSpec(ORVCAccountClassSavings, "Reserve")};
    ORVFileImportSessionData data(*session);
    data.setFileImportAccountSpecs(specs);
    auto step = std::make_shared<ORVFileImportMultipleAccountSelectionStep>(QVariantMap());
    step->setSession(session);
    step->loadMatchers();
    const auto& matchers = step->importAccountMatchers();
    ASSERT_EQ(matchers.size(), 3);

    // With no row given a destination the step refuses to go on.
    step->continueForward();
    EXPECT_EQ(presenter->alerts, QStringList{"No Destination Accounts Selected"});

    matchers.at(0)->setSelectedAccount(primary(checking));
    // Two file accounts with one destination are refused as a whole, so the first row is not
    // stored either.
    matchers.at(1)->setSelectedAccount(primary(checking));
    step->continueForward();
    ASSERT_GE(presenter->alerts.size(), 1) << "the refusal last";
    EXPECT_EQ(presenter->alerts.last(), QStringLiteral("Destination Accounts Must Be Unique"));
    EXPECT_FALSE(data.selectedFileImportAccountSpecs().has_value());

    // "Second" left without a destination is not imported; the order follows the screen.
    ORVImportAccountMatcherTable* table = step->matcherTable();
    // Index 0 is "None", which takes the destination away and with it the duplicate.
    table->popUpAtRow(1)->setCurrentIndex(0);
    emit table->popUpAtRow(1)->activated(0);
    EXPECT_FALSE(matchers.at(1)->selectedAccount());
    const int savingsIndex = int(matchers.at(2)->possibleAccounts().indexOf(primary(savings)));
    // "None" takes the first place, so an account at position n of the possible accounts is entry
    // n + 1 of the pop-up.
    emit table->popUpAtRow(2)->activated(savingsIndex + 1);
    EXPECT_EQ(matchers.at(2)->selectedAccount(), primary(savings));
    step->continueForward();
    const ORVImportAccountSpecList stored = data.selectedFileImportAccountSpecs().value_or(ORVImportAccountSpecList());
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.at(0)->accountName(), QStringLiteral("Main"));
    EXPECT_EQ(stored.at(1)->accountID(), idOf(savings));
    // The row left out stays unbound too: the earlier refused attempt must not have written an ID
    // into its spec.
    EXPECT_TRUE(specs.at(1)->accountID().isEmpty());
    step->setSession(nullptr);
}

// Each file account may go into a new account the import makes, also one the document has no
// account for; a file account of no known kind makes none.
TEST_F(FileImportDestinations, TheSeveralAccountsScreenOffersANewAccountPerFileAccount)
{
    const ORVImportAccountSpecList specs = {fileSpec(ORVCAccountClassChecking, "Main"),
                                            ORVCAccountingImportAccountSpec::makeWithAccountClass(
                                                ORVCAccountClassSavings, QStringLiteral("Reserve"), QStringLiteral("BRL"), {}),
                                            fileSpec(0, "Closed Account")};
    ORVFileImportSessionData data(*session);
    data.setFileImportAccountSpecs(specs);
    auto step = std::make_shared<ORVFileImportMultipleAccountSelectionStep>(QVariantMap());
    step->setSession(session);
    step->loadMatchers();
    const auto& matchers = step->importAccountMatchers();
    ASSERT_EQ(matchers.size(), 3);
    ORVImportAccountMatcherTable* table = step->matcherTable();
    ASSERT_EQ(table->rowCount(), 3);
    QComboBox* reserve = nullptr;
    // The pop-up is looked up by the text in the first column, so the test does not depend on the
    // row the sorting gives it.
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 0)->text() == QStringLiteral("Reserve"))
            reserve = table->popUpAtRow(row);
    ASSERT_TRUE(reserve);
    // The same file account is then found among the matchers, because the checks need both the
    // pop-up and the matcher behind it.
    const int reserveRow = int(std::find_if(matchers.begin(), matchers.end(),
                                            [](const auto& matcher) { return matcher->accountName() == QStringLiteral("Reserve"); })
                               - matchers.begin());
    ASSERT_LT(reserveRow, matchers.size());
    EXPECT_EQ(reserve->itemText(reserve->count() - 1), QStringLiteral("New Account “Reserve” (BRL)"));
    // Row 2 is "Closed Account", which sorts behind the rows that can be given a destination.
    EXPECT_FALSE(table->popUpAtRow(2)->isEnabled()) << "no kind: nothing to choose";

    emit reserve->activated(reserve->count() - 1);
    EXPECT_TRUE(matchers.at(reserveRow)->newAccountChosen());
    EXPECT_FALSE(matchers.at(reserveRow)->selectedAccount());
    // The pop-up must keep showing the new account after the choice has gone through the matcher.
    EXPECT_EQ(reserve->currentIndex(), reserve->count() - 1);
    // The file account without a kind takes the last row, so "Main" and "Reserve" share rows 0 and
    // 1 and "Main" is in the one that is left.
    const int mainRow = reserveRow == 0 ? 1 : 0;
    ASSERT_EQ(matchers.at(mainRow)->accountName(), QStringLiteral("Main"));
    matchers.at(mainRow)->setSelectedAccount(primary(checking));
    step->continueForward();
    EXPECT_TRUE(presenter->alerts.isEmpty()) << presenter->alerts.join(u'|').toStdString();
    const ORVImportAccountSpecList stored = data.selectedFileImportAccountSpecs().value_or(ORVImportAccountSpecList());
    ASSERT_EQ(stored.size(), 2);
    QStringList storedNames;
    // Name and ID are joined so that one text shows both: "Reserve=" matches only when the ID is
    // empty, which means a new account.
    for (const auto& spec : stored)
        storedNames << spec->accountName() + u'=' + spec->accountID();
    EXPECT_TRUE(storedNames.contains(QStringLiteral("Reserve="))) << storedNames.join(u' ').toStdString();
    EXPECT_TRUE(storedNames.contains(QStringLiteral("Main=") + idOf(checking))) << storedNames.join(u' ').toStdString();

    // "None" leaves the new account again.
    emit reserve->activated(0);
    EXPECT_FALSE(matchers.at(reserveRow)->newAccountChosen());
    step->setSession(nullptr);
}

TEST_F(FileImportDestinations, PictureOfTheMatcherTable)
{
    ORVFileImportSessionData data(*session);
    data.setFileImportAccountSpecs(ORVImportAccountSpecList{fileSpec(0, "Closed Account"),
                                                            fileSpec(ORVCAccountClassChecking, "Everyday Account 4411"),
                                                            fileSpec(ORVCAccountClassCreditCard, "Rewards Card")});
    auto step = std::make_shared<ORVFileImportMultipleAccountSelectionStep>(QVariantMap());
    step->setSession(session);
    step->loadMatchers();
    ORVImportAccountMatcherTable* table = step->matcherTable();
    // Given first but shown in the last row, as it has no candidates. The rows that can be matched
    // start out at "None".
    EXPECT_EQ(table->item(2, 0)->text(), QStringLiteral("Closed Account"));
    EXPECT_FALSE(table->popUpAtRow(2)->isEnabled());
    EXPECT_EQ(table->popUpAtRow(0)->currentText(), QStringLiteral("None"));
    table->resize(table->sizeHint());
    apptest::renderWidget(table, QStringLiteral("ImportExport/destination-multiple"));
    step->setSession(nullptr);
}

} // namespace
