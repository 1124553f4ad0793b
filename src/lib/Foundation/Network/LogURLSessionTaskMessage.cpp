#include "Foundation/Network/LogURLSessionTaskMessage.h"

#include "Foundation/Diagnostics/ORVFLog.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>

void LogURLSessionTaskMessage(const QString& message, const QString& body, const QUrl& logURL)
{
    const QString path = logURL.isLocalFile() ? logURL.toLocalFile() : logURL.path();
    if (path.isEmpty()) {
        if (!message.isNull())
            ORVFLog("%1", message);
        if (!body.isNull())
            ORVFLog("\n%1", body);
        return;
    }

    static QMutex logMutex;
    QMutexLocker locker(&logMutex);
    const QFileInfo info(path);
    if (info.isDir())
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QByteArray entry;
    if (!message.isNull())
        entry += message.toUtf8() + "\n\n";
    if (!body.isNull())
        entry += body.toUtf8() + "\n\n";
    file.write(entry);
}
