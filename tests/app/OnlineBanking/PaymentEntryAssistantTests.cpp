// The new-payment assistants around the details: the paying accounts grouped by service and their
// activation, the payee's address with the states completed and the payee name editor, the
// summary, and whole payments sent to the fake OFX server ("payment-add" and paying register
// transactions with "payment-add-transaction").
#include "BankServices/OFX/ORVCOFXPayment.h"
#include "app/OnlineBanking/PaymentEntryTestBook.h"

#include "OnlineBanking/Controllers/ORVPaymentEntrySteps.h"
#include "OnlineBanking/Controllers/ORVPaymentPayeeEditorController.h"
#include "OnlineBanking/Controllers/ORVPaymentSteps.h"
#include "OnlineBanking/Presenters/ORVPaymentPayeeInfo.h"
#include "OnlineBanking/Presenters/ORVPaymentPreparation.h"
#include "Shell/Application/ORVApplication.h"
#include "Shell/Application/ORVApplicationDelegate.h"
#include "Shell/ORVShellActions.h"
#include "app/Support/AppTestProgramRun.h"
#include "app/Support/AppTestReadOnlyBook.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSOFX.h"
#include "Foundation/Security/ORVFKeychainAccess.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAuthenticationWindowController.h"
#include "platform/InMemoryKeychain.h"
#include "platform/Keychain.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTreeView>

namespace {

using namespace paymententry;
namespace Field = ORVPaymentFieldName;
namespace PayeeInfo = ORVPaymentPayeeInfo;
namespace Preparation = ORVPaymentPreparation;

// Adds to the book's one paying account four more in different states, spread over two services,
// and a third service that has no account. The names are inserted out of order so that the sorting
// is really tested.
class PaymentAccounts : public PaymentEntry {
protected:
    void SetUp() override
    {
        PaymentEntry::SetUp();
        // A failed ASSERT in the base set-up returns from that function alone. Without this check
        // the set-up would go on with a book that is not ready.
        if (HasFatalFailure())
            return;
        orv::Error error;
        ASSERT_TRUE(apptest::addAccounts(
            document, {QStringLiteral("Beta"), QStringLiteral("Alpha"), QStringLiteral("Beta 2"), QStringLiteral("Alpha 2")}, &error));
        const auto context = mainContext();
        context->performBlockAndWait([&] {
            const auto extension = paymentContextExtension(*context);
            const auto first = extension->paymentServiceForId(serviceId);
            const auto second = extension->insertNewOFXPaymentServiceWithName(QStringLiteral("Second Bank Bill Pay"), QString("s2"));
            second->setServiceActive(true);
            extension->insertNewOFXPaymentServiceWithName(QStringLiteral("Empty Service"), QString("s3"))->setServiceActive(true);
            // The number is the payment account status. As the tests below show, 1 is active, 2
            // still needs its set-up and 3 is pending.
            const QList<std::tuple<std::shared_ptr<ORVCAccountingOFXPaymentService>, QString, qint64>> accounts = {
                {first, QStringLiteral("Beta"), 2},
                {first, QStringLiteral("Alpha"), 3},
                {second, QStringLiteral("Beta 2"), 1},
                {second, QStringLiteral("Alpha 2"), 1}};
            // An ASSERT inside the block leaves just the block, but a fatal failure during SetUp
            // keeps GoogleTest from running the test body, so no test starts on half the accounts.
            for (const auto& [service, name, status] : accounts) {
                const auto account = accountNamed(*context, name);
                ASSERT_TRUE(account) << name.toStdString();
                ids.insert(name, account->uniqueId());
                const auto info = service->insertNewOFXPaymentAccountInfoWithAccountId(account->uniqueId(), QStringLiteral("CHECKING"),
                                                                                       name, QStringLiteral("021000021"), {}, {});
                info->setPaymentAccountStatus(status);
            }
            // Committed here so that the accounts are stored before a test opens its session.
            ASSERT_TRUE(context->commitChanges(&error)) << error.localizedDescription().toStdString();
        });
    }

    qint64 statusOf(const QString& name)
    {
        // No account of this fixture has the status -1, so it stands out if the block did not fill
        // the value. The status is read in the session's context, where the assistant makes its
        // changes.
        qint64 status = -1;
        const auto context = orvSessionAccountingContext(*session);
        context->performBlockAndWait([&] {
            status = paymentContextExtension(*context)->paymentAccountInfoForPrimaryAccountId(ids.value(name))->paymentAccountStatus();
        });
        return status;
    }

