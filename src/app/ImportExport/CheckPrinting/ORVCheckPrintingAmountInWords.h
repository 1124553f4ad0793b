#pragma once
// The amount of a check written out in English words, the cents as a fraction of 100
// (" One Thousand Two Hundred Thirty Four and 56/100"). Every word and the final format are looked
// up for translation; the joining formats are not.
//
// The words and the cents come from one value: the amount rounded to cents (half away from zero),
// its whole part held in 64 bits, so a rounding that carries into the whole part (1.996) reads
// " Two and 00/100". Empty words keep their blanks, so round numbers keep double blanks and every
// result but "Zero" begins with a blank: the printed stock is laid out for that text.
#include "platform/Decimal.h"

#include <QString>

struct ORVCheckPrintingAmountInWords {
    // The amount in words; negative amounts give the words of their absolute value; an amount that
    // rounds to zero cents gives "Zero". A whole part beyond 64 bits gives the empty text.
    static QString writtenStringFromValue(const orv::Decimal& value);
    // The words of one group of three digits (1 to 999).
    static QString convertLessThanOneThousand(int group);
    // 1 "Thousand" to 6 "Quintillion"; null for any other value.
    static QString stringForLargeAmount(int scale);
    // 0 the empty text, 1 "Ten" to 9 "Ninety"; null for any other value.
    static QString stringForTensDigit(int digit);
    // 0 the empty text, 1 "One" to 19 "Nineteen"; null for any other value.
    static QString stringForSingleDigit(int number);
};
