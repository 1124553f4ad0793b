#pragma once
// The report-setup assistant's door: its step classes and actions, registered once when the
// module registers, and its session, which the window's new-report command gets through the
// application environment.
#include <memory>

class ORVCAccountingContext;
class ORVDocument;
class ORVMAssistantSession;

void orvRegisterReportSetupAssistant();

// A session of the "report-setup" resources with the document and the writable context set and
// new working data.
std::shared_ptr<ORVMAssistantSession> orvSessionForReportSetUp(ORVDocument* document,
                                                               const std::shared_ptr<ORVCAccountingContext>& context);
