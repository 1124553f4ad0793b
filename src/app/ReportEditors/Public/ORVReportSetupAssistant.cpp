/*
 * Registers the step classes and shared actions of the report setup, and creates its sessions.
 * Each step class is stored under the name an instance reports, with a factory that builds the
 * step from a parameter map. A session is found by resource name and then given its document,
 * accounting context and a new configuration data object.
 */
#include "ReportEditors/Public/ORVReportSetupAssistant.h"

#include "ReportEditors/Controllers/ORVReportSetupActions.h"
#include "ReportEditors/Controllers/ORVReportSetupFilterSteps.h"
#include "ReportEditors/Controllers/ORVReportSetupQuestionSteps.h"
#include "ReportEditors/Controllers/ORVReportSetupSteps.h"
#include "ReportEditors/Presenters/ORVReportConfigurationSessionData.h"
#include "Shell/Public/ORVAssistantSessionData.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

namespace {

const QString reportSetupResource = QStringLiteral("report-setup");

// The name comes from a temporary instance, so a step type must be constructible from an empty
// map. A name already registered is passed over, which lets the registration run again without
// replacing a factory.
template <typename Step>
void reportSetupRegisterStep()
{
    const QString name = Step(QVariantMap()).className();
    if (!ORVMAssistantStep::hasStepClass(name))
        ORVMAssistantStep::registerStepClass(name, [](const QVariantMap& params) { return std::make_shared<Step>(params); });
}

} // namespace

void orvRegisterReportSetupAssistant()
{
    reportSetupRegisterStep<ORVReportTypeStep>();
    reportSetupRegisterStep<ORVReportDateRangeStep>();
    reportSetupRegisterStep<ORVReportDateComparisonStep>();
    reportSetupRegisterStep<ORVReportSourceAccountsStep>();
    reportSetupRegisterStep<ORVReportDestinationAccountsStep>();
    reportSetupRegisterStep<ORVReportUncategorizedStep>();
    reportSetupRegisterStep<ORVReportTagStep>();
    reportSetupRegisterStep<ORVReportTransactionOptionsStep>();
    reportSetupRegisterStep<ORVReportNameCurrencyStep>();
    // A name another feature holds is refused and logged by the registration itself.
    (void)ORVMAssistantActionStep::registerSharedStepActions(QStringLiteral("the report setup assistant"),
                                                             ORVReportSetupActions::actions());
}

std::shared_ptr<ORVMAssistantSession> orvSessionForReportSetUp(ORVDocument* document, const std::shared_ptr<ORVCAccountingContext>& context)
{
    const ORVMAssistantSessionPtr session = orvSessionWithResourceNamed(reportSetupResource);
    // Without a session for the resource there is nothing to fill, so callers must be ready for
    // null.
    if (!session)
        return nullptr;
    orvSetSessionDocument(*session, document);
    orvSetSessionAccountingContext(*session, context);
    // Made anew for each session, so the choices of one setup do not carry over into the next.
    orvSetSessionReportConfigurationSessionData(*session, std::make_shared<ORVReportConfigurationSessionData>());
    return session;
}
