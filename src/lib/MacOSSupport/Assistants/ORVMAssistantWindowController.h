#pragma once
// Runs one assistant in one window: keeps the stack of sessions (the root session and the sessions
// steps push above it), follows the top session's process, shows the current step's screen (main
// area, side area, title, navigation buttons, Back and Cancel, watermark), resizes the window for
// expanded screens and back, covers the screen with a progress overlay while steps work, and
// reports the root session's end code as the result of its presentation.
//
// Nothing here runs a nested event loop: the window is a dialog opened with open() as a sheet or
// as an application-modal window, and its result reaches a completion. The overlay's delays run on
// a display scheduler that tests replace with a clock of their own.

#include "MacOSSupport/Actions/ORVMResponder.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantTypes.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

#include "Foundation/Progress/ORVFProgressDisplayScheduler.h"
#include "Foundation/Progress/ORVFProgressIndicator.h"
#include "platform/Error.h"

#include <QDialog>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
class ORVMAssistantScreen;
class ORVMAssistantStep;

class ORV_MACOS_SUPPORT_EXPORT ORVMAssistantWindowController : public QObject, public ORVMResponder {
    Q_OBJECT
public:
    using PresentationCompletion = std::function<void(int result)>;

    // The overlay shows this long after work began, and stays this long after it ended.
    static constexpr double OverlayShowDelay = 0.2;
    static constexpr double OverlayHideDelay = 0.5;

    explicit ORVMAssistantWindowController(
        ORVMAssistantSessionPtr rootSession,
        std::shared_ptr<ORVFProgressDisplayScheduler> scheduler = ORVFProgressDisplayScheduler::mainQueueScheduler(),
        QObject* parent = nullptr);
    ~ORVMAssistantWindowController() override;

    static double minimumMainContentWidthForScreenStyle(ORVMAssistantScreenStyle style);

    // The window, loaded (and the root session pushed) at the first request.
    QDialog* window();
    bool isWindowLoaded() const { return !m_window.isNull(); }

    // ---- Sessions ----
    bool pushSession(const ORVMAssistantSessionPtr& session, const QVariant& data, ORVMAssistantSession::CompletionBlock completion);
    ORVMAssistantSessionPtr popSession(ORVMAssistantSessionEndCode endCode, const std::optional<QString>& transition, const QVariant& data);
    ORVMAssistantStep* currentAssistantStep() const;
    void updateHistoryAndCancelWithStep(ORVMAssistantStep* step);
    QPixmap currentWatermark() const;
    // The top session's process (null with an empty stack).
    ORVFProcess* process() const;

    // ---- Display ----
    void displayScreen(ORVMAssistantScreen* screen, bool forward, bool animated);
    void updateScreenEnabled(bool enabled);
    QString screenTitle() const;
    void setScreenTitle(const QString& title);
    // Shows an alert made from the error as a sheet on the assistant window.
    void displayError(const orv::Error& error, std::function<void(int)> completionHandler);

    // ---- Progress ----
    std::shared_ptr<ORVFProgressIndicator> progressIndicator();
    void displayProgressItem(const ORVFProgressItemRef& item);
    void progressIndicatorDidChange();
    void updateOverlay();

    // ---- Presentation ----
    void beginSheetForWindow(QWidget* parentWindow, PresentationCompletion completion);
    void beginCriticalSheetForWindow(QWidget* parentWindow, PresentationCompletion completion);
    // Application-modal, answered through the completion (no nested event loop).
    void runModal(PresentationCompletion completion);

    // ---- Back and Cancel ----
    bool canBack() const;
    bool canCancel() const;
    void clearHistory();
    void clearCurrentHistory();
    void attemptBack(QObject* sender);
    void attemptCancel(QObject* sender);

    // ---- Process delegate ----
    bool processWillLeaveStep(ORVFProcess& process, const ORVFProcessStepRef& step);
    void processDidLeaveStep(ORVFProcess& process, const ORVFProcessStepRef& step);
    void processDidEnd(ORVFProcess& process, const std::optional<QString>& transition, const QVariant& data);
    void processDidAdvanceToStep(ORVFProcess& process, const ORVFProcessStepRef& step, const QVariant& data);
    void processDidBackToStep(ORVFProcess& process, const ORVFProcessStepRef& step, const QVariant& data);
    int processHistoryTypeForStep(ORVFProcess& process, const ORVFProcessStepRef& step);
    bool processShouldFailFromStep(ORVFProcess& process, const QString& transition, const ORVFProcessStepRef& step);

