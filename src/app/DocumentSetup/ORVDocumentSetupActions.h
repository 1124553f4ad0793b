#pragma once
// The names of the new-document setup assistant and of the cloud-sync set-up: the shared step actions its states file names,
// the actions of its steps' choice buttons and screens, and (through
// Public/ORVDocumentSetupTransitions.h) the transitions its steps and actions emit. Steps, the
// table of shared actions, the resources' test and the tests name them through these constants.
#include "DocumentSetup/Public/ORVDocumentSetupTransitions.h"
#include "Shell/ORVShellActions.h"

#include <QString>

namespace ORVDocumentSetupActions {
// ---- Shared step actions (document-setup-assistant.states) ----
inline const QString startDocumentSetupSessionForConfiguration = QStringLiteral("startDocumentSetupSessionForConfiguration:");
inline const QString configureNewDocument = QStringLiteral("configureNewDocument:");
inline const QString saveNewDocument = QStringLiteral("saveNewDocument:");
inline const QString sessionShouldRunAccountSetupSession = QStringLiteral("sessionShouldRunAccountSetupSession:");
inline const QString runAccountSetupSessionForDocumentSetup = QStringLiteral("runAccountSetupSessionForDocumentSetup:");
inline const QString runFileImportSessionForDocumentSetup = QStringLiteral("runFileImportSessionForDocumentSetup:");
inline const QString checkShowCreateReportsOption = QStringLiteral("checkShowCreateReportsOption:");
inline const QString testCheckHasOlderVersionDocuments = QStringLiteral("testCheckHasOlderVersionDocuments:");
inline const QString checkForAccountsNeedingAddress = QStringLiteral("checkForAccountsNeedingAddress:");
inline const QString processCollectAddress = QStringLiteral("processCollectAddress:");
inline const QString checkForAssociatableAccountClasses = QStringLiteral("checkForAssociatableAccountClasses:");
inline const QString processAssociatableAccount = QStringLiteral("processAssociatableAccount:");
inline const QString checkShowZillowIntegration = QStringLiteral("checkShowZillowIntegration:");
// The upgrade of an older document and its credentials.
inline const QString migrateNewDocument = QStringLiteral("migrateNewDocument:");
inline const QString checkMigrateKeychainItems = QStringLiteral("checkMigrateKeychainItems:");
inline const QString migrateKeychainItems = QStringLiteral("migrateKeychainItems:");
// ---- Shared step actions of the cloud-sync assistants (sync-setup-assistant.states) ----
// The nested sync set-up for a new document filled from a server document.
inline const QString runSyncSetupSession = QStringLiteral("runSyncSetupSession:");
inline const QString runSyncOptionsSession = QStringLiteral("runSyncOptionsSession:");
inline const QString removeSyncCache = QStringLiteral("removeSyncCache:");
inline const QString testShouldCreateFromServer = QStringLiteral("testShouldCreateFromServer:");
// The synchronisation step's own action.
inline const QString startSync = QStringLiteral("startSync:");

// ---- Actions of the steps (their choice buttons and screen buttons) ----
inline const QString createNewDocument = QStringLiteral("createNewDocument:");
inline const QString createNewDocumentFromCloudSync = QStringLiteral("createNewDocumentFromCloudSync:");
inline const QString createNewDocumentFromImport = QStringLiteral("createNewDocumentFromImport:");
inline const QString openExistingDocument = QStringLiteral("openExistingDocument:");
inline const QString importFromOtherSoftware = QStringLiteral("importFromOtherSoftware:");
inline const QString& chooseFile = ORVShellActions::chooseFile;
inline const QString selectHomeCategories = QStringLiteral("selectHomeCategories:");
inline const QString selectBusinessCategories = QStringLiteral("selectBusinessCategories:");
inline const QString processChangedAccountClasses = QStringLiteral("processChangedAccountClasses:");
inline const QString createReportsContinueOn = QStringLiteral("continueOn:");
// The issues step's buttons: its way on, and the saved list of the issues.
inline const QString advanceWithResponse = QStringLiteral("advanceWithResponse:");
inline const QString saveMigrationIssues = QStringLiteral("saveMigrationIssues:");
// The cloud-sync steps' buttons.
inline const QString& syncAdvance = ORVShellActions::advance;
inline const QString submitDocumentNameChange = QStringLiteral("submitDocumentNameChange:");
inline const QString createNewDocumentOnServer = QStringLiteral("createNewDocumentOnServer:");
inline const QString resetDocumentFromServer = QStringLiteral("resetDocumentFromServer:");
// The sync status screen's buttons.
inline const QString startSyncing = QStringLiteral("startSyncing:");
inline const QString stopSyncing = QStringLiteral("stopSyncing:");
inline const QString editDocumentName = QStringLiteral("editDocumentName:");
inline const QString editDocumentPassword = QStringLiteral("editDocumentPassword:");
inline const QString showAdvancedSyncOptions = QStringLiteral("showAdvancedSyncOptions:");
// The troubleshooting choices, and the buttons of the steps that carry each out.
inline const QString mergeDocumentWithServer = QStringLiteral("mergeDocumentWithServer:");
inline const QString resetDocumentWithServer = QStringLiteral("resetDocumentWithServer:");
inline const QString resetServerWithDocument = QStringLiteral("resetServerWithDocument:");
// The new sync password's button.
inline const QString submitDocumentPasswordChange = QStringLiteral("submitDocumentPasswordChange:");
} // namespace ORVDocumentSetupActions
