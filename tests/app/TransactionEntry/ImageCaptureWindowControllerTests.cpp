// The camera sheet on scripted cameras: the countdown, Cancel, Done and Retake, the photo's file
// and who deletes it, cameras plugged and unplugged, the preview's proportions and failed
// captures; then the system's cameras on this machine (none) and the attachment well's camera.
#include "TransactionEntry/Controllers/ORVImageCaptureWindowController.h"
#include "TransactionEntry/Controllers/ORVSystemImageCaptureBackend.h"
#include "TransactionEntry/Views/ORVPrivateTemporaryFiles.h"
#include "TransactionEntry/Views/ORVTransactionAttachmentImageView.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"
#include "app/TransactionEntry/ScriptedCaptureBackend.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using companiontest::ScriptedCaptureBackend;

namespace {

// A parent window, sheets shown as a person sees them, the private folder in a folder of the test.
struct CaptureTestsScene {
    // Declared first so that it is destroyed last: the private temporary files live in it for as
    // long as the controller does.
    QTemporaryDir temporary;
    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previousPresenter;
    QWidget parentWindow;
    // Points to the backend that the controller owns, so it is valid only until the controller is
    // reset.
    ScriptedCaptureBackend* cameras = nullptr;
    std::unique_ptr<ORVImageCaptureWindowController> controller;
    // One entry for each time a session ends with a call to the completion; cancelling adds an
    // empty URL.
    QList<QUrl> completions;
    // The completion's answer. With false the file has not been taken over, and it is deleted.
    bool takeFiles = true;

    CaptureTestsScene()
    {
        // The folder and the presenter are set before the controller exists. The scripted
        // presenter passes the showing on to a widget presenter, so the sheet is a real window
        // whose visibility and clicks can be tested, while its errors are collected in a list.
        ORVPrivateTemporaryFiles::setBaseFolder(temporary.path());
        presenter->showWith = std::make_shared<ORVMWidgetSheetPresenter>();
        previousPresenter = ORVMSheetPresenter::setShared(presenter);
        auto backend = std::make_unique<ScriptedCaptureBackend>();
        cameras = backend.get();
        cameras->devices = {{QStringLiteral("front"), QStringLiteral("Front Camera")},
                            {QStringLiteral("desk"), QStringLiteral("Desk Camera HD")}};
        cameras->sizes = {{QStringLiteral("front"), QSize(640, 480)}, {QStringLiteral("desk"), QSize(1280, 720)}};
        cameras->defaultID = QStringLiteral("front");
        controller = std::make_unique<ORVImageCaptureWindowController>(std::move(backend));
        parentWindow.resize(700, 560);
        parentWindow.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&parentWindow));
    }
    ~CaptureTestsScene()
    {
        // The controller goes first, while its presenter and folder are still in place. Both
        // settings are shared by the whole process, so they are then reset for the tests that
        // follow.
        controller.reset();
        ORVMSheetPresenter::setShared(previousPresenter);
        ORVPrivateTemporaryFiles::setBaseFolder(QString());
    }
    void begin()
    {
        controller->beginImageCaptureSessionForWindow(&parentWindow, [this](const QUrl& file) {
            completions.append(file);
            return takeFiles;
        });
    }
    // Clicks the picture button and steps the countdown to its end, answering with the colour.
    void takePhoto(const QColor& color)
    {
        // Needs a sheet with the live picture: with a photo already kept, the click would mean
        // Retake and start no countdown. The steps are called directly, so no test has to wait for
        // the one-second timer.
        QTest::mouseClick(controller->pictureButton(), Qt::LeftButton);
        for (int step = 0; step < ORVImageCaptureWindowController::countdownStart; ++step)
            controller->advanceCountdown();
        cameras->answer(color);
    }
    void render(const QString& name) { EXPECT_FALSE(apptest::renderWidget(controller->window(), name).picture.isEmpty()); }
};

} // namespace

