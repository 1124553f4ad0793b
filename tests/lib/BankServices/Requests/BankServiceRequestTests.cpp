#include "BankServices/ContentService/ORVCContentService.h"
#include "BankServices/ContentService/ORVCContentServiceItem.h"
#include "BankServices/Requests/ORVCServiceRequest_Account.h"
#include "BankServices/Requests/ORVCServiceRequest_ContentLookup.h"
#include "BankServices/Requests/ORVCServiceRequest_Notification.h"
#include "BankServices/Requests/ORVCServiceRequest_Refresh.h"
#include "ServiceAccount/ServiceRequest/ORVCServiceRequestBroker.h"
#include "support/CallError.h"
#include "support/FakeHttpServer.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

const QString kRequestSecret = QStringLiteral("hunter2<&>");

ORVCLoginFieldRef requestField(const char* name, const QStringList& values, bool password = false)
{
    auto field = ORVCLoginField::field();
    field->data().insert(QStringLiteral("name"), QString::fromLatin1(name));
    QList<ORVCLoginFieldComponentRef> components;
    for (qsizetype index = 0; index < values.size(); ++index) {
        auto component = std::make_shared<ORVCLoginFieldComponent>();
        component->data().insert(QStringLiteral("fieldType"), password ? QStringLiteral("PASSWORD") : QStringLiteral("TEXT"));
        component->data().insert(QStringLiteral("valueIdentifier"), QStringLiteral("%1%2").arg(QString::fromLatin1(name)).arg(index));
        component->setValue(values[index]);
        components.append(component);
    }
    field->setComponents(components);
    return field;
}

