/*
 * Adds the certificates of a PEM bundle to the process-wide default TLS configuration. The
 * environment function finds the path and passes it on; the bundle function builds the complete
 * new list before it installs anything, so each early return leaves the default untouched.
 */
#include "Foundation/Network/ORVFTrustedAuthorities.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>

bool orvfTrustAuthoritiesOfBundle(const QString& bundlePath, QString* failure)
{
    const auto fail = [failure](const QString& reason) {
        if (failure)
            *failure = reason;
        return false;
    };
    QFile bundle(bundlePath);
    if (!bundle.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("%1: %2").arg(bundlePath, bundle.errorString()));
    const QList<QSslCertificate> authorities = QSslCertificate::fromData(bundle.readAll(), QSsl::Pem);
    if (authorities.isEmpty())
        return fail(QStringLiteral("%1 holds no certificate").arg(bundlePath));
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Naming any authority ends the loading of the system's on demand, so they are named too.
    QList<QSslCertificate> trusted = configuration.caCertificates();
    if (trusted.isEmpty())
        trusted = QSslConfiguration::systemCaCertificates();
    // Skipping certificates already listed keeps a second call with the same bundle from growing
    // the list.
    for (const QSslCertificate& authority : authorities)
        if (!trusted.contains(authority))
            trusted.append(authority);
    configuration.setCaCertificates(trusted);
    QSslConfiguration::setDefaultConfiguration(configuration);
    return true;
}

bool orvfTrustAuthoritiesNamedByEnvironment(QString* failure)
{
    const QString bundlePath = qEnvironmentVariable(ORVFTrustedAuthoritiesFileEnvironmentVariable);
    // An unset and an empty variable both give an empty path, which counts as success and changes
    // nothing.
    return bundlePath.isEmpty() || orvfTrustAuthoritiesOfBundle(bundlePath, failure);
}
