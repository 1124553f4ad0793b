// Check styles: inch texts and points both ways, the fractional-inches formatter, the bundled
// list's order and default, styles for pre-printed stock, and fixture lists with two default
// styles and with none.
#include "ImportExport/CheckPrinting/ORVCheckPrintingConfiguration.h"

#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

// One row of the formatter table: a length in points and the text expected for it, inch mark
// included. The points are a qint64, so the QVariant made from a row holds a 64-bit integer, not a
// double.
struct InchesTextCase {
    qint64 points;
    const char* text;
};

TEST(CheckPrintingFractionalInches, WritesInchesWithEighths)
{
    // There are 72 points to an inch. A remainder that is a multiple of 9 is written in eighths
    // and reduced, so 18 gives 1/4 and 99, being 72 + 27, gives 1 3/8. Other remainders stay in
    // seventy-seconds and are not reduced: 10 gives 10/72, not 5/36. Zero inches are left out
    // before a fraction, but a plain 0 is still written.
    const InchesTextCase cases[] = {{0, "0\""},       {9, "1/8\""},    {18, "1/4\""},   {36, "1/2\""}, {63, "7/8\""},
                                    {73, "1 1/72\""}, {81, "1 1/8\""}, {99, "1 3/8\""}, {144, "2\""},  {10, "10/72\""}};
    const ORVCheckPrintingFractionalInchesFormatter formatter;
    for (const InchesTextCase& row : cases) {
        // The text is compared as a std::string, so the contents are compared and not two
        // pointers. The points streamed after it tell which row failed.
        EXPECT_EQ(formatter.stringForObjectValue(QVariant::fromValue(row.points)).toStdString(), row.text) << row.points;
    }
    // A fraction of a point is cut off; anything but a number gives no text.
    EXPECT_EQ(formatter.stringForObjectValue(QVariant(81.9)), QStringLiteral("1 1/8\""));
    EXPECT_TRUE(formatter.stringForObjectValue(QVariant(QStringLiteral("wide"))).isEmpty());
}

TEST(CheckPrintingInchTexts, ReadsAndWritesSizesAndFrames)
{
    // Each part is multiplied by 72: 1.5 inches are 108 points and 0.25 inches are 18.
    EXPECT_EQ(ORVCheckPrintingInchTexts::sizeFromString(QStringLiteral("1.5:0.25")), QSizeF(108, 18));
    // 0.1 inch is 7.2 points and reads as 7, so sizes land on whole points.
    EXPECT_EQ(ORVCheckPrintingInchTexts::sizeFromString(QStringLiteral("0.1:0.1")), QSizeF(7, 7));
    // A size needs exactly two parts. Anything else gives a zero size, which differs from a
    // default QSizeF, whose sides are -1.
    EXPECT_EQ(ORVCheckPrintingInchTexts::sizeFromString(QStringLiteral("1:2:3")), QSizeF(0, 0));
    // The order is x, y, width, height: 0.25, 1, 7 and 0.125 inches become 18, 72, 504 and 9
    // points.
    EXPECT_EQ(ORVCheckPrintingInchTexts::frameFromString(QStringLiteral("0.25:1:7:0.125")), QRectF(18, 72, 504, 9));
    // A frame needs exactly four parts. One too few and one too many both give the null rectangle,
    // not a partly filled one.
    EXPECT_EQ(ORVCheckPrintingInchTexts::frameFromString(QStringLiteral("1:2:3")), QRectF());
    EXPECT_EQ(ORVCheckPrintingInchTexts::frameFromString(QStringLiteral("1:2:3:4:5")), QRectF());
    EXPECT_EQ(ORVCheckPrintingInchTexts::stringFromSize(QSizeF(108, 18)), QStringLiteral("1.500000:0.250000"));
    EXPECT_EQ(ORVCheckPrintingInchTexts::stringFromFrame(QRectF(18, 72, 504, 9)), QStringLiteral("0.250000:1.000000:7.000000:0.125000"));
    // Written and read back, a frame on the point grid stays where it was.
    const QRectF frame(27, 261, 396, 19);
    // The height is the hard case: 19/72 is written as 0.263889, which times 72 is 19.000008.
    // Reading has to bring that back to 19 exactly, or frames would drift a little with every
    // save.
    EXPECT_EQ(ORVCheckPrintingInchTexts::frameFromString(ORVCheckPrintingInchTexts::stringFromFrame(frame)), frame);
}

TEST(CheckPrintingCellConfiguration, DescribesItself)
{
    // The factory takes only the identifier and the frame text; the name is set afterwards. The y
    // of 1.25 inches becomes 90 points.
    ORVCheckPrintingCellConfiguration cell =
        ORVCheckPrintingCellConfiguration::cellConfigurationWithID(QStringLiteral("payee"), QStringLiteral("1:1.25:5:0.25"));
    cell.name = QStringLiteral("Payee");
    EXPECT_EQ(cell.frame, QRectF(72, 90, 360, 18));
    EXPECT_EQ(cell.description(), QStringLiteral("Payee (payee) {{72, 90}, {360, 18}}"));
}

