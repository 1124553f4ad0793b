// The OFX request writer: golden documents of each request kind in both forms, the version
// table, the anonymous sign-on and round trips of awkward values through the answer reader.
#include "BankServices/OFX/ORVCOFXServiceRequestTransformer.h"
#include "OFXTestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// Writes OFX requests with a writer whose clock and identifiers are fixed, then checks the bytes.
// Whole documents are compared with files in a golden folder found beside this source file through
// __FILE__; the other tests look for fragments, or read a value back through the answer reader's
// normaliser to see that it survived. Most tests follow one path: make credentials, pass them to
// fixedWriter, add a request where one is needed, and take the bytes from writeOrFail, which
// reports a failed write itself.
QString requestGoldenPath(const QString& name)
{
    return QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + QStringLiteral("/golden/") + name;
}

// A writer with a fixed clock and numbered identifiers, so its output compares byte for byte.
ORVCOFXServiceRequestTransformerRef fixedWriter(const QString& version, ORVCOFXUserCredentialsRef credentials)
{
    // The credentials may be null, which is how the anonymous sign-on is tested.
    auto writer = ORVCOFXServiceRequestTransformer::serviceRequestTransformerWithCredentials(
        std::move(credentials), QStringLiteral("MYBANK"), QStringLiteral("1234"));
    // An empty version is passed on as it is; the version table below expects the writer to settle
    // on 102 then.
    writer->setServiceVersion(version);
    writer->setServiceClient(ORVCOFXServiceRequestClient::serviceRequestClientWithName(QStringLiteral("Client"), QStringLiteral("QWIN"),
                                                                                       QStringLiteral("2500")));
    writer->setClock([] { return ofxtest::utc("2024-03-05T14:07:09.250Z"); });
    // The counter lives on the heap and is captured by value, so it outlives this function and
    // copies of the generator go on with the same count. The first identifier is ID0001, the next
    // ID0002, and a new writer starts again at ID0001.
    auto counter = std::make_shared<int>(0);
    writer->setIdentifierGenerator([counter] { return QStringLiteral("ID%1").arg(++*counter, 4, 10, QLatin1Char('0')); });
    return writer;
}

