#include "Investments/ORVInvestmentsModule.h"

#include "Investments/Controllers/ORVSecurityEditorController.h"

#include "TransactionEntry/Public/ORVSecurityFieldCompletion.h"

#include <QLineEdit>

void ORVInvestmentsModule::registerModule(ORVApplicationEnvironment&)
{
    // The transaction editor's security field completes the document's securities through this
    // module's controller.
    ORVSecurityFieldCompletion::setMaker([](QLineEdit* field) -> ORVSecurityFieldCompletion* {
        auto* controller = new ORVSecurityEditorController(field);
        controller->setSecurityTextField(field);
        return controller;
    });
}
