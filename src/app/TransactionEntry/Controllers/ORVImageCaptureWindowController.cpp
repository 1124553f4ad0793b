/*
 * Runs the camera sheet from the first click to the finished picture file. A click starts
 * countDown, the timer steps it through advanceCountdown, and at zero captureImage asks the
 * backend, whose answer comes back through stillCaptured or stillCaptureFailed. done writes the
 * photo to a temporary file and closes the sheet; sheetDidEnd then hands the file to the
 * completion. m_count, m_capturing and m_photo tell which stage the sheet is in, and the buttons
 * follow them. The sheet is built on first use, so the accessors go through window().
 */
#include "TransactionEntry/Controllers/ORVImageCaptureWindowController.h"

#include "TransactionEntry/Views/ORVPrivateTemporaryFiles.h"

#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QComboBox>
#include <QDialog>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {
// The black area of the preview; its children (live picture, photo, countdown) cover it whole.
class ORVImageCapturePreviewArea : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Children are placed by hand because the area has no layout. The cast skips children that are
    // not widgets.
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        for (QObject* child : children()) {
            if (auto* widget = qobject_cast<QWidget*>(child))
                widget->setGeometry(rect());
        }
    }
};
} // namespace

// Takes over the backend, which may be null: the sheet then opens without a camera and says so.
ORVImageCaptureWindowController::ORVImageCaptureWindowController(std::unique_ptr<ORVImageCaptureBackend> backend, QObject* parent)
    : QObject(parent), m_backend(std::move(backend))
{
    // Single shot, because each step of the countdown starts the timer again itself.
    m_countdownTimer.setSingleShot(true);
    m_countdownTimer.setInterval(countdownStepMilliseconds);
    connect(&m_countdownTimer, &QTimer::timeout, this, &ORVImageCaptureWindowController::advanceCountdown);
    if (m_backend) {
        connect(m_backend.get(), &ORVImageCaptureBackend::devicesChanged, this, &ORVImageCaptureWindowController::refreshDevices);
        connect(m_backend.get(), &ORVImageCaptureBackend::stillCaptured, this, &ORVImageCaptureWindowController::stillCaptured);
        connect(m_backend.get(), &ORVImageCaptureBackend::stillCaptureFailed, this, &ORVImageCaptureWindowController::stillCaptureFailed);
        connect(m_backend.get(), &ORVImageCaptureBackend::deviceFailed, this,
                [this](const QString& problem) { presentProblem(tr("The camera stopped working."), problem); });
    }
}

// The backend is stopped before the sheet goes, since its live preview widget is a child of the
// sheet. The sheet was made without a parent, so it is deleted here.
ORVImageCaptureWindowController::~ORVImageCaptureWindowController()
{
    m_countdownTimer.stop();
    if (m_backend)
        m_backend->stop();
    delete m_window.data();
}

// MARK: The sheet

QDialog* ORVImageCaptureWindowController::window()
{
    if (!m_window)
        windowDidLoad();
    return m_window;
}

QWidget* ORVImageCaptureWindowController::previewView()
{
    window();
    return m_previewArea;
}

QPushButton* ORVImageCaptureWindowController::pictureButton()
{
    window();
    return m_pictureButton;
}

QPushButton* ORVImageCaptureWindowController::doneButton()
{
    window();
    return m_doneButton;
}

QPushButton* ORVImageCaptureWindowController::cancelButton()
{
    window();
    return m_cancelButton;
}

QLabel* ORVImageCaptureWindowController::countView()
{
    window();
    return m_countView;
}

QLabel* ORVImageCaptureWindowController::messageView()
{
    window();
    return m_messageView;
}

QComboBox* ORVImageCaptureWindowController::cameraPopUp()
{
    window();
    return m_cameraPopUp;
}

