#include "ImportExport/Presenters/ORVDateInferenceFormatOperation.h"

#include "Foundation/Formatters/ORVFDateFormatInferenceEngine.h"

void ORVDateInferenceFormatOperation::main()
{
    ORVFDateFormatInferenceEngine engine;
    for (const QString& dateString : m_dateStrings) {
        if (isCancelled())
            return;
        // A cell that is no date leaves the engine as it was.
        (void)engine.processDateString(dateString);
    }
    m_possibleDateFormats = engine.possibleDateFormats();
}
