#pragma once
// The "textfield" element: an editable field measured from a character count. Typed text becomes
// a value through the formatter and goes through the "value" binding, at every keystroke or when
// editing ends; text the formatter refuses keeps the user in the field (while typing it is
// ignored and the value keeps its last good state).
//
// A secure (password) field keeps its text to itself: it takes no "value" binding, has no value,
// answers no accessibility value and logs nothing of it. Its owner reads the text with
// `secureText()` when it acts, for example on the field's `returnAction`.

#include "Layout/Binders/ORVCLayoutValueTransformer.h"
#include "Layout/Primitives/ORVCLayoutPrimitive.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QFont>
#include <QLineEdit>

#include <optional>

class ORVMLayoutTextFieldPrimitive;

// The field's widget: typing, Return and losing the focus go to its primitive.
class ORV_MACOS_SUPPORT_EXPORT ORVMLayoutTextField : public QLineEdit {
public:
    explicit ORVMLayoutTextField(QWidget* parent = nullptr);
    ORVMLayoutTextFieldPrimitive* textFieldPrimitive = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// What a primitive owner may also hear of its text fields (optional: an owner deriving from it is
// told). Editing begins with the first change after the field took the focus or last ended
// editing, and ends when Return or a loss of focus ends it (not when the end was refused).
class ORV_MACOS_SUPPORT_TESTS_EXPORT ORVMLayoutTextFieldOwner {
public:
    virtual ~ORVMLayoutTextFieldOwner();
    virtual void controlTextDidBeginEditing(ORVMLayoutTextFieldPrimitive*, ORVMLayoutTextField*) {}
    virtual void controlTextDidChange(ORVMLayoutTextFieldPrimitive*, ORVMLayoutTextField*) {}
    virtual void controlTextDidEndEditing(ORVMLayoutTextFieldPrimitive*, ORVMLayoutTextField*) {}
};

class ORV_MACOS_SUPPORT_EXPORT ORVMLayoutTextFieldPrimitive : public ORVCLayoutPrimitive {
public:
    enum BorderStyle {
        Plain = 0,
        Square = 1,
        Rounded = 2
    };

    ORVMLayoutTextFieldPrimitive();
    QString className() const override { return QStringLiteral("ORVMLayoutTextFieldPrimitive"); }

    const QVariant& value() const { return m_value; }
    void setValue(const QVariant& value);
    const QString& placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString& placeholder);
    const ORVCLayoutFormatterPtr& formatter() const { return m_formatter; }
    void setFormatter(const ORVCLayoutFormatterPtr& formatter);
    QFont font() const;
    void setFont(const std::optional<QFont>& font);
    quint64 length() const { return m_length; }
    void setLength(quint64 length);
    int borderStyle() const { return m_borderStyle; }
    void setBorderStyle(int style);
    Qt::Alignment textAlignment() const { return m_alignment; }
    void setTextAlignment(Qt::Alignment alignment);
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Only stored; a change of `secureTextEntry` shows with the next widget.
    bool updatesContinuously = true;
    bool secureTextEntry = false;
    bool suppressUpdateNativeView = false;
    // Sent when Return ends editing: to the owner when it takes it, else along the action chain
    // from the widget (the sender). Empty sends nothing.
    QString returnAction;

    // The text of a secure field, for its owner to read when it acts; empty for other fields.
    QString secureText() const;
    // Puts text into a secure field (or clears it); ignored by other fields.
    void setSecureText(const QString& text);

    // The value as text: the formatter's, else the value when it is a string; null otherwise.
    std::optional<QString> stringValue() const;
    // The shown text for assistive tools; a secure field gives none.
    QString accessibilityValue() const;
    // Text to value through the formatter, then through the "value" binding. False (and nothing
    // changed) when the formatter or the binding refuses.
    [[nodiscard]] bool updateValueFromString(const std::optional<QString>& text, orv::Error* error);
    // The widget's text changed by typing.
    void textDidChange(const QString& text);
    // The widget set its text itself (a stepped or picked date): the owner hears it as typing,
    // the value goes through the formatter and the "value" binding whether or not the field
    // updates continuously, and a refusal answers false with its error (the text stays). When the
    // model's validation stored another value, the widget shows that one.
    [[nodiscard]] bool widgetDidSetText(const QString& text, orv::Error* error);
    // Whether editing may end with this text (the value is updated on the way).
    bool textShouldEndEditing(const QString& text);
    // Return ended editing in `widget`: sends `returnAction`.
    void returnPressed(ORVMLayoutTextField* widget);
    // Editing ended in `widget` (Return or a loss of focus that was not refused): a date field shows
    // the value as the model took it (validation may have moved the typed date), then the owner hears it.
    void textDidEndEditing(ORVMLayoutTextField* widget);

    ORVMLayoutTextField* textField() const;
    static QSizeF textFieldSizeForCharacterCount(quint64 count, const QFont& font, int borderStyle);
    virtual double baselinePadding() const { return 5.0; }

    bool wantsFirstResponder() const override { return m_enabled && m_editable; }
    void calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize) override;
    ORVCLayoutNativeViewPtr useNSViewFromCache() override;
    void returnNSViewToCache(const ORVCLayoutNativeViewPtr& view) override;
    void setNilValueForKey(const QString& key) override;
    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVMLayoutTextFieldPrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;
    // Hooks of fields built on this one (the date and search fields): the widget made at each
    // load, how it is configured from the primitive (after the base), and the measurement for a
    // character count.
    virtual ORVMLayoutTextField* makeTextField() const;
    virtual void configureWidget(ORVMLayoutTextField* widget) const;
    virtual QSizeF fieldSizeForCharacterCount(quint64 count, const QFont& font, int borderStyle) const
    {
        return textFieldSizeForCharacterCount(count, font, borderStyle);
    }
    void updateNativeView();
    // Writes the value's text into the widget when it shows other text (the model's validation
    // answered another value than the one the field sent); true when it did.
    bool showValueTextIfDifferent();

private:
    // Editing begins with the first change since the field took the focus or last ended editing.
    ORVMLayoutTextFieldOwner* noteEditingBegun();

    QVariant m_value;
    QString m_placeholder;
    ORVCLayoutFormatterPtr m_formatter;
    std::optional<QFont> m_font;
    quint64 m_length = 0;
    int m_borderStyle = Square;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_editable = true;
    bool m_enabled = true;
    QString m_secureText;
    bool m_textEditingBegun = false;
};
