// The account editor popover: the class pop-up limited to the subtype, the web site check, Save's
// organisation rules and its failures, a loan's rate and a direct-download connection's numbers
// shown read-only, the popover's buttons; pictures for a checking, a credit-card, a loan and a
// connected account.
#include "AccountViews/Controllers/ORVPrimaryAccountEditorViewController.h"
#include "AccountViews/ORVAccountViewsActions.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Actions/ORVMResponder.h"
#include "MacOSSupport/Controllers/ORVMWindowController.h"
#include "MacOSSupport/Popovers/ORVMPopoverViewController.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBaseClassTables.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingOrganization.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanAccountInfo.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateExtension.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Parses the value from its decimal text, so rates such as 4.5 and 2.25 reach the expectations
// without passing through a binary double.
orv::Decimal editorTestDecimal(const char* text)
{
    return orv::Decimal::fromString(QString::fromUtf8(text));
}

// A book with loans: a checking account alone at "Harbor Bank", savings and a credit card sharing
// "Shared Union", a loan with its loan information at 4.5 (its own rate field says 9).
struct EditorBook {
    // Declared first and so destroyed last: members go in reverse order, and the directory holding
    // the store file is removed only after the book has dropped its references to the contexts,
    // the coordinator and the data store.
    QTemporaryDir folder;
    std::shared_ptr<ORVCAccountingDataStore> dataStore;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
    ORVCAccountingContextRef context;
    std::shared_ptr<ORVCAccountingPrimaryAccount> checking, savings, card, loan;
    // Collects the errors the editor reports. Tests read its errors list, which keeps growing for
    // the life of the book, so a second failure in one test makes the count 2.
    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previous;

