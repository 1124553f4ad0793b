/*
 * Registers what the setup assistants need with the application's shared registries: migratable
 * sources, pictures, step classes and shared step actions. registerModule is the one entry; it
 * first completes the caller's environment with a migration provider and then keeps it in a
 * function-local static that environment() reads. Steps are registered by name together with a
 * factory, so an assistant can build them later from a parameter map. A repeated call replaces the
 * kept environment, while layout, pictures and step names already in place are left alone.
 */
#include "DocumentSetup/ORVDocumentSetupModule.h"

#include "DocumentSetup/Controllers/ORVDocumentMigrationIssuesStep.h"
#include "DocumentSetup/Controllers/ORVDocumentSetupStepActions.h"
#include "DocumentSetup/Controllers/ORVDocumentSetupSteps.h"
#include "DocumentSetup/Controllers/ORVSyncDocumentsSteps.h"
#include "DocumentSetup/Controllers/ORVSyncSetupStepActions.h"
#include "DocumentSetup/Controllers/ORVSyncSetupSteps.h"
#include "DocumentSetup/Controllers/ORVSyncStatusSteps.h"
#include "DocumentSetup/Migration/ORVDocumentMigrationOperation.h"
#include "DocumentSetup/Migration/ORVDocumentTallora5MigratableSource.h"
#include "DocumentSetup/Migration/ORVTallora6MigratableSource.h"
#include "DocumentSetup/Migration/ORVTalloraiOSMigratableSource.h"
#include "Shell/Public/ORVApplicationEnvironment.h"

#include "MacOSSupport/Assets/ORVMAssets.h"
#include "MacOSSupport/Xml/ORVMLayoutElements.h"

#include <QIcon>

#include <mutex>

namespace {

// The static is built on the first call, whoever makes it, so asking for the environment before
// registerModule yields a default-constructed one instead of failing.
ORVApplicationEnvironment& documentSetupEnvironment()
{
    static ORVApplicationEnvironment environment;
    return environment;
}

// Takes the registry name from the step itself, so name and factory cannot drift apart. Each Step
// must therefore be constructible from an empty parameter map, without needing any of its
// parameters in the constructor.
template <typename Step>
void documentSetupRegisterStep()
{
    // This instance lives just long enough to be asked for its class name; the steps an assistant
    // shows come from the factory below.
    const QString name = Step(QVariantMap()).className();
    // The test makes a second registerModule harmless for steps: a name already held keeps its
    // first factory. The factory captures nothing, so it does not depend on the environment of the
    // call that registered it.
    if (!ORVMAssistantStep::hasStepClass(name))
        ORVMAssistantStep::registerStepClass(name, [](const QVariantMap& params) { return std::make_shared<Step>(params); });
}

// The pictures of the choice rows: the module's own drawings.
void documentSetupRegisterImages()
{
    // Each name serves both as the registry key and as the file name, so "application" is loaded
    // from ":/Tallora/DocumentSetup/Images/application.svg". A new picture needs its resource file
    // under exactly the name listed here.
    for (const char* name : {"assistant-new-document", "assistant-cloudsync-document", "assistant-upgrade-document",
                             "assistant-import-document", "assistant-home-categories", "assistant-business-categories",
                             // The watermarks of the cloud-sync assistants and of the new-document assistant.
                             "coffra-cloud-sync", "application"}) {
        const QString image = QString::fromLatin1(name);
        ORVMAssets::registerImage(image, QIcon(QStringLiteral(":/Tallora/DocumentSetup/Images/%1.svg").arg(image)));
    }
    // The cloud-sync repair choices.
    for (const char* name : {"assistant-sync-merge", "assistant-sync-local", "assistant-sync-server"}) {
        const QString image = QString::fromLatin1(name);
        ORVMAssets::registerImage(image, QIcon(QStringLiteral(":/Tallora/DocumentSetup/Images/%1.svg").arg(image)));
    }
    // The kinds of an upgrade's issues.
    for (const char* name : {"assistant-checkmark-small", "assistant-warning-small"}) {
        const QString image = QString::fromLatin1(name);
        ORVMAssets::registerImage(image, QIcon(QStringLiteral(":/Tallora/DocumentSetup/Images/%1.svg").arg(image)));
    }
}

} // namespace

