#pragma once
// The address of a table row, as tables, their data sources and delegates use it.

#include <QtGlobal>

#include <compare>
#include <optional>

// A row of a table: (section, row), ordered section first.
struct ORVCLayoutRowIndexPath {
    quint64 section = 0;
    quint64 row = 0;
    static ORVCLayoutRowIndexPath orvcIndexPathForLayoutSection(quint64 section, quint64 row) { return {section, row}; }
    quint64 orvcLayoutSection() const { return section; }
    quint64 orvcLayoutRow() const { return row; }
    friend auto operator<=>(const ORVCLayoutRowIndexPath&, const ORVCLayoutRowIndexPath&) = default;
};
using ORVCLayoutOptionalIndexPath = std::optional<ORVCLayoutRowIndexPath>;