    // Maps account names to the unique IDs the assistant works with, since the IDs are not known
    // until the accounts are made.
    QHash<QString, QString> ids;
};

TEST_F(PaymentAccounts, AccountsAreGroupedByServiceAndSortedByNameWithTheirState)
{
    // startNewPayment has assertions of its own that return from it alone. The macro ends the test
    // here too when one of them fails.
    ASSERT_NO_FATAL_FAILURE(startNewPayment(QString()));
    auto* step = waitFor<ORVPaymentAccountSelectionStep>();
    ASSERT_TRUE(step) << "several accounts and none chosen: the list";
    QStringList titles, states;
    // Services are sorted by name, and accounts by name within their service. An empty status
    // marks a title as well as an active account, so it cannot be used to tell the two apart.
    for (const auto& row : Preparation::accountRows(*session)) {
        titles.append(row.title);
        states.append(row.status);
    }
    EXPECT_EQ(
        titles,
        (QStringList{QStringLiteral("First Bank Bill Pay"), QStringLiteral("Alpha"), QStringLiteral("Beta"), apptest::SampleBook::checking,
                     QStringLiteral("Second Bank Bill Pay"), QStringLiteral("Alpha 2"), QStringLiteral("Beta 2")}))
        << "a service without accounts has no title";
    EXPECT_EQ(
        states,
        (QStringList{QString(), QStringLiteral("pending"), QStringLiteral("setup required"), QString(), QString(), QString(), QString()}));
    QStandardItemModel* model = step->list()->model();
    // Two titles and five accounts make 7 rows. The third service would make it 8 if it were given
    // a title.
    ASSERT_EQ(model->rowCount(), 7);
    EXPECT_FALSE(model->item(0, 0)->flags() & Qt::ItemIsSelectable) << "a title cannot be chosen";
    EXPECT_TRUE(model->item(1, 0)->flags() & Qt::ItemIsSelectable);
    // Alpha is still pending and is preselected all the same: the first account row is taken
    // whatever its state, and row 0 is passed over as a title.
    EXPECT_EQ(step->list()->selectedAccountID(), ids.value(QStringLiteral("Alpha"))) << "nothing chosen: the first account";
    render(QStringLiteral("payment-accounts"));

    // Beta needs its set-up: Continue activates it first.
    step->list()->selectAccountID(ids.value(QStringLiteral("Beta")));
    // Beta's status 2 sends Continue to the activation step. Continuing from there makes it 1 and
    // leads to the details, with Beta still the selected account.
    QTest::mouseClick(button(QStringLiteral("Continue")), Qt::LeftButton);
    auto* activation = waitFor<ORVPaymentAccountActivationStep>();
    ASSERT_TRUE(activation);
    render(QStringLiteral("payment-activation"));
    QTest::mouseClick(button(QStringLiteral("Continue")), Qt::LeftButton);
    auto* details = waitFor<ORVPaymentInfoStep>();
    ASSERT_TRUE(details);
    EXPECT_EQ(statusOf(QStringLiteral("Beta")), 1) << "active in the session's context";
    EXPECT_EQ(Preparation::paymentStatusString(true, 1), QString()) << "an active account shows no state";
    EXPECT_EQ(ORVPaymentSessionData(*session).selectedPaymentAccountID(), ids.value(QStringLiteral("Beta")));

    // Changing the account of the payment moves its transaction.
    QTest::mouseClick(details->form()->editAccountButton(), Qt::LeftButton);
    step = waitFor<ORVPaymentAccountSelectionStep>();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->list()->selectedAccountID(), ids.value(QStringLiteral("Beta"))) << "the payment's own account";
    // Alpha 2 belongs to the other service and is active, so Continue goes straight back to the
    // details with no activation between. The payment already has its transaction, which must now
    // be on the new account.
    step->list()->selectAccountID(ids.value(QStringLiteral("Alpha 2")));
    QTest::mouseClick(button(QStringLiteral("Continue")), Qt::LeftButton);
    details = waitFor<ORVPaymentInfoStep>();
    ASSERT_TRUE(details);
    orvSessionAccountingContext(*session)->performBlockAndWait(
        [&] { EXPECT_EQ(details->paymentSessionRecord()->paymentLineItem->account()->name(), QStringLiteral("Alpha 2")); });
}

TEST_F(PaymentAccounts, APendingAccountStillLeadsToItsActivationAndContinueNeedsAnAccount)
{
    ASSERT_NO_FATAL_FAILURE(startNewPayment(QString()));
    auto* step = waitFor<ORVPaymentAccountSelectionStep>();
    ASSERT_TRUE(step);
    // An empty ID matches no row and so takes the selection away. The step must turn Continue off
    // rather than fall back to the first account.
    step->list()->selectAccountID(QString());
    EXPECT_FALSE(button(QStringLiteral("Continue"))->isEnabled()) << "no account row chosen";
    // chooseAccount returns the name of the way out that the step will take. Status 3 leads to the
    // activation just as 2 does, and status 1 continues.
    EXPECT_EQ(Preparation::chooseAccount(*session, ids.value(QStringLiteral("Alpha"))), QStringLiteral("activate-account"));
    EXPECT_EQ(Preparation::chooseAccount(*session, ids.value(QStringLiteral("Alpha 2"))), QStringLiteral("continue"));
    // The first argument outweighs the status: without payment account information even the status
    // 1 reads as set-up required.
    EXPECT_EQ(Preparation::paymentStatusString(false, 1), QStringLiteral("setup required")) << "no payment account information";
}

class PaymentPayee : public PaymentEntry {};

TEST_F(PaymentPayee, StatesAreReadByNameOrCodeAndCompletedFromTheirStart)
{
    // Fifty states and the District of Columbia.
    EXPECT_EQ(PayeeInfo::stateAbbreviationMap().size(), 51);
    const struct {
        const char* typed;
        const char* code;
        const char* shown;
    } cases[] = {{"tx", "TX", "Texas"},
                 {"TX", "TX", "Texas"},
                 {"texas", "TX", "Texas"},
                 {"Ontario", "", ""},
                 {"district of columbia", "DC", "District of Columbia"}};
    for (const auto& c : cases) {
        // The record is made on its own, with no session or window, so it needs an address put in
        // by hand for the state to be stored in.
        ORVPaymentSessionRecord record;
        record.payeeAddress = std::make_shared<ORVCOFXPayeeAddress>();
        // The text is first matched against the list, then stored as a code, and read back as a
        // name. For "tx" the address holds TX and the field shows Texas. "Ontario" matches
        // nothing, so both come back empty instead of keeping the typed text.
        PayeeInfo::setSelectedState(record, PayeeInfo::validatedStateText(QString::fromLatin1(c.typed)));
        EXPECT_EQ(record.payeeAddress->state(), QString::fromLatin1(c.code)) << c.typed;
        EXPECT_EQ(PayeeInfo::selectedState(record), QString::fromLatin1(c.shown)) << c.typed;
    }
    // Completion ignores case and matches from the start of the name, so "new" gives four states
    // in alphabetical order. An empty text gives the full list.
    EXPECT_EQ(PayeeInfo::stateCompletions(QStringLiteral("new")),
              (QStringList{QStringLiteral("New Hampshire"), QStringLiteral("New Jersey"), QStringLiteral("New Mexico"),
                           QStringLiteral("New York")}));
    EXPECT_EQ(PayeeInfo::stateCompletions(QString()).size(), 51);
}

