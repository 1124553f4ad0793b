// The security field's completion lives in this module and reaches the transaction editor only
// through the seam its registration fills.
#include "Investments/Controllers/ORVSecurityEditorController.h"
#include "Investments/ORVInvestmentsModule.h"

#include "Shell/Public/ORVApplicationEnvironment.h"
#include "TransactionEntry/Public/ORVSecurityFieldCompletion.h"

#include <QLineEdit>
#include <gtest/gtest.h>

// Follows one completion controller from registration to its field. The seam keeps its maker in
// static state, so the maker is cleared first to show the empty case; registering the module then
// fills it, and the same call yields a controller. The cast reaches the concrete type behind the
// interface.
TEST(SecurityFieldCompletion, TheInvestmentsModuleLendsItsControllerWhenItRegisters)
{
    QLineEdit field;
    ORVSecurityFieldCompletion::setMaker({});
    EXPECT_EQ(ORVSecurityFieldCompletion::makeCompletionForField(&field), nullptr) << "nothing lent: the field completes nothing";

    ORVApplicationEnvironment environment;
    ORVInvestmentsModule::registerModule(environment);
    ORVSecurityFieldCompletion* completion = ORVSecurityFieldCompletion::makeCompletionForField(&field);
    auto* controller = dynamic_cast<ORVSecurityEditorController*>(completion);
    ASSERT_TRUE(controller);
    EXPECT_EQ(completion->completionObject(), controller);
    // With the field as QObject parent, the controller is deleted when the field is, so the test
    // frees nothing itself.
    EXPECT_EQ(controller->parent(), &field) << "it goes with its field";
    EXPECT_EQ(controller->securityTextField(), &field);
    EXPECT_FALSE(controller->supportsCreation());
    // Asked with the maker in place, so the null result comes from the missing field and not from
    // an empty seam.
    EXPECT_EQ(ORVSecurityFieldCompletion::makeCompletionForField(nullptr), nullptr);
}
