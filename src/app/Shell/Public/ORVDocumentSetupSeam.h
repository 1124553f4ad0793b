#pragma once
// What the shell needs of the document setup and the migration of older documents, which the
// setup feature provides, without a model header (model types only declared; the configuration's
// class, which holds model values, is in `ORVDocumentSetup.h`, which includes this header): the
// configuration a new document's setup assistant starts from, and the migration of an older
// document that the document controller queues.
//
// The setup feature lends its migration provider to the shell through the application environment when it
// registers (`ORVApplicationEnvironment::setDocumentMigrationProvider`); without one no type can be
// migrated. The setup assistant is the assistant resource "document-setup-assistant".
#include "Foundation/Progress/ORVFProgressItem.h"
#include "platform/Error.h"
#include "platform/Operation.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>

class ORVCAccountingMigrationIssue;
class ORVDocument;
class ORVDocumentConfiguration;

// The assistant resource of the new-document setup.
inline const QString ORVDocumentSetupAssistantResource = QStringLiteral("document-setup-assistant");
// The session-data key of the configuration.
inline const QString ORVDocumentConfigurationSessionDataKey = QStringLiteral("documentConfiguration");

// Where a new document's data comes from.
namespace ORVDocumentSourceOrigin {
inline constexpr quint64 startFresh = 0;
inline constexpr quint64 startFreshChosen = 1;
inline constexpr quint64 importFile = 2; // QIF, CSV or OFX files
inline constexpr quint64 otherProgram = 3;
inline constexpr quint64 cloudSync = 4;
inline constexpr quint64 previousVersion = 5; // an older document, migrated
} // namespace ORVDocumentSourceOrigin

// The default category list a new document starts with.
namespace ORVDocumentCategoryType {
inline constexpr quint64 notChosen = 0; // the home list
inline constexpr quint64 home = 1;
inline constexpr quint64 business = 2;
} // namespace ORVDocumentCategoryType

// The configuration of a new document (`ORVDocumentSetup.h`).
using ORVDocumentConfigurationRef = std::shared_ptr<ORVDocumentConfiguration>;

// The package extensions (lower case, without the dot) of those of the type identifiers that the
// shell's table of file types holds as packages, in the table's order; the program's own document
// type is "tallora". The setup's open panel and its search for older documents use them.
QStringList orvDocumentPackageExtensionsForTypes(const QStringList& typeIdentifiers);

// One migration of an older document, into an existing document or into a new file. Queued on
// the document controller's migration queue; its results are read once it has run.
class ORVDocumentMigrationRun : public orv::Operation {
public:
    virtual bool migratableSourceRequiresPasscode() const = 0;
    // Whether the password opens the older document.
    virtual bool validPasscode(const QString& passcode) const = 0;
    virtual void setPasscode(const QString& passcode) = 0;
    virtual void setProgress(const ORVFProgressItemRef& progress) = 0;
    // After it has run. A migrated document lives on the main thread.
    virtual ORVDocument* migratedDocument() const = 0;
    virtual QList<ORVCAccountingMigrationIssue> migrationWarnings() const = 0;
    virtual QVariantMap migrationInfo() const = 0;
    virtual orv::Error migrationError() const = 0;
};
using ORVDocumentMigrationRunRef = std::shared_ptr<ORVDocumentMigrationRun>;

// The migratable older document types and the operations that migrate them.
class ORVDocumentMigrationProvider {
public:
    virtual ~ORVDocumentMigrationProvider() = default;
    // The type identifiers that registered migratable sources read.
    virtual QStringList migratableTypes() const = 0;
    virtual ORVDocumentMigrationRunRef makeOperation(const QUrl& sourceURL, const QString& sourceType, ORVDocument* destination) = 0;
    virtual ORVDocumentMigrationRunRef makeOperation(const QUrl& sourceURL, const QString& sourceType, const QUrl& destinationURL,
                                                     const QString& destinationType) = 0;
};
