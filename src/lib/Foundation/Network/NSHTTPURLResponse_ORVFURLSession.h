#pragma once
// The Last-Modified header of an HTTP response as a date.

#include "Foundation/Network/URLResponse.h"
#include "Foundation/ORVFoundationExport.h"

#include <QDateTime>

#include <optional>

// The "Last-Modified" header in its HTTP form ("Tue, 15 Nov 1994 08:12:31 GMT") as a UTC
// date; empty when the header is missing or cannot be read.
ORV_FOUNDATION_TESTS_EXPORT std::optional<QDateTime> orvfLastModifiedDate(const orv::URLResponse& response);