bool requestIsWellFormed(const QString& message)
{
    QXmlStreamReader reader(QStringLiteral("<m>") + message + QStringLiteral("</m>"));
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

QString answer(const QByteArray& code, const QByteArray& description, const QByteArray& result)
{
    return QString::fromUtf8("<response><status><code>" + code + "</code>"
                             + (description.isNull() ? QByteArray() : "<description>" + description + "</description>")
                             + "</status><result>" + result + "</result></response>");
}

TEST(BankServiceMessageTest, LookupMessages)
{
    EXPECT_EQ(messageForRetrieveContentServicesWithIds({12, 345}),
              QStringLiteral("<lookup-request action=\"getContentServicesById\"><content-services><content-service id=\"12\"/>"
                             "<content-service id=\"345\"/></content-services></lookup-request>"));
    EXPECT_EQ(messageForRetrieveContentServicesWithContainerTypes({QStringLiteral("bank&trust")}),
              QStringLiteral("<lookup-request action=\"getContentServicesByContainer\"><content-containers>"
                             "<content-container id=\"bank&amp;trust\"/></content-containers></lookup-request>"));
    EXPECT_EQ(messageForRetrieveCategories(), QStringLiteral("<lookup-request action=\"getCategories\"/>"));
}

TEST(BankServiceMessageTest, AccountMessagesAndCredentials)
{
    const ORVCLoginFieldList credentials{requestField("LOGIN", {QStringLiteral("a<b")}),
                                         requestField("PHONE", {QStringLiteral("555"), QStringLiteral("1234")}), ORVCLoginField::field()};
    EXPECT_EQ(
        XMLWithCredentials(credentials),
        QStringLiteral("<credentials><credential name=\"LOGIN\" type=\"single\"><value id=\"LOGIN0\">a&lt;b</value></credential>"
                       "<credential name=\"PHONE\" type=\"multi-fixed\"><value id=\"PHONE0\">555</value><value id=\"PHONE1\">1234</value>"
                       "</credential><credential name=\"\" type=\"single\"></credential></credentials>"));
    const QString added = messageForAddContentServiceWithId(77, credentials, false);
    EXPECT_TRUE(added.startsWith(QStringLiteral("<account-request action=\"addItem\"><content-service id=\"77\"/><credentials>")));
    EXPECT_FALSE(added.contains(QStringLiteral("update-shared-credentials")));
    EXPECT_TRUE(messageForAddContentServiceWithId(77, {}, true)
                    .contains(QStringLiteral("<content-service id=\"77\"/><update-shared-credentials/><credentials>")));
    EXPECT_EQ(messageForRemoveContentServiceItemsWithIds({}),
              QStringLiteral("<account-request action=\"removeItems\"><content-service-items></content-service-items></account-request>"));
    EXPECT_EQ(messageForVerifyLoginCredentialsForItemWithId(9001),
              QStringLiteral("<account-request action=\"verifyItemCredentials\"><content-service-item id=\"9001\"/></account-request>"));
    EXPECT_TRUE(requestIsWellFormed(messageForChangeLoginCredentials(credentials, 9001)));
    EXPECT_EQ(messageForRemoveUser(), QStringLiteral("<account-request action=\"removeUser\"/>"));
}

TEST(BankServiceMessageTest, NotificationMessages)
{
    auto broker = ORVCServiceRequestBroker::brokerWithServiceURL(QUrl(QStringLiteral("https://127.0.0.1/api")), QStringLiteral("1"),
                                                                 QStringLiteral("app"), QStringLiteral("1"));
    auto request = broker->serviceRequest();
    EXPECT_EQ(messageForFetchNotifications(*request), QStringLiteral("<notification-request action=\"fetchNotifications\" token=\"\"/>"));
    request->setNotificationToken(QStringLiteral("t\"1"));
    EXPECT_EQ(messageForRemoveNotificationsWithIds(*request, {5, 6}),
              QStringLiteral("<notification-request action=\"removeNotificationsWithIds\" token=\"t&quot;1\"><notification id=\"5\"/>"
                             "<notification id=\"6\"/></notification-request>"));
    const QString balance = messageForAddBalanceChangedNotificationWithThreshold(*request, orv::Decimal::fromString(u"100.50"),
                                                                                 ORVCNotificationComparisonLessThan, 501, 9001);
    EXPECT_EQ(
        balance,
        QStringLiteral("<notification-request action=\"addNotification\" token=\"t&quot;1\"><notification property=\"account-balance\">"
                       "<content-service-item-id>9001</content-service-item-id><content-service-account-id>501</content-service-account-id>"
                       "<trigger comparison=\"&lt;\"><amount>100.5</amount></trigger></notification></notification-request>"))
        << balance.toStdString();
    EXPECT_TRUE(messageForAddCheckPostedNotificationWithCheckNumbers(*request, {101, 102}, 1, 2)
                    .contains(QStringLiteral("<checks><check-number>101</check-number><check-number>102</check-number></checks>")));
    EXPECT_EQ(stringValueForComparison(9), QStringLiteral("="));
    EXPECT_EQ(stringValueForComparison(ORVCNotificationComparisonAtLeast), QStringLiteral("&gt;="));
    const QStringList adds{balance,
                           messageForAddInterestRateChangedNotificationWithComparison(*request, 4, 1, 2),
                           messageForAddDebitTransactionPostedNotificationWithThreshold(*request, orv::Decimal(5), 5, 1, 2),
                           messageForAddCreditTransactionPostedNotificationWithThreshold(*request, orv::Decimal(5), 3, 1, 2),
                           messageForAddPaycheckPostedNotificationForAccountId(*request, 1, 2),
                           messageForAddFeePostedNotificationForAccountId(*request, 1, 2),
                           messageForAddCheckPostedNotificationWithCheckNumbers(*request, {101}, 1, 2),
                           messageForAddPaymentDueNotificationWithThreshold(*request, 5, 1, 2),
                           messageForAddMaturityDateNotificationWithThreshold(*request, 30, 1, 2),
                           messageForModifyBalanceChangedNotificationWithId(*request, 8, orv::Decimal(1), 0, 1, 2)};
    for (const QString& message : adds)
        EXPECT_TRUE(requestIsWellFormed(message)) << message.toStdString();

    ORVCContentServiceNotification notification;
    EXPECT_EQ(notification.comparisonOperator(), ORVCNotificationComparisonEqual);
    notification.data().insert(QStringLiteral("comparison"), QStringLiteral("<"));
    EXPECT_EQ(notification.comparisonOperator(), ORVCNotificationComparisonLessThan);
    notification.setComparisonOperator(9);
    EXPECT_EQ(notification.comparisonOperator(), ORVCNotificationComparisonLessThan);
    notification.setComparisonOperator(ORVCNotificationComparisonAtLeast);
    EXPECT_EQ(notification.data().value(QStringLiteral("comparison")).toString(), QStringLiteral(">="));
}

TEST(BankServiceMessageTest, RefreshStatusesAndChallengeAnswers)
{
    EXPECT_EQ(refreshStatusWithResult(QStringLiteral("refresh_already_in_progress")), ORVCRefreshStatusAlreadyInProgress);
    EXPECT_EQ(refreshStatusWithResult(QStringLiteral("SUCCESS_REFRESH_WAIT_FOR_MFA")), ORVCRefreshStatusSuccessWaitForMfa);
    EXPECT_EQ(refreshStatusWithResult(QStringLiteral("nonsense")), ORVCRefreshStatusUnknown);

    ORVCMfaTokenForm token;
    token.setValue(QStringLiteral("12<34"));
    EXPECT_EQ(messageForSubmitMfaResponse(token, 9001),
              QStringLiteral("<refresh-request action=\"putMFARequest\"><content-service-item id=\"9001\"/><mfa-response>"
                             "<token-answer>12&lt;34</token-answer></mfa-response></refresh-request>"));
    auto field = std::make_shared<ORVCMfaQAField>();
    field->data() = {{QStringLiteral("metadata"), QStringLiteral("Q&1")},
                     {QStringLiteral("questions"), QVariantList{QVariantMap{{QStringLiteral("label"), QStringLiteral("Pet?")}}}}};
    field->setValue(QStringLiteral("Rex & Co"));
    ORVCMfaQAForm questions;
    questions.data().insert(QStringLiteral("qaFields"), QVariantList{orv::variantFromObject(field)});
    const QString answered = messageForSubmitMfaResponse(questions, 1);
    EXPECT_TRUE(answered.contains(
        QStringLiteral("<qa-response><question>Pet?</question><question-field-type></question-field-type>"
                       "<answer>Rex &amp; Co</answer><answer-field-type></answer-field-type><metadata>Q&amp;1</metadata></qa-response>")))
        << answered.toStdString();
}

class BankServiceRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        orvtest::FakeHttpServer::trustTestAuthority();
        ASSERT_TRUE(server.startTls());
        broker = ORVCServiceRequestBroker::brokerWithServiceURL(server.url(QStringLiteral("/api")), QStringLiteral("3.2"),
                                                                QStringLiteral("com.example.tallora"), QStringLiteral("1.0"));
        request = broker->serviceRequestWithToken(QStringLiteral("token-abc"));
    }

    // Every later request to `path` gets this answer.
    void serve(const QString& path, const QString& body, int status = 200)
    {
        QMutexLocker locker(&answersLock);
        if (!answers.contains(path))
            server.answer("POST", path, [this, path](const orvtest::FakeRequest&) {
                QMutexLocker innerLocker(&answersLock);
                return answers.value(path);
            });
        answers.insert(path, orvtest::FakeResponse::withStatus(status, body.toUtf8()));
    }

    QMutex answersLock;
    QHash<QString, orvtest::FakeResponse> answers;

    orvtest::FakeHttpServer server;
    std::shared_ptr<ORVCServiceRequestBroker> broker;
    std::shared_ptr<ORVCServiceRequest> request;
};

