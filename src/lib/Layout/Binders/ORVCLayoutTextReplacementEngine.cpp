#include "Layout/Binders/ORVCLayoutTextReplacementEngine.h"

bool ORVCLayoutTextReplacementEngine::possibleReplacementValueKey(const QString& key)
{
    return key.size() > 3 && key.startsWith(QLatin1String("$[")) && key.endsWith(QLatin1Char(']'));
}

bool ORVCLayoutTextReplacementEngine::possibleReplacementFormatterKey(const QString& key)
{
    return key.size() > 3 && key.startsWith(QLatin1String("#[")) && key.endsWith(QLatin1Char(']'));
}

bool ORVCLayoutTextReplacementEngine::possibleReplacementEngineKey(const QString& key)
{
    return possibleReplacementValueKey(key) || possibleReplacementFormatterKey(key);
}

QString ORVCLayoutTextReplacementEngine::replacementValueKeyForFieldName(const QString& name)
{
    return QStringLiteral("$[") + name + QLatin1Char(']');
}

QString ORVCLayoutTextReplacementEngine::replacementFormatterKeyForFieldName(const QString& name)
{
    return QStringLiteral("#[") + name + QLatin1Char(']');
}

QString ORVCLayoutTextReplacementEngine::replacementKeyFromFormatterKey(const QString& key)
{
    if (key.size() < 3)
        return key;
    return QStringLiteral("$[") + key.mid(2, key.size() - 3) + QLatin1Char(']');
}

bool ORVCLayoutTextReplacementEngine::setReplacementObject(const QVariant& object, const QString& key)
{
    if (possibleReplacementValueKey(key))
        return setReplacementValue(object, key);
    return setReplacementFormatter(object, key);
}

bool ORVCLayoutTextReplacementEngine::setReplacementValue(const QVariant& value, const QString& key)
{
    if (!possibleReplacementValueKey(key))
        return false;
    m_values.insert(key, value.isValid() ? std::optional<QVariant>(value) : std::nullopt);
    return true;
}

bool ORVCLayoutTextReplacementEngine::setReplacementFormatter(const QVariant& formatter, const QString& key)
{
    if (!possibleReplacementFormatterKey(key))
        return false;
    const QString valueKey = replacementKeyFromFormatterKey(key);
    if (!formatter.isValid()) {
        m_formatters.remove(valueKey);
        return true;
    }
    if (!formatter.canConvert<ORVCLayoutFormatterPtr>() || !formatter.value<ORVCLayoutFormatterPtr>())
        return false;
    m_formatters.insert(valueKey, formatter.value<ORVCLayoutFormatterPtr>());
    return true;
}

bool ORVCLayoutTextReplacementEngine::cacheReplacementDataForString(const QString& text)
{
    QList<std::pair<qsizetype, qsizetype>> ranges;
    QStringList keys;
    qsizetype close = text.lastIndexOf(QLatin1Char(']'));
    while (close > 0) {
        // The nearest "$[" that leaves at least one character before "]".
        const qsizetype open = close >= 3 ? text.lastIndexOf(QLatin1String("$["), close - 3) : -1;
        if (open < 0)
            break;
        const qsizetype first = open + 2;
        bool accepted = first < close && text.at(first).isLetter();
        for (qsizetype i = first + 1; accepted && i < close; ++i)
            accepted = text.at(i).isLetterOrNumber() || text.at(i).isMark();
        if (accepted) {
            ranges.append({open, close - open + 1});
            keys.append(text.mid(open, close - open + 1));
            close = open > 0 ? text.lastIndexOf(QLatin1Char(']'), open - 1) : -1;
        } else {
            close = text.lastIndexOf(QLatin1Char(']'), close - 1);
        }
    }
    if (ranges.isEmpty()) {
        m_values.clear();
    } else {
        QHash<QString, std::optional<QVariant>> kept;
        for (const QString& key : keys)
            kept.insert(key, m_values.contains(key) ? m_values.value(key) : std::optional<QVariant>(key));
        m_values = kept;
    }
    m_ranges = ranges;
    m_keys = keys;
    m_replacementString = text;
    return !ranges.isEmpty();
}

QString ORVCLayoutTextReplacementEngine::stringFromReplacementString(const QString& text)
{
    if (needsUpdate() || *m_replacementString != text)
        cacheReplacementDataForString(text);
    QString filled = text;
    for (qsizetype i = 0; i < m_ranges.size(); ++i) {
        const QString& key = m_keys[i];
        const std::optional<QVariant> value = m_values.value(key);
        QString shown;
        if (const auto formatter = m_formatters.value(key))
            shown = formatter->stringForObjectValue(value.value_or(QVariant()));
        else if (value && value->isValid())
            shown = value->toString();
        filled.replace(m_ranges[i].first, m_ranges[i].second, shown);
    }
    return filled;
}