    // Builds the store from the bottom up, as each step uses the one before: the coordinator takes
    // its model from the configured data store, the object context takes the coordinator, and the
    // accounting context takes both. Checks here are EXPECT, because ASSERT cannot be used in a
    // constructor; a failed step is recorded and construction carries on.
    EditorBook()
    {
        // Installing the scripted presenter returns the one that was shared before, which the
        // destructor needs to put back.
        previous = ORVMSheetPresenter::setShared(presenter);
        const auto loans = std::make_shared<ORVCAccountingLoanExtension>();
        // One list serves two passes below: the same extension objects are added to the data store
        // before it is configured and to the accounting context after it is made.
        const QList<ORVCAccountingDataStoreExtensionRef> extensions{std::make_shared<ORVCAccountingTemplateExtension>(), loans};
        dataStore = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
        for (const auto& extension : extensions)
            dataStore->addDataStoreExtension(extension);
        orv::Error error;
        EXPECT_TRUE(
            dataStore->configureWithURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("Editor.tallora"))), QUrl(), {}, &error));
        // The unlock call is made only for a configuration other than 1, and then without a
        // passcode.
        if (dataStore->configuration() != 1) {
            EXPECT_TRUE(dataStore->unlockWithPasscode(std::nullopt, &error));
        }
        coordinator = orv::PersistentStoreCoordinator::create(dataStore->managedObjectModel(&error));
        EXPECT_TRUE(dataStore->openPersistentStore(coordinator, &error)) << error.debugDescription().toStdString();
        auto moc = orv::ManagedObjectContext::create(orv::ConcurrencyType::MainQueue);
        moc->setPersistentStoreCoordinator(coordinator);
        context = ORVCAccountingContext::create(dataStore, moc);
        for (const auto& extension : extensions)
            extension->addContextExtenstionToAccountingContext(context);
        const auto usd = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("USD"), QStringLiteral("US Dollar"), false,
                                                                   QStringLiteral("$"), QString(), moc, &error);
        // Inserts one top-level account in US dollars. The result is null both when the insertion
        // fails and when the new account is not a primary account, because the dynamic cast gives
        // null in either case; the check after the four calls covers both.
        const auto make = [&](ORVCAccountClass accountClass, const QString& name) {
            return std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(
                ORVCAccountingAccountBase::insertNewAccountOfClass(accountClass, nullptr, name, false, usd, QString(), moc, &error));
        };
        checking = make(ORVCAccountClassChecking, QStringLiteral("Everyday Checking"));
        savings = make(ORVCAccountClassSavings, QStringLiteral("Rainy Day"));
        card = make(ORVCAccountClassCreditCard, QStringLiteral("Visa"));
        loan = make(ORVCAccountClassLoan, QStringLiteral("Car Loan"));
        EXPECT_TRUE(checking && savings && card && loan) << error.debugDescription().toStdString();
        // Harbor Bank starts with a web site and Shared Union without one, so the organisation
        // tests can see a stored site being cleared as well as a new one being set.
        const auto harbor =
            context->insertNewOrganization(QStringLiteral("Harbor Bank"), QUrl(QStringLiteral("https://harbor.example/")), &error);
        const auto shared = context->insertNewOrganization(QStringLiteral("Shared Union"), std::nullopt, &error);
        // Checking is Harbor Bank's single account, while savings and the card share the other
        // organisation. Moving checking away therefore leaves Harbor Bank empty, but moving
        // savings away still leaves the card at Shared Union.
        EXPECT_TRUE(checking->setOrganization(harbor) && savings->setOrganization(shared) && card->setOrganization(shared));
        // Later tests compare against 1111 to show that a failed save, or a save on a connected
        // account, left the stored number alone.
        EXPECT_TRUE(checking->setBankAccountNumber(QStringLiteral("1111")) && checking->setBankRoutingNumber(QStringLiteral("2222")));
        // The account's own rate is set to 9 and the loan information's to 4.5 on purpose: with
        // two different figures a test can tell which one the editor shows and which one a save
        // touched.
        EXPECT_TRUE(loan->setInterestRate(editorTestDecimal("9")));
        const auto info = loanContextExtension(*context)->findLoanAccountInfo(loan->uniqueID(), QString(), true, &error);
        EXPECT_TRUE(info && info->setInterestRate(editorTestDecimal("4.5")));
        // Everything is committed before any editor opens, so each editing context starts from a
        // book without pending changes.
        EXPECT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
    }
    // Undoes the process-wide settings, the connection reader and the shared presenter. A test
    // that owns an EditorBook can therefore install its own reader without any cleanup of its own.
    ~EditorBook()
    {
        // The program's reader again, for the tests that run after this one.
        ORVPrimaryAccountEditorModel::setConnectionInfoReader(&ORVPrimaryAccountEditorModel::readStoredConnectionInfo);
        ORVMSheetPresenter::setShared(previous);
    }
    // The editor's own writable context, as the source list makes one.
    ORVCAccountingContextRef editingContext()
    {
        // Each call makes and attaches a new child context, so two editors opened in one test keep
        // their unsaved edits apart.
        auto child = context->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue);
        context->attachChildContext(child);
        return child;
    }
    QStringList organizationNames()
    {
        QStringList names;
        for (const auto& organization : context->orderedOrganizations())
            names << organization->name();
        // Sorted without regard to case, so the expected lists in the test cases have to be
        // written in alphabetical order, whatever order the context returns.
        names.sort(Qt::CaseInsensitive);
        return names;
    }
};

// The editor in its popover, its view loaded.
struct ShownEditor {
    // Must stay declared before the popover: members are initialised in declaration order, and the
    // popover's initialiser uses this pointer.
    ORVPrimaryAccountEditorViewController* editor;
    ORVMPopoverViewController popover;
    // The editor gets the account's unique id and a child context of its own, not the account
    // object. Its edits thus stay away from the book's object until a save, which is why tests can
    // check book.checking for what was really saved.
    ShownEditor(EditorBook& book, const std::shared_ptr<ORVCAccountingPrimaryAccount>& account)
        : editor(new ORVPrimaryAccountEditorViewController(account->uniqueID(), book.editingContext())), popover(editor)
    {
        // The popover is not presented on screen here, so the two steps a presentation would bring
        // are made by hand: first the view is loaded, then the editor is told that its popover
        // will show.
        popover.view();
        editor->popoverViewControllerWillShow(&popover);
    }
    // Imitates a user's typing. QLineEdit::setText clears the modified flag and does not emit
    // textEdited, so both are supplied afterwards, and in that order: setting the flag before the
    // text would lose it again.
    void type(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        field->setText(text);
        field->setModified(true); // as typing leaves it
        emit field->textEdited(text);
    }
    // Presses the right button through the popover's own handler, so a test covers the same path
    // as a click on Save. False means that the save was refused or failed.
    bool save() { return editor->popoverViewControllerHandleActionForButton(&popover, ORVMPopoverViewControllerButtonRight); }
};