TEST(CheckPrintingBundledStyles, ListsTheStylesByIndexWithTheVoucherFirst)
{
    const QList<ORVCheckPrintingConfiguration> styles = ORVCheckPrintingConfiguration::bundledConfigurations(false);
    // The size is asserted before any subscript, since a shorter list would make styles[2] read
    // past its end.
    ASSERT_EQ(styles.size(), 3);
    EXPECT_EQ(styles[0].name, QStringLiteral("Voucher"));
    EXPECT_EQ(styles[1].name, QStringLiteral("Three Per Page"));
    EXPECT_EQ(styles[2].name, QStringLiteral("Wallet"));
    EXPECT_EQ(ORVCheckPrintingConfiguration::defaultConfigurationIndex(styles), 0);

    const ORVCheckPrintingConfiguration& voucher = styles[0];
    EXPECT_EQ(voucher.style, int(ORVCheckPrintingConfiguration::Stacked));
    EXPECT_EQ(voucher.panelConfigurations.size(), 3);
    EXPECT_EQ(voucher.checksPerPage(), 1);
    ASSERT_TRUE(voucher.checkPanelConfiguration());
    // 612 by 252 points are 8.5 by 3.5 inches, the full width of a Letter page.
    EXPECT_EQ(voucher.checkPanelConfiguration()->size, QSizeF(612, 252));

    // The check panel and its two mirrors make up the three checks of a page.
    EXPECT_EQ(styles[1].checksPerPage(), 3);
    EXPECT_EQ(styles[1].checkPanelConfiguration()->mirrorIDs,
              QStringList({QStringLiteral("three-check-2"), QStringLiteral("three-check-3")}));

    const ORVCheckPrintingConfiguration& wallet = styles[2];
    EXPECT_EQ(wallet.style, int(ORVCheckPrintingConfiguration::SideBySide));
    EXPECT_EQ(wallet.checkPanelConfiguration()->size, QSizeF(432, 198));
    ASSERT_GE(wallet.panelConfigurations.size(), 1) << "the stub first";
    // The check panel is not the first panel in this style, so code that needs the check has to
    // ask checkPanelConfiguration() and not take the first panel.
    EXPECT_EQ(wallet.panelConfigurations.first().panelID, QStringLiteral("wallet-stub")) << "the stub stands beside the check";

    // Every style has the fields a check needs, the MICR line's font locked.
    for (const ORVCheckPrintingConfiguration& style : styles) {
        QStringList ids;
        // Starts as false for each style, so a style without a MICR cell fails in the same way as
        // one whose MICR font is not locked.
        bool micrLocked = false;
        for (const ORVCheckPrintingCellConfiguration& cell : style.checkPanelConfiguration()->cells) {
            ids.append(cell.cellID);
            if (cell.cellID == ORVCheckPrintingCellIDs::micr)
                micrLocked = cell.fontLocked;
        }
        for (const char* id : {"date", "payee", "amount", "words", "memo", "payer-address", "bank", "payee-address", "number", "micr"})
            EXPECT_TRUE(ids.contains(QString::fromLatin1(id))) << style.name.toStdString() << " " << id;
        EXPECT_TRUE(micrLocked) << style.name.toStdString();

        // Every stub lists the category splits; the field pop-up tells every field apart by name.
        QStringList names;
        // The names are collected over all panels of a style, not panel by panel, because one
        // pop-up lists the fields of every panel and a field is looked up there by its name.
        for (const ORVCheckPrintingPanelConfiguration& panel : style.panelConfigurations) {
            bool splits = false;
            for (const ORVCheckPrintingCellConfiguration& cell : panel.cells) {
                EXPECT_FALSE(names.contains(cell.name)) << style.name.toStdString() << " " << cell.name.toStdString();
                names.append(cell.name);
                splits = splits || cell.cellID == QStringLiteral("splits");
            }
            // This checks both directions: a panel other than the check must have a splits cell,
            // and the check panel must not have one.
            EXPECT_EQ(splits, panel.panelID != style.checkPanelID) << panel.panelID.toStdString();
        }
    }
}

TEST(CheckPrintingBundledStyles, PreprintedStockLeavesOutNumberAndMICRCells)
{
    for (const ORVCheckPrintingConfiguration& style : ORVCheckPrintingConfiguration::bundledConfigurations(true)) {
        for (const ORVCheckPrintingPanelConfiguration& panel : style.panelConfigurations) {
            // Without this a panel that had lost all its cells would pass, as the loop below would
            // have nothing to look at.
            EXPECT_FALSE(panel.cells.isEmpty()) << panel.panelID.toStdString();
            for (const ORVCheckPrintingCellConfiguration& cell : panel.cells) {
                EXPECT_NE(cell.cellID, ORVCheckPrintingCellIDs::micr);
                EXPECT_NE(cell.cellID, ORVCheckPrintingCellIDs::number);
            }
        }
    }
}

// Builds one style entry of the property list. The style's name is not in it: the caller gives it
// as the key of the outer map. Without panels the entry is still a valid style.
QVariantMap configurationTestsStyle(int index, QVariantList panels = {})
{
    return {{QStringLiteral("primitive"), QStringLiteral("root")},
            {QStringLiteral("checkpanel"), QStringLiteral("check")},
            {QStringLiteral("print-template"), QStringLiteral("template")},
            {QStringLiteral("index"), index},
            {QStringLiteral("style"), 1},
            {QStringLiteral("panels"), panels}};
}

