#pragma once
// The maker of the report-setup assistant's session, lent by the report editors when they
// register (the shell may not include them); without it the window's new-report command is off.
// Main thread only.
#include <functional>
#include <memory>

class ORVCAccountingContext;
class ORVDocument;
class ORVMAssistantSession;

// A session for the document over the writable context its answers and the created report go into.
using ORVReportSetupSessionMaker =
    std::function<std::shared_ptr<ORVMAssistantSession>(ORVDocument* document, const std::shared_ptr<ORVCAccountingContext>& context)>;

// The one lent maker of the program (an inline function's static is one object in the program).
inline ORVReportSetupSessionMaker& orvReportSetupSessionMakerStorage()
{
    static ORVReportSetupSessionMaker maker;
    return maker;
}

inline const ORVReportSetupSessionMaker& orvReportSetupSessionMaker()
{
    return orvReportSetupSessionMakerStorage();
}

// An empty maker takes it back.
inline void orvSetReportSetupSessionMaker(ORVReportSetupSessionMaker maker)
{
    orvReportSetupSessionMakerStorage() = std::move(maker);
}