    // ---- Accessors ----
    const QList<ORVMAssistantSessionPtr>& sessionStack() const { return m_sessionStack; }
    const ORVMAssistantSessionPtr& rootSession() const { return m_rootSession; }
    bool overlayVisible() const { return m_overlayVisible; }
    bool discardEditingOnLeaveStep() const { return m_discardEditingOnLeaveStep; }
    const QPixmap& defaultWatermarkImage() const { return m_defaultWatermarkImage; }
    void setDefaultWatermarkImage(const QPixmap& image) { m_defaultWatermarkImage = image; }
    // Out of line: turning the guarded pointer into a plain one needs the screen class complete.
    ORVMAssistantScreen* currentScreen() const;
    ORVMAssistantSessionPtr lastCancelledSession() const { return m_lastCancelledSession.lock(); }
    ORVMAssistantPresentationMode presentationMode() const { return m_presentationMode; }
    QSize mainContentViewMinSize() const { return m_mainContentViewMinSize; }
    QSize fullContentViewMinSize() const { return m_fullContentViewMinSize; }
    QRect restoreFrame() const { return m_restoreFrame; }

    // The window's parts (null before the window is loaded).
    QWidget* activityView() const { return m_activityView; }
    QProgressBar* progressIndicatorView() const { return m_progressIndicatorView; }
    QLabel* progressMessageView() const { return m_progressMessageView; }
    QWidget* mainContentView() const { return m_mainContentView; }
    QPushButton* backButton() const { return m_backButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QWidget* auxiliaryContentView() const { return m_auxiliaryContentView; }
    QLabel* titleView() const { return m_titleView; }
    QLabel* watermarkView() const { return m_watermarkView; }
    // Holds the screen's navigation buttons, first declared last.
    QWidget* navigationButtonStackView() const { return m_navigationButtonStackView; }

private:
    class ProcessDelegate;
    class IndicatorDelegate;

    void loadWindow();
    void windowDidLoad();
    void endPresentation(int endCode);
    void updateBackAndCancel();
    void scheduleOverlayUpdate(double seconds);
    void cancelOverlayUpdate();
    bool indicatorShowsWork();
    ORVMAssistantStep* stepObject(const ORVFProcessStepRef& step) const;
    void cancelTopSession(ORVMAssistantStep* step);
    void beginSheet(QWidget* parentWindow, PresentationCompletion completion);

    const ORVMAssistantSessionPtr m_rootSession;
    const std::shared_ptr<ORVFProgressDisplayScheduler> m_scheduler;
    std::shared_ptr<ProcessDelegate> m_processDelegate;
    std::shared_ptr<IndicatorDelegate> m_indicatorDelegate;
    QList<ORVMAssistantSessionPtr> m_sessionStack;
    std::shared_ptr<ORVFProgressIndicator> m_progressIndicator;
    std::optional<ORVFProgressDisplayScheduler::Token> m_pendingOverlayUpdate;
    bool m_overlayVisible = false;
    bool m_discardEditingOnLeaveStep = false;
    QPixmap m_defaultWatermarkImage;
    QPointer<ORVMAssistantScreen> m_currentScreen;
    std::weak_ptr<ORVMAssistantSession> m_lastCancelledSession;
    ORVMAssistantPresentationMode m_presentationMode = ORVMAssistantPresentationModeNone;
    PresentationCompletion m_presentationCompletion;
    QSize m_mainContentViewMinSize;
    QSize m_fullContentViewMinSize;
    QRect m_restoreFrame;

    QPointer<QDialog> m_window;
    QPointer<QWidget> m_activityView;
    QPointer<QProgressBar> m_progressIndicatorView;
    QPointer<QLabel> m_progressMessageView;
    QPointer<QWidget> m_mainContentView;
    QPointer<QPushButton> m_backButton;
    QPointer<QPushButton> m_cancelButton;
    QPointer<QWidget> m_auxiliaryContentView;
    QPointer<QWidget> m_sideArea;
    QPointer<QLabel> m_titleView;
    QPointer<QLabel> m_watermarkView;
    QPointer<QWidget> m_navigationButtonStackView;
};