TEST(CheckPrintingStyleList, APanelOfOnlyMICRAndNumberIsEmptyOnPreprintedStock)
{
    // Cells are keyed by their names. The MICR cell sets only font-locked and the number cell only
    // optional and hidden, so the flags left out show what a missing key reads as.
    const QVariantMap panel{{QStringLiteral("panel"), QStringLiteral("check")},
                            {QStringLiteral("size"), QStringLiteral("8.5:3.5")},
                            {QStringLiteral("cells"),
                             QVariantMap{{QStringLiteral("MICR Line"),
                                          QVariantMap{{QStringLiteral("primitive"), QStringLiteral("micr")},
                                                      {QStringLiteral("frame"), QStringLiteral("1:3:5:0.25")},
                                                      {QStringLiteral("font-locked"), true}}},
                                         {QStringLiteral("Check Number"),
                                          QVariantMap{{QStringLiteral("primitive"), QStringLiteral("number")},
                                                      {QStringLiteral("frame"), QStringLiteral("7:0.25:1:0.25")},
                                                      {QStringLiteral("optional"), true},
                                                      {QStringLiteral("hidden"), true}}}}}};
    const QVariantMap list{{QStringLiteral("Plain"), configurationTestsStyle(0, {panel})}};

    const auto full = ORVCheckPrintingConfiguration::configurationsFromPropertyList(list, false);
    ASSERT_EQ(full.size(), 1);
    ASSERT_EQ(full[0].panelConfigurations.size(), 1);
    const auto& cells = full[0].panelConfigurations[0].cells;
    ASSERT_EQ(cells.size(), 2);
    // The cells come out in name order, not in the order written above; a QVariantMap keeps its
    // keys sorted.
    EXPECT_EQ(cells[0].name, QStringLiteral("Check Number"));
    // Flags that the entry leaves out read as false.
    EXPECT_TRUE(cells[0].optional && cells[0].hidden && !cells[0].fontLocked);
    EXPECT_EQ(cells[1].name, QStringLiteral("MICR Line"));
    EXPECT_TRUE(!cells[1].optional && !cells[1].hidden && cells[1].fontLocked);
    EXPECT_EQ(cells[1].frame, QRectF(72, 216, 360, 18));

    const auto preprinted = ORVCheckPrintingConfiguration::configurationsFromPropertyList(list, true);
    ASSERT_EQ(preprinted[0].panelConfigurations.size(), 1);
    // Filtering takes the cells and leaves the panel, whose size of 8.5 by 3.5 inches, 612 by 252
    // points, still holds its place on the page.
    EXPECT_TRUE(preprinted[0].panelConfigurations[0].cells.isEmpty());
    EXPECT_EQ(preprinted[0].panelConfigurations[0].size, QSizeF(612, 252));
}

TEST(CheckPrintingStyleList, TheDefaultIsTheFirstOfIndexZeroElseTheFirst)
{
    // Styles are ordered by index first and by name within the same index. Alpha and Zeta share 0
    // and come out in that order, and Beta follows with 1, although its name sorts before Zeta.
    const QVariantMap twoDefaults{{QStringLiteral("Zeta"), configurationTestsStyle(0)},
                                  {QStringLiteral("Alpha"), configurationTestsStyle(0)},
                                  {QStringLiteral("Beta"), configurationTestsStyle(1)}};
    const auto styles = ORVCheckPrintingConfiguration::configurationsFromPropertyList(twoDefaults, false);
    ASSERT_EQ(styles.size(), 3);
    EXPECT_EQ(styles[0].name, QStringLiteral("Alpha"));
    EXPECT_EQ(styles[1].name, QStringLiteral("Zeta"));
    EXPECT_EQ(styles[2].name, QStringLiteral("Beta"));
    EXPECT_EQ(ORVCheckPrintingConfiguration::defaultConfigurationIndex(styles), 0);

    // With no style at index 0 the lowest index comes first, so position 0 is the default here
    // too.
    const QVariantMap noDefault{{QStringLiteral("Second"), configurationTestsStyle(2)},
                                {QStringLiteral("First"), configurationTestsStyle(1)}};
    const auto others = ORVCheckPrintingConfiguration::configurationsFromPropertyList(noDefault, false);
    ASSERT_EQ(others.size(), 2);
    EXPECT_EQ(others[0].name, QStringLiteral("First"));
    EXPECT_EQ(ORVCheckPrintingConfiguration::defaultConfigurationIndex(others), 0);
    EXPECT_EQ(others[0].checksPerPage(), 1) << "a style without panels prints one check a page";

    EXPECT_FALSE(ORVCheckPrintingConfiguration::defaultConfigurationIndex({}));
    // An invalid QVariant holds no map and reads as an empty list of styles.
    EXPECT_TRUE(ORVCheckPrintingConfiguration::configurationsFromPropertyList(QVariant(), false).isEmpty());
}

} // namespace
