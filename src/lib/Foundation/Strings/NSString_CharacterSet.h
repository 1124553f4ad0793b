#pragma once
// Character-set operations on text: stripping, finding whole runs of set characters, and
// testing that a text is made only of them. Positions count UTF-16 code units.

#include "Foundation/ORVFoundationExport.h"
#include "Foundation/Strings/ORVFCharacterSet.h"
#include "Foundation/Strings/ORVFRange.h"

#include <QString>

// A copy of the receiver without any code unit that belongs to the set.
ORV_FOUNDATION_EXPORT QString orvfStringByStrippingCharatersInSet(const QString& receiver, const ORVFCharacterSet& set);

// The whole run of set characters at the first match inside `range`, searching forward or, with
// ORVFBackwardsSearch, from the end; ORVFAnchoredSearch requires the match to touch the end the
// search starts from. Not found when nothing in the range matches. The answer lies inside `range`.
ORV_FOUNDATION_TESTS_EXPORT ORVFRange orvfFullRangeOfCharactersFromSet(const QString& receiver, const ORVFCharacterSet& set,
                                                                       unsigned options, ORVFRange range);

// True when the receiver is not empty and every code unit belongs to the set.
ORV_FOUNDATION_TESTS_EXPORT bool orvfComposedEntirelyOfCharactersFromSet(const QString& receiver, const ORVFCharacterSet& set);
