/*
 * Shows a date as a small badge of day and month, such as MAR 5 or 5 MAR, in the order of the
 * locale's short date format. The shared asset cache supplies the formatters, attributedString
 * turns the date into two coloured runs and keeps them, and both measuring and drawing start from
 * those runs. Setters that change the text or its size must drop the runs or ask for a new size.
 * Values arrive through setDateValue or by key from a layout, and the builder at the end creates
 * the badge and hands it its style.
 */
#include "TransactionEntry/Views/ORVDatePrimitive.h"

#include "Layout/Styles/ORVCLayoutFontCache.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"
#include "MacOSSupport/Text/ORVMTextLayout.h"

#include <QDateTime>
#include <QPainter>

namespace {
constexpr double ORVDatePrimitiveDefaultFontSize = 12;
// Stands for no limit when text is measured, large enough that a badge never reaches it.
constexpr double ORVDatePrimitiveUnbounded = 1.0e6;

std::mutex& ORVDatePrimitiveOrderLock()
{
    // A local static is made at first use, and C++ guarantees that this happens once even with
    // several threads.
    static std::mutex lock;
    return lock;
}
} // namespace

// ---- Asset cache ----

ORVDatePrimitiveAssetCache::ORVDatePrimitiveAssetCache()
{
    m_dayFormatter.setDateFormat(QStringLiteral("d"));
    m_monthFormatter.setDateFormat(QStringLiteral("MMM"));
    // This formatter's pattern is what matters here: dayBeforeMonth reads it to find the order of
    // the two parts.
    m_orderFormatter.setDateStyle(orv::DateFormatter::Style::Short);
    m_orderFormatter.setTimeStyle(orv::DateFormatter::Style::None);
}

ORVDatePrimitiveAssetCache& ORVDatePrimitiveAssetCache::sharedAssetCache()
{
    static ORVDatePrimitiveAssetCache cache; // made once, thread-safely
    return cache;
}

void ORVDatePrimitiveAssetCache::setLocaleId(const QString& localeId)
{
    // The same lock guards dayBeforeMonth, so the order pattern is never read while it is being
    // replaced.
    std::lock_guard lock(ORVDatePrimitiveOrderLock());
    m_dayFormatter.setLocaleId(localeId);
    m_monthFormatter.setLocaleId(localeId);
    m_orderFormatter.setLocaleId(localeId);
    m_monthFormatter.setDateFormat(QStringLiteral("MMM"));
    m_dayFormatter.setDateFormat(QStringLiteral("d"));
    m_orderFormatter.setDateStyle(orv::DateFormatter::Style::Short);
}

void ORVDatePrimitiveAssetCache::setTimeZoneId(const QString& timeZoneId)
{
    (void)m_dayFormatter.setTimeZoneId(timeZoneId); // an unknown zone keeps the current one
    (void)m_monthFormatter.setTimeZoneId(timeZoneId);
    (void)m_orderFormatter.setTimeZoneId(timeZoneId);
}

// ---- Primitive ----

void ORVDatePrimitive::setDateValue(const std::optional<orv::Date>& value)
{
    // The first test makes sure both sides are set or both are empty, so m_value can be
    // dereferenced whenever value holds a date.
    const bool same = value.has_value() == m_value.has_value()
        && (!value || value->timeIntervalSinceReferenceDate() == m_value->timeIntervalSinceReferenceDate());
    if (same)
        return;
    m_value = value;
    m_cachedRuns.reset();
    setNeedsResizing(true);
}

// Alignment only shifts the text within the content area, so unlike the date and the font size it
// needs no new measuring.
void ORVDatePrimitive::setTextAlignment(qint32 alignment)
{
    if (alignment == m_textAlignment)
        return;
    m_textAlignment = alignment;
    m_cachedRuns.reset();
}

void ORVDatePrimitive::applyBadgeStyle(const ORVCLayoutXMLStylePtr& style)
{
    applyLayoutStyle(style);
    // A style without a font size leaves the size set earlier in force.
    if (style && style->fontSize().isValid()) {
        m_fontSize = style->fontSize().toDouble();
        m_cachedRuns.reset();
        setNeedsResizing(true);
    }
}

