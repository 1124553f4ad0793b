// The settings kept per account in the document's store attribute: save then load, other accounts
// untouched, the payer key, locked fonts, the selected style's entry, a failing commit.
#include "ExportTestBook.h"

#include "ImportExport/CheckPrinting/ORVCheckPrintingStoredSettings.h"
#include "platform/PropertyList.h"

namespace {

using Settings = ORVCheckPrintingAccountSettings;
using Style = ORVCheckPrintingStoredStyle;

// idOf, load and save do their context work inside perform() and carry the result out through a
// captured local. That relies on perform() having run its block by the time it returns, so the
// tests can compare plain values outside it.
class CheckPrintingStoredSettings : public exporttest::QIFExportBook {
protected:
    QString idOf(const exporttest::AccountRef& account)
    {
        QString id;
        perform([&] { id = account->uniqueId(); });
        return id;
    }

    // The voucher style moved and restyled as a person would in the sheet.
    Style editedVoucher()
    {
        // The list starts with the voucher style, so first() picks it, and its panel 0 is the
        // check itself. The edits below touch five kinds of value: margin, cell frame, cell font,
        // hidden flag and panel size. A round trip that loses one of them therefore has something
        // to show.
        const auto styles = ORVCheckPrintingConfiguration::bundledConfigurations(false);
        Style style = Style::defaultsOf(styles.first());
        style.topMarginHeight = 18;
        // Stored cells are keyed by names such as Payee, not by the layout's identifiers such as
        // payee. operator[] adds a blank cell for a key it doesn't find, so a misspelled name
        // would edit a new cell without any error.
        ORVCheckPrintingStoredCell& payee = style.panels[0].cells[QStringLiteral("Payee")];
        payee.frame.translate(9, 0);
        payee.font = QFont(QStringLiteral("DejaVu Serif"), 13);
        style.panels[0].cells[QStringLiteral("Memo")].hidden = true;
        style.panels[0].size = QSizeF(612, 261);
        return style;
    }

    // An empty result means nothing is stored for the account. Tests that use the result with ->
    // and no check do so after a save they have asserted.
    std::optional<Settings> load(const QString& accountID)
    {
        std::optional<Settings> settings;
        perform([&] { settings = ORVCheckPrintingStoredSettings::load(*context, accountID); });
        return settings;
    }

    // A caller may pass its own commit step. Most tests leave it empty, and the failure test
    // passes one that returns false, which makes save() fail after it has been given valid
    // settings.
    bool save(const QString& accountID, const Settings& settings, orv::Error* error = nullptr,
              const ORVCheckPrintingStoredSettings::Commit& commit = {})
    {
        bool saved = false;
        perform([&] { saved = ORVCheckPrintingStoredSettings::save(*context, accountID, settings, error, commit); });
        return saved;
    }

