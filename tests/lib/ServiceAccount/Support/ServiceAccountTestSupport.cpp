#include "lib/ServiceAccount/Support/ServiceAccountTestSupport.h"

#include "support/TestPaths.h"

#include <QFile>

namespace orvtest {

bool startTrustedTlsServer(FakeHttpServer& server)
{
    FakeHttpServer::trustTestAuthority();
    return server.startTls();
}

QByteArray serviceAccountFixture(const QString& name)
{
    QFile file(fixturePath(QStringLiteral("ServiceAccount/") + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

FakeResponse neverAnswering()
{
    FakeResponse response;
    response.neverAnswer = true;
    return response;
}

} // namespace orvtest
