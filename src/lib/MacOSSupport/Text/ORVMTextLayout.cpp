#include "MacOSSupport/Text/ORVMTextLayout.h"

#include "Layout/Styles/ORVCLayoutTextMetrics.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

#include <atomic>
#include <cfloat>
#include <cmath>

namespace {

struct ORVMTextLayoutLine {
    QString text; // the line as shown (the last one elided when text is left over)
    double width = 0;
    double top = 0;
    double height = 0;
    double ascent = 0;
    qsizetype length = 0; // of the text the line holds, its line break counted
};

// Lays the text out in lines of at most `width`, keeps those that fit `height` and elides the
// last kept line when more text follows.
QList<ORVMTextLayoutLine> ORVMTextLayoutLaidOutLines(const QString& given, const QFont& font, double width, double height)
{
    QList<ORVMTextLayoutLine> lines;
    // A text layout breaks lines at the line separator only; a text of several messages ("No
    // exchange rate from AUD to USD" a line) would otherwise run its lines together.
    QString text = ORVMTextLayout::keepingAmountsWhole(given);
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, font, ORVCLayoutTextMetrics::measuringDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    double top = 0;
    const QFontMetricsF metrics(font, ORVCLayoutTextMetrics::measuringDevice());
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width > 0 ? width : 1e9);
        const double lineHeight = line.height() + std::max(0.0, line.leading());
        if (!lines.isEmpty() && top + lineHeight > height + 0.001)
            break; // the lines that fit are kept; the last one is elided below
        line.setPosition(QPointF(0, top));
        ORVMTextLayoutLine entry;
        entry.text = text.mid(line.textStart(), line.textLength());
        entry.length = entry.text.size();
        if (entry.text.endsWith(QChar::LineSeparator))
            entry.text.chop(1);
        entry.width = line.naturalTextWidth();
        entry.top = top;
        entry.height = lineHeight;
        entry.ascent = line.ascent();
        lines.append(entry);
        top += lineHeight;
        if (top >= height)
            break;
    }
    layout.endLayout();
    // Elide the last line when text follows it.
    if (!lines.isEmpty()) {
        qsizetype shown = 0;
        for (const ORVMTextLayoutLine& line : lines)
            shown += line.length;
        if (shown < text.size()) {
            ORVMTextLayoutLine& last = lines.last();
            // The lines that do not fit follow the last one after a separator of their own.
            const QString remainder = text.mid(shown - last.length).replace(QChar::LineSeparator, QStringLiteral("; ")).simplified();
            last.text = metrics.elidedText(remainder, Qt::ElideRight, width > 0 ? width : 1e9);
            last.width = metrics.horizontalAdvance(last.text);
        }
    }
    return lines;
}

// Laid-out lines by what decides them: the text, the font and the box. Registers show the same
// payees, categories and amounts again and again as rows scroll, and every label measures and then
// draws its text; each layout (and the second one for an elided line) costs far more than a lookup.
struct ORVMTextLayoutCacheKey {
    QString text;
    QFont font;
    double width = 0;
    double height = 0;
    bool operator==(const ORVMTextLayoutCacheKey& other) const
    {
        return width == other.width && height == other.height && text == other.text && font == other.font;
    }
};

size_t qHash(const ORVMTextLayoutCacheKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.font, key.width, key.height);
}

std::atomic<quint64>& ORVMTextLayoutFontGeneration()
{
    static std::atomic<quint64> generation{0};
    return generation;
}

// One cache per thread (labels are measured on worker threads too), emptied when it is full, when
// the fonts were declared changed, and when the application font (which fills in what a font
// leaves unset) is another one.
struct ORVMTextLayoutCache {
    QHash<ORVMTextLayoutCacheKey, QList<ORVMTextLayoutLine>> lines;
    quint64 generation = 0;
    QFont applicationFont;
    qsizetype layouts = 0;
};

ORVMTextLayoutCache& ORVMTextLayoutThreadCache()
{
    thread_local ORVMTextLayoutCache cache;
    const quint64 generation = ORVMTextLayoutFontGeneration().load(std::memory_order_acquire);
    const QFont applicationFont = QGuiApplication::font();
    if (cache.generation != generation || !(cache.applicationFont == applicationFont)) {
        cache.lines.clear();
        cache.generation = generation;
        cache.applicationFont = applicationFont;
    }
    return cache;
}

