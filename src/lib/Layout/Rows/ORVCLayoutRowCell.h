#pragma once
// A cell of a row: the columns it spans, at most one primitive, its own alignment, background and
// style. A separator stands at a column's left edge between two cells. Both treat keys they do not
// define as style attributes, kept in a private mutable copy of their style.

#include "Layout/Columns/ORVCLayoutColumnGroup.h"
#include "Layout/Primitives/ORVCLayoutPrimitive.h"

#include <QColor>

#include <optional>

// The style part both cells and separators share: unknown keys read from and write to the style.
class ORVCLayoutStyledElement : public orv::KeyValueCoding {
public:
    ORVCLayoutXMLStylePtr style() const { return m_style; }
    void setStyle(const ORVCLayoutXMLStylePtr& style) { m_style = style ? style->copy() : nullptr; }
    QVariant valueForUndefinedKey(const QString& key) const override;
    [[nodiscard]] bool setValueForUndefinedKey(const QVariant& value, const QString& key, orv::Error* error) override;

private:
    ORVCLayoutXMLStylePtr m_style;
};

class ORVCLayoutRowCell : public ORVCLayoutStyledElement {
public:
    QString className() const override { return QStringLiteral("ORVCLayoutRowCell"); }
    ORVCLayoutPrimitivePtr primitive() const { return m_primitive; }
    void setPrimitive(const ORVCLayoutPrimitivePtr& primitive) { m_primitive = primitive; }
    ORVCLayoutColumnRange columnRange() const { return m_columnRange; }
    void setColumnRange(ORVCLayoutColumnRange range) { m_columnRange = range; }
    qint32 horizontalAligment() const { return m_horizontalAligment; }
    void setHorizontalAligment(qint32 code) { m_horizontalAligment = code; }
    qint32 verticalAligment() const { return m_verticalAligment; }
    void setVerticalAligment(qint32 code) { m_verticalAligment = code; }
    bool drawsBackground() const { return m_drawsBackground; }
    void setDrawsBackground(bool flag) { m_drawsBackground = flag; }
    void applyLayoutStyle(const ORVCLayoutXMLStylePtr& style) { setStyle(style); }
    // Range, alignments, style and background flag; no primitive.
    std::shared_ptr<ORVCLayoutRowCell> copy() const;

    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;

private:
    ORVCLayoutPrimitivePtr m_primitive;
    ORVCLayoutColumnRange m_columnRange{0, 1};
    qint32 m_horizontalAligment = 0;
    qint32 m_verticalAligment = 0;
    bool m_drawsBackground = false;
};
using ORVCLayoutRowCellPtr = std::shared_ptr<ORVCLayoutRowCell>;

class ORVCLayoutRowCellSeparator : public ORVCLayoutStyledElement {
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
