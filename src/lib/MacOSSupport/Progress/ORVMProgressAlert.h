#pragma once
// An alert that shows the progress of a job as a bar, offers Cancel while the work can
// be cancelled, cancels the work when Cancel is pressed, and can be dismissed by code when the
// work ends. It is shown as a sheet or application-modal, without a nested event loop: the
// response reaches a handler. Progress changes may come from any thread; the bar and the button
// follow them on the main thread.

#include "MacOSSupport/ORVMacOSSupportExport.h"
#include "MacOSSupport/Progress/ORVMProgress.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <functional>
#include <memory>
#include <optional>

// The Cancel button's tag and the response the alert gives when it is pressed.
inline constexpr int ORVMProgressAlertCancelResponse = -1001;

class ORV_MACOS_SUPPORT_EXPORT ORVMProgressAlert : public QDialog {
    Q_OBJECT
public:
    using ResponseHandler = std::function<void(int response)>;

    // The bar runs in thousandths.
    static constexpr int BarRange = 1000;

    explicit ORVMProgressAlert(std::shared_ptr<ORVMProgress> progress = nullptr, QWidget* parent = nullptr);
    ~ORVMProgressAlert() override;

    void setMessageText(const QString& text);
    void setInformativeText(const QString& text);

    // Application-modal; the response reaches the handler.
    void runModal(ResponseHandler handler);
    void beginSheetModalForWindow(QWidget* window, ResponseHandler handler);
    // Ends a showing alert with the response without cancelling the work; nothing once it ended.
    void dismissAlert(int response);

    void startObservingProgress();
    void stopObservingProgress();

    bool alertShowing() const { return m_alertShowing; }
    QProgressBar* progressIndicator() const { return m_progressIndicator; }
    const std::shared_ptr<ORVMProgress>& progress() const { return m_progress; }
    QWidget* parentWindow() const { return m_parentWindow; }
    QPushButton* cancelButton() const { return m_cancelButton; }

    void reject() override;

private:
    void begin(ResponseHandler handler);
    void alertDidEnd(int response);
    void showFraction(double fraction, bool indeterminate);

    bool m_alertShowing = false;
    QPointer<QLabel> m_messageLabel;
    QPointer<QLabel> m_informativeLabel;
    QPointer<QProgressBar> m_progressIndicator;
    std::shared_ptr<ORVMProgress> m_progress;
    QPointer<QWidget> m_parentWindow;
    QPointer<QPushButton> m_cancelButton;
    std::optional<ORVMProgress::ObserverToken> m_observation;
    ResponseHandler m_handler;
};
