/*
 * Flips the sign of a whole number in both directions, 5 to -5 and back, using the date range
 * editing's own field parser.
 */
#include "ReportEditors/Presenters/ORVNegateIntegerNumberTransformer.h"

#include "ReportEditors/Presenters/ORVReportDateRangeCustomIntervalSummary.h"

#include <QCoreApplication>

void ORVNegateIntegerNumberTransformer::registerTransformer()
{
    ORVCLayoutValueTransformer::registerTransformer(name(), std::make_shared<ORVNegateIntegerNumberTransformer>());
}

QVariant ORVNegateIntegerNumberTransformer::transformedValue(const QVariant& value) const
{
    std::optional<qint64> number;
    // Parsing can succeed without a number, as for an empty field; that and a failed parse both
    // give an invalid QVariant here.
    if (!ORVReportDateRangeEditing::integerFromFieldValue(value, &number) || !number)
        return {};
    return QVariant::fromValue<qint64>(-*number);
}

bool ORVNegateIntegerNumberTransformer::reverseTransformedValue(const QVariant& value, QVariant* result, orv::Error* error) const
{
    std::optional<qint64> number;
    // Only a failed parse is refused, and `result` then stays untouched. A successful parse
    // without a number passes and gives an invalid QVariant, so a field can be cleared.
    if (!ORVReportDateRangeEditing::integerFromFieldValue(value, &number)) {
        if (error)
            *error = orv::Error::make(orv::NSCocoaErrorDomain, ORVReportDateRangeEditing::valueTooSmallCode,
                                      QCoreApplication::translate("text", "Please enter a whole number."));
        return false;
    }
    if (result)
        *result = number ? QVariant::fromValue<qint64>(-*number) : QVariant();
    return true;
}
