/*
 * Turns a value into displayed text, measures it within an offered size and paints it in a colour
 * picked from the style, highlight and hover state. The text, its styled runs and the placeholder
 * flag are built together on first use, and measuring and drawing both read that result. It stays
 * in use until setNeedsResizing(true) marks it stale, which is why changes to the value,
 * placeholder and formatter go through that call. Access by key ends in the same setters.
 */
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"

#include "MacOSSupport/Text/ORVMTextLayout.h"

#include "Layout/Styles/ORVCLayoutFontCache.h"
#include "Layout/Styles/ORVCLayoutXMLStyle.h"
#include "Layout/Xml/ORVCLayoutXMLObjectBuilder.h"

#include <QApplication>
#include <QMutex>
#include <QPainter>
#include <QPalette>
#include <QRegularExpression>

#include <cmath>

namespace {
// Every label measurement of the process runs under one lock.
QMutex& ORVMLayoutLabelMeasuringLock()
{
    static QMutex lock;
    return lock;
}
} // namespace

void ORVMLayoutLabelPrimitive::setValue(const QVariant& value)
{
    // QVariant can compare equal across types, such as the integer 1 and the double 1.0. Comparing
    // the type too keeps such a change from being dropped, since the two may render differently.
    if (value == m_value && value.metaType() == m_value.metaType())
        return;
    m_value = value;
    if (m_replacementEngine)
        m_replacementEngine->markNeedsUpdate();
    setNeedsResizing(true);
}

void ORVMLayoutLabelPrimitive::setTextReplacementEnabled(bool enabled)
{
    // Enabling twice keeps the present engine and what was set on it; disabling discards both, so
    // enabling again starts with a new engine.
    if (enabled && !m_replacementEngine)
        m_replacementEngine.emplace();
    else if (!enabled)
        m_replacementEngine.reset();
}

void ORVMLayoutLabelPrimitive::setPlaceholder(const QString& placeholder)
{
    if (placeholder == m_placeholder)
        return;
    m_placeholder = placeholder;
    setNeedsResizing(true);
}

void ORVMLayoutLabelPrimitive::setFormatter(const ORVCLayoutFormatterPtr& formatter)
{
    if (formatter == m_formatter)
        return;
    m_formatter = formatter;
    setNeedsResizing(true);
}

void ORVMLayoutLabelPrimitive::setFont(const std::optional<QFont>& font)
{
    if (font == m_font)
        return;
    m_font = font;
    setNeedsResizing(true);
}

QFont ORVMLayoutLabelPrimitive::font() const
{
    if (m_font)
        return *m_font;
    if (style())
        return style()->font();
    // With neither an own font nor a style, a default-constructed style supplies the font, so
    // labels without a style share the same default.
    return ORVCLayoutXMLStyle().font();
}

QFont ORVMLayoutLabelPrimitive::placeholderFont() const
{
    if (style()) {
        if (const std::optional<QFont> placeholder = style()->placeholderFont())
            return *placeholder;
    }
    return font();
}

QColor ORVMLayoutLabelPrimitive::textColor() const
{
    return textColorOf(*this);
}

QColor ORVMLayoutLabelPrimitive::textColorOf(const ORVCLayoutPrimitive& primitive)
{
    if (primitive.style()) {
        if (const std::optional<QColor> color = primitive.style()->textColor())
            return *color;
    }
    return QApplication::palette().color(QPalette::Text);
}

QColor ORVMLayoutLabelPrimitive::placeholderColor() const
{
    if (style()) {
        if (const std::optional<QColor> color = style()->placeholderTextColor())
            return *color;
    }
    return QApplication::palette().color(QPalette::PlaceholderText);
}

Qt::Alignment ORVMLayoutLabelPrimitive::textAlignment()
{
    return textAlignmentOf(*this);
}