TEST_F(BankServiceRequestTest, StatusCodesBecomeErrors)
{
    serve(QStringLiteral("/api/list"), answer("0", {}, {}));
    orv::Error error = orv::Error::make(QStringLiteral("stale"), 1, QStringLiteral("stale"));
    EXPECT_FALSE(
        performBankServiceRequestWithURL(*request, contentLookupRequestURL(*request), messageForRetrieveCategories(), &error).isValid());
    EXPECT_FALSE(error) << "an empty result is no error, and the slot is cleared";

    struct StatusCase {
        QByteArray code;
        QByteArray description;
        QString text;
    };
    for (const StatusCase& status :
         {StatusCase{"7", "gone", QStringLiteral("This financial institution is no longer supported by Direct Access.")},
          StatusCase{"12", "busy", QStringLiteral("An unexpected error occurred while accessing Direct Access (busy)")},
          StatusCase{"12", QByteArray(), QStringLiteral("An unexpected error occurred while accessing Direct Access (12)")}}) {
        serve(QStringLiteral("/api/list"), answer(status.code, status.description, "<transaction-categories/>"));
        EXPECT_FALSE(retrieveCategories(*request, &error).has_value());
        EXPECT_EQ(error.domain(), ORVCBankServiceErrorDomain);
        EXPECT_EQ(error.code(), status.code.toLongLong());
        EXPECT_EQ(error.localizedDescription(), status.text);
    }

    serve(QStringLiteral("/api/list"), QStringLiteral("<response><status>"), 200);
    EXPECT_FALSE(retrieveCategories(*request, &error).has_value());
    EXPECT_TRUE(error) << "a malformed answer fails";
    serve(QStringLiteral("/api/list"), answer("0", {}, {}), 500);
    EXPECT_FALSE(retrieveCategories(*request, &error).has_value());
    EXPECT_EQ(error.code(), -1011);
}

