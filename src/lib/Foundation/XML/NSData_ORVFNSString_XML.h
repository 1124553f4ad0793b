#pragma once
// SGML documents (OFX 1.x answers) to XML bytes: the header before the first "<" is dropped,
// open leaf elements are closed and the result is encoded as UTF-8.

#include "Foundation/ORVFoundationExport.h"
#include "Foundation/Strings/ORVFStringEncoding.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Nothing for a null text. `error` is never filled.
[[nodiscard]] ORV_FOUNDATION_TESTS_EXPORT std::optional<QByteArray> orvfXMLDataWithSGMLString(const QString& sgml,
                                                                                              orv::Error* error = nullptr);
// The receiver's bytes decoded in `encoding` (as the document's header declares it), then
// converted; nothing when they do not decode. `error` is never filled.
[[nodiscard]] ORV_FOUNDATION_TESTS_EXPORT std::optional<QByteArray>
orvfXMLDataConvertedFromSGMLEncoding(const QByteArray& receiver, ORVFStringEncoding encoding, orv::Error* error = nullptr);
