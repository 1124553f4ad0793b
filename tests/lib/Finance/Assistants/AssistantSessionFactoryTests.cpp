#include "Finance/Assistants/ORVSAssistantSessionFactory.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

struct PaymentSession {
    QString payee;
    int amountInCents = 0;
};

struct SetupSession {
    QString institution;
};

class ApplicationFactory : public ORVSAssistantSessionFactory {
public:
    ApplicationFactory()
    {
        setTarget<PaymentSession, QString, int>("makePaymentSession", [](QString payee, int amount) {
            return std::make_shared<PaymentSession>(PaymentSession{payee, amount});
        });
    }
};

// The shared factory lives for the process: tests of it run in a child process of their own.
void expectInChild(const std::function<void()>& body)
{
    EXPECT_EXIT(
        {
            body();
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace

TEST(AssistantSessionFactoryTest, TheSubclassConstructedFirstIsWhatEveryCallerGets)
{
    expectInChild([] {
        auto* application = new ApplicationFactory();
        EXPECT_EQ(&ORVSAssistantSessionFactory::sharedAssistantSessionFactory(), application);
        EXPECT_EQ(&ORVSAssistantSessionFactory::sharedAssistantSessionFactoryOf<ApplicationFactory>(), application);
        ORVSAssistantSessionFactory later;
        EXPECT_EQ(&ORVSAssistantSessionFactory::sharedAssistantSessionFactory(), application);
        const auto session = ORVSAssistantSessionFactory::sharedAssistantSessionFactory().makeSession<PaymentSession, QString, int>(
            "makePaymentSession", "Power company", 4250);
        EXPECT_TRUE(session && session->payee == "Power company" && session->amountInCents == 4250);
    });
}

TEST(AssistantSessionFactoryTest, AskingTheSubclassFirstMakesTheSubclass)
{
    expectInChild([] {
        ORVSAssistantSessionFactory& shared = ORVSAssistantSessionFactory::sharedAssistantSessionFactoryOf<ApplicationFactory>();
        EXPECT_NE(dynamic_cast<ApplicationFactory*>(&shared), nullptr);
        EXPECT_EQ(&ORVSAssistantSessionFactory::sharedAssistantSessionFactory(), &shared);
    });
}

TEST(AssistantSessionFactoryTest, AskingTheBaseFirstMakesAnEmptyBaseInstanceOnce)
{
    expectInChild([] {
        ORVSAssistantSessionFactory& shared = ORVSAssistantSessionFactory::sharedAssistantSessionFactory();
        EXPECT_EQ(dynamic_cast<ApplicationFactory*>(&shared), nullptr);
        EXPECT_TRUE(shared.makerNames().isEmpty());
        EXPECT_EQ(&ORVSAssistantSessionFactory::sharedAssistantSessionFactoryOf<ApplicationFactory>(), &shared);
    });
}

TEST(AssistantSessionFactoryTest, AMakerRegisteredTwiceKeepsTheSecond)
{
    ORVSAssistantSessionFactory factory;
    factory.setTarget<SetupSession, QString>("makeSetupSession",
                                             [](QString name) { return std::make_shared<SetupSession>(SetupSession{"first " + name}); });
    factory.setTarget<SetupSession, QString>("makeSetupSession",
                                             [](QString name) { return std::make_shared<SetupSession>(SetupSession{"second " + name}); });
    EXPECT_EQ(factory.makerNames(), QStringList{"makeSetupSession"});
    const auto session = factory.makeSession<SetupSession, QString>("makeSetupSession", "Bank");
    ASSERT_TRUE(session);
    EXPECT_EQ(session->institution, "second Bank");
}

TEST(AssistantSessionFactoryTest, UnknownMakersAndWrongArgumentTypesAreLoggedAndAnswerNothing)
{
    ApplicationFactory factory;
    orvtest::LogCapture log;
    EXPECT_FALSE((factory.makeSession<PaymentSession, QString, int>("makeTransferSession", "x", 1)));
    EXPECT_TRUE(log.contains("makeTransferSession"));

    struct Case {
        const char* what;
        std::function<bool()> asks;
    };
    const Case cases[] = {
        {"other argument type", [&] { return bool(factory.makeSession<PaymentSession, QString, double>("makePaymentSession", "x", 1.5)); }},
        {"missing argument", [&] { return bool(factory.makeSession<PaymentSession, QString>("makePaymentSession", "x")); }},
        {"other session type", [&] { return bool(factory.makeSession<SetupSession, QString, int>("makePaymentSession", "x", 1)); }},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.asks()) << c.what;
    }
    EXPECT_GE(log.lines().filter("makePaymentSession").size(), 3);
    EXPECT_TRUE((factory.makeSession<PaymentSession, QString, int>("makePaymentSession", "ok", 1)));
}
