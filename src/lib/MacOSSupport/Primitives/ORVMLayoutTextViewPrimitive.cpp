/*
 * Measures and shows selectable text from a single QTextDocument. The value, formatter and font
 * are turned into styled runs, and rebuildDocument pours those into the document when it is first
 * needed. Measuring wraps the document at the offered width and reads size and baselines off its
 * lines; the widget gets a clone, either when it is made or after a measurement. Runs and document
 * are caches that only setNeedsResizing(true) drops, so a change to anything built into them has
 * to pass through it.
 */
#include "MacOSSupport/Primitives/ORVMLayoutTextViewPrimitive.h"

#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"
#include "MacOSSupport/Support/ORVMLayoutFonts.h"

#include "Layout/Styles/ORVCLayoutXMLStyle.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>

#include <cmath>

namespace {

// One line as laid out, in document coordinates: top counts from the top of the document, ascent
// from the top of the line, so the baseline lies at top + ascent.
struct ORVMLayoutTextViewLine {
    double top = 0;
    double height = 0;
    double ascent = 0;
};

// Collects the lines as wrapped, not the paragraphs, from top to bottom. A line knows only its
// place within its block, so the block's top is added: a block starting at 30 with a line at y 15
// gives a top of 45. The result holds for the text width set at the time of the call.
QList<ORVMLayoutTextViewLine> ORVMLayoutTextViewLines(const QTextDocument& document)
{
    QList<ORVMLayoutTextViewLine> lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        const double blockTop = document.documentLayout()->blockBoundingRect(block).top();
        for (int index = 0; layout && index < layout->lineCount(); ++index) {
            const QTextLine line = layout->lineAt(index);
            lines.append({blockTop + line.y(), line.height(), line.ascent()});
        }
    }
    return lines;
}

// The read-only, selectable widget of a styled label; it shows its own copy of the document.
QTextEdit* ORVMLayoutTextViewMakeWidget()
{
    auto* edit = new QTextEdit;
    edit->setReadOnly(true);
    edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    edit->setFrameShape(QFrame::NoFrame);
    // Scroll bars would take room from the text and wrap it differently from what was measured.
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both the viewport and the widget itself leave their background unfilled, so that what lies
    // behind the text shows through.
    edit->viewport()->setAutoFillBackground(false);
    edit->setAutoFillBackground(false);
    edit->setContentsMargins(0, 0, 0, 0);
    return edit;
}

// Gives null for a null view, for another kind of view and for a widget that is no QTextEdit, so
// callers need just one check.
QTextEdit* ORVMLayoutTextViewWidget(const ORVCLayoutNativeViewPtr& view)
{
    auto* widgetView = dynamic_cast<ORVMLayoutWidgetView*>(view.get());
    return widgetView ? qobject_cast<QTextEdit*>(widgetView->widget()) : nullptr;
}

} // namespace

ORVMLayoutTextViewPrimitive::ORVMLayoutTextViewPrimitive()
{
    // updateNativeView finds the widget on screen through this view info.
    setViewInfo(std::make_unique<ORVCLayoutNativeViewInfo>());
}

void ORVMLayoutTextViewPrimitive::setValue(const QVariant& value)
{
    // QVariant compares numbers by value across types, so the integer 1 equals the double 1.0. The
    // type is compared as well, because the two may be rendered as different text.
    if (value == m_value && value.metaType() == m_value.metaType())
        return;
    m_value = value;
    setNeedsResizing(true);
}

void ORVMLayoutTextViewPrimitive::setFormatter(const ORVCLayoutFormatterPtr& formatter)
{
    if (formatter == m_formatter)
        return;
    m_formatter = formatter;
    setNeedsResizing(true);
}

QFont ORVMLayoutTextViewPrimitive::font() const
{
    // The fallback is looked up at each call and not stored in m_font, so a label without an
    // explicit font keeps following the application.
    return m_font.value_or(QApplication::font());
}

void ORVMLayoutTextViewPrimitive::setFont(const std::optional<QFont>& font)
{
    if (font == m_font)
        return;
    m_font = font;
    setNeedsResizing(true);
}

