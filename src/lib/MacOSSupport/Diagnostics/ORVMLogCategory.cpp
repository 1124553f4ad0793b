/*
 * Defines the category object; no threshold is named, so debug messages start enabled.
 */
#include "MacOSSupport/Diagnostics/ORVMLogCategory.h"

Q_LOGGING_CATEGORY(orvMacOSSupportLog, "orv.macossupport")
