#include "Shell/Document/ORVDocumentTypes.h"

#include "Shell/Document/ORVDocument.h"

#include "Foundation/FileManager/ORVFFileTypes.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>

const QList<ORVDocumentFileType>& orvDocumentFileTypes()
{
    using Kind = ORVDocumentFileKind;
    static const QList<ORVDocumentFileType> types{
        {ORVDocumentTypeIdentifier,
         Kind::Document,
         true,
         {ORVDocumentPackageExtension},
         {QStringLiteral("application/x-tallora-document")}},
        // Older desktop packages of versions 6 and 5 and the mobile edition's documents.
        {QStringLiteral("com.orvworks.tallora6.package"), Kind::OlderDocument, true, {QStringLiteral("tallora6")}, {}},
        {QStringLiteral("com.orvworks.coffra6.package"), Kind::OlderDocument, true, {QStringLiteral("coffra6")}, {}},
        {QStringLiteral("com.orvworks.coffra.coffrapkg"), Kind::OlderDocument, true, {QStringLiteral("coffrapkg")}, {}},
        {QStringLiteral("com.orvworks.coffraaccess"), Kind::OlderDocument, true, {QStringLiteral("coffraaccess")}, {}},
        // The import files: the foundation's extension table names them.
        {kORVFUTTypeQIF,
         Kind::ImportFile,
         false,
         orvfFileExtensionsForTypeIdentifier(kORVFUTTypeQIF),
         {QStringLiteral("application/x-qif")}},
        {kORVFUTTypeCSV, Kind::ImportFile, false, orvfFileExtensionsForTypeIdentifier(kORVFUTTypeCSV), {QStringLiteral("text/csv")}},
        {kORVFUTTypeOFX,
         Kind::ImportFile,
         false,
         orvfFileExtensionsForTypeIdentifier(kORVFUTTypeOFX),
         {QStringLiteral("application/x-ofx"), QStringLiteral("application/vnd.intu.qfx")}},
    };
    return types;
}

std::optional<ORVDocumentFileType> orvDocumentFileTypeWithIdentifier(const QString& identifier)
{
    for (const ORVDocumentFileType& type : orvDocumentFileTypes())
        if (type.identifier == identifier)
            return type;
    return std::nullopt;
}

bool orvDocumentTypeIsKind(const QString& identifier, ORVDocumentFileKind kind)
{
    const std::optional<ORVDocumentFileType> type = orvDocumentFileTypeWithIdentifier(identifier);
    return type && type->kind == kind;
}

std::optional<QString> orvDocumentTypeIdentifierForMimeType(const QString& mimeTypeName)
{
    const QMimeType mime = QMimeDatabase().mimeTypeForName(mimeTypeName);
    for (const ORVDocumentFileType& type : orvDocumentFileTypes()) {
        for (const QString& name : type.mimeTypes) {
            // An alias resolves to its type; a subtype counts as its parent.
            if (name == mimeTypeName || (mime.isValid() && mime.inherits(name)))
                return type.identifier;
        }
    }
    return std::nullopt;
}

std::optional<QString> orvDocumentTypeForContentsOfURL(const QUrl& url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    const QFileInfo info(url.toLocalFile());
    if (!info.exists() || !info.isReadable())
        return std::nullopt;
    const QString extension = info.suffix().toLower();
    for (const ORVDocumentFileType& type : orvDocumentFileTypes()) {
        if (type.package == info.isDir() && type.extensions.contains(extension))
            return type.identifier;
    }
    if (info.isDir())
        return QStringLiteral("inode/directory");
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info);
    if (const std::optional<QString> identifier = orvDocumentTypeIdentifierForMimeType(mime.name()))
        return identifier;
    return mime.name();
}
