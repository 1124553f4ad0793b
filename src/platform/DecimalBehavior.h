#pragma once
// orv::DecimalBehavior: how decimal arithmetic rounds and what it does about its errors.
//
// An operation computes its exact result, rounds it once (to 38 digits and to scale() fraction
// digits with roundingMode()) and, when it met an error, asks answerForError(): keep the result
// it computed, replace it by a given value, or raise. Raising never unwinds: the operation
// gives not-a-number, logs the reason and fills the caller's error.

#include "platform/Decimal.h"
#include "platform/ORVPlatformExport.h"

#include <QString>

namespace orv {

struct DecimalErrorAnswer {
    enum class Kind {
        KeepResult,
        Replace,
        Raise
    };

    Kind kind = Kind::Raise;
    Decimal replacement;
    QString reason; // for Raise: the text logged and put into the error

    static DecimalErrorAnswer keepResult() { return {Kind::KeepResult, {}, {}}; }
    static DecimalErrorAnswer replaceBy(const Decimal& value) { return {Kind::Replace, value, {}}; }
    static DecimalErrorAnswer raise(const QString& reason) { return {Kind::Raise, {}, reason}; }
};

class ORV_PLATFORM_EXPORT DecimalBehavior {
public:
    virtual ~DecimalBehavior();

    virtual RoundingMode roundingMode() const = 0;
    // Fraction digits results are rounded to; Decimal::NoScale for none.
    virtual qint16 scale() const = 0;
    virtual DecimalErrorAnswer answerForError(CalculationError error, const Decimal& left, const Decimal& right) const = 0;

    // Plain rounding, no scale; loss of precision keeps the result, every other error raises.
    static const DecimalBehavior& defaultBehavior();

    // The reason text of a raised error: "The error was <kind> for left=<a> and right=<b>".
    static QString raiseReason(CalculationError error, const Decimal& left, const Decimal& right);
};

} // namespace orv
