#pragma once
// The "checkbox" element: a check box widget from a class-wide pool while it is on screen. A
// click stores the new state, writes it through the "value" binding and sends the button action
// (the owner first, then the action chain; nobody taking it is not an error). The title may hold
// "$[field]" and "#[field]" placeholders filled by text replacement.

#include "MacOSSupport/Controls/ORVMLayoutToggleButtonPrimitive.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QCheckBox>

class ORVMLayoutCheckboxPrimitive;

// The pooled widget: it forwards the user's clicks to the primitive it currently shows.
class ORVMLayoutCheckboxWidget : public QCheckBox {
public:
    explicit ORVMLayoutCheckboxWidget(QWidget* parent = nullptr);
    ORVMLayoutCheckboxPrimitive* checkbox() const { return m_checkbox; }
    void setCheckbox(ORVMLayoutCheckboxPrimitive* checkbox) { m_checkbox = checkbox; }

private:
    ORVMLayoutCheckboxPrimitive* m_checkbox = nullptr;
};

class ORV_MACOS_SUPPORT_TESTS_EXPORT ORVMLayoutCheckboxPrimitive : public ORVMLayoutToggleButtonPrimitive {
public:
    // The states of `value`.
    static constexpr qint64 offState = 0;
    static constexpr qint64 onState = 1;
    static constexpr qint64 mixedState = -1;

    QString className() const override { return QStringLiteral("ORVMLayoutCheckboxPrimitive"); }

    qint64 value() const { return m_value; }
    void setValue(qint64 value);

    // The shown widget, null while off screen.
    ORVMLayoutCheckboxWidget* checkboxWidget() const;
    // The user clicked the shown widget: take its state, write it back, send the action.
    void buttonClicked(ORVMLayoutCheckboxWidget* widget);
    static QSizeF checkboxSizeForText(const QString& title, const QFont& font);

    void calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize) override;
    ORVCLayoutNativeViewPtr useNSViewFromCache() override;
    void returnNSViewToCache(const ORVCLayoutNativeViewPtr& view) override;
    void setNilValueForKey(const QString& key) override;
    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVMLayoutCheckboxPrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;
    void configureWidget(QAbstractButton* widget) override;

private:
    qint64 m_value = offState;
};
