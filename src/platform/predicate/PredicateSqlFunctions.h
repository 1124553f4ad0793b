#pragma once
// SQL functions that compiled predicates call, registered on each connection that runs them,
// with the collation ORVDecimal that decimal columns are declared with (numeric, exact order):
//   orv_fold(text, options)                 case/diacritic folding as in memory (ICU)
//   orv_string_op(operator, options, a, b)  CONTAINS, BEGINSWITH, ENDSWITH, LIKE, MATCHES, IN on text
//   orv_string_value(x)                     stringValue of a stored number
//   orv_decimal_string(text)                canonical text (the stringValue) of a stored decimal
// Each answers NULL for a NULL argument. They run the same code as in-memory evaluation, so
// both paths agree.

#include "platform/Error.h"
#include "platform/ORVPlatformExport.h"

struct sqlite3;

namespace orv {

[[nodiscard]] ORV_PLATFORM_TESTS_EXPORT bool registerPredicateSqlFunctions(sqlite3* database, Error* error = nullptr);

} // namespace orv