ORVCOFXUserCredentialsRef someCredentials()
{
    return std::make_shared<ORVCOFXUserCredentials>(QStringLiteral("jdoe"), QStringLiteral("secret"));
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
// write the caller gets an empty array and runs on; its "does not contain" checks then pass, but
// the test is already marked as failed.
QByteArray writeOrFail(const ORVCOFXServiceRequestTransformer& writer)
{
    orv::Error error;
    const auto data = writer.serviceRequestData(&error);
    EXPECT_TRUE(data) << error.debugDescription().toStdString();
    return data.value_or(QByteArray());
}

// The name is also the first part of the golden file's name: "bank" with version 211 is compared
// with bank-211.ofx. A new case therefore needs a golden file for each version in the Forms suite.
struct GoldenCase {
    const char* name;
    ORVCOFXMessageRequest request;
};

// The values given here are part of the golden documents, so changing a number or the start date
// means writing those files anew.
QList<GoldenCase> goldenCases()
{
    ORVCOFXBankAccountInfo checking;
    checking.setAccountType(ORVCOFXBankAccountTypeChecking);
    checking.setAccountNumber(QStringLiteral("000123456789"));
    checking.setRoutingNumber(QStringLiteral("021000021"));
    const orv::Date start = ofxtest::utc("2024-02-01T00:00:00.000Z");
    return {
        {"profile", ORVCOFXMessageRequest::profile()},
        {"accounts", ORVCOFXMessageRequest::accountInformation()},
        {"bank", ORVCOFXMessageRequest::bankStatement(checking, start)},
        {"creditcard", ORVCOFXMessageRequest::creditCardStatement(QStringLiteral("4111111111111111"), {}, start)},
        {"investment", ORVCOFXMessageRequest::investmentStatement(QStringLiteral("X12345678"), QStringLiteral("fidelity.com"), start)},
        {"password", ORVCOFXMessageRequest::passwordChange(QStringLiteral("newsecret"))},
    };
}

class OFXRequestGoldenTest : public ::testing::TestWithParam<const char*> {};

TEST_P(OFXRequestGoldenTest, EachRequestKindMatchesItsGoldenDocument)
{
    const QString version = QString::fromLatin1(GetParam());
    for (const GoldenCase& entry : goldenCases()) {
        // A new writer for each kind keeps the document to a single request and starts its
        // identifiers at ID0001 again, so the order of the cases does not affect the bytes.
        const auto writer = fixedWriter(version, someCredentials());
        writer->addRequest(entry.request);
        const QByteArray written = writeOrFail(*writer);
        const QString path = requestGoldenPath(QStringLiteral("%1-%2.ofx").arg(QString::fromLatin1(entry.name), version));
        // With this variable set the golden file is replaced by the present output and the
        // comparison below can only succeed, so the changed files have to be read by eye. The
        // inner block matters: leaving it destroys the QFile, which flushes and closes it before
        // it is opened again for reading.
        if (qEnvironmentVariableIsSet("ORV_WRITE_GOLDEN")) {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(written);
        }
        QFile golden(path);
        // A golden file that cannot be opened ends the test for this version, so the kinds after
        // it are not compared.
        ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(golden.readAll(), written) << entry.name << " " << version.toStdString();
        // And the server side reads it as OFX of the right form.
        EXPECT_TRUE(ofxtest::parse(written));
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, OFXRequestGoldenTest, ::testing::Values("102", "211"));

// One row of the version table: what is asked for in the first two columns, what must be written
// in the last two. headerVersion can differ from version, as the short "21" is written as 210 and
// a required client UID can raise the number.
struct VersionCase {
    const char* version; // null: none set
    bool clientUIDRequired;
    bool xml;
    const char* headerVersion;
};

class OFXRequestVersionTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(OFXRequestVersionTest, FormHeaderVersionAndClientUID)
{
    const VersionCase& c = GetParam();
    auto credentials = someCredentials();
    credentials->setClientuid(QStringLiteral("CUID-42"));
    // Only the client UID bit varies between rows; the profile bit is set in all of them. The
    // casts give both branches of the conditional the same type.
    credentials->setStatus(ORVCOFXUserCredentialsProfileReadStatus
                           | (c.clientUIDRequired ? qint64(ORVCOFXUserCredentialsClientUIDRequiredStatus) : qint64(0)));
    const auto writer = fixedWriter(c.version ? QString::fromLatin1(c.version) : QString(), credentials);
    writer->addRequest(ORVCOFXMessageRequest::accountInformation());
    const QByteArray written = writeOrFail(*writer);
    // The XML form is matched up to its version attribute, the 1.x form on its first three lines
    // with their CRLF ends.
    const QByteArray header = c.xml ? QByteArray("<?OFX OFXHEADER=\"200\" VERSION=\"" + QByteArray(c.headerVersion) + "\"")
                                    : QByteArray("OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:" + QByteArray(c.headerVersion) + "\r\n");
    EXPECT_TRUE(written.contains(header)) << written.left(300).toStdString();
    EXPECT_EQ(c.xml, written.startsWith("<?xml"));
    // The credentials hold a UID in every row, so this shows that it is sent only when the status
    // asks for it, even in 1.x versions.
    EXPECT_EQ(c.clientUIDRequired, written.contains("<CLIENTUID>CUID-42"));
}

// Without a required UID the version stands as asked, apart from the default 102 and the short
// "21". With one, 102 becomes 103 and 200 or 210 becomes 211, while 103, 151, 211 and 220 stay as
// they are.
INSTANTIATE_TEST_SUITE_P(Table, OFXRequestVersionTest,
                         ::testing::Values(VersionCase{nullptr, false, false, "102"}, VersionCase{nullptr, true, false, "103"},
                                           VersionCase{"102", false, false, "102"}, VersionCase{"102", true, false, "103"},
                                           VersionCase{"103", false, false, "103"}, VersionCase{"103", true, false, "103"},
                                           VersionCase{"151", false, false, "151"}, VersionCase{"151", true, false, "151"},
                                           VersionCase{"200", false, true, "200"}, VersionCase{"200", true, true, "211"},
                                           VersionCase{"21", false, true, "210"}, VersionCase{"21", true, true, "211"},
                                           VersionCase{"210", false, true, "210"}, VersionCase{"210", true, true, "211"},
                                           VersionCase{"211", false, true, "211"}, VersionCase{"211", true, true, "211"},
                                           VersionCase{"220", false, true, "220"}, VersionCase{"220", true, true, "220"}));

// The bit alone is not enough: with no UID to send, the version is not raised either. The table's
// row for 102 with the bit and a UID expects 103, this test 102.
TEST(OFXRequestWriterTest, BitTwoWithoutAClientUIDSendsNone)
{
    auto credentials = someCredentials();
    credentials->setStatus(ORVCOFXUserCredentialsClientUIDRequiredStatus);
    const auto writer = fixedWriter(QStringLiteral("102"), credentials);
    // No request was added; a document with just the sign-on is still written.
    const QByteArray written = writeOrFail(*writer);
    EXPECT_FALSE(written.contains("CLIENTUID"));
    EXPECT_TRUE(written.contains("VERSION:102\r\n"));
}

TEST(OFXRequestWriterTest, WithoutCredentialsSignsOnAnonymously)
{
    const auto writer = fixedWriter(QStringLiteral("102"), nullptr);
    writer->addRequest(ORVCOFXMessageRequest::profile());
    const QByteArray written = writeOrFail(*writer);
    // The name and the password are the same filler. The line break straight after each value also
    // shows that 1.x leaves are written without end tags.
    EXPECT_TRUE(written.contains("<USERID>anonymous00000000000000000000000\r\n<USERPASS>anonymous00000000000000000000000\r\n"));
    EXPECT_FALSE(written.contains("CLIENTUID"));
}

TEST(OFXRequestWriterTest, WithoutAClientTheProgramsOwnIdentityIsPresented)
{
    // Built directly because fixedWriter would set a client. The clock and the identifiers are not
    // fixed here, so only fragments can be compared.
    ORVCOFXServiceRequestTransformer writer(someCredentials(), {}, {});
    const auto own = ORVCOFXServiceRequestClient::serviceRequestClientForDescriptor(ORVCOFXServiceRequestClientOwnDescriptor);
    ASSERT_TRUE(own);
    const QByteArray written = writeOrFail(writer);
    EXPECT_TRUE(written.contains(QByteArray("<APPID>" + own->identifier().toUtf8() + "\r\n<APPVER>" + own->version().toUtf8() + "\r\n")));
    EXPECT_FALSE(written.contains("<FI>")) << "no ORG or FID, no FI aggregate";
}

// The value as read back from the sign-on of the written request, through the answer reader's
// normaliser (which reads any OFX document) and a plain XML reader.
QString signonValueReadBack(const QByteArray& request, const QString& element)
{
    orv::Error error;
    // The normaliser turns either form into XML, so one reader serves both versions.
    const auto xml = ORVCOFXServiceResponse::standardizeOFXResponse(request, &error);
    EXPECT_TRUE(xml) << error.debugDescription().toStdString();
    QXmlStreamReader reader(xml.value_or(QByteArray()));
    QString value;
    while (!reader.atEnd()) {
        // readNext() has to run first, as name() belongs to the token just read. A repeated
        // element would overwrite the value, and a missing one leaves it null, which fails against
        // the non-empty values the callers expect.
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == element)
            value = reader.readElementText();
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return value;
}

TEST(OFXRequestWriterTest, MarkupInAPasswordReadsBackEqualAndAddsNoElement)
{
    for (const char* version : {"102", "211"}) {
        const auto writer = fixedWriter(QString::fromLatin1(version),
                                        std::make_shared<ORVCOFXUserCredentials>(QStringLiteral("jdoe"), QStringLiteral("p<a&ss>")));
        const QByteArray written = writeOrFail(*writer);
        EXPECT_EQ(QStringLiteral("p<a&ss>"), signonValueReadBack(written, QStringLiteral("USERPASS"))) << version;
        // The tags are in capitals, so a lower-case "<a" could only come from the password written
        // unescaped.
        EXPECT_FALSE(written.contains("<a")) << version;
        // The reference differs only in its password, so one more "<" would mean that the value
        // had opened a tag.
        EXPECT_EQ(written.count('<'), writeOrFail(*fixedWriter(QString::fromLatin1(version), someCredentials())).count('<'))
            << "same number of tags as with a plain password";
    }
}

TEST(OFXRequestWriterTest, LineBreaksInAValueAreRemoved)
{
    for (const char* version : {"102", "211"}) {
        const auto writer = fixedWriter(QString::fromLatin1(version),
                                        std::make_shared<ORVCOFXUserCredentials>(QStringLiteral("j\r\ndoe\n<X>"), QStringLiteral("pw")));
        const QByteArray written = writeOrFail(*writer);
        // Each break reads back as one space, with CR LF counting as a single break: "j", CR LF,
        // "doe", LF, "<X>" gives "j doe <X>".
        EXPECT_EQ(QStringLiteral("j doe <X>"), signonValueReadBack(written, QStringLiteral("USERID"))) << version;
    }
}

TEST(OFXRequestWriterTest, ACharacterOutsideWindows1252FailsOneXAndIsWrittenInTwoX)
{
    const auto credentials = std::make_shared<ORVCOFXUserCredentials>(QStringLiteral("jdoe"), QStringLiteral("pass\u03A9"));
    orv::Error error;
    EXPECT_FALSE(fixedWriter(QStringLiteral("102"), credentials)->serviceRequestData(&error));
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, orv::NSFileWriteInapplicableStringEncodingError));
    // The value is a password. Looking for its first four letters also keeps the word "password"
    // in lower case out of the message.
    EXPECT_FALSE(error.localizedDescription().contains(u"pass")) << "the error never shows the value";

    const QByteArray written = writeOrFail(*fixedWriter(QStringLiteral("211"), credentials));
    EXPECT_EQ(QStringLiteral("pass\u03A9"), signonValueReadBack(written, QStringLiteral("USERPASS")));

    // Windows-1252 characters beyond Latin-1 are fine in 1.x.
    const auto euro = std::make_shared<ORVCOFXUserCredentials>(QStringLiteral("jdoe"), QStringLiteral("\u20AC5"));
    const QByteArray sgml = writeOrFail(*fixedWriter(QStringLiteral("102"), euro));
    // The euro sign is the single byte 0x80 in Windows-1252. The literal is split because a hex
    // escape takes in every hex digit that follows, so "\x805" would be read as one character.
    EXPECT_TRUE(sgml.contains("<USERPASS>\x80"
                              "5\r\n"));
}

