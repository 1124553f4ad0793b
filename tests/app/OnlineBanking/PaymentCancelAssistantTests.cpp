// The bill-payment exchanges with the bank, against the fake OFX server in its bill-payment mode.
// The cancel assistant of a scheduled payment: the credentials asked once when the session does not
// know them (Continue off until both fields hold text), none asked when it does, the bank's
// cancellation and the result, the bank's refusal in the message step, and no cancelling of the
// assistant while the bank is asked. The submission of prepared payments (through a test assistant
// of the submit action and the result step): one at a time, the last first, a refused one kept
// for "Try Again", the scheduled ones booked into their transactions. The payment makers and the
// clean-up at the end of their sessions.
#include "app/OnlineBanking/PaymentTestBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"
#include "lib/Finance/Support/BillPaymentAnswers.h"
#include "lib/Foundation/Progress/ManualDisplayScheduler.h"
#include "support/FakeOfxServer.h"
#include "support/TestPaths.h"

#include "OnlineBanking/Controllers/ORVPaymentSteps.h"
#include "OnlineBanking/Presenters/ORVPaymentSubmission.h"
#include "OnlineBanking/Public/ORVPaymentSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "Shell/Public/ORVPaymentAssistantSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "BankServices/OFX/ORVCOFXUserCredentials.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "Shell/Public/ORVAuthenticationWindowController.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace orvtest;

// Shared fixture of the tests below: a fake OFX server, a sample book whose stored payment P1
// belongs to a service at that server, and one assistant window driven by pumping events. A test
// queues the server's answers first, then calls start(), then waits for a step. The other fixtures
// in this file derive from it and reuse its book and its tear-down.
class PaymentCancelAssistant : public testing::Test {
protected:
    void SetUp() override
    {
        FakeHttpServer::trustTestAuthority();
        ASSERT_TRUE(server.start());
        orv::Error error;
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.localizedDescription().toStdString();
        ASSERT_TRUE(apptest::SampleBook::fill(document, &error)) << error.localizedDescription().toStdString();
        const auto context = document.accountingEngine()->mainQueueContext();
        // The model objects are touched inside the context's block. An ASSERT_ that fails in this
        // lambda leaves just the lambda, so the failure is recorded but control still returns to
        // SetUp; derived fixtures therefore ask HasFatalFailure() before they go on.
        context->performBlockAndWait([&] {
            const auto extension = paymentContextExtension(*context);
            const auto checking = paymenttest::findChecking(*context);
            ASSERT_TRUE(extension && checking);
            // A service reached at its own server, without a catalogue source.
            const auto service = extension->insertNewOFXPaymentServiceWithName(QStringLiteral("First Bank Bill Pay"), QString(""));
            ASSERT_TRUE(service);
            service->setServiceActive(true);
            // The service points at the fake server, so the server has to be started before this
            // line for its address to be usable.
            service->setUrl(server.url());
            service->setOrg(QStringLiteral("FIRSTBANK"));
            service->setFid(QStringLiteral("1234"));
            const auto payer = service->insertNewOFXPaymentAccountInfoWithAccountId(
                checking->uniqueID(), QStringLiteral("CHECKING"), QStringLiteral("000123456789"), QStringLiteral("021000021"), {}, {});
            ASSERT_TRUE(payer);
            payer->setPaymentAccountStatus(1);
            const auto info = extension->insertNewPayeeInfoWithName(QStringLiteral("Electric Co"));
            // L1 is the payee's id in the bank's list. The prepared records and the bank's answers
            // further down use the same L1, so it must be changed in all of them together.
            const auto payee = service->insertNewOFXPayeeWithPayeeListId(QStringLiteral("L1"), extension->insertNewPayeeWithInfo(info));
            const auto payment = service->insertNewOFXPaymentWithId(QStringLiteral("P1"), payer);
            ASSERT_TRUE(payee && payment);
            // The refusal test reads this same 1 back from the stored payment to see that a failed
            // cancellation left the status alone.
            payment->setStatus(1);
            payment->setTransactionAmount(orv::Decimal::fromString(QStringLiteral("120.50")));
            payment->setCurrencyCode(QStringLiteral("USD"));
            // Counted from today and not a fixed date, so that the payment is still due in the
            // future whenever the tests run.
            payment->setDueDate(paymenttest::daysFromNow(3));
            ASSERT_TRUE(payment->setPayee(payee, &error));
            ASSERT_TRUE(context->commitChanges(&error)) << error.localizedDescription().toStdString();
            // Taken out of the block because it is the key under which the session keeps
            // credentials; tests use it both to put credentials in and to look up what the
            // assistant kept.
            serviceId = service->paymentServiceId();
        });
    }
    void TearDown() override
    {
        // The controller is null when SetUp stopped early or when a test drives a session without
        // a window, as the clean-up tests do. The window goes before the document is closed, so
        // that no step is on screen over a closed book.
        if (controller && controller->isWindowLoaded())
            controller->window()->close();
        controller.reset();
        document.close();
    }

    std::shared_ptr<ORVCAccountingOFXPayment> storedPayment()
    {
        // Looks P1 up anew through the document's main-queue context at each call, so a test that
        // calls it after the exchange sees the current state and not a pointer from before.
        const auto context = document.accountingEngine()->mainQueueContext();
        std::shared_ptr<ORVCAccountingOFXPayment> payment;
        context->performBlockAndWait([&] { payment = paymentContextExtension(*context)->paymentForPaymentId(QStringLiteral("P1")); });
        return payment;
    }

    // The cancel assistant of P1 as the factory makes it, shown.
    void start(const std::function<void(ORVMAssistantSession&)>& prepare = {})
    {
        // Takes the route of the application, through the session factory, so the test covers the
        // making of the session as well as its steps.
        session = ORVAssistantSessionFactory(environment).sessionForPaymentCancellation(&document, storedPayment());
        ASSERT_TRUE(session);
        // The hook runs after the session exists and before the window runs it. Credentials have
        // to be put in here: once the assistant runs, it decides at once whether to ask for them.
        if (prepare)
            prepare(*session);
        controller = std::make_unique<ORVMAssistantWindowController>(session, clock);
        controller->window()->resize(620, 420);
        // The call returns while the assistant is still open, and the test goes on by pumping
        // events. The end code arrives later through the callback and is kept in ended.
        controller->runModal([this](int code) { ended = code; });
    }

