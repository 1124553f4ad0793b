// Credentials, client identities, error helpers and the account objects.

#include "BankServices/OFX/ORVCOFXAccount.h"
#include "BankServices/OFX/ORVCOFXServiceError.h"
#include "BankServices/OFX/ORVCOFXServiceRequestClient.h"
#include "BankServices/OFX/ORVCOFXTransactionResponse.h"
#include "BankServices/OFX/ORVCOFXUserCredentials.h"
#include "platform/UserDefaults.h"
#include "support/LogCapture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

TEST(OFXUserCredentialsTest, CopyIsIndependentAndKeepsTheStatusBits)
{
    ORVCOFXUserCredentials original(QStringLiteral("jane"), QStringLiteral("s3cret"));
    original.setClientuid(QStringLiteral("uid-1"));
    // Both flags are set at once and together read back as 3, so the copy must take over the whole
    // bit set and not just one state.
    original.setStatus(ORVCOFXUserCredentialsProfileReadStatus | ORVCOFXUserCredentialsClientUIDRequiredStatus);
    ORVCOFXUserCredentials copy = original;
    // Changing the copy after it was made shows that neither object sees the other's password; the
    // status is tried in the same way below.
    copy.setUserpass(QStringLiteral("changed"));
    EXPECT_EQ(original.userpass(), QStringLiteral("s3cret"));
    EXPECT_EQ(copy.userpass(), QStringLiteral("changed"));
    EXPECT_EQ(copy.userid(), QStringLiteral("jane"));
    EXPECT_EQ(copy.clientuid(), QStringLiteral("uid-1"));
    EXPECT_EQ(copy.status(), 3);
    copy.setStatus(-1); // a signed bit set
    EXPECT_EQ(copy.status(), -1);
    EXPECT_EQ(original.status(), 3);
}

// Three ways out are tried: the description, the debug stream operator and the log. Each is also
// checked for the user id, since an empty output would pass the password check without proving
// anything.
TEST(OFXUserCredentialsTest, NoDescriptionDebugOutputOrLogLineHoldsThePassword)
{
    const ORVCOFXUserCredentials credentials(QStringLiteral("jane"), QStringLiteral("Pa55-word"));
    EXPECT_FALSE(credentials.description().contains(QStringLiteral("Pa55-word")));
    EXPECT_TRUE(credentials.description().contains(QStringLiteral("jane")));
    QString debugText;
    // The temporary stream ends with this statement, so its text has reached the string before the
    // checks read it.
    QDebug(&debugText) << credentials;
    EXPECT_FALSE(debugText.contains(QStringLiteral("Pa55-word")));
    EXPECT_TRUE(debugText.contains(QStringLiteral("jane")));
    // The capture has to exist before the two messages are logged. They use different levels, so
    // debug and warning output are both covered.
    const orvtest::LogCapture capture;
    qDebug() << credentials;
    qWarning() << credentials;
    EXPECT_FALSE(capture.contains(QStringLiteral("Pa55-word")));
    EXPECT_TRUE(capture.contains(QStringLiteral("jane")));
}

