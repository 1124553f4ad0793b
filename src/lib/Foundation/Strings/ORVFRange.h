#pragma once
// A range of UTF-16 code units and the search options the text operations read.

#include <QtGlobal>

#include <limits>

// The location of a range that was not found.
inline constexpr qsizetype ORVFNotFound = std::numeric_limits<qint64>::max();

struct ORVFRange {
    qsizetype location = ORVFNotFound;
    qsizetype length = 0;

    static ORVFRange notFound() { return {}; }
    bool isNotFound() const { return location == ORVFNotFound; }
    qsizetype end() const { return location + length; }
    bool operator==(const ORVFRange&) const = default;
};

// Option bits of the text searches.
enum ORVFStringSearchOption : unsigned {
    ORVFCaseInsensitiveSearch = 1,
    ORVFBackwardsSearch = 4,
    ORVFAnchoredSearch = 8,
};
