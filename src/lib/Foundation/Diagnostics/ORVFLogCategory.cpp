/*
 * Holds the single definition of the logging category that the header declares.
 */
#include "Foundation/Diagnostics/ORVFLogCategory.h"

Q_LOGGING_CATEGORY(orvFoundationLog, "orv.foundation")
