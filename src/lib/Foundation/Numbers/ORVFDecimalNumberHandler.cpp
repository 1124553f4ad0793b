/*
 * Holds six plain integers and gives them meaning when asked: roundingMode() turns the stored mode
 * into an enum, and answerForError() turns a behaviour code into an answer. The constructor, the
 * archive methods and the copies pass the integers on unchecked, so an unknown mode or code
 * survives a round trip and still gets its fallback on use. Reading an archive goes back through
 * the factory method. copy() shares the same object, while mutableCopy() builds an independent
 * one.
 */
#include "Foundation/Numbers/ORVFDecimalNumberHandler.h"

#include "Foundation/Numbers/ORVFMutableDecimalNumberHandler.h"

ORVFDecimalNumberHandler::ORVFDecimalNumberHandler(quint64 roundingMode, qint16 scale, qint32 exactnessBehavior, qint32 overflowBehavior,
                                                   qint32 underflowBehavior, qint32 divideByZeroBehavior)
    : m_roundingMode(roundingMode), m_decimalScale(scale), m_exactnessBehavior(exactnessBehavior), m_overflowBehavior(overflowBehavior),
      m_underflowBehavior(underflowBehavior), m_divideByZeroBehavior(divideByZeroBehavior)
{
}

std::shared_ptr<ORVFDecimalNumberHandler> ORVFDecimalNumberHandler::decimalNumberHandlerWithRoundingMode(quint64 roundingMode, qint16 scale,
                                                                                                         qint32 exactnessBehavior,
                                                                                                         qint32 overflowBehavior,
                                                                                                         qint32 underflowBehavior,
                                                                                                         qint32 divideByZeroBehavior)
{
    // Shared ownership is a precondition of copy(), which calls shared_from_this().
    return std::make_shared<ORVFDecimalNumberHandler>(roundingMode, scale, exactnessBehavior, overflowBehavior, underflowBehavior,
                                                      divideByZeroBehavior);
}

orv::RoundingMode ORVFDecimalNumberHandler::roundingMode() const
{
    // A stored 7 answers Plain here, while storedRoundingMode() and the archive still give 7.
    return m_roundingMode <= 3 ? orv::RoundingMode(m_roundingMode) : orv::RoundingMode::Plain;
}

orv::DecimalErrorAnswer ORVFDecimalNumberHandler::answerForError(orv::CalculationError error, const orv::Decimal& left,
                                                                 const orv::Decimal& right) const
{
    // This start value serves the default branch: an unknown error kind raises whatever the four
    // codes say.
    qint32 code = ORVFDecimalNumberBehaviorRaise;
    switch (error) {
    case orv::CalculationError::LossOfPrecision:
        code = m_exactnessBehavior;
        break;
    case orv::CalculationError::Underflow:
        code = m_underflowBehavior;
        break;
    case orv::CalculationError::Overflow:
        code = m_overflowBehavior;
        break;
    case orv::CalculationError::DivideByZero:
        code = m_divideByZeroBehavior;
        break;
    default:
        break;
    }
    if (code == ORVFDecimalNumberBehaviorReturnNil)
        return orv::DecimalErrorAnswer::keepResult();
    // With an overflow code of 2, an overflow is answered by zero; a code of 5 matches neither
    // test and falls through to the raise.
    if (code == ORVFDecimalNumberBehaviorReturnZero)
        return orv::DecimalErrorAnswer::replaceBy(orv::Decimal());
    return orv::DecimalErrorAnswer::raise(raiseReason(error, left, right));
}

void ORVFDecimalNumberHandler::encodeWithCoder(QVariantMap& coder) const
{
    coder.insert(QStringLiteral("roundingMode"), qint64(m_roundingMode));
    coder.insert(QStringLiteral("decimalScale"), qint64(m_decimalScale));
    coder.insert(QStringLiteral("exactnessBehavior"), m_exactnessBehavior);
    coder.insert(QStringLiteral("overflowBehavior"), m_overflowBehavior);
    coder.insert(QStringLiteral("underflowBehavior"), m_underflowBehavior);
    coder.insert(QStringLiteral("divideByZeroBehavior"), m_divideByZeroBehavior);
}

std::shared_ptr<ORVFDecimalNumberHandler> ORVFDecimalNumberHandler::initWithCoder(const QVariantMap& coder)
{
    // An absent key gives an invalid QVariant, which converts to 0, so an empty map yields scale 0
    // and Raise for the four error kinds.
    const auto int32 = [&coder](const char* key) { return qint32(coder.value(QLatin1String(key)).toInt()); };
    return decimalNumberHandlerWithRoundingMode(
        coder.value(QStringLiteral("roundingMode")).toULongLong(), qint16(coder.value(QStringLiteral("decimalScale")).toLongLong()),
        int32("exactnessBehavior"), int32("overflowBehavior"), int32("underflowBehavior"), int32("divideByZeroBehavior"));
}

std::shared_ptr<ORVFDecimalNumberHandler> ORVFDecimalNumberHandler::copy() const
{
    // In a const method shared_from_this() gives a pointer to const, hence the cast. On a handler
    // that no shared_ptr owns it throws std::bad_weak_ptr.
    return std::const_pointer_cast<ORVFDecimalNumberHandler>(shared_from_this());
}

std::shared_ptr<ORVFMutableDecimalNumberHandler> ORVFDecimalNumberHandler::mutableCopy() const
{
    // The raw m_roundingMode is passed, not roundingMode(), which would turn an unknown mode into
    // Plain for good.
    return std::make_shared<ORVFMutableDecimalNumberHandler>(m_roundingMode, m_decimalScale, m_exactnessBehavior, m_overflowBehavior,
                                                             m_underflowBehavior, m_divideByZeroBehavior);
}
