/*
 * Converts values into lists of styled runs, and measures, draws and hit-tests such lists. Runs
 * are joined into one plain string, and their fonts, colours and links become format ranges over
 * it. boundingSize, draw and linkAt each lay the text out afresh through ORVMStyledTextLayOut, so
 * they agree on line breaks and on the ellipsis as long as they get the same font and size.
 * Nothing is cached between calls.
 */
#include "MacOSSupport/Support/ORVMStyledText.h"

#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Layout/Binders/ORVCLayoutValueTransformer.h"
#include "Layout/Styles/ORVCLayoutTextMetrics.h"
#include "platform/Date.h"

#include <QDateTime>

#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <memory>

namespace {

const QChar ORVMStyledTextEllipsis(0x2026);

// The text laid out once: wrapped within the width, the lines that fit the height kept, and,
// when text is left over, the last kept line shortened to leave room for an ellipsis.
struct ORVMStyledTextLayout {
    std::unique_ptr<QTextLayout> layout;
    int lineCount = 0;
    bool elided = false;
    // Null unless elided is true, so elided is checked before it is used.
    std::unique_ptr<QTextLayout> ellipsis;
    double width = 0;
    double height = 0;
};

// Each range starts where the one before ended: runs "ab" and "cde" give 0 with length 2 and 2
// with length 3. A run's own font and colour win over the defaults passed in.
QList<QTextLayout::FormatRange> ORVMStyledTextFormats(const ORVMStyledText& text, const QFont& font, const QColor& color)
{
    QList<QTextLayout::FormatRange> formats;
    int start = 0;
    for (const ORVMStyledRun& run : text) {
        QTextLayout::FormatRange range;
        range.start = start;
        range.length = int(run.text.size());
        range.format.setFont(run.font.value_or(font));
        range.format.setForeground(run.foregroundColor.value_or(color));
        range.format.setFontUnderline(run.underline);
        if (!run.link.isEmpty()) {
            range.format.setAnchor(true);
            range.format.setAnchorHref(run.link);
        }
        formats.append(range);
        start += range.length;
    }
    return formats;
}

// Runs one layout pass; `shortenLast` gives the line of that index less room for the ellipsis.
int ORVMStyledTextRunLines(QTextLayout& layout, double width, double height, int shortenLast, double ellipsisWidth, bool* leftOver)
{
    // A width of zero or less means no wrapping.
    const double lineWidth = width > 0 ? width : 1e9;
    layout.beginLayout();
    double top = 0;
    int count = 0;
    *leftOver = false;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The first pass gives -1 for shortenLast, which matches no line. In the second, a width
        // of 100 with an ellipsis of 8 leaves 92 for the last line, and at least 1 stays however
        // narrow the space.
        line.setLineWidth(count == shortenLast ? std::max(1.0, lineWidth - ellipsisWidth) : lineWidth);
        const double lineHeight = line.height() + std::max(0.0, line.leading());
        if (count > 0 && top + lineHeight > height + 0.001) {
            *leftOver = true; // the lines that fit are kept
            break;
        }
        line.setPosition(QPointF(0, top));
        top += lineHeight;
        ++count;
        // Stops after the shortened line or once the height is used up. With lines of 14 and a
        // height of 28 the second line ends exactly at the limit, so no third is tried and the
        // text position tells whether anything is left.
        if (count == shortenLast + 1 || top >= height) {
            *leftOver = line.textStart() + line.textLength() < layout.text().size();
            break;
        }
    }
    layout.endLayout();
    return count;
}

