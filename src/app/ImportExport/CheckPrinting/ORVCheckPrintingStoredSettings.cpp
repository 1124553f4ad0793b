/*
 * Converts the check layout settings between structs and nested variant maps, and keeps them in
 * one attribute of the accounting store, mapped by account ID. Saving turns account settings into
 * styles, panels, cells and fonts in turn, and loading walks the same levels back. Reading is
 * lenient: a missing key yields an empty, zero or absent value instead of an error. Each
 * toPropertyList and its fromPropertyList must therefore agree on keys and value types, or
 * settings are lost without notice.
 */
#include "ImportExport/CheckPrinting/ORVCheckPrintingStoredSettings.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"

namespace {

// These texts are the stored format. Renaming one makes the values already saved under it
// unreadable. "size" occurs twice without a clash, because a panel's entry holds it as text and a
// font record, which is a separate map, holds it as a number.
const QString storedSettingsPrimitiveKey = QStringLiteral("primitive");
const QString storedSettingsFrameKey = QStringLiteral("frame");
const QString storedSettingsHiddenKey = QStringLiteral("hidden");
const QString storedSettingsFontKey = QStringLiteral("font");
const QString storedSettingsPanelsKey = QStringLiteral("panels");
const QString storedSettingsPanelKey = QStringLiteral("panel");
const QString storedSettingsSizeKey = QStringLiteral("size");
const QString storedSettingsCellsKey = QStringLiteral("cells");
const QString storedSettingsTopMarginKey = QStringLiteral("topMarginHeight");
const QString storedSettingsConfigurationsKey = QStringLiteral("configurations");
const QString storedSettingsFontFamilyKey = QStringLiteral("family");
const QString storedSettingsFontStyleKey = QStringLiteral("style");
const QString storedSettingsFontSizeKey = QStringLiteral("size");

} // namespace

// The first key names the store attribute that holds all accounts; the other two are keys inside a
// single account's entry.
const QString ORVCheckPrintingStoredSettings::storeAttributeKey = QStringLiteral("ORVCheckPrintingConfigurationsKey");
const QString ORVCheckPrintingStoredSettings::selectedConfigurationKey = QStringLiteral("ORVCheckPrintingSelectedConfigurationKey");
const QString ORVCheckPrintingStoredSettings::payerNameAndAddressKey = QStringLiteral("ORVCheckPrintingPayerNameAndAddressKey");

// No font becomes an empty map, which fontFromRecord turns back into no font because the family is
// empty. Weight and slant are not recorded separately, so the style name alone carries them.
QVariantMap ORVCheckPrintingStoredCell::fontRecord(const std::optional<QFont>& font)
{
    if (!font)
        return {};
    return {{storedSettingsFontFamilyKey, font->family()},
            {storedSettingsFontStyleKey, font->styleName()},
            {storedSettingsFontSizeKey, font->pointSizeF()}};
}

std::optional<QFont> ORVCheckPrintingStoredCell::fontFromRecord(const QVariantMap& record)
{
    const QString family = record.value(storedSettingsFontFamilyKey).toString();
    const double size = record.value(storedSettingsFontSizeKey).toDouble();
    // A missing or non-numeric size reads as 0 and is rejected here, as is the -1 that Qt reports
    // as the point size of a font sized in pixels. QFont::setPointSizeF needs a size above 0.
    if (family.isEmpty() || size <= 0)
        return std::nullopt;
    QFont font(family);
    font.setPointSizeF(size);
    const QString style = record.value(storedSettingsFontStyleKey).toString();
    // Without a recorded style name the font keeps the family's default face.
    if (!style.isEmpty())
        font.setStyleName(style);
    return font;
}

QVariantMap ORVCheckPrintingStoredCell::toPropertyList() const
{
    return {{storedSettingsPrimitiveKey, primitive},
            {storedSettingsFrameKey, ORVCheckPrintingInchTexts::stringFromFrame(frame)},
            {storedSettingsHiddenKey, hidden},
            {storedSettingsFontKey, fontRecord(font)}};
}

