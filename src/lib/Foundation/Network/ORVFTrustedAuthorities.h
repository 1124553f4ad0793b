#pragma once
// The certificate authorities TLS peers are verified against: the system's, plus those of a PEM
// bundle the person starting the program names in SSL_CERT_FILE (as other programs using the
// system's TLS library read it), for a company authority or a test service of this machine.
// Verification itself never changes: a peer whose chain does not end at one of them is refused.

#include "Foundation/ORVFoundationExport.h"

#include <QString>

inline constexpr const char* ORVFTrustedAuthoritiesFileEnvironmentVariable = "SSL_CERT_FILE";

// Adds the authorities of the bundle at `bundlePath` to the process's default TLS configuration,
// beside the system's. False, with the reason in `failure`, when the file cannot be read or holds
// no certificate; the configuration is then left as it was.
ORV_FOUNDATION_EXPORT bool orvfTrustAuthoritiesOfBundle(const QString& bundlePath, QString* failure = nullptr);

// orvfTrustAuthoritiesOfBundle with the file SSL_CERT_FILE names; true without the variable.
ORV_FOUNDATION_EXPORT bool orvfTrustAuthoritiesNamedByEnvironment(QString* failure = nullptr);
