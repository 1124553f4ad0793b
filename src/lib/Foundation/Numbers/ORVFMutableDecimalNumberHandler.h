#pragma once
// ORVFMutableDecimalNumberHandler: the decimal behaviour with a setter for each field. Not safe to
// change while another thread computes with it.

#include "Foundation/Numbers/ORVFDecimalNumberHandler.h"
#include "Foundation/ORVFoundationExport.h"

class ORV_FOUNDATION_TESTS_EXPORT ORVFMutableDecimalNumberHandler : public ORVFDecimalNumberHandler {
public:
    using ORVFDecimalNumberHandler::ORVFDecimalNumberHandler;

    void setScale(qint16 scale) { m_decimalScale = scale; }
    void setRoundingMode(quint64 roundingMode) { m_roundingMode = roundingMode; }
    void setExactnessBehavior(qint32 behavior) { m_exactnessBehavior = behavior; }
    void setOverflowBehavior(qint32 behavior) { m_overflowBehavior = behavior; }
    void setUnderflowBehavior(qint32 behavior) { m_underflowBehavior = behavior; }
    void setDivideByZeroBehavior(qint32 behavior) { m_divideByZeroBehavior = behavior; }

    // A new immutable handler with the current values.
    std::shared_ptr<ORVFDecimalNumberHandler> copy() const override;
};
