#include "BankServices/Quotes/ORVCQuoteServiceSession.h"

const orv::DateFormatter& ORVCQuoteServiceSession::quoteServiceDateFormatter()
{
    static const orv::DateFormatter formatter = [] {
        orv::DateFormatter made;
        made.setLocaleId(QStringLiteral("en_US_POSIX"));
        (void)made.setTimeZoneId(QStringLiteral("UTC")); // a zone every ICU knows
        made.setDateFormat(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.SSSXXXXX"));
        made.setLenient(false);
        return made;
    }();
    return formatter;
}
