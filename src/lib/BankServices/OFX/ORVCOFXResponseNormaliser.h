#pragma once
// The text side of reading OFX answers: telling OFX 1.x (SGML with a header block) from 2.x
// (XML), decoding the bytes as the header or declaration says, and closing the leaf elements
// SGML leaves open so that the XML reader can read the document.

#include "BankServices/ORVBankServicesExport.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Codes of the errors the normaliser reports, in NSCocoaErrorDomain.
enum : qint64 {
    ORVCOFXCorruptDocumentError = 259, // not OFX, or a tag or header cut off
    ORVCOFXUnreadableEncodingError = 261, // bytes that are not valid in the declared encoding
    ORVCOFXDocumentTooLargeError = 263, // more bytes than the bound allows
};

namespace ORVCOFXResponseNormaliser {

// 1 for an OFX 1.x document (a header block of "OFXHEADER:" lines), 2 for an OFX 2.x one (an
// XML declaration or the OFX processing instruction first), 0 for anything else. Blank lines
// and a UTF-8 byte-order mark before either are allowed.
ORV_BANK_SERVICES_TESTS_EXPORT int documentVersion(const QByteArray& data);

// The normalised UTF-8 XML of an OFX 1.x or 2.x document; nothing with an error otherwise.
std::optional<QByteArray> normalisedXML(const QByteArray& data, qint64 maximumSize, orv::Error* error);

// An OFX 2.x document read as the 1.x form is: decoded by its XML declaration, the declaration
// and the OFX instruction dropped, its leaves closed by xmlFromSGMLBody. For 2.x files that
// leave their leaves open as SGML writes them ("<TRNAMT>-12.34" with no end tag), which are no
// well-formed XML. Any other document is normalised as normalisedXML does.
std::optional<QByteArray> normalisedXMLOfOpenLeaves(const QByteArray& data, qint64 maximumSize, orv::Error* error);

// The body of an OFX 1.x document (from its first tag) as XML text. A start tag followed by
// text is closed before the next tag unless that tag is its own end tag; a start tag followed
// by no text is closed right away when the document never closes that name later (an empty
// leaf), and otherwise left open (an aggregate). Text is made valid XML text: character and
// standard entity references are resolved and the markup characters escaped again, so "AT&T"
// and "Caf&#233;" read as written. `firstLine` is the body's first line in its file, for the
// position an error names.
std::optional<QString> xmlFromSGMLBody(const QString& body, orv::Error* error, qsizetype firstLine = 1);

} // namespace ORVCOFXResponseNormaliser
