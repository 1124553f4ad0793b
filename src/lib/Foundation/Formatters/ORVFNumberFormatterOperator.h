#pragma once
// One operator of an amount expression typed into a number field ("12.50*3", "[100-20]/4").
//
// The code orders the binary operators for precedence: a pending operator is applied before a
// new one when its code is at least the new one's. A sign typed right after another operator or
// an opening bracket ("5*-2") is a prefix sign: it binds its operand before any binary operator.

#include "Foundation/ORVFoundationExport.h"
#include "platform/Error.h"

#include <QVariant>

enum ORVFNumberFormatterOperatorType : qint32 {
    ORVFNumberFormatterOperatorAdd = 0,
    ORVFNumberFormatterOperatorSubtract = 1,
    ORVFNumberFormatterOperatorMultiply = 2,
    ORVFNumberFormatterOperatorDivide = 3,
    ORVFNumberFormatterOperatorGroup = 4,
};

class ORV_FOUNDATION_TESTS_EXPORT ORVFNumberFormatterOperator {
public:
    explicit ORVFNumberFormatterOperator(qint32 type);
    // A prefix sign: the multiplication of its operand by the +1 or -1 pushed before it, binding
    // tighter than every binary operator.
    static ORVFNumberFormatterOperator prefixSign();

    qint32 type() const { return m_type; }
    bool isPrefixSign() const { return m_prefixSign; }
    // The rank that decides which pending operator is applied first.
    qint32 precedence() const;
    // 1 for a group, else 2.
    int numberOfOpperands() const;
    // The left operand assumed when none was typed: zero for + and -, one for *, none for / and [.
    // Decimal numbers when `decimals`, doubles otherwise.
    QVariant defaultOpperand(bool decimals) const;
    // Applies the operator; an invalid variant when it cannot (a missing operand, a division by
    // zero, an arithmetic error, which also fills the error with code 2048).
    [[nodiscard]] QVariant numberByPerformingOperationLeft(const QVariant& left, const QVariant& right, orv::Error* error = nullptr) const;

private:
    qint32 m_type;
    bool m_prefixSign = false;
};
