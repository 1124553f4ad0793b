#include "Investments/ORVInvestmentsModule.h"

#include "Investments/Controllers/ORVCostBasisAssistant.h"
#include "Investments/Controllers/ORVInvestmentCapitalGainsReportViewController.h"
#include "Investments/Controllers/ORVInvestmentSecurityDetailReportViewController.h"
#include "Investments/Controllers/ORVInvestmentSummaryReportViewController.h"
#include "Investments/Controllers/ORVSecurityEditorController.h"
#include "Investments/Controllers/ORVSecuritySettingsPresenterFactory.h"

#include "Shell/Public/ORVApplicationEnvironment.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "TransactionEntry/Public/ORVSecurityFieldCompletion.h"

#include <QLineEdit>

namespace {

ORVApplicationEnvironment& investmentsEnvironment()
{
    static ORVApplicationEnvironment environment;
    return environment;
}

} // namespace

void ORVInvestmentsModule::registerModule(ORVApplicationEnvironment& environment)
{
    investmentsEnvironment() = environment;
    // The transaction editor's security field completes the document's securities through this
    // module's controller, which also creates a security the typed text names when asked to.
    ORVSecurityFieldCompletion::setMaker([](QLineEdit* field) -> ORVSecurityFieldCompletion* {
        auto* controller = new ORVSecurityEditorController(field);
        // The field's owner turns creation on when it can take a security made on the spot.
        controller->setSupportsCreation(false);
        controller->setSecurityTextField(field);
        return controller;
    });
    ORVReportPresenterFactory::registerReportPageMaker(
        QStringLiteral("ORVInvestmentSecurityDetailReportViewController"),
        []() -> ORVViewController* { return new ORVInvestmentSecurityDetailReportViewController; });
    ORVReportPresenterFactory::registerReportPageMaker(QStringLiteral("ORVInvestmentSummaryReportViewController"),
                                                       []() -> ORVViewController* { return new ORVInvestmentSummaryReportViewController; });
    ORVReportPresenterFactory::registerReportPageMaker(
        QStringLiteral("ORVInvestmentCapitalGainsReportViewController"),
        []() -> ORVViewController* { return new ORVInvestmentCapitalGainsReportViewController; });
    // The account page's Fix Up Cost Basis and a new investment account's holdings entry.
    orvRegisterCostBasisAssistants(environment);
    // The sidebar's Securities item shows this module's page.
    ORVSecuritySettingsPresenterFactory::registerPresenterFactory();
}

const ORVApplicationEnvironment& ORVInvestmentsModule::environment()
{
    return investmentsEnvironment();
}
