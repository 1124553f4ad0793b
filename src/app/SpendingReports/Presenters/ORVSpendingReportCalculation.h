#pragma once
// One refresh's calculation of a spending report page: the operation to queue and whether the
// report compares with another period.
#include <memory>

namespace orv {
class Operation;
} // namespace orv

struct ORVSpendingReportCalculation {
    std::shared_ptr<orv::Operation> operation;
    bool calculateComparisonAmounts = false;
};
