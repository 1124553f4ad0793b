#pragma once
// What the calendar remembers per document: the accounts it leaves out. Kept as a keyed archive in
// the store attribute "ORVPersistedCalendarSettings", staged in a context and written when that
// context commits its store attributes. Reading is strict: only this class, its "data" a
// dictionary holding an array of strings under "excludedSourceAccountIDs"; anything else, a damaged
// archive included, reads as empty settings (the attribute comes with the document, whoever made
// it, and a plain unarchive would make whatever classes it names).
#include "Foundation/XML/ORVFSerializableObject.h"

#include <QStringList>

#include <memory>

class ORVCAccountingContext;

inline const QString ORVPersistedCalendarSettingsKey = QStringLiteral("ORVPersistedCalendarSettings");

class ORVPersistedCalendarSettings : public ORVFSerializableObject {
public:
    QString className() const override { return QStringLiteral("ORVPersistedCalendarSettings"); }

    QStringList excludedSourceAccountIDs() const;
    void setExcludedSourceAccountIDs(const QStringList& ids);

    // Empty when the settings cannot be archived.
    QByteArray archivedData() const;
    // None for data that is not an archive of these settings.
    static std::shared_ptr<ORVPersistedCalendarSettings> fromArchivedData(const QByteArray& data);

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
};

// The document's settings as the context sees them (staged ones included), or new empty ones.
std::shared_ptr<ORVPersistedCalendarSettings> persistedCalendarSettings(ORVCAccountingContext& context);
// Stages the settings in the context; they reach the document when it commits its store attributes.
void setPersistedCalendarSettings(ORVCAccountingContext& context, const ORVPersistedCalendarSettings& settings);