TEST_F(PaymentPayee, ContinueNeedsTheAddressButNotTheRecipientAndGivesCashWithoutAccountNumber)
{
    ASSERT_NO_FATAL_FAILURE(startNewPayment(checkingID));
    auto* details = waitFor<ORVPaymentInfoStep>();
    ASSERT_TRUE(details);
    details->field(Field::payee)->setText(QStringLiteral("Water Works"));
    // setText alone does not send textEdited, and the step learns of the change through that
    // signal. The same pair of calls is used for the fields below.
    emit details->field(Field::payee)->textEdited(QStringLiteral("Water Works"));
    details->field(Field::amount)->setText(QStringLiteral("30"));
    emit details->field(Field::amount)->textEdited(QStringLiteral("30"));
    QTest::mouseClick(button(QStringLiteral("Continue")), Qt::LeftButton);
    auto* step = waitFor<ORVPaymentPayeeInfoStep>();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->form()->field(Field::recipient)->text(), QStringLiteral("Water Works")) << "the address made at Continue";
    QPushButton* proceed = button(QStringLiteral("Continue"));
    ASSERT_TRUE(proceed);
    EXPECT_FALSE(proceed->isEnabled());
    // The state is given as its code, to show that "tx" already counts as filled before the field
    // is left and rewritten as a name.
    const QList<std::pair<QString, QString>> fill = {{Field::street1, QStringLiteral("9 River Road")},
                                                     {Field::city, QStringLiteral("Austin")},
                                                     {Field::state, QStringLiteral("tx")},
                                                     {Field::postalCode, QStringLiteral("73301")},
                                                     {Field::phone, QStringLiteral("555-0199")}};
    // The recipient is emptied before the other fields are filled. When Continue comes on at the
    // end, it is therefore shown not to depend on the recipient.
    step->form()->field(Field::recipient)->clear();
    emit step->form()->field(Field::recipient)->textEdited(QString());
    for (const auto& [name, text] : fill) {
        // Checked before each entry goes in, so Continue must stay off until the last of the five,
        // the phone number, is there. A field that turned it on too early is named in the failure.
        EXPECT_FALSE(proceed->isEnabled()) << "before " << name.toStdString();
        QLineEdit* edit = step->form()->field(name);
        edit->setText(text);
        emit edit->textEdited(text);
    }
    EXPECT_TRUE(proceed->isEnabled()) << "every required field, the recipient empty";
    // Leaving the field turns the typed "tx" into the full name on screen, while the record keeps
    // the code TX.
    emit step->form()->field(Field::state)->editingFinished();
    EXPECT_EQ(step->form()->field(Field::state)->text(), QStringLiteral("Texas"));
    EXPECT_EQ(step->paymentSessionRecord()->payeeAddress->state(), QStringLiteral("TX"));
    step->form()->field(Field::state)->setText(QStringLiteral("Ontario"));
    emit step->form()->field(Field::state)->textEdited(QStringLiteral("Ontario"));
    EXPECT_FALSE(proceed->isEnabled()) << "no state of the list";
    step->form()->field(Field::state)->setText(QStringLiteral("New"));
    emit step->form()->field(Field::state)->textEdited(QStringLiteral("New"));
    QCompleter* states = step->form()->field(Field::state)->completer();
    ASSERT_TRUE(states);
    // Text set by the program does not start the line edit's completer, so the prefix is handed to
    // it directly.
    states->setCompletionPrefix(QStringLiteral("New"));
    EXPECT_EQ(states->completionCount(), 4) << "New Hampshire, New Jersey, New Mexico, New York";
    // Opens the list so that it can be pictured. It is a window of its own, which is why it is
    // rendered separately and hidden again before the test goes on.
    states->complete();
    render(QStringLiteral("payment-payee-states"));
    apptest::renderWidget(states->popup(), QStringLiteral("OnlineBanking/payment-payee-states-list"));
    states->popup()->hide();
    // "New" is no state by itself, so a valid one has to be put back or the click on Continue
    // below would do nothing.
    step->form()->field(Field::state)->setText(QStringLiteral("Texas"));
    emit step->form()->field(Field::state)->textEdited(QStringLiteral("Texas"));

    const auto record = step->paymentSessionRecord();
    // The number is emptied to reach the case of a payee without one. Continue must then write
    // CASH into the record, as the payment needs some account number to be sent with.
    record->paymentAccountNumber.clear();
    QTest::mouseClick(proceed, Qt::LeftButton);
    ASSERT_TRUE(waitFor<ORVPaymentSummaryStep>());
    EXPECT_EQ(record->paymentAccountNumber, QStringLiteral("CASH"));
}

TEST_F(PaymentPayee, ThePayeeEditorMatchesIgnoringCaseAccentsAndWidthAndFillsTheAddress)
{
    const auto context = mainContext();
    // The payee is added to the service's list as well as to the payee information, so the editor
    // now knows two names that begin alike once accents are ignored.
    context->performBlockAndWait([&] {
        const auto extension = paymentContextExtension(*context);
        const auto info = extension->insertNewPayeeInfoWithName(QStringLiteral("Électricité"));
        info->setStreet1(QStringLiteral("2 Rue"));
        info->setCity(QStringLiteral("Dallas"));
        info->setState(QStringLiteral("TX"));
        info->setPostalCode(QStringLiteral("75201"));
        info->setPhone(QStringLiteral("555-0111"));
        ASSERT_TRUE(extension->paymentServiceForId(serviceId)->insertNewOFXPayeeWithPayeeListId(QStringLiteral("L2"),
                                                                                                extension->insertNewPayeeWithInfo(info)));
    });
    ORVPaymentPayeeEditorController editor;
    editor.setAccountingContext(context);
    EXPECT_EQ(editor.orderedPayeeNames(), (QStringList{QStringLiteral("Electric Co"), QStringLiteral("Électricité")}));
    // Three spellings reach the same payee: without accents, in full-width capitals, and further
    // below in accented capitals. Whole names are compared, so "electric" finds nothing although
    // both names begin with it.
    ASSERT_TRUE(editor.payeeForName(QStringLiteral("electricite")));
    EXPECT_EQ(editor.payeeForName(QStringLiteral("ＥＬＥＣＴＲＩＣＩＴＥ")), editor.payeeForName(QStringLiteral("electricite")))
        << "full-width letters";
    EXPECT_FALSE(editor.payeeForName(QStringLiteral("electric")));
    // Partial words are matched from the start under the same folding, so "ele" gives both names.
    // The space in "elec " is not trimmed, and as neither name has a space there, nothing is
    // found. An empty text gives all names.
    EXPECT_EQ(editor.payeeNamesForPartialWord(QStringLiteral("ele")),
              (QStringList{QStringLiteral("Electric Co"), QStringLiteral("Électricité")}));
    EXPECT_EQ(editor.payeeNamesForPartialWord(QStringLiteral("elec ")), QStringList());
    EXPECT_EQ(editor.payeeNamesForPartialWord(QString()).size(), 2);

    // In the address screen, typing a known payee's name fills its address.
    session = orvSessionWithResourceNamed(QStringLiteral("payment-add"));
    orvSetSessionAccountingContext(*session, context);
    auto record = std::make_shared<ORVPaymentSessionRecord>();
    // The record has no address yet. Loading must return this same record and give it an empty
    // address, so that the screen has something to write into.
    ORVPaymentSessionData(*session).setSelectedPaymentSessionRecord(record);
    EXPECT_EQ(PayeeInfo::loadRecordAddress(*session), record);
    ASSERT_TRUE(record->payeeAddress) << "a record without payee starts from an empty address";
    EXPECT_TRUE(record->payeeAddress->recipient().isEmpty());
    // Filling copies the address of the payee found. The code TX is shown as Texas, and with
    // street, city, state, postal code and phone present Continue is allowed with nothing typed.
    PayeeInfo::autoFillWithPayee(*session, *record, editor.payeeForName(QStringLiteral("ÉLECTRICITÉ")));
    EXPECT_EQ(record->payeeAddress->city(), QStringLiteral("Dallas"));
    EXPECT_EQ(PayeeInfo::selectedState(*record), QStringLiteral("Texas"));
    EXPECT_TRUE(PayeeInfo::canContinue(*record));
}

