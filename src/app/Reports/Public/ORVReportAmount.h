#pragma once
// A report amount: the figure, or none with the currency pairs that had no exchange rate into the
// report currency (ORVReportCurrencyConversion forms them; pages show them).
#include "platform/Decimal.h"

#include <QMetaType>
#include <QStringList>

#include <optional>

struct ORVReportAmount {
    std::optional<orv::Decimal> amount;
    // "EUR → USD", sorted, without duplicates; empty when the amount is available.
    QStringList missingCurrencyPairs;

    bool isAvailable() const { return amount.has_value(); }
    // The text beside an unavailable figure: "No exchange rate from EUR to USD" (one line a pair);
    // empty when the amount is available.
    QString unavailableReason() const;
    // The sum of two amounts; unavailable when either is, with both amounts' missing pairs.
    ORVReportAmount adding(const ORVReportAmount& other) const;
    bool operator==(const ORVReportAmount& other) const = default;
};
Q_DECLARE_METATYPE(ORVReportAmount)