// Runs the validator alone, without a book or a view. Accepted text is rewritten in place to the
// form that gets stored, while refused text must come back unchanged with an error.
TEST(AccountEditor, WebSitesAreWebAddressesOrRefused)
{
    struct Case {
        QString typed;
        bool taken;
        QString stored;
    };
    const QList<Case> cases = {
        {QStringLiteral("word"), true, QStringLiteral("http://word.com")},
        {QStringLiteral("https://bank.example"), true, QStringLiteral("https://bank.example")},
        {QStringLiteral("www.bank.example/path"), true, QStringLiteral("http://www.bank.example/path")},
        {QStringLiteral("bank.example:8080"), true, QStringLiteral("http://bank.example:8080")},
        {QStringLiteral("   "), true, QString()},
        {QString(), true, QString()},
        {QStringLiteral("javascript:alert(1)//http://x.com"), false, QString()},
        {QStringLiteral("file:///etc/passwd?http://a.b"), false, QString()},
        {QStringLiteral("ftp://a.b"), false, QString()},
        {QStringLiteral("http://two words.example"), false, QString()},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.typed.toStdString());
        // The validator writes through the pointer, so it works on a copy and the typed text stays
        // available for the comparison after a refusal.
        QString text = test.typed;
        orv::Error error;
        EXPECT_EQ(ORVPrimaryAccountEditorModel::validateOrganizationURLString(&text, &error), test.taken);
        if (test.taken) {
            EXPECT_EQ(text, test.stored);
        } else {
            EXPECT_EQ(error.code(), 111);
            EXPECT_EQ(error.localizedDescription(), QStringLiteral("The website entered couldn't be recognized."));
            EXPECT_EQ(text, test.typed); // the refused text stays as typed
        }
    }
}

// Checks the limit twice: by the items the pop-up holds, and by calling the change handler
// directly with a class that the pop-up has no item for.
TEST(AccountEditor, TheClassPopUpOffersTheSubtypeOnly)
{
    EditorBook book;
    ShownEditor shown(book, book.checking);
    QComboBox* popUp = shown.editor->accountTypeField();
    const auto classes = ORVCAccountingAccountBaseClassTables::accountClassesForSubType(ORVCAccountSubTypeCashAndBank);
    // A different count ends the test here, because the loop below reads both lists by the same
    // index.
    ASSERT_EQ(popUp->count(), classes.size());
    for (int index = 0; index < popUp->count(); ++index)
        EXPECT_EQ(popUp->itemData(index).toULongLong(), quint64(classes[index]));
    EXPECT_EQ(popUp->currentText(), QStringLiteral("Checking"));
    EXPECT_EQ(popUp->findText(QStringLiteral("Credit Card")), -1);
    // A tag outside the subtype re-selects the current class and edits nothing.
    shown.editor->accountClassFieldChanged(ORVCAccountClassCreditCard);
    EXPECT_EQ(popUp->currentText(), QStringLiteral("Checking"));
    EXPECT_FALSE(shown.editor->edited());
    // The popover's buttons follow the edited state: they stay hidden after the refused class and
    // appear once a class has been taken.
    EXPECT_FALSE(shown.popover.showButtons());
    // A class of the subtype is taken, and the buttons show.
    shown.editor->accountClassFieldChanged(ORVCAccountClassSavings);
    EXPECT_TRUE(shown.editor->edited());
    EXPECT_TRUE(shown.popover.showButtons());
    EXPECT_EQ(shown.popover.rightButtonTitle(), QStringLiteral("Save"));
    EXPECT_EQ(shown.popover.leftButtonTitle(), QStringLiteral("Cancel"));
    EXPECT_TRUE(shown.save());
    // Read from the book's own account object, so this shows that the save left the editor's child
    // context and reached its parent.
    EXPECT_EQ(book.checking->accountClass(), ORVCAccountClassSavings);
}

// Sets the class on the model directly, passing by the pop-up and its handler. The setter's result
// is not looked at; the refusal has to come from the save, with one reported error and the stored
// class unchanged.
TEST(AccountEditor, AClassOfAnotherKindIsRefusedByTheModel)
{
    EditorBook book;
    ShownEditor shown(book, book.checking);
    shown.editor->model().setAccountClass(ORVCAccountClassIncomeCategory);
    EXPECT_FALSE(shown.save());
    ASSERT_EQ(book.presenter->errors.size(), 1);
    EXPECT_EQ(book.checking->accountClass(), ORVCAccountClassChecking);
}