void ORVImageCaptureWindowController::windowDidLoad()
{
    auto* sheet = new QDialog;
    sheet->setObjectName(QStringLiteral("ORVImageCaptureWindow"));
    sheet->setWindowTitle(tr("Take a Picture"));
    // Set before the rest is built, so that a call to window() from here on returns this sheet and
    // does not build another.
    m_window = sheet;
    auto* layout = new QVBoxLayout(sheet);

    m_previewArea = new ORVImageCapturePreviewArea(sheet);
    m_previewArea->setObjectName(QStringLiteral("preview"));
    QPalette black = m_previewArea->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_previewArea->setPalette(black);
    m_previewArea->setAutoFillBackground(true);
    // Made before the photo and the count, because siblings created later are stacked above
    // earlier ones.
    if (m_backend)
        m_livePreview = m_backend->makePreviewWidget(m_previewArea);
    m_photoView = new QLabel(m_previewArea);
    m_photoView->setObjectName(QStringLiteral("photo"));
    m_photoView->setAlignment(Qt::AlignCenter);
    m_photoView->hide();
    m_countView = new QLabel(m_previewArea);
    m_countView->setObjectName(QStringLiteral("count"));
    m_countView->setAlignment(Qt::AlignCenter);
    // The count stands over the live picture on purpose.
    m_countView->setProperty("orvDrawsOverByDesign", true);
    QFont large = m_countView->font();
    large.setPixelSize(120);
    large.setBold(true);
    m_countView->setFont(large);
    QPalette white = m_countView->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    m_countView->setPalette(white);
    m_countOpacity = new QGraphicsOpacityEffect(m_countView);
    m_countView->setGraphicsEffect(m_countOpacity);
    m_countFade = new QPropertyAnimation(m_countOpacity, "opacity", m_countView);
    // The fade lasts exactly one countdown step, so a number has vanished when the next one is
    // due.
    m_countFade->setDuration(countdownStepMilliseconds);
    m_countFade->setStartValue(1.0);
    m_countFade->setEndValue(0.0);
    m_countFade->setEasingCurve(QEasingCurve::InQuad);
    m_countView->hide();
    layout->addWidget(m_previewArea, 0, Qt::AlignHCenter);

    auto* cameraRow = new QHBoxLayout;
    auto* cameraLabel = new QLabel(tr("Camera:"));
    m_cameraPopUp = new QComboBox;
    m_cameraPopUp->setObjectName(QStringLiteral("cameras"));
    m_cameraPopUp->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_cameraPopUp->setMinimumContentsLength(16);
    cameraLabel->setBuddy(m_cameraPopUp);
    // Rows of the pop-up stand in the order of m_devices, so the row index finds the camera.
    connect(m_cameraPopUp, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_devices.size())
            setSelectedVideoDevice(m_devices.at(index).id);
    });
    m_pictureButton = new QPushButton(tr("Take Picture"));
    m_pictureButton->setObjectName(QStringLiteral("picture"));
    connect(m_pictureButton, &QPushButton::clicked, this, &ORVImageCaptureWindowController::pictureButtonClicked);
    cameraRow->addWidget(cameraLabel);
    cameraRow->addWidget(m_cameraPopUp, 1);
    cameraRow->addWidget(m_pictureButton);
    layout->addLayout(cameraRow);

    m_messageView = new QLabel;
    m_messageView->setObjectName(QStringLiteral("message"));
    m_messageView->setWordWrap(true);
    m_messageView->hide();
    layout->addWidget(m_messageView);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancelButton = new QPushButton(tr("Cancel"));
    m_cancelButton->setObjectName(QStringLiteral("cancel"));
    connect(m_cancelButton, &QPushButton::clicked, this, &ORVImageCaptureWindowController::cancel);
    m_doneButton = new QPushButton(tr("Done"));
    m_doneButton->setObjectName(QStringLiteral("done"));
    m_doneButton->setDefault(true);
    connect(m_doneButton, &QPushButton::clicked, this, &ORVImageCaptureWindowController::done);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_doneButton);
    layout->addLayout(buttons);
    // Escape (the dialog's reject) is Cancel.
    connect(sheet, &QDialog::rejected, this, [this] { m_countdownTimer.stop(); });

    m_doneButton->setEnabled(false);
    if (m_backend) {
        // The default camera is chosen before the list is filled, so that refreshDevices finds a
        // selection to show. Both calls come after the controls exist, as they set the state of
        // the picture button and the message.
        setSelectedVideoDevice(m_backend->defaultDeviceID());
        refreshDevices();
        m_backend->start();
    } else {
        refreshDevices();
    }
    updatePreviewProportions();
}

// The completion gets the picture's file, or an empty URL when none was taken, and returns true to
// keep the file. m_sheetShown is set before presenting because captureImage and sheetDidEnd do
// their work only while it is true. The guarded pointer covers a controller deleted before the
// sheet ends.
void ORVImageCaptureWindowController::beginImageCaptureSessionForWindow(QWidget* parentWindow, Completion completion)
{
    m_completion = std::move(completion);
    QDialog* sheet = window();
    m_sheetShown = true;
    QPointer<ORVImageCaptureWindowController> self(this);
    ORVMSheetPresenter::shared().presentSheet(parentWindow, sheet, [self](int) {
        if (self)
            self->sheetDidEnd();
    });
}

