#pragma once
// Cameras for the camera sheet's tests: a list the test edits (plugging and unplugging), picture
// sizes per camera, cameras that refuse to open, a live picture of one colour, and still
// captures that the test answers (a picture or a failure) when it chooses.
#include "TransactionEntry/Controllers/ORVImageCaptureBackend.h"

#include <QHash>
#include <QLabel>

namespace companiontest {

class ScriptedCaptureBackend : public ORVImageCaptureBackend {
public:
    QList<ORVCaptureDevice> availableDevices() const override { return devices; }
    QString defaultDeviceID() const override { return defaultID; }
    QString selectedDeviceID() const override { return selected; }
    bool selectDevice(const QString& id, QString* problem) override
    {
        selections.append(id);
        if (refused.contains(id)) {
            selected.clear();
            if (problem)
                *problem = QStringLiteral("The camera is in use by another program.");
            return false;
        }
        selected = id;
        return true;
    }
    QSize videoSize() const override { return sizes.value(selected); }
    QWidget* makePreviewWidget(QWidget* parent) override
    {
        auto* live = new QLabel(QStringLiteral("live picture"), parent);
        live->setObjectName(QStringLiteral("live"));
        live->setAlignment(Qt::AlignCenter);
        live->setAutoFillBackground(true);
        QPalette palette = live->palette();
        palette.setColor(QPalette::Window, QColor(0x2e, 0x7d, 0x32));
        palette.setColor(QPalette::WindowText, Qt::white);
        live->setPalette(palette);
        return live;
    }
    void start() override { running = true; }
    void stop() override { running = false; }
    bool isRunning() const override { return running; }
    void captureStill() override { ++captures; }

    // The answers to a capture, as the main thread receives them.
    void answer(const QColor& color)
    {
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(color);
        emit stillCaptured(image);
    }
    void fail(const QString& problem) { emit stillCaptureFailed(problem); }
    void plug(const ORVCaptureDevice& device, QSize size)
    {
        devices.append(device);
        sizes.insert(device.id, size);
        emit devicesChanged();
    }
    void unplug(const QString& id)
    {
        devices.removeIf([&id](const ORVCaptureDevice& device) { return device.id == id; });
        emit devicesChanged();
    }

    QList<ORVCaptureDevice> devices;
    QHash<QString, QSize> sizes;
    QString defaultID;
    QString selected;
    QStringList refused;
    QStringList selections;
    bool running = false;
    int captures = 0;
};

} // namespace companiontest
