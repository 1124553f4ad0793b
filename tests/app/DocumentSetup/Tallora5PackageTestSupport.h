#pragma once
// Version-5 packages for the upgrade tests: a folder holding a store of the reconstructed
// version-5.5 model (written with the accounting tests' store writer), the settings archives
// made with the keyed archiver, and the image and attachment folders; and one upgrade of such a
// package into a new document through the document migrator, on a thread of its own as the
// migration queue runs it.
#include "DocumentSetup/Migration/ORVDocumentMigrator.h"
#include "DocumentSetup/Migration/ORVDocumentTallora5MigratableSource.h"
#include "lib/Accounting/Migration/Tallora5TestSupport.h"

#include "Accounting/Core/DataStore/ORVCAccountingMigrationIssue.h"

#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <optional>

class ORVDocument;

namespace tallora5package {

inline const QString passcode = QStringLiteral("harbour");

// What the settings archives of a package hold.
struct Settings {
    // Written as its SHA-1 digest under "passwordHash"; none: no such key.
    std::optional<QString> passcode;
    // The overview's budget in "settings.data"; none: no overview settings there.
    std::optional<QString> settingsBudget;
    // The overview's budget in "UIState.data"; none: no such file.
    std::optional<QString> uiStateBudget;
    // The overview settings of "settings.data" hold an object of a class the reader does not know.
    bool unknownClassInOverview = false;
    // The root of "settings.data" holds an object of a class the reader does not know.
    bool unknownClassAtRoot = false;
    // "UIState.data" is cut short.
    bool truncatedUIState = false;
    // No "settings.data" at all.
    bool noSettingsFile = false;
};

QByteArray settingsArchive(const Settings& settings);
QByteArray uiStateArchive(const QString& budget);
bool writeFile(const QString& path, const QByteArray& bytes);

// The rows of a small version-5.5 document: dollars, a checking account in a group, a category
// and one transaction between them, the document's attributes.
void fillSmallDocument(tallora5test::Store& store);

// Writes "<name>.coffrapkg" in the folder: the store "accountsData.coffra" filled by `fill`,
// and the settings archives. Empty after a failure (reported).
QUrl makePackage(const QTemporaryDir& folder, const std::function<void(tallora5test::Store&)>& fill, const Settings& settings = {},
                 const QString& name = QStringLiteral("Household"));

// What an upgrade gave.
struct Outcome {
    bool migrated = false;
    orv::Error error;
    QList<ORVCAccountingMigrationIssue> warnings;
    QVariantMap info;
    std::optional<QString> progressMessage;
    bool progressIndeterminate = false;
    double progressValue = 0;
    double progressMax = 0;
};

// Upgrades the source into the document (made by the caller with initWithType) and waits until
// the finishing step ran on the main thread.
Outcome upgrade(const std::shared_ptr<ORVDocumentTallora5MigratableSource>& source, ORVDocument& document);

// A copy of the library's version-5 resources in the folder whose 5.5 data model carries these
// version identifiers; its path.
QString resourcesWithVersionIdentifiers(const QTemporaryDir& folder, const QStringList& identifiers);

} // namespace tallora5package
