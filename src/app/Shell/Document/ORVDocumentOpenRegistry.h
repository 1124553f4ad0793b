#pragma once
// Which documents each running instance has open, so that opening a document another instance
// holds can say so. Each instance notes its open packages in its own working folder (one small
// file per package holding the package's path) beside the instance lock; an instance counts as
// running while its lock is held, so the notes of a crashed instance count for nothing.
#include <QString>
#include <QUrl>

class ORVDocumentOpenRegistry {
public:
    // Notes that this instance has the package open (takes the instance lock when not yet held).
    static void noteOpen(const QUrl& packageURL);
    static void noteClosed(const QUrl& packageURL);
    // The process id of another running instance that has the package open, or 0.
    static qint64 otherInstanceHolding(const QUrl& packageURL);
    // The note of the package in an instance's working folder.
    static QString notePath(const QString& instanceFolder, const QUrl& packageURL);
    // The package path a note holds.
    static QString notedPath(const QUrl& packageURL);
};
