#pragma once
// The camera sheet of the attachment well: a live preview in the camera's proportions, a pop-up
// of the cameras (following cameras plugged in and out; a camera that goes is replaced by the
// default one), a picture button that takes a photo after a 3-2-1 countdown (and then offers a
// retake), Done (only while a photo is shown) and Cancel. Done writes the photo as a PNG into the
// user's private temporary folder and hands its address to the caller's completion, which answers
// whether it took the file over; a file not taken over is deleted when the sheet ends. A photo
// that cannot be taken keeps no photo, shows why on the sheet and lets the user try again.
//
// The cameras stand behind ORVImageCaptureBackend (the system's in the program, scripted ones in
// the tests); the controller owns its backend.

#include "TransactionEntry/Controllers/ORVImageCaptureBackend.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

class QComboBox;
class QDialog;
class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class QWidget;

class ORVImageCaptureWindowController : public QObject {
    Q_OBJECT
public:
    // Gets the photo's file (empty after Cancel); true when the caller took the file over.
    using Completion = std::function<bool(const QUrl& file)>;

    static constexpr int doneReturnCode = 1000;
    static constexpr int cancelReturnCode = 1001;
    static constexpr int countdownStart = 3;
    static constexpr int countdownStepMilliseconds = 1000;
    static constexpr int previewHeight = 300;

    explicit ORVImageCaptureWindowController(std::unique_ptr<ORVImageCaptureBackend> backend, QObject* parent = nullptr);
    ~ORVImageCaptureWindowController() override;

    // Shows the sheet on `window`; when it ends the capture stops, the completion runs and a
    // file it did not take over is deleted.
    void beginImageCaptureSessionForWindow(QWidget* window, Completion completion);

    // The sheet and its parts (made on first use).
    QDialog* window();
    QWidget* previewView();
    QPushButton* pictureButton();
    QPushButton* doneButton();
    QPushButton* cancelButton();
    QLabel* countView();
    QLabel* messageView();
    QComboBox* cameraPopUp();
    // The preview's width over its height.
    double previewAspectRatio() const { return m_aspectRatio; }

    bool hasPhoto() const { return !m_photo.isNull(); }
    const QImage& photo() const { return m_photo; }
    const QUrl& imageTempURL() const { return m_imageTempURL; }
    ORVImageCaptureBackend* backend() const { return m_backend.get(); }
    QList<ORVCaptureDevice> availableVideoDevices() const { return m_devices; }
    QString selectedVideoDevice() const;
    // The countdown's timer: one step a second while counting.
    const QTimer& countdownTimer() const { return m_countdownTimer; }
    bool isCounting() const { return m_count > 0; }

    // The sheet's actions.
    void pictureButtonClicked();
    void countDown(int count);
    // One step of the countdown (what the timer does when it fires).
    void advanceCountdown();
    void captureImage();
    void done();
    void cancel();
    void refreshDevices();
    void setSelectedVideoDevice(const QString& id);

private:
    void windowDidLoad();
    void sheetDidEnd();
    void stillCaptured(const QImage& image);
    void stillCaptureFailed(const QString& problem);
    void showLive();
    void setMessage(const QString& message);
    void presentProblem(const QString& message, const QString& detail);
    void updatePreviewProportions();

    std::unique_ptr<ORVImageCaptureBackend> m_backend;
    QPointer<QDialog> m_window;
    QWidget* m_previewArea = nullptr;
    QWidget* m_livePreview = nullptr;
    QLabel* m_photoView = nullptr;
    QLabel* m_countView = nullptr;
    QLabel* m_messageView = nullptr;
    QComboBox* m_cameraPopUp = nullptr;
    QPushButton* m_pictureButton = nullptr;
    QPushButton* m_doneButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QGraphicsOpacityEffect* m_countOpacity = nullptr;
    QPropertyAnimation* m_countFade = nullptr;
    QTimer m_countdownTimer;
    int m_count = 0;
    bool m_capturing = false;
    bool m_sheetShown = false;
    double m_aspectRatio = 4.0 / 3.0;
    QList<ORVCaptureDevice> m_devices;
    QImage m_photo;
    QUrl m_imageTempURL;
    Completion m_completion;
};
