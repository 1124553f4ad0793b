#include "Foundation/Formatters/ORVFPercentNumberFormatter.h"

#include "platform/format/Locale.h"

ORVFPercentNumberFormatter::ORVFPercentNumberFormatter()
{
    setNumberStyle(Style::Percent);
    setMaximumFractionDigits(3);
}

const orv::NumberFormatter& ORVFPercentNumberFormatter::readingFormatter()
{
    static const orv::NumberFormatter formatter = [] {
        orv::NumberFormatter made;
        made.setNumberStyle(Style::Percent);
        made.setMinimumFractionDigits(0);
        made.setMaximumFractionDigits(1);
        return made;
    }();
    return formatter;
}

void ORVFPercentNumberFormatter::awakeFromNib()
{
    if (!localizesFormat())
        return;
    setDecimalSeparator(orv::Locale::decimalSeparator());
    setGroupingSeparator(orv::Locale::groupingSeparator());
}

bool ORVFPercentNumberFormatter::getObjectValue(QVariant* value, const QString& text, orv::TextRange* range, orv::Error* error) const
{
    if (orv::NumberFormatter::getObjectValue(value, text, range, error))
        return true;
    if (text.contains(u'%'))
        return false;
    // The sign as the locale writes it ("12 %" in German, "%12" in Turkish).
    const QString suffix = positiveSuffix();
    const QString prefix = positivePrefix();
    const bool signFirst = !suffix.contains(u'%') && prefix.contains(u'%');
    const QString sign = signFirst ? prefix : (suffix.contains(u'%') ? suffix : QStringLiteral("%"));
    QString withSign = text;
    orv::TextRange retryRange = range ? *range : orv::TextRange{0, text.size()};
    if (signFirst)
        withSign.insert(retryRange.location, sign);
    else
        withSign.insert(retryRange.end(), sign);
    retryRange.length += sign.size();
    return orv::NumberFormatter::getObjectValue(value, withSign, range ? &retryRange : nullptr, error);
}
