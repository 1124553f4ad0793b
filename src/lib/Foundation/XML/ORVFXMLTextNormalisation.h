#pragma once
// Shared by the entity operations and the SGML conversion (not part of the public interface).

#include "Foundation/ORVFoundationExport.h"

#include <QString>
#include <QStringView>

namespace orvf_xml_detail {

enum class LineBreaks {
    KeepAsReferences, // tab, line feed and carriage return become character references
    Delete, // they are deleted like the other control characters
};

// True for code points that escaping deletes: control characters other than tab, line feed and
// carriage return, format characters, unassigned code points, non-characters, unpaired surrogates.
ORV_FOUNDATION_TESTS_EXPORT bool isDeletedCodePoint(char32_t codePoint);

// One pass: deletes what isDeletedCodePoint names, escapes the standard entities and handles
// line breaks as asked.
QString escapeStandardEntities(QStringView text, LineBreaks lineBreaks);

// Resolves the standard entities, "&apos;" and numeric character references of characters XML
// can carry, in one pass; every other "&" stays as written.
ORV_FOUNDATION_EXPORT QString unescapeAllReferences(QStringView text);

} // namespace orvf_xml_detail