TEST_F(BankServiceRequestTest, PayloadsComeBackAsObjects)
{
    serve(QStringLiteral("/api/list"),
          answer("0", {},
                 "<transaction-categories><transaction-category><category-name>Food</category-name></transaction-category>"
                 "<transaction-category><category-name>Rent</category-name></transaction-category></transaction-categories>"));
    const auto categories = retrieveCategories(*request, orvtest::callError());
    ASSERT_TRUE(categories.has_value()) << orvtest::callErrorText();
    ASSERT_EQ(categories->size(), 2);
    const auto first = std::dynamic_pointer_cast<ORVCTransactionCategory>(orv::objectFromVariant(categories->first()));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->data().value(QStringLiteral("categoryName")).toString(), QStringLiteral("Food"));

    serve(QStringLiteral("/api/account"),
          answer("0", {},
                 "<refresh-info><status-code>1</status-code><content-service-item-id>9002</content-service-item-id></refresh-info>"));
    const QVariant added =
        addContentServiceWithId(*request, 77, {requestField("LOGIN", {QStringLiteral("jane")})}, false, orvtest::callError());
    const auto info = std::dynamic_pointer_cast<ORVCContentServiceRefreshInfo>(orv::objectFromVariant(added));
    ASSERT_TRUE(info) << orvtest::callErrorText();
    EXPECT_EQ(info->contentServiceItemId(), 9002);

    serve(QStringLiteral("/api/account"), answer("0", {}, "<refresh-status>refresh_already_in_progress</refresh-status>"));
    EXPECT_EQ(verifyLoginCredentialsForItemWithId(*request, 9002, orvtest::callError()), ORVCRefreshStatusAlreadyInProgress);
    serve(QStringLiteral("/api/account"), answer("3", {}, {}));
    orv::Error error;
    EXPECT_EQ(verifyLoginCredentialsForItemWithId(*request, 9002, &error), ORVCRefreshStatusUnknown);
    EXPECT_EQ(error.code(), 3);

    serve(QStringLiteral("/api/notification"),
          answer("0", {},
                 "<notifications><notification><identifier>5</identifier><comparison>&lt;=</comparison><checks><check>101</check>"
                 "<check>102</check></checks></notification></notifications>"));
    const auto notifications = fetchNotifications(*request, orvtest::callError());
    ASSERT_TRUE(notifications && notifications->size() == 1) << orvtest::callErrorText();
    const auto notification = std::dynamic_pointer_cast<ORVCContentServiceNotification>(orv::objectFromVariant(notifications->first()));
    ASSERT_TRUE(notification);
    EXPECT_EQ(notification->identifier(), 5);
    EXPECT_EQ(notification->comparisonOperator(), ORVCNotificationComparisonAtMost);
    EXPECT_EQ(notification->data().value(QStringLiteral("checks")).toList().size(), 2);
}

