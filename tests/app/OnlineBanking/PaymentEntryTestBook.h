/*
 * Gives each new-payment test a fresh document and fake bank, then drives the real assistant
 * window against them. SetUp starts the server, fills the sample book and, in one block on the
 * main context, adds the paying service, the payee and the memorized transaction before
 * committing. A test then queues bank answers, calls startNewPayment, and uses waitFor, button and
 * render on the screens that follow. These helpers read the controller, so they work only after
 * show has made it. The saved ids and the memorized template come from SetUp and are the values
 * tests compare with.
 */
#pragma once
// The household book for the new-payment tests, on a clock pinned to Wednesday 10 January 2024
// (noon UTC): the bill-payment service "First Bank Bill Pay" answered by a fake OFX server on
// 127.0.0.1 (processing 3 days, withdrawal offset 1), paying from the checking account (active),
// with the listed payee "Electric Co" (one account number, 123, and a full address), and a
// memorized "Electric Co" of 82.50 with a note, split three ways, booked from the savings account.
#include "app/OnlineBanking/PaymentTestBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"
#include "lib/Finance/Support/BillPaymentAnswers.h"
#include "lib/Foundation/Progress/ManualDisplayScheduler.h"
#include "support/FakeOfxServer.h"
#include "support/TestPaths.h"

#include "OnlineBanking/ORVOnlineBankingModule.h"
#include "OnlineBanking/Presenters/ORVPaymentSubmission.h"
#include "OnlineBanking/Public/ORVPaymentSessionData.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "Shell/Public/ORVPaymentAssistantSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Posting/ORVCAccountingSchedulePosting.h"
#include "BankServices/OFX/ORVCOFXUserCredentials.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

#include <QPushButton>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace paymententry {

using namespace orvtest;

// At noon UTC, local zones from 12 hours behind to 11 hours ahead still show 10 January, so text
// formatted in local time doesn't shift the day.
inline const orv::Date wednesday = orv::Date::fromQDateTime(QDateTime(QDate(2024, 1, 10), QTime(12, 0), QTimeZone::utc()));

// Reads the day in UTC, as the pinned date is built. A missing date gives an invalid QDate, which
// differs from every real day, so a comparison fails instead of reading an empty optional.
inline QDate utcDay(const std::optional<orv::Date>& date)
{
    return date ? date->toQDateTime().toUTC().date() : QDate();
}

class PaymentEntry : public testing::Test {
protected:
    void SetUp() override
    {
        FakeHttpServer::trustTestAuthority();
        // The server starts before the book is filled because the service below stores its url. A
        // failed assertion in SetUp makes gtest skip the test body but still run TearDown.
        ASSERT_TRUE(server.start());
        orv::Error error;
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.localizedDescription().toStdString();
        ASSERT_TRUE(apptest::SampleBook::fill(document, &error)) << error.localizedDescription().toStdString();
        const auto context = mainContext();
        // The call waits, so capturing locals by reference is sound. An ASSERT inside the lambda
        // leaves only the lambda, yet the recorded failure still keeps the test body from running.
        context->performBlockAndWait([&] {
            const auto extension = paymentContextExtension(*context);
            const auto checking = paymenttest::findChecking(*context);
            ASSERT_TRUE(extension && checking);
            checkingID = checking->uniqueId();
            const auto service = extension->insertNewOFXPaymentServiceWithName(QStringLiteral("First Bank Bill Pay"), QString(""));
            ASSERT_TRUE(service);
            service->setServiceActive(true);
            service->setUrl(server.url());
            service->setOrg(QStringLiteral("FIRSTBANK"));
            service->setFid(QStringLiteral("1234"));
            service->setMinimumCheckProcessingDays(3);
            service->setWithdrawalDaysOffset(1);
            const auto payer = service->insertNewOFXPaymentAccountInfoWithAccountId(
                checking->uniqueID(), QStringLiteral("CHECKING"), QStringLiteral("000123456789"), QStringLiteral("021000021"), {}, {});
            ASSERT_TRUE(payer);
            // Status 1 is an active account. The PaymentRoutes tests use 2 for one that is merely
            // available and 3 for one still pending, and neither of those pays.
            payer->setPaymentAccountStatus(1);
            const auto info = extension->insertNewPayeeInfoWithName(QStringLiteral("Electric Co"));
            info->setStreet1(QStringLiteral("1 Main Street"));
            info->setCity(QStringLiteral("Springfield"));
            info->setState(QStringLiteral("IL"));
            info->setPostalCode(QStringLiteral("62701"));
            info->setPhone(QStringLiteral("555-0100"));
            const auto payee = extension->insertNewPayeeWithInfo(info);
            payee->addPayeeAccountWithId(QStringLiteral("123"), QString());
            // L1 ties the payee to the bank's list. The answers built by added() name the same id,
            // so the two must change together.
            const auto listed = service->insertNewOFXPayeeWithPayeeListId(QStringLiteral("L1"), payee);
            ASSERT_TRUE(listed);
            // The service and the listed payee both say 3 days, so the lead time is the same
            // whichever of them is read.
            listed->setMinimumProcessingDays(3);
            // The helper's own assertions return only from the helper. Without this wrapper the
            // block would go on and commit a half-made book.
            ASSERT_NO_FATAL_FAILURE(memorizeElectricCo(*context));
            ASSERT_TRUE(context->commitChanges(&error)) << error.localizedDescription().toStdString();
            serviceId = service->paymentServiceId();
        });
    }
    void TearDown() override
    {
        // The controller is null when a test never showed the assistant or SetUp stopped early.
        if (controller && controller->isWindowLoaded())
            controller->window()->close();
        // The window controller goes before the session it shows, and both go before the document
        // closes, since the session was made with a pointer to that document.
        controller.reset();
        session.reset();
        document.close();
        // State behind a static function is not undone by destroying the fixture, so it is cleared
        // here for the next test.
        ORVPaymentSubmission::clearRunning();
    }

