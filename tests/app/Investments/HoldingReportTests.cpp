// The holdings report's classes: the rows answer their keys (an absent figure is no value) and are
// the same layout row by their ids; the editor shell adds no panes to the report editor and keeps
// the summaries it is given.
#include "Investments/Controllers/ORVHoldingReportViewController.h"
#include "Investments/Presenters/ORVHoldingReportSummaries.h"

#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

#include <gtest/gtest.h>

// Only the fields a check needs are set, so each answer can be traced to one assignment.
TEST(HoldingReport, TheSummariesAnswerTheirKeysAndAreTheSameRowByTheirIds)
{
    auto acme = std::make_shared<ORVHoldingReportSecuritySummary>();
    acme->securityID = QStringLiteral("acme");
    acme->symbol = QStringLiteral("ACME");
    acme->price = orv::Decimal(40);
    auto brokerage = std::make_shared<ORVHoldingReportAccountContainerSummary>();
    brokerage->accountID = QStringLiteral("brokerage");
    brokerage->accountName = QStringLiteral("Brokerage");
    brokerage->securities = {acme};
    EXPECT_EQ(acme->valueForKey(QStringLiteral("price")).value<orv::Decimal>().toString(), QStringLiteral("40"));
    // An invalid variant keeps a rate that was never set apart from a rate of zero.
    EXPECT_FALSE(acme->valueForKey(QStringLiteral("irr")).isValid()) << "an absent figure is no value";
    EXPECT_EQ(brokerage->valueForKey(QStringLiteral("securities")).toList().size(), 1);

    // Each case pairs another represented object with whether the Acme row should take it for the
    // same layout row.
    struct Case {
        const char* name;
        QVariant other;
        bool same;
    };
    // Symbol and price stay unset here, and it is a separate object, so a match with the Acme row
    // can come from neither its figures nor its address.
    auto sameSecurity = std::make_shared<ORVHoldingReportSecuritySummary>();
    sameSecurity->securityID = QStringLiteral("acme");
    auto otherSecurity = std::make_shared<ORVHoldingReportSecuritySummary>();
    otherSecurity->securityID = QStringLiteral("brio");
    // This account carries the security's id on purpose: an equal id is not enough when the kind
    // of row differs.
    auto accountWithTheSameID = std::make_shared<ORVHoldingReportAccountContainerSummary>();
    accountWithTheSameID->accountID = QStringLiteral("acme");
    const Case cases[] = {
        {"the same security id", orv::variantFromObject(sameSecurity), true},
        {"another security id", orv::variantFromObject(otherSecurity), false},
        {"an account of that id", orv::variantFromObject(accountWithTheSameID), false},
        {"no object", QVariant(), false},
    };
    for (const Case& each : cases)
        EXPECT_EQ(acme->isEquivalentForLayoutToRepresentedObject(each.other), each.same) << each.name;
    // The account rows follow the same rule: this one has no name and no securities, yet its id
    // makes it the same row.
    auto sameAccount = std::make_shared<ORVHoldingReportAccountContainerSummary>();
    sameAccount->accountID = QStringLiteral("brokerage");
    EXPECT_TRUE(brokerage->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(sameAccount)));
    EXPECT_FALSE(brokerage->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(acme)));
}

// The view is built before the panes are counted, so panes added while building it would be seen
// too.
TEST(HoldingReport, TheEditorShellHasNoPanesOfItsOwnAndKeepsItsSummaries)
{
    auto definition = std::make_shared<ORVCAccountingReportDefinition>(QStringLiteral("Holdings"), ORVCAccountingSecuritySummaryReportType,
                                                                       std::make_shared<ORVCAccountingReportPortfolioConfiguration>());
    ORVHoldingReportViewController editor(definition);
    (void)editor.view();
    EXPECT_TRUE(editor.reportConfigurationViewControllers().isEmpty());
    EXPECT_EQ(editor.reportDefinition()->reportName(), QStringLiteral("Holdings"));
    // The comparison is between pointers: the name above is equal, but the object must be another
    // one.
    EXPECT_NE(editor.reportDefinition(), definition) << "an editor works on its own copy";

    auto acme = std::make_shared<ORVHoldingReportSecuritySummary>();
    acme->securityID = QStringLiteral("acme");
    auto brokerage = std::make_shared<ORVHoldingReportAccountContainerSummary>();
    brokerage->accountID = QStringLiteral("brokerage");
    brokerage->securities = {acme};
    // The two lists are set separately, the accounts with their securities and the flat list of
    // securities, and each is read back on its own.
    editor.setAccountContainerSummaries({brokerage});
    editor.setAllSecuritySummaries({acme});
    // Has to stop the test when it fails, because first() may not be called on an empty list.
    ASSERT_EQ(editor.accountContainerSummaries().size(), 1);
    EXPECT_EQ(editor.accountContainerSummaries().first(), brokerage);
    // The elements are shared pointers, so this asks for the very same summary object and not for
    // one with equal fields.
    EXPECT_EQ(editor.allSecuritySummaries(), QList<ORVHoldingReportSecuritySummary::Ref>{acme});
}
