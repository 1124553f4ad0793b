/*
 * Turns a failed open or save into a cause, and the cause into the text of an alert. Errors made
 * here carry their cause in the user info, and causeOf reads it back; for other errors it goes by
 * domain and code along the chain of underlying errors. If a failed write is still unexplained
 * after that, the target folder and the disk are examined. The two alert methods log the technical
 * error first, then pick their text by the cause. Nothing is kept between calls, so the answer for
 * a write depends on the disk at the time of asking.
 */
#include "Shell/Document/ORVDocumentErrors.h"

#include "Shell/Public/ORVApplicationLogCategory.h"
#include "platform/store/StoreConstants.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

constexpr qint64 ORVDocumentErrorsMissingDataCode = 259; // a damaged file, as the store reports one
constexpr qint64 ORVDocumentErrorsNotADocumentCode = 264; // cannot be read as this document type
constexpr qint64 ORVDocumentErrorsChangedOnDiskCode = 67000; // the file changed since it was read
// Joins ORVDocumentErrorsMake, which writes the cause under this key as an int, to causeOf, which
// casts it back. The tag keeps missing data apart from other damage, which the code alone would
// not do.
const QString ORVDocumentErrorsCauseKey = QStringLiteral("ORVDocumentErrorCause");

QString ORVDocumentErrorsText(const char* text)
{
    return QCoreApplication::translate("text", text);
}

// The path is cleaned first because a folder URL may end in a slash: QFileInfo gives an empty file
// name for "/home/Books.tallora/", but "Books.tallora" once the slash is gone.
QString ORVDocumentErrorsName(const QUrl& url)
{
    return QFileInfo(QDir::cleanPath(url.toLocalFile())).fileName();
}

orv::Error ORVDocumentErrorsMake(qint64 code, ORVDocumentErrors::Cause cause, const QString& description, const QUrl& url)
{
    orv::Error error = orv::Error::make(orv::NSCocoaErrorDomain, code, description);
    error.setUserInfoValue(ORVDocumentErrorsCauseKey, int(cause));
    error.setUserInfoValue(orv::NSFilePathErrorKey, url.toLocalFile());
    return error;
}

// Every error of the chain, outermost first.
QList<orv::Error> ORVDocumentErrorsChain(const orv::Error& error)
{
    QList<orv::Error> chain{error};
    // At most eight errors are collected, so a chain that leads back to itself still ends.
    for (std::optional<orv::Error> next = error.underlyingError(); next && chain.size() < 8; next = next->underlyingError())
        chain.append(*next);
    return chain;
}

// The nearest existing folder at or above the path.
QString ORVDocumentErrorsExistingFolder(QString path)
{
    path = QDir::cleanPath(path);
    // Cuts one component at a time: for "/a/b/c" with only "/a" on disk it tries "/a/b/c", then
    // "/a/b", and returns "/a". A regular file on the way is passed over like a missing item. When
    // no slash is left beyond a leading one, the answer is the root.
    while (!path.isEmpty() && !QFileInfo(path).isDir()) {
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return QStringLiteral("/");
        path = path.left(slash);
    }
    return path;
}

// By the rights the process writes with (its effective ids and capabilities).
bool ORVDocumentErrorsFolderIsWritable(const QString& folder)
{
    // Adding or replacing an entry in a folder takes both write and search permission, hence the
    // two flags. Without AT_EACCESS the check would use the real ids instead of the effective
    // ones. A folder that cannot be looked up counts as not writable.
    return ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool ORVDocumentErrorsDiskIsFull(const QString& folder)
{
    // f_bavail counts the blocks open to unprivileged users, in units of f_frsize: 200 blocks of
    // 4096 bytes are 819200 bytes, below 1048576, so the disk is full; 256 such blocks are exactly
    // the limit and are not. If the lookup fails, the disk is not blamed.
    struct statvfs status {};
    if (::statvfs(QFile::encodeName(folder).constData(), &status) != 0)
        return false;
    // Less than a megabyte left counts as full: a package copy needs more than that.
    return quint64(status.f_bavail) * quint64(status.f_frsize) < quint64(1) << 20;
}

} // namespace

orv::Error ORVDocumentErrors::missingDataError(const QUrl& packageURL)
{
    return ORVDocumentErrorsMake(
        ORVDocumentErrorsMissingDataCode, Cause::MissingData,
        ORVDocumentErrorsText("“%1” is not a Tallora document or is damaged: its data is missing.").arg(ORVDocumentErrorsName(packageURL)),
        packageURL);
}

