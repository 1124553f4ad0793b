#pragma once
// The "button", "radio" and "activity" elements. A button shows a new push button at every load
// and sends its action to the owner, else along the action chain, beeping when nobody takes it.
// A radio button shows a pooled radio widget that is on exactly when the group's `value` equals
// its own `selectedValue`; a click writes `selectedValue` through the "value" binding, so every
// radio button bound to the same key path follows. An activity shows a busy indicator.

#include "MacOSSupport/Controls/ORVMLayoutToggleButtonPrimitive.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QPushButton>
#include <QRadioButton>

class ORVMLayoutButtonPrimitive;
class ORVMLayoutRadioButtonPrimitive;

// The button's widget: forwards clicks to its primitive while it shows one. A borderless one (a
// figure or a name that opens its editor) takes Return as it takes Space: outside a dialog a push
// button would let Return pass.
class ORV_MACOS_SUPPORT_EXPORT ORVMLayoutButtonWidget : public QPushButton {
public:
    explicit ORVMLayoutButtonWidget(QWidget* parent = nullptr);
    ORVMLayoutButtonPrimitive* button = nullptr;
    // How far the title is drawn right of where the widget set draws it (the press highlight stays
    // where it is); 0 draws the button as the widget set does.
    int titleShift() const { return m_titleShift; }
    void setTitleShift(int pixels);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_titleShift = 0;
};

// The pooled radio widget; not auto-exclusive, since widgets of unrelated groups share one host.
class ORVMLayoutRadioButtonWidget : public QRadioButton {
public:
    explicit ORVMLayoutRadioButtonWidget(QWidget* parent = nullptr);
    ORVMLayoutRadioButtonPrimitive* radio = nullptr;
};

class ORV_MACOS_SUPPORT_EXPORT ORVMLayoutButtonPrimitive : public ORVMLayoutToggleButtonPrimitive {
public:
    QString className() const override { return QStringLiteral("ORVMLayoutButtonPrimitive"); }
    // A bordered ("normal") button with that title and action, for layouts built in code.
    static std::shared_ptr<ORVMLayoutButtonPrimitive> buttonWithTitle(const QString& title, const QString& action);

    qint64 state() const { return m_state; }
    void setState(qint64 state);

    QString response; // carried for the owner, never read here
    QString borderStyle; // "normal", "none", "inline", "disclosure"; others keep the default look
    QString textAlignment; // "left", "center", "right"
    QString imagePosition; // "leading", "trailing"
    QIcon image;
    QSizeF minimumSize{0, 0};

    ORVMLayoutButtonWidget* buttonWidget() const;
    // A borderless button set to the right (its own alignment, its cell's or its text's) draws its
    // title against its right edge, where the right-aligned figures of its column end; the room
    // kept for the press highlight then lies all on the title's left.
    bool titleStandsAtRightEdge() const;
    // The click: beeps without an action; else the owner when it takes it, else the action chain
    // from the widget, and a beep when nobody took it. False when nothing was sent.
    bool buttonClicked(QObject* sender);
    static QSizeF buttonSizeFor(const QString& borderStyle, const QIcon& image, const std::optional<QString>& title, const QFont& font,
                                const QString& imagePosition);

    void calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize) override;
    ORVCLayoutNativeViewPtr useNSViewFromCache() override;
    void returnNSViewToCache(const ORVCLayoutNativeViewPtr& view) override;
    void setNilValueForKey(const QString& key) override;
    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVMLayoutButtonPrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;
    void configureWidget(QAbstractButton* widget) override;

private:
    qint64 m_state = 0;
};

class ORV_MACOS_SUPPORT_TESTS_EXPORT ORVMLayoutRadioButtonPrimitive : public ORVMLayoutToggleButtonPrimitive {
public:
    QString className() const override { return QStringLiteral("ORVMLayoutRadioButtonPrimitive"); }

    const QVariant& selectedValue() const { return m_selectedValue; }
    void setSelectedValue(const QVariant& value);
    // The group's value.
    const QVariant& value() const { return m_value; }
    void setValue(const QVariant& value);
    // On when the group's value equals this button's; an absent value is always off.
    bool isOn() const;

    ORVMLayoutRadioButtonWidget* radioWidget() const;
    void buttonClicked(QObject* sender);
    static QSizeF radioButtonSizeForText(const QString& title, const QFont& font);

    void calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize) override;
    ORVCLayoutNativeViewPtr useNSViewFromCache() override;
    void returnNSViewToCache(const ORVCLayoutNativeViewPtr& view) override;
    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVMLayoutRadioButtonPrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;
    void configureWidget(QAbstractButton* widget) override;

private:
    QVariant m_selectedValue;
    QVariant m_value;
};

class ORV_MACOS_SUPPORT_TESTS_EXPORT ORVMLayoutActivityPrimitive : public ORVCLayoutPrimitive {
public:
    ORVMLayoutActivityPrimitive();
    QString className() const override { return QStringLiteral("ORVMLayoutActivityPrimitive"); }
    bool large = false;
    // 32 square when large, else 24; the measurement clamps it to the offered size.
    QSizeF canonicalSize() const override { return large ? QSizeF(32, 32) : QSizeF(24, 24); }
    ORVCLayoutNativeViewPtr useNSViewFromCache() override;
    void returnNSViewToCache(const ORVCLayoutNativeViewPtr&) override {}
    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVMLayoutActivityPrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;
};