// A missing hidden entry reads as false, so the cell counts as visible, and a missing font record
// gives no font.
ORVCheckPrintingStoredCell ORVCheckPrintingStoredCell::fromPropertyList(const QVariantMap& entry)
{
    ORVCheckPrintingStoredCell cell;
    cell.primitive = entry.value(storedSettingsPrimitiveKey).toString();
    cell.frame = ORVCheckPrintingInchTexts::frameFromString(entry.value(storedSettingsFrameKey).toString());
    cell.hidden = entry.value(storedSettingsHiddenKey).toBool();
    cell.font = fontFromRecord(entry.value(storedSettingsFontKey).toMap());
    return cell;
}

// Panels are written as a list, which keeps their order, and cells as a map by cell name. Panel
// sizes and cell frames are stored as text, but the top margin stays a plain number.
QVariantMap ORVCheckPrintingStoredStyle::toPropertyList() const
{
    QVariantList panelEntries;
    for (const ORVCheckPrintingStoredPanel& panel : panels) {
        QVariantMap cellEntries;
        for (auto it = panel.cells.cbegin(); it != panel.cells.cend(); ++it)
            cellEntries.insert(it.key(), it.value().toPropertyList());
        panelEntries.append(QVariantMap{{storedSettingsPanelKey, panel.panelID},
                                        {storedSettingsSizeKey, ORVCheckPrintingInchTexts::stringFromSize(panel.size)},
                                        {storedSettingsCellsKey, cellEntries}});
    }
    return {{storedSettingsPanelsKey, panelEntries}, {storedSettingsTopMarginKey, topMarginHeight}};
}

ORVCheckPrintingStoredStyle ORVCheckPrintingStoredStyle::fromPropertyList(const QVariantMap& entry)
{
    ORVCheckPrintingStoredStyle style;
    // Reads as 0 when the entry has no top margin.
    style.topMarginHeight = entry.value(storedSettingsTopMarginKey).toDouble();
    for (const QVariant& panelValue : entry.value(storedSettingsPanelsKey).toList()) {
        const QVariantMap panelEntry = panelValue.toMap();
        ORVCheckPrintingStoredPanel panel;
        panel.panelID = panelEntry.value(storedSettingsPanelKey).toString();
        panel.size = ORVCheckPrintingInchTexts::sizeFromString(panelEntry.value(storedSettingsSizeKey).toString());
        const QVariantMap cells = panelEntry.value(storedSettingsCellsKey).toMap();
        for (auto it = cells.cbegin(); it != cells.cend(); ++it)
            panel.cells.insert(it.key(), ORVCheckPrintingStoredCell::fromPropertyList(it.value().toMap()));
        style.panels.append(panel);
    }
    return style;
}

// Takes the panel sizes and the cells' frames and hidden flags from the configuration, and leaves
// the top margin at the struct's initial value. The cells have no font, since the configuration
// supplies none here.
ORVCheckPrintingStoredStyle ORVCheckPrintingStoredStyle::defaultsOf(const ORVCheckPrintingConfiguration& configuration)
{
    ORVCheckPrintingStoredStyle style;
    for (const ORVCheckPrintingPanelConfiguration& panelConfiguration : configuration.panelConfigurations) {
        ORVCheckPrintingStoredPanel panel;
        panel.panelID = panelConfiguration.panelID;
        panel.size = panelConfiguration.size;
        // The key is the cell's name, while the cell's ID goes into the primitive member. The
        // braces fill the members by position, so reordering the struct's members would mix up the
        // values.
        for (const ORVCheckPrintingCellConfiguration& cell : panelConfiguration.cells)
            panel.cells.insert(cell.name, ORVCheckPrintingStoredCell{cell.cellID, cell.frame, cell.hidden, std::nullopt});
        style.panels.append(panel);
    }
    return style;
}

ORVCheckPrintingAccountSettings ORVCheckPrintingAccountSettings::forCommit(const QString& selectedName, const QStringList& styleNames,
                                                                           const ORVCheckPrintingStoredStyle& current, const QString& payer)
{
    ORVCheckPrintingAccountSettings settings;
    settings.selectedConfigurationName = selectedName;
    // Every style name gets its own copy of the current style, not just the selected one: with
    // three names, the map holds three equal entries. The selected name is not checked against the
    // list, and selectedStyle finds nothing if it is not among them.
    for (const QString& name : styleNames)
        settings.configurations.insert(name, current);
    settings.payerNameAndAddress = payer;
    return settings;
}

