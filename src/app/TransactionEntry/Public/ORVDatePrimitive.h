#pragma once
// Re-exposed for other modules' elements that draw a date badge of their own.
#include "TransactionEntry/Views/ORVDatePrimitive.h"
