#include "ServiceAccount/Authentication/ORVCAuthenticationResultsParser.h"
#include "ServiceAccount/Authentication/ORVCAuthenticationServerResponse.h"
#include "lib/ServiceAccount/Support/ServiceAccountTestSupport.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<ORVCAuthenticationResultsParser> parsedAnswer(const QByteArray& body)
{
    auto parser = std::make_unique<ORVCAuthenticationResultsParser>(body);
    parser->parse();
    return parser;
}

} // namespace

TEST(ORVCAuthenticationResultsParser, ReadsStatusMessageAndProfile)
{
    const auto parser = parsedAnswer(orvtest::accountAnswer(4, "Unknown\n token",
                                                            "  <first_name>\nJo\n</first_name><last_name>Smith &amp; Co</last_name>"
                                                            "<default_email_address>j@example.com</default_email_address>"
                                                            "<challenge_question>Pet?</challenge_question>\n"));
    EXPECT_EQ(parser->status(), 4);
    EXPECT_EQ(parser->message(), "Unknown\n token");
    EXPECT_EQ(parser->firstName(), "Jo");
    EXPECT_EQ(parser->lastName(), "Smith & Co");
    EXPECT_EQ(parser->defaultEmail(), "j@example.com");
    EXPECT_EQ(parser->challengeQuestion(), "Pet?");
    EXPECT_TRUE(parser->resultErrors().isEmpty());
    EXPECT_FALSE(parser->expirationDate().has_value());
}

TEST(ORVCAuthenticationResultsParser, AnswersWithoutTheRequiredElementsAreUnreadable)
{
    const std::pair<const char*, QByteArray> cases[] = {
        {"no body", QByteArray()},
        {"empty body", ""},
        {"no result element", "<status><code>0</code></status>"},
        {"no code element", "<result><status><description>ok</description></status></result>"},
        {"no status element", "<result><code>0</code></result>"},
        {"not XML", "Service Unavailable"},
        {"malformed after a good start", "<result><status><code>0</code><description>fine</description>"},
    };
    for (const auto& [what, body] : cases)
        EXPECT_EQ(parsedAnswer(body)->status(), ORVCAuthenticationStatusUnrecognizedFormat) << what;
    // What was read before the fault stays.
    EXPECT_EQ(parsedAnswer("<result><status><code>0</code><description>fine</description>")->message(), "fine");
    // A code without digits reads as 0; a leading number is enough.
    EXPECT_EQ(parsedAnswer("<result><status><code>none</code></status></result>")->status(), 0);
    EXPECT_EQ(parsedAnswer("<result><status><code> 12abc</code></status></result>")->status(), 12);
}

TEST(ORVCAuthenticationResultsParser, TurnsFieldErrorsIntoSentencesInOrder)
{
    const auto parser = parsedAnswer(
        orvtest::accountAnswer(6, "Validation failed",
                               "<errors><field name=\"password_confirmation\" error=\"40\"/><field name=\"login\" error=\"40\"/>"
                               "<field name=\"email_address\" error=\"50\"/><field error=\"30\"/></errors>"));
    EXPECT_EQ(parser->status(), 6);
    ASSERT_EQ(parser->resultErrors().size(), 4);
    const QVariantMap first = parser->resultErrors()[0];
    EXPECT_EQ(first.value(ORVCAuthenticationValidationErrorField), "password_confirmation");
    EXPECT_EQ(first.value(ORVCAuthenticationValidationErrorCode), "40");
    EXPECT_EQ(first.value(ORVCAuthenticationValidationErrorDescription), "Passwords must match");
    EXPECT_EQ(parser->resultErrors()[1].value(ORVCAuthenticationValidationErrorDescription),
              "Couldn't make error description for login and 40");
    EXPECT_EQ(parser->resultErrors()[2].value(ORVCAuthenticationValidationErrorDescription), "Email already taken");
    EXPECT_EQ(parser->resultErrors()[3].value(ORVCAuthenticationValidationErrorDescription), "Couldn't make error description for  and 30");
    EXPECT_TRUE(ORVCAuthenticationValidationErrorCode == "ORVCAuthenticationValidationErrors");
}

TEST(ORVCAuthenticationResultsParser, ValidationTableCoversEveryField)
{
    const struct {
        const char* field;
        qint64 code;
        const char* sentence;
    } cases[] = {
        {"first_name", 10, "First name is too long (must be less than 50 characters)"},
        {"first_name", 30, "First name can't be blank"},
        {"last_name", 20, "Last name is too short"},
        {"password", 20, "Password is too short (must be at least 6 characters)"},
        {"password_confirmation", 10, "Password is too long (must be less than 50 characters)"},
        {"email_address", 60, "Email format is invalid"},
        {"email_address", 10, "Email is too long"},
        {"login", 50, "Login already taken"},
        {"login", 20, "Login is too short (must be at least 6 characters)"},
        {"challenge_question", 30, "Challenge question can't be blank"},
        {"challenge_answer", 10, "Challenge question answer is too long"},
        {"first_name", 50, "Couldn't make error description for first_name and 50"},
        {"nickname", 10, "Couldn't make error description for nickname and 10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ORVCAuthenticationResultsParser::localizedValidationErrorDecriptionForFieldName(c.field, c.code).toStdString(),
                  c.sentence)
            << c.field << " " << c.code;
}

TEST(ORVCAuthenticationResultsParser, ReadsTheTokenExpiry)
{
    const auto parser = parsedAnswer(orvtest::accountAnswer(0, "ok", "<expiration_date>2026-12-5 10:30:00 GMT</expiration_date>"));
    ASSERT_TRUE(parser->expirationDate().has_value());
    EXPECT_EQ(parser->expirationDate()->toQDateTime().toUTC(), QDateTime(QDate(2026, 12, 5), QTime(10, 30), Qt::UTC));
    EXPECT_TRUE(ORVCAuthenticationResultsParser::expirationDateFromString("2026-12-15 10:30:00 UTC").has_value());
    EXPECT_FALSE(ORVCAuthenticationResultsParser::expirationDateFromString("2026-12-15 10:30:00 Nowhere Time").has_value());
    EXPECT_FALSE(ORVCAuthenticationResultsParser::expirationDateFromString("tomorrow").has_value());
}

TEST(ORVCAuthenticationServerResponse, StatusMessagesAndToken)
{
    const std::pair<qint64, const char*> cases[] = {
        {0, "The operation was successful."},
        {1, "The user is locked out; they need to verify their email."},
        {2, "Invalid login and password combination."},
        {13, "Invalid login and password combination."},
        {3, "Connection refused"},
        {6, "Validation error."},
        {7, "Unrecognized format."},
        {8, "An unknown error occurred."},
        {12, "The user is locked out; too many failed login attempts."},
        {14, ""},
        {-1, ""},
    };
    ORVCAuthenticationServerResponse response;
    response.setMessage("Connection refused");
    for (const auto& [status, text] : cases) {
        response.setStatus(status);
        EXPECT_EQ(response.localizedStatusMessage().toStdString(), text) << status;
    }
    EXPECT_TRUE(response.authenticationToken().isNull());
    response.setCookies({QNetworkCookie("theme", "dark"), QNetworkCookie("orv_authenticity_token", "tok")});
    EXPECT_EQ(response.authenticationToken(), "tok");
}
