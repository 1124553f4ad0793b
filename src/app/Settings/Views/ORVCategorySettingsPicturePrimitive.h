#pragma once
// The "category-settings-picture" element of the category settings rows: the row's picture (bound
// to "image") drawn after the row's indentation (bound to "indentationSize": its width is the
// room left before the picture), fitted into `size` (24 × 24 points unless given) keeping its
// proportions.

#include "Layout/Primitives/ORVCLayoutPrimitive.h"
#include "Layout/Xml/ORVCLayoutXMLPrimitiveBuilder.h"

#include <QImage>

class ORVCategorySettingsPicturePrimitive : public ORVCLayoutPrimitive {
public:
    inline static const QString elementName = QStringLiteral("category-settings-picture");

    QString className() const override { return QStringLiteral("ORVCategorySettingsPicturePrimitive"); }
    const QImage& image() const { return m_image; }
    double indentation() const { return m_indentation; }
    QSizeF imageSize() const { return m_imageSize; }
    void setImageSize(QSizeF size) { m_imageSize = size; }
    // Where the picture is drawn inside the content rectangle.
    QRectF imageRect();

    void calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize) override;
    void drawRect(const ORVCLayoutRect& dirtyRect, QPainter* painter, const QVariantMap& options) override;
    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVCategorySettingsPicturePrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;

private:
    QImage m_image;
    double m_indentation = 0;
    QSizeF m_imageSize{24, 24};
};

class ORVCategorySettingsPicturePrimitiveBuilder : public ORVCLayoutXMLPrimitiveBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes) override;
};
