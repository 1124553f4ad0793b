#pragma once
// How the quote service's price records read the values of their JSON objects: texts, exact
// decimals and dates. Shared by the price and exchange-rate records.

#include "BankServices/ORVBankServicesExport.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QString>
#include <QVariant>

#include <optional>

// Strings as they are; numbers and other values that render as text give that text; null otherwise.
QString orvcQuoteServiceText(const QVariant& value);
// A decimal as is, an integer, a JSON number through its shortest round-trip text (0.8312 is
// exactly 0.8312), or a numeric text read exactly; absent for anything else.
ORV_BANK_SERVICES_TESTS_EXPORT std::optional<orv::Decimal> orvcQuoteServiceDecimal(const QVariant& value);
// The service's internet date and time ("2021-03-01T12:00:00.000Z"), or a plain trading day
// ("2021-03-01"), taken as noon UTC of that day so that it names the same day in the time zone
// of any document within eleven hours of UTC; absent when missing or unreadable.
ORV_BANK_SERVICES_TESTS_EXPORT std::optional<orv::Date> orvcQuoteServiceDate(const QVariant& value);
// The date written as the service writes it.
QString orvcQuoteServiceDateText(orv::Date date);
// True when the symbol names a London (".l") or Irish (".ir") listing, without regard to case:
// "VOD.L" and "vod.l" alike.
ORV_BANK_SERVICES_TESTS_EXPORT bool orvcQuoteServiceTradesOnLondonStockExchange(const QString& symbol);