// Follows one session from the live picture to a kept photo. The capture is asked for when the
// countdown ends, but the photo exists only after the camera answers.
TEST(ImageCaptureWindowController, TheCountdownShowsThreeTwoOneThenTakesThePhoto)
{
    CaptureTestsScene scene;
    scene.begin();
    ASSERT_TRUE(scene.controller->window()->isVisible());
    EXPECT_TRUE(scene.cameras->isRunning());
    EXPECT_FALSE(scene.controller->doneButton()->isEnabled());
    EXPECT_TRUE(scene.controller->countView()->isHidden());
    EXPECT_EQ(scene.controller->cameraPopUp()->currentText(), QStringLiteral("Front Camera"));
    scene.render(QStringLiteral("TransactionEntry/camera-sheet-live"));

    QTest::mouseClick(scene.controller->pictureButton(), Qt::LeftButton);
    EXPECT_FALSE(scene.controller->pictureButton()->isEnabled());
    QStringList shown;
    // Each pass reads the number before stepping on: 3, then 2, then 1. The third step hides the
    // count, stops the timer and asks the camera for a single capture.
    for (int step = 0; step < ORVImageCaptureWindowController::countdownStart; ++step) {
        ASSERT_TRUE(scene.controller->countdownTimer().isActive());
        EXPECT_EQ(scene.controller->countdownTimer().interval(), 1000);
        EXPECT_FALSE(scene.controller->countView()->isHidden());
        shown.append(scene.controller->countView()->text());
        EXPECT_EQ(scene.cameras->captures, 0);
        if (step == 1)
            scene.render(QStringLiteral("TransactionEntry/camera-sheet-counting"));
        scene.controller->advanceCountdown();
    }
    EXPECT_EQ(shown, (QStringList{"3", "2", "1"}));
    EXPECT_TRUE(scene.controller->countView()->isHidden());
    EXPECT_FALSE(scene.controller->countdownTimer().isActive());
    EXPECT_EQ(scene.cameras->captures, 1);

    scene.cameras->answer(Qt::darkYellow);
    EXPECT_TRUE(scene.controller->hasPhoto());
    EXPECT_TRUE(scene.controller->doneButton()->isEnabled());
    EXPECT_TRUE(scene.controller->pictureButton()->isEnabled());
    EXPECT_EQ(scene.controller->pictureButton()->text(), QStringLiteral("Retake"));
    scene.render(QStringLiteral("TransactionEntry/camera-sheet-captured"));
}

