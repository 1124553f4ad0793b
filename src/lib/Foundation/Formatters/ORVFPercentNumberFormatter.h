#pragma once
// The formatter of percentage fields: shows and reads percentages (at most three fraction
// digits) and also reads a percentage typed without the percent sign ("12" is 0.12).

#include "Foundation/ORVFoundationExport.h"
#include "platform/format/NumberFormatter.h"

class ORV_FOUNDATION_EXPORT ORVFPercentNumberFormatter : public orv::NumberFormatter {
public:
    ORVFPercentNumberFormatter();

    // Percentages shown for reading rather than typing (a share, a gain, a savings rate): one
    // decimal at most, as a person reads them ("20.6%", not "20.579%"; "5%").
    static const orv::NumberFormatter& readingFormatter();

    // As ORVFNumberFormatter: a localised format takes the current locale's separators.
    void awakeFromNib();

    // The platform's parse; when it fails on a text without "%", once more with the percent sign
    // added where and as the locale writes it. The retry reads a copy, so the caller's range is left as it was; a
    // failure hands back the last attempt's error.
    [[nodiscard]] bool getObjectValue(QVariant* value, const QString& text, orv::TextRange* range = nullptr,
                                      orv::Error* error = nullptr) const override;
};
