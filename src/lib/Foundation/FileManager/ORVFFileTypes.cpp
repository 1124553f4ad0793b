/*
 * Maps file names to type identifiers and back through one fixed table, and loads whole files with
 * Cocoa-style errors. The URL lookup reduces to the file-name lookup, which goes by the extension
 * alone and never touches the disk. Loading is independent of the table: it settles on an error
 * code first, and one helper turns that code into a message and an error object.
 */
#include "Foundation/FileManager/ORVFFileTypes.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <utility>

namespace {

struct FileTypesExtension {
    const char* extension;
    const QString* typeIdentifier;
};

// Several extensions may share an identifier, and the order here is the order in which the reverse
// lookup lists them: the OFX type gives "ofx", then "qfx".
const std::array<FileTypesExtension, 5>& fileTypesTable()
{
    static const std::array<FileTypesExtension, 5> table{{
        {"ofx", &kORVFUTTypeOFX},
        {"qfx", &kORVFUTTypeOFX},
        {"qif", &kORVFUTTypeQIF},
        {"qmtf", &kORVFUTTypeQMTF},
        {"csv", &kORVFUTTypeCSV},
    }};
    return table;
}

// Only 260 and 257 have their own wording; any other code gets the general sentence. The message
// shows just the file name, while the full path goes into the user info.
orv::Error fileTypesReadError(qint64 code, const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    QString description;
    switch (code) {
    case 260:
        description =
            QCoreApplication::translate("Localizable", "The file \u201c%1\u201d couldn\u2019t be opened because there is no such file.")
                .arg(name);
        break;
    case 257:
        description =
            QCoreApplication::translate(
                "Localizable", "The file \u201c%1\u201d couldn\u2019t be opened because you don\u2019t have permission to view it.")
                .arg(name);
        break;
    default:
        description = QCoreApplication::translate("Localizable", "The file \u201c%1\u201d couldn\u2019t be opened.").arg(name);
        break;
    }
    orv::Error error = orv::Error::make(orv::NSCocoaErrorDomain, code, description);
    error.setUserInfoValue(orv::NSFilePathErrorKey, path);
    return error;
}

} // namespace

std::optional<QString> orvfTypeIdentifierForFileName(const QString& fileName)
{
    // Only the part after the last dot counts: "bank.2024.QFX" yields "QFX", which matches "qfx".
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.isEmpty())
        return std::nullopt;
    for (const FileTypesExtension& entry : fileTypesTable()) {
        if (suffix.compare(QLatin1String(entry.extension), Qt::CaseInsensitive) == 0)
            return *entry.typeIdentifier;
    }
    return std::nullopt;
}

std::optional<QString> orvfTypeIdentifierForURL(const QUrl& url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    return orvfTypeIdentifierForFileName(url.toLocalFile());
}

QStringList orvfFileExtensionsForTypeIdentifier(const QString& typeIdentifier)
{
    QStringList extensions;
    for (const FileTypesExtension& entry : fileTypesTable()) {
        if (*entry.typeIdentifier == typeIdentifier)
            extensions << QLatin1String(entry.extension);
    }
    return extensions;
}

std::optional<QByteArray> orvfContentsOfFileURL(const QUrl& url, orv::Error* error)
{
    // A URL that is not local keeps its full text, so the error can still name it.
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
    const QFileInfo info(path);
    qint64 code = 0;
    // A link whose target is gone also counts as missing here.
    if (!url.isLocalFile() || !info.exists())
        code = 260;
    else if (info.isDir())
        code = 256;
    QFile file(path);
    // Opening is tried only if the checks above found nothing, so their code is not overwritten.
    if (code == 0 && !file.open(QIODevice::ReadOnly))
        code = file.error() == QFileDevice::PermissionsError ? 257 : 256;
    if (code != 0) {
        if (error)
            *error = fileTypesReadError(code, path);
        return std::nullopt;
    }
    QByteArray contents = file.readAll();
    // A failed read can still return some bytes, so the file's error state decides, and partial
    // contents are dropped.
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = fileTypesReadError(256, path);
        return std::nullopt;
    }
    return contents;
}