ORVMStyledTextLayout ORVMStyledTextLayOut(const ORVMStyledText& text, const QFont& font, const QColor& color, double width, double height)
{
    ORVMStyledTextLayout result;
    const QString plain = ORVMStyledTexts::plainText(text);
    const QList<QTextLayout::FormatRange> formats = ORVMStyledTextFormats(text, font, color);
    // Both passes need the same text, options and formats, as the second must break the earlier
    // lines where the first did.
    const auto makeLayout = [&] {
        auto layout = std::make_unique<QTextLayout>(plain, font, ORVCLayoutTextMetrics::measuringDevice());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setUseDesignMetrics(true);
        layout->setTextOption(option);
        layout->setFormats(formats);
        return layout;
    };
    result.layout = makeLayout();
    bool leftOver = false;
    result.lineCount = ORVMStyledTextRunLines(*result.layout, width, height, -1, 0, &leftOver);
    if (leftOver && result.lineCount > 0) {
        // Lay out again with the last line shortened; the ellipsis takes the font at its end.
        QTextLine last = result.layout->lineAt(result.lineCount - 1);
        // Index of the last character on the last kept line: a start of 10 and a length of 5 give
        // 14, and the range holding 14 lends the ellipsis its font and colour.
        const qsizetype end = std::max<qsizetype>(0, last.textStart() + last.textLength() - 1);
        QFont ellipsisFont = font;
        QColor ellipsisColor = color;
        for (const QTextLayout::FormatRange& range : formats) {
            if (end >= range.start && end < range.start + range.length) {
                ellipsisFont = range.format.font();
                ellipsisColor = range.format.foreground().color();
            }
        }
        result.ellipsis =
            std::make_unique<QTextLayout>(QString(ORVMStyledTextEllipsis), ellipsisFont, ORVCLayoutTextMetrics::measuringDevice());
        QTextLayout::FormatRange ellipsisRange;
        ellipsisRange.start = 0;
        ellipsisRange.length = 1;
        ellipsisRange.format.setForeground(ellipsisColor);
        result.ellipsis->setFormats({ellipsisRange});
        result.ellipsis->beginLayout();
        QTextLine dots = result.ellipsis->createLine();
        // Wide enough that the ellipsis never wraps; only its natural width is used.
        dots.setLineWidth(1e9);
        result.ellipsis->endLayout();
        result.layout = makeLayout();
        // The shortened pass is expected to leave text over, so its answer has no use.
        bool ignored = false;
        result.lineCount = ORVMStyledTextRunLines(*result.layout, width, height, result.lineCount - 1, dots.naturalTextWidth(), &ignored);
        result.elided = true;
    }
    for (int index = 0; index < result.lineCount; ++index) {
        const QTextLine line = result.layout->lineAt(index);
        double lineWidth = line.naturalTextWidth();
        if (result.elided && index == result.lineCount - 1)
            lineWidth += result.ellipsis->lineAt(0).naturalTextWidth();
        // The widest line counts, ellipsis included, while the height is overwritten until it
        // holds the bottom of the last line. Without lines both stay 0.
        result.width = std::max(result.width, lineWidth);
        result.height = line.y() + line.height() + std::max(0.0, line.leading());
    }
    return result;
}

double ORVMStyledTextLineOffset(const ORVMStyledTextLayout& laid, int index, double width, Qt::Alignment alignment)
{
    // The ellipsis counts as part of its line, so both are aligned together: in a width of 100, a
    // line of 60 with an ellipsis of 10 starts at 15 when centred and at 30 when right-aligned.
    double lineWidth = laid.layout->lineAt(index).naturalTextWidth();
    if (laid.elided && index == laid.lineCount - 1)
        lineWidth += laid.ellipsis->lineAt(0).naturalTextWidth();
    if (alignment & Qt::AlignHCenter)
        return (width - lineWidth) / 2;
    if (alignment & Qt::AlignRight)
        return width - lineWidth;
    return 0;
}

} // namespace

ORVMStyledText ORVMStyledTexts::fromAttributedText(const ORVCLayoutAttributedText& text)
{
    // Attributed strings are taken over with text, font and colour; underline is off and the link
    // empty.
    ORVMStyledText runs;
    for (const ORVCLayoutAttributedString& run : text)
        runs.append(ORVMStyledRun{run.text, run.font, run.foregroundColor, false, {}});
    return runs;
}

std::optional<ORVMStyledText> ORVMStyledTexts::fromValue(const QVariant& value)
{
    // Compares the exact type, so a value that is merely convertible falls through to nullopt and
    // forValue can try its other cases.
    if (value.metaType() == QMetaType::fromType<ORVMStyledText>())
        return value.value<ORVMStyledText>();
    if (value.metaType() == QMetaType::fromType<ORVCLayoutAttributedText>())
        return fromAttributedText(value.value<ORVCLayoutAttributedText>());
    return std::nullopt;
}

std::optional<ORVMStyledText> ORVMStyledTexts::forValue(const QVariant& value, const ORVCLayoutFormatterPtr& formatter)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    const auto plain = [](const QString& text) { return ORVMStyledText{ORVMStyledRun{text, std::nullopt, std::nullopt, false, {}}}; };
    // A formatter has the last word: it gets even values that already hold styled text, and when
    // it yields no string there is no fallback to the cases below.
    if (formatter) {
        if (const std::optional<QString> text = formatter->stringForObjectValue(value))
            return plain(*text);
        return std::nullopt;
    }
    if (std::optional<ORVMStyledText> runs = fromValue(value))
        return runs;
    // Must come before the string conversion, which a QDateTime also supports and which would
    // bypass the short date style.
    if (value.metaType() == QMetaType::fromType<QDateTime>()) {
        // One shared short-date formatter, made once.
        static const ORVFDateFormatter dateFormatter = [] {
            ORVFDateFormatter formatter;
            formatter.setDateStyle(orv::DateFormatter::Style::Short);
            formatter.setTimeStyle(orv::DateFormatter::Style::None);
            return formatter;
        }();
        return plain(dateFormatter.stringFromDate(orv::Date::fromQDateTime(value.toDateTime())));
    }
    if (value.canConvert<QString>())
        return plain(value.toString());
    return std::nullopt;
}

