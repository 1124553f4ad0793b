#pragma once
// One running instance per user and data folder: the first start listens on a local socket in the
// user's runtime folder; a later start hands its files and links to it and ends.
//
// The socket's name carries a digest of the user's data folder, so programs run with data folders
// of their own (test runs side by side) never meet. A message is one line: a JSON array of
// strings (absolute paths and links; empty when the program was started without any), answered
// with "ok" once the first instance took it.
#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

class ORVInstanceChannel : public QObject {
    Q_OBJECT
public:
    // The socket's path for this user and data folder (inside the runtime folder, else the temporary one).
    static QString defaultServerPath();
    explicit ORVInstanceChannel(QString serverPath = defaultServerPath(), QObject* parent = nullptr);
    ~ORVInstanceChannel() override;

    QString serverPath() const { return m_serverPath; }
    // Relative paths made absolute against the current folder; links (a scheme before ':', file
    // links included) as they are.
    static QStringList absoluteArguments(const QStringList& arguments, const QString& currentFolder);

    // Hands the arguments to the instance listening on the path and waits (blocking, up to
    // `timeoutMs`) for its answer; false when none listens or it did not answer.
    bool handToRunningInstance(const QStringList& arguments, int timeoutMs = 5000) const;
    // Becomes the instance others hand to: listens on the path (a socket left by an instance that
    // ended is replaced). False with the reason when another instance answers there or the socket
    // cannot be made. A lock beside the socket keeps two starts at once from both listening.
    bool listen(QString* failure = nullptr);
    bool isListening() const;
    // Does both under the lock: hands over when an instance answers, else listens. The answer says
    // which happened.
    enum class Start {
        HandedOver,
        Listening,
        Failed
    };
    Start handOverOrListen(const QStringList& arguments, QString* failure = nullptr);

signals:
    // Arguments another start handed over (possibly none: it was started without any).
    void argumentsReceived(const QStringList& arguments);

private:
    bool listenLocked(QString* failure);
    void readFrom(QLocalSocket* socket);

    QString m_serverPath;
    QLocalServer* m_server = nullptr;
};