std::optional<ORVCheckPrintingStoredStyle> ORVCheckPrintingAccountSettings::selectedStyle() const
{
    // Yields none when the selected name has no entry, as in settings read from an empty map.
    const auto it = configurations.constFind(selectedConfigurationName);
    if (it == configurations.cend())
        return std::nullopt;
    return it.value();
}

QVariantMap ORVCheckPrintingAccountSettings::toPropertyList() const
{
    QVariantMap styles;
    for (auto it = configurations.cbegin(); it != configurations.cend(); ++it)
        styles.insert(it.key(), it.value().toPropertyList());
    QVariantMap entry{{ORVCheckPrintingStoredSettings::selectedConfigurationKey, selectedConfigurationName},
                      {storedSettingsConfigurationsKey, styles}};
    // An empty payer text is left out. Reading the missing key gives an empty string again, so the
    // round trip loses nothing.
    if (!payerNameAndAddress.isEmpty())
        entry.insert(ORVCheckPrintingStoredSettings::payerNameAndAddressKey, payerNameAndAddress);
    return entry;
}

ORVCheckPrintingAccountSettings ORVCheckPrintingAccountSettings::fromPropertyList(const QVariantMap& entry)
{
    ORVCheckPrintingAccountSettings settings;
    settings.selectedConfigurationName = entry.value(ORVCheckPrintingStoredSettings::selectedConfigurationKey).toString();
    settings.payerNameAndAddress = entry.value(ORVCheckPrintingStoredSettings::payerNameAndAddressKey).toString();
    const QVariantMap styles = entry.value(storedSettingsConfigurationsKey).toMap();
    for (auto it = styles.cbegin(); it != styles.cend(); ++it)
        settings.configurations.insert(it.key(), ORVCheckPrintingStoredStyle::fromPropertyList(it.value().toMap()));
    return settings;
}

// An empty account ID, an account without an entry and an entry that is empty or not a map all
// count as nothing stored, so callers never receive blank settings for them.
std::optional<ORVCheckPrintingAccountSettings> ORVCheckPrintingStoredSettings::load(ORVCAccountingContext& context,
                                                                                    const QString& accountID)
{
    const QVariantMap accounts = context.fetchStoreAttributes().value(storeAttributeKey).toMap();
    const auto it = accounts.constFind(accountID);
    if (accountID.isEmpty() || it == accounts.cend() || it.value().toMap().isEmpty())
        return std::nullopt;
    return ORVCheckPrintingAccountSettings::fromPropertyList(it.value().toMap());
}

// Puts the new settings into the context first and commits afterwards, so that the commit includes
// them. If it fails, the attribute is put back as it was and false is returned. A commit function
// passed in replaces the context's own commitChanges and has to report success truthfully, because
// the restore depends on its result.
bool ORVCheckPrintingStoredSettings::save(ORVCAccountingContext& context, const QString& accountID,
                                          const ORVCheckPrintingAccountSettings& settings, orv::Error* error, const Commit& commit)
{
    const QVariantMap attributes = context.fetchStoreAttributes();
    // Tells an absent attribute from one with an empty value, so that a failed save removes what
    // it added instead of leaving an empty attribute behind.
    const bool hadAttribute = attributes.contains(storeAttributeKey);
    const QVariant previous = attributes.value(storeAttributeKey);
    // Starts from the stored map because the attribute is written back whole: the other accounts'
    // entries must be carried along. This account's entry is replaced, not merged. The untouched
    // copy in previous serves for the restore.
    QVariantMap accounts = previous.toMap();
    accounts.insert(accountID, settings.toPropertyList());
    context.addStoreAttributes({{storeAttributeKey, accounts}});
    const bool committed = commit ? commit(error) : context.commitChanges(error);
    if (committed)
        return true;
    // The sheet stays open on the error: nothing of this attempt may reach a later commit.
    if (hadAttribute)
        context.addStoreAttributes({{storeAttributeKey, previous}});
    else
        context.removeStoreAttributesForKeys({storeAttributeKey});
    return false;
}