QString ORVMStyledTexts::plainText(const ORVMStyledText& text)
{
    QString plain;
    for (const ORVMStyledRun& run : text)
        plain += run.text;
    return plain;
}

std::optional<QFont> ORVMStyledTexts::uniformFont(const ORVMStyledText& text)
{
    std::optional<QFont> font;
    for (const ORVMStyledRun& run : text) {
        // Empty runs show nothing, so their fonts do not count. The result is nullopt when fonts
        // differ, when a run with text has no font of its own, and when no run has text.
        if (run.text.isEmpty())
            continue;
        if (!run.font || (font && *font != *run.font))
            return std::nullopt;
        font = run.font;
    }
    return font;
}

ORVMStyledText ORVMStyledTexts::withColor(ORVMStyledText text, const QColor& color)
{
    // Works on a copy, and replaces colours that runs already had, those of links included.
    for (ORVMStyledRun& run : text)
        run.foregroundColor = color;
    return text;
}

std::optional<ORVMStyledText> ORVMStyledTexts::hyperlink(const QString& text, const QUrl& url)
{
    // A null string gives no value at all, while an empty one gives a value without runs.
    if (text.isNull())
        return std::nullopt;
    if (text.isEmpty())
        return ORVMStyledText();
    return ORVMStyledText{ORVMStyledRun{text, std::nullopt, QColor(Qt::blue), true, url.toString(QUrl::FullyEncoded)}};
}

QSizeF ORVMStyledTexts::boundingSize(const ORVMStyledText& text, const QFont& font, double width, double height)
{
    const ORVMStyledTextLayout laid = ORVMStyledTextLayOut(text, font, Qt::black, width, height);
    // Rounded up, so 40.2 becomes 41 and laying the text out again in this size does not fall
    // short by a fraction. The black passed above has no effect on the size.
    return QSizeF(std::ceil(laid.width), std::ceil(laid.height));
}

void ORVMStyledTexts::draw(QPainter* painter, const ORVMStyledText& text, const QFont& font, const QColor& color, const QRectF& rect,
                           Qt::Alignment alignment)
{
    // The layout is made at 72 dpi, so its glyphs already have the measured size in device units.
    const ORVMStyledTextLayout laid = ORVMStyledTextLayOut(text, font, color, rect.width(), rect.height());
    painter->save();
    // Narrows the painter's existing clip instead of replacing it; the restore at the end brings
    // the old one back.
    painter->setClipRect(rect, Qt::IntersectClip);
    for (int index = 0; index < laid.lineCount; ++index) {
        const QTextLine line = laid.layout->lineAt(index);
        // Only the horizontal offset is added, since QTextLine::draw adds the line's own y.
        const QPointF origin = rect.topLeft() + QPointF(ORVMStyledTextLineOffset(laid, index, rect.width(), alignment), 0);
        line.draw(painter, origin);
        if (laid.elided && index == laid.lineCount - 1) {
            const QTextLine dots = laid.ellipsis->lineAt(0);
            // Puts the ellipsis on the line's baseline even when their fonts differ: with y 14,
            // ascent 11 and an ellipsis ascent of 9, it is drawn at 16.
            const double baseline = line.y() + line.ascent();
            dots.draw(painter, origin + QPointF(line.naturalTextWidth(), baseline - dots.ascent()));
        }
    }
    painter->restore();
}

QString ORVMStyledTexts::linkAt(const ORVMStyledText& text, const QFont& font, const QRectF& rect, Qt::Alignment alignment, QPointF point)
{
    // Repeats the layout draw makes, so the font, rectangle and alignment must be those the text
    // was drawn with.
    const ORVMStyledTextLayout laid = ORVMStyledTextLayOut(text, font, Qt::black, rect.width(), rect.height());
    for (int index = 0; index < laid.lineCount; ++index) {
        const QTextLine line = laid.layout->lineAt(index);
        // Measured from where the aligned line starts. The check below ends at the line's own
        // text, so a point on the ellipsis finds no link.
        const double x = point.x() - rect.left() - ORVMStyledTextLineOffset(laid, index, rect.width(), alignment);
        const double y = point.y() - rect.top();
        if (y < line.y() || y >= line.y() + line.height() || x < 0 || x > line.naturalTextWidth())
            continue;
        // Asks for the character under the point; the default would give the nearest gap between
        // characters, which can belong to the next run.
        const int position = line.xToCursor(x, QTextLine::CursorOnCharacter);
        int start = 0;
        for (const ORVMStyledRun& run : text) {
            // The end is exclusive: with runs of 4 and 6 characters, position 4 belongs to the
            // second. Empty runs never match.
            if (position >= start && position < start + run.text.size())
                return run.link;
            start += int(run.text.size());
        }
    }
    // Callers see an empty string both for a miss and for a run without a link.
    return {};
}