// The flag makes a second call do nothing, so the completion is called at most once for a session.
// Clearing m_count and m_capturing makes a late timeout or picture find nothing to do.
void ORVImageCaptureWindowController::sheetDidEnd()
{
    if (!m_sheetShown)
        return;
    m_sheetShown = false;
    m_countdownTimer.stop();
    m_count = 0;
    m_capturing = false;
    if (m_backend)
        m_backend->stop();
    const QUrl file = m_imageTempURL;
    // Moved out and cleared before the call, so the member no longer holds it while it runs.
    const Completion completion = std::move(m_completion);
    m_completion = {};
    // Without a completion nobody takes the file, so it counts as not taken and is removed below.
    const bool taken = completion ? completion(file) : false;
    if (!file.isEmpty() && !taken)
        ORVPrivateTemporaryFiles::remove(file.toLocalFile());
    m_imageTempURL.clear();
}

// MARK: Cameras

QString ORVImageCaptureWindowController::selectedVideoDevice() const
{
    return m_backend ? m_backend->selectedDeviceID() : QString();
}

// Runs when the sheet loads and whenever the backend reports a change. If the selected camera is
// gone, the default one takes its place: with cameras A and B and B in use, unplugging B leaves A
// in the list, and the backend's default is selected.
void ORVImageCaptureWindowController::refreshDevices()
{
    const QList<ORVCaptureDevice> devices = m_backend ? m_backend->availableDevices() : QList<ORVCaptureDevice>();
    const QString selected = selectedVideoDevice();
    const bool stillThere =
        std::any_of(devices.begin(), devices.end(), [&selected](const ORVCaptureDevice& device) { return device.id == selected; });
    m_devices = devices;
    if (!stillThere && m_backend)
        setSelectedVideoDevice(m_backend->defaultDeviceID());
    // Before the sheet is built there is only the selection to keep up, no controls.
    if (!m_cameraPopUp)
        return;
    // Clearing and refilling the pop-up would otherwise send out index changes that no user made.
    const QSignalBlocker blocker(m_cameraPopUp);
    m_cameraPopUp->clear();
    for (const ORVCaptureDevice& device : std::as_const(m_devices))
        m_cameraPopUp->addItem(device.name);
    // Read again, since the fallback above may have changed the selection.
    const QString now = selectedVideoDevice();
    for (int index = 0; index < m_devices.size(); ++index) {
        if (m_devices.at(index).id == now)
            m_cameraPopUp->setCurrentIndex(index);
    }
    m_cameraPopUp->setEnabled(!m_devices.isEmpty());
    // During a countdown, a capture or while a photo is shown, the button and message belong to
    // that stage and are left alone.
    if (!hasPhoto() && !isCounting() && !m_capturing) {
        m_pictureButton->setEnabled(!now.isEmpty());
        setMessage(m_devices.isEmpty() ? tr("No camera is connected.") : QString());
    }
}

// An empty id selects no camera. Whether or not the choice succeeds, the proportions and the
// button are brought in line with what the backend then has selected.
void ORVImageCaptureWindowController::setSelectedVideoDevice(const QString& id)
{
    if (!m_backend)
        return;
    QString problem;
    if (!m_backend->selectDevice(id, &problem)) {
        // Shown once the current work is over, as an alert on the sheet.
        QPointer<ORVImageCaptureWindowController> self(this);
        // Queued because the first selection happens inside windowDidLoad, before the sheet is
        // presented and could carry an alert.
        QMetaObject::invokeMethod(
            this,
            [self, problem] {
                if (self)
                    self->presentProblem(tr("The camera could not be opened."), problem);
            },
            Qt::QueuedConnection);
    }
    updatePreviewProportions();
    if (m_pictureButton && !hasPhoto() && !isCounting() && !m_capturing)
        m_pictureButton->setEnabled(!m_backend->selectedDeviceID().isEmpty());
}

// The height is fixed and the width follows the video: 1280 by 720 gives a ratio of about 1.78, so
// the area is 1.78 times as wide as high. Without a usable size the last ratio stays.
void ORVImageCaptureWindowController::updatePreviewProportions()
{
    const QSize video = m_backend ? m_backend->videoSize() : QSize();
    // A QSize with height 0 still counts as valid, so the height is tested separately before
    // dividing.
    if (video.isValid() && video.height() > 0)
        m_aspectRatio = double(video.width()) / double(video.height());
    if (m_previewArea)
        m_previewArea->setFixedSize(int(std::lround(previewHeight * m_aspectRatio)), previewHeight);
}

// MARK: Taking a photo

void ORVImageCaptureWindowController::pictureButtonClicked()
{
    window();
    // The one button has two roles: without a photo it starts the countdown, with one it discards
    // the photo. It is disabled while counting so that a second click cannot restart the count.
    if (!hasPhoto()) {
        m_pictureButton->setEnabled(false);
        setMessage(QString());
        countDown(countdownStart);
        return;
    }
    // Retake: back to the live picture; the countdown starts only on the next click.
    m_photo = QImage();
    m_photoView->clear();
    showLive();
    m_pictureButton->setText(tr("Take Picture"));
    m_doneButton->setEnabled(false);
}

