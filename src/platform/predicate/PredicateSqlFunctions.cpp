/*
 * Adapts the in-memory predicate helpers to SQLite's callback interface and registers them on one
 * connection. The SQL function callbacks read their arguments as UTF-16 text or integers, hand the
 * work to the shared folding, operator and decimal code, and pass the answer back through the
 * context. Nothing is kept between calls. Registration has to run on a connection before a
 * statement that names these functions or the collation is prepared there.
 */
#include "platform/predicate/PredicateSqlFunctions.h"

#include "platform/predicate/DecimalText.h"
#include "platform/predicate/Predicate.h"
#include "platform/predicate/PredicateOperators.h"
#include "platform/predicate/PredicateValues.h"
#include "platform/predicate/StringFolding.h"

#include <sqlite3.h>

#include <cstring>

namespace orv {

namespace {
// The order of the two calls matters: text16 converts the value to UTF-16, and bytes16 then gives
// the size of that text in bytes, so 6 bytes become 3 QChars. The QString copies the characters,
// because SQLite owns the buffer.
QString textArgument(sqlite3_value* value)
{
    const auto* text = static_cast<const QChar*>(sqlite3_value_text16(value));
    return QString(text, sqlite3_value_bytes16(value) / qsizetype(sizeof(QChar)));
}

void resultText(sqlite3_context* context, const QString& text)
{
    // The length is in bytes, not characters. SQLITE_TRANSIENT makes SQLite copy the text at once,
    // which is needed because callers pass temporaries that are gone when the callback returns.
    sqlite3_result_text16(context, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
}

bool anyNull(int count, sqlite3_value** values)
{
    for (int i = 0; i < count; ++i) {
        if (sqlite3_value_type(values[i]) == SQLITE_NULL)
            return true;
    }
    return false;
}

void fold(sqlite3_context* context, int count, sqlite3_value** values)
{
    if (anyNull(count, values))
        return sqlite3_result_null(context);
    resultText(context, foldedString(textArgument(values[0]), unsigned(sqlite3_value_int(values[1]))));
}

void stringOperator(sqlite3_context* context, int count, sqlite3_value** values)
{
    if (anyNull(count, values))
        return sqlite3_result_null(context);
    const int type = sqlite3_value_int(values[0]);
    // The number comes from SQL, so it is range-checked before it is cast to the enum; this relies
    // on LessThan and Between being the first and last enumerators. The -1 tells SQLite to read
    // the message up to its terminator.
    if (type < int(PredicateOperatorType::LessThan) || type > int(PredicateOperatorType::Between))
        return sqlite3_result_error(context, "orv_string_op: unknown operator", -1);
    const bool result = applyPredicateOperator(PredicateOperatorType(type), textArgument(values[2]), textArgument(values[3]),
                                               unsigned(sqlite3_value_int(values[1])));
    sqlite3_result_int(context, result ? 1 : 0);
}

void decimalString(sqlite3_context* context, int count, sqlite3_value** values)
{
    if (anyNull(count, values))
        return sqlite3_result_null(context);
    const QString text = textArgument(values[0]);
    // Text that has no canonical decimal form, such as "NaN", is returned unchanged rather than as
    // NULL.
    resultText(context, canonicalDecimalText(text).value_or(text));
}

// Orders decimal texts by their numeric value, so that decimal columns and their indexes
// compare as numbers.
int compareDecimalCollation(void*, int leftLength, const void* left, int rightLength, const void* right)
{
    // The store writes canonical text, so equal numbers are mostly equal bytes.
    if (leftLength == rightLength && std::memcmp(left, right, size_t(leftLength)) == 0)
        return 0;
    // SQLite passes lengths in bytes and does not terminate the buffers, so both lengths must be
    // given. The UTF-8 decoding matches the encoding the collation is registered with.
    const QString a = QString::fromUtf8(static_cast<const char*>(left), leftLength);
    const QString b = QString::fromUtf8(static_cast<const char*>(right), rightLength);
    // Tests whether an order exists, not whether it is nonzero: "1.50" against "1.5" returns 0
    // here. "2" sorts before "10", which a byte comparison would reverse.
    if (const auto order = compareDecimalTexts(a, b))
        return *order;
    // Text that is no number (only "NaN" is ever stored) sorts before every number.
    const bool aNumber = compareDecimalTexts(a, a).has_value();
    // Comparing a text with itself gives a result only if it reads as a number, which tells the
    // two kinds apart.
    const bool bNumber = compareDecimalTexts(b, b).has_value();
    if (aNumber != bNumber)
        return aNumber ? 1 : -1;
    // Reached when neither text is a number. An index needs a consistent order for these too.
    return a.compare(b);
}

// Dispatches on the storage class of the value, so an integer 3 and a real 3.0 both give "3",
// while text passes through as it is.
void stringValue(sqlite3_context* context, int count, sqlite3_value** values)
{
    switch (sqlite3_value_type(values[0])) {
    case SQLITE_NULL:
        return sqlite3_result_null(context);
    case SQLITE_INTEGER:
        return resultText(context, stringValueOf(qlonglong(sqlite3_value_int64(values[0]))));
    case SQLITE_FLOAT:
        return resultText(context, stringValueOf(sqlite3_value_double(values[0])));
    default:
        return resultText(context, textArgument(values[0]));
    }
}
} // namespace

bool registerPredicateSqlFunctions(sqlite3* database, Error* error)
{
    struct Function {
        const char* name;
        int arguments;
        void (*call)(sqlite3_context*, int, sqlite3_value**);
    };
    // The argument counts are enforced by SQLite, which is why the callbacks index their values
    // without checking the count.
    static const Function functions[] = {
        {"orv_fold", 2, fold},
        {"orv_string_op", 4, stringOperator},
        {"orv_string_value", 1, stringValue},
        {"orv_decimal_string", 1, decimalString},
    };
    if (sqlite3_create_collation(database, "ORVDecimal", SQLITE_UTF8, nullptr, compareDecimalCollation) != SQLITE_OK)
        return setError(
            error,
            Error::make(ORVPredicateErrorDomain, ORVPredicateUnsupportedError,
                        QStringLiteral("Could not register the decimal collation: %1").arg(QString::fromUtf8(sqlite3_errmsg(database)))));
    for (const Function& f : functions) {
        // SQLITE_DETERMINISTIC promises the same answer for the same arguments, which lets SQLite
        // reuse results and accept the functions in indexes. The first failure ends the loop;
        // functions registered before it stay on the connection.
        const int rc = sqlite3_create_function_v2(database, f.name, f.arguments, SQLITE_UTF16 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                                  nullptr, f.call, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            return setError(error,
                            Error::make(ORVPredicateErrorDomain, ORVPredicateUnsupportedError,
                                        QStringLiteral("Could not register the SQL function %1: %2")
                                            .arg(QLatin1String(f.name), QString::fromUtf8(sqlite3_errmsg(database)))));
        }
    }
    return true;
}

} // namespace orv
