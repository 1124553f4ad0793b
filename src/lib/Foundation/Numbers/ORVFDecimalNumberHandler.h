#pragma once
// ORVFDecimalNumberHandler: a storable rounding-and-error behaviour for decimal arithmetic. The
// currency model uses it for the scale of amounts in a currency. Immutable; see
// ORVFMutableDecimalNumberHandler for the variant with setters.

#include "Foundation/ORVFoundationExport.h"
#include "platform/DecimalBehavior.h"

#include <QVariantMap>

#include <memory>

class ORVFMutableDecimalNumberHandler;

// What the handler does about one kind of arithmetic error. Any other value acts as Raise.
enum ORVFDecimalNumberBehavior : qint32 {
    ORVFDecimalNumberBehaviorRaise = 0,
    ORVFDecimalNumberBehaviorReturnNil = 1, // keep the result the operation computed
    ORVFDecimalNumberBehaviorReturnZero = 2,
};

class ORV_FOUNDATION_EXPORT ORVFDecimalNumberHandler : public orv::DecimalBehavior,
                                                       public std::enable_shared_from_this<ORVFDecimalNumberHandler> {
public:
    ORVFDecimalNumberHandler(quint64 roundingMode, qint16 scale, qint32 exactnessBehavior, qint32 overflowBehavior,
                             qint32 underflowBehavior, qint32 divideByZeroBehavior);
    static std::shared_ptr<ORVFDecimalNumberHandler> decimalNumberHandlerWithRoundingMode(quint64 roundingMode, qint16 scale,
                                                                                          qint32 exactnessBehavior, qint32 overflowBehavior,
                                                                                          qint32 underflowBehavior,
                                                                                          qint32 divideByZeroBehavior);

    // The stored rounding mode; a value outside 0...3 rounds plainly.
    orv::RoundingMode roundingMode() const override;
    quint64 storedRoundingMode() const { return m_roundingMode; }
    qint16 scale() const override { return m_decimalScale; }
    qint32 exactnessBehavior() const { return m_exactnessBehavior; }
    qint32 overflowBehavior() const { return m_overflowBehavior; }
    qint32 underflowBehavior() const { return m_underflowBehavior; }
    qint32 divideByZeroBehavior() const { return m_divideByZeroBehavior; }

    // The error dispatch: the code for the error kind decides; 1 keeps the computed result, 2
    // answers zero, anything else (and an unknown kind) raises "The error was <kind> for left=<a>
    // and right=<b>".
    orv::DecimalErrorAnswer answerForError(orv::CalculationError error, const orv::Decimal& left, const orv::Decimal& right) const override;

    // Keyed archiving: "roundingMode" and "decimalScale" as integers, the four behaviour codes as
    // 32-bit integers under "exactnessBehavior", "overflowBehavior", "underflowBehavior" and
    // "divideByZeroBehavior". Missing keys read as 0.
    void encodeWithCoder(QVariantMap& coder) const;
    static std::shared_ptr<ORVFDecimalNumberHandler> initWithCoder(const QVariantMap& coder);

    // An immutable handler copies as itself; a mutable one as a new immutable handler.
    virtual std::shared_ptr<ORVFDecimalNumberHandler> copy() const;
    std::shared_ptr<ORVFMutableDecimalNumberHandler> mutableCopy() const;

protected:
    quint64 m_roundingMode = 0;
    qint16 m_decimalScale = 0;
    qint32 m_exactnessBehavior = 0;
    qint32 m_overflowBehavior = 0;
    qint32 m_underflowBehavior = 0;
    qint32 m_divideByZeroBehavior = 0;
};
