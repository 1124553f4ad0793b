/*
 * Defines the logging category object that the header only declares.
 */
#include "Shell/Public/ORVApplicationLogCategory.h"

Q_LOGGING_CATEGORY(orvApplicationLog, "orv.app")