    // Pumps events until the current step is of the wanted type. The outcome of that wait is
    // dropped on purpose: the cast at the end gives null when another step is showing, and the
    // caller asserts on it. The events posted by the step change are drained before the step is
    // read again, so screen and buttons are in place when the test looks at them.
    template <typename Step>
    Step* waitFor()
    {
        (void)apptest::processEventsUntil([this] { return qobject_cast<Step*>(controller->currentAssistantStep()) != nullptr; });
        EXPECT_TRUE(apptest::waitForPostedEvents());
        return qobject_cast<Step*>(controller->currentAssistantStep());
    }

    // Finds a button of the current screen by its exact visible text. Null means no screen or no
    // such button, which lets tests check absence as well as presence. Ask again after a change of
    // step, since the pointer belongs to the screen that was current at the time.
    QPushButton* button(const QString& text) const
    {
        ORVMAssistantScreen* screen = controller->currentScreen();
        for (QPushButton* each : screen ? screen->buttons() : QList<QPushButton*>())
            if (each->text() == text)
                return each;
        return nullptr;
    }

    void render(const QString& name)
    {
        // Posted events are drained first, so that pending layout changes are part of the picture.
        ASSERT_TRUE(apptest::waitForPostedEvents());
        apptest::renderWidget(controller->window(), QStringLiteral("OnlineBanking/") + name);
    }

    void queueCancelAnswer(int code = 0, const QByteArray& message = {})
    {
        // The answer carries {TRNUID} as a placeholder for the id of the request, without which
        // the assistant would not take the answer as its own. With the default code 0 the bank
        // cancels; another code with a message makes it a refusal. Queue it before start(),
        // because known credentials let the request go out immediately.
        server.queueBillPaymentAnswer(FakeOfxServer::billPaymentAnswer(
            paymentSync("T3", billPaymentTransaction("PMTTRNRS", "{TRNUID}", "<PMTCANCRS><SRVRTID>P1</PMTCANCRS>", code, message))));
    }

    // The order of these members matters. The environment is built from the presenter and the
    // modules from the environment, and C++ initialises members in the order of declaration and
    // destroys them in reverse, so the session and the controller go before the document they work
    // on.
    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    ORVApplicationEnvironment environment = apptest::testEnvironment(presenter);
    apptest::RegisteredModules modules{environment};
    FakeOfxServer server{sharedTestDataDir() + QStringLiteral("/ofx")};
    ORVDocument document;
    QString serviceId;
    std::shared_ptr<ManualDisplayScheduler> clock = std::make_shared<ManualDisplayScheduler>();
    ORVMAssistantSessionPtr session;
    std::unique_ptr<ORVMAssistantWindowController> controller;
    // Empty while the assistant runs. An optional tells "not ended yet" from an end with any code,
    // 0 included.
    std::optional<int> ended;
};

// The long path: credentials form, one request to the bank, result step, Done. It also looks into
// the session data after the exchange, because later steps rely on what is kept there.
TEST_F(PaymentCancelAssistant, UnknownCredentialsAreAskedThenTheBankCancelsAndTheResultIsShown)
{
    queueCancelAnswer();
    ASSERT_NO_FATAL_FAILURE(start());
    auto* credentials = waitFor<ORVPaymentCredentialsStep>();
    ASSERT_TRUE(credentials) << "no credentials known: the credentials step";
    ASSERT_TRUE(credentials->form());
    EXPECT_TRUE(credentials->form()->mainText()->text().contains(QStringLiteral("First Bank Bill Pay")));
    QPushButton* proceed = button(QStringLiteral("Continue"));
    ASSERT_TRUE(proceed);
    QLineEdit* user = credentials->form()->field(ORVPaymentCredentialsStep::usernameField);
    QLineEdit* secret = credentials->form()->field(ORVPaymentCredentialsStep::passwordField);
    ASSERT_TRUE(user && secret);
    // The four combinations of empty and filled. The complete pair must stay last: its text
    // remains in the form after the loop, and the click on Continue then sends jdoe and secret,
    // which the checks on the request expect.
    const struct {
        const char* user;
        const char* password;
        bool enabled;
    } fields[] = {{"", "", false}, {"jdoe", "", false}, {"", "secret", false}, {"jdoe", "secret", true}};
    for (const auto& c : fields) {
        // Both fields are emptied for each row, otherwise the third row would still hold the jdoe
        // of the second and Continue would be on. The text is typed as key events, so the form
        // reacts as it does to a user.
        user->clear();
        secret->clear();
        QTest::keyClicks(user, QString::fromLatin1(c.user));
        QTest::keyClicks(secret, QString::fromLatin1(c.password));
        EXPECT_EQ(proceed->isEnabled(), c.enabled) << c.user << "/" << c.password;
    }
    render(QStringLiteral("payment-cancel-credentials"));
    QTest::mouseClick(proceed, Qt::LeftButton);

    auto* result = waitFor<ORVPaymentResultStep>();
    ASSERT_TRUE(result) << "the bank cancelled: the result";
    const QList<QByteArray> requests = postedBillPaymentRequests(server);
    // Exactly one request: the typed credentials travel with the cancellation itself and are not
    // tried out in a bill-payment request of their own.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests.first().contains("<PMTCANCRQ><SRVRTID>P1"));
    EXPECT_TRUE(requests.first().contains("<USERID>jdoe"));
    // Session data is a thin view made over the session wherever it is needed, so this new object
    // sees what the steps stored. The credentials are found by the service's id.
    const auto kept = ORVPaymentSessionData(*session).credentialsForPaymentServiceId(serviceId);
    ASSERT_TRUE(kept) << "the typed credentials stay in the session";
    EXPECT_EQ(kept->userid(), QStringLiteral("jdoe"));
    EXPECT_FALSE(kept->clientuid().isEmpty()) << "the store's id is their client id";
    const auto results = ORVPaymentSessionData(*session).paymentSessionResults();
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results.first()->paymentId, QStringLiteral("P1"));
    EXPECT_FALSE(results.first()->hasError());
    ASSERT_TRUE(result->resultView());
    // isVisibleTo asks whether the label would show if the result view did, so the check does not
    // depend on the window being on screen.
    EXPECT_TRUE(result->resultView()->successText()->isVisibleTo(result->resultView()));
    ASSERT_EQ(result->resultView()->statusLabels().size(), 1);
    EXPECT_TRUE(result->resultView()->statusLabels().first()->text().contains(QStringLiteral("Canceled")))
        << result->resultView()->statusLabels().first()->text().toStdString();
    EXPECT_FALSE(button(QStringLiteral("Make Another Payment"))) << "the cancel assistant offers no new payment";
    EXPECT_FALSE(button(QStringLiteral("Try Again")));
    render(QStringLiteral("payment-cancel-result"));
    QPushButton* done = button(QStringLiteral("Done"));
    ASSERT_TRUE(done);
    QTest::mouseClick(done, Qt::LeftButton);
    // The end is reported through the event loop, so the test waits for the code instead of
    // reading it right after the click.
    EXPECT_TRUE(apptest::processEventsUntil([this] { return ended.has_value(); })) << "Done ends the assistant at once";
    // A successful cancellation leaves nothing to confirm. The unconfirmed payment further down is
    // the contrary case, where Done raises an alert first.
    EXPECT_TRUE(presenter->alerts.isEmpty());
}

