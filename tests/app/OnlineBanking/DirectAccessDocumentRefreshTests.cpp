// The document's update against the content service on this machine, with the login coordinator the
// online-banking assistants lend the environment: an item whose password was changed at the bank
// brings the bank's own sign-in sheet over the document window during the update; the password
// typed there reaches the service and the item refreshes. Several items needing a sign-in get one
// sheet each, dismissed after its item; skipping one gives that item up and the others go on.
#include "Finance/DirectAccess/ORVSDirectAccessOperation.h"
#include "OnlineBanking/Controllers/ORVDirectAccessLoginSessionCoordinator.h"
#include "Shell/Controllers/ORVDocumentWindowController.h"
#include "Shell/Document/ORVDocumentRefreshOperations.h"
#include "Shell/Document/ORVDocumentRefresher.h"
#include "Shell/Public/ORVApplicationDefaults.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentWindowController.h"

#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "platform/UserDefaults.h"
#include "support/FakeContentService.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <QPointer>
#include <gtest/gtest.h>

#include <optional>

namespace {

using apptest::AppHarness;
using apptest::processEventsUntil;

constexpr qint64 documentRefreshServiceID = 77;

// First Bank's content service with its sign-in form: one secret field.
QByteArray documentRefreshSignInDetails()
{
    return QByteArrayLiteral("<content-container>bank</content-container><site-home-url>https://www.firstbank.example/login</site-home-url>"
                             "<login-form xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:c=\"urn:example:common\">"
                             "<componentList xsi:type=\"c:SecureFieldInfoSingle\"><name>PASSWORD</name><displayName>Password</displayName>"
                             "<isOptional>false</isOptional><fieldType><typeName>PASSWORD</typeName></fieldType>"
                             "<valueIdentifier>PASSWORD</valueIdentifier></componentList></login-form>");
}

// The program's operations, polling the service without the pause between polls: each sign-in
// sheet follows the last without seconds of waiting, however loaded the machine is.
class DocumentRefreshWithoutPauses : public ORVDocumentRefreshOperationFactory {
protected:
    void prepareDirectAccessOperation(ORVSDirectAccessOperation& operation) override
    {
        operation.setPause([](double) {});
    }
};

class DirectAccessDocumentRefresh : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        service.addContentService({documentRefreshServiceID, 300, false, QStringLiteral("First Bank"), documentRefreshSignInDetails()});
        orv::Error error;
        document = shell.controller().openUntitledDocumentAndDisplay(true, &error);
        ASSERT_TRUE(document) << error.debugDescription().toStdString();
        document->refresher().setRefreshOperationFactory(std::make_shared<DocumentRefreshWithoutPauses>());
        orv::UserDefaults& defaults = document->environment().userDefaults();
        defaults.setObject(service.serviceURL().toString(), ORVBankServicesURLEndpointDefault);
        defaults.setObject(QStringLiteral("1"), ORVBankServicesCompatibilityVersionDefault);
    }

    void TearDown() override
    {
        if (document) {
            orv::UserDefaults& defaults = document->environment().userDefaults();
            defaults.removeObjectForKey(ORVBankServicesURLEndpointDefault);
            defaults.removeObjectForKey(ORVBankServicesCompatibilityVersionDefault);
        }
    }

    // An account of the document downloading from the item, and the item at the service: refused
    // until its password is `password`.
    void connectAccount(const QString& name, qint64 itemID, const QString& password)
    {
        const auto context = document->accountingContext();
        context->performBlockAndWait([&] {
            orv::Error error;
            const auto usd = context->currencyForCurrencyCode(QStringLiteral("USD"), true);
            const auto account = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassChecking, nullptr, name, false, usd,
                                                                                    QString(), context->managedObjectContext(), &error);
            ASSERT_TRUE(account) << error.debugDescription().toStdString();
            ASSERT_TRUE(importContextExtension(*context)->insertNewImportBankServiceInfoWithPrimaryAccountID(
                account->uniqueId(), itemID * 10, itemID, documentRefreshServiceID, QString()));
            ASSERT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
        });
        orvtest::FakeContentItem item;
        item.identifier = itemID;
        item.contentServiceId = documentRefreshServiceID;
        item.lastRefreshTime = 1600000000 + itemID;
        item.requiredPassword = password;
        service.addItem(item);
    }

    QMainWindow* documentWindow() const
    {
        return document->windowControllers().isEmpty() ? nullptr : document->windowControllers().first()->window();
    }

    // The bank's sign-in sheet over the document window, or null.
    QDialog* signInSheet() const
    {
        QMainWindow* window = documentWindow();
        for (QDialog* dialog : window ? window->findChildren<QDialog*>() : QList<QDialog*>())
            if (dialog->isVisible() && button(dialog, QStringLiteral("Sign In")))
                return dialog;
        return nullptr;
    }

    static QPushButton* button(QWidget* in, const QString& title)
    {
        for (QPushButton* each : in->findChildren<QPushButton*>())
            if (each->isVisible() && each->text() == title)
                return each;
        return nullptr;
    }

    static QLineEdit* secretField(QWidget* in)
    {
        for (QLineEdit* edit : in->findChildren<QLineEdit*>())
            if (edit->isVisible() && edit->echoMode() == QLineEdit::Password)
                return edit;
        return nullptr;
    }

    // Waits for the next sign-in sheet (a new one after `previous`) to show its form.
    // The next sign-in sheet after `previous` (alive when this is called). The previous sheet is
    // followed through a guarded pointer: once it is deleted, the next sheet may be made at its
    // address, and comparing plain pointers would never see it.
    QDialog* waitForSignIn(QDialog* previousSheet = nullptr)
    {
        const QPointer<QDialog> previous(previousSheet);
        QDialog* sheet = nullptr;
        const bool shown = processEventsUntil([&] {
            sheet = signInSheet();
            return sheet && sheet != previous.data() && secretField(sheet) && button(sheet, QStringLiteral("Sign In"))->isEnabled();
        });
        EXPECT_TRUE(apptest::waitForPostedEvents());
        return shown ? sheet : nullptr;
    }

    void startUpdate()
    {
        // The toolbar's Update: the server refresh of the connected items, then their downloads.
        document->refresher().refreshDocument(false, true, true, false, false, false, [this](bool done) { finished = done; });
    }

    apptest::AppHarness shell;
    orvtest::FakeContentService service;
    ORVDocument* document = nullptr;
    std::optional<bool> finished;
};

