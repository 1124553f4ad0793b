// The cost-basis fix-up of a security and its lots: what is left to cover, the status texts (numbers
// through the dollar's security formatter), the figures a lot keeps and derives, and the checks a
// lot must pass before it is entered.
#include "Shell/Public/ORVSecurityFixup.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"

#include <gtest/gtest.h>

namespace {

orv::Decimal securityFixupNumber(const char* text)
{
    return orv::Decimal::fromString(QString::fromLatin1(text));
}

ORVSecurityFixupLotRef securityFixupLot(const char* shares, bool shortLot = false)
{
    auto lot = std::make_shared<ORVSecurityFixupLot>();
    lot->setNumberOfShares(securityFixupNumber(shares));
    lot->setIsShortLot(shortLot);
    return lot;
}

ORVSecurityFixupRef securityFixupOf(const char* toFix, const char* held)
{
    auto fixup = std::make_shared<ORVSecurityFixup>();
    fixup->setNumberOfSharesToFix(securityFixupNumber(toFix));
    fixup->setSharesHeld(securityFixupNumber(held));
    fixup->setCurrencyInfo(ORVCAccountingCurrencyInfo::currencyForCode(QStringLiteral("USD")));
    return fixup;
}

TEST(SecurityFixupTests, TheRemainderAndStatusFollowTheLots)
{
    struct Case {
        const char* what;
        const char* toFix;
        const char* held;
        QList<std::pair<const char*, bool>> lots;
        const char* remaining;
        bool covered;
        const char* status;
    };
    const Case cases[] = {
        {"lots of 60 and 40 cover 100", "100", "100", {{"60", false}, {"40", false}}, "0", true, "\u2713 100.00 SHARES HELD"},
        {"only the 60, 100 held", "100", "100", {{"60", false}}, "40", false, "40.00/100.00 SHARES MISSING COST BASIS"},
        {"only the 60, 30 held: the larger of the two", "100", "30", {{"60", false}}, "40", false, "40.00/40.00 SHARES MISSING COST BASIS"},
        {"no lots", "25", "25", {}, "25", false, "25.00/25.00 SHARES MISSING COST BASIS"},
        // A short position's lot is booked as a Sell To Open and covers the negative remainder.
        {"a short fix-up covered by its short lot", "-40", "-40", {{"40", true}}, "0", true, "\u2713 -40.00 SHARES HELD"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        const auto fixup = securityFixupOf(item.toFix, item.held);
        for (const auto& [shares, shortLot] : item.lots)
            fixup->addLot(securityFixupLot(shares, shortLot));
        EXPECT_EQ(fixup->remainingSharesToFix().toString().toStdString(), item.remaining);
        EXPECT_EQ(fixup->costBasisFixed(), item.covered);
        EXPECT_EQ(fixup->fixupStatusDescription().toStdString(), item.status);
        for (const auto& lot : fixup->lots())
            EXPECT_EQ(lot->securityFixup(), fixup);
    }
}

TEST(SecurityFixupTests, ARemovedLotBelongsToNoneAndRaisesTheRemainder)
{
    const auto fixup = securityFixupOf("100", "100");
    const auto first = securityFixupLot("60");
    const auto second = securityFixupLot("40");
    fixup->addLot(first);
    fixup->addLot(second);
    fixup->removeLot(second);
    EXPECT_FALSE(second->securityFixup());
    EXPECT_EQ(fixup->lots(), QList<ORVSecurityFixupLotRef>{first});
    EXPECT_EQ(fixup->remainingSharesToFix().toString().toStdString(), "40");
    // A dropped fix-up frees its lots.
    std::weak_ptr<ORVSecurityFixup> gone = fixup;
    const auto kept = first;
    const_cast<ORVSecurityFixupRef&>(fixup).reset();
    EXPECT_TRUE(gone.expired());
    EXPECT_FALSE(kept->securityFixup());
}

TEST(SecurityFixupTests, ALotKeepsAbsoluteFiguresAndDerivesTheRest)
{
    ORVSecurityFixupLot lot;
    lot.setCostPerShare(securityFixupNumber("-12.5"));
    EXPECT_EQ(lot.costPerShare()->toString().toStdString(), "12.5");
    lot.setNumberOfShares(securityFixupNumber("10"));
    lot.setCommission(securityFixupNumber("7"));
    EXPECT_EQ(lot.totalCost()->toString().toStdString(), "132");
    // Changing the shares keeps the total until the cost or commission is entered again.
    lot.setNumberOfShares(securityFixupNumber("20"));
    EXPECT_EQ(lot.totalCost()->toString().toStdString(), "132");
    lot.setCommission(securityFixupNumber("-7"));
    EXPECT_EQ(lot.totalCost()->toString().toStdString(), "257");

    ORVSecurityFixupLot derived;
    derived.setTotalCost(securityFixupNumber("-100"));
    derived.setCommission(securityFixupNumber("10"));
    derived.setNumberOfShares(securityFixupNumber("9"));
    EXPECT_EQ(derived.totalCost()->toString().toStdString(), "100");
    EXPECT_EQ(derived.calculatedCostPerShare()->toString().toStdString(), "10");
    EXPECT_EQ(derived.calculatedCost().toString().toStdString(), "100");
    // Without shares there is no cost per share (not a division by nothing).
    derived.setNumberOfShares(std::nullopt);
    EXPECT_FALSE(derived.calculatedCostPerShare());
    derived.setNumberOfShares(orv::Decimal());
    EXPECT_FALSE(derived.calculatedCostPerShare());

    const auto copied = derived.copy();
    EXPECT_EQ(copied->totalCost(), derived.totalCost());
    EXPECT_EQ(copied->commission(), derived.commission());
}

TEST(SecurityFixupTests, ALotIsCheckedInTheOrderOfItsMessages)
{
    struct Case {
        const char* what;
        const char* shares; // empty: none
        bool dated;
        const char* totalCost;
        const char* remaining; // empty: no bound
        bool shortLot;
        const char* message; // empty: valid
    };
    const Case cases[] = {
        {"negative shares without a date: the sign first", "-5", false, "100", "", false, "The number of shares must be positive."},
        {"zero shares with a date", "0", true, "100", "", false, "The number of shares is required."},
        {"no shares", "", true, "100", "", false, "The number of shares is required."},
        {"more than remain", "50", true, "100", "40", false, "The number of shares can't exceed 40."},
        {"no bound", "50", true, "100", "", false, ""},
        {"exactly what remains", "40", true, "100", "40", false, ""},
        {"no date", "10", false, "100", "", false, "The purchase date is required."},
        {"neither cost", "10", true, "", "", false, "Cost per share is required if there is no total cost."},
        {"a short lot against a short remainder", "40", true, "100", "-40", true, ""},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        ORVSecurityFixupLot lot;
        if (*item.shares)
            lot.setNumberOfShares(securityFixupNumber(item.shares));
        if (item.dated)
            lot.setDate(orv::Date::now());
        if (*item.totalCost)
            lot.setTotalCost(securityFixupNumber(item.totalCost));
        lot.setIsShortLot(item.shortLot);
        const std::optional<orv::Decimal> remaining =
            *item.remaining ? std::optional<orv::Decimal>(securityFixupNumber(item.remaining)) : std::nullopt;
        orv::Error error;
        const bool valid = lot.validateForRemainingShares(remaining, &error);
        EXPECT_EQ(valid, !*item.message);
        if (*item.message) {
            EXPECT_EQ(error.domain().toStdString(), "ORVFixupLot");
            EXPECT_EQ(error.code(), 1);
            EXPECT_EQ(error.localizedDescription().toStdString(), item.message);
        }
    }
}

TEST(SecurityFixupTests, TheAssistantsDataHoldsTheFixupsAndNoneRemovesThem)
{
    const auto session = ORVMAssistantSession::create(QUrl(), QUrl());
    const auto fixup = securityFixupOf("10", "10");
    orvSetSessionSecurityFixups(*session, {fixup});
    EXPECT_EQ(orvSessionSecurityFixups(*session), ORVSecurityFixupList{fixup});
    EXPECT_TRUE(session->data().contains(QStringLiteral("ORVCostBasisSecurityFixups")));
    orvSetSessionSecurityFixups(*session, {});
    EXPECT_FALSE(session->data().contains(QStringLiteral("ORVCostBasisSecurityFixups")));
    orvSetSessionSecurityFixup(*session, fixup);
    EXPECT_EQ(orvSessionSecurityFixup(*session), fixup);
    orvSetSessionSecurityFixup(*session, nullptr);
    EXPECT_FALSE(session->data().contains(QStringLiteral("ORVCostBasisSecurityFixup")));
    const auto lot = securityFixupLot("3");
    orvSetSessionEditingSecurityFixupLot(*session, lot);
    EXPECT_EQ(orvSessionEditingSecurityFixupLot(*session), lot);
    const auto dollars = ORVCAccountingCurrencyInfo::currencyForCode(QStringLiteral("USD"));
    orvSetSessionSecurityCurrencyInfo(*session, dollars);
    EXPECT_EQ(orvSessionSecurityCurrencyInfo(*session), dollars);
    orvSetSessionSecurityCurrencyInfo(*session, nullptr);
    EXPECT_FALSE(session->data().contains(QStringLiteral("ORVCostBasisSecurityCurrencyInfo")));
}

} // namespace
