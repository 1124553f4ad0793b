#include "lib/ServiceAccount/Support/ServiceAccountTestSupport.h"

#include "support/TestPaths.h"

#include <QFile>
#include <QTcpServer>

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

QByteArray accountAnswer(qint64 status, const QByteArray& description, const QByteArray& more)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<result>\n  <status>\n    <code>" + QByteArray::number(status)
        + "</code>\n    <description>" + description + "</description>\n  </status>\n" + more + "</result>\n";
}

QUrl refusingServerURL(const QString& path)
{
    QTcpServer probe;
    const bool listening = probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = listening ? probe.serverPort() : 1;
    probe.close();
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(port).arg(path));
}

} // namespace orvtest