TEST(ImageCaptureWindowController, CancelDuringTheCountdownTakesNoPhoto)
{
    CaptureTestsScene scene;
    scene.begin();
    QTest::mouseClick(scene.controller->pictureButton(), Qt::LeftButton);
    scene.controller->advanceCountdown();
    QTest::mouseClick(scene.controller->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(scene.controller->countdownTimer().isActive());
    EXPECT_FALSE(scene.controller->window()->isVisible());
    EXPECT_EQ(scene.completions, QList<QUrl>{QUrl()});
    EXPECT_FALSE(scene.cameras->isRunning());
    // One step was taken before Cancel, so these two would complete the three-step countdown if it
    // were still alive.
    scene.controller->advanceCountdown();
    scene.controller->advanceCountdown();
    EXPECT_EQ(scene.cameras->captures, 0);
    scene.cameras->answer(Qt::red); // an answer that comes late is dropped
    EXPECT_FALSE(scene.controller->hasPhoto());
}

TEST(ImageCaptureWindowController, DoneNeedsAPhotoAndRetakeGoesBackToTheLivePicture)
{
    CaptureTestsScene scene;
    scene.begin();
    // Called directly because the disabled button would ignore a click; this reaches the check for
    // a photo in done() itself.
    scene.controller->done();
    EXPECT_TRUE(scene.controller->window()->isVisible()) << "Done without a photo does nothing";
    scene.takePhoto(Qt::blue);
    ASSERT_TRUE(scene.controller->doneButton()->isEnabled());
    QTest::mouseClick(scene.controller->pictureButton(), Qt::LeftButton); // retake
    EXPECT_FALSE(scene.controller->hasPhoto());
    EXPECT_FALSE(scene.controller->doneButton()->isEnabled());
    EXPECT_FALSE(scene.controller->countdownTimer().isActive()) << "the countdown waits for the next click";
    EXPECT_EQ(scene.controller->pictureButton()->text(), QStringLiteral("Take Picture"));
    // The sheet has one label for the live picture and one for the photo, found by object name;
    // Retake swaps which of them is hidden.
    EXPECT_FALSE(scene.controller->window()->findChild<QLabel*>(QStringLiteral("live"))->isHidden());
    EXPECT_TRUE(scene.controller->window()->findChild<QLabel*>(QStringLiteral("photo"))->isHidden());
}

TEST(ImageCaptureWindowController, AcceptedPhotosHaveTheirOwnNamesAndAFileNotTakenOverIsDeleted)
{
    QList<QUrl> files;
    // Two files are taken over and the third is refused. Each pass has its own scene, so the file
    // has to be looked at before the pass ends and its folder is removed.
    for (const bool take : {true, true, false}) {
        CaptureTestsScene scene;
        scene.takeFiles = take;
        scene.begin();
        scene.takePhoto(Qt::magenta);
        QTest::mouseClick(scene.controller->doneButton(), Qt::LeftButton);
        ASSERT_EQ(scene.completions.size(), 1);
        const QUrl file = scene.completions.first();
        ASSERT_FALSE(file.isEmpty());
        EXPECT_TRUE(file.fileName().endsWith(QStringLiteral("_image.png")));
        EXPECT_EQ(QFileInfo::exists(file.toLocalFile()), take);
        if (take) {
            // PNG keeps colours exactly, so the pixel can be compared without a tolerance.
            EXPECT_EQ(QImage(file.toLocalFile()).pixelColor(0, 0), QColor(Qt::magenta));
        }
        // Whatever the completion answered, the controller no longer holds on to a file.
        EXPECT_TRUE(scene.controller->imageTempURL().isEmpty());
        files.append(file);
    }
    ASSERT_GE(files.size(), 2) << "the pictures taken";
    // Names are compared, not whole URLs, because each scene has its own folder and the paths
    // would differ anyway.
    EXPECT_NE(files.at(0).fileName(), files.at(1).fileName());
}

TEST(ImageCaptureWindowController, CamerasComeAndGoAndSetThePreviewsProportions)
{
    CaptureTestsScene scene;
    scene.begin();
    EXPECT_NEAR(scene.controller->previewAspectRatio(), 4.0 / 3.0, 1e-9);
    // The height stays 300 and the width follows the camera: 640×480 gives 300 × 4/3 = 400, and
    // 1280×720 gives 300 × 16/9 = 533.3, which becomes 533.
    EXPECT_EQ(scene.controller->previewView()->size(), QSize(400, 300));
    // Emits the signal that a user's choice sends; setting the index from code would not send
    // activated.
    scene.controller->cameraPopUp()->activated(1);
    EXPECT_EQ(scene.controller->selectedVideoDevice(), QStringLiteral("desk"));
    EXPECT_NEAR(scene.controller->previewAspectRatio(), 16.0 / 9.0, 1e-9);
    EXPECT_EQ(scene.controller->previewView()->size(), QSize(533, 300));

    // Unplugging the selected camera falls back to the default one; a camera plugged in is offered.
    scene.cameras->unplug(QStringLiteral("desk"));
    EXPECT_EQ(scene.controller->selectedVideoDevice(), QStringLiteral("front"));
    EXPECT_EQ(scene.controller->cameraPopUp()->count(), 1);
    EXPECT_NEAR(scene.controller->previewAspectRatio(), 4.0 / 3.0, 1e-9);
    scene.cameras->plug({QStringLiteral("usb"), QStringLiteral("USB Document Camera")}, QSize(1920, 1080));
    EXPECT_EQ(scene.controller->cameraPopUp()->count(), 2);
    EXPECT_EQ(scene.controller->cameraPopUp()->itemText(1), QStringLiteral("USB Document Camera"));
    EXPECT_EQ(scene.controller->selectedVideoDevice(), QStringLiteral("front")) << "a camera plugged in is not chosen for the user";

    // A camera that cannot be opened says so on the sheet.
    scene.cameras->refused.append(QStringLiteral("usb"));
    // Index 1 is now the USB camera, since the desk camera has left the list.
    scene.controller->cameraPopUp()->activated(1);
    // The error need not be there when the signal returns, so events are processed until the
    // presenter has it.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !scene.presenter->errors.isEmpty(); }));
    ASSERT_EQ(scene.presenter->errors.size(), 1);
    EXPECT_TRUE(scene.presenter->errors.first().contains(QStringLiteral("in use"))) << scene.presenter->errors.first().toStdString();
    EXPECT_FALSE(scene.controller->pictureButton()->isEnabled());
}

TEST(ImageCaptureWindowController, AFailedCaptureKeepsNoPhotoAndLetsTheUserTryAgain)
{
    CaptureTestsScene scene;
    scene.begin();
    QTest::mouseClick(scene.controller->pictureButton(), Qt::LeftButton);
    for (int step = 0; step < ORVImageCaptureWindowController::countdownStart; ++step)
        scene.controller->advanceCountdown();
    // The countdown ran out and the capture was asked for, but the camera reports an error in
    // place of a picture.
    scene.cameras->fail(QStringLiteral("The sensor did not answer."));
    EXPECT_FALSE(scene.controller->hasPhoto());
    EXPECT_FALSE(scene.controller->doneButton()->isEnabled());
    EXPECT_TRUE(scene.controller->pictureButton()->isEnabled());
    EXPECT_FALSE(scene.controller->messageView()->isHidden());
    EXPECT_TRUE(scene.controller->messageView()->text().contains(QStringLiteral("The sensor did not answer.")));
    scene.render(QStringLiteral("TransactionEntry/camera-sheet-failed"));
    // No Retake click is needed after a failure: the sheet is still on the live picture, so the
    // click in takePhoto starts a new countdown. Once the new photo is kept, the message is
    // hidden.
    scene.takePhoto(Qt::green);
    EXPECT_TRUE(scene.controller->hasPhoto());
    EXPECT_TRUE(scene.controller->messageView()->isHidden());
}

TEST(ImageCaptureWindowController, TheSystemCamerasOfThisMachineRunTheSheetWithoutInput)
{
    if (!orvSystemImageCaptureAvailable())
        GTEST_SKIP() << "built without Qt Multimedia";
    QElapsedTimer clock;
    // Started before the backend is made, so the bound at the end also covers the search for
    // devices.
    clock.start();
    CaptureTestsScene scene;
    auto backend = orvMakeSystemImageCaptureBackend();
    ASSERT_TRUE(backend);
    // The outcome depends on the machine, so the test is skipped where a camera would change what
    // the sheet shows.
    if (!backend->availableDevices().isEmpty())
        GTEST_SKIP() << "a camera is connected: this test is for machines without one";
    // No camera on this machine: nothing is listed or selected.
    EXPECT_TRUE(backend->defaultDeviceID().isEmpty());
    // This controller runs on the system's backend; the scene lends its parent window, presenter
    // and private folder, while its own scripted controller starts no session.
    ORVImageCaptureWindowController controller(std::move(backend));
    QList<QUrl> completions;
    controller.beginImageCaptureSessionForWindow(&scene.parentWindow, [&completions](const QUrl& file) {
        completions.append(file);
        return true;
    });
    EXPECT_TRUE(controller.window()->isVisible());
    EXPECT_EQ(controller.cameraPopUp()->count(), 0);
    EXPECT_FALSE(controller.doneButton()->isEnabled());
    EXPECT_FALSE(controller.pictureButton()->isEnabled());
    EXPECT_EQ(controller.messageView()->text(), QStringLiteral("No camera is connected."));
    EXPECT_FALSE(apptest::renderWidget(controller.window(), QStringLiteral("TransactionEntry/camera-sheet-no-camera")).picture.isEmpty());
    QTest::mouseClick(controller.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(completions, QList<QUrl>{QUrl()});
    // Nothing waited for a device or a sound server (a generous bound for a busy machine).
    EXPECT_LT(clock.elapsed(), 60000);
}

TEST(ImageCaptureWindowController, TheWellTakesTheCamerasPhotoAsItsOwnTemporaryFile)
{
    CaptureTestsScene scene;
    // Plays the well's owner: its answer decides whether the well may take a file, and changing
    // accept between captures switches from taking to refusing.
    struct CaptureTestsWellOwner : ORVTransactionAttachmentImageViewDelegate {
        std::optional<bool> fileDropImageViewAcceptDraggedFiles(ORVMLayoutFileDropImageView*, const QList<QUrl>&) override
        {
            return accept;
        }
        bool accept = true;
    } owner;
    auto* layout = new QVBoxLayout(&scene.parentWindow);
    auto* well = new ORVTransactionAttachmentImageView;
    well->setFixedSize(96, 72);
    well->delegate = &owner;
    // The layout makes the well a child of the parent window; deleting it by hand below takes it
    // off that parent, so it is not deleted twice.
    layout->addWidget(well);
    layout->addStretch(1);
    QApplication::setActiveWindow(&scene.parentWindow);
    well->setFocus();

    ORVImageCaptureWindowController* controller = scene.controller.get();
    bool taken = false;
    // The starter is static, so it is not tied to this one well. It sends the request to the
    // scene's controller and records the well's answer while passing it on. It captures a local
    // variable and the scene's controller, so it must be cleared before the test ends.
    ORVTransactionAttachmentImageView::setCaptureStarter(
        [controller, &taken](QWidget* window, ORVTransactionAttachmentImageView::CaptureCompletion completion) {
            controller->beginImageCaptureSessionForWindow(window,
                                                          [completion, &taken](const QUrl& file) { return taken = completion(file); });
        });
    well->capturePicture();
    ASSERT_TRUE(controller->window()->isVisible());
    EXPECT_FALSE(well->isPopoverShown()) << "the popover closes for the sheet";
    scene.takePhoto(Qt::cyan);
    QTest::mouseClick(controller->doneButton(), Qt::LeftButton);
    EXPECT_TRUE(taken) << "the well always answers that it took the file";
    ASSERT_EQ(well->fileURLs().size(), 1);
    const QString photo = well->fileURLs().constFirst().toLocalFile();
    EXPECT_TRUE(QFileInfo::exists(photo));
    EXPECT_TRUE(well->isTempFile());

    // A photo the owner refuses is deleted at once; the well keeps what it had.
    owner.accept = false;
    well->capturePicture();
    scene.takePhoto(Qt::darkRed);
    QTest::mouseClick(controller->doneButton(), Qt::LeftButton);
    EXPECT_EQ(well->fileURLs().constFirst().toLocalFile(), photo);
    // One file in the folder means that just the first photo is left: the refused one is gone and
    // the accepted one was not replaced.
    EXPECT_EQ(QDir(ORVPrivateTemporaryFiles::folder()).entryList(QDir::Files).size(), 1);
    ORVTransactionAttachmentImageView::setCaptureStarter({});
    delete well;
    EXPECT_FALSE(QFileInfo::exists(photo)) << "the well's own file goes with it";
}
