#pragma once
// Entity escaping for XML text and attribute values, and the conversion of SGML documents
// whose leaf elements are left open (OFX 1.x answers) into well-formed XML.

#include "Foundation/ORVFoundationExport.h"
#include "Foundation/Strings/ORVFCharacterSet.h"
#include "platform/Error.h"

#include <QHash>
#include <QSet>
#include <QString>

// Extra entities: character text → entity text. An entry replaces a standard one with its key.
using ORVFXMLEntityTable = QHash<QString, QString>;

// Escapes "&", "<", ">" and the double quote. Tab, line feed and carriage return are kept as
// character references, so the text reads back the same from text content and from attribute
// values. Characters XML cannot carry or that have no meaning on their own are deleted: other
// control characters (Cc), format characters (Cf), unassigned code points, non-characters and
// unpaired surrogates.
ORV_FOUNDATION_EXPORT QString orvfStringByEscapingStandardXMLEntities(const QString& receiver);
// Turns the standard entities back into their characters; "&amp;" last, so an escaped entity
// text comes back as that entity text. Nothing else is recognised and nothing is deleted.
ORV_FOUNDATION_TESTS_EXPORT QString orvfStringByUnescapingStandardXMLEntities(const QString& receiver);
ORV_FOUNDATION_TESTS_EXPORT QString orvfStringByEscapingEntities(const QString& receiver, const ORVFXMLEntityTable& extraEntities = {});
ORV_FOUNDATION_TESTS_EXPORT QString orvfStringByUnescapingEntities(const QString& receiver, const ORVFXMLEntityTable& extraEntities = {});

// The characters that end a tag's name: whitespace, line breaks and ">".
ORV_FOUNDATION_TESTS_EXPORT ORVFCharacterSet orvfXMLStringConvertEndTagNameCharacterSet();
// The names whose last tag in the document is a start tag without end: the open leaf elements.
ORV_FOUNDATION_TESTS_EXPORT QSet<QString> orvfXMLStringConvertBuildOrphanedTagSet(const QString& receiver);
// The document with an end tag written right after the data of every element named in
// `orphanedTags`, and its data normalised into valid XML text (line breaks and tabs deleted).
QString orvfXMLStringFromSGMLStringByFixingOrphanTags(const QString& receiver, const QSet<QString>& orphanedTags);
// The conversion with the document's own orphan set. `error` is never filled: malformed input
// gives output that the XML parser then rejects.
[[nodiscard]] ORV_FOUNDATION_TESTS_EXPORT QString orvfXMLStringConvertedFromSGMLStringError(const QString& receiver,
                                                                                            orv::Error* error = nullptr);
