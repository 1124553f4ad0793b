#pragma once
// ORVCAccountingLoanFee: one fee charged with every loan payment, booked to a category (or
// account) named by its unique ID. A plain value; either field may be missing.

#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"

#include <QList>
#include <QString>

struct ORVCAccountingLoanFee {
    QString categoryID;
    ORVFAmount amount;

    friend bool operator==(const ORVCAccountingLoanFee&, const ORVCAccountingLoanFee&) = default;
};

using ORVCAccountingLoanFeeList = QList<ORVCAccountingLoanFee>;
