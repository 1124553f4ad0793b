#include "ReportEditors/ORVReportEditorsModule.h"

#include "ReportEditors/Presenters/ORVNegateIntegerNumberTransformer.h"
#include "ReportEditors/Public/ORVPerReportEditors.h"

#include "SourceList/Public/ORVFeaturePresenterFactories.h"

namespace {

template <typename Editor>
void registerEditor()
{
    ORVReportPresenterFactory::registerReportEditorMaker(
        QString::fromLatin1(Editor::staticMetaObject.className()),
        [](const ORVCAccountingReportDefinitionRef& definition, const ORVAccountingContextRef& context, bool suppressDateComparisonOption) {
            auto* editor = new Editor(definition);
            editor->setAccountingContext(context);
            editor->setSuppressDateComparisonOption(suppressDateComparisonOption);
            return editor;
        });
}

} // namespace

void ORVReportEditorsModule::registerModule(ORVApplicationEnvironment&)
{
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
}

namespace {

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

} // namespace

const ORVReportSourceAccountsEditorPaneMaker& ORVReportEditorsModule::sourceAccountsEditorPaneMaker()
{
    return reportEditorsSourceAccountsPaneMaker();
}

void ORVReportEditorsModule::setSourceAccountsEditorPaneMaker(ORVReportSourceAccountsEditorPaneMaker maker)
{
    reportEditorsSourceAccountsPaneMaker() = std::move(maker);
}

const ORVReportDestinationAccountsEditorPaneMaker& ORVReportEditorsModule::destinationAccountsEditorPaneMaker()
{
    return reportEditorsDestinationAccountsPaneMaker();
}

void ORVReportEditorsModule::setDestinationAccountsEditorPaneMaker(ORVReportDestinationAccountsEditorPaneMaker maker)
{
    reportEditorsDestinationAccountsPaneMaker() = std::move(maker);
}
