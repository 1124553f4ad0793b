#pragma once
// Shared pieces of the service-account tests: the fake service over TLS that the test trusts,
// fixture files and small answers.

#include "support/FakeHttpServer.h"

#include <QByteArray>
#include <QString>

namespace orvtest {

// Trusts the test certificate authority and starts `server` in TLS mode.
bool startTrustedTlsServer(FakeHttpServer& server);
// The bytes of a fixture below tests/fixtures/ServiceAccount (empty when missing).
QByteArray serviceAccountFixture(const QString& name);
// An answer that never comes (for timeouts and cancellation).
FakeResponse neverAnswering();

} // namespace orvtest