orv::Error ORVDocumentErrors::notADocumentError(const QUrl& url)
{
    return ORVDocumentErrorsMake(ORVDocumentErrorsNotADocumentCode, Cause::NotADocument,
                                 ORVDocumentErrorsText("“%1” is not a Tallora document.").arg(ORVDocumentErrorsName(url)), url);
}

// The cause set here is the one for which savingAlert has a text of its own, telling the user to
// save again and choose a version.
orv::Error ORVDocumentErrors::changedOnDiskError(const QUrl& packageURL)
{
    return ORVDocumentErrorsMake(
        ORVDocumentErrorsChangedOnDiskCode, Cause::HeldElsewhere,
        ORVDocumentErrorsText("“%1” was changed by another program since it was opened.").arg(ORVDocumentErrorsName(packageURL)),
        packageURL);
}

// The chain is walked from the outermost error inwards and the first link that matches decides, so
// an outer code wins over a tag further in. Within one link the tag is tested before the codes. A
// link that matches nothing is passed over. The writing flag changes how some codes are read and
// whether the disk is examined at the end.
ORVDocumentErrors::Cause ORVDocumentErrors::causeOf(const orv::Error& error, const QUrl& url, bool writing)
{
    for (const orv::Error& link : ORVDocumentErrorsChain(error)) {
        if (link.userInfo().contains(ORVDocumentErrorsCauseKey))
            return Cause(link.userInfo().value(ORVDocumentErrorsCauseKey).toInt());
        // A code means something only together with its domain, since the same number can stand
        // for different failures in the two, so each test below pairs them.
        const bool cocoa = link.domain() == orv::NSCocoaErrorDomain;
        const bool posix = link.domain() == QStringLiteral("NSPOSIXErrorDomain");
        const qint64 code = link.code();
        if ((cocoa && code == orv::NSFileLockingError) || (posix && (code == EBUSY || code == EWOULDBLOCK)))
            return Cause::InUse;
        if ((cocoa && (code == 257 || code == orv::NSFileWriteNoPermissionError || code == 642))
            || (posix && (code == EACCES || code == EPERM || code == EROFS)))
            return Cause::NoPermission;
        if ((cocoa && code == 640) || (posix && (code == ENOSPC || code == EDQUOT)))
            return Cause::DiskFull;
        if ((cocoa && code == 514) || (posix && code == ENAMETOOLONG))
            return Cause::NameTooLong;
        // Only a failed read is explained by a missing item. In a save the search goes on to the
        // next link and, if need be, to the checks of the place below.
        if (cocoa && (code == 4 || code == orv::NSFileReadNoSuchFileError) && !writing)
            return Cause::Missing;
        if (cocoa
            && (code == orv::NSFileReadCorruptFileError || code == orv::NSPersistentStoreOpenError || code == orv::NSSQLiteError
                || code == orv::NSPersistentStoreIncompatibleSchemaError || code == 263 || code == 256))
            return writing ? Cause::Unknown : Cause::Damaged;
    }
    if (writing) {
        // The store reports most write failures as "could not be written": look at the place.
        const QString folder = ORVDocumentErrorsExistingFolder(QFileInfo(QDir::cleanPath(url.toLocalFile())).absolutePath());
        if (!ORVDocumentErrorsFolderIsWritable(folder))
            return Cause::NoPermission;
        // A package already there is a folder with rights of its own, which can refuse a write
        // even where its parent allows one.
        if (QFileInfo(url.toLocalFile()).exists() && !ORVDocumentErrorsFolderIsWritable(url.toLocalFile()))
            return Cause::NoPermission;
        if (ORVDocumentErrorsDiskIsFull(folder))
            return Cause::DiskFull;
        // The limit is counted in UTF-8 bytes, not characters: a name of 128 letters “ä” takes 256
        // bytes and is too long, though it looks short.
        if (QFileInfo(url.toLocalFile()).fileName().toUtf8().size() > 255)
            return Cause::NameTooLong;
    }
    return Cause::Unknown;
}

