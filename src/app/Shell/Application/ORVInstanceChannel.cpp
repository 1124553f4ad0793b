/*
 * Carries the arguments of a later start to the first one over a local socket. handOverOrListen
 * holds a lock file while it first tries to hand over and, failing that, starts listening. On the
 * listening side readFrom collects one line per connection, parses it, answers and emits
 * argumentsReceived. Arguments should go through absoluteArguments before they are handed over,
 * since the receiving process may have another current folder.
 */
#include "Shell/Application/ORVInstanceChannel.h"

#include "Shell/Public/ORVApplicationLogCategory.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QUrl>

#include <unistd.h>

namespace {

// A message larger than this is no start's arguments: the connection is dropped.
constexpr qint64 ORVInstanceChannelMaximumMessage = 1 << 20;

// "mailto:someone" is a link, while "a:b" is a path because its colon is at 1, and "part 1:2.txt"
// is a path because of the space. A relative file name such as "ab:c.txt" counts as a link and is
// passed on unchanged.
bool ORVInstanceChannelIsLink(const QString& argument)
{
    // "scheme:" with a scheme of letters, digits, "+", "-" and "." starting with a letter; a
    // single letter before ':' is no scheme worth taking (and no path here either).
    const qsizetype colon = argument.indexOf(QLatin1Char(':'));
    // This also covers a missing colon (-1) and an empty argument, so at(0) is read only when
    // there is a character.
    if (colon < 2 || !argument.at(0).isLetter())
        return false;
    for (qsizetype i = 0; i < colon; ++i) {
        const QChar c = argument.at(i);
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('+') && c != QLatin1Char('-') && c != QLatin1Char('.'))
            return false;
    }
    return true;
}

} // namespace

QString ORVInstanceChannel::defaultServerPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Sixteen hex digits keep the name short, as the path of a Unix socket has a small length
    // limit. Both starts must come to the same name, so changing any part of it keeps them from
    // finding each other.
    const QByteArray digest = QCryptographicHash::hash(QFile::encodeName(data), QCryptographicHash::Sha256).toHex().left(16);
    // The user's id keeps users apart when the runtime folder falls back to the shared temporary one.
    return QDir(folder).filePath(QStringLiteral("tallora-%1-%2.socket").arg(::getuid()).arg(QString::fromLatin1(digest)));
}

ORVInstanceChannel::ORVInstanceChannel(QString serverPath, QObject* parent) : QObject(parent), m_serverPath(std::move(serverPath)) {}

ORVInstanceChannel::~ORVInstanceChannel()
{
    if (m_server)
        m_server->close();
}

QStringList ORVInstanceChannel::absoluteArguments(const QStringList& arguments, const QString& currentFolder)
{
    QStringList absolute;
    for (const QString& argument : arguments) {
        // An empty argument would otherwise turn into the current folder itself.
        if (argument.isEmpty())
            continue;
        // With the current folder "/home/u/docs", "../b.txt" becomes "/home/u/b.txt". A path that
        // is already absolute is only cleaned.
        absolute << (ORVInstanceChannelIsLink(argument) ? argument : QDir::cleanPath(QDir(currentFolder).absoluteFilePath(argument)));
    }
    return absolute;
}

bool ORVInstanceChannel::handToRunningInstance(const QStringList& arguments, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverPath);
    // The timeout applies to each wait separately: connecting, writing and every wait for the
    // answer.
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // Compact JSON has no line breaks of its own and escapes those inside strings, so the first
    // line break marks the end of the message.
    const QByteArray message = QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact) + '\n';
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The answer says the first instance took them; a start that ends before would lose them
    // when the first went away meanwhile.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    return socket.readLine().trimmed() == "ok";
}

bool ORVInstanceChannel::listen(QString* failure)
{
    // The lock is released when this object goes out of scope, that is, after listenLocked has
    // finished.
    QLockFile lock(m_serverPath + QStringLiteral(".lock"));
    if (!lock.lock()) {
        if (failure)
            *failure = QStringLiteral("the lock beside %1 could not be taken").arg(m_serverPath);
        return false;
    }
    return listenLocked(failure);
}

ORVInstanceChannel::Start ORVInstanceChannel::handOverOrListen(const QStringList& arguments, QString* failure)
{
    // The lock covers both steps. Of two starts at the same moment, the second waits here until
    // the first listens, and then hands its arguments over instead of listening too.
    QLockFile lock(m_serverPath + QStringLiteral(".lock"));
    if (!lock.lock()) {
        if (failure)
            *failure = QStringLiteral("the lock beside %1 could not be taken").arg(m_serverPath);
        return Start::Failed;
    }
    if (handToRunningInstance(arguments))
        return Start::HandedOver;
    // An instance that accepts the connection but gives no answer ends up here as well; the probe
    // in listenLocked then connects to it and the result is Failed, so its socket is not replaced.
    return listenLocked(failure) ? Start::Listening : Start::Failed;
}

bool ORVInstanceChannel::listenLocked(QString* failure)
{
    // Calling again while listening succeeds at once; without this the probe would reach this very
    // server and report another instance.
    if (m_server && m_server->isListening())
        return true;
    {
        // Someone answering there is a running instance; a socket file nobody answers was left by
        // one that ended without closing it.
        QLocalSocket probe;
        probe.connectToServer(m_serverPath);
        if (probe.waitForConnected(1000)) {
            if (failure)
                *failure = QStringLiteral("another instance listens on %1").arg(m_serverPath);
            return false;
        }
    }
    // A leftover socket file would make listen fail because the address is in use. Removal has to
    // come after the probe, or it would take the path from a running instance.
    QLocalServer::removeServer(m_serverPath);
    // The server is made and connected once, so another try after a failed listen does not connect
    // newConnection twice.
    if (!m_server) {
        m_server = new QLocalServer(this);
        // Only this user may connect (the runtime folder is the user's own as well).
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* socket = m_server->nextPendingConnection()) {
                connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
                // Data may have arrived before readyRead was connected, and no signal would come
                // for it. If the line is not complete yet, readFrom returns and waits for more.
                readFrom(socket);
            }
        });
    }
    if (!m_server->listen(m_serverPath)) {
        if (failure)
            *failure = QStringLiteral("%1: %2").arg(m_serverPath, m_server->errorString());
        return false;
    }
    return true;
}

bool ORVInstanceChannel::isListening() const
{
    return m_server && m_server->isListening();
}

void ORVInstanceChannel::readFrom(QLocalSocket* socket)
{
    // A message can arrive in pieces and stays in the socket's buffer until its line break comes.
    // Once more than 1,048,576 bytes are waiting without one, the connection is aborted.
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > ORVInstanceChannelMaximumMessage)
            socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(ORVInstanceChannelMaximumMessage);
    QJsonParseError error{};
    const QJsonDocument message = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !message.isArray()) {
        qCWarning(orvApplicationLog, "A message of another start was not understood: %s",
                  error.error != QJsonParseError::NoError ? qPrintable(error.errorString()) : "it is no list");
        // Aborting without "ok" makes handToRunningInstance return false in the other start.
        socket->abort();
        return;
    }
    QStringList arguments;
    // Elements that are not strings are skipped, and an empty list is still reported.
    for (const QJsonValue& value : message.array()) {
        if (value.isString())
            arguments << value.toString();
    }
    // The answer goes out before the signal is emitted, so slots that take long do not keep the
    // other start waiting. disconnectFromServer still sends what is left to write before it
    // closes.
    socket->write("ok\n");
    socket->flush();
    socket->disconnectFromServer();
    emit argumentsReceived(arguments);
}