TEST(OFXRequestWriterTest, StatementDatesAndAccountTypes)
{
    // Indexed by the account type number; types start at 1, so the first slot is only a filler.
    const char* types[] = {nullptr, "CHECKING", "SAVINGS", "MONEYMRKT", "CREDITLINE"};
    for (qint32 type = 1; type <= 4; ++type) {
        ORVCOFXBankAccountInfo account;
        account.setAccountType(type);
        account.setAccountNumber(QStringLiteral("1"));
        account.setRoutingNumber(QStringLiteral("2"));
        const auto writer = fixedWriter(QStringLiteral("102"), someCredentials());
        writer->addRequest(ORVCOFXMessageRequest::bankStatement(account, ofxtest::utc("2023-12-31T23:59:58.007Z")));
        const QByteArray written = writeOrFail(*writer);
        EXPECT_TRUE(written.contains(QByteArray(QByteArray("<ACCTTYPE>") + types[type] + "\r\n"))) << type;
        // The time is written in UTC with three digits of milliseconds, so 7 ms becomes ".007".
        // The request has only a start date, hence no DTEND below.
        EXPECT_TRUE(written.contains("<DTSTART>20231231235958.007[0:GMT]\r\n"));
        EXPECT_FALSE(written.contains("DTEND"));
    }
}

} // namespace