TEST(OFXServiceRequestClientTest, DescriptorZeroIsTheProgramAndSettingsOverrideIt)
{
    // The application version is global to the process, so the earlier value is kept to be put
    // back below.
    const QString previousVersion = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("3.7.1"));
    const ORVCOFXServiceRequestClientRef own = ORVCOFXServiceRequestClient::serviceRequestClientForDescriptor(0);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->name(), QCoreApplication::applicationName());
    EXPECT_EQ(own->identifier(), QCoreApplication::applicationName());
    // Major and minor number are padded to two digits each and the third part is dropped: 3.7.1
    // becomes 0307.
    EXPECT_EQ(own->version(), QStringLiteral("0307"));

    orv::UserDefaults& defaults = orv::UserDefaults::standard();
    defaults.setObject(QStringLiteral("QWIN"), ORVCOFXClientApplicationIdDefault);
    defaults.setObject(QStringLiteral("2700"), ORVCOFXClientApplicationVersionDefault);
    // The settings are read when the client is made, so a second client is requested after they
    // are stored. They are removed right after this call, before its result is checked, so a
    // failed check does not leave them behind for other tests.
    const ORVCOFXServiceRequestClientRef overridden = ORVCOFXServiceRequestClient::serviceRequestClientForDescriptor(0);
    defaults.removeObjectForKey(ORVCOFXClientApplicationIdDefault);
    defaults.removeObjectForKey(ORVCOFXClientApplicationVersionDefault);
    QCoreApplication::setApplicationVersion(previousVersion);
    ASSERT_TRUE(overridden);
    EXPECT_EQ(overridden->identifier(), QStringLiteral("QWIN"));
    EXPECT_EQ(overridden->version(), QStringLiteral("2700"));
    // The settings replace the identifier and the version; the name still comes from the program.
    EXPECT_EQ(overridden->name(), QCoreApplication::applicationName());

    // Zero is the one descriptor here that stands for the program. The numbers on either side of
    // it yield no client, so callers must be ready for null.
    EXPECT_FALSE(ORVCOFXServiceRequestClient::serviceRequestClientForDescriptor(1));
    EXPECT_FALSE(ORVCOFXServiceRequestClient::serviceRequestClientForDescriptor(-1));
}

TEST(OFXServiceRequestClientTest, CatalogueClientKeepsItsIdentity)
{
    // The blanks around the identifier are trimmed, so " MONEY " is kept as MONEY. The version is
    // taken as given, without the conversion used for the program's own version.
    const ORVCOFXServiceRequestClientRef client = ORVCOFXServiceRequestClient::serviceRequestClientWithName(
        QStringLiteral("Money"), QStringLiteral(" MONEY "), QStringLiteral("1700"));
    ASSERT_TRUE(client);
    EXPECT_EQ(client->name(), QStringLiteral("Money"));
    EXPECT_EQ(client->identifier(), QStringLiteral("MONEY"));
    EXPECT_EQ(client->version(), QStringLiteral("1700"));
    // Without an identifier no client is made, even though a name and a version are present.
    EXPECT_FALSE(ORVCOFXServiceRequestClient::serviceRequestClientWithName(QStringLiteral("None"), QString(), QStringLiteral("1")));
}

// The number alone does not decide: 15500 counts in the OFX domain but not in the synchronisation
// service's domain. 15501 is fatal for the sign-on, as the codes below show, yet it is not this
// error. A null error is not one either.
TEST(OFXServiceErrorTest, SignonInvalidOnlyInTheOFXDomain)
{
    EXPECT_TRUE(orvcIsOFXSignonInvalidError(orvcErrorForOFXStatus(15500)));
    EXPECT_FALSE(orvcIsOFXSignonInvalidError(orv::Error(QStringLiteral("ORVCSyncServiceErrorDomain"), 15500)));
    EXPECT_FALSE(orvcIsOFXSignonInvalidError(orvcErrorForOFXStatus(15501)));
    EXPECT_FALSE(orvcIsOFXSignonInvalidError(orv::Error()));
}

class OFXFatalSignonTest : public ::testing::TestWithParam<qint64> {};

