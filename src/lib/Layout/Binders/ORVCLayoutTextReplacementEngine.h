#pragma once
// Fills the $[name] placeholders of a template text with values, each optionally through a
// formatter registered under #[name]. A placeholder name is a letter followed by letters, marks
// and digits; anything else is left as written. Unfilled placeholders show as written; a nil value
// shows as nothing.

#include "Layout/Binders/ORVCLayoutValueTransformer.h"
#include "Layout/ORVLayoutExport.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class ORV_LAYOUT_EXPORT ORVCLayoutTextReplacementEngine {
public:
    static bool possibleReplacementValueKey(const QString& key);
    static bool possibleReplacementFormatterKey(const QString& key);
    static bool possibleReplacementEngineKey(const QString& key);
    static QString replacementValueKeyForFieldName(const QString& name);
    static QString replacementFormatterKeyForFieldName(const QString& name);
    static QString replacementKeyFromFormatterKey(const QString& key);

    // A value key stores a value, a formatter key a formatter; false when refused.
    bool setReplacementObject(const QVariant& object, const QString& key);
    bool setReplacementValue(const QVariant& value, const QString& key);
    bool setReplacementFormatter(const QVariant& formatter, const QString& key);

    bool needsUpdate() const { return !m_replacementString.has_value(); }
    void markNeedsUpdate() { m_replacementString.reset(); }
    // Scans a template; true when it holds at least one placeholder.
    bool cacheReplacementDataForString(const QString& text);
    // The template filled in. A template other than the one scanned is scanned again first, so old
    // ranges never meet a different text.
    QString stringFromReplacementString(const QString& text);

    const QHash<QString, std::optional<QVariant>>& replacementDictionary() const { return m_values; }
    const QList<std::pair<qsizetype, qsizetype>>& replacementRanges() const { return m_ranges; }
    const QStringList& replacementKeys() const { return m_keys; }

private:
    QHash<QString, std::optional<QVariant>> m_values; // an empty optional: the value is nil
    QHash<QString, ORVCLayoutFormatterPtr> m_formatters;
    QList<std::pair<qsizetype, qsizetype>> m_ranges; // (start, length), from the end of the text
    QStringList m_keys;
    std::optional<QString> m_replacementString;
};
