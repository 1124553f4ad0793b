#pragma once
// A span of UTF-16 code units in a text: where a parse starts and, afterwards, how much of the
// text it read.

#include <QtGlobal>

namespace orv {

struct TextRange {
    qsizetype location = 0;
    qsizetype length = 0;

    qsizetype end() const { return location + length; }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

} // namespace orv
