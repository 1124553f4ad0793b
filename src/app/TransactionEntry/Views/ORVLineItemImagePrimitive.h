/*
 * Declares a layout primitive whose measured size is set apart from its picture, and the builder
 * that creates it from XML. Bindings reach the picture by key, the builder sets the size, and
 * measuring and drawing then read the two fields.
 */
#pragma once
// The "line-item-image" element: a row's picture (bound to the row object's "image"), drawn
// fitted into its content rectangle keeping its proportions; 20 × 20 points unless sized.

#include "Layout/Primitives/ORVCLayoutPrimitive.h"
#include "Layout/Xml/ORVCLayoutXMLPrimitiveBuilder.h"

#include <QImage>

class ORVLineItemImagePrimitive : public ORVCLayoutPrimitive {
public:
    QString className() const override { return QStringLiteral("ORVLineItemImagePrimitive"); }
    const QImage& image() const { return m_image; }
    void setImage(const QImage& image);
    QSizeF imageSize() const { return m_imageSize; }
    void setImageSize(QSizeF size) { m_imageSize = size; }

    void calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize) override;
    void drawRect(const ORVCLayoutRect& dirtyRect, QPainter* painter, const QVariantMap& options) override;
    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;

protected:
    // Must return this very class, because copyPropertiesTo casts the copy to it before filling
    // its fields.
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVLineItemImagePrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;

private:
    QImage m_image;
    QSizeF m_imageSize{20, 20};
};

// Works in two steps: the first method makes a primitive with default settings, the second finds
// it again as the built primitive and applies "size" when that can be read.
class ORVLineItemImagePrimitiveBuilder : public ORVCLayoutXMLPrimitiveBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes) override;
};