    std::shared_ptr<ORVCAccountingContext> mainContext() { return document.accountingEngine()->mainQueueContext(); }

    // Searches accounts first and categories second, so an account wins when both share a name.
    // Null means neither has it.
    std::shared_ptr<ORVCAccountingAccountBase> accountNamed(ORVCAccountingContext& context, const QString& name)
    {
        for (const auto& account : context.orderedActiveSourceAccounts())
            if (account->name() == name)
                return account;
        for (const auto& category : context.orderedAllCategories())
            if (category->name() == name)
                return category;
        return nullptr;
    }

    // A savings withdrawal to "Electric Co" split over three categories, memorized with its note.
    void memorizeElectricCo(ORVCAccountingContext& context)
    {
        const auto objects = context.managedObjectContext();
        const auto type = ORVCAccountingTransactionType::transactionTypeForBaseType(ORVCAccountingBaseTypeWithdrawal, QString(), *objects);
        // The returned line is the savings side, hence the negative amount. Thirty days before the
        // pinned date is 11 December 2023.
        const auto line = ORVCAccountingTransaction::insertNewTransactionType(type, accountNamed(context, apptest::SampleBook::savings),
                                                                              wednesday.addingTimeInterval(-86400.0 * 30),
                                                                              orv::Decimal::fromString(QStringLiteral("-82.50")), objects);
        ASSERT_TRUE(line);
        const auto transaction = line->transaction();
        ASSERT_TRUE(transaction->setTitle(QStringLiteral("Electric Co")));
        ASSERT_TRUE(transaction->setNote(QStringLiteral("Meter 5521")));
        transaction->beginEditing();
        // 40.00 + 30.00 + 12.50 = 82.50, which offsets the -82.50 on savings. Changing one part
        // means changing another or the total.
        const QList<std::pair<QString, const char*>> parts = {
            {apptest::SampleBook::groceries, "40.00"}, {apptest::SampleBook::rent, "30.00"}, {apptest::SampleBook::salary, "12.50"}};
        auto others = line->orderedSiblingLineItems();
        // Sibling lines that already exist are reused and only the rest are inserted. With one
        // sibling at the start, index 0 takes it and indexes 1 and 2 insert new lines.
        for (qsizetype index = 0; index < parts.size(); ++index) {
            const auto part = index < others.size() ? others.at(index) : transaction->insertNewLineItem();
            part->setAccount(accountNamed(context, parts.at(index).first));
            ASSERT_TRUE(part->setAccountAmount(orv::Decimal::fromString(QString::fromLatin1(parts.at(index).second))));
        }
        transaction->endEditingWithFixupLineItem(line);
        // Exactly three siblings shows that closing the edit added no balancing line.
        ASSERT_EQ(line->orderedSiblingLineItems().size(), 3);
        const auto templates = templateContextExtension(context);
        ASSERT_TRUE(templates);
        orv::Error error;
        const auto made = templates->insertNewTransactionTemplateWithTitle(QStringLiteral("Electric Co"), type, line->accountCurrency(),
                                                                           QString(), &error);
        ASSERT_TRUE(made) << error.localizedDescription().toStdString();
        // The template starts with only a title, type and currency. This update takes the rest
        // from the savings line, and its result is what the tests see.
        memorized = ORVCAccountingSchedulePosting(*templates).updateTransactionTemplate(made, wednesday, *line, true, &error);
        ASSERT_TRUE(memorized) << error.localizedDescription().toStdString();
    }