// May be called more than once. The environment is taken by reference because a missing migration
// provider is filled in on the caller's own object too.
void ORVDocumentSetupModule::registerModule(ORVApplicationEnvironment& environment)
{
    // The document controller asks the module's provider for migrations of older documents; an
    // environment that already has one (a test's) keeps it.
    if (!environment.documentMigrationProvider())
        environment.setDocumentMigrationProvider(std::make_shared<ORVDocumentSetupMigrationProvider>());
    // Must follow the provider check above: assigned earlier, the kept environment would lack the
    // provider that was just set on the caller's.
    documentSetupEnvironment() = environment;
    // The older formats the module upgrades, known before any document exists.
    ORVDocumentMigrator::registerMigrationClass(ORVTallora6MigratableSource::typeNames(),
                                                [](const QUrl& url) { return std::make_shared<ORVTallora6MigratableSource>(url); });
    ORVDocumentMigrator::registerMigrationClass(ORVTalloraiOSMigratableSource::typeNames(),
                                                [](const QUrl& url) { return std::make_shared<ORVTalloraiOSMigratableSource>(url); });
    ORVDocumentMigrator::registerMigrationClass(ORVDocumentTallora5MigratableSource::typeNames(),
                                                [](const QUrl& url) { return std::make_shared<ORVDocumentTallora5MigratableSource>(url); });
    // The screens' texts are layout elements.
    static std::once_flag once;
    // Runs once per process, however many environments are registered. Should the body throw,
    // call_once does not count it as done and the next registerModule tries again.
    std::call_once(once, [] {
        ORVMLayoutElements::initializeMacLayout();
        documentSetupRegisterImages();
    });
    // These stay outside the call_once because documentSetupRegisterStep does its own check by
    // name. A new step class needs a line here, or this module gives the registry no factory for
    // its name.
    documentSetupRegisterStep<ORVDocumentInitialSourceStep>();
    documentSetupRegisterStep<ORVDocumentOpenExistingOptionsStep>();
    documentSetupRegisterStep<ORVDocumentSuggestMigrateFromPreviousVersionStep>();
    documentSetupRegisterStep<ORVDocumentChooseImportSoftwareStep>();
    documentSetupRegisterStep<ORVDocumentChooseFileStep>();
    documentSetupRegisterStep<ORVDocumentCategorySelectionStep>();
    documentSetupRegisterStep<ORVDocumentChangeAccountClassesStep>();
    documentSetupRegisterStep<ORVDocumentCreateReportsStep>();
    documentSetupRegisterStep<ORVDocumentPropertyValueStep>();
    documentSetupRegisterStep<ORVDocumentSetupCompleteStep>();
    documentSetupRegisterStep<ORVDocumentMigrationIssuesStep>();
    documentSetupRegisterStep<ORVSyncListServerDocumentsStep>();
    documentSetupRegisterStep<ORVSyncDocumentNameStep>();
    documentSetupRegisterStep<ORVSyncPushNewServerDocumentStep>();
    documentSetupRegisterStep<ORVSyncPullNewServerDocumentStep>();
    documentSetupRegisterStep<ORVSyncActionStep>();
    documentSetupRegisterStep<ORVSyncFailureStep>();
    documentSetupRegisterStep<ORVSyncStatusStep>();
    documentSetupRegisterStep<ORVSyncTroubleshootOptionsStep>();
    documentSetupRegisterStep<ORVSyncMergeLocalDocumentStep>();
    documentSetupRegisterStep<ORVSyncResetLocalDocumentStep>();
    documentSetupRegisterStep<ORVSyncResetServerDocumentStep>();
    documentSetupRegisterStep<ORVSyncManageDocumentsStep>();
    documentSetupRegisterStep<ORVSyncChangePasswordDocumentStep>();
    // A name another feature holds is refused and logged by the registration itself.
    (void)ORVMAssistantActionStep::registerSharedStepActions(QStringLiteral("the document setup assistant"),
                                                             ORVDocumentSetupStepActions::actions());
    (void)ORVMAssistantActionStep::registerSharedStepActions(QStringLiteral("the cloud-sync assistants"),
                                                             ORVSyncSetupStepActions::actions());
}

// Returns a reference to the one kept object, so a reference held across a later registerModule
// shows the newer environment.
const ORVApplicationEnvironment& ORVDocumentSetupModule::environment()
{
    return documentSetupEnvironment();
}
