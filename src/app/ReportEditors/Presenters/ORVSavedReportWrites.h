#pragma once
// How the report editor saves a saved report's definition: inserted or updated in a writing context
// of the page's write access and committed through it ("Edit Report"), so that a read-only or
// closed document refuses in the write path's words and a failure leaves nothing staged. Main
// thread.
#include "platform/Error.h"

#include <memory>

class ORVCAccountingReportDefinition;
class ORVPageWriteAccess;

namespace ORVSavedReportWrites {
// Null on success, else the reason in words.
[[nodiscard]] orv::Error storeDefinition(const ORVPageWriteAccess& access,
                                         const std::shared_ptr<ORVCAccountingReportDefinition>& definition);
} // namespace ORVSavedReportWrites
