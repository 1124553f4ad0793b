#pragma once
// The two classes that version-5 packages keep in their settings archives ("settings.data" and
// "UIState.data"), so that those archives can be read (and, for tests, written). Their class
// names and coding keys are the ones the archives record. Only the accounts view's settings of
// the main window are read; the template view's sort settings exist so that archives holding
// them decode.
//
// The archives are read strictly: the unarchiver knows the property-list classes and these two,
// never a class looked up by the name an archive carries.
#include "platform/KeyedCoding.h"

#include <QByteArray>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace orv {
class KeyedUnarchiver;
}

class ORVMainWindowSettings final : public orv::KeyedCoding {
public:
    inline static const QString ArchivedClassName = QStringLiteral("ORVMainWindowSettings");

    // Entries by view name; "overview" holds the overview's settings as a keyed archive.
    const QVariantMap& accountsViewControllerSettings() const { return m_accountsViewControllerSettings; }
    void setAccountsViewControllerSettings(const QVariantMap& settings) { m_accountsViewControllerSettings = settings; }
    // The overview's archived settings; none when the entry is missing or holds no data.
    std::optional<QByteArray> overviewSettingsData() const;

    QString archivedClassName() const override { return ArchivedClassName; }
    void encodeWithCoder(orv::KeyedArchiver& coder) const override;
    static void registerWithUnarchiver(orv::KeyedUnarchiver& unarchiver);

private:
    QVariantMap m_accountsViewControllerSettings;
};

class ORVTransactionTemplateViewSettings final : public orv::KeyedCoding {
public:
    inline static const QString ArchivedClassName = QStringLiteral("ORVTransactionTemplateViewSettings");

    qint64 scheduleSortOrder = 0;
    qint64 payeeSortOrder = 0;
    qint64 importRuleSortOrder = 0;
    bool scheduleSortAscending = false;
    bool payeeSortAscending = false;
    bool importRuleSortAscending = false;

    QString archivedClassName() const override { return ArchivedClassName; }
    void encodeWithCoder(orv::KeyedArchiver& coder) const override;
    static void registerWithUnarchiver(orv::KeyedUnarchiver& unarchiver);
};

// The classes a version-5 settings archive may hold: the property-list classes and the two above.
QStringList orvTallora5SettingsArchiveClasses();
// An unarchiver that knows the two classes above.
void orvRegisterTallora5SettingsClasses(orv::KeyedUnarchiver& unarchiver);
