#pragma once
// The "placeholder" element: an area of a layout whose widget the owner supplies at run time. It
// sizes itself by the offered size up to its maximum (1000 points on an axis without one), or
// lower when a root view fits it to its scroll area (never below what its widget needs), and
// keeps layout properties it does not declare for the owner.

#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

#include "Layout/Primitives/ORVCLayoutPrimitive.h"

#include <optional>

class ORV_MACOS_SUPPORT_EXPORT ORVMLayoutPlaceholderPrimitive : public ORVCLayoutPrimitive {
public:
    ORVMLayoutPlaceholderPrimitive();
    QString className() const override { return QStringLiteral("ORVMLayoutPlaceholderPrimitive"); }

    // The owner's widget (owned by the primitive from now on); a new widget takes the old one's place at once.
    QWidget* view() const;
    void setView(QWidget* widget);
    QSizeF maxSize() const { return m_maxSize; }
    void setMaxSize(QSizeF size);
    // A height to keep to below the offered one, set by a root view that fits its tree to its
    // scroll area's viewport; the widget's need still holds (see widgetHeightNeededForWidth).
    std::optional<double> fittingHeight() const { return m_fittingHeight; }
    void setFittingHeight(std::optional<double> height);
    // The height the widget needs at the width: its height for that width when its layout wraps,
    // else its minimum size hint's, never less than its minimum height; 0 without a widget.
    double widgetHeightNeededForWidth(double width) const;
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
    std::optional<double> m_fittingHeight;
    QVariantMap m_properties;
};
