// The setup assistant's first way by the new document's source origin, and the module's actions
// in the shared action table.
#include "DocumentSetup/ORVDocumentSetupActions.h"
#include "DocumentSetup/Presenters/ORVDocumentSetupRouting.h"

#include "app/Support/AppTestHarness.h"

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

#include <gtest/gtest.h>

namespace {

TEST(DocumentSetupRouting, EachSourceOriginHasItsWay)
{
    // Origins 2 to 5 each lead to an import way of their own, while 0, 1 and 7 share the plain way
    // on.
    const QList<std::pair<quint64, QString>> table = {
        {0, ORVDocumentSetupTransitions::continueOn},      {1, ORVDocumentSetupTransitions::continueOn},
        {2, ORVDocumentSetupTransitions::importQIF},       {3, ORVDocumentSetupTransitions::importQuicken},
        {4, ORVDocumentSetupTransitions::importCloudSync}, {5, ORVDocumentSetupTransitions::importPrevious},
        {7, ORVDocumentSetupTransitions::continueOn},
    };
    for (const auto& [origin, transition] : table)
        EXPECT_EQ(ORVDocumentSetupRouting::transitionForSourceOrigin(origin), transition) << origin;
    // The table compares constants with constants, so a changed text would pass unseen there.
    // These two lines hold the text itself.
    EXPECT_EQ(ORVDocumentSetupTransitions::importQIF, QStringLiteral("import-qif"));
    EXPECT_EQ(ORVDocumentSetupTransitions::importPrevious, QStringLiteral("import-previous"));
}

TEST(DocumentSetupRouting, TheModuleRegistersItsActionsAsTheSetupAssistants)
{
    // The lookups below are static and take no harness, so the harness has to be built before them
    // and live through the loop.
    apptest::AppHarness harness;
    for (const QString& action :
         {ORVDocumentSetupActions::startDocumentSetupSessionForConfiguration, ORVDocumentSetupActions::configureNewDocument}) {
        EXPECT_TRUE(ORVMAssistantActionStep::hasSharedStepAction(action)) << action.toStdString();
        EXPECT_EQ(ORVMAssistantActionStep::sharedStepActionFeature(action), QStringLiteral("the document setup assistant"));
    }
}

} // namespace

namespace {

TEST(DocumentSetupRouting, TheStandardReportsAreOfferedForAFreshStartOrImportedDataWithAccounts)
{
    struct Offer {
        quint64 origin;
        bool hasActiveAccounts;
        bool offered;
    };
    // Both conditions must hold: origin 2 with accounts gets the offer, origin 2 without accounts
    // does not, and origins 0, 4 and 5 get none even with accounts.
    const QList<Offer> table = {
        {1, true, true},  {2, true, true},  {3, true, true},   {0, true, false},
        {4, true, false}, {5, true, false}, {1, false, false}, {2, false, false},
    };
    // The row's origin and account state go into the failure text, since the loop reports the same
    // source position for each row.
    for (const Offer& row : table)
        EXPECT_EQ(ORVDocumentSetupRouting::offersDefaultReports(row.origin, row.hasActiveAccounts), row.offered)
            << row.origin << (row.hasActiveAccounts ? " with accounts" : " without accounts");
}

} // namespace