// Shows one number and arms the timer for the next; from 2 it shows 2, then 1, and at 0 hides the
// label and takes the picture.
void ORVImageCaptureWindowController::countDown(int count)
{
    window();
    m_count = count;
    if (count >= 1) {
        m_countView->setText(QString::number(count));
        // The previous fade ended at opacity 0, so it is stopped and the opacity restored before
        // the new number appears.
        m_countFade->stop();
        m_countOpacity->setOpacity(1.0);
        m_countView->show();
        m_countView->raise();
        m_countFade->start();
        m_countdownTimer.start();
        return;
    }
    m_countFade->stop();
    m_countView->hide();
    m_countOpacity->setOpacity(1.0);
    captureImage();
}

void ORVImageCaptureWindowController::advanceCountdown()
{
    // A count of 0 means that the countdown was cancelled or is over, so a late timeout must not
    // take a picture.
    if (m_count <= 0)
        return;
    m_countdownTimer.stop();
    countDown(m_count - 1);
}

void ORVImageCaptureWindowController::captureImage()
{
    if (!m_backend || !m_sheetShown) {
        stillCaptureFailed(tr("No camera is connected."));
        return;
    }
    // Set before the request, since stillCaptured drops a picture that arrives while the flag is
    // false, even one delivered during the call.
    m_capturing = true;
    m_backend->captureStill();
}

void ORVImageCaptureWindowController::stillCaptured(const QImage& image)
{
    if (!m_capturing)
        return; // the sheet ended (or was cancelled) meanwhile
    m_capturing = false;
    // A null image is treated as a failure, so the Done button is not enabled without a picture.
    if (image.isNull()) {
        stillCaptureFailed(tr("The camera gave no picture."));
        return;
    }
    m_photo = image;
    // Only the displayed copy is scaled to the preview; m_photo keeps the full size for the file.
    m_photoView->setPixmap(QPixmap::fromImage(image.scaled(m_previewArea->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_photoView->show();
    m_photoView->raise();
    if (m_livePreview)
        m_livePreview->hide();
    m_pictureButton->setText(tr("Retake"));
    m_pictureButton->setEnabled(true);
    m_doneButton->setEnabled(true);
}

// Reached from the backend, for a null picture, and from captureImage when no capture could begin.
// It goes back to the live picture and allows another try only if a camera is selected.
void ORVImageCaptureWindowController::stillCaptureFailed(const QString& problem)
{
    m_capturing = false;
    m_photo = QImage();
    showLive();
    setMessage(tr("The picture could not be taken. %1").arg(problem));
    m_pictureButton->setEnabled(m_backend && !m_backend->selectedDeviceID().isEmpty());
    m_doneButton->setEnabled(false);
}

void ORVImageCaptureWindowController::showLive()
{
    m_photoView->hide();
    if (m_livePreview)
        m_livePreview->show();
}

// An empty message hides the label, so it takes no room in the layout.
void ORVImageCaptureWindowController::setMessage(const QString& message)
{
    if (!m_messageView)
        return;
    m_messageView->setText(message);
    m_messageView->setVisible(!message.isEmpty());
}

void ORVImageCaptureWindowController::presentProblem(const QString& message, const QString& detail)
{
    ORVMAlert alert = ORVMAlert::make(message);
    alert.style = ORVMAlert::Style::Critical;
    alert.informativeText = detail;
    ORVMSheetPresenter::shared().presentAlert(m_window, alert, {});
}

// MARK: Ending

void ORVImageCaptureWindowController::done()
{
    if (!hasPhoto())
        return;
    QString problem;
    // Written before the sheet closes: if that fails, the sheet stays open with the photo and the
    // user can try again.
    const QString path = ORVPrivateTemporaryFiles::writePNG(m_photo, &problem);
    if (path.isEmpty()) {
        presentProblem(tr("The picture could not be saved."), problem);
        return;
    }
    // Must be set before the dialog ends, because sheetDidEnd reads it to pass the file on.
    m_imageTempURL = QUrl::fromLocalFile(path);
    m_window->done(doneReturnCode);
}

// The state is reset before the dialog closes, so neither the timer nor a picture still on its way
// has any effect. No file has been written, so the completion receives an empty URL.
void ORVImageCaptureWindowController::cancel()
{
    m_countdownTimer.stop();
    m_count = 0;
    m_capturing = false;
    // The animation and the sheet exist only once the window has been loaded.
    if (m_countFade)
        m_countFade->stop();
    if (m_window)
        m_window->done(cancelReturnCode);
}