ORVDocumentAlertText ORVDocumentErrors::openingAlert(const QUrl& url, const orv::Error& error)
{
    qCWarning(orvApplicationLog, "Opening %s failed: %s", qPrintable(url.toLocalFile()), qPrintable(error.debugDescription()));
    const QString name = ORVDocumentErrorsName(url);
    switch (causeOf(error, url, false)) {
    case Cause::MissingData:
        return {ORVDocumentErrorsText("“%1” is not a Tallora document or is damaged: its data is missing.").arg(name),
                ORVDocumentErrorsText("Nothing was changed in it. Open a backup copy of the document instead.")};
    case Cause::NotADocument:
        // Both kinds of item share the message; the second text depends on what is at the URL now,
        // a folder or something else.
        return {ORVDocumentErrorsText("“%1” cannot be opened because it is not a Tallora document.").arg(name),
                QFileInfo(url.toLocalFile()).isDir()
                    ? ORVDocumentErrorsText("It is an ordinary folder. Tallora documents are folders whose names end in “.tallora”.")
                    : ORVDocumentErrorsText("Tallora documents are folders whose names end in “.tallora”; this item is a file.")};
    case Cause::Missing:
        return {ORVDocumentErrorsText("“%1” cannot be opened because it does not exist.").arg(name),
                ORVDocumentErrorsText("It may have been moved, renamed or deleted. Choose it again in the Open panel.")};
    case Cause::Damaged:
        return {ORVDocumentErrorsText("“%1” is not a Tallora document or is damaged.").arg(name),
                ORVDocumentErrorsText("Its data could not be read. Open a backup copy of the document instead.")};
    case Cause::InUse:
        return {ORVDocumentErrorsText("“%1” is in use by another program.").arg(name),
                ORVDocumentErrorsText("Close the other program that has this document open, then try again.")};
    case Cause::NoPermission:
        return {ORVDocumentErrorsText("You don’t have permission to open “%1”.").arg(name),
                ORVDocumentErrorsText("Ask the document’s owner for access, or open a copy of it.")};
    case Cause::DiskFull:
        return {ORVDocumentErrorsText("“%1” could not be opened because the disk is full.").arg(name),
                ORVDocumentErrorsText("Opening a document needs room for a working copy. Make room on the disk, then try again.")};
    // These causes have no wording of their own for opening and fall through to the general text.
    // Listing them without a default lets the compiler warn when a new cause is added and not
    // handled; savingAlert does the same.
    case Cause::NameTooLong:
    case Cause::HeldElsewhere:
    case Cause::Unknown:
        break;
    }
    return {ORVDocumentErrorsText("“%1” could not be opened.").arg(name),
            ORVDocumentErrorsText("An unexpected problem occurred; the details were written to the program’s log.")};
}

ORVDocumentAlertText ORVDocumentErrors::savingAlert(const QString& displayName, const QUrl& url, const orv::Error& error)
{
    qCWarning(orvApplicationLog, "Saving %s failed: %s", qPrintable(url.toLocalFile()), qPrintable(error.debugDescription()));
    // The folder that holds the document, not the document itself, since that is the place the
    // user is asked to change. It is shown only in the permission text.
    const QString where = wrappablePath(QFileInfo(QDir::cleanPath(url.toLocalFile())).absolutePath());
    switch (causeOf(error, url, true)) {
    case Cause::NoPermission:
        return {ORVDocumentErrorsText("The document “%1” could not be saved because you don’t have permission.").arg(displayName),
                ORVDocumentErrorsText("You may not write in the folder %1. Choose another place with Save As.").arg(where)};
    case Cause::DiskFull:
        return {ORVDocumentErrorsText("The document “%1” could not be saved because the disk is full.").arg(displayName),
                ORVDocumentErrorsText("Make room on the disk, or choose another place with Save As.")};
    case Cause::NameTooLong:
        return {ORVDocumentErrorsText("The document “%1” could not be saved because its name is too long.").arg(displayName),
                ORVDocumentErrorsText("Choose a shorter name with Save As.")};
    case Cause::InUse:
        return {ORVDocumentErrorsText("The document “%1” could not be saved because it is in use by another program.").arg(displayName),
                ORVDocumentErrorsText("Close the other program that has this document open, then try again.")};
    case Cause::HeldElsewhere:
        return {ORVDocumentErrorsText("The document “%1” was not saved because another program changed it.").arg(displayName),
                ORVDocumentErrorsText("Save again to choose between your version and the saved one.")};
    case Cause::Missing:
    case Cause::MissingData:
    case Cause::NotADocument:
    case Cause::Damaged:
    case Cause::Unknown:
        break;
    }
    return {ORVDocumentErrorsText("The document “%1” could not be saved.").arg(displayName),
            ORVDocumentErrorsText("Nothing was changed on disk. Try again, or choose another place with Save As; the details were "
                                  "written to the program’s log.")};
}

// Puts a zero-width space after each slash, so "/a/b" grows from four characters to six while
// looking the same. The result is for display only: used as a path, it would name a different
// file.
QString ORVDocumentErrors::wrappablePath(const QString& path)
{
    QString wrapped = path;
    wrapped.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
    return wrapped;
}
