#pragma once
// The kinds of file the program is handed, in one table: the document type, the older document
// types that may be migrated, and the import files. A file's type is decided by its package
// extension (a document is a folder), else its file extension, else the desktop's MIME database,
// each mapped to the type identifiers of the table.
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

inline const QString ORVDocumentTypeIdentifier = QStringLiteral("com.orvworks.tallora.document");

enum class ORVDocumentFileKind {
    Document, // the program's own document, opened
    OlderDocument, // a document of an earlier version or format, migrated into a new one
    ImportFile, // QIF, CSV or OFX, imported into a new document
};

struct ORVDocumentFileType {
    QString identifier;
    ORVDocumentFileKind kind;
    bool package; // a folder with the extension
    QStringList extensions; // lower case, without the dot
    QStringList mimeTypes;
};

// The table.
const QList<ORVDocumentFileType>& orvDocumentFileTypes();
// The row of an identifier; none for a type the table does not hold.
std::optional<ORVDocumentFileType> orvDocumentFileTypeWithIdentifier(const QString& identifier);
// The identifier a MIME type (or one it inherits from) maps to; none for others.
std::optional<QString> orvDocumentTypeIdentifierForMimeType(const QString& mimeTypeName);

// The type of what the URL names: a table identifier, or the MIME type the desktop gives a file
// the table does not know ("inode/directory" for an ordinary folder). None when the URL names no
// local item that exists and may be read: its type cannot be told.
std::optional<QString> orvDocumentTypeForContentsOfURL(const QUrl& url);
// Whether a type is the document's, an import file's or an older document's.
bool orvDocumentTypeIsKind(const QString& identifier, ORVDocumentFileKind kind);