TEST_F(BankServiceRequestTest, NotificationSendersCarryTheTokenAndAnswerTheirPayload)
{
    request->setNotificationToken(QStringLiteral("subscriber-1"));
    serve(QStringLiteral("/api/notification"), answer("0", {}, "<notification-id>42</notification-id>"));
    EXPECT_EQ(addBalanceChangedNotificationWithThreshold(*request, orv::Decimal(100), ORVCNotificationComparisonAtMost, 501, 9001,
                                                         orvtest::callError()),
              42)
        << orvtest::callErrorText();
    serve(QStringLiteral("/api/notification"), answer("0", {}, "<notification><identifier>43</identifier></notification>"));
    const auto paycheck = std::dynamic_pointer_cast<ORVCContentServiceNotification>(
        orv::objectFromVariant(addPaycheckPostedNotificationForAccountId(*request, 501, 9001, orvtest::callError())));
    ASSERT_TRUE(paycheck) << orvtest::callErrorText();
    EXPECT_EQ(paycheck->identifier(), 43);
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_TRUE(
        server.requests().at(1).body.contains("token=\"subscriber-1\"><notification target=\"credit-transaction\" property=\"category\">"));

    serve(QStringLiteral("/api/notification"), answer("14", "no such account", {}));
    orv::Error error;
    EXPECT_EQ(addBalanceChangedNotificationWithThreshold(*request, orv::Decimal(1), 0, 1, 2, &error), 0);
    EXPECT_EQ(error.code(), 14);
    EXPECT_FALSE(removeNotifications(*request, &error));
    EXPECT_TRUE(changeNotificationToken(*request, QStringLiteral("x"), &error) == false && error.code() == 14);
}

TEST_F(BankServiceRequestTest, CredentialsTravelOnlyInTheRequestAndNeverInTheLog)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString logPath = folder.filePath(QStringLiteral("logs/requests.log"));
    request->setLogging(true);
    request->setLoggingURL(QUrl::fromLocalFile(logPath));
    serve(QStringLiteral("/api/account"), answer("0", {}, {}));
    const ORVCLoginFieldList credentials{requestField("LOGIN", {QStringLiteral("jane")}), requestField("PASSWORD", {kRequestSecret}, true)};
    EXPECT_TRUE(changeLoginCredentials(*request, credentials, 9001, orvtest::callError())) << orvtest::callErrorText();

    ASSERT_EQ(server.requests().size(), 1);
    const QByteArray sent = server.requests().first().body;
    EXPECT_TRUE(sent.contains("<value id=\"PASSWORD0\">hunter2&lt;&amp;&gt;</value>")) << "the service gets the escaped password";
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    EXPECT_TRUE(logged.contains("<credential name=\"PASSWORD\" type=\"single\">*REDACTED*</credential>")) << logged.toStdString();
    EXPECT_FALSE(logged.contains("hunter2"));
    EXPECT_FALSE(logged.contains("jane"));
}

TEST_F(BankServiceRequestTest, ContainerLookupWritesTheRawAnswer)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString destination = folder.filePath(QStringLiteral("services.xml"));
    const QString body =
        answer("0", {}, "<content-services><content-service><identifier>1</identifier></content-service></content-services>");
    serve(QStringLiteral("/api/list"), body);
    EXPECT_TRUE(retrieveContentServicesWithContainerTypes(*request, {ORVCBankContainerType}, destination, orvtest::callError()))
        << orvtest::callErrorText();
    EXPECT_EQ(request->timeoutInterval(), 300.0);
    QFile written(destination);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), body.toUtf8());
    written.close();

    serve(QStringLiteral("/api/list"), answer("9", "Maintenance", {}));
    orv::Error error;
    EXPECT_FALSE(retrieveContentServicesWithContainerTypes(*request, {ORVCBankContainerType}, destination, &error));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Maintenance")) << "the lookup keeps the answer's own text";
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), body.toUtf8()) << "a failed lookup leaves the file as it was";
}

} // namespace
