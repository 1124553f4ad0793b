/*
 * Wires the line-item register to what the application environment supplies: preferences,
 * notification center and clock. It hands over callbacks rather than values, so the register code
 * asks for a setting or the time at the moment it needs one. The remaining steps install shared
 * hooks for layout elements, editing, thumbnails and, where available, camera capture.
 */
#include "TransactionEntry/ORVTransactionEntryModule.h"

#include "TransactionEntry/Controllers/ORVImageCaptureWindowController.h"
#include "TransactionEntry/Controllers/ORVSystemImageCaptureBackend.h"
#include "TransactionEntry/Views/ORVTransactionAttachmentImageView.h"

#include "TransactionEntry/Presenters/ORVLineItemTableRepresentedObject.h"
#include "TransactionEntry/Presenters/ORVTransactionFileAttachmentEditor.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"
#include "TransactionEntry/Public/ORVTransactionDateGenerator.h"
#include "TransactionEntry/Public/ORVTransactionEntryEditing.h"
#include "TransactionEntry/Public/ORVTransactionEntryLayoutElements.h"

#include "Shell/Public/ORVApplicationEnvironment.h"

#include "MacOSSupport/Controls/ORVMLayoutImageViews.h"

#include "platform/UserDefaults.h"

namespace {
const QString ORVTransactionEntryShowTransactionImageKey = QStringLiteral("ORVShowTransactionImage");
}

void ORVTransactionEntryModule::registerModule(ORVApplicationEnvironment& environment)
{
    orv::UserDefaults& defaults = environment.userDefaults();
    // Registered before the reader below is installed, so that the first read already finds a
    // value.
    defaults.registerDefaults({{ORVTransactionEntryShowTransactionImageKey, true}});
    ORVLineItemTablePrimitive::setUserDefaultsNotificationCenter(&environment.notificationCenter());
    // The reader holds a reference, so the user defaults must outlive the register's use of it. It
    // asks afresh on each call and keeps no cached answer.
    ORVLineItemTablePrimitive::setShowsTransactionImagesReader(
        [&defaults] { return defaults.boolForKey(ORVTransactionEntryShowTransactionImageKey); });
    // A copy for the clock: it reads the time of the environment as registered.
    ORVLineItemTableClock::setClock([clockSource = environment] { return clockSource.now(); });
    // The date generator gets a copy of its own too, so it does not depend on the caller's
    // environment object staying alive.
    ORVTransactionDateGenerator::sharedDateGenerator().setClock([clockSource = environment] { return clockSource.now(); });
    ORVTransactionEntryLayoutElements::registerLayoutElements();
    ORVTransactionEntryEditing::installEditEntryPoint();
    // Attachment thumbnails: a picture's own, any other file's icon.
    ORVTransactionFileAttachmentEditor::setThumbnailer(ORVMLayoutImageThumbnails::thumbnailForFile);
    // The attachment well's camera, where the program was built with one.
    if (orvSystemImageCaptureAvailable()) {
        ORVTransactionAttachmentImageView::setCaptureStarter(
            [](QWidget* window, ORVTransactionAttachmentImageView::CaptureCompletion completion) {
                // Nothing here owns the controller: the callback below holds the raw pointer and
                // disposes of it.
                auto* controller = new ORVImageCaptureWindowController(orvMakeSystemImageCaptureBackend());
                controller->beginImageCaptureSessionForWindow(window, [controller, completion](const QUrl& file) {
                    const bool taken = completion(file);
                    // Deletion is deferred because this lambda was handed to the controller
                    // itself, which may still be on the call stack. The result is taken first and
                    // returned afterwards.
                    controller->deleteLater();
                    return taken;
                });
            });
    }
}