bool ORVDatePrimitive::dayBeforeMonth()
{
    std::lock_guard lock(ORVDatePrimitiveOrderLock());
    const QString format = ORVDatePrimitiveAssetCache::sharedAssetCache().orderFormatter().dateFormat().toUpper();
    // For M/D/YY the part before the D is M/, which contains an M, so the month goes first. For
    // DD.MM.YY nothing stands before the D and the day goes first. A year at the front does not
    // matter: YY/MM/DD still gives the month first.
    const qsizetype day = format.indexOf(QLatin1Char('D'));
    const QString beforeDay = day < 0 ? format : format.left(day);
    return !beforeDay.contains(QLatin1Char('M'));
}

std::optional<QList<ORVDatePrimitiveRun>> ORVDatePrimitive::attributedString()
{
    if (!m_value)
        return std::nullopt;
    // The runs hold text and colour but no font; displayFont is asked separately each time.
    if (!m_cachedRuns) {
        auto& cache = ORVDatePrimitiveAssetCache::sharedAssetCache();
        const ORVDatePrimitiveRun month{cache.monthFormatter().stringFromDate(*m_value).toUpper(), QColor(Qt::red)};
        // Black also serves as a mark: drawRect replaces it with the label text colour, while the
        // month's red is drawn as it is.
        const ORVDatePrimitiveRun day{cache.dayFormatter().stringFromDate(*m_value), QColor(Qt::black)};
        m_cachedRuns = dayBeforeMonth() ? QList<ORVDatePrimitiveRun>{day, month} : QList<ORVDatePrimitiveRun>{month, day};
    }
    return m_cachedRuns;
}

QString ORVDatePrimitive::badgeText()
{
    const auto runs = attributedString();
    if (!runs)
        return QString();
    QStringList parts;
    for (const auto& run : *runs)
        parts.append(run.text);
    return parts.join(QLatin1Char(' '));
}

// Measuring and drawing both take their font from here, which keeps the measured size true to what
// is painted.
QFont ORVDatePrimitive::displayFont() const
{
    QFont font = ORVCLayoutFontCache::makeFont(ORVCLayoutFontCache::sharedFontCache().systemFontNameOrDefault(),
                                               m_fontSize.value_or(ORVDatePrimitiveDefaultFontSize));
    font.setBold(true);
    return font;
}

void ORVDatePrimitive::calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize)
{
    // Held for the whole measurement. badgeText may take the order lock meanwhile, so code that
    // holds the order lock must not ask for this one, or two threads could block each other.
    std::lock_guard lock(ORVDatePrimitiveAssetCache::sharedAssetCache().measurementLock());
    const QFont font = displayFont();
    const auto [lineHeight, baseline] = orvmLayoutLineMetrics(font);
    QSizeF size(0, lineHeight);
    const QString text = badgeText();
    if (!m_value)
        size = QSizeF(0, 0); // nothing to show takes no room
    else if (!text.isEmpty()) {
        // A limit of zero or less means unlimited, not a badge without room.
        const double width = constrainingContentSize.width() > 0 ? constrainingContentSize.width() : ORVDatePrimitiveUnbounded;
        const double height = constrainingContentSize.height() > 0 ? constrainingContentSize.height() : ORVDatePrimitiveUnbounded;
        size = ORVMTextLayout::boundingSize(text, font, width, height);
    }
    metrics.size = size;
    // The badge is treated as a single line, so both baselines are the same. They are set even
    // without a date, when the size is zero.
    metrics.topBaseline = baseline;
    metrics.bottomBaseline = baseline;
    metrics.weightedHorizontalCenter = size.width() / 2;
    metrics.weightedVerticalCenter = size.height() / 2;
}

