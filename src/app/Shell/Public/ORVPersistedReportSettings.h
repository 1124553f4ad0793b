#pragma once
// The document's report and summary settings: one keyed archive in the store attribute
// "ORVPersistedReportSettingsDataKey", a property bag whose entries are the overview dashboard's
// settings (`ORVOverviewSummarySettings` under "overviewSettings") and, under each account's
// unique ID, the settings of that account's page (`ORVAccountAspectSettings`: its spending,
// reminders and tags periods and the categories left out of its spending). They travel with the
// document (and through sync), so the archive is read strictly: only these settings classes,
// recurrence rules inside them and property-list values.
//
// Readers unarchive a copy of their own from a context (every read answers new objects); writers
// change that copy, stage it back with setPersistedReportSettings and commit the context's store
// attributes. Every function taking a context runs on the context's queue.
//
// The settings classes live here, beside the settings that hold them, because reading the archive
// must know each of them and the shell includes no other module; the account views and the
// dashboards use their accessors.
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "Foundation/XML/ORVFSerializableObject.h"

#include "platform/Error.h"

#include <QByteArray>
#include <QStringList>

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingReportAccountConfiguration;

inline const QString ORVPersistedReportSettingsDataKey = QStringLiteral("ORVPersistedReportSettingsDataKey");
// The entry of the overview's settings in the document's settings.
inline const QString ORVPersistedReportOverviewSettingsKey = QStringLiteral("overviewSettings");

// The overview dashboard's settings; every value lives in the data dictionary under the key named
// like its accessor, and keys this program does not know travel back unchanged. A key that is
// missing, or holds something else, reads as none; a setter given none removes the key. The
// readers apply the defaults (monthly windows, the first budget, the default accounts).
class ORVOverviewSummarySettings : public ORVFSerializableObject {
public:
    using AccountConfigurationRef = std::shared_ptr<ORVCAccountingReportAccountConfiguration>;

    QString className() const override { return QStringLiteral("ORVOverviewSummarySettings"); }

    // The windows of the upcoming scheduled transactions, of the recent investment change, of the
    // spending and of the tag spending.
    std::optional<ORVFDateRecurrenceRule> remindersRecurrenceRule() const;
    void setRemindersRecurrenceRule(const std::optional<ORVFDateRecurrenceRule>& rule);
    std::optional<ORVFDateRecurrenceRule> investmentsRecurrenceRule() const;
    void setInvestmentsRecurrenceRule(const std::optional<ORVFDateRecurrenceRule>& rule);
    std::optional<ORVFDateRecurrenceRule> spendingRecurrenceRule() const;
    void setSpendingRecurrenceRule(const std::optional<ORVFDateRecurrenceRule>& rule);
    std::optional<ORVFDateRecurrenceRule> tagsRecurrenceRule() const;
    void setTagsRecurrenceRule(const std::optional<ORVFDateRecurrenceRule>& rule);

    // The unique id of the budget compared; a null string for none.
    QString selectedBudgetID() const;
    void setSelectedBudgetID(const QString& budgetID);

    // The accounts of the net-worth figures, the accounts whose transactions count as spending (and
    // whose schedules are listed), and the categories of the spending. Stored as the report
    // configuration's binary property list; each read decodes a new object (changing it changes
    // nothing until it is set again). A setter whose configuration cannot be encoded keeps what is
    // stored and answers false with the error.
    AccountConfigurationRef netWorthSourceAccountConfiguration() const;
    bool setNetWorthSourceAccountConfiguration(const AccountConfigurationRef& configuration, orv::Error* error = nullptr);
    AccountConfigurationRef spendingSourceAccountConfiguration() const;
    bool setSpendingSourceAccountConfiguration(const AccountConfigurationRef& configuration, orv::Error* error = nullptr);
    AccountConfigurationRef spendingDestinationAccountConfiguration() const;
    bool setSpendingDestinationAccountConfiguration(const AccountConfigurationRef& configuration, orv::Error* error = nullptr);

    // Reserved lists of account unique ids (strings only): the first is read by the overview and
    // written by nothing, the second is neither.
    std::optional<QStringList> excludedSourceAccountIDs() const;
    void setExcludedSourceAccountIDs(const std::optional<QStringList>& accountIDs);
    std::optional<QStringList> excludedSpendingDestinationAccountIDs() const;
    void setExcludedSpendingDestinationAccountIDs(const std::optional<QStringList>& accountIDs);

    // The stored form of a configuration: its property list from the report-configuration factory,
    // as a binary property list. Empty for none, and (with the error) when it cannot be encoded.
    static QByteArray dataForReportConfiguration(const AccountConfigurationRef& configuration, orv::Error* error = nullptr);
    // The configuration of stored data, decoded only through the report-configuration factory; none
    // for empty data, data that does not parse, or a root that is not an account configuration.
    static AccountConfigurationRef accountConfigurationFromData(const QByteArray& data);

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
};

// One account's page settings; every value lives in the data dictionary under the key named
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

    // The overview's settings kept under "overviewSettings"; when there are none (or the entry
    // holds something else), new empty ones stored there. Changes are made on the object answered.
    std::shared_ptr<ORVOverviewSummarySettings> overviewSettings();
    // Keeps `settings` under "overviewSettings" (none removes the entry), so that the next
    // overviewSettings answers them and an archive holds them.
    void setOverviewSettings(const std::shared_ptr<ORVOverviewSummarySettings>& settings);

    // The settings kept for the account; when there are none, new empty ones added under the
    // account's ID with `create`, else none. Changes are made on the object answered.
    std::shared_ptr<ORVAccountAspectSettings> accountSettingsForAccountID(const QString& accountID, bool create);

    // Empty when the settings cannot be archived.
    QByteArray archivedData() const;
    // None (and the error) for data that is not an archive of these settings, or that names any
    // class besides the settings classes, recurrence rules and property-list values.
    static std::shared_ptr<ORVPersistedReportSettings> fromArchivedData(const QByteArray& data, orv::Error* error = nullptr);

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;

private:
    std::shared_ptr<ORVOverviewSummarySettings> m_overviewSettings; // the entry last answered
};

// Equal as stored: objects of the same class whose entries are equal, where the settings objects
// and recurrence rules inside compare by their contents (ORVFSerializableObject::isEqual compares
// the objects a dictionary holds by identity).
bool orvPersistedSettingsEqual(const ORVFSerializableObject& a, const ORVFSerializableObject& b);

namespace ORVAccountingContextUIState {

// The settings of the document as the context sees them, or new empty ones when there are none.
// Stored settings that cannot be read also answer empty ones, with `unreadable` set and a line in
// the log: writing those back would replace what is stored, so writers refuse
// (persistedReportSettingsForWriting).
std::shared_ptr<ORVPersistedReportSettings> persistedReportSettings(ORVCAccountingContext& context, bool* unreadable = nullptr);
// As persistedReportSettings, but none (and the error) when the stored settings cannot be read.
std::shared_ptr<ORVPersistedReportSettings> persistedReportSettingsForWriting(ORVCAccountingContext& context, orv::Error* error);
// Stages the settings among the context's store attributes; false (and the error) when they
// cannot be archived. The caller commits the store attributes.
bool setPersistedReportSettings(ORVCAccountingContext& context, const ORVPersistedReportSettings& settings, orv::Error* error = nullptr);

} // namespace ORVAccountingContextUIState
