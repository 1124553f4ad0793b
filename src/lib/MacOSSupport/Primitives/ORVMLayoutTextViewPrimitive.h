#pragma once
// The "styled-label" element: text the user can select and copy, shown in a read-only text widget
// while on screen. The value (text, styled runs, a date, or anything a formatter turns into text)
// is rendered once per change into a document measured at 72 dpi (fonts in pixels of one point),
// so the widget, which shows a copy of that document, draws exactly what was measured. Line
// counts limit or pad the height.

#include "MacOSSupport/ORVMacOSSupportExport.h"
#include "MacOSSupport/Support/ORVMStyledText.h"

#include "Layout/Binders/ORVCLayoutValueTransformer.h"
#include "Layout/Primitives/ORVCLayoutPrimitive.h"

#include <QTextDocument>

#include <memory>
#include <optional>

class ORV_MACOS_SUPPORT_EXPORT ORVMLayoutTextViewPrimitive : public ORVCLayoutPrimitive {
public:
    ORVMLayoutTextViewPrimitive();
    QString className() const override { return QStringLiteral("ORVMLayoutTextViewPrimitive"); }

    const QVariant& value() const { return m_value; }
    void setValue(const QVariant& value);
    const ORVCLayoutFormatterPtr& formatter() const { return m_formatter; }
    void setFormatter(const ORVCLayoutFormatterPtr& formatter);
    // The explicit font, else the application's font.
    QFont font() const;
    void setFont(const std::optional<QFont>& font);
    quint64 maxLineCount() const { return m_maxLineCount; }
    void setMaxLineCount(quint64 count) { m_maxLineCount = count; }
    quint64 minLineCount() const { return m_minLineCount; }
    void setMinLineCount(quint64 count) { m_minLineCount = count; }

    QColor textColor() const;
    // The colour of runs without one: white in an emphasised selected row, black in another
    // selected row, else the text colour.
    QColor textColorForHighlightStyle(qint32 style) const;
    Qt::Alignment textAlignment();
    // The value rendered to runs (cached until the next change); empty when it gives no text.
    std::optional<ORVMStyledText> styledValue();
    // The document the text is measured with and shown from.
    const QTextDocument& document();

    void setNeedsResizing(bool flag) override;
    void setHighlightStyle(qint32 style) override;
    void calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize) override;
    ORVCLayoutNativeViewPtr useNSViewFromCache() override;
    void returnNSViewToCache(const ORVCLayoutNativeViewPtr& view) override;

    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVMLayoutTextViewPrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;

private:
    void rebuildDocument();
    void updateNativeView();

    QVariant m_value;
    ORVCLayoutFormatterPtr m_formatter;
    std::optional<QFont> m_font;
    quint64 m_maxLineCount = 0;
    quint64 m_minLineCount = 0;
    std::optional<ORVMStyledText> m_styledValue;
    bool m_styledValueBuilt = false;
    std::unique_ptr<QTextDocument> m_document;
};
