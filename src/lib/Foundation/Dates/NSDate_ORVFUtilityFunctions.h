#pragma once
// Ordering predicates on dates: each compares the receiver with the argument.

#include "platform/Date.h"

inline bool orvfIsBefore(orv::Date receiver, orv::Date other)
{
    return receiver < other;
}

inline bool orvfIsOnOrBefore(orv::Date receiver, orv::Date other)
{
    return !(receiver > other);
}

inline bool orvfIsAfter(orv::Date receiver, orv::Date other)
{
    return receiver > other;
}

inline bool orvfIsOnOrAfter(orv::Date receiver, orv::Date other)
{
    return !(receiver < other);
}
