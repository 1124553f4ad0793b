#pragma once
// The "placeholder" element: an area of a layout whose widget the owner supplies at run time. It
// sizes itself by the offered size up to its maximum (1000 points on an axis without one) and
// keeps layout properties it does not declare for the owner.

#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

#include "Layout/Primitives/ORVCLayoutPrimitive.h"

class ORV_MACOS_SUPPORT_EXPORT ORVMLayoutPlaceholderPrimitive : public ORVCLayoutPrimitive {
public:
    ORVMLayoutPlaceholderPrimitive();
    QString className() const override { return QStringLiteral("ORVMLayoutPlaceholderPrimitive"); }

    // The owner's widget (owned by the primitive from now on); a new widget takes the old one's place at once.
    QWidget* view() const;
    void setView(QWidget* widget);
    QSizeF maxSize() const { return m_maxSize; }
    void setMaxSize(QSizeF size);
    const QVariantMap& properties() const { return m_properties; }
    void setProperties(const QVariantMap& properties) { m_properties = properties; }

    void calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize) override;
    ORVCLayoutNativeViewPtr useNSViewFromCache() override { return m_view; }
    void returnNSViewToCache(const ORVCLayoutNativeViewPtr&) override {}
    QVariant valueForUndefinedKey(const QString& key) const override { return m_properties.value(key); }
    [[nodiscard]] bool setValueForUndefinedKey(const QVariant& value, const QString& key, orv::Error* error) override;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVMLayoutPlaceholderPrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;

private:
    std::shared_ptr<ORVMLayoutWidgetView> m_view;
    QSizeF m_maxSize{0, 0};
    QVariantMap m_properties;
};
