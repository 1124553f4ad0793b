#pragma once
// A cell of a row: the columns it spans, at most one primitive, its own alignment, background and
// style.

#include "Layout/Columns/ORVCLayoutColumnGroup.h"
#include "Layout/ORVLayoutExport.h"
#include "Layout/Primitives/ORVCLayoutPrimitive.h"
#include "Layout/Rows/ORVCLayoutRowCellSeparator.h"
#include "Layout/Rows/ORVCLayoutStyledElement.h"

#include <QColor>

#include <optional>

class ORV_LAYOUT_EXPORT ORVCLayoutRowCell : public ORVCLayoutStyledElement {
public:
    QString className() const override { return QStringLiteral("ORVCLayoutRowCell"); }
    const ORVCLayoutPrimitivePtr& primitive() const { return m_primitive; }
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