// Covers the time between request and answer, which is too short to observe with a prompt server.
TEST_F(PaymentCancelAssistant, KnownCredentialsAreUsedWithoutAskingAndTheAssistantCannotBeCancelledMeanwhile)
{
    queueCancelAnswer();
    // The answer is held back for 400 milliseconds. This has to be set before start(), as the
    // request leaves without any click when the credentials are known.
    server.setFault(FakeOfxServer::Fault::SlowAnswer);
    server.setSlowAnswerMilliseconds(400);
    ASSERT_NO_FATAL_FAILURE(start([this](ORVMAssistantSession& prepared) {
        ORVPaymentSessionData(prepared).setCredentialsForPaymentServiceId(
            std::make_shared<ORVCOFXUserCredentials>(QStringLiteral("known"), QStringLiteral("pw")), serviceId);
    }));
    // A count of 1 means that the server has the request while its answer is still held back. The
    // checks that follow must come before any further wait for a step, or the assistant would
    // already have moved on.
    ASSERT_TRUE(apptest::processEventsUntil([this] { return server.postedCount(FakeOfxServer::RequestKind::BillPayment) == 1; }));
    EXPECT_EQ(session->cancelType(), ORVMAssistantCancelTypeBlock) << "no cancelling while the bank is asked";
    ASSERT_TRUE(controller->currentAssistantStep());
    EXPECT_TRUE(controller->currentAssistantStep()->suppressBackButton());
    auto* result = waitFor<ORVPaymentResultStep>();
    ASSERT_TRUE(result);
    // Compared with "not blocked" and not with one particular policy, so the result step may
    // choose its own way of cancelling.
    EXPECT_NE(session->cancelType(), ORVMAssistantCancelTypeBlock) << "the step's own policy again";
    // Unlike the first test this one sets no upper limit on the number of requests; it looks at
    // the first of them for the known user.
    ASSERT_GE(postedBillPaymentRequests(server).size(), 1) << "the requests posted, the cancel first";
    EXPECT_TRUE(postedBillPaymentRequests(server).first().contains("<USERID>known"));
}

TEST_F(PaymentCancelAssistant, ARefusalOfTheBankIsShownInTheMessageStep)
{
    // The code and the text go into the bank's answer, while the exchange itself succeeds. This is
    // a refusal at the level of the transaction, not a failed connection or sign-on.
    queueCancelAnswer(2000, "Payment is already being processed");
    ASSERT_NO_FATAL_FAILURE(start([this](ORVMAssistantSession& prepared) {
        ORVPaymentSessionData(prepared).setCredentialsForPaymentServiceId(
            std::make_shared<ORVCOFXUserCredentials>(QStringLiteral("jdoe"), QStringLiteral("secret")), serviceId);
    }));
    auto* message = waitFor<ORVPaymentMessageStep>();
    ASSERT_TRUE(message) << "a failed cancellation: the message";
    const auto results = ORVPaymentSessionData(*session).paymentSessionResults();
    ASSERT_EQ(results.size(), 1);
    ASSERT_TRUE(results.first()->hasError());
    // The step must show the very text of the stored error. The next check is needed beside it,
    // because two empty strings would also be equal.
    EXPECT_EQ(message->message(), results.first()->paymentError.localizedDescription());
    EXPECT_FALSE(message->message().isEmpty());
    ASSERT_TRUE(message->form());
    EXPECT_EQ(message->form()->mainText()->text(), message->message());
    render(QStringLiteral("payment-cancel-message"));
    EXPECT_EQ(storedPayment()->status(), 1) << "still being processed";
}

// A test assistant that sends the session's records, then shows the results.
const char* const paymentSubmitTestStates = R"(<?xml version="1.0" encoding="UTF-8"?>
<process rootstep="pay">
  <step id="pay" firststep="submit">
    <step id="submit">
      <representedobject type="ORVMAssistantActionStep">
        <property key="action" string="performSubmitPayment:"/>
        <property key="screen" string="working"/>
      </representedobject>
      <transition value="continue" stepid="results"/>
    </step>
    <step id="results">
      <representedobject type="ORVPaymentResultStep">
        <property key="screen" string="payment-results"/>
      </representedobject>
      <transition value="done" end="finished"/>
      <transition value="submit-again" stepid="submit"/>
      <transition value="submit-new" end="finished"/>
    </step>
  </step>
</process>
)";
// The screen ids are the ones the steps above name in their screen property. The results screen
// declares a single button, Done, so the "Try Again" and "Make Another Payment" that tests look
// for come from the result step and not from this layout.
const char* const paymentSubmitTestScreens = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout>
  <screen id="working" title="Sending"/>
  <screen id="payment-results" title="Results">
    <panel inset="8:8:8:8"><placeholder id="payment-results" maxSize="4000:280"/></panel>
    <navbutton buttonAction="performDone:" defaultButton="YES">Done</navbutton>
  </screen>
</layout>
)";

