#include "Foundation/Formatters/ORVFNumberFormatterOperator.h"

#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"
#include "platform/Decimal.h"

namespace {

bool isDecimal(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<orv::Decimal>();
}

ORVFAmount amountOf(const QVariant& value)
{
    return value.value<orv::Decimal>();
}

// The operation on two decimals with the default behaviour; an arithmetic error (overflow and
// the like) answers nothing and reports its reason.
QVariant decimalResult(qint32 type, const QVariant& left, const QVariant& right, orv::Error* error)
{
    const ORVFAmount a = amountOf(left);
    const ORVFAmount b = amountOf(right);
    orv::Error arithmetic;
    ORVFAmount result;
    switch (type) {
    case ORVFNumberFormatterOperatorAdd:
        result = orvfDecimalNumberByAdding(a, b, nullptr, &arithmetic);
        break;
    case ORVFNumberFormatterOperatorSubtract:
        result = orvfDecimalNumberBySubtracting(a, b, nullptr, &arithmetic);
        break;
    case ORVFNumberFormatterOperatorMultiply:
        result = orvfDecimalNumberByMultiplyingBy(a, b, nullptr, &arithmetic);
        break;
    case ORVFNumberFormatterOperatorDivide:
        if (orvfIsZero(b))
            return {};
        result = orvfDecimalNumberByDividingBy(a, b, nullptr, &arithmetic);
        break;
    default:
        return {};
    }
    if (!result || result->isNaN()) {
        if (error) {
            *error = orv::Error(orv::NSCocoaErrorDomain, 2048);
            error->setUserInfoValue(orv::NSLocalizedDescriptionKey, arithmetic.localizedDescription());
        }
        return {};
    }
    return QVariant::fromValue(*result);
}

double doubleOf(const QVariant& value)
{
    return isDecimal(value) ? value.value<orv::Decimal>().toDouble() : value.toDouble();
}

QVariant doubleResult(qint32 type, const QVariant& left, const QVariant& right)
{
    const double a = doubleOf(left);
    const double b = doubleOf(right);
    switch (type) {
    case ORVFNumberFormatterOperatorAdd:
        return a + b;
    case ORVFNumberFormatterOperatorSubtract:
        return a - b;
    case ORVFNumberFormatterOperatorMultiply:
        return a * b;
    case ORVFNumberFormatterOperatorDivide:
        return b == 0 ? QVariant() : QVariant(a / b);
    default:
        return {};
    }
}

} // namespace

ORVFNumberFormatterOperator::ORVFNumberFormatterOperator(qint32 type) : m_type(type) {}

ORVFNumberFormatterOperator ORVFNumberFormatterOperator::prefixSign()
{
    ORVFNumberFormatterOperator sign(ORVFNumberFormatterOperatorMultiply);
    sign.m_prefixSign = true;
    return sign;
}

qint32 ORVFNumberFormatterOperator::precedence() const
{
    return m_prefixSign ? ORVFNumberFormatterOperatorGroup + 1 : m_type;
}

int ORVFNumberFormatterOperator::numberOfOpperands() const
{
    return m_type == ORVFNumberFormatterOperatorGroup ? 1 : 2;
}

QVariant ORVFNumberFormatterOperator::defaultOpperand(bool decimals) const
{
    switch (m_type) {
    case ORVFNumberFormatterOperatorAdd:
    case ORVFNumberFormatterOperatorSubtract:
        return decimals ? QVariant::fromValue(orv::Decimal::zero()) : QVariant(0.0);
    case ORVFNumberFormatterOperatorMultiply:
        return decimals ? QVariant::fromValue(orv::Decimal::one()) : QVariant(1.0);
    default:
        return {};
    }
}

QVariant ORVFNumberFormatterOperator::numberByPerformingOperationLeft(const QVariant& left, const QVariant& right, orv::Error* error) const
{
    if (m_type == ORVFNumberFormatterOperatorGroup)
        return left.isValid() ? left : right;
    if (!left.isValid() || !right.isValid())
        return {};
    if (isDecimal(left) && isDecimal(right))
        return decimalResult(m_type, left, right, error);
    return doubleResult(m_type, left, right);
}