class PaymentAssistant : public PaymentEntry {
protected:
    // Sets both fields and sends the two signals a user would cause: textEdited for the typing and
    // editingFinished for leaving the field. The payee comes first, so whatever it fills is in
    // place before the amount is set.
    void fillDetails(ORVPaymentInfoStep& step, const QString& payee, const QString& amount)
    {
        for (const auto& [name, text] : {std::pair{Field::payee, payee}, std::pair{Field::amount, amount}}) {
            QLineEdit* edit = step.field(name);
            edit->setText(text);
            emit edit->textEdited(text);
            emit edit->editingFinished();
        }
    }

    QList<std::pair<QString, std::optional<qint64>>> storedPayments()
    {
        QList<std::pair<QString, std::optional<qint64>>> found;
        const auto context = mainContext();
        context->performBlockAndWait([&] {
            // Walks the checking register in the document's main context and keeps the lines that
            // carry a payment source. Each gives the payment's identifier at the bank and the
            // check number, if there is one.
            for (const auto& object : paymenttest::findChecking(*context)->lineItems())
                if (const auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object))
                    if (const auto source = lineItem->sourceForType(QStringLiteral("ofxpayment")))
                        found.append({source->sourceIdentifier(), lineItem->transaction()->checkNumber()});
        });
        // Sorted so that the tests can compare the whole list without relying on the order of the
        // register.
        std::sort(found.begin(), found.end());
        return found;
    }
};