// An added payment of the bank with its check number and processing date.
QByteArray paymentSubmitAdded(const QByteArray& paymentId, const QByteArray& checkNumber)
{
    // Most of the answer is fixed, including an amount of 10.00 whatever was sent, so tests check
    // amounts in the requests. The processing date is 8 May 2024 at noon, two days before the due
    // date, and it is the one expected on the booked transaction. The check number is passed as
    // raw text so that a test can send "0042" or "abc".
    return "<PMTRS><SRVRTID>" + paymentId + "<PAYEELSTID>L1<CURDEF>USD<PMTINFO>" + billPaymentPayer
        + "<TRNAMT>10.00<PAYEELSTID>L1<PAYACCT>ACCT-9<DTDUE>20240510120000</PMTINFO><CHECKNUM>" + checkNumber
        + "<PMTPRCSTS><PMTPRCCODE>WILLPROCESSON<DTPMTPRC>20240508120000</PMTPRCSTS></PMTRS>";
}

// Adds to the inherited book what a submission needs: the test assistant written to a temporary
// folder, and a separate context that holds the prepared line items. The records and the session
// share that context, so the booking done by the assistant can be read from the records
// afterwards.
class PaymentSubmission : public PaymentCancelAssistant {
protected:
    void SetUp() override
    {
        PaymentCancelAssistant::SetUp();
        // A failed ASSERT_ in the base SetUp returns from that function alone. Without this check
        // the code below would go on with a book that is only partly set up.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(resources.isValid());
        // Both files carry the stem payment-submit-test, which startSubmission() gives as the name
        // of the session's resource. Each QFile is closed at the end of its turn, so the text is
        // on disk before the folder is put to use.
        for (const auto& [name, text] : {std::pair{"payment-submit-test.states", paymentSubmitTestStates},
                                         std::pair{"payment-submit-test.screens", paymentSubmitTestScreens}}) {
            QFile file(QDir(resources.path()).filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text);
        }
        // The folder setting is shared by the whole process, which is why TearDown puts the
        // default back; the temporary folder is removed with the fixture.
        orvSetAssistantResourceFolder(resources.path());
        context = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, true);
        ASSERT_TRUE(context);
    }
    void TearDown() override
    {
        // The inherited clean-up comes first, while the test's resources are still in force for
        // the open window. Then the two pieces of state that outlive a fixture are reset, the
        // resource folder and the submissions marked as running, so that they do not reach the
        // next test.
        PaymentCancelAssistant::TearDown();
        orvSetAssistantResourceFolder(ORVAssistantResourceDefaultFolder);
        ORVPaymentSubmission::clearRunning();
    }

    // A withdrawal of the checking account to the payee, as the payment details make it.
    ORVPaymentSessionRecordRef record(const QString& payee, const char* amount)
    {
        auto made = std::make_shared<ORVPaymentSessionRecord>();
        // The line item is inserted with a default amount and gets its title and its real amount
        // afterwards through the record, which needs the line item to exist. A failed ASSERT_
        // leaves the lambda, and the record is still returned to the test.
        context->performBlockAndWait([&] {
            const auto type = ORVCAccountingTransactionType::transactionTypeForBaseType(ORVCAccountingBaseTypeWithdrawal, QString(),
                                                                                        *context->managedObjectContext());
            made->paymentLineItem = ORVCAccountingTransaction::insertNewTransactionType(
                type, paymenttest::findChecking(*context), paymenttest::daysFromNow(0), orv::Decimal(), context->managedObjectContext());
            ASSERT_TRUE(made->paymentLineItem);
            ASSERT_TRUE(made->paymentLineItem->transaction()->setTitle(payee));
            ASSERT_TRUE(made->setPaymentAmount(orv::Decimal::fromString(QString::fromLatin1(amount))));
        });
        // The payee of the record is the L1 stored by the base SetUp.
        made->payeeListId = QStringLiteral("L1");
        made->paymentDueDate = paymenttest::daysFromNow(5);
        made->paymentAccountNumber = QStringLiteral("ACCT-9");
        return made;
    }

    // Fills the session completely before the controller exists, because the first step of the
    // test assistant submits at once. The records are added in the order given and sent from the
    // end of the list. With credentialsKnown false the submission has to ask, so such a test needs
    // a sheet presenter that answers.
    void startSubmission(const QList<ORVPaymentSessionRecordRef>& records, bool credentialsKnown = true)
    {
        session = orvSessionWithResourceNamed(QStringLiteral("payment-submit-test"));
        orvSetSessionAccountingContext(*session, context);
        orvSetSessionDocument(*session, &document);
        session->setOperationQueue(std::shared_ptr<ORVFOperationQueue>(document.accountingEngine()->makeNewInputQueue()));
        ORVPaymentSessionData data(*session);
        for (const auto& each : records)
            data.addPaymentSessionRecord(each);
        if (credentialsKnown)
            data.setCredentialsForPaymentServiceId(std::make_shared<ORVCOFXUserCredentials>(QStringLiteral("jdoe"), QStringLiteral("pw")),
                                                   serviceId);
        controller = std::make_unique<ORVMAssistantWindowController>(session, clock);
        controller->window()->resize(620, 460);
        controller->runModal([this](int code) { ended = code; });
    }

    QTemporaryDir resources;
    std::shared_ptr<ORVCAccountingContext> context;
};

