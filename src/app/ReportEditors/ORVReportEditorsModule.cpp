/*
 * Connects the report editors to the rest of the application and hands out the makers of the two
 * account panes. Registration fills the presenter factory with one maker per editor class, so
 * editors are built only on request. Each pane maker has two function-local statics behind it: a
 * replaceable one, empty at first, and a constant built-in one used whenever the first is empty.
 */
#include "ReportEditors/ORVReportEditorsModule.h"

#include "ReportEditors/Presenters/ORVNegateIntegerNumberTransformer.h"
#include "ReportEditors/Presenters/ORVReportDestinationAccountSelectionSummary.h"
#include "ReportEditors/Public/ORVPerReportEditors.h"
#include "ReportEditors/Public/ORVReportDestinationAccountsEditorViewController.h"
#include "ReportEditors/Public/ORVReportSetupAssistant.h"
#include "ReportEditors/Public/ORVReportSourceAccountsEditorViewController.h"

#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVReportSetupSessionMaker.h"

#include "SourceList/Public/ORVFeaturePresenterFactories.h"

namespace {

// The key is the class name from Qt's meta object, so each Editor needs its own Q_OBJECT; without
// it the class would inherit its base's meta object and register under the base's name.
template <typename Editor>
void registerEditor()
{
    ORVReportPresenterFactory::registerReportEditorMaker(
        QString::fromLatin1(Editor::staticMetaObject.className()),
        [](const ORVCAccountingReportDefinitionRef& definition, const ORVAccountingContextRef& context, bool suppressDateComparisonOption) {
            // Each call builds a new editor from the definition alone; the context and the
            // comparison flag are set before the caller receives it.
            auto* editor = new Editor(definition);
            editor->setAccountingContext(context);
            editor->setSuppressDateComparisonOption(suppressDateComparisonOption);
            return editor;
        });
}

} // namespace

// The Alt-key lambda captures the environment by copy, so it does not depend on how long the
// caller's object lives. It asks for the modifiers at each call, not once at registration.
void ORVReportEditorsModule::registerModule(ORVApplicationEnvironment& environment)
{
    // The category tree reads Alt through the environment (a test's own modifiers included).
    ORVReportDestinationAccountSelectionSummary::setAlternateKeySource(
        [environment] { return environment.keyboardModifiers().testFlag(Qt::AltModifier); });
    // The dates pane shows a custom interval's offset through it.
    ORVNegateIntegerNumberTransformer::registerTransformer();
    // One maker per editor class; every report type's page then has Edit.
    registerEditor<ORVCategorySpendingReportEditorViewController>();
    registerEditor<ORVCategoryTransactionReportEditorViewController>();
    registerEditor<ORVPayeeReportEditorViewController>();
    registerEditor<ORVTagSpendingReportEditorViewController>();
    registerEditor<ORVTagSpendingDetailsReportEditorViewController>();
    registerEditor<ORVAccountValueReportEditorViewController>();
    registerEditor<ORVDebtLiabilityReportEditorViewController>();
    registerEditor<ORVForecastReportEditorViewController>();
    registerEditor<ORVInvestmentSummaryReportEditorViewController>();
    registerEditor<ORVPortfolioReportEditorViewController>();
    registerEditor<ORVTransactionReportEditorViewController>();
    registerEditor<ORVTaxUSSummaryReportEditorViewController>();
    // The window's new-report command starts the report-setup assistant through the environment.
    orvRegisterReportSetupAssistant();
    // The function is handed over, not called: no session is made during registration.
    orvSetReportSetupSessionMaker(orvSessionForReportSetUp);
}

namespace {

// Getter and setter share this one object through the reference. As a local static it is
// constructed on first use, so it is ready even if called during another static's initialisation.
ORVReportSourceAccountsEditorPaneMaker& reportEditorsSourceAccountsPaneMaker()
{
    static ORVReportSourceAccountsEditorPaneMaker maker;
    return maker;
}

ORVReportDestinationAccountsEditorPaneMaker& reportEditorsDestinationAccountsPaneMaker()
{
    static ORVReportDestinationAccountsEditorPaneMaker maker;
    return maker;
}

// The module's own panes, lent unless a test lends others.
const ORVReportSourceAccountsEditorPaneMaker& builtInSourceAccountsPaneMaker()
{
    // The cast fixes the lambda's return type as the protocol pointer, so callers work with the
    // pane through that interface alone. Each call creates a new pane.
    static const ORVReportSourceAccountsEditorPaneMaker maker = [](const auto& configuration, bool defaultAll, const auto& context) {
        return static_cast<ORVReportEditorConfigurationViewControllerProtocol*>(
            new ORVReportSourceAccountsEditorViewController(configuration, defaultAll, context));
    };
    return maker;
}

const ORVReportDestinationAccountsEditorPaneMaker& builtInDestinationAccountsPaneMaker()
{
    // Same scheme as the source accounts maker, except that the second argument is the tags
    // configuration in place of the default-all flag.
    static const ORVReportDestinationAccountsEditorPaneMaker maker = [](const auto& configuration, const auto& tags, const auto& context) {
        return static_cast<ORVReportEditorConfigurationViewControllerProtocol*>(
            new ORVReportDestinationAccountsEditorViewController(configuration, tags, context));
    };
    return maker;
}

} // namespace

const ORVReportSourceAccountsEditorPaneMaker& ORVReportEditorsModule::sourceAccountsEditorPaneMaker()
{
    // The test is made at each call, so a replacement takes effect at the next one. A reference
    // kept from an earlier call may still name the built-in maker; fetch it again at each use.
    const auto& lent = reportEditorsSourceAccountsPaneMaker();
    return lent ? lent : builtInSourceAccountsPaneMaker();
}

void ORVReportEditorsModule::setSourceAccountsEditorPaneMaker(ORVReportSourceAccountsEditorPaneMaker maker)
{
    reportEditorsSourceAccountsPaneMaker() = std::move(maker);
}

const ORVReportDestinationAccountsEditorPaneMaker& ORVReportEditorsModule::destinationAccountsEditorPaneMaker()
{
    const auto& lent = reportEditorsDestinationAccountsPaneMaker();
    return lent ? lent : builtInDestinationAccountsPaneMaker();
}

void ORVReportEditorsModule::setDestinationAccountsEditorPaneMaker(ORVReportDestinationAccountsEditorPaneMaker maker)
{
    // Moving in an empty maker empties the static, and the getter then falls back to the built-in
    // one.
    reportEditorsDestinationAccountsPaneMaker() = std::move(maker);
}
