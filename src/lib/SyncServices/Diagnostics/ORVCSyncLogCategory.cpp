/*
 * Defines the logging category that the library's messages go through.
 */
#include "SyncServices/Diagnostics/ORVCSyncLogCategory.h"

Q_LOGGING_CATEGORY(orvSyncServicesLog, "orv.syncservices")