// Three payments with a refusal in the middle, so the test shows both that a refusal does not stop
// the rest and that the outcomes are not mixed up between records.
TEST_F(PaymentSubmission, PaymentsGoLastFirstARefusedOneStaysAndTheScheduledOnesAreBooked)
{
    const auto r1 = record(QStringLiteral("Electric Co"), "10.00");
    const auto r2 = record(QStringLiteral("Electric Co"), "20.00");
    const auto r3 = record(QStringLiteral("Electric Co"), "30.00");
    // The server gives its answers in the order they were queued, and the payments go last first.
    // So this first answer, P3, meets the 30.00 of r3, the refusal meets r2, and P1 meets r1.
    server.queueBillPaymentAnswer(FakeOfxServer::billPaymentAnswer(
        paymentSync("T4", billPaymentTransaction("PMTTRNRS", "{TRNUID}", paymentSubmitAdded("P3", "0042")))));
    server.queueBillPaymentAnswer(FakeOfxServer::billPaymentAnswer(
        paymentSync("T5", billPaymentTransaction("PMTTRNRS", "{TRNUID}", paymentSubmitAdded("P2", "1"), 2000, "Insufficient funds"))));
    server.queueBillPaymentAnswer(FakeOfxServer::billPaymentAnswer(
        paymentSync("T6", billPaymentTransaction("PMTTRNRS", "{TRNUID}", paymentSubmitAdded("P1", "abc")))));
    ASSERT_NO_FATAL_FAILURE(startSubmission({r1, r2, r3}));
    auto* results = waitFor<ORVPaymentResultStep>();
    ASSERT_TRUE(results);

    const QList<QByteArray> requests = postedBillPaymentRequests(server);
    ASSERT_EQ(requests.size(), 3) << "one request a payment";
    // The amount "30.00" goes out as 30. The < after the digits is part of the check, so neither
    // 300 nor 30.00 would match.
    EXPECT_TRUE(requests[0].contains("<TRNAMT>30<")) << "the last-prepared first";
    EXPECT_TRUE(requests[1].contains("<TRNAMT>20<"));
    EXPECT_TRUE(requests[2].contains("<TRNAMT>10<"));
    ORVPaymentSessionData data(*session);
    const auto sent = data.paymentSessionResults();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0]->paymentRecord, r3);
    EXPECT_EQ(sent[0]->paymentId, QStringLiteral("P3"));
    EXPECT_EQ(sent[1]->paymentRecord, r2);
    // The refusal was built with the id P2 inside, yet the result has none: an empty id is what
    // marks a payment as not scheduled.
    EXPECT_TRUE(sent[1]->paymentId.isEmpty());
    EXPECT_TRUE(sent[1]->hasError());
    EXPECT_EQ(sent[2]->paymentId, QStringLiteral("P1"));
    EXPECT_EQ(data.paymentSessionRecords(), QList<ORVPaymentSessionRecordRef>{r2}) << "only the refused record stays";
    // The line items live in this context, so they are read inside its block. The pending ids are
    // compared as a set because their order has no meaning.
    context->performBlockAndWait([&] {
        EXPECT_EQ(data.pendingPaymentIds(), (QSet<QString>{QStringLiteral("P3"), QStringLiteral("P1")}));
        EXPECT_EQ(data.pendingPaymentIdsForLineItems().value(r3->paymentLineItem->uniqueID()), QStringLiteral("P3"));
        EXPECT_EQ(r3->paymentLineItem->transaction()->checkNumber(), std::optional<qint64>(42)) << "\"0042\" is 42";
        EXPECT_FALSE(r1->paymentLineItem->transaction()->checkNumber()) << "\"abc\" is no check number";
        // The source of type ofxpayment ties the line item to the bank's payment by its id. The
        // last check of this block shows that the refused record got no such tie.
        const auto source = r3->paymentLineItem->sourceForType(QStringLiteral("ofxpayment"));
        ASSERT_TRUE(source);
        EXPECT_EQ(source->sourceIdentifier(), QStringLiteral("P3"));
        // Converted to UTC before the day is taken, so the result does not depend on the time zone
        // of the machine that runs the test.
        EXPECT_EQ(r3->paymentLineItem->transaction()->date()->toQDateTime().toUTC().date(), QDate(2024, 5, 8)) << "the bank's date";
        EXPECT_FALSE(r2->paymentLineItem->sourceForType(QStringLiteral("ofxpayment")));
    });

    // The result: a failure, so "Try Again" and the list's background.
    EXPECT_EQ(results->mainViewDisplayIndex(), 1);
    // One refused payment among two scheduled ones is enough for "Try Again", and it shuts out
    // "Make Another Payment".
    ASSERT_TRUE(button(QStringLiteral("Try Again")));
    EXPECT_FALSE(button(QStringLiteral("Make Another Payment")));
    ASSERT_TRUE(results->resultView());
    EXPECT_FALSE(results->resultView()->successText()->isVisibleTo(results->resultView()));
    EXPECT_TRUE(results->resultView()->showsFailureBackground()) << "the failure's background";
    render(QStringLiteral("payment-results-with-failure"));
}

// A third outcome beside scheduled and refused. Sending again could pay twice, so the result has
// to differ from that of a plain refusal.
TEST_F(PaymentSubmission, AnUnconfirmedPaymentIsNotOfferedAgainAndItsTextSaysTheBankMayHaveIt)
{
    const auto only = record(QStringLiteral("Electric Co"), "15.00");
    // An answer without the transaction the request sent: no confirmation.
    server.queueBillPaymentAnswer(
        FakeOfxServer::billPaymentAnswer(paymentSync("T4", billPaymentTransaction("PMTTRNRS", "OTHER", paymentSubmitAdded("P-OLD", "7")))));
    ASSERT_NO_FATAL_FAILURE(startSubmission({only}));
    auto* results = waitFor<ORVPaymentResultStep>();
    ASSERT_TRUE(results);
    const auto sent = ORVPaymentSessionData(*session).paymentSessionResults();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent.first()->paymentId.isEmpty());
    // Both offers are absent: the payment is not known to have failed, and it is not known to be
    // scheduled either.
    EXPECT_FALSE(button(QStringLiteral("Try Again"))) << "the bank may have it: not sent again";
    EXPECT_FALSE(button(QStringLiteral("Make Another Payment")));
    // The index is 0 here and 1 in the test with a refused payment, so it follows whether
    // something can be tried again and not merely whether every payment was scheduled.
    EXPECT_EQ(results->mainViewDisplayIndex(), 0);
    ASSERT_EQ(results->resultView()->statusLabels().size(), 1);
    EXPECT_TRUE(results->resultView()->statusLabels().first()->text().contains(QStringLiteral("The bank may have received this payment.")));
    render(QStringLiteral("payment-results-unknown-outcome"));
    // The answer has to be in place before the click, because Done asks here. The first button
    // confirms, and the assistant then ends.
    presenter->alertAnswers = {NSAlertFirstButtonReturn};
    QTest::mouseClick(button(QStringLiteral("Done")), Qt::LeftButton);
    ASSERT_TRUE(apptest::processEventsUntil([this] { return ended.has_value(); }));
    EXPECT_EQ(presenter->alerts, QStringList{QStringLiteral("Some payments have not been scheduled")}) << "Done asks first";
}

