// The authorities a person adds through SSL_CERT_FILE join the system's in the default TLS
// configuration; a bundle that cannot be read or holds no certificate changes nothing.
#include "Foundation/Network/ORVFTrustedAuthorities.h"

#include "support/FakeHttpServer.h"

#include <QFile>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class TrustedAuthorities : public testing::Test {
protected:
    // The default TLS configuration belongs to the whole process. Without this reset, an authority
    // added by one test would still be trusted in the tests that run after it.
    void TearDown() override { QSslConfiguration::setDefaultConfiguration(original); }

    // Returns the full path of the new file. The file is closed when the local QFile goes, so its
    // contents are on disk before the caller passes the path on.
    QString writeBundle(const QString& name, const QByteArray& contents)
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return file.fileName();
    }

    QTemporaryDir folder;
    // Taken while the fixture is built, before a test body can change the default.
    const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
};

TEST_F(TrustedAuthorities, ABundlesAuthoritiesJoinTheSystemsOnes)
{
    const QSslCertificate authority = orvtest::FakeHttpServer::testAuthorityCertificate();
    ASSERT_FALSE(authority.isNull());
    const QString bundle = writeBundle(QStringLiteral("company.pem"), authority.toPem());
    QString failure;
    ASSERT_TRUE(orvfTrustAuthoritiesOfBundle(bundle, &failure)) << failure.toStdString();
    const QList<QSslCertificate> trusted = QSslConfiguration::defaultConfiguration().caCertificates();
    EXPECT_TRUE(trusted.contains(authority));
    // A sample of at most three system authorities; on a system without any, the loop does
    // nothing.
    for (const QSslCertificate& system : QSslConfiguration::systemCaCertificates().mid(0, 3))
        EXPECT_TRUE(trusted.contains(system)) << "the system's authorities stay trusted";
    // Added once, however often it is named.
    ASSERT_TRUE(orvfTrustAuthoritiesOfBundle(bundle));
    // The same bundle has now been added twice, the second time without a place for the failure
    // text, and the authority must still appear once.
    EXPECT_EQ(QSslConfiguration::defaultConfiguration().caCertificates().count(authority), 1);
}

TEST_F(TrustedAuthorities, AnUnreadableOrEmptyBundleChangesNothing)
{
    const QList<QSslCertificate> before = QSslConfiguration::defaultConfiguration().caCertificates();
    struct Case {
        QString path;
        const char* reason;
    };
    // The first file is never created, so its failure must name the file. The others can be read
    // but yield no certificate, and a BEGIN line without valid content counts the same as an empty
    // file.
    const Case cases[] = {
        {folder.filePath(QStringLiteral("missing.pem")), "missing.pem"},
        {writeBundle(QStringLiteral("empty.pem"), QByteArray()), "holds no certificate"},
        {writeBundle(QStringLiteral("text.pem"), QByteArrayLiteral("-----BEGIN CERTIFICATE-----\nnot base64\n")), "holds no certificate"},
    };
    for (const Case& each : cases) {
        QString failure;
        EXPECT_FALSE(orvfTrustAuthoritiesOfBundle(each.path, &failure)) << each.path.toStdString();
        EXPECT_TRUE(failure.contains(QString::fromUtf8(each.reason))) << failure.toStdString();
        // The lists are compared element by element, so a changed order would fail here too.
        EXPECT_EQ(QSslConfiguration::defaultConfiguration().caCertificates(), before);
    }
}

} // namespace