Qt::Alignment ORVMLayoutLabelPrimitive::textAlignmentOf(ORVCLayoutPrimitive& primitive)
{
    qint32 alignment = primitive.horizontalAligment();
    // An alignment of 0 defers to the container. If there is no container, or it answers 0 as
    // well, the switch falls through to left.
    if (alignment == 0) {
        if (const ORVCLayoutPrimitiveContainerPtr holder = primitive.container())
            alignment = holder->horizontalAlignmentForPrimitive(&primitive);
    }
    switch (alignment) {
    case 2:
    case 4:
        return Qt::AlignHCenter;
    case 3:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

QColor ORVMLayoutLabelPrimitive::textColorForHighlightStyle(qint32 highlight) const
{
    switch (highlight) {
    case 2:
        return QApplication::palette().color(QPalette::WindowText);
    case 1:
        // This has no hover parameter and reads the state remembered by the latest drawRect: a
        // hovered label in highlight 1 takes its normal text colour instead of the highlighted
        // one.
        return m_wasMouseOver ? textColor() : QApplication::palette().color(QPalette::HighlightedText);
    default:
        return textColor();
    }
}

std::optional<QString> ORVMLayoutLabelPrimitive::textForValue(const QVariant& value) const
{
    const std::optional<ORVMStyledText> text = ORVMStyledTexts::forValue(value, m_formatter);
    return text ? std::optional<QString>(ORVMStyledTexts::plainText(*text)) : std::nullopt;
}

// Ends in one of three states: non-empty text, with or without runs; the placeholder, without
// runs; or no text at all. The other methods rely on runs and placeholder never being present
// together.
void ORVMLayoutLabelPrimitive::rebuildDisplayedText()
{
    m_displayedTextBuilt = true;
    m_showsPlaceholder = false;
    m_displayedRuns.reset();
    m_displayedText = textForValue(m_value);
    // Styled values keep their runs (a formatter's text is plain); replacement works run by run.
    if (!m_formatter && m_displayedText)
        m_displayedRuns = ORVMStyledTexts::fromValue(m_value);
    if (m_displayedRuns && m_replacementEngine) {
        // Each run is replaced separately, so a "$[name]" has to lie within a single run: split
        // between a bold and a regular part, it reaches the engine in two pieces.
        for (ORVMStyledRun& run : *m_displayedRuns)
            run.text = m_replacementEngine->stringFromReplacementString(run.text);
        // The plain text is taken again from the replaced runs, so that both forms say the same.
        m_displayedText = ORVMStyledTexts::plainText(*m_displayedRuns);
    } else if (m_displayedText && m_replacementEngine) {
        m_displayedText = m_replacementEngine->stringFromReplacementString(*m_displayedText);
    }
    // Tested after replacement on purpose: a value of "$[name]" that is filled with an empty
    // string must give way to the placeholder too.
    if (m_displayedText && !m_displayedText->isEmpty())
        return;
    m_displayedRuns.reset();
    if (!m_placeholder.isEmpty()) {
        m_displayedText = m_placeholder;
        m_showsPlaceholder = true;
    } else {
        m_displayedText.reset();
    }
}

QString ORVMLayoutLabelPrimitive::displayedText()
{
    if (!m_displayedTextBuilt)
        rebuildDisplayedText();
    return m_displayedText.value_or(QString());
}

std::optional<ORVMStyledText> ORVMLayoutLabelPrimitive::displayedStyledText()
{
    if (!m_displayedTextBuilt)
        rebuildDisplayedText();
    return m_displayedRuns;
}

QFont ORVMLayoutLabelPrimitive::displayedFont()
{
    if (showsPlaceholder())
        return placeholderFont();
    if (const std::optional<ORVMStyledText> runs = displayedStyledText())
        return ORVMStyledTexts::uniformFont(*runs).value_or(font());
    return font();
}

bool ORVMLayoutLabelPrimitive::showsPlaceholder()
{
    if (!m_displayedTextBuilt)
        rebuildDisplayedText();
    return m_showsPlaceholder;
}

void ORVMLayoutLabelPrimitive::setNeedsResizing(bool flag)
{
    // Clearing the flag leaves the built text alone, because finishing a layout does not change
    // what the label says.
    if (flag)
        m_displayedTextBuilt = false;
    ORVCLayoutPrimitive::setNeedsResizing(flag);
}

void ORVMLayoutLabelPrimitive::setHighlightStyle(qint32 highlight)
{
    // Compared before the base class takes the new highlight; afterwards the two would be equal
    // and the label would not be marked for resizing.
    const bool changed = highlight != highlightStyle();
    ORVCLayoutPrimitive::setHighlightStyle(highlight);
    if (changed)
        setNeedsResizing(true);
}

void ORVMLayoutLabelPrimitive::calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constraint)
{
    const QString text = displayedText();
    const QFont shownFont = displayedFont();
    const auto [lineHeight, baseline] = orvmLayoutLineMetrics(shownFont);
    double width = constraint.width();
    double height = constraint.height();
    // A count of 0 sets no limit. With a line height of 16.5, a maximum of 2 lines caps the height
    // at 33; a minimum of 3 lines asks for 50 but is cut to that 33, so the maximum wins over the
    // minimum.
    if (m_maxLineCount > 0)
        height = std::min(std::ceil(double(m_maxLineCount) * lineHeight), height);
    const double minimum = m_minLineCount > 0 ? std::min(std::ceil(double(m_minLineCount) * lineHeight), height) : 0;
    QSizeF textSize;
    {
        QMutexLocker locker(&ORVMLayoutLabelMeasuringLock());
        // With neither text nor placeholder the label measures zero wide but one line high, so an
        // empty label still keeps the height of a line.
        if (m_displayedRuns)
            textSize = ORVMStyledTexts::boundingSize(*m_displayedRuns, font(), width, height);
        else
            textSize = m_displayedText ? ORVMTextLayout::boundingSize(text, shownFont, width, height) : QSizeF(0, std::ceil(lineHeight));
    }
    metrics.size = QSizeF(std::max(0.0, std::min(textSize.width(), width)), std::max(minimum, std::min(textSize.height(), height)));
    metrics.topBaseline = baseline;
    // The line count is recovered from the final height, so limits applied above are included:
    // height 33 at line height 16.5 gives 2 lines, and with a baseline of 13 the last one sits at
    // 16.5 + 13 = 29.5.
    const int lines = lineHeight > 0 ? int(metrics.size.height() / lineHeight) : 0;
    metrics.bottomBaseline = (lines - 1) * lineHeight + baseline;
    metrics.weightedHorizontalCenter = metrics.size.width() / 2;
    metrics.weightedVerticalCenter = metrics.size.height() / 2;
}

void ORVMLayoutLabelPrimitive::drawRect(const ORVCLayoutRect&, QPainter* painter, const QVariantMap& options)
{
    if (!painter || !shouldDrawContentWithOptions(options))
        return;
    const ORVCLayoutRect frame = textFrameForContentRect(contentRect());
    if (frame.width <= 0 || frame.height <= 0)
        return;
    const bool hovered = options.value(ORVCLayoutDrawingOptionHoverStateKey).toBool();
    // Has to be stored before the colour is chosen below, because textColorForHighlightStyle reads
    // this field.
    if (hovered != m_wasMouseOver)
        m_wasMouseOver = hovered;
    const QString text = displayedText();
    if (text.isEmpty())
        return;
    QColor color = textColorForHighlightStyle(highlightStyle());
    // Later choices override earlier ones: highlight colour, then placeholder colour, then hover
    // colour. Highlights 1 and 2 keep their own colour for a placeholder, and only highlight 1
    // also ignores the hover colour.
    if (m_showsPlaceholder && highlightStyle() != 1 && highlightStyle() != 2)
        color = placeholderColor();
    std::optional<QColor> hoverColor;
    if (hovered && highlightStyle() != 1 && style())
        hoverColor = style()->hoverTextColor();
    if (hoverColor)
        color = *hoverColor;
    if (m_displayedRuns) {
        // Runs keep their own colours, except that a hover colour covers the whole text.
        const ORVMStyledText runs = hoverColor ? ORVMStyledTexts::withColor(*m_displayedRuns, *hoverColor) : *m_displayedRuns;
        ORVMStyledTexts::draw(painter, runs, font(), color, frame.toQRectF(), textAlignment());
        return;
    }
    ORVMTextLayout::draw(painter, text, m_showsPlaceholder ? placeholderFont() : font(), color, frame.toQRectF(), textAlignment());
}

bool ORVMLayoutLabelPrimitive::textReadsAsAmount(const QString& text)
{
    // A sign or parentheses, a currency's symbol or code, digits with their separators, a percent
    // sign or a unit: "$280,000.00", "-A$123.45", "(1,204.17 €)", "20.6%", "USD 3.30".
    static const QRegularExpression amount(QStringLiteral(
        R"(^\s*[-+\x{2212}(]?\s*(?:[A-Z]{1,3}\s?)?[^\s\d\w]?\s*[-\x{2212}]?\d[\d.,\x{00A0}\x{202F}' ]*\s*[^\s\d\w]?\s*(?:[A-Z]{3})?\s*\)?\s*$)"));
    // The length is tested first, so long texts never reach the expression. A bare "2024" passes,
    // while "12 items" fails because only capital letters may follow the digits.
    return !text.isEmpty() && text.size() <= 40 && amount.match(text).hasMatch();
}

double ORVMLayoutLabelPrimitive::wholeAmountWidth()
{
    const QString text = displayedText();
    // Valid only after displayedText() above, which rebuilds the runs when they are stale.
    if (m_displayedRuns)
        return 0;
    // The remembered result is reused in two steps. An unchanged text keeps its verdict, so the
    // expression is not run again; the width also needs the same font and insets. For other texts
    // the font and insets are never fetched.
    const bool sameText = m_wholeAmountWidth && m_wholeAmountWidth->text == text;
    const bool readsAsAmount = sameText ? m_wholeAmountWidth->readsAsAmount : textReadsAsAmount(text);
    if (!readsAsAmount) {
        if (!sameText)
            m_wholeAmountWidth = WholeAmountWidth{text, false, QFont(), ORVCLayoutInsetMetrics(), 0};
        return 0;
    }
    const QFont shownFont = displayedFont();
    const ORVCLayoutInsetMetrics insets = insetMetrics();
    if (sameText && m_wholeAmountWidth->font == shownFont && m_wholeAmountWidth->insets == insets)
        return m_wholeAmountWidth->width;
    QSizeF textSize;
    {
        QMutexLocker locker(&ORVMLayoutLabelMeasuringLock());
        textSize = ORVMTextLayout::boundingSize(text, shownFont, 0, 1e6);
    }
    // Rounded up so the text is not a fraction short: 52.3 with insets of 4 and 4 gives 60.3,
    // returned as 61.
    const double width = std::ceil(textSize.width() + insets.leftOffset + insets.rightOffset);
    m_wholeAmountWidth = WholeAmountWidth{text, true, shownFont, insets, width};
    return width;
}

QVariant ORVMLayoutLabelPrimitive::valueForKey(const QString& key) const
{
    if (key == QLatin1String("value"))
        return m_value;
    if (key == QLatin1String("placeholder"))
        return m_placeholder;
    if (key == QLatin1String("maxLineCount"))
        return m_maxLineCount;
    if (key == QLatin1String("minLineCount"))
        return m_minLineCount;
    // Asking for the width may rebuild the displayed text and replace the remembered width, which
    // this const method can do only through the cast.
    if (key == QLatin1String("wholeContentWidth"))
        return const_cast<ORVMLayoutLabelPrimitive*>(this)->wholeAmountWidth();
    return ORVCLayoutPrimitive::valueForKey(key);
}

bool ORVMLayoutLabelPrimitive::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    // Replacement keys are tested before the fixed names, so a key the engine recognises never
    // gets to the base class. The label is marked for resizing only when the engine's setter
    // returns true.
    if (ORVCLayoutTextReplacementEngine::possibleReplacementEngineKey(key)) {
        // A label without replacement ignores such keys.
        if (m_replacementEngine && m_replacementEngine->setReplacementObject(value, key))
            setNeedsResizing(true);
        return true;
    }
    if (key == QLatin1String("value") || key == QLatin1String("text")) {
        setValue(value);
        return true;
    }
    if (key == QLatin1String("placeholder")) {
        setPlaceholder(value.toString());
        return true;
    }
    if (key == QLatin1String("maxLineCount")) {
        // A value that cannot be converted becomes 0, which means no limit.
        setMaxLineCount(value.toULongLong());
        return true;
    }
    if (key == QLatin1String("minLineCount")) {
        setMinLineCount(value.toULongLong());
        return true;
    }
    if (key == QLatin1String("formatter")) {
        setFormatter(value.value<ORVCLayoutFormatterPtr>());
        return true;
    }
    return ORVCLayoutPrimitive::setValueForKey(value, key, error);
}

void ORVMLayoutLabelPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutPrimitive::copyPropertiesTo(copy);
    auto& label = static_cast<ORVMLayoutLabelPrimitive&>(copy);
    // The fields are written directly, without the setters and their resize requests. The built
    // text and remembered width are left out: a new label starts with its text marked as not built
    // and works out its own on first use.
    label.m_value = m_value;
    label.m_placeholder = m_placeholder;
    label.m_font = m_font;
    label.m_formatter = m_formatter;
    label.m_maxLineCount = m_maxLineCount;
    label.m_minLineCount = m_minLineCount;
    // The engine is held by value, so the copy gets an engine object of its own, or none when
    // replacement is off here.
    label.m_replacementEngine = m_replacementEngine;
}