// Answers the credentials sheets in turn (none: Cancel), and records what they asked.
class PaymentPromptAnswers : public ORVMSheetPresenter {
public:
    // One entry for each sheet, in order. An entry without a value declines its sheet, and so does
    // a deque that has run out, so an unexpected extra question is cancelled and does not hang the
    // test.
    std::deque<std::optional<std::pair<QString, QString>>> answers;
    QStringList messages;
    // Alerts are confirmed at once and not recorded; messages holds the texts of sheets alone.
    void presentAlert(QWidget*, const ORVMAlert&, ORVMSheetCompletion completion) override
    {
        if (completion)
            completion(NSAlertFirstButtonReturn);
    }
    // Stands in for the user: it reads the text, fills in the fields and calls the completion
    // before returning, without showing the dialog. The widgets are found by the object names that
    // the authentication window publishes.
    void presentSheet(QWidget*, QDialog* sheet, ORVMSheetCompletion completion) override
    {
        auto* message = sheet->findChild<QLabel*>(QString::fromLatin1(ORVAuthenticationWindowController::messageName));
        // Recorded before the answer is looked at, so declined questions count too.
        messages << (message ? message->text() : QString());
        const auto answer = answers.empty() ? std::nullopt : answers.front();
        if (!answers.empty())
            answers.pop_front();
        auto* user = sheet->findChild<QLineEdit*>(QString::fromLatin1(ORVAuthenticationWindowController::usernameName));
        auto* password = sheet->findChild<QLineEdit*>(QString::fromLatin1(ORVAuthenticationWindowController::passwordName));
        // A field that cannot be found is treated like Cancel, which keeps the null pointers from
        // being used below.
        if (!answer || !user || !password) {
            completion(NSAlertSecondButtonReturn);
            return;
        }
        // The fields are filled before the completion runs, since that is when the asker can read
        // them.
        user->setText(answer->first);
        password->setText(answer->second);
        completion(NSAlertFirstButtonReturn);
    }
};

class PaymentSubmissionPrompts : public PaymentSubmission {
protected:
    void SetUp() override
    {
        // The presenter is shared by the whole process. It is swapped before the inherited SetUp,
        // so whatever is asked from then on reaches the scripted one, and the former presenter is
        // kept for TearDown.
        previous = ORVMSheetPresenter::setShared(prompts);
        PaymentSubmission::SetUp();
    }
    void TearDown() override
    {
        // The inherited TearDown closes the window while the scripted presenter is still in place,
        // so a question raised by the closing does not open a real sheet. The former presenter
        // comes back after that.
        PaymentSubmission::TearDown();
        ORVMSheetPresenter::setShared(previous);
    }
    std::shared_ptr<PaymentPromptAnswers> prompts = std::make_shared<PaymentPromptAnswers>();
    std::shared_ptr<ORVMSheetPresenter> previous;
};

// Credentials belong to the service and not to a single payment, so the answer given for the first
// payment sent must serve the second as well.
TEST_F(PaymentSubmissionPrompts, TwoPaymentsOfOneServiceAskOnce)
{
    const auto first = record(QStringLiteral("Electric Co"), "11.00");
    const auto second = record(QStringLiteral("Electric Co"), "12.00");
    // P12 comes first because the 12.00, added last, is the first to be sent.
    for (const char* id : {"P12", "P11"})
        server.queueBillPaymentAnswer(FakeOfxServer::billPaymentAnswer(
            paymentSync("T8", billPaymentTransaction("PMTTRNRS", "{TRNUID}", paymentSubmitAdded(id, "5")))));
    // One answer for two payments. A second question would find the deque empty and be declined,
    // which would show in the message count and in the records left over.
    prompts->answers = {std::pair{QStringLiteral("jdoe"), QStringLiteral("pw")}};
    ASSERT_NO_FATAL_FAILURE(startSubmission({first, second}, false));
    ASSERT_TRUE(waitFor<ORVPaymentResultStep>());
    ASSERT_EQ(prompts->messages.size(), 1) << "one question for the service";
    EXPECT_EQ(
        prompts->messages.first(),
        QStringLiteral("In order to send, modify or cancel a payment, we need to verify your online banking credentials at First Bank "
                       "Bill Pay."));
    EXPECT_TRUE(ORVPaymentSessionData(*session).paymentSessionRecords().isEmpty());
    EXPECT_EQ(postedBillPaymentRequests(server).size(), 2);
    for (const QByteArray& request : postedBillPaymentRequests(server))
        EXPECT_TRUE(request.contains("<USERID>jdoe"));
}

// The later record goes first with the password wrong and is refused at sign-on. The credentials
// are then dropped, the next payment asks anew, and the empty second answer declines. No
// bill-payment answer is queued, since neither payment is to get that far.
TEST_F(PaymentSubmissionPrompts, ARefusedSignOnAsksAgainForTheNextPaymentAndADeclinedPromptStops)
{
    const auto first = record(QStringLiteral("Electric Co"), "11.00");
    const auto second = record(QStringLiteral("Electric Co"), "12.00");
    server.rejectPassword("wrong");
    prompts->answers = {std::pair{QStringLiteral("jdoe"), QStringLiteral("wrong")}, std::nullopt};
    ASSERT_NO_FATAL_FAILURE(startSubmission({first, second}, false));
    ASSERT_TRUE(waitFor<ORVPaymentResultStep>());
    const auto sent = ORVPaymentSessionData(*session).paymentSessionResults();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0]->paymentRecord, second);
    EXPECT_TRUE(sent[0]->hasError()) << "the refused sign-on";
    EXPECT_EQ(prompts->messages.size(), 2) << "the refused password is not sent with the next payment";
    EXPECT_EQ(sent[1]->paymentRecord, first);
    // Declining is reported as an error of that payment with the code for a user's cancelling,
    // which sets it apart from the refused sign-on before it.
    EXPECT_EQ(sent[1]->paymentError.code(), orv::NSUserCancelledError) << "the declined prompt";
    EXPECT_EQ(ORVPaymentSessionData(*session).paymentSessionRecords().size(), 2) << "nothing was scheduled";
    EXPECT_TRUE(button(QStringLiteral("Try Again"))) << "neither reached the bank";
}

