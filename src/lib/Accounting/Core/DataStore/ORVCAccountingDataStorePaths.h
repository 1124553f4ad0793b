#pragma once
// Small helpers for the data store's file URLs (local files only).

#include <QDir>
#include <QString>
#include <QUrl>

inline QString orvcPath(const QUrl& url)
{
    return url.toLocalFile();
}

inline QUrl orvcChildURL(const QUrl& folder, const QString& name)
{
    if (folder.isEmpty())
        return {};
    return QUrl::fromLocalFile(QDir(folder.toLocalFile()).filePath(name));
}

// The folder that holds the item.
inline QUrl orvcParentURL(const QUrl& url)
{
    if (url.isEmpty())
        return {};
    QString path = QDir::cleanPath(url.toLocalFile());
    return QUrl::fromLocalFile(path.left(path.lastIndexOf(QLatin1Char('/'))));
}
