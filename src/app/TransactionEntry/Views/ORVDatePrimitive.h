#pragma once
// The "date" element: a compact badge of a date, its day of the month and its abbreviated month
// (upper-cased, in red) in the order the user's locale writes them, in the bold system font. The
// badge text is built once per value, alignment and size; the formatters are shared by every
// badge through the asset cache.

#include "Layout/Primitives/ORVCLayoutPrimitive.h"
#include "Layout/Xml/ORVCLayoutXMLPrimitiveBuilder.h"
#include "platform/Date.h"

#include "Foundation/Formatters/ORVFDateFormatter.h"

#include <QColor>
#include <QFont>

#include <mutex>
#include <optional>

class ORVDatePrimitiveAssetCache {
public:
    static ORVDatePrimitiveAssetCache& sharedAssetCache();
    ORVFDateFormatter& dayFormatter() { return m_dayFormatter; }
    ORVFDateFormatter& monthFormatter() { return m_monthFormatter; }
    // The short-style formatter that tells the locale's order of day and month.
    ORVFDateFormatter& orderFormatter() { return m_orderFormatter; }
    // For a locale or time zone other than the user's (tests, previews): applies to all three.
    void setLocaleId(const QString& localeId);
    void setTimeZoneId(const QString& timeZoneId);
    // Serialises measuring (layout may measure off the main thread).
    std::mutex& measurementLock() { return m_measurementLock; }

private:
    ORVDatePrimitiveAssetCache();
    ORVFDateFormatter m_dayFormatter;
    ORVFDateFormatter m_monthFormatter;
    ORVFDateFormatter m_orderFormatter;
    std::mutex m_measurementLock;
};

// One styled run of the badge text.
struct ORVDatePrimitiveRun {
    QString text;
    QColor color;
};

class ORVDatePrimitive : public ORVCLayoutPrimitive {
public:
    QString className() const override { return QStringLiteral("ORVDatePrimitive"); }

    const std::optional<orv::Date>& dateValue() const { return m_value; }
    // A different date drops the cached text and asks for a new measurement; an equal one changes nothing.
    void setDateValue(const std::optional<orv::Date>& value);
    qint32 textAlignment() const { return m_textAlignment; }
    void setTextAlignment(qint32 alignment);
    std::optional<double> fontSize() const { return m_fontSize; }
    // Takes the style's font size (when it has one) on top of the base behaviour.
    void applyBadgeStyle(const ORVCLayoutXMLStylePtr& style);

    // The badge text as runs (day and month, joined by one space); none without a value.
    std::optional<QList<ORVDatePrimitiveRun>> attributedString();
    QString badgeText();
    QFont displayFont() const;
    static bool dayBeforeMonth();
    // Whether the text is cached (for tests of the cache).
    bool hasCachedText() const { return m_cachedRuns.has_value(); }

    void calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize) override;
    void drawRect(const ORVCLayoutRect& dirtyRect, QPainter* painter, const QVariantMap& options) override;

    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVDatePrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;

private:
    std::optional<orv::Date> m_value;
    qint32 m_textAlignment = 0;
    std::optional<double> m_fontSize;
    std::optional<QList<ORVDatePrimitiveRun>> m_cachedRuns;
};

// "date": a new badge; its common attributes and bindings are the layout reader's.
class ORVDatePrimitiveBuilder : public ORVCLayoutXMLPrimitiveBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void applyStyleToBuiltObject(const ORVCLayoutXMLStylePtr& style) override;
};