// Covers two attempts in one session: the first sends both payments and has one refused, the
// second sends what is left.
TEST_F(PaymentSubmissionPrompts, TryAgainSendsTheRefusedPaymentAloneAndAsksForTheCredentialsAgain)
{
    const auto kept = record(QStringLiteral("Electric Co"), "10.00");
    const auto refused = record(QStringLiteral("Electric Co"), "20.00");
    // The refusal is queued first because the 20.00 was added last and is sent first; the 10.00 is
    // then accepted as P1.
    server.queueBillPaymentAnswer(FakeOfxServer::billPaymentAnswer(
        paymentSync("T5", billPaymentTransaction("PMTTRNRS", "{TRNUID}", paymentSubmitAdded("P2", "1"), 2000, "Insufficient funds"))));
    server.queueBillPaymentAnswer(
        FakeOfxServer::billPaymentAnswer(paymentSync("T6", billPaymentTransaction("PMTTRNRS", "{TRNUID}", paymentSubmitAdded("P1", "3")))));
    prompts->answers = {std::pair{QStringLiteral("jdoe"), QStringLiteral("pw")}, std::pair{QStringLiteral("jdoe"), QStringLiteral("pw")}};
    ASSERT_NO_FATAL_FAILURE(startSubmission({kept, refused}, false));
    ASSERT_TRUE(waitFor<ORVPaymentResultStep>());
    ASSERT_TRUE(button(QStringLiteral("Try Again")));
    // One question for two payments although the first was refused. A refused payment keeps the
    // credentials, whereas a refused sign-on drops them.
    EXPECT_EQ(prompts->messages.size(), 1);
    // Try Again sends the refused record alone, asking for the credentials once more.
    server.queueBillPaymentAnswer(
        FakeOfxServer::billPaymentAnswer(paymentSync("T7", billPaymentTransaction("PMTTRNRS", "{TRNUID}", paymentSubmitAdded("P2", "0")))));
    QTest::mouseClick(button(QStringLiteral("Try Again")), Qt::LeftButton);
    // The count runs over the whole life of the server: two requests of the first attempt plus the
    // single one of the second.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return postedBillPaymentRequests(server).size() == 3; }));
    // The type of the step is not enough, because the result step of the first attempt would
    // already satisfy it. An empty list of records shows that the second attempt has been worked
    // off.
    ASSERT_TRUE(apptest::processEventsUntil([&] {
        return qobject_cast<ORVPaymentResultStep*>(controller->currentAssistantStep())
            && ORVPaymentSessionData(*session).paymentSessionRecords().isEmpty();
    }));
    EXPECT_TRUE(postedBillPaymentRequests(server)[2].contains("<TRNAMT>20<"));
    // Waited for separately, as the buttons of the new result may appear after the step has
    // changed.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return button(QStringLiteral("Make Another Payment")) != nullptr; }));
    EXPECT_TRUE(button(QStringLiteral("Make Another Payment"))) << "every payment scheduled now";
    // The result of the 10.00 stays from the first attempt, and the new result of the 20.00 takes
    // the place of its failure. Without that replacement there would be three.
    EXPECT_EQ(ORVPaymentSessionData(*session).paymentSessionResults().size(), 2) << "the earlier failure's result went";
    EXPECT_EQ(prompts->messages.size(), 2) << "the credentials were cleared for the new attempt";
    render(QStringLiteral("payment-results-all-scheduled"));
}

// Ends sessions directly, without a window or a bank, to see what their clean-up commits, deletes
// or restores. The results a submission would have left are put into the session data by hand.
class PaymentCleanUp : public PaymentCancelAssistant {
protected:
    qsizetype storedTransactionsTitled(const QString& title)
    {
        // A fresh context reads what the store holds.
        const auto fresh = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        // Looks through the line items on the checking account, so a transaction counts once for
        // its line there. Changes that are still unsaved in another context do not count, which
        // makes 0 mean "not committed".
        qsizetype count = 0;
        fresh->performBlockAndWait([&] {
            for (const auto& item : paymenttest::findChecking(*fresh)->lineItems())
                if (const auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(item))
                    count += lineItem->transaction() && lineItem->transaction()->title() == title ? 1 : 0;
        });
        return count;
    }
    ORVPaymentSessionRecordRef recordIn(ORVCAccountingContext& context, const QString& payee)
    {
        // Like record() of the submission fixture, but in a context the caller chooses and without
        // payee list id, due date or account number, because nothing is sent. The choice of
        // context matters: one test uses the session's own, the other the document's.
        auto made = std::make_shared<ORVPaymentSessionRecord>();
        context.performBlockAndWait([&] {
            const auto type = ORVCAccountingTransactionType::transactionTypeForBaseType(ORVCAccountingBaseTypeWithdrawal, QString(),
                                                                                        *context.managedObjectContext());
            made->paymentLineItem = ORVCAccountingTransaction::insertNewTransactionType(
                type, paymenttest::findChecking(context), paymenttest::daysFromNow(0), orv::Decimal(-5), context.managedObjectContext());
            ASSERT_TRUE(made->paymentLineItem);
            ASSERT_TRUE(made->paymentLineItem->transaction()->setTitle(payee));
        });
        return made;
    }
    static ORVPaymentResultRef resultOf(const ORVPaymentSessionRecordRef& record, const QString& paymentId)
    {
        auto result = std::make_shared<ORVPaymentResult>();
        result->paymentRecord = record;
        result->paymentId = paymentId;
        // The id decides the outcome, as in real results: an empty one gets an error, any other
        // stands for a payment the bank scheduled.
        if (paymentId.isEmpty())
            result->paymentError = orv::Error::make(QStringLiteral("Bank"), 1, QStringLiteral("Refused"));
        return result;
    }
    ORVMAssistantSessionPtr newPaymentSession()
    {
        QString checkingID;
        const auto context = document.accountingEngine()->mainQueueContext();
        // The id is copied out as a string, so no model object leaves the block; the maker gets
        // the account by id.
        context->performBlockAndWait([&] { checkingID = paymenttest::findChecking(*context)->uniqueId(); });
        return factory.makeSession<ORVMAssistantSession, ORVDocument*, QString>(ORVPaymentAssistantMakers::payment, &document, checkingID);
    }
    ORVAssistantSessionFactory factory{environment};
};

