#pragma once
// Dictionary copies with entries added or removed, and the conversion between dictionaries and
// URL query strings used to build and read request URLs.

#include "Foundation/ORVFoundationExport.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

// A copy of the receiver with the other dictionary's entries added; its values win on equal keys.
ORV_FOUNDATION_EXPORT QVariantMap orvfDictionaryByAddingContentsOfDictionary(const QVariantMap& receiver, const QVariantMap& other);
// A copy of the receiver without the given keys.
ORV_FOUNDATION_TESTS_EXPORT QVariantMap orvfDictionaryByRemovingObjectsForKeys(const QVariantMap& receiver, const QStringList& keys);

// Reads "a=1&b=x%20y&a=2": parts split at "&", key and value at the first "=", both
// percent-decoded ("+" stays a plus sign). Parts without "=", and parts whose key or value is not
// well-formed percent-encoded UTF-8, are skipped. A repeated key collects its distinct values in a
// QSet<QString>; a key seen once holds its QString.
ORV_FOUNDATION_TESTS_EXPORT QVariantMap orvfDictionaryWithURLQueryString(const QString& query);

// Query-string options.
enum ORVFURLQueryStringOption : qint32 {
    // "+" is percent-encoded. (Every character outside the RFC 3986 unreserved set is encoded
    // anyway, so this only states the caller's intent.)
    ORVFURLQueryStringEncodePlus = 1,
    // A list or set value is written as one pair, its elements joined by "," (the joining commas
    // are not encoded, commas inside elements are).
    ORVFURLQueryStringJoinListsWithComma = 2,
};

// The receiver as a query string, keys in plain text order. Keys and values are percent-encoded
// outside the RFC 3986 unreserved characters (letters, digits, "-", ".", "_", "~"), so "&", "="
// and "+" inside them never split or change the query. Text values give one pair; bytes are
// written as their UTF-8 text (bytes that are not UTF-8 are percent-encoded as they are); a list
// or set gives one pair per element; values of any other kind (numbers, dates) are left out
// together with their key.
ORV_FOUNDATION_EXPORT QString orvfURLQueryString(const QVariantMap& receiver);
ORV_FOUNDATION_EXPORT QString orvfURLQueryStringWithOptions(const QVariantMap& receiver, qint32 options);
