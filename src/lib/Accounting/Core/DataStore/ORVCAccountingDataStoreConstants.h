#pragma once
// Names of the document package, its store attributes, the store metadata key, the passcode
// derivation's strength and the notifications of the data store and its extensions.

#include <QString>

// Package layout.
inline const QString ORVCAccountingDatabaseDirectoryName = QStringLiteral("StoreContent");
inline const QString ORVCAccountingTemporaryDirectoryName = QStringLiteral("Temporary StoreContent");
// The open lock a program puts into a package it has open (it names that process). It belongs to
// the package's place, not its contents: no copy of a package carries it, and a save in place keeps
// the one the package has.
inline const QString ORVCAccountingPackageOpenLockFileName = QStringLiteral(".tallora-open-lock");
// The folder attachments had in packages of an earlier format.
inline const QString TransactionFileAttachmentGroupName = QStringLiteral("TransactionAttachments");
inline const QString ORVCAccountingArchivedModelFileExtension = QStringLiteral("momd");

// The document's unique id in the object store's metadata.
inline const QString ORVCAccountingDataStoreUniqueIDKey = QStringLiteral("ORVCAccountingDataStoreUniqueIDKey");

// Store attributes the data store interprets.
inline const QString ORVCAccountingDataStoreAttributeExtensionVersionsKey =
    QStringLiteral("ORVCAccountingDataStoreAttributeExtensionVersions");
inline const QString ORVCAccountingDataStoreAttributeUniqueIdKey = QStringLiteral("ORVCAccountingDataStoreAttributeUniqueId");
inline const QString ORVCAccountingDeprecatedDataStoreUniqueIdKey = QStringLiteral("ORVCAccountingDataStoreUniqueIdKey");

// Notifications.
inline const QString ORVCAccountingDataStoreConfigurationDidChangeNotification =
    QStringLiteral("ORVCAccountingDataStoreConfigurationDidChangeNotification");
inline const QString ORVCAccountingDataStoreExtensionDidChangeNotification =
    QStringLiteral("ORVCAccountingDataStoreExtensionDidChangeNotification");
inline const QString ORVCAccountingDataStoreExtensionDidChangeKey = QStringLiteral("ORVCAccountingDataStoreExtensionDidChangeKey");

// PBKDF2-HMAC-SHA256 rounds for a passcode stored now; locks made with fewer are rewritten with
// this count on their next unlock.
inline constexpr qint64 ORVCAccountingPasscodeDerivationRounds = 310'000;

// Configuration states; the numbers are part of the interface.
enum ORVCAccountingDataStoreConfiguration : qint64 {
    ORVCAccountingDataStoreConfigurationNone = 0,
    ORVCAccountingDataStoreConfigurationUnlocked = 1,
    ORVCAccountingDataStoreConfigurationLocked = 2,
    ORVCAccountingDataStoreConfigurationNeedsValidation = 3,
};
