#pragma once
// What the user set up for an account's checks, kept in the document's store attribute
// "ORVCheckPrintingConfigurationsKey": a dictionary from account unique id to the account's entry
// (the selected style's name, one style entry per style name, the payer block when not empty).
// A style entry holds its panels (identifier, size in inches, cells by field name) and the top
// margin in points; a cell holds its identifier, frame in inches, hidden flag and font.
//
// Fonts are stored as a record of our own (family, style name, point size): a value the store
// attributes always take. A cell whose font is locked, or that shows no font, stores an empty one.
#include "ImportExport/CheckPrinting/ORVCheckPrintingConfiguration.h"

#include "platform/Error.h"

#include <QFont>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class ORVCAccountingContext;

struct ORVCheckPrintingStoredCell {
    QString primitive;
    QRectF frame;
    bool hidden = false;
    std::optional<QFont> font;

    QVariantMap toPropertyList() const;
    static ORVCheckPrintingStoredCell fromPropertyList(const QVariantMap& entry);
    // The font record: {"family", "style", "size"}; empty for none.
    static QVariantMap fontRecord(const std::optional<QFont>& font);
    static std::optional<QFont> fontFromRecord(const QVariantMap& record);
};

struct ORVCheckPrintingStoredPanel {
    QString panelID;
    QSizeF size;
    // By the field's name (the cell configuration's name).
    QMap<QString, ORVCheckPrintingStoredCell> cells;
};

struct ORVCheckPrintingStoredStyle {
    QList<ORVCheckPrintingStoredPanel> panels;
    double topMarginHeight = 0;

    QVariantMap toPropertyList() const;
    static ORVCheckPrintingStoredStyle fromPropertyList(const QVariantMap& entry);
    // The style's own defaults: its panels' sizes, its cells' frames and hidden flags, no fonts.
    static ORVCheckPrintingStoredStyle defaultsOf(const ORVCheckPrintingConfiguration& configuration);
};

struct ORVCheckPrintingAccountSettings {
    QString selectedConfigurationName;
    QMap<QString, ORVCheckPrintingStoredStyle> configurations;
    // Empty: no payer block stored (the address book's own card gives it).
    QString payerNameAndAddress;

    // The entry written when the setup sheet is committed: every style name gets the selected
    // style's current state, and only the selected style's entry is read back.
    static ORVCheckPrintingAccountSettings forCommit(const QString& selectedName, const QStringList& styleNames,
                                                     const ORVCheckPrintingStoredStyle& current, const QString& payer);
    // The stored entry of the selected style, when there is one.
    std::optional<ORVCheckPrintingStoredStyle> selectedStyle() const;

    QVariantMap toPropertyList() const;
    static ORVCheckPrintingAccountSettings fromPropertyList(const QVariantMap& entry);
};

struct ORVCheckPrintingStoredSettings {
    static const QString storeAttributeKey; // "ORVCheckPrintingConfigurationsKey"
    static const QString selectedConfigurationKey; // "ORVCheckPrintingSelectedConfigurationKey"
    static const QString payerNameAndAddressKey; // "ORVCheckPrintingPayerNameAndAddressKey"

    using Commit = std::function<bool(orv::Error*)>;

    // The account's entry as the context sees it; none until a setup was committed once. Call on
    // the context's queue.
    static std::optional<ORVCheckPrintingAccountSettings> load(ORVCAccountingContext& context, const QString& accountID);
    // Replaces the account's entry (the others stay as they are), stages the attribute and commits
    // the context (through `commit` when given). A failed commit puts the attribute back as it
    // was staged before and answers false with the error. Call on the context's queue.
    [[nodiscard]] static bool save(ORVCAccountingContext& context, const QString& accountID,
                                   const ORVCheckPrintingAccountSettings& settings, orv::Error* error, const Commit& commit = {});
};