TEST_F(DirectAccessDocumentRefresh, AChangedPasswordIsAskedForOverTheWindowAndReachesTheService)
{
    constexpr qint64 itemID = 70;
    connectAccount(QStringLiteral("First Bank Checking"), itemID, QStringLiteral("new-secret"));
    startUpdate();
    QDialog* sheet = waitForSignIn();
    ASSERT_TRUE(sheet) << service.actions().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(sheet->parentWidget(), documentWindow()) << "a sheet of the document window";
    EXPECT_FALSE(finished.has_value()) << "the update waits for the answer";
    EXPECT_TRUE(button(sheet, QStringLiteral("Skip"))) << "an update may give up an item";
    apptest::renderWidget(documentWindow(), QStringLiteral("OnlineBanking/directaccess-refresh-sign-in-window"));
    apptest::renderWidget(sheet, QStringLiteral("OnlineBanking/directaccess-refresh-sign-in-sheet"));

    QLineEdit* password = secretField(sheet);
    password->setFocus();
    QTest::keyClicks(password, QStringLiteral("new-secret"));
    button(sheet, QStringLiteral("Sign In"))->click();
    ASSERT_TRUE(processEventsUntil([this] { return finished.has_value(); })) << service.actions().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(*finished);
    EXPECT_EQ(service.passwordOf(itemID).toStdString(), "new-secret");
    EXPECT_EQ(service.count(QStringLiteral("updateItemCredentials")), 1);
    EXPECT_GE(service.count(QStringLiteral("startRefresh")), 2) << "refreshed again with the new sign-in";
    EXPECT_FALSE(signInSheet()) << "dismissed once its item was refreshed";
}