    // The new-payment assistant as the factory makes it (paying from `accountID`, none: the user
    // chooses), with the service's credentials known, shown.
    void startNewPayment(const QString& accountID)
    {
        session = ORVAssistantSessionFactory(environment)
                      .makeSession<ORVMAssistantSession, ORVDocument*, QString>(ORVPaymentAssistantMakers::payment, &document, accountID);
        ASSERT_TRUE(session);
        // The wrapper is a temporary, but the credentials live in the session's own data. They go
        // in before show() so that the first step already finds them.
        ORVPaymentSessionData(*session).setCredentialsForPaymentServiceId(
            std::make_shared<ORVCOFXUserCredentials>(QStringLiteral("jdoe"), QStringLiteral("pw")), serviceId);
        show();
    }

    // Needs session to be set, which lets a test prepare its own session and skip startNewPayment.
    void show()
    {
        controller = std::make_unique<ORVMAssistantWindowController>(session, clock);
        controller->window()->resize(640, 480);
        // The code arrives through the callback, so ended stays empty while the assistant runs.
        controller->runModal([this](int code) { ended = code; });
    }

    // The wait's own result is dropped, so a step that never comes gives null and callers must
    // check. The cast is repeated after the posted events because they may have moved the
    // assistant on to another step.
    template <typename Step>
    Step* waitFor()
    {
        (void)apptest::processEventsUntil([this] { return qobject_cast<Step*>(controller->currentAssistantStep()) != nullptr; });
        EXPECT_TRUE(apptest::waitForPostedEvents());
        return qobject_cast<Step*>(controller->currentAssistantStep());
    }

    // Compares the whole text exactly. Null can mean no current screen as well as no such button.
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
        // Pending layout and repaint events must be handled first, or the picture would show an
        // unfinished window.
        ASSERT_TRUE(apptest::waitForPostedEvents());
        apptest::renderWidget(controller->window(), QStringLiteral("OnlineBanking/") + name);
    }

    // An added payment of the bank with its check number.
    static QByteArray added(const QByteArray& paymentId, const QByteArray& checkNumber)
    {
        // Value elements have no end tags, as the SGML form of OFX allows; only aggregates are
        // closed. Amount, list id and account number repeat the values from the book. The due
        // date, Monday 15 January, is three weekdays after the pinned Wednesday.
        return "<PMTRS><SRVRTID>" + paymentId + "<PAYEELSTID>L1<CURDEF>USD<PMTINFO>" + billPaymentPayer
            + "<TRNAMT>82.50<PAYEELSTID>L1<PAYACCT>123<DTDUE>20240115120000</PMTINFO><CHECKNUM>" + checkNumber
            + "<PMTPRCSTS><PMTPRCCODE>WILLPROCESSON<DTPMTPRC>20240111120000</PMTPRCSTS></PMTRS>";
    }
    // The answer is queued before the client has made its transaction id, so it carries the
    // placeholder {TRNUID} instead.
    void queueAdded(const QByteArray& token, const QByteArray& paymentId, const QByteArray& checkNumber)
    {
        server.queueBillPaymentAnswer(FakeOfxServer::billPaymentAnswer(
            paymentSync(token, billPaymentTransaction("PMTTRNRS", "{TRNUID}", added(paymentId, checkNumber)))));
    }

    static ORVApplicationEnvironment pinnedEnvironment(const std::shared_ptr<apptest::ScriptedPresenter>& presenter)
    {
        ORVApplicationEnvironment made = apptest::testEnvironment(presenter);
        made.setClock([] { return wednesday; });
        return made;
    }

    // Members are built in declaration order: the environment takes the presenter and the modules
    // take the environment. Moving one above what it uses would read an unbuilt member. The
    // document is destroyed before all three.
    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    ORVApplicationEnvironment environment = pinnedEnvironment(presenter);
    apptest::RegisteredModules modules{environment};
    FakeOfxServer server{sharedTestDataDir() + QStringLiteral("/ofx")};
    ORVDocument document;
    QString serviceId;
    QString checkingID;
    std::shared_ptr<ORVCAccountingTransactionTemplate> memorized;
    std::shared_ptr<ManualDisplayScheduler> clock = std::make_shared<ManualDisplayScheduler>();
    ORVMAssistantSessionPtr session;
    std::unique_ptr<ORVMAssistantWindowController> controller;
    std::optional<int> ended;
};

} // namespace paymententry
