#pragma once
// An empty primitive of a fixed preferred size: it takes room and draws nothing.

#include "Layout/ORVLayoutExport.h"
#include "Layout/Primitives/ORVCLayoutPrimitive.h"

class ORV_LAYOUT_EXPORT ORVCLayoutSpacerPrimitive : public ORVCLayoutPrimitive {
public:
    QString className() const override { return QStringLiteral("ORVCLayoutSpacerPrimitive"); }
    static std::shared_ptr<ORVCLayoutSpacerPrimitive> primitiveWithSize(QSizeF size);

    QSizeF size() const { return m_size; }
    // A new size marks the spacer for resizing.
    void setSize(QSizeF size);
    QSizeF canonicalSize() const override { return m_size; }
    // Nil for "size" zeroes it without marking the spacer for resizing.
    void setNilValueForKey(const QString& key) override;
    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVCLayoutSpacerPrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;

private:
    QSizeF m_size{0, 0};
};
