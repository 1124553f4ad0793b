#pragma once
// What the statement sheet remembers per document: its width, the height of its transaction list
// and the list's sorting state. Kept as a keyed archive in the store attribute
// "ORVPersistedStatementEditorSettingsDataKey", staged in a context and written when that context
// is committed. Reading is strict: an archive of another class, or values that are not
// property-list values of the expected kinds, reads as no settings.
#include "Foundation/XML/ORVFSerializableObject.h"

#include <QVariantMap>

#include <memory>
#include <optional>

class ORVCAccountingContext;

inline const QString ORVPersistedStatementEditorSettingsDataKey = QStringLiteral("ORVPersistedStatementEditorSettingsDataKey");

class ORVPersistedStatementEditorSettings : public ORVFSerializableObject {
public:
    QString className() const override { return QStringLiteral("ORVPersistedStatementEditorSettings"); }

    std::optional<double> lastWindowWidth() const;
    void setLastWindowWidth(std::optional<double> width);
    std::optional<double> scrollViewHeight() const;
    void setScrollViewHeight(std::optional<double> height);
    QVariantMap lineItemSortingState() const;
    void setLineItemSortingState(const QVariantMap& state);

    QByteArray archivedData() const;
    // None for data that is not an archive of these settings.
    static std::shared_ptr<ORVPersistedStatementEditorSettings> fromArchivedData(const QByteArray& data);

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
};

// The settings of the document as the context sees them (staged ones included), or new empty ones.
std::shared_ptr<ORVPersistedStatementEditorSettings> persistedStatementEditorSettings(ORVCAccountingContext& context);
// Stages the settings in the context; they reach the document when it is committed.
void setPersistedStatementEditorSettings(ORVCAccountingContext& context, const ORVPersistedStatementEditorSettings& settings);