QColor ORVMLayoutTextViewPrimitive::textColor() const
{
    return ORVMLayoutLabelPrimitive::textColorOf(*this);
}

QColor ORVMLayoutTextViewPrimitive::textColorForHighlightStyle(qint32 highlight) const
{
    switch (highlight) {
    case 1:
        return Qt::white;
    case 2:
        return Qt::black;
    default:
        return textColor();
    }
}

Qt::Alignment ORVMLayoutTextViewPrimitive::textAlignment()
{
    return ORVMLayoutLabelPrimitive::textAlignmentOf(*this);
}

std::optional<ORVMStyledText> ORVMLayoutTextViewPrimitive::styledValue()
{
    if (m_styledValueBuilt)
        return m_styledValue;
    // The flag is kept apart from the optional because "no text" is a result too: an empty
    // m_styledValue with the flag set is not rendered again.
    m_styledValueBuilt = true;
    m_styledValue = ORVMStyledTexts::forValue(m_value, m_formatter);
    return m_styledValue;
}

// Builds the document anew from the runs; a value that gives no text leaves it empty. Fonts and
// colours are fixed in it here, which is why a change of either needs a rebuild.
void ORVMLayoutTextViewPrimitive::rebuildDocument()
{
    m_document = std::make_unique<QTextDocument>();
    // QTextDocument has a margin by default, which would shift every line and enlarge the measured
    // size.
    m_document->setDocumentMargin(0);
    m_document->setDefaultFont(ORVMLayoutWidgetFont(font()));
    QTextCursor cursor(m_document.get());
    const QColor color = textColorForHighlightStyle(highlightStyle());
    for (const ORVMStyledRun& run : styledValue().value_or(ORVMStyledText())) {
        QTextCharFormat format;
        format.setFont(ORVMLayoutWidgetFont(run.font.value_or(font())));
        // A run's own colour wins even in a highlighted row; only runs without one take the
        // highlight's.
        format.setForeground(run.foregroundColor.value_or(color));
        format.setFontUnderline(run.underline);
        if (!run.link.isEmpty()) {
            format.setAnchor(true);
            format.setAnchorHref(run.link);
        }
        cursor.insertText(run.text, format);
    }
    // Alignment belongs to blocks, and line breaks in the inserted text create new ones, so it is
    // merged into the whole document once all runs are in.
    cursor.select(QTextCursor::Document);
    QTextBlockFormat block;
    block.setAlignment(textAlignment());
    cursor.mergeBlockFormat(block);
}

// Builds the document if there is none. The reference is valid only until the next
// setNeedsResizing(true), which deletes the document.
const QTextDocument& ORVMLayoutTextViewPrimitive::document()
{
    if (!m_document)
        rebuildDocument();
    return *m_document;
}

// Passing false leaves the caches alone. With true they go before the base class is told, so
// whatever it sets off finds no stale text.
void ORVMLayoutTextViewPrimitive::setNeedsResizing(bool flag)
{
    if (flag) {
        m_styledValueBuilt = false;
        m_document.reset();
    }
    ORVCLayoutPrimitive::setNeedsResizing(flag);
}

void ORVMLayoutTextViewPrimitive::setHighlightStyle(qint32 highlight)
{
    // Compared before the base class takes the new value; afterwards the getter could already
    // return it and no change would be seen.
    const bool changed = highlight != highlightStyle();
    ORVCLayoutPrimitive::setHighlightStyle(highlight);
    if (changed)
        setNeedsResizing(true); // runs without a colour take the highlight's
}