QList<ORVMTextLayoutLine> ORVMTextLayoutLines(const QString& text, const QFont& font, double width, double height)
{
    ORVMTextLayoutCache& cache = ORVMTextLayoutThreadCache();
    ORVMTextLayoutCacheKey key{text, font, width, height};
    const auto found = cache.lines.constFind(key);
    if (found != cache.lines.constEnd())
        return found.value();
    QList<ORVMTextLayoutLine> lines = ORVMTextLayoutLaidOutLines(text, font, width, height);
    ++cache.layouts;
    // Texts too long to be worth keeping (a note, a pasted page) are laid out every time.
    if (text.size() <= ORVMTextLayout::kCachedTextLengthLimit) {
        if (cache.lines.size() >= ORVMTextLayout::kCacheCapacity)
            cache.lines.clear();
        cache.lines.insert(std::move(key), lines);
    }
    return lines;
}

// By the font itself: its key is a string made anew at every call, which cost more than the
// lookup it served (labels ask at every measurement, for the height and the baseline both).
QHash<QFont, ORVMLayoutLineMetrics>& ORVMTextLayoutLineMetricsCache()
{
    static QHash<QFont, ORVMLayoutLineMetrics> metrics;
    return metrics;
}

} // namespace

QString ORVMTextLayout::keepingAmountsWhole(const QString& text)
{
    if (!text.contains(QLatin1Char('-')) && !text.contains(QChar(0x2212)))
        return text;
    static const QRegularExpression sign(QStringLiteral("(^|[\\s(\\x{2022}])([-\\x{2212}])(?=[^\\s\\x{2060}])"));
    QString kept = text;
    kept.replace(sign, QStringLiteral("\\1\\2\u2060"));
    return kept;
}

void ORVMTextLayout::fontsChanged()
{
    ORVMTextLayoutFontGeneration().fetch_add(1, std::memory_order_acq_rel);
}

qsizetype ORVMTextLayout::cachedLayoutCount()
{
    return ORVMTextLayoutThreadCache().lines.size();
}

qsizetype ORVMTextLayout::layoutCount()
{
    return ORVMTextLayoutThreadCache().layouts;
}

QSizeF ORVMTextLayout::uncachedBoundingSize(const QString& text, const QFont& font, double width, double height)
{
    double widest = 0;
    double bottom = 0;
    for (const ORVMTextLayoutLine& line : ORVMTextLayoutLaidOutLines(text, font, width, height)) {
        widest = std::max(widest, line.width);
        bottom = line.top + line.height;
    }
    return QSizeF(std::ceil(widest), std::ceil(bottom));
}

QSizeF ORVMTextLayout::boundingSize(const QString& text, const QFont& font, double width, double height)
{
    double widest = 0;
    double bottom = 0;
    for (const ORVMTextLayoutLine& line : ORVMTextLayoutLines(text, font, width, height)) {
        widest = std::max(widest, line.width);
        bottom = line.top + line.height;
    }
    return QSizeF(std::ceil(widest), std::ceil(bottom));
}

void ORVMTextLayout::draw(QPainter* painter, const QString& text, const QFont& font, const QColor& color, const QRectF& rect,
                          Qt::Alignment alignment)
{
    painter->save();
    // Text is measured at 72 dpi (one point, one unit); a device of another resolution draws it
    // scaled so that it keeps the measured size.
    const int dpi = painter->device() ? painter->device()->logicalDpiY() : 72;
    const double scale = dpi > 0 ? 72.0 / dpi : 1.0;
    painter->translate(rect.topLeft());
    painter->scale(scale, scale);
    painter->setFont(font);
    painter->setPen(color);
    for (const ORVMTextLayoutLine& line : ORVMTextLayoutLines(text, font, rect.width(), rect.height())) {
        double x = 0;
        if (alignment & Qt::AlignHCenter)
            x = (rect.width() - line.width) / 2;
        else if (alignment & Qt::AlignRight)
            x = rect.width() - line.width;
        painter->drawText(QPointF(x / scale, (line.top + line.ascent) / scale), line.text);
    }
    painter->restore();
}

ORVMLayoutLineMetrics orvmLayoutLineMetrics(const QFont& font)
{
    QHash<QFont, ORVMLayoutLineMetrics>& cache = ORVMTextLayoutLineMetricsCache();
    const auto cached = cache.constFind(font);
    if (cached != cache.constEnd())
        return cached.value();
    ORVMLayoutLineMetrics metrics;
    metrics.height = ORVCLayoutTextMetrics::measureText(QString(), font).height();
    // Qt's descent is positive: the baseline lies that far above the bottom of the line.
    metrics.baseline = metrics.height - QFontMetricsF(font, ORVCLayoutTextMetrics::measuringDevice()).descent();
    cache.insert(font, metrics);
    return metrics;
}

double orvmLayoutLineHeight(const QFont& font)
{
    return orvmLayoutLineMetrics(font).height;
}

double orvmLayoutBaseLine(const QFont& font)
{
    return orvmLayoutLineMetrics(font).baseline;
}

qsizetype orvmLayoutLineHeightCacheCount()
{
    return ORVMTextLayoutLineMetricsCache().size();
}
