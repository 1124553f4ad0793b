#pragma once
// The document's report and summary settings: one keyed archive in the store attribute
// "ORVPersistedReportSettingsDataKey", a property bag whose entries are the overview's settings
// ("overviewSettings") and, under each account's unique ID, the settings of that account's
// summary (`ORVAccountAspectSettings`: its spending, reminders and tags periods and the
// categories left out of its spending). Entries this program does not read are kept as they are,
// so a read and a write never lose them.
//
// Readers unarchive a copy of their own from a context; writers change that copy, stage it back
// with setPersistedReportSettings and commit the context's store attributes.
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "Foundation/XML/ORVFSerializableObject.h"

#include <QByteArray>
#include <QStringList>

#include <memory>
#include <optional>

class ORVCAccountingContext;

inline const QString ORVPersistedReportSettingsDataKey = QStringLiteral("ORVPersistedReportSettingsDataKey");

// One account's summary settings; every value lives in the data dictionary under the key named
// like its accessor. A key that is missing, or holds something else, reads as none.
class ORVAccountAspectSettings : public ORVFSerializableObject {
public:
    QString className() const override { return QStringLiteral("ORVAccountAspectSettings"); }

    std::optional<ORVFDateRecurrenceRule> spendingRecurrenceRule() const;
    void setSpendingRecurrenceRule(const std::optional<ORVFDateRecurrenceRule>& rule);
    std::optional<ORVFDateRecurrenceRule> remindersRecurrenceRule() const;
    void setRemindersRecurrenceRule(const std::optional<ORVFDateRecurrenceRule>& rule);
    std::optional<ORVFDateRecurrenceRule> tagsRecurrenceRule() const;
    void setTagsRecurrenceRule(const std::optional<ORVFDateRecurrenceRule>& rule);
    // The unique IDs of the categories left out of the spending list (strings only).
    QStringList excludedSpendingDestinationAccountIDs() const;
    void setExcludedSpendingDestinationAccountIDs(const QStringList& accountIDs);

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
};

class ORVPersistedReportSettings : public ORVFSerializableObject {
public:
    QString className() const override { return QStringLiteral("ORVPersistedReportSettings"); }

    // The settings kept for the account; when there are none, new empty ones added under the
    // account's ID with `create`, else none. Changes are made on the object answered.
    std::shared_ptr<ORVAccountAspectSettings> accountSettingsForAccountID(const QString& accountID, bool create);

    // Empty when the settings cannot be archived.
    QByteArray archivedData() const;
    // None for data that is not an archive of these settings.
    static std::shared_ptr<ORVPersistedReportSettings> fromArchivedData(const QByteArray& data);

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
};

// The settings of the document as the context sees them, or new empty ones when there are none.
// Stored settings that cannot be read also answer empty ones, with `unreadable` set: writing
// those back would replace what is stored, so writers refuse (persistedReportSettingsForWriting).
std::shared_ptr<ORVPersistedReportSettings> persistedReportSettings(ORVCAccountingContext& context, bool* unreadable = nullptr);
// As persistedReportSettings, but none (and the error) when the stored settings cannot be read.
std::shared_ptr<ORVPersistedReportSettings> persistedReportSettingsForWriting(ORVCAccountingContext& context, orv::Error* error);
// Stages the settings among the context's store attributes; false (and the error) when they
// cannot be archived. The caller commits the store attributes.
bool setPersistedReportSettings(ORVCAccountingContext& context, const ORVPersistedReportSettings& settings, orv::Error* error = nullptr);
