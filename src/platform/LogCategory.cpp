/*
 * Defines the category object that the header's declaration only announces.
 */
#include "platform/LogCategory.h"

Q_LOGGING_CATEGORY(orvPlatformLog, "orv.platform")