// Two sessions are ended with the same code. The first holds nothing but a failure, the second one
// scheduled payment and one record that was not sent.
TEST_F(PaymentCleanUp, ANewPaymentSessionKeepsOnlyThePaymentsTheBankScheduled)
{
    const auto onlyFailed = newPaymentSession();
    ASSERT_TRUE(onlyFailed) << "the module lends the makers their support";
    EXPECT_FALSE(ORVPaymentSessionData(*onlyFailed).selectedPaymentAccountID().isEmpty());
    const auto failedContext = orvSessionAccountingContext(*onlyFailed);
    ASSERT_TRUE(failedContext);
    const auto failed = recordIn(*failedContext, QStringLiteral("Refused Payee"));
    ORVPaymentSessionData(*onlyFailed).addPaymentSessionResult(resultOf(failed, QString()));
    // The clean-up belongs to the end of the session and runs within this call, so the store can
    // be checked on the next line.
    onlyFailed->endSession(ORVMAssistantSessionEndCodeCancelled);
    EXPECT_EQ(storedTransactionsTitled(QStringLiteral("Refused Payee")), 0) << "nothing committed";
    EXPECT_FALSE(failed->paymentLineItem) << "the record let go of its line item";

    const auto mixed = newPaymentSession();
    ASSERT_TRUE(mixed);
    const auto mixedContext = orvSessionAccountingContext(*mixed);
    const auto sent = recordIn(*mixedContext, QStringLiteral("Sent Payee"));
    const auto unsent = recordIn(*mixedContext, QStringLiteral("Unsent Payee"));
    ORVPaymentSessionData data(*mixed);
    data.addPaymentSessionResult(resultOf(sent, QStringLiteral("P-SENT")));
    data.addPaymentSessionRecord(unsent);
    // Ended as cancelled although a payment went through. What the bank has scheduled must be in
    // the book whatever way the user leaves, so this record is saved while the unsent one is
    // removed.
    mixed->endSession(ORVMAssistantSessionEndCodeCancelled);
    EXPECT_EQ(storedTransactionsTitled(QStringLiteral("Sent Payee")), 1) << "the scheduled payment is saved";
    EXPECT_EQ(storedTransactionsTitled(QStringLiteral("Unsent Payee")), 0)
        << "no transaction is left of the unsent one, not even its category line";
}

// Here the line items exist in the register before the session does. The clean-up must therefore
// tell them from the ones a session made itself, which it may delete.
TEST_F(PaymentCleanUp, PayingRegisterLineItemsNeverDeletesThemAndGivesTheUnpaidOneItsDateBack)
{
    const auto context = document.accountingEngine()->mainQueueContext();
    ORVPaymentSessionRecordRef first, second;
    first = recordIn(*context, QStringLiteral("Reminder One"));
    second = recordIn(*context, QStringLiteral("Reminder Two"));
    std::optional<orv::Date> secondDate;
    // The dates lie 30 and 20 days back, so a move to the earliest arrival is sure to show. The
    // second date is read back from the transaction and not calculated again, so the later
    // comparison is with the value as it is kept. The commit gives the session a saved state to
    // start from.
    context->performBlockAndWait([&] {
        ASSERT_TRUE(first->paymentLineItem->transaction()->setDate(paymenttest::daysFromNow(-30)));
        ASSERT_TRUE(second->paymentLineItem->transaction()->setDate(paymenttest::daysFromNow(-20)));
        secondDate = second->paymentLineItem->transaction()->date();
        ASSERT_TRUE(context->commitChanges());
    });
    const auto session = factory.makeSession<ORVMAssistantSession, ORVDocument*, QList<std::shared_ptr<ORVCAccountingLineItem>>>(
        ORVPaymentAssistantMakers::paymentOfLineItems, &document, QList{first->paymentLineItem, second->paymentLineItem});
    ASSERT_TRUE(session);
    ORVPaymentSessionData data(*session);
    // These are the session's own counterparts of the two line items, in the order they were
    // handed over, so index 1 is the reminder that will stay unpaid.
    const auto lineItems = data.selectedPaymentLineItems();
    ASSERT_EQ(lineItems.size(), 2);
    const auto sessionContext = orvSessionAccountingContext(*session);
    ASSERT_NE(sessionContext, context) << "a child of the caller's context";
    // The session moves the date before anything is paid. This check gives the last one its
    // meaning: if the date had not moved, finding the old one at the end would prove nothing.
    sessionContext->performBlockAndWait(
        [&] { EXPECT_GT(*lineItems[1]->transaction()->date(), *secondDate) << "moved to the earliest arrival of a payment sent now"; });
    // The first is paid, the second not.
    auto paid = std::make_shared<ORVPaymentSessionRecord>();
    paid->paymentLineItem = lineItems[0];
    auto unpaid = std::make_shared<ORVPaymentSessionRecord>();
    unpaid->paymentLineItem = lineItems[1];
    data.addPaymentSessionResult(resultOf(paid, QStringLiteral("P-ONE")));
    // A submission would note the bank's id against the line item; the test does it by hand, so
    // that the first item counts as paid in both places.
    data.addPendingPaymentId(QStringLiteral("P-ONE"), lineItems[0]->uniqueID());
    data.addPaymentSessionRecord(unpaid);
    session->endSession(ORVMAssistantSessionEndCodeCancelled);
    // Read through the caller's own objects in the caller's context, which shows that the
    // session's changes arrived there and that the items were not replaced by others.
    context->performBlockAndWait([&] {
        EXPECT_FALSE(first->paymentLineItem->isDeleted());
        EXPECT_FALSE(second->paymentLineItem->isDeleted()) << "the caller's line item stays";
        EXPECT_EQ(second->paymentLineItem->transaction()->date(), secondDate) << "with its own date";
        EXPECT_EQ(second->paymentLineItem->transaction()->lineItems().size(), 2) << "its account line too";
    });
}

} // namespace
