#include "Foundation/NSDate_ORVFISO8601.h"

#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <QDebug>

#include <cmath>
#include <memory>
#include <mutex>

namespace {

// The one formatter of the process; every use holds its lock.
class ISO8601Formatter {
public:
    static ISO8601Formatter& shared()
    {
        static ISO8601Formatter formatter;
        return formatter;
    }

    std::optional<orv::Date> parse(const QString& text)
    {
        std::lock_guard lock(m_mutex);
        if (!m_format)
            return std::nullopt;
        const icu::UnicodeString source(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
        icu::ParsePosition position(0);
        const UDate parsed = m_format->parse(source, position);
        if (position.getErrorIndex() >= 0 || position.getIndex() != source.length())
            return std::nullopt;
        return orv::Date::fromSecondsSince1970(parsed / 1000.0);
    }

    QString format(orv::Date date)
    {
        std::lock_guard lock(m_mutex);
        if (!m_format)
            return QString();
        // The zone may have changed since the last call; the formatter follows the default one.
        m_format->adoptTimeZone(icu::TimeZone::createDefault());
        icu::UnicodeString text;
        m_format->format(std::floor(date.timeIntervalSince1970()) * 1000.0, text);
        return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
    }

private:
    ISO8601Formatter()
    {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale posix("en_US_POSIX");
        m_format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(u"yyyy-MM-dd'T'HH:mm:ssZZZ"), posix,
                                                          status);
        if (U_FAILURE(status)) {
            qWarning() << "ISO 8601 formatter unavailable:" << u_errorName(status);
            m_format.reset();
            return;
        }
        m_format->adoptCalendar(new icu::GregorianCalendar(icu::TimeZone::createDefault(), posix, status));
        m_format->setLenient(false);
    }

    std::mutex m_mutex;
    std::unique_ptr<icu::SimpleDateFormat> m_format;
};

} // namespace

std::optional<orv::Date> orvfDateFromISO8601String(const QString& text)
{
    QString normalized = text;
    if (normalized.endsWith(u'Z')) {
        normalized.chop(1);
        normalized.append(QStringLiteral("-0000"));
    }
    return ISO8601Formatter::shared().parse(normalized);
}

QString orvfISO8601StringFromDate(orv::Date date)
{
    return ISO8601Formatter::shared().format(date);
}
