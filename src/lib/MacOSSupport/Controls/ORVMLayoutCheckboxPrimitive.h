#pragma once
// The "checkbox" element: a check box widget from a class-wide pool while it is on screen. A
// click stores the new state, writes it through the "value" binding and sends the button action
// (the owner first, then the action chain; nobody taking it is not an error). The title may hold
// "$[field]" and "#[field]" placeholders filled by text replacement.

#include "Layout/Binders/ORVCLayoutTextReplacementEngine.h"
#include "Layout/Primitives/ORVCLayoutPrimitive.h"

#include <QCheckBox>
#include <QFont>

#include <optional>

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

class ORVMLayoutCheckboxPrimitive : public ORVCLayoutPrimitive {
public:
    // The states of `value`.
    static constexpr qint64 offState = 0;
    static constexpr qint64 onState = 1;
    static constexpr qint64 mixedState = -1;

    ORVMLayoutCheckboxPrimitive();
    QString className() const override { return QStringLiteral("ORVMLayoutCheckboxPrimitive"); }

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    const std::optional<QString>& text() const { return m_text; }
    void setText(const std::optional<QString>& text);
    // The explicit font, else the application's.
    QFont font() const;
    void setFont(const std::optional<QFont>& font);
    qint64 value() const { return m_value; }
    void setValue(qint64 value);
    QString buttonAction;

    bool textReplacementEnabled() const { return m_replacementEngine.has_value(); }
    void setTextReplacementEnabled(bool enabled);
    // The title shown: the text (empty when none) with its placeholders filled.
    QString buttonTitle();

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

private:
    void updateNativeView();
    void configureWidget(ORVMLayoutCheckboxWidget* widget);

    bool m_enabled = true;
    std::optional<QString> m_text;
    std::optional<QFont> m_font;
    qint64 m_value = offState;
    std::optional<ORVCLayoutTextReplacementEngine> m_replacementEngine;
};
