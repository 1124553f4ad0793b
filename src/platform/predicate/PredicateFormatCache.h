#pragma once
// Parsed format strings kept by their text, so that a predicate made again and again from one
// format with other values (an object by its unique id, the rows of one account) is parsed once:
// each later call puts its arguments into the parsed form. Only formats whose arguments are all
// %@ are kept, as what the other conversions give depends on their argument (a key path, a
// number); a format that does not parse, or a call short of arguments, is parsed as written, so
// its error tells where it failed.

#include "platform/ORVPlatformExport.h"
#include "platform/predicate/Predicate.h"

#include <QString>
#include <QVariantList>

#include <optional>

namespace orv {

class ORV_PLATFORM_TESTS_EXPORT PredicateFormatCache {
public:
    // The predicate of `format` with `arguments` from its kept parsed form; nullopt when the
    // format is not one that is kept or the arguments are too few (the caller parses it).
    static std::optional<Predicate> predicate(const QString& format, const QVariantList& arguments);

    // How many formats have been parsed for keeping (the tests see a format parsed once).
    static quint64 formatsParsed();
};

} // namespace orv