void ORVMLayoutTextViewPrimitive::calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constraint)
{
    if (!m_document)
        rebuildDocument();
    // A text width of -1 turns wrapping off, so an offered width of zero or less measures the text
    // at its natural width.
    m_document->setTextWidth(constraint.width() > 0 ? constraint.width() : -1);
    const QList<ORVMLayoutTextViewLine> lines = ORVMLayoutTextViewLines(*m_document);
    const QFontMetricsF fontMetrics(ORVMLayoutWidgetFont(font()));
    const double lineHeight = lines.isEmpty() ? fontMetrics.height() : lines.first().height;
    // A maximum of 0 means no limit.
    const qsizetype kept = m_maxLineCount > 0 ? std::min<qsizetype>(qsizetype(m_maxLineCount), lines.size()) : lines.size();
    // Taken from the bottom of the last kept line, not as count times height, since runs in
    // different fonts make lines of different heights.
    double height = kept > 0 ? lines.at(kept - 1).top + lines.at(kept - 1).height : 0;
    if (m_minLineCount > 0)
        height = std::max(height, double(m_minLineCount) * lineHeight);
    // Rounded up to whole points first and limited afterwards, so a fraction such as 44.2 becomes
    // 45 but never exceeds the offer.
    height = std::min(std::ceil(height), constraint.height());
    const double width = std::min(std::ceil(m_document->idealWidth()), constraint.width());
    metrics.size = QSizeF(std::max(0.0, width), std::max(0.0, height));
    const double ascent = lines.isEmpty() ? fontMetrics.ascent() : lines.first().ascent;
    metrics.topBaseline = lines.isEmpty() ? ascent : lines.first().top + ascent;
    metrics.bottomBaseline = kept > 0 ? lines.at(kept - 1).top + lines.at(kept - 1).ascent : metrics.topBaseline;
    metrics.weightedHorizontalCenter = metrics.size.width() / 2;
    metrics.weightedVerticalCenter = metrics.size.height() / 2;
    updateNativeView();
}

// Does nothing while no text widget is on screen or no document is built; useNSViewFromCache
// supplies both later.
void ORVMLayoutTextViewPrimitive::updateNativeView()
{
    QTextEdit* edit = viewInfo() ? ORVMLayoutTextViewWidget(viewInfo()->nativeView()) : nullptr;
    if (!edit || !m_document)
        return;
    // The widget owns its copy, so it never outlives the document it shows.
    edit->setDocument(m_document->clone(edit));
    edit->setFont(ORVMLayoutWidgetFont(font()));
}

ORVCLayoutNativeViewPtr ORVMLayoutTextViewPrimitive::useNSViewFromCache()
{
    QTextEdit* edit = ORVMLayoutTextViewMakeWidget();
    // Goes through document(), so a widget can be made before anything has been measured.
    edit->setDocument(document().clone(edit));
    edit->setFont(ORVMLayoutWidgetFont(font()));
    return std::make_shared<ORVMLayoutWidgetView>(edit);
}

void ORVMLayoutTextViewPrimitive::returnNSViewToCache(const ORVCLayoutNativeViewPtr&)
{
    // A new widget is made at every load; the one given back goes with its view.
}

QVariant ORVMLayoutTextViewPrimitive::valueForKey(const QString& key) const
{
    if (key == QLatin1String("value"))
        return m_value;
    if (key == QLatin1String("maxLineCount"))
        return m_maxLineCount;
    if (key == QLatin1String("minLineCount"))
        return m_minLineCount;
    return ORVCLayoutPrimitive::valueForKey(key);
}

// "text" is accepted as a second name for the value. A line count that cannot be converted to a
// number becomes 0, which for the maximum means no limit.
bool ORVMLayoutTextViewPrimitive::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == QLatin1String("value") || key == QLatin1String("text")) {
        setValue(value);
        return true;
    }
    if (key == QLatin1String("formatter")) {
        setFormatter(value.value<ORVCLayoutFormatterPtr>());
        return true;
    }
    if (key == QLatin1String("maxLineCount")) {
        setMaxLineCount(value.toULongLong());
        return true;
    }
    if (key == QLatin1String("minLineCount")) {
        setMinLineCount(value.toULongLong());
        return true;
    }
    return ORVCLayoutPrimitive::setValueForKey(value, key, error);
}

void ORVMLayoutTextViewPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutPrimitive::copyPropertiesTo(copy);
    // The cast relies on the copy coming from makeEmptyCopy, which makes this very class.
    auto& textView = static_cast<ORVMLayoutTextViewPrimitive&>(copy);
    // Only the settings are copied; the copy renders its own runs and document when they are first
    // needed.
    textView.m_value = m_value;
    textView.m_formatter = m_formatter;
    textView.m_font = m_font;
    textView.m_maxLineCount = m_maxLineCount;
    textView.m_minLineCount = m_minLineCount;
}