TEST_F(DirectAccessDocumentRefresh, EachItemGetsItsOwnSheetAndASkippedItemIsGivenUp)
{
    connectAccount(QStringLiteral("First Bank Checking"), 70, QStringLiteral("checking-secret"));
    connectAccount(QStringLiteral("First Bank Savings"), 71, QStringLiteral("savings-secret"));
    connectAccount(QStringLiteral("First Bank Card"), 72, QStringLiteral("card-secret"));
    startUpdate();
    // The items are refreshed the longest unrefreshed first: 70, 71, 72.
    QDialog* first = waitForSignIn();
    ASSERT_TRUE(first) << service.actions().join(QLatin1Char(' ')).toStdString();
    QTest::keyClicks(secretField(first), QStringLiteral("checking-secret"));
    button(first, QStringLiteral("Sign In"))->click();

    QDialog* second = waitForSignIn(first);
    ASSERT_TRUE(second) << service.actions().join(QLatin1Char(' ')).toStdString();
    button(second, QStringLiteral("Skip"))->click();

    QDialog* third = waitForSignIn(second);
    ASSERT_TRUE(third) << service.actions().join(QLatin1Char(' ')).toStdString();
    QTest::keyClicks(secretField(third), QStringLiteral("card-secret"));
    button(third, QStringLiteral("Sign In"))->click();

    ASSERT_TRUE(processEventsUntil([this] { return finished.has_value(); })) << service.actions().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(*finished);
    EXPECT_EQ(service.passwordOf(70).toStdString(), "checking-secret");
    EXPECT_TRUE(service.passwordOf(71).isEmpty()) << "the skipped item is given up";
    EXPECT_EQ(service.passwordOf(72).toStdString(), "card-secret");
    EXPECT_EQ(service.count(QStringLiteral("updateItemCredentials")), 2);
    EXPECT_FALSE(signInSheet());
}

// An item whose bank asks one of two security questions: the question screen over the window, the
// question the user chose and the typed answer sent to the service, and the item refreshed.
TEST_F(DirectAccessDocumentRefresh, TheChosenSecurityQuestionAndItsAnswerReachTheService)
{
    constexpr qint64 questionServiceID = 78;
    service.addContentService({questionServiceID, 300, true, QStringLiteral("First Bank Cards"),
                               QByteArrayLiteral("<content-container>credits</content-container>")});
    const auto context = document->accountingContext();
    context->performBlockAndWait([&] {
        orv::Error error;
        const auto usd = context->currencyForCurrencyCode(QStringLiteral("USD"), true);
        const auto account =
            ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassChecking, nullptr, QStringLiteral("First Bank Card"), false,
                                                               usd, QString(), context->managedObjectContext(), &error);
        ASSERT_TRUE(account) << error.debugDescription().toStdString();
        ASSERT_TRUE(importContextExtension(*context)->insertNewImportBankServiceInfoWithPrimaryAccountID(account->uniqueId(), 800, 80,
                                                                                                         questionServiceID, QString()));
        ASSERT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
    });
    orvtest::FakeContentItem item;
    item.identifier = 80;
    item.contentServiceId = questionServiceID;
    item.lastRefreshTime = 1600000000;
    // The bank asks while the refresh runs.
    item.refreshingPolls = 2;
    item.mfaAnswers = {QByteArrayLiteral("<message-available>true</message-available><mfa-qa-form><qa-fields><qa-field><questions>"
                                         "<question><label>Mother's maiden name?</label></question>"
                                         "<question><label>City of birth?</label></question>"
                                         "</questions></qa-field></qa-fields></mfa-qa-form>"),
                       QByteArrayLiteral("<error-code>0</error-code>")};
    service.addItem(item);
    startUpdate();
    QDialog* sheet = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        QMainWindow* window = documentWindow();
        for (QDialog* dialog : window ? window->findChildren<QDialog*>() : QList<QDialog*>())
            if (dialog->isVisible() && dialog->findChild<QComboBox*>() && button(dialog, QStringLiteral("Continue")))
                sheet = dialog;
        return sheet != nullptr;
    })) << service.actions().join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(apptest::waitForPostedEvents());
    auto* questions = sheet->findChild<QComboBox*>();
    ASSERT_EQ(questions->count(), 2);
    questions->setCurrentIndex(1);
    questions->activated(1);
    QLineEdit* answer = nullptr;
    for (QLineEdit* edit : sheet->findChildren<QLineEdit*>())
        if (edit->isVisible())
            answer = edit;
    ASSERT_TRUE(answer);
    QTest::keyClicks(answer, QStringLiteral("Leeds"));
    apptest::renderWidget(sheet, QStringLiteral("OnlineBanking/directaccess-refresh-question-sheet"));
    button(sheet, QStringLiteral("Continue"))->click();
    ASSERT_TRUE(processEventsUntil([this] { return finished.has_value(); })) << service.actions().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(*finished);
    QByteArray sent;
    for (const orvtest::FakeContentRequest& request : service.log())
        if (request.action == QStringLiteral("putMFARequest"))
            sent = request.body;
    EXPECT_TRUE(sent.contains("City of birth?")) << sent.toStdString();
    EXPECT_FALSE(sent.contains("maiden")) << "the question the user chose, not the first";
    EXPECT_TRUE(sent.contains("Leeds")) << sent.toStdString();
    EXPECT_FALSE(signInSheet());
}

} // namespace
