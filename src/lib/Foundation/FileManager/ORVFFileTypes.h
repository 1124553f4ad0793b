#pragma once
// The kinds of import file the program reads, as type identifiers, and a file's identifier.
//
// The system keeps no type identifier with a file, and its MIME database knows no OFX and gives
// ".qif" two types, so one table maps a file name's extension (letter case ignored) to the
// identifiers below: "ofx" and "qfx" to the OFX type, "qif" to QIF, "qmtf" to QMTF and "csv" to
// CSV. Any other extension, or none, has no identifier: such a file cannot be imported.

#include "Foundation/ORVFoundationExport.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

inline const QString kORVFUTTypeOFX = QStringLiteral("public.ofx");
inline const QString kORVFUTTypeQIF = QStringLiteral("com.intuit.qif");
inline const QString kORVFUTTypeQMTF = QStringLiteral("com.intuit.qmtf");
inline const QString kORVFUTTypeCSV = QStringLiteral("public.comma-separated-values-text");

// The identifier of a file name (or path) by its extension; nothing for any other file.
ORV_FOUNDATION_TESTS_EXPORT std::optional<QString> orvfTypeIdentifierForFileName(const QString& fileName);
// The identifier of a local file URL by its path's extension; nothing for a URL that is no local
// file or a file of another kind. The file itself is not read.
ORV_FOUNDATION_EXPORT std::optional<QString> orvfTypeIdentifierForURL(const QUrl& url);
// The extensions (lower case, without the dot) that have the identifier; empty for another one.
ORV_FOUNDATION_EXPORT QStringList orvfFileExtensionsForTypeIdentifier(const QString& typeIdentifier);

// The whole contents of a local file. A missing file fails with Cocoa 260 (no such file), a file
// that may not be read with 257, a folder or any other failure with 256; the path is under
// NSFilePath. Nothing is answered then.
ORV_FOUNDATION_EXPORT std::optional<QByteArray> orvfContentsOfFileURL(const QUrl& url, orv::Error* error = nullptr);