    // forCommit() files the one edited style under each of these names, so this list decides which
    // entries the saved configurations hold.
    QStringList styleNames()
    {
        QStringList names;
        for (const auto& style : ORVCheckPrintingConfiguration::bundledConfigurations(false))
            names.append(style.name);
        return names;
    }
};

TEST_F(CheckPrintingStoredSettings, SavedSettingsLoadBackTheSame)
{
    const QString checkingID = idOf(checking);
    // This precondition shows that whatever loads later came from the save in this test.
    EXPECT_FALSE(load(checkingID)) << "nothing is stored before a first setup";
    const Style edited = editedVoucher();
    orv::Error error;
    ASSERT_TRUE(
        save(checkingID, Settings::forCommit(QStringLiteral("Voucher"), styleNames(), edited, QStringLiteral("Pat Doe\n1 Elm St")), &error))
        << error.debugDescription().toStdString();

    const std::optional<Settings> loaded = load(checkingID);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->selectedConfigurationName, QStringLiteral("Voucher"));
    EXPECT_EQ(loaded->payerNameAndAddress, QStringLiteral("Pat Doe\n1 Elm St"));
    // The style is looked up in the configurations under the selected name, so the result is empty
    // if the two don't match.
    const std::optional<Style> style = loaded->selectedStyle();
    ASSERT_TRUE(style);
    EXPECT_EQ(style->topMarginHeight, 18);
    // The loop indexes both lists with the same i, so a difference in length has to stop the test
    // here.
    ASSERT_EQ(style->panels.size(), edited.panels.size());
    for (int i = 0; i < edited.panels.size(); ++i) {
        EXPECT_EQ(style->panels[i].panelID, edited.panels[i].panelID);
        EXPECT_EQ(style->panels[i].size, edited.panels[i].size);
        // The keys are compared before the cells because value() returns a default cell for a
        // missing key. Without this check a lost cell would only show up as puzzling differences
        // in its fields.
        EXPECT_EQ(style->panels[i].cells.keys(), edited.panels[i].cells.keys());
        for (auto it = edited.panels[i].cells.cbegin(); it != edited.panels[i].cells.cend(); ++it) {
            const ORVCheckPrintingStoredCell& cell = style->panels[i].cells.value(it.key());
            EXPECT_EQ(cell.primitive, it.value().primitive) << it.key().toStdString();
            EXPECT_EQ(cell.frame, it.value().frame) << it.key().toStdString();
            EXPECT_EQ(cell.hidden, it.value().hidden) << it.key().toStdString();
            // For the cells in general only the presence of a font is compared. Family and size
            // are checked after the loop, for the Payee font that editedVoucher() set.
            EXPECT_EQ(cell.font.has_value(), it.value().font.has_value()) << it.key().toStdString();
        }
    }
    const auto payeeFont = style->panels[0].cells.value(QStringLiteral("Payee")).font;
    ASSERT_TRUE(payeeFont);
    EXPECT_EQ(payeeFont->family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(payeeFont->pointSizeF(), 13);
    // Every style name holds the committed style's panels.
    EXPECT_EQ(loaded->configurations.keys(),
              QStringList({QStringLiteral("Three Per Page"), QStringLiteral("Voucher"), QStringLiteral("Wallet")}));
    EXPECT_EQ(loaded->configurations.value(QStringLiteral("Wallet")).panels.first().panelID, QStringLiteral("voucher-check"));

    // The attribute reaches the store and holds only property-list values.
    QVariantMap stored;
    perform([&] { stored = context->fetchStoreAttributes(); });
    EXPECT_TRUE(orv::PropertyList::isValidPropertyList(stored.value(ORVCheckPrintingStoredSettings::storeAttributeKey)));
}

TEST_F(CheckPrintingStoredSettings, SavingOneAccountLeavesTheOthers)
{
    const QString checkingID = idOf(checking);
    const QString savingsID = idOf(savings);
    // An empty style is enough here, since this account only needs some entry that the second save
    // could damage.
    ASSERT_TRUE(save(savingsID, Settings::forCommit(QStringLiteral("Wallet"), styleNames(), Style{}, QStringLiteral("Savings Payer"))));
    QVariant savingsEntry;
    perform([&] {
        // The attribute is a map from account id to that account's entry. The raw entry is kept,
        // not the loaded settings, so a change in a key that load() doesn't read would be noticed
        // too.
        savingsEntry = context->fetchStoreAttributes().value(ORVCheckPrintingStoredSettings::storeAttributeKey).toMap().value(savingsID);
    });
    ASSERT_TRUE(save(checkingID, Settings::forCommit(QStringLiteral("Voucher"), styleNames(), editedVoucher(), QString())));
    QVariantMap accounts;
    perform([&] { accounts = context->fetchStoreAttributes().value(ORVCheckPrintingStoredSettings::storeAttributeKey).toMap(); });
    EXPECT_EQ(accounts.size(), 2);
    // Two missing entries would also compare equal as invalid variants. The size check before and
    // the load after rule that out.
    EXPECT_EQ(accounts.value(savingsID), savingsEntry);
    EXPECT_EQ(load(savingsID)->selectedConfigurationName, QStringLiteral("Wallet"));
}

TEST_F(CheckPrintingStoredSettings, AnEmptyPayerRemovesItsKey)
{
    const QString checkingID = idOf(checking);
    ASSERT_TRUE(save(checkingID, Settings::forCommit(QStringLiteral("Voucher"), styleNames(), editedVoucher(), QStringLiteral("Pat Doe"))));
    // The second save differs from the first only in its payer. If it merged its keys into the old
    // entry, Pat Doe would still be there.
    ASSERT_TRUE(save(checkingID, Settings::forCommit(QStringLiteral("Voucher"), styleNames(), editedVoucher(), QString())));
    QVariantMap entry;
    perform([&] {
        entry = context->fetchStoreAttributes().value(ORVCheckPrintingStoredSettings::storeAttributeKey).toMap().value(checkingID).toMap();
    });
    EXPECT_FALSE(entry.contains(ORVCheckPrintingStoredSettings::payerNameAndAddressKey));
    // The entry must still hold its other keys, otherwise the missing payer key could just mean
    // that the whole entry is gone.
    EXPECT_TRUE(entry.contains(ORVCheckPrintingStoredSettings::selectedConfigurationKey));
    EXPECT_TRUE(load(checkingID)->payerNameAndAddress.isEmpty());
}

// Nothing is saved in this test. It checks the property-list form of a cell and its font record
// directly, in memory.
TEST_F(CheckPrintingStoredSettings, ANoFontCellStoresAnEmptyRecord)
{
    // The MICR line's font is locked: the sheet hands no font for it.
    Style style = editedVoucher();
    ASSERT_GE(style.panels.size(), 1) << "the check panel first";
    const ORVCheckPrintingStoredCell& micr = style.panels[0].cells[QStringLiteral("MICR Line")];
    EXPECT_FALSE(micr.font);
    EXPECT_TRUE(micr.toPropertyList().value(QStringLiteral("font")).toMap().isEmpty());
    // A record yields a font only when it is complete: an empty map gives none, and neither does
    // one with a family but no size.
    EXPECT_FALSE(ORVCheckPrintingStoredCell::fontFromRecord({}));
    EXPECT_FALSE(ORVCheckPrintingStoredCell::fontFromRecord({{QStringLiteral("family"), QStringLiteral("Serif")}})) << "no size";
    const QVariantMap record = ORVCheckPrintingStoredCell::fontRecord(QFont(QStringLiteral("DejaVu Sans"), 9));
    EXPECT_EQ(record.value(QStringLiteral("family")).toString(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(record.value(QStringLiteral("size")).toDouble(), 9);
}

TEST_F(CheckPrintingStoredSettings, AFailingCommitReportsAndLeavesTheStoreAsItWas)
{
    const QString checkingID = idOf(checking);
    // The successful save gives the store a known state, with Before as payer, that the failed
    // save must leave in place.
    ASSERT_TRUE(save(checkingID, Settings::forCommit(QStringLiteral("Wallet"), styleNames(), Style{}, QStringLiteral("Before"))));
    QVariant before;
    perform([&] { before = context->fetchStoreAttributes().value(ORVCheckPrintingStoredSettings::storeAttributeKey); });

    orv::Error error;
    // The commit fills in the error only if it was given one. The code 513 is checked after the
    // save, which shows that the commit's own error is passed up to the caller.
    const auto failing = [](orv::Error* error) {
        if (error)
            *error = orv::Error(QStringLiteral("NSCocoaErrorDomain"), 513, {});
        return false;
    };
    EXPECT_FALSE(save(checkingID, Settings::forCommit(QStringLiteral("Voucher"), styleNames(), editedVoucher(), QStringLiteral("After")),
                      &error, failing));
    EXPECT_EQ(error.code(), 513);
    QVariant after;
    perform([&] { after = context->fetchStoreAttributes().value(ORVCheckPrintingStoredSettings::storeAttributeKey); });
    // The whole attribute is compared, not just this account's entry, and it is read through the
    // same context. A change left pending there after the failure would therefore be seen.
    EXPECT_EQ(after, before);
    EXPECT_EQ(load(checkingID)->payerNameAndAddress, QStringLiteral("Before"));

    // A first setup that fails leaves no attribute staged at all.
    const QString savingsID = idOf(savings);
    EXPECT_FALSE(
        save(savingsID, Settings::forCommit(QStringLiteral("Voucher"), styleNames(), editedVoucher(), QString()), &error, failing));
    // Savings had no entry before, so undoing the failed save has to remove the new one, not
    // restore an older one.
    EXPECT_FALSE(load(savingsID));
}

TEST_F(CheckPrintingStoredSettings, OnlyTheSelectedStylesEntryIsReadBack)
{
    // The only entry is filed under Voucher while the selected name is Gone, so the lookup finds
    // nothing. Changing just the name makes the same settings yield a style, without any store
    // access.
    Settings settings = Settings::forCommit(QStringLiteral("Gone"), {QStringLiteral("Voucher")}, editedVoucher(), QString());
    EXPECT_FALSE(settings.selectedStyle()) << "a style name the list no longer has";
    settings.selectedConfigurationName = QStringLiteral("Voucher");
    EXPECT_TRUE(settings.selectedStyle());
}

} // namespace
