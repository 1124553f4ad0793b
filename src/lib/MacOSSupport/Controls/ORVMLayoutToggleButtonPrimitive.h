#pragma once
// The base of the check box, radio button and push button primitives. It keeps what the three
// share (enabled, title with optional text replacement, explicit font, action), measures a button
// through the widget set's size hint, cached per look so that no widget is built per measurement,
// and gives a shown widget the settings every kind of button takes.

#include "Layout/Binders/ORVCLayoutTextReplacementEngine.h"
#include "Layout/Primitives/ORVCLayoutPrimitive.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QFont>
#include <QIcon>

#include <optional>

class QAbstractButton;

class ORV_MACOS_SUPPORT_TESTS_EXPORT ORVMLayoutToggleButtonPrimitive : public ORVCLayoutPrimitive {
public:
    // The widget a look is measured with.
    enum class ButtonKind {
        CheckBox,
        RadioButton,
        PushButton
    };
    // Everything a button's size hint depends on.
    struct ButtonLook {
        ButtonKind kind = ButtonKind::PushButton;
        QString title;
        QFont font;
        bool flat = false;
        bool checkable = false;
        QIcon image;
        bool trailingImage = false;
    };
    // The widget set's size hint for a button of that look, measured once per look.
    static QSizeF sizeHintForLook(const ButtonLook& look);
    // A flat push button's size: its title and image with a little room, no bezel.
    static QSizeF borderlessSizeFor(const ButtonLook& look, QSize iconSize);
    // The room a flat push button keeps beside its title for the press highlight, both sides together.
    static constexpr double borderlessHorizontalRoom = 6;
    // Looks measured so far; the cache is emptied when it grows past a few hundred.
    static qsizetype cachedLookCount();

    ORVMLayoutToggleButtonPrimitive();

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    const std::optional<QString>& text() const { return m_text; }
    // Re-titles the shown widget and measures again.
    void setText(const std::optional<QString>& text);
    // The font the widget shows and is measured in: the explicit font, else the style's, else the
    // layout's system font, in pixels of one point each (ORVMLayoutControlFont).
    QFont font() const;
    void setFont(const std::optional<QFont>& font);
    QString buttonAction;

    bool textReplacementEnabled() const { return m_replacementEngine.has_value(); }
    void setTextReplacementEnabled(bool enabled);
    // The title shown: the text (empty when none) with its placeholders filled.
    QString buttonTitle();

    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;

protected:
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;
    // The shown widget, null while off screen.
    QAbstractButton* shownButton() const;
    // Gives the shown widget, when there is one, every setting of the primitive.
    void updateNativeView();
    // Every setting of the primitive onto `widget`: the shared ones here, the rest in the subclass.
    virtual void configureWidget(QAbstractButton* widget);
    // The action to the owner when it takes it, else along the chain from `widget` (the sender is
    // `sender`); false when nobody took it.
    bool sendButtonAction(QObject* sender, QWidget* widget);

private:
    bool m_enabled = true;
    std::optional<QString> m_text;
    std::optional<QFont> m_font;
    std::optional<ORVCLayoutTextReplacementEngine> m_replacementEngine;
};
