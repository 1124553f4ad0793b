#pragma once
// A file or answer whose body the XML reader cannot read is refused in words: the line where the
// reading stopped and what was expected there ("The file is cut off at line 14: it ends inside a
// transaction (begun on line 9) …"), never the reader's own text, which travels on only as the
// underlying error for logs. NSCocoaErrorDomain, ORVCOFXCorruptDocumentError (259), with the
// line and column under the keys below.

#include "BankServices/ORVBankServicesExport.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QString>

#include <optional>

inline const QString ORVCOFXReadErrorLineKey = QStringLiteral("ORVCOFXReadErrorLine");
inline const QString ORVCOFXReadErrorColumnKey = QStringLiteral("ORVCOFXReadErrorColumn");

// The error in words for a failed read of `xml` (the normalised document, whose lines are the
// file's); an error of another kind than the XML reader's, or one the document's markup does not
// show (the reader's handlers refused something that is well-formed), is answered as it is.
ORV_BANK_SERVICES_EXPORT orv::Error orvcOFXReadErrorInWords(const QByteArray& xml, const orv::Error& readError);

// The error of a file cut off before its end (no OFX end tag anywhere): the last line and the
// innermost aggregate still open there, found on the file's own text, since the conversion of an
// OFX 1 body closes aggregates whose end is missing as empty elements; none for a file that has
// its end tag.
std::optional<orv::Error> orvcOFXCutOffError(const QByteArray& data, const orv::Error& readError);

// True when `later` names a place of the file after the place `earlier` names (errors without a
// place come first).
ORV_BANK_SERVICES_EXPORT bool orvcOFXReadErrorIsLater(const orv::Error& later, const orv::Error& earlier);
