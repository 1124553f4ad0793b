// What each style asks of the checks (a visible MICR field: the MICR line and the number; a visible
// number field: the number; hidden fields nothing), the alert's texts, and the sample check and
// sample page.
#include "ImportExport/CheckPrinting/ORVCheckPrintingSampleCheck.h"
#include "ImportExport/CheckPrinting/ORVCheckPrintingStyleState.h"
#include "ImportExport/CheckPrinting/ORVCheckPrintingValidation.h"

#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelCell.h"
#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelPrimitive.h"

#include <gtest/gtest.h>

namespace {

using Missing = ORVCheckPrintingValidation::Missing;

// A missing value is left out of the map altogether, not stored as an empty string. The payee is
// there in every case, so a check is never an empty map.
QVariantMap validationTestsCheck(bool micr, bool number)
{
    QVariantMap check{{QStringLiteral("payee"), QStringLiteral("Corner Market")}};
    if (micr)
        check.insert(QStringLiteral("micr"), QStringLiteral("a121000358a 987654321c 0000"));
    if (number)
        check.insert(QStringLiteral("checkNumber"), QStringLiteral("1042"));
    return check;
}

// One row sets which fields are visible, the checks to print and the answer expected. The name
// only serves to identify the row in a failure message.
struct ValidationCase {
    const char* name;
    bool micrVisible;
    bool numberVisible;
    QList<QVariantMap> checks;
    Missing missing;
};

TEST(CheckPrintingValidation, AsksForWhatTheVisibleFieldsPrint)
{
    // In the first row one complete check stands beside one without a MICR line, so a single
    // incomplete check is enough to ask. In the second the number field is hidden and the number
    // is still asked for, because the visible MICR field needs it.
    const ValidationCase cases[] = {
        {"MICR field, no MICR line", true, true, {validationTestsCheck(true, true), validationTestsCheck(false, true)}, Missing::MICRLine},
        {"MICR field, MICR line without number", true, false, {validationTestsCheck(true, false)}, Missing::CheckNumber},
        {"number field only, no number", false, true, {validationTestsCheck(false, false)}, Missing::CheckNumber},
        {"number field only, no MICR line", false, true, {validationTestsCheck(false, true)}, Missing::Nothing},
        {"neither field shown", false, false, {validationTestsCheck(false, false)}, Missing::Nothing},
        {"everything there", true, true, {validationTestsCheck(true, true), validationTestsCheck(true, true)}, Missing::Nothing},
    };
    orv::Error error;
    const auto primitives = ORVCheckPrintingPages::parseBundledLayout(&error);
    ASSERT_TRUE(primitives);
    ASSERT_GE(ORVCheckPrintingConfiguration::bundledConfigurations(false).size(), 1) << "the voucher style first";
    const ORVCheckPrintingConfiguration voucher = ORVCheckPrintingConfiguration::bundledConfigurations(false).first();
    // The primitives are parsed once and shared by the rows. Each row must therefore set both
    // hidden flags in both directions, or it would inherit the visibility left by the row before.
    ORVCheckPrintingStyleState::applyDefaults(*primitives, voucher);
    for (const ValidationCase& row : cases) {
        // Every panel of the style is searched, so the flags are set wherever the two cells occur
        // and not just on the check panel.
        for (const ORVCheckPrintingPanelConfiguration& panel : voucher.panelConfigurations) {
            const auto primitive = ORVCheckPrintingPages::panelInRoot(*primitives, voucher, panel.panelID);
            for (const auto& cell : primitive->cells()) {
                if (cell->cellIdentifier == ORVCheckPrintingCellIDs::micr)
                    cell->setHidden(!row.micrVisible);
                if (cell->cellIdentifier == ORVCheckPrintingCellIDs::number)
                    cell->setHidden(!row.numberVisible);
            }
        }
        EXPECT_EQ(ORVCheckPrintingValidation::missingInformation(*primitives, voucher, row.checks), row.missing) << row.name;
    }
}

TEST(CheckPrintingValidation, PreprintedStockAsksForNothing)
{
    // The check passed below lacks both the MICR line and the number, which in the voucher case
    // above is enough to ask for something. With the styles from bundledConfigurations(true) the
    // answer has to be Nothing for each of them.
    orv::Error error;
    const auto primitives = ORVCheckPrintingPages::parseBundledLayout(&error);
    ASSERT_TRUE(primitives);
    for (const ORVCheckPrintingConfiguration& style : ORVCheckPrintingConfiguration::bundledConfigurations(true))
        EXPECT_EQ(ORVCheckPrintingValidation::missingInformation(*primitives, style, {validationTestsCheck(false, false)}),
                  Missing::Nothing)
            << style.name.toStdString();
}

TEST(CheckPrintingValidation, WritesTheAlertsTexts)
{
    EXPECT_EQ(ORVCheckPrintingValidation::messageText(), QStringLiteral("Some information is missing."));
    // The MICR text names the account and doesn't depend on the number of checks. The number text
    // leaves the account out, which is why the calls below pass an empty name, and the count only
    // chooses between singular and plural.
    EXPECT_EQ(ORVCheckPrintingValidation::informativeText(Missing::MICRLine, QStringLiteral("Everyday Checking"), 2),
              QStringLiteral("Please provide an account number and ABA number for the account Everyday Checking."));
    EXPECT_EQ(ORVCheckPrintingValidation::informativeText(Missing::CheckNumber, QString(), 1),
              QStringLiteral("Please make sure that the selected transaction has a transaction number."));
    EXPECT_EQ(ORVCheckPrintingValidation::informativeText(Missing::CheckNumber, QString(), 3),
              QStringLiteral("Please make sure that the selected transactions have transaction numbers."));
}

TEST(CheckPrintingSampleCheck, TakesThePayerFromTheStoredTextTheOwnCardOrTheDefault)
{
    // The book starts without a card of its own, so an empty stored text falls through to the
    // built-in default. Text made only of blanks and line breaks counts as empty, while any other
    // stored text is used as it stands.
    ORVCheckPrintingInMemoryAddressBook book;
    const QString key = QStringLiteral("nameAndAddress");
    EXPECT_EQ(ORVCheckPrintingSampleCheck::sampleCheckInfo(QString(), book).value(key).toString(),
              QStringLiteral("Your Name\n123 Your St\nSomewhere, CA 92929"));
    EXPECT_EQ(ORVCheckPrintingSampleCheck::sampleCheckInfo(QStringLiteral("  \n "), book).value(key).toString(),
              QStringLiteral("Your Name\n123 Your St\nSomewhere, CA 92929"))
        << "blanks only";
    EXPECT_EQ(ORVCheckPrintingSampleCheck::sampleCheckInfo(QStringLiteral("Pat Doe\n1 Elm St"), book).value(key).toString(),
              QStringLiteral("Pat Doe\n1 Elm St"));
    // The card has a street and a city but nothing else in its address. The city line must then
    // read just Salem, without a comma or blanks left over for the missing parts.
    book.setMe(ORVCheckPrintingAddressCard{
        QStringLiteral("Pat"),
        QStringLiteral("Doe"),
        QString(),
        {{{ORVCheckPrintingAddressKeys::street, QStringLiteral("1 Elm St")}, {ORVCheckPrintingAddressKeys::city, QStringLiteral("Salem")}}},
        0});
    EXPECT_EQ(ORVCheckPrintingSampleCheck::sampleCheckInfo(QString(), book).value(key).toString(),
              QStringLiteral("Pat Doe\n1 Elm St\nSalem"));
    const QVariantMap sample = ORVCheckPrintingSampleCheck::sampleCheckInfo(QString(), book);
    // The MICR text ends in 1234 here. The sample page in the next test replaces that ending with
    // each check's own number.
    EXPECT_EQ(sample.value(QStringLiteral("micr")).toString(), QStringLiteral("a1212121212a 123412341234c 1234"));
    EXPECT_EQ(sample.value(QStringLiteral("categorySplits")).toList().size(), 2);
}

TEST(CheckPrintingSampleCheck, ASamplePageNumbersItsChecksFromOneThousand)
{
    const QVariantMap sample = ORVCheckPrintingSampleCheck::sampleCheckInfo(QString(), ORVCheckPrintingAddressBook::systemBook());
    const QList<QVariantMap> page = ORVCheckPrintingSampleCheck::samplePage(sample, 3);
    ASSERT_EQ(page.size(), 3);
    // Check i gets the number 1000 + i both in its number field and at the end of its MICR text,
    // so the third check has 1002 in both places. The payee is copied from the sample unchanged.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(page[i].value(QStringLiteral("checkNumber")).toInt(), 1000 + i);
        EXPECT_EQ(page[i].value(QStringLiteral("micr")).toString(), QStringLiteral("a1212121212a 123412341234c %1").arg(1000 + i));
        EXPECT_EQ(page[i].value(QStringLiteral("payee")), sample.value(QStringLiteral("payee")));
    }
}

} // namespace
