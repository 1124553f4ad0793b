/*
 * Joins a camera, a still image capture and a preview widget in one Qt Multimedia capture session.
 * selectDevice swaps the camera while the session and the preview stay, and a running flag carries
 * the started state across the swap. Captured pictures and failures come back as signals over
 * queued calls. Without TALLORA_HAS_QT_MULTIMEDIA only two stubs are built, which answer null and
 * false.
 */
#include "TransactionEntry/Controllers/ORVSystemImageCaptureBackend.h"

#if TALLORA_HAS_QT_MULTIMEDIA

#include <QCamera>
#include <QCameraDevice>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QVideoWidget>

namespace {

class ORVSystemImageCaptureBackend : public ORVImageCaptureBackend {
public:
    ORVSystemImageCaptureBackend()
    {
        m_session.setImageCapture(&m_imageCapture);
        connect(&m_devices, &QMediaDevices::videoInputsChanged, this, &ORVImageCaptureBackend::devicesChanged);
        // Queued: whatever thread the capture finishes on, the sheet hears of it on the main one.
        connect(
            &m_imageCapture, &QImageCapture::imageCaptured, this, [this](int, const QImage& image) { emit stillCaptured(image); },
            Qt::QueuedConnection);
        connect(
            &m_imageCapture, &QImageCapture::errorOccurred, this,
            [this](int, QImageCapture::Error, const QString& problem) { emit stillCaptureFailed(problem); }, Qt::QueuedConnection);
    }
    ~ORVSystemImageCaptureBackend() override
    {
        if (m_camera)
            m_camera->stop();
        // Members are destroyed in reverse order, so the camera goes before the session. Detaching
        // it first keeps the session from pointing at a destroyed camera.
        m_session.setCamera(nullptr);
    }

    QList<ORVCaptureDevice> availableDevices() const override
    {
        QList<ORVCaptureDevice> devices;
        // The id bytes are turned into text here in the same way as in selectDevice, which
        // compares the two as strings.
        for (const QCameraDevice& device : QMediaDevices::videoInputs())
            devices.append({QString::fromUtf8(device.id()), device.description()});
        return devices;
    }
    QString defaultDeviceID() const override
    {
        const QCameraDevice device = QMediaDevices::defaultVideoInput();
        return device.isNull() ? QString() : QString::fromUtf8(device.id());
    }
    QString selectedDeviceID() const override { return m_camera ? QString::fromUtf8(m_camera->cameraDevice().id()) : QString(); }

    // The old camera is stopped, detached and destroyed before the new one is looked up, so a
    // failed selection leaves no camera at all. An empty id asks for just that and succeeds.
    bool selectDevice(const QString& id, QString* problem) override
    {
        if (m_camera)
            m_camera->stop();
        m_session.setCamera(nullptr);
        m_camera.reset();
        if (id.isEmpty())
            return true;
        // The list is read afresh, because a camera offered earlier may have been unplugged since.
        for (const QCameraDevice& device : QMediaDevices::videoInputs()) {
            if (QString::fromUtf8(device.id()) != id)
                continue;
            m_camera = std::make_unique<QCamera>(device);
            connect(
                m_camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error, const QString& reason) { emit deviceFailed(reason); },
                Qt::QueuedConnection);
            m_session.setCamera(m_camera.get());
            // start() may have come before any camera was chosen, or an earlier camera may have
            // been running; the new one then starts at once.
            if (m_running)
                m_camera->start();
            return true;
        }
        if (problem)
            *problem = tr("The camera is no longer connected.");
        return false;
    }
    QSize videoSize() const override
    {
        if (!m_camera)
            return {};
        const QSize active = m_camera->cameraFormat().resolution();
        if (active.isValid())
            return active;
        // Until the camera has a valid active format, the first format its device lists gives the
        // size; with none listed the size is invalid.
        const auto formats = m_camera->cameraDevice().videoFormats();
        return formats.isEmpty() ? QSize() : formats.first().resolution();
    }
    QWidget* makePreviewWidget(QWidget* parent) override
    {
        auto* preview = new QVideoWidget(parent);
        // The session has one video output, so a later preview widget takes the picture over from
        // an earlier one. The widget belongs to the given parent.
        m_session.setVideoOutput(preview);
        return preview;
    }
    void start() override
    {
        m_running = true;
        if (m_camera)
            m_camera->start();
    }
    void stop() override
    {
        m_running = false;
        if (m_camera)
            m_camera->stop();
    }
    bool isRunning() const override { return m_running; }
    void captureStill() override
    {
        if (!m_camera || !m_imageCapture.isReadyForCapture()) {
            // Queued, so the caller has returned from captureStill before it hears of the failure,
            // just as with a failure from the capture itself.
            QMetaObject::invokeMethod(
                this, [this] { emit stillCaptureFailed(tr("The camera is not ready to take a picture.")); }, Qt::QueuedConnection);
            return;
        }
        m_imageCapture.capture();
    }

private:
    QMediaDevices m_devices;
    QMediaCaptureSession m_session;
    QImageCapture m_imageCapture;
    std::unique_ptr<QCamera> m_camera;
    // The state asked for, not the camera's own: it is true after start() even with no camera
    // selected.
    bool m_running = false;
};

} // namespace

std::unique_ptr<ORVImageCaptureBackend> orvMakeSystemImageCaptureBackend()
{
    return std::make_unique<ORVSystemImageCaptureBackend>();
}

bool orvSystemImageCaptureAvailable()
{
    return true;
}

#else

std::unique_ptr<ORVImageCaptureBackend> orvMakeSystemImageCaptureBackend()
{
    return nullptr;
}

bool orvSystemImageCaptureAvailable()
{
    return false;
}

#endif