void ORVDatePrimitive::drawRect(const ORVCLayoutRect&, QPainter* painter, const QVariantMap& options)
{
    if (!painter || !shouldDrawContentWithOptions(options))
        return;
    const auto runs = attributedString();
    if (!runs)
        return;
    const QFont font = displayFont();
    const ORVCLayoutRect content = contentRect();
    // The width of a space is found as a difference: if 0 0 measures 17 and a single 0 measures 7,
    // the gap is 3. This does not depend on how a space at the edge of a text is measured.
    const double space =
        ORVMTextLayout::boundingSize(QStringLiteral("0 0"), font, ORVDatePrimitiveUnbounded, ORVDatePrimitiveUnbounded).width()
        - 2 * ORVMTextLayout::boundingSize(QStringLiteral("0"), font, ORVDatePrimitiveUnbounded, ORVDatePrimitiveUnbounded).width();
    QList<double> widths;
    double total = 0;
    for (const auto& run : *runs) {
        widths.append(ORVMTextLayout::boundingSize(run.text, font, ORVDatePrimitiveUnbounded, ORVDatePrimitiveUnbounded).width());
        total += widths.last();
    }
    // Gaps lie only between runs, so two runs add one.
    total += space * double(runs->size() - 1);
    // The platform's alignment numbers: 0 left, 1 centre, 2 right.
    double x = content.x;
    // With a content width of 60 and a total of 40, centring moves the start by 10 and right
    // alignment by 20. Other numbers are drawn from the left.
    if (m_textAlignment == 1)
        x += (content.width - total) / 2;
    else if (m_textAlignment == 2)
        x += content.width - total;
    for (qsizetype index = 0; index < runs->size(); ++index) {
        const QColor color =
            runs->at(index).color == QColor(Qt::black) ? ORVMLayoutLabelPrimitive::textColorOf(*this) : runs->at(index).color;
        // The runs are drawn one by one because their colours differ. The extra unit gives the
        // text some slack in its rectangle; the next run starts from the measured width without
        // it.
        ORVMTextLayout::draw(painter, runs->at(index).text, font, color, QRectF(x, content.y, widths[index] + 1, content.height),
                             Qt::AlignLeft);
        x += widths[index] + space;
    }
}

QVariant ORVDatePrimitive::valueForKey(const QString& key) const
{
    if (key == QLatin1String("value"))
        return m_value ? QVariant::fromValue(*m_value) : QVariant();
    if (key == QLatin1String("textAlignment"))
        return m_textAlignment;
    // An unset font size is reported as an invalid variant, not as the default used for drawing.
    if (key == QLatin1String("fontSize"))
        return m_fontSize ? QVariant(*m_fontSize) : QVariant();
    return ORVCLayoutPrimitive::valueForKey(key);
}

bool ORVDatePrimitive::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == QLatin1String("value")) {
        // The type must match exactly. A value of another type, such as a string or an invalid
        // variant, clears the date and still counts as handled.
        if (value.metaType() == QMetaType::fromType<orv::Date>())
            setDateValue(value.value<orv::Date>());
        else if (value.metaType() == QMetaType::fromType<QDateTime>())
            setDateValue(orv::Date::fromQDateTime(value.toDateTime()));
        else
            setDateValue(std::nullopt);
        return true;
    }
    if (key == QLatin1String("textAlignment")) {
        setTextAlignment(value.toInt());
        return true;
    }
    if (key == QLatin1String("fontSize")) {
        // An invalid variant returns the badge to the default size of 12.
        m_fontSize = value.isValid() ? std::optional<double>(value.toDouble()) : std::nullopt;
        m_cachedRuns.reset();
        setNeedsResizing(true);
        return true;
    }
    return ORVCLayoutPrimitive::setValueForKey(value, key, error);
}

void ORVDatePrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutPrimitive::copyPropertiesTo(copy);
    // The cast is unchecked, so the copy must itself be an ORVDatePrimitive. The cached runs are
    // not handed over; the copy builds its own when first asked.
    auto& badge = static_cast<ORVDatePrimitive&>(copy);
    badge.m_value = m_value;
    badge.m_textAlignment = m_textAlignment;
    badge.m_fontSize = m_fontSize;
}

QVariant ORVDatePrimitiveBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes&)
{
    return orv::variantFromObject(std::make_shared<ORVDatePrimitive>());
}

void ORVDatePrimitiveBuilder::applyStyleToBuiltObject(const ORVCLayoutXMLStylePtr& style)
{
    // applyBadgeStyle applies the layout style itself, so the base class is called only when the
    // built object is not a badge.
    if (const auto badge = std::dynamic_pointer_cast<ORVDatePrimitive>(builtPrimitive()))
        badge->applyBadgeStyle(style);
    else
        ORVCLayoutXMLPrimitiveBuilder::applyStyleToBuiltObject(style);
}
