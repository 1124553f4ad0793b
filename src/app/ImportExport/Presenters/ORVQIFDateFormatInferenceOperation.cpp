/*
 * Gives the held bytes to the QIF parser in one call and stores the formats, the sample and the
 * error. The sample is stored before the outcome is tested, so a failed run may leave one too.
 */
#include "ImportExport/Presenters/ORVQIFDateFormatInferenceOperation.h"

#include "BankServices/QIF/ORVCQIFParser.h"

void ORVQIFDateFormatInferenceOperation::main()
{
    ORVCQIFParser parser;
    QString example;
    orv::Error error;
    const std::optional<QList<int>> formats = parser.possibleDateFormatsForData(m_QIFData, true, &example, &error);
    m_exampleDateString = example;
    if (formats) {
        m_inferredDateFormats = *formats;
        m_error = orv::Error();
    } else {
        m_inferredDateFormats.clear();
        // A failure always carries an error, so that success() tells the two apart.
        m_error = error.isNull() ? orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileReadCorruptFileError, QString()) : error;
    }
}
