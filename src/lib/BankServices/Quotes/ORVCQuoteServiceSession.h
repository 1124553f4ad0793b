#pragma once
// The quote service's shared date formatter. The exchange-rate request itself runs in the service layer.

#include "platform/format/DateFormatter.h"

class ORVCQuoteServiceSession {
public:
    // ISO 8601 internet date and time with fractional seconds ("2021-03-01T12:00:00.250Z"), POSIX
    // locale, UTC. Made once; callers copy it before use, so records may be read on any thread.
    static const orv::DateFormatter& quoteServiceDateFormatter();
};
