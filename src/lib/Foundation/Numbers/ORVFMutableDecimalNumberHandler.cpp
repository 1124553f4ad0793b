/*
 * Builds a separate base-class handler from the current fields, so later setter calls do not reach
 * the copy.
 */
#include "Foundation/Numbers/ORVFMutableDecimalNumberHandler.h"

std::shared_ptr<ORVFDecimalNumberHandler> ORVFMutableDecimalNumberHandler::copy() const
{
    return std::make_shared<ORVFDecimalNumberHandler>(m_roundingMode, m_decimalScale, m_exactnessBehavior, m_overflowBehavior,
                                                      m_underflowBehavior, m_divideByZeroBehavior);
}