TEST_F(PaymentAssistant, WithoutAnAccountThatCanPayTheAssistantSaysSoAndEnds)
{
    const auto context = mainContext();
    orv::Error error;
    context->performBlockAndWait([&] {
        // The only service is turned off and the change committed before the session is made, so
        // its account is no longer offered and the assistant has nothing to pay from.
        paymentContextExtension(*context)->paymentServiceForId(serviceId)->setServiceActive(false);
        ASSERT_TRUE(context->commitChanges(&error)) << error.localizedDescription().toStdString();
    });
    ASSERT_NO_FATAL_FAILURE(startNewPayment(QString()));
    auto* step = waitFor<ORVPaymentAccountUnsupportedStep>();
    ASSERT_TRUE(step) << "the only service is inactive";
    ASSERT_TRUE(step->form());
    EXPECT_TRUE(step->form()->mainText()->text().contains(QStringLiteral("pay bills online")));
    EXPECT_TRUE(button(QStringLiteral("Learn More")));
    render(QStringLiteral("payment-unsupported"));
    {
        // Learn More opens the help's page on paying bills (the bundled page, as the browser gets it).
        ORVApplicationDelegate delegate(environment);
        QTemporaryDir cache;
        QList<QUrl> opened;
        // The help is unpacked into a temporary folder, and the URL opener is replaced so that no
        // browser starts. Returning true reports the page as opened.
        delegate.setHelpCacheFolder(cache.path());
        delegate.setURLOpener([&](const QUrl& url) {
            opened << url;
            return true;
        });
        QTest::mouseClick(button(QStringLiteral("Learn More")), Qt::LeftButton);
        ASSERT_EQ(opened.size(), 1) << "the help has the page";
        // The opener was given a local file, so the page can be read back and its headings checked
        // as the browser would receive them.
        QFile page(opened.first().toLocalFile());
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(page.readAll());
        for (const char* part : {"<h1>Paying bills online</h1>", "No Account Can Pay Bills", "When a payment fails"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
        QTextBrowser shown;
        shown.setHtml(text);
        shown.resize(760, 1000);
        apptest::renderWidget(&shown, QStringLiteral("OnlineBanking/help-add-bill-pay-account"));
    }
    QTest::mouseClick(button(QStringLiteral("Done")), Qt::LeftButton);
    // The end may come after the click has returned, so events are processed until it is reported.
    EXPECT_TRUE(apptest::processEventsUntil([this] { return ended.has_value(); }));
    EXPECT_TRUE(postedBillPaymentRequests(server).isEmpty());
}

TEST_F(PaymentAssistant, TwoPaymentsOneAfterTheOtherAreSentBookedAndKept)
{
    // The bank's answers are queued in the order the payments are sent: the first gets P1 with
    // check number 0042, the second P2 with 43. They must be there before Send is pressed.
    queueAdded("T1", "P1", "0042");
    queueAdded("T2", "P2", "43");
    // No account is given, but just one is active, so the account list is left out.
    ASSERT_NO_FATAL_FAILURE(startNewPayment(QString()));
    auto* details = waitFor<ORVPaymentInfoStep>();
    ASSERT_TRUE(details) << "one active account: straight to the details";
    fillDetails(*details, QStringLiteral("Electric Co"), QStringLiteral("82.50"));
    QTest::mouseClick(button(QStringLiteral("Continue")), Qt::LeftButton);
    auto* summary = waitFor<ORVPaymentSummaryStep>();
    ASSERT_TRUE(summary);
    // Index 0 is the view that describes a single payment in words. With two payments the summary
    // shows its table at index 1.
    EXPECT_EQ(summary->mainViewDisplayIndex(), 0);
    EXPECT_TRUE(summary->summaryView()->singleText()->text().contains(QStringLiteral("Electric Co")));
    render(QStringLiteral("payment-summary-one"));
    QTest::mouseClick(button(QStringLiteral("Send Payment")), Qt::LeftButton);
    auto* results = waitFor<ORVPaymentResultStep>();
    ASSERT_TRUE(results);
    QPushButton* another = button(QStringLiteral("Make Another Payment"));
    ASSERT_TRUE(another) << "all scheduled";
    QTest::mouseClick(another, Qt::LeftButton);

    details = waitFor<ORVPaymentInfoStep>();
    ASSERT_TRUE(details) << "a new payment";
    // The former payee must not be carried over into the new payment, which starts empty although
    // the session is the same.
    EXPECT_TRUE(details->field(Field::payee)->text().isEmpty());
    fillDetails(*details, QStringLiteral("Electric Co"), QStringLiteral("19.99"));
    QTest::mouseClick(button(QStringLiteral("Continue")), Qt::LeftButton);
    ASSERT_TRUE(waitFor<ORVPaymentSummaryStep>());
    QTest::mouseClick(button(QStringLiteral("Send Payment")), Qt::LeftButton);
    results = waitFor<ORVPaymentResultStep>();
    ASSERT_TRUE(results);
    const QList<QByteArray> requests = postedBillPaymentRequests(server);
    ASSERT_EQ(requests.size(), 2);
    // The trailing zero of 82.50 is left out of the comparison, so the test holds whether the
    // amount is written as 82.5 or 82.50. List ID and account number are those of the bank's
    // payee, as neither was typed.
    EXPECT_TRUE(requests.first().contains("<TRNAMT>82.5"));
    EXPECT_TRUE(requests.first().contains("<PAYEELSTID>L1"));
    EXPECT_TRUE(requests.first().contains("<PAYACCT>123"));
    EXPECT_TRUE(requests.last().contains("<TRNAMT>19.99"));
    QTest::mouseClick(button(QStringLiteral("Done")), Qt::LeftButton);
    ASSERT_TRUE(apptest::processEventsUntil([this] { return ended.has_value(); }));
    // The session is released first, so that the payments are read from the document's own context
    // and not from anything the session still holds.
    session.reset();
    // The check number arrives as the text "0042" and is kept as the number 42.
    EXPECT_EQ(storedPayments(), (QList<std::pair<QString, std::optional<qint64>>>{{QStringLiteral("P1"), 42}, {QStringLiteral("P2"), 43}}))
        << "both payments in the register with the bank's check numbers";
}

TEST_F(PaymentAssistant, ARefusedPaymentIsSentAgainWithTryAgain)
{
    // The first answer refuses the payment with the status 2000, even though it carries a payment
    // identifier, P9. The second accepts it as P1. Should P9 turn up in the results, the refused
    // answer was taken for a success.
    server.queueBillPaymentAnswer(FakeOfxServer::billPaymentAnswer(
        paymentSync("T1", billPaymentTransaction("PMTTRNRS", "{TRNUID}", added("P9", "7"), 2000, "Try later"))));
    queueAdded("T2", "P1", "44");
    ASSERT_NO_FATAL_FAILURE(startNewPayment(checkingID));
    auto* details = waitFor<ORVPaymentInfoStep>();
    ASSERT_TRUE(details);
    fillDetails(*details, QStringLiteral("Electric Co"), QStringLiteral("60"));
    QTest::mouseClick(button(QStringLiteral("Continue")), Qt::LeftButton);
    ASSERT_TRUE(waitFor<ORVPaymentSummaryStep>());
    QTest::mouseClick(button(QStringLiteral("Send Payment")), Qt::LeftButton);
    ASSERT_TRUE(waitFor<ORVPaymentResultStep>());
    QPushButton* again = button(QStringLiteral("Try Again"));
    ASSERT_TRUE(again) << "refused by the bank";
    // Another payment is not offered after a failure. The next wait relies on that, since the
    // button's appearance is then the sign of the second attempt's outcome.
    EXPECT_FALSE(button(QStringLiteral("Make Another Payment")));
    QTest::mouseClick(again, Qt::LeftButton);
    // Try Again forgets the credentials; they are known again before the bank asks.
    EXPECT_FALSE(ORVPaymentSessionData(*session).credentialsForPaymentServiceId(serviceId));
    // This has to follow the click directly, before events are processed again. Otherwise the new
    // attempt would find no credentials and would have to ask for them.
    ORVPaymentSessionData(*session).setCredentialsForPaymentServiceId(
        std::make_shared<ORVCOFXUserCredentials>(QStringLiteral("jdoe"), QStringLiteral("pw")), serviceId);
    ASSERT_TRUE(apptest::processEventsUntil([this] { return button(QStringLiteral("Make Another Payment")) != nullptr; }))
        << "sent again and scheduled";
    const QList<QByteArray> requests = postedBillPaymentRequests(server);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests.last().contains("<TRNAMT>60"));
    const auto results = ORVPaymentSessionData(*session).paymentSessionResults();
    // The second attempt replaces the first result instead of adding to it, so one result is left
    // and it carries the identifier of the accepted answer.
    ASSERT_EQ(results.size(), 1) << "the failure of the first attempt is dropped";
    EXPECT_EQ(results.first()->paymentId, QStringLiteral("P1"));
}

// A payment of a document that cannot be written goes nowhere: here the session's document is
// swapped for a read-only copy before Send, which is refused in the write path's words on the
// assistant; the bank hears nothing, nothing is booked, and the assistant is back on the summary.
TEST_F(PaymentAssistant, ASendFromAReadOnlyDocumentIsRefusedInWordsAndNothingGoesToTheBank)
{
    queueAdded("T1", "P1", "0042");
    ASSERT_NO_FATAL_FAILURE(startNewPayment(QString()));
    auto* details = waitFor<ORVPaymentInfoStep>();
    ASSERT_TRUE(details);
    fillDetails(*details, QStringLiteral("Electric Co"), QStringLiteral("82.50"));
    QTest::mouseClick(button(QStringLiteral("Continue")), Qt::LeftButton);
    ASSERT_TRUE(waitFor<ORVPaymentSummaryStep>());
    // Declared before the book so that it is destroyed after it: locals go in reverse order, and
    // the folder's files must outlast the document opened from them.
    QTemporaryDir folder;
    apptest::ReadOnlySampleBook readOnly(folder.path());
    ASSERT_TRUE(readOnly.opened());
    // Swapped only now, with the summary on screen, so that the details are made with the writable
    // document and Send is the first step to meet the read-only one.
    orvSetSessionDocument(*session, &readOnly.document());
    // The assistant shows its errors on the shared presenter.
    const auto shared = ORVMSheetPresenter::setShared(presenter);
    // The shared presenter is global to the process. The guard puts the former one back even when
    // an ASSERT leaves the test early, so later tests are not affected.
    const auto restore = qScopeGuard([&] { ORVMSheetPresenter::setShared(shared); });
    presenter->alerts.clear();

    QTest::mouseClick(button(QStringLiteral("Send Payment")), Qt::LeftButton);
    // The refusal may arrive after the click has returned, so the test waits for the alert. The
    // count that follows makes sure it is shown once.
    ASSERT_TRUE(apptest::processEventsUntil([this] { return !presenter->alerts.isEmpty(); }));
    ASSERT_EQ(presenter->alerts.size(), 1);
    EXPECT_EQ(presenter->alerts.first(), apptest::ReadOnlySampleBook::refusalText());
    EXPECT_TRUE(waitFor<ORVPaymentSummaryStep>()) << "back on the summary";
    EXPECT_TRUE(postedBillPaymentRequests(server).isEmpty()) << "nothing went to the bank";
    EXPECT_TRUE(ORVPaymentSessionData(*session).paymentSessionResults().isEmpty());
    // The session belongs to the fixture and outlives this function, while the read-only book does
    // not. Without this line the session would point to a document already destroyed.
    orvSetSessionDocument(*session, &document);
}

// Answers the credentials prompt with a password and remembers the user name it proposed.
class PaymentProposalAnswers : public ORVMSheetPresenter {
public:
    QStringList proposed;
    void presentAlert(QWidget*, const ORVMAlert&, ORVMSheetCompletion completion) override
    {
        // Alerts are answered with their first button right away, so none of them holds up the
        // test.
        if (completion)
            completion(NSAlertFirstButtonReturn);
    }
    void presentSheet(QWidget*, QDialog* sheet, ORVMSheetCompletion completion) override
    {
        // The fields are found by object name, and either may be null when another kind of sheet
        // is shown. In that case "(no field)" is recorded, which makes the comparison of the
        // proposed names fail with a readable value.
        auto* user = sheet->findChild<QLineEdit*>(QString::fromLatin1(ORVAuthenticationWindowController::usernameName));
        auto* password = sheet->findChild<QLineEdit*>(QString::fromLatin1(ORVAuthenticationWindowController::passwordName));
        proposed << (user ? user->text() : QStringLiteral("(no field)"));
        if (password)
            password->setText(QStringLiteral("pw"));
        // The first button is pressed if both fields were found. Otherwise the second is, so that
        // an unexpected sheet is not accepted unseen.
        completion(user && password ? NSAlertFirstButtonReturn : NSAlertSecondButtonReturn);
    }
};

// The document's key store in a keychain of the test's own.
class PaymentKeyStore : public PaymentAssistant {
protected:
    PaymentKeyStore()
    {
        // GoogleTest builds the fixture before it calls SetUp, so the keychain is already in place
        // when the set-up runs. The member below is initialized before this body, even though it
        // is written after it.
        orv::Keychain::setDefaultKeychain(keychain);
        ORVFKeychainAccess::setSharedAccessGroupName(QString());
    }
    // The default is reset while the member still holds the keychain, as members are destroyed
    // after the destructor's body has run.
    ~PaymentKeyStore() override { orv::Keychain::setDefaultKeychain(nullptr); }
    std::shared_ptr<orv::InMemoryKeychain> keychain = std::make_shared<orv::InMemoryKeychain>();
};

TEST_F(PaymentKeyStore, TheCredentialsPromptProposesTheUserNameOfTheKeyStore)
{
    const auto prompts = std::make_shared<PaymentProposalAnswers>();
    const auto previous = ORVMSheetPresenter::setShared(prompts);
    ASSERT_TRUE(document.keyStore());
    // The user name is stored under the account and the server's address, the same pair the
    // payment is sent with. The stored password differs from the "pw" typed at the prompt.
    ASSERT_TRUE(setCredentials(*document.keyStore(), ORVCOFXUserCredentials(QStringLiteral("stored-user"), QStringLiteral("old")),
                               checkingID, server.url()));
    queueAdded("T1", "P1", "42");
    // The session comes from the factory and is given no credentials here, unlike the tests that
    // set them, so Send has to ask for them.
    session = ORVAssistantSessionFactory(environment)
                  .makeSession<ORVMAssistantSession, ORVDocument*, QString>(ORVPaymentAssistantMakers::payment, &document, checkingID);
    ASSERT_TRUE(session);
    show();
    auto* details = waitFor<ORVPaymentInfoStep>();
    ASSERT_TRUE(details);
    fillDetails(*details, QStringLiteral("Electric Co"), QStringLiteral("82.50"));
    QTest::mouseClick(button(QStringLiteral("Continue")), Qt::LeftButton);
    ASSERT_TRUE(waitFor<ORVPaymentSummaryStep>());
    QTest::mouseClick(button(QStringLiteral("Send Payment")), Qt::LeftButton);
    // The outcome is kept in a flag so that the former shared presenter is back before the
    // assertion can leave the test.
    const bool shown = waitFor<ORVPaymentResultStep>() != nullptr;
    ORVMSheetPresenter::setShared(previous);
    ASSERT_TRUE(shown);
    // The list has one entry for each sheet shown, so a second prompt would fail the comparison
    // just as a wrong name would.
    EXPECT_EQ(prompts->proposed, QStringList{QStringLiteral("stored-user")}) << "one prompt, the stored user proposed";
    ASSERT_EQ(postedBillPaymentRequests(server).size(), 1);
    EXPECT_TRUE(postedBillPaymentRequests(server).first().contains("<USERID>stored-user"));
}

// A step that, as it is entered, presses the summary's submit again: the press arrives while the
// first is still inside its advance.
class PaymentSubmitAgainProbeStep : public ORVMAssistantStep {
public:
    using ORVMAssistantStep::ORVMAssistantStep;
    QString className() const override { return QStringLiteral("PaymentSubmitAgainProbeStep"); }
    // Static because the assistant makes the step itself from its registered class, which leaves
    // the test no chance to hand over a pointer. The QPointer turns null if the summary is
    // destroyed, and while it is null the step presses nothing.
    static inline QPointer<ORVPaymentSummaryStep> summary;
    void advanceIntoStepWithData(const QVariant& data) override
    {
        // The base class goes first, so the probe is entered in the usual way before the second
        // press. That press runs within the call that is still handling the first one.
        ORVMAssistantStep::advanceIntoStepWithData(data);
        if (summary)
            summary->performSubmitPayments();
    }
};

// The way is summary, probe, second, each reached by "continue". An accepted second submit would
// continue once more from the probe and end on "second", so the step the assistant stops at tells
// whether the press was ignored.
const char* const paymentProbeStates = R"(<?xml version="1.0" encoding="UTF-8"?>
<process rootstep="pay">
  <step id="pay" firststep="summary">
    <step id="summary">
      <representedobject type="ORVPaymentSummaryStep"><property key="screen" string="payment-summary"/></representedobject>
      <transition value="continue" stepid="probe"/>
    </step>
    <step id="probe">
      <representedobject type="PaymentSubmitAgainProbeStep"><property key="screen" string="plain"/></representedobject>
      <transition value="continue" stepid="second"/>
    </step>
    <step id="second">
      <representedobject type="ORVMAssistantStep"><property key="screen" string="plain"/></representedobject>
    </step>
  </step>
</process>
)";
// The button's action is what ties Send Payment to the summary's submit. The placeholder has the
// name under which the summary puts its view, and the plain screen is enough for the two steps
// that follow.
const char* const paymentProbeScreens = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout>
  <screen id="payment-summary" title="Review">
    <panel inset="8:8:8:8"><placeholder id="payment-summary" maxSize="4000:280"/></panel>
    <navbutton buttonAction="performSubmitPayments:" defaultButton="YES">Send Payment</navbutton>
  </screen>
  <screen id="plain" title="Plain"/>
