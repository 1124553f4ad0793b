#pragma once
// A separator line at a column's left edge between two cells of a row.

#include "Layout/ORVLayoutExport.h"
#include "Layout/Rows/ORVCLayoutStyledElement.h"

#include <QColor>

#include <optional>

class ORV_LAYOUT_TESTS_EXPORT ORVCLayoutRowCellSeparator : public ORVCLayoutStyledElement {
public:
    QString className() const override { return QStringLiteral("ORVCLayoutRowCellSeparator"); }
    quint64 columnIndex() const { return m_columnIndex; }
    void setColumnIndex(quint64 index) { m_columnIndex = index; }
    double width() const { return m_width; }
    void setWidth(double width) { m_width = width; }
    std::optional<QColor> color() const { return m_color; }
    void setColor(const std::optional<QColor>& color) { m_color = color; }
    // The colour drawn: its own, else the style's stroke colour, else a mid grey.
    QColor effectiveColor() const;
    // Takes the style's stroke width as the line width.
    void applyLayoutStyle(const ORVCLayoutXMLStylePtr& style);
    std::shared_ptr<ORVCLayoutRowCellSeparator> copy() const;

    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;

private:
    quint64 m_columnIndex = 0;
    double m_width = 1.0;
    std::optional<QColor> m_color;
};
using ORVCLayoutRowCellSeparatorPtr = std::shared_ptr<ORVCLayoutRowCellSeparator>;