TEST(AccountEditor, SaveReusesMakesAndRemovesOrganisations)
{
    struct Case {
        const char* name;
        bool onSavings; // else the checking account, Harbor Bank's only account
        QString organizationName;
        QString webSite;
        QString expectedOrganization; // empty: none
        QStringList expectedOrganizations;
    };
    const QList<Case> cases = {
        {"reused; the old one had this account alone",
         false,
         QStringLiteral("Shared Union"),
         QString(),
         QStringLiteral("Shared Union"),
         {QStringLiteral("Shared Union")}},
        {"made anew",
         false,
         QStringLiteral("New Bank"),
         QStringLiteral("newbank.example"),
         QStringLiteral("New Bank"),
         {QStringLiteral("New Bank"), QStringLiteral("Shared Union")}},
        {"named after the host",
         false,
         QString(),
         QStringLiteral("www.bank.example"),
         QStringLiteral("bank.example"),
         {QStringLiteral("bank.example"), QStringLiteral("Shared Union")}},
        {"the old one keeps its other account",
         true,
         QStringLiteral("Harbor Bank"),
         QString(),
         QStringLiteral("Harbor Bank"),
         {QStringLiteral("Harbor Bank"), QStringLiteral("Shared Union")}},
        {"cleared: none, and the old one goes", false, QString(), QString(), QString(), {QStringLiteral("Shared Union")}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Every case needs a fresh book, since a save changes the organisations that the next case
        // would start from.
        EditorBook book;
        const auto account = test.onSavings ? book.savings : book.checking;
        ShownEditor shown(book, account);
        // Both fields are typed in every case, also with empty text. An empty value therefore
        // means that the user cleared the field, not that the loaded text was left standing.
        shown.type(shown.editor->organizationNameField(), test.organizationName);
        shown.type(shown.editor->organizationURLField(), test.webSite);
        ASSERT_TRUE(shown.save());
        const auto organization = account->organization();
        // No organisation is mapped to an empty name, so the cleared case, whose expected name is
        // empty, passes through the same comparison as the others.
        EXPECT_EQ(organization ? organization->name() : QString(), test.expectedOrganization);
        EXPECT_EQ(book.organizationNames(), test.expectedOrganizations);
        if (organization && !test.webSite.isEmpty()) {
            EXPECT_EQ(organization->homeSiteURL()->toString(), QStringLiteral("http://") + test.webSite);
        }
        // A reused organisation takes the entered web site, none when the field is empty.
        if (organization && test.webSite.isEmpty()) {
            // The savings case reaches this with Harbor Bank, which started with a site: saving
            // with the field empty removes the site from the organisation itself, and so for every
            // account that shares it.
            EXPECT_FALSE(organization->homeSiteURL());
        }
    }
}

// Tries two kinds of failure: a field that does not validate, and valid fields whose commit cannot
// go through. After the second, the same editor saves without retyping, which proves that the
// edits were kept.
TEST(AccountEditor, AFailedCommitOrARefusedFieldKeepsThePopoverAndItsEdits)
{
    EditorBook book;
    {
        // The inner scope ends this editor together with its bad address, so the next one starts
        // from the stored values in a new context.
        ShownEditor shown(book, book.checking);
        shown.type(shown.editor->organizationURLField(), QStringLiteral("ftp://a.b"));
        EXPECT_FALSE(shown.save());
        ASSERT_EQ(book.presenter->errors.size(), 1);
        EXPECT_TRUE(book.presenter->errors.first().contains(QStringLiteral("couldn't be recognized")));
        // The refused address must not have replaced the organisation's stored one.
        EXPECT_EQ(book.checking->organization()->homeSiteURL()->toString(), QStringLiteral("https://harbor.example/"));
    }
    ShownEditor shown(book, book.checking);
    shown.type(shown.editor->accountNumberField(), QStringLiteral("9999"));
    shown.type(shown.editor->organizationNameField(), QStringLiteral("Later Bank"));
    // Making the editor's context read-only lets the fields pass validation and the commit fail,
    // which the first half of the test does not reach.
    shown.editor->model().accountingContext()->setReadonly(true);
    EXPECT_FALSE(shown.save());
    // Two errors in all: one from the refused address above and one from this commit, as both
    // editors report to the same presenter.
    EXPECT_EQ(book.presenter->errors.size(), 2);
    EXPECT_EQ(book.checking->bankAccountNumber(), QStringLiteral("1111"));
    EXPECT_EQ(shown.editor->model().organizationName(), QStringLiteral("Later Bank"));
    shown.editor->model().accountingContext()->setReadonly(false);
    // Nothing is typed again before this save; the number and the organisation name come from what
    // the model kept through the failure.
    EXPECT_TRUE(shown.save());
    EXPECT_EQ(book.checking->bankAccountNumber(), QStringLiteral("9999"));
    EXPECT_EQ(book.checking->organization()->name(), QStringLiteral("Later Bank"));
}

TEST(AccountEditor, ALoanShowsItsLoansRateReadOnly)
{
    EditorBook book;
    ShownEditor shown(book, book.loan);
    // The field shows 4.5 from the loan information, not the 9 in the account's own rate field.
    EXPECT_EQ(shown.editor->interestRateField()->text(), QStringLiteral("4.5"));
    EXPECT_TRUE(shown.editor->interestRateField()->isReadOnly());
    // The model takes the new rate although the field is read-only, so the protection is tested at
    // the save: the account's own rate must still be 9 afterwards.
    EXPECT_TRUE(shown.editor->model().setInterestRate(editorTestDecimal("1")));
    EXPECT_TRUE(shown.save());
    EXPECT_EQ(book.loan->interestRate(), editorTestDecimal("9"));
    // Other accounts edit their own rate.
    ShownEditor savings(book, book.savings);
    EXPECT_FALSE(savings.editor->interestRateField()->isReadOnly());
    savings.type(savings.editor->interestRateField(), QStringLiteral("2.25"));
    EXPECT_TRUE(savings.save());
    EXPECT_EQ(book.savings->interestRate(), editorTestDecimal("2.25"));
}

// The connection's numbers are for display only. The editor shows them in place of the stored
// ones, and a save must not copy them, or a number set on the model, over the account's own.
TEST(AccountEditor, ADirectDownloadConnectionShowsItsNumbersReadOnly)
{
    EditorBook book;
    const QString connected = book.checking->uniqueID();
    // The id is captured by value, because the model holds this reader beyond the current
    // statement. The reader answers for one account and gives an empty optional for the others,
    // which the editor shows as "Not connected".
    ORVPrimaryAccountEditorModel::setConnectionInfoReader([connected](ORVCAccountingContext&, const QString& accountID) {
        return accountID == connected
            ? std::optional(ORVPrimaryAccountConnectionInfo{2, QStringLiteral("OFX-77"), QStringLiteral("021000021")})
            : std::nullopt;
    });
    ShownEditor shown(book, book.checking);
    EXPECT_EQ(shown.editor->accountNumberField()->text(), QStringLiteral("OFX-77"));
    EXPECT_EQ(shown.editor->routingNumberField()->text(), QStringLiteral("021000021"));
    EXPECT_TRUE(shown.editor->accountNumberField()->isReadOnly());
    EXPECT_TRUE(shown.editor->routingNumberField()->isReadOnly());
    EXPECT_EQ(shown.editor->connectionTypeLabel()->text(), QStringLiteral("Direct Download (OFX)"));
    EXPECT_EQ(shown.editor->connectionButton()->text(), QStringLiteral("Check Status..."));
    EXPECT_FALSE(shown.editor->connectionButton()->isEnabled()); // nothing handles it here
    // Set on the model, since the read-only field cannot be typed into. The save succeeds all the
    // same, and the stored number stays 1111.
    EXPECT_TRUE(shown.editor->model().setAccountNumber(QStringLiteral("5")));
    EXPECT_TRUE(shown.save());
    EXPECT_EQ(book.checking->bankAccountNumber(), QStringLiteral("1111"));
    // Every other account is unconnected, and is offered a connection.
    ShownEditor other(book, book.savings);
    EXPECT_EQ(other.editor->connectionTypeLabel()->text(), QStringLiteral("Not connected"));
    // Asks isHidden rather than isVisible: the popover is not on screen in this test, so isVisible
    // would be false even for a button that is meant to show.
    EXPECT_FALSE(other.editor->connectionButton()->isHidden());
    EXPECT_EQ(other.editor->connectionButton()->text(), QStringLiteral("Set Up Online Connection..."));
    EXPECT_FALSE(other.editor->accountNumberField()->isReadOnly());
}

// Stands at the end of the action chain and takes the connection command as the window does.
class AccountEditorConnectionRecorder : public ORVMResponder {
public:
    // Remembers the current application delegate before taking its place, and registers the action
    // before becoming the delegate, so it can answer from the moment the router can reach it.
    AccountEditorConnectionRecorder() : m_previous(ORVMActionRouter::applicationDelegate())
    {
        addAction(ORVAccountViewsActions::connectExistingAccount,
                  [this](const ORVAccountViewsActions::ConnectExistingAccountCommand& command) { accountIDs << command.accountID; });
        ORVMActionRouter::setApplicationDelegate(this);
    }
    // Puts the earlier delegate back; otherwise the router would keep a pointer to this destroyed
    // object.
    ~AccountEditorConnectionRecorder() override { ORVMActionRouter::setApplicationDelegate(m_previous); }
    // The account ids received, in the order of the clicks.
    QStringList accountIDs;

private:
    ORVMResponder* m_previous;
};

TEST(AccountEditor, TheConnectionButtonSendsTheAccountToWhoeverStartsTheConnectionAssistant)
{
    EditorBook book;
    const QString connected = book.checking->uniqueID();
    ORVPrimaryAccountEditorModel::setConnectionInfoReader([connected](ORVCAccountingContext&, const QString& accountID) {
        return accountID == connected
            ? std::optional(ORVPrimaryAccountConnectionInfo{2, QStringLiteral("OFX-77"), QStringLiteral("021000021")})
            : std::nullopt;
    });
    // In place before the editors are built, so that their buttons find a handler. Without one the
    // same button is disabled, as the test before this shows.
    AccountEditorConnectionRecorder recorder;
    ShownEditor shown(book, book.checking);
    ASSERT_TRUE(shown.editor->connectionButton()->isEnabled());
    shown.editor->connectionButton()->click();
    EXPECT_EQ(recorder.accountIDs, QStringList{connected});
    // "Not connected" offers to connect, through the same assistant.
    ShownEditor unconnected(book, book.card);
    ASSERT_FALSE(unconnected.editor->connectionButton()->isHidden());
    ASSERT_TRUE(unconnected.editor->connectionButton()->isEnabled());
    unconnected.editor->connectionButton()->click();
    // The whole list is compared, so this also shows that each click sent its command once and
    // that each editor sent its own account.
    EXPECT_EQ(recorder.accountIDs, (QStringList{connected, book.card->uniqueID()}));
}

// A window whose controller starts the connection assistant, as the document window does.
class AccountEditorConnectingWindow : public ORVMWindowController {
public:
    // Takes the untyped command and unpacks the arguments itself. Arguments of another type are
    // recorded as a marker text, so a test fails on a readable difference instead of dereferencing
    // an empty result.
    AccountEditorConnectingWindow()
    {
        addAction(ORVAccountViewsActions::connectExistingAccount, [this](const ORVMCommand& command) {
            const auto arguments = command.arguments<ORVAccountViewsActions::ConnectExistingAccountCommand>();
            accountIDs << (arguments ? arguments->accountID : QStringLiteral("(wrong arguments)"));
        });
    }
    QStringList accountIDs;
};

// As the program shows it: the editor in a popover over that window. The button asks the window
// once the popover stands in it.
TEST(AccountEditor, TheConnectionButtonIsOnInThePopoverOverAWindowThatConnects)
{
    EditorBook book;
    const QString connected = book.checking->uniqueID();
    ORVPrimaryAccountEditorModel::setConnectionInfoReader([connected](ORVCAccountingContext&, const QString& accountID) {
        return accountID == connected
            ? std::optional(ORVPrimaryAccountConnectionInfo{2, QStringLiteral("OFX-77"), QStringLiteral("021000021")})
            : std::nullopt;
    });
    AccountEditorConnectingWindow window;
    auto* anchor = new QWidget;
    // The main window takes ownership of its central widget, so the anchor needs no deletion here.
    window.window()->setCentralWidget(anchor);
    window.window()->resize(700, 500);
    window.showWindow();
    auto* editor = new ORVPrimaryAccountEditorViewController(connected, book.editingContext());
    auto* popover = new ORVMPopoverViewController(editor, &window);
    // Here the popover is really presented, over a shown window. No application delegate is
    // installed by this test, so the enabled button depends on the command reaching the window's
    // controller.
    ASSERT_TRUE(popover->presentRelativeToRect(QRect(20, 20, 10, 10), anchor, Qt::BottomEdge));
    EXPECT_EQ(editor->connectionButton()->text(), QStringLiteral("Check Status..."));
    ASSERT_TRUE(editor->connectionButton()->isEnabled());
    editor->connectionButton()->click();
    EXPECT_EQ(window.accountIDs, QStringList{connected});
}

// The editor of every account has one width, its fields and its connection button one place:
// another account's threshold name ("Credit Limit:"), connection ("Direct Download (OFX)") or
// button title moves nothing.
TEST(AccountEditor, EveryAccountsEditorKeepsItsWidthAndItsFieldsAndButtonInPlace)
{
    EditorBook book;
    // Savings, visited last, is the connected account. The measures are taken from checking, then
    // compared with the card's "Credit Limit:", the loan, and finally the connection's longer
    // label and its different button title.
    const QString connected = book.savings->uniqueID();
    ORVPrimaryAccountEditorModel::setConnectionInfoReader([connected](ORVCAccountingContext&, const QString& accountID) {
        return accountID == connected
            ? std::optional(ORVPrimaryAccountConnectionInfo{2, QStringLiteral("OFX-77"), QStringLiteral("021000021")})
            : std::nullopt;
    });
    // Across: the editor's width, the field's and the button's left edge and width.
    struct Places {
        int width = 0;
        std::pair<int, int> field;
        std::pair<int, int> button;
    };
    // Holds the first account's measures as the baseline; empty until the first pass has filled
    // it.
    std::optional<Places> first;
    for (const auto& account : {book.checking, book.card, book.loan, book.savings}) {
        SCOPED_TRACE(account->name().toStdString());
        ShownEditor shown(book, account);
        QWidget* view = shown.editor->view();
        // Forces the layout to be worked out now, since the view is not shown and positions could
        // otherwise be read before they are set.
        view->layout()->activate();
        QLineEdit* field = shown.editor->accountNumberField();
        QPushButton* button = shown.editor->connectionButton();
        // Positions are mapped to the editor's view, so they can be compared even if a field sits
        // inside a nested widget.
        const Places places{
            view->width(), {field->mapTo(view, QPoint()).x(), field->width()}, {button->mapTo(view, QPoint()).x(), button->width()}};
        if (!first) {
            first = places;
            continue;
        }
        EXPECT_EQ(places.width, first->width);
        EXPECT_EQ(places.field, first->field);
        EXPECT_EQ(places.button, first->button) << shown.editor->connectionButton()->text().toStdString();
        // Equal widths alone would also pass with a title cut short, so the button must be at
        // least as wide as its own size hint.
        EXPECT_GE(button->width(), button->sizeHint().width()) << "the button's title shows whole";
    }
}

TEST(AccountEditor, Pictures)
{
    EditorBook book;
    const QString connected = book.savings->uniqueID();
    ORVPrimaryAccountEditorModel::setConnectionInfoReader([connected](ORVCAccountingContext&, const QString& accountID) {
        return accountID == connected
            ? std::optional(ORVPrimaryAccountConnectionInfo{2, QStringLiteral("OFX-77"), QStringLiteral("021000021")})
            : std::nullopt;
    });
    const QList<std::pair<QString, std::shared_ptr<ORVCAccountingPrimaryAccount>>> accounts = {{QStringLiteral("checking"), book.checking},
                                                                                               {QStringLiteral("credit-card"), book.card},
                                                                                               {QStringLiteral("loan"), book.loan},
                                                                                               {QStringLiteral("ofx"), book.savings}};
    for (const auto& [name, account] : accounts) {
        ShownEditor shown(book, account);
        // Marks the editor as edited so that Save and Cancel are in the picture too.
        shown.editor->setEdited(true);
        // The duration is a static setting, brought to zero so that the picture shows the finished
        // layout and not a step on the way.
        ORVMPopoverViewController::setAnimationDuration(0);
        shown.popover.updateViewLayoutAnimated(false);
        // Of the four accounts only the credit card names its threshold a limit; the loan is
        // expected to say "Minimum Balance:" like checking and savings.
        EXPECT_EQ(shown.editor->thresholdLabel()->text(),
                  name == QStringLiteral("credit-card") ? QStringLiteral("Credit Limit:") : QStringLiteral("Minimum Balance:"));
        EXPECT_FALSE(apptest::renderWidget(shown.popover.view(), QStringLiteral("AccountViews/account-editor-") + name).picture.isEmpty());
    }
}

} // namespace
