#pragma once
// The "label" element: plain text without a native view, drawn by the enclosing panel. It wraps
// within the offered width, keeps to its line limits (the last visible line truncated), shows a
// placeholder while its value renders empty, turns other values into text through a formatter,
// and takes its colours from the style, the row highlight and the hover state.

#include "MacOSSupport/ORVMacOSSupportExport.h"
#include "MacOSSupport/Support/ORVMStyledText.h"

#include "Layout/Binders/ORVCLayoutTextReplacementEngine.h"
#include "Layout/Binders/ORVCLayoutValueTransformer.h"
#include "Layout/Primitives/ORVCLayoutPrimitive.h"

#include <optional>

class ORV_MACOS_SUPPORT_EXPORT ORVMLayoutLabelPrimitive : public ORVCLayoutPrimitive {
public:
    QString className() const override { return QStringLiteral("ORVMLayoutLabelPrimitive"); }

    const QVariant& value() const { return m_value; }
    void setValue(const QVariant& value);
    const QString& placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString& placeholder);
    const ORVCLayoutFormatterPtr& formatter() const { return m_formatter; }
    void setFormatter(const ORVCLayoutFormatterPtr& formatter);
    quint64 maxLineCount() const { return m_maxLineCount; }
    void setMaxLineCount(quint64 count) { m_maxLineCount = count; }
    quint64 minLineCount() const { return m_minLineCount; }
    void setMinLineCount(quint64 count) { m_minLineCount = count; }

    // Text replacement: "$[name]" and "#[name]" in the value are filled from the keys of those
    // names (bound values and formatters).
    bool textReplacementEnabled() const { return m_replacementEngine.has_value(); }
    void setTextReplacementEnabled(bool enabled);

    // Effective drawing values.
    QFont font() const;
    void setFont(const std::optional<QFont>& font);
    QFont placeholderFont() const;
    QColor textColor() const;
    QColor placeholderColor() const;
    Qt::Alignment textAlignment();
    // What text primitives share: the alignment a primitive's text takes (its own, else its
    // container's for it) and its style's text colour (the palette's when the style has none).
    static Qt::Alignment textAlignmentOf(ORVCLayoutPrimitive& primitive);
    static QColor textColorOf(const ORVCLayoutPrimitive& primitive);
    virtual QColor textColorForHighlightStyle(qint32 style) const;

    // The text as drawn (the value's text, else the placeholder); whether it is the placeholder.
    QString displayedText();
    // Whether a text shown by a label reads as an amount or a figure, which is never shortened.
    static bool textReadsAsAmount(const QString& text);
    // The width the label needs to show its text whole on one line when it reads as an amount
    // (its insets included); 0 for any other text, which may be elided.
    double wholeAmountWidth();
    bool showsPlaceholder();
    // The runs drawn when the value is styled text (each run in its own font, colour, underline);
    // empty for plain text, which is drawn in the label's font and colour.
    std::optional<ORVMStyledText> displayedStyledText();
    // The font lines are measured with: the runs' font when one covers the whole text, else `font`.
    QFont displayedFont();
    // What the label draws as its accessibility value: the displayed text.
    QString accessibilityValue() { return displayedText(); }

    void setNeedsResizing(bool flag) override;
    void setHighlightStyle(qint32 style) override;
    void calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize) override;
    void drawRect(const ORVCLayoutRect& dirtyRect, QPainter* painter, const QVariantMap& options) override;
    virtual ORVCLayoutRect textFrameForContentRect(const ORVCLayoutRect& content) { return content; }

    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;

protected:
    // Override point: the text of a value (null when it has none).
    virtual std::optional<QString> textForValue(const QVariant& value) const;
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVMLayoutLabelPrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;

private:
    void rebuildDisplayedText();

    QVariant m_value;
    QString m_placeholder;
    ORVCLayoutFormatterPtr m_formatter;
    std::optional<QFont> m_font;
    quint64 m_maxLineCount = 0;
    quint64 m_minLineCount = 0;
    bool m_wasMouseOver = false;
    std::optional<QString> m_displayedText; // empty: rebuild on next use
    std::optional<ORVMStyledText> m_displayedRuns;
    bool m_showsPlaceholder = false;
    bool m_displayedTextBuilt = false;
    std::optional<ORVCLayoutTextReplacementEngine> m_replacementEngine;
    // The last whole amount width and what it was measured for: a label whose value changed is
    // asked for it when the change is announced and again when it is measured.
    struct WholeAmountWidth {
        QString text;
        bool readsAsAmount = false;
        QFont font; // the rest only for an amount
        ORVCLayoutInsetMetrics insets;
        double width = 0;
    };
    std::optional<WholeAmountWidth> m_wholeAmountWidth;
};
