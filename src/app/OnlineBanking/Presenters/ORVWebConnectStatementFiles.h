#pragma once
// The statement files an account set up from the bank's files may start from, whichever way they
// come (dropped, chosen, downloaded in the browser sheet): QIF, OFX (QFX) or CSV by the file
// name's extension, with first bytes that agree with that kind, and no larger than the QIF reader
// reads (64 MiB). A file the browser downloaded is copied into a private folder first, because the
// browser removes its own file as soon as it has handed it over.
#include "platform/Error.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QTemporaryDir;

namespace ORVWebConnectStatementFiles {

inline constexpr qint64 maximumFileSize = qint64(64) * 1024 * 1024;
// How many bytes from the start are looked at.
inline constexpr qint64 inspectedPrefixSize = 4096;

// The import type identifier of a local file that may be imported; nothing for any other file (no
// local file, another or no extension, first bytes of another kind, empty or too large).
std::optional<QString> importableTypeOfFile(const QUrl& file);
// The same for a file's name and its first bytes (at most `inspectedPrefixSize` of them are used).
std::optional<QString> importableTypeOfContents(const QString& fileName, const QByteArray& firstBytes);

// The message a refused file is shown with.
QString refusedFileMessage();

} // namespace ORVWebConnectStatementFiles

// The private copies of downloaded statements: a folder of their own (0700) in the cache location
// (or the folder given), each copy 0600. The folder and its copies go when `discard` is called or
// the object goes, whichever comes first.
class ORVWebConnectStatementCopies {
public:
    // Empty: the user's cache folder.
    explicit ORVWebConnectStatementCopies(QString parentFolder = QString());
    ~ORVWebConnectStatementCopies();
    ORVWebConnectStatementCopies(const ORVWebConnectStatementCopies&) = delete;
    ORVWebConnectStatementCopies& operator=(const ORVWebConnectStatementCopies&) = delete;

    // A copy of the local file under its own name (numbered when taken); nothing, with the reason,
    // when the folder or the copy cannot be made.
    std::optional<QUrl> copyFile(const QUrl& file, orv::Error* error = nullptr);
    // The private folder; empty before the first copy and after `discard`.
    QString folder() const;
    void discard();

private:
    QString m_parentFolder;
    std::unique_ptr<QTemporaryDir> m_folder;
};
