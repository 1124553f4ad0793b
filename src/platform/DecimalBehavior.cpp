/*
 * Supplies the rounding and error rules for arithmetic called without a behaviour, plus the text
 * that explains a raised error.
 */
#include "platform/DecimalBehavior.h"

namespace orv {

namespace {

class DefaultDecimalBehavior final : public DecimalBehavior {
public:
    RoundingMode roundingMode() const override { return RoundingMode::Plain; }
    qint16 scale() const override { return Decimal::NoScale; }
    DecimalErrorAnswer answerForError(CalculationError error, const Decimal& left, const Decimal& right) const override
    {
        if (error == CalculationError::LossOfPrecision)
            return DecimalErrorAnswer::keepResult();
        return DecimalErrorAnswer::raise(raiseReason(error, left, right));
    }
};

} // namespace

DecimalBehavior::~DecimalBehavior() = default;

const DecimalBehavior& DecimalBehavior::defaultBehavior()
{
    // Built once, on the first call; having no fields, it can be shared between threads.
    static const DefaultDecimalBehavior behavior;
    return behavior;
}

QString DecimalBehavior::raiseReason(CalculationError error, const Decimal& left, const Decimal& right)
{
    // The kind prints as its number: DivideByZero with 1 and 0 gives "The error was 4 for left=1
    // and right=0".
    return QStringLiteral("The error was %1 for left=%2 and right=%3").arg(quint64(error)).arg(left.toString(), right.toString());
}

} // namespace orv