</layout>
)";

TEST_F(PaymentAssistant, ASecondSubmitWhileTheFirstIsInsideItsAdvanceIsIgnored)
{
    QTemporaryDir resources;
    ASSERT_TRUE(resources.isValid());
    for (const auto& [name, text] :
         {std::pair{"payment-probe.states", paymentProbeStates}, std::pair{"payment-probe.screens", paymentProbeScreens}}) {
        // The base name of the two files, payment-probe, is the resource name that the session is
        // made from below.
        QFile file(QDir(resources.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Step classes are registered for the whole process, so a repeated run of this test finds the
    // class already there.
    if (!ORVMAssistantStep::hasStepClass(QStringLiteral("PaymentSubmitAgainProbeStep")))
        ORVMAssistantStep::registerStepClass(QStringLiteral("PaymentSubmitAgainProbeStep"), [](const QVariantMap& params) {
            return std::make_shared<PaymentSubmitAgainProbeStep>(params);
        });
    // The resource folder is a global setting. It is changed just for the making of this session
    // and set back at once, so that other sessions find their own resources.
    orvSetAssistantResourceFolder(resources.path());
    session = orvSessionWithResourceNamed(QStringLiteral("payment-probe"));
    orvSetAssistantResourceFolder(ORVAssistantResourceDefaultFolder);
    orvSetSessionAccountingContext(*session, mainContext());
    show();
    auto* summary = waitFor<ORVPaymentSummaryStep>();
    ASSERT_TRUE(summary);
    // Set after the summary is on screen and cleared straight after the click, so the probe
    // presses again during this one advance and in no other test.
    PaymentSubmitAgainProbeStep::summary = summary;
    QTest::mouseClick(button(QStringLiteral("Send Payment")), Qt::LeftButton);
    PaymentSubmitAgainProbeStep::summary = nullptr;
    // Lets anything the second press may have posted take effect. Checking without this could pass
    // merely because a further advance had not happened yet.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    ASSERT_TRUE(controller->currentAssistantStep());
    EXPECT_EQ(controller->currentAssistantStep()->className(), QStringLiteral("PaymentSubmitAgainProbeStep"))
        << "the second press did not advance again";
}

TEST_F(PaymentAssistant, PayingRegisterTransactionsWarnsAboutThoseThatCannotBePaid)
{
    queueAdded("T1", "P1", "45");
    QList<std::shared_ptr<ORVCAccountingLineItem>> lineItems;
    const auto context = mainContext();
    orv::Error error;
    context->performBlockAndWait([&] {
        const auto objects = context->managedObjectContext();
        const auto type = ORVCAccountingTransactionType::transactionTypeForBaseType(ORVCAccountingBaseTypeWithdrawal, QString(), *objects);
        // Two withdrawals of 35 each: checking can pay, while savings has no payment account
        // information. The title serves as the payee's name, and Electric Co is the one the bank
        // lists.
        for (const auto& [account, title] : {std::pair{apptest::SampleBook::checking, QStringLiteral("Electric Co")},
                                             std::pair{apptest::SampleBook::savings, QStringLiteral("Gym")}}) {
            const auto line = ORVCAccountingTransaction::insertNewTransactionType(type, accountNamed(*context, account), wednesday,
                                                                                  orv::Decimal(-35), objects);
            ASSERT_TRUE(line && line->transaction()->setTitle(title));
            lineItems.append(line);
        }
        // The transactions stand in the document before the assistant is handed them, as they
        // would when chosen in the register.
        ASSERT_TRUE(context->commitChanges(&error));
    });
    session = ORVAssistantSessionFactory(environment)
                  .makeSession<ORVMAssistantSession, ORVDocument*, QList<std::shared_ptr<ORVCAccountingLineItem>>>(
                      ORVPaymentAssistantMakers::paymentOfLineItems, &document, lineItems);
    ASSERT_TRUE(session);
    ORVPaymentSessionData(*session).setCredentialsForPaymentServiceId(
        std::make_shared<ORVCOFXUserCredentials>(QStringLiteral("jdoe"), QStringLiteral("pw")), serviceId);
    show();
    ASSERT_TRUE(apptest::processEventsUntil([this] { return button(QStringLiteral("Continue")) != nullptr; }));
    // The unpayable transaction is set aside rather than ending the assistant. The screen warns
    // about it, and Continue goes on with the one that is left.
    EXPECT_EQ(ORVPaymentSessionData(*session).selectedInvalidPaymentLineItems().size(), 1) << "the savings transaction";
    render(QStringLiteral("payment-transactions-warning"));
    QTest::mouseClick(button(QStringLiteral("Continue")), Qt::LeftButton);
    auto* summary = waitFor<ORVPaymentSummaryStep>();
    ASSERT_TRUE(summary) << "the listed payee: ready at once";
    ASSERT_EQ(summary->orderedPayments().size(), 1);
    EXPECT_EQ(summary->orderedPayments().first()->payeeListId, QStringLiteral("L1"));
    QTest::mouseClick(button(QStringLiteral("Send Payment")), Qt::LeftButton);
    ASSERT_TRUE(waitFor<ORVPaymentResultStep>());
    ASSERT_EQ(postedBillPaymentRequests(server).size(), 1);
    // The register holds -35, since a withdrawal is negative there, but the request carries the
    // amount without its sign.
    EXPECT_TRUE(postedBillPaymentRequests(server).first().contains("<TRNAMT>35"));
}

TEST_F(PaymentAssistant, TwoRegisterTransactionsAreSummarizedInATableAndSentLastFirst)
{
    // The answers are crossed on purpose of the order tested here: the last transaction is sent
    // first, so the payment of 12.25 receives P2 and the one of 35 receives P1.
    queueAdded("T1", "P2", "46");
    queueAdded("T2", "P1", "47");
    QList<std::shared_ptr<ORVCAccountingLineItem>> lineItems;
    const auto context = mainContext();
    orv::Error error;
    context->performBlockAndWait([&] {
        const auto objects = context->managedObjectContext();
        const auto type = ORVCAccountingTransactionType::transactionTypeForBaseType(ORVCAccountingBaseTypeWithdrawal, QString(), *objects);
        // Both are payable and have the same listed payee, so neither a warning nor an address
        // screen comes before the summary. The amounts are what tells the two apart.
        for (const char* amount : {"-35", "-12.25"}) {
            const auto line =
                ORVCAccountingTransaction::insertNewTransactionType(type, accountNamed(*context, apptest::SampleBook::checking), wednesday,
                                                                    orv::Decimal::fromString(QString::fromLatin1(amount)), objects);
            ASSERT_TRUE(line && line->transaction()->setTitle(QStringLiteral("Electric Co")));
            lineItems.append(line);
        }
        ASSERT_TRUE(context->commitChanges(&error));
    });
    session = ORVAssistantSessionFactory(environment)
                  .makeSession<ORVMAssistantSession, ORVDocument*, QList<std::shared_ptr<ORVCAccountingLineItem>>>(
                      ORVPaymentAssistantMakers::paymentOfLineItems, &document, lineItems);
    ASSERT_TRUE(session);
    ORVPaymentSessionData(*session).setCredentialsForPaymentServiceId(
        std::make_shared<ORVCOFXUserCredentials>(QStringLiteral("jdoe"), QStringLiteral("pw")), serviceId);
    show();
    auto* summary = waitFor<ORVPaymentSummaryStep>();
    ASSERT_TRUE(summary) << "both payable: straight to the summary";
    EXPECT_EQ(summary->mainViewDisplayIndex(), 1);
    ASSERT_EQ(summary->summaryView()->table()->rowCount(), 2);
    // The table keeps the order in which the transactions were given, so the second row is the
    // 12.25 one. It is shown without the minus sign it has in the register.
    EXPECT_EQ(summary->summaryView()->table()->item(1, 1)->text(), QStringLiteral("$12.25"));
    render(QStringLiteral("payment-summary-two"));
    QTest::mouseClick(button(QStringLiteral("Send Payment")), Qt::LeftButton);
    auto* results = waitFor<ORVPaymentResultStep>();
    ASSERT_TRUE(results);
    ASSERT_TRUE(results->resultView());
    EXPECT_EQ(results->resultView()->successText()->text(), QStringLiteral("Your payments have been scheduled."));
    const QList<QByteArray> requests = postedBillPaymentRequests(server);
    ASSERT_EQ(requests.size(), 2);
    // Sending runs in the opposite direction to the table: its second row goes out first.
    EXPECT_TRUE(requests.first().contains("<TRNAMT>12.25")) << "the last prepared first";
    EXPECT_FALSE(button(QStringLiteral("Make Another Payment"))) << "the transactions were the caller's";
    render(QStringLiteral("payment-results-two"));
}

// The built program on a package whose checking account pays bills: Pay as the toolbar sends it
// opens the payment details over the window.
TEST(PaymentEntryProgramTests, PayOpensThePaymentDetailsOfTheActiveAccount)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Pay.tallora"));
    {
        ORVDocument made;
        orv::Error error;
        ASSERT_TRUE(made.initWithType(ORVDocumentTypeName, &error) && apptest::SampleBook::fill(made, &error))
            << error.localizedDescription().toStdString();
        const auto context = made.accountingEngine()->mainQueueContext();
        context->performBlockAndWait([&] {
            const auto extension = paymentContextExtension(*context);
            const auto service = extension->insertNewOFXPaymentServiceWithName(QStringLiteral("First Bank Bill Pay"), QString("src-1"));
            service->setServiceActive(true);
            const auto payer = service->insertNewOFXPaymentAccountInfoWithAccountId(paymenttest::findChecking(*context)->uniqueID(),
                                                                                    QStringLiteral("CHECKING"), QStringLiteral("1234"),
                                                                                    QStringLiteral("021000021"), {}, {});
            // With the status 1 the account is active. Any other would lead to the activation or
            // the account list instead of the details that the test looks for.
            payer->setPaymentAccountStatus(1);
            ASSERT_TRUE(context->commitChanges(&error)) << error.localizedDescription().toStdString();
        });
        ASSERT_TRUE(made.writeSafelyToURL(QUrl::fromLocalFile(package), ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error))
            << error.debugDescription().toStdString();
        made.close();
    }
    // The command to perform is passed through the environment, which the started program
    // inherits. It is removed right after the run so that later programs started by this process
    // do not perform it as well.
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable, ORVShellActions::performMakeNewPayment.toUtf8());
    const apptest::ProgramSnapshot run = apptest::runProgramSnapshot(folder.path(), QStringLiteral("program-new-payment"), {package});
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // The program can end with exit code 0 even if no part of it handled the command, so its error
    // output is searched for that message too.
    EXPECT_FALSE(run.standardError.contains(QStringLiteral("nobody took"))) << run.standardError.toStdString();
    // The step's title, the paying account and the payee label must all be in the text of the
    // snapshot. Together they show that the details were reached with the right account already
    // chosen.
    for (const char* text : {"Payment Details", "Pay from: Everyday Checking", "Payee:"})
        EXPECT_TRUE(run.text.contains(QString::fromUtf8(text))) << text << " in " << run.text.toStdString();
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/OnlineBanking"), QStringLiteral("program-new-payment")));
}

} // namespace
