#pragma once
// What the camera sheet needs of a camera: the cameras there are (and word when that changes),
// choosing one, its picture's proportions, a live preview widget, and still pictures. The sheet
// talks only to this interface: the system's cameras stand behind it in the program
// (ORVSystemImageCaptureBackend), scripted cameras in the tests.
//
// Results reach the main thread before the sheet hears of them: a backend whose capture finishes
// elsewhere hands its signals over to the main thread (queued), and never touches a widget there.

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

#include <memory>

class QWidget;

struct ORVCaptureDevice {
    QString id;
    QString name;
    bool operator==(const ORVCaptureDevice&) const = default;
};

class ORVImageCaptureBackend : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ORVImageCaptureBackend() override;

    virtual QList<ORVCaptureDevice> availableDevices() const = 0;
    // The camera to fall back on (empty when there is none).
    virtual QString defaultDeviceID() const = 0;
    virtual QString selectedDeviceID() const = 0;
    // Makes the camera the input (empty: none); false with the reason in words when it cannot
    // be opened (the session is then left without input).
    virtual bool selectDevice(const QString& id, QString* problem) = 0;
    // The size of the selected camera's picture (invalid without one).
    virtual QSize videoSize() const = 0;
    // A widget showing the live picture; owned by `parent`.
    virtual QWidget* makePreviewWidget(QWidget* parent) = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    // Takes a still picture; the answer is `stillCaptured` or `stillCaptureFailed`.
    virtual void captureStill() = 0;

signals:
    void devicesChanged();
    void stillCaptured(const QImage& image);
    void stillCaptureFailed(const QString& problem);
    // A camera failed while in use.
    void deviceFailed(const QString& problem);
};