TEST_P(OFXFatalSignonTest, FatalInTheOFXDomainOnly)
{
    EXPECT_TRUE(orvcIsFatalSignonStatus(orvcErrorForOFXStatus(GetParam())));
    // The same number under the URL domain must not count, so the check has to look at the domain
    // as well as the code.
    EXPECT_FALSE(orvcIsFatalSignonStatus(orv::Error(orv::NSURLErrorDomain, GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Codes, OFXFatalSignonTest,
                         ::testing::Values(2000, 2021, 3000, 3001, 15000, 15500, 15501, 15502, 15510, 15511, 15512, 15513));

TEST(OFXFatalSignonNeighbourTest, NeighboursAreNotFatal)
{
    // These codes lie beside or between the fatal ones, so a check by range would fail: 15500 to
    // 15513, for example, would wrongly take in 15503 and 15509. The -100 is the code that an
    // error response without a status number gets in the response test below.
    for (const qint64 code : {0, 1, 2001, 2020, 2022, 3002, 14999, 15001, 15503, 15509, 15514, -100})
        EXPECT_FALSE(orvcIsFatalSignonStatus(orvcErrorForOFXStatus(code))) << code;
}

TEST(OFXServiceErrorTest, DescriptionIsTheServerMessageElseTheCodeText)
{
    // The server's message is used with its outer blanks removed. A message of blanks alone counts
    // as none, so the text for the code takes its place.
    const orv::Error withMessage = orvcErrorForOFXStatus(15500, QStringLiteral("  Wrong PIN  "));
    EXPECT_EQ(withMessage.domain(), ORVCOFXServiceErrorDomain);
    EXPECT_EQ(withMessage.code(), 15500);
    EXPECT_EQ(withMessage.localizedDescription(), QStringLiteral("Wrong PIN"));
    const orv::Error withoutMessage = orvcErrorForOFXStatus(15500, QStringLiteral("   "));
    EXPECT_EQ(withoutMessage.localizedDescription(), ORVCOFXServiceError::descriptionForStatusCode(15500));
    EXPECT_EQ(ORVCOFXServiceError::descriptionForStatusCode(15500), QStringLiteral("The user id or password is not valid."));
    EXPECT_EQ(ORVCOFXServiceError::descriptionForStatusCode(15000), QStringLiteral("You must change your password before going on."));
    // A code without a text of its own still yields a description. It names the number, so it can
    // be told apart from the general text of 2000.
    const QString unknown = ORVCOFXServiceError::descriptionForStatusCode(4242);
    EXPECT_TRUE(unknown.contains(QStringLiteral("4242")));
    EXPECT_NE(unknown, ORVCOFXServiceError::descriptionForStatusCode(2000));
}

TEST(OFXTransactionResponseTest, OnlySeverityErrorMakesAnError)
{
    ORVCOFXTransactionResponse response;
    response.setTransactionId(QStringLiteral("T1"));
    // The severity decides, not the code. With severity ERROR even code 0 gives an error, but
    // under the unspecified code, so the result never carries the number for success.
    response.setStatus({0, QStringLiteral("ERROR"), QString()});
    EXPECT_TRUE(response.transactionError().is(ORVCOFXServiceErrorDomain, ORVCOFXStatusUnspecifiedError));
    // The severity is matched regardless of case and outer blanks. Where the status number is
    // missing, -100 stands in for it, while the server's message is still passed on.
    response.setStatus({std::nullopt, QStringLiteral(" error "), QStringLiteral("Broken")});
    EXPECT_TRUE(response.transactionError().is(ORVCOFXServiceErrorDomain, -100));
    EXPECT_EQ(response.transactionError().localizedDescription(), QStringLiteral("Broken"));
    response.setStatus({2003, QStringLiteral("ERROR"), QString()});
    EXPECT_TRUE(response.transactionError().is(ORVCOFXServiceErrorDomain, 2003));
    EXPECT_EQ(response.transactionError().localizedDescription(), ORVCOFXServiceError::descriptionForStatusCode(2003));
    // Neither a nonzero code nor a message makes an error when the severity is only a warning.
    response.setStatus({2003, QStringLiteral("WARN"), QStringLiteral("Careful")});
    EXPECT_TRUE(response.transactionError().isNull());
    response.setStatus({0, QStringLiteral("INFO"), QString()});
    EXPECT_TRUE(response.transactionError().isNull());
    EXPECT_EQ(response.transactionId(), QStringLiteral("T1"));
}

TEST(OFXAccountTest, InitialisersFillTheirAccounts)
{
    // Several neighbouring arguments are plain strings, which the compiler cannot tell apart. Each
    // one therefore has its own value, and a swapped pair shows up in the checks below.
    const ORVCOFXBankAccount bank(QStringLiteral("Checking"), ORVCOFXServiceStatusActive, QStringLiteral("USD"),
                                  ORVCOFXBankAccountTypeMoneyMarket, QStringLiteral("123"), QStringLiteral("021000021"),
                                  QStringLiteral("7"), QStringLiteral("K"));
    EXPECT_EQ(bank.accountKind(), ORVCOFXAccountKindBank);
    EXPECT_EQ(bank.accountName(), QStringLiteral("Checking"));
    // Status and type are compared with plain numbers, so renumbering the constants would fail
    // here.
    EXPECT_EQ(bank.status(), 1);
    EXPECT_EQ(bank.currencyCode(), QStringLiteral("USD"));
    EXPECT_EQ(bank.accountType(), 3);
    EXPECT_EQ(bank.accountTypeString(), QStringLiteral("MONEYMRKT"));
    EXPECT_EQ(bank.accountNumber(), QStringLiteral("123"));
    EXPECT_EQ(bank.routingNumber(), QStringLiteral("021000021"));
    EXPECT_EQ(bank.branchId(), QStringLiteral("7"));
    EXPECT_EQ(bank.accountKey(), QStringLiteral("K"));
    // A balance that was not supplied is reported as absent, which is different from a balance of
    // zero.
    EXPECT_FALSE(bank.accountBalance());
    const ORVCOFXBankAccountInfoRef info = bank.bankAccountInfo();
    EXPECT_EQ(info->accountType(), 3);
    EXPECT_EQ(info->routingNumber(), QStringLiteral("021000021"));

    const ORVCOFXCreditCardAccount card(QStringLiteral("Card"), 1, QStringLiteral("EUR"), QStringLiteral("4111"), QStringLiteral("CK"));
    EXPECT_EQ(card.accountKind(), ORVCOFXAccountKindCreditCard);
    EXPECT_EQ(card.accountNumber(), QStringLiteral("4111"));
    EXPECT_EQ(card.accountKey(), QStringLiteral("CK"));

    const ORVCOFXInvestmentAccount investment(QStringLiteral("Brokerage"), 1, QStringLiteral("USD"), ORVCOFXInvestmentAccountTypeNormal,
                                              ORVCOFXInvestmentHoldingTypeIndividual, QStringLiteral("B1"), QStringLiteral("broker.com"));
    EXPECT_EQ(investment.accountKind(), ORVCOFXAccountKindInvestment);
    EXPECT_EQ(investment.investmentType(), 1);
    EXPECT_EQ(investment.holdingType(), 1);
    EXPECT_EQ(investment.brokerId(), QStringLiteral("broker.com"));
    EXPECT_TRUE(investment.positions().isEmpty());

    // A plain account has no kind, while a loan account has its kind from default construction,
    // without any initialiser.
    EXPECT_EQ(ORVCOFXAccount().accountKind(), ORVCOFXAccountKindNone);
    EXPECT_EQ(ORVCOFXLoanAccount().accountKind(), ORVCOFXAccountKindLoan);
}

TEST(OFXAccountTest, AccountTypeStringOfEachTypeNumber)
{
    // The index is the type number. The numbers just outside the known range, 0 and 5, give an
    // empty string and not a neighbour's text.
    const char* const texts[] = {"", "CHECKING", "SAVINGS", "MONEYMRKT", "CREDITLINE", ""};
    for (qint32 type = 0; type <= 5; ++type) {
        ORVCOFXBankAccount account;
        account.setAccountType(type);
        EXPECT_EQ(account.accountTypeString(), QString::fromLatin1(texts[type])) << type;
    }
    // A string that was set explicitly wins over the one derived from the type number and keeps
    // its spelling: type 1 alone would give CHECKING, but here Checking is returned.
    ORVCOFXBankAccount written;
    written.setAccountType(1);
    written.setAccountTypeString(QStringLiteral("Checking"));
    EXPECT_EQ(written.accountTypeString(), QStringLiteral("Checking"));
}

// The kind follows from the class alone, so default-constructed statements are enough. The base
// class reports 0, and plain numbers are compared so that a changed constant is noticed.
TEST(OFXStatementTest, KindsOfStatements)
{
    EXPECT_EQ(ORVCOFXStatement().accountKind(), 0);
    EXPECT_EQ(ORVCOFXBankStatement().accountKind(), 1);
    EXPECT_EQ(ORVCOFXCreditCardStatement().accountKind(), 2);
    EXPECT_EQ(ORVCOFXInvestmentStatement().accountKind(), 3);
}

} // namespace
