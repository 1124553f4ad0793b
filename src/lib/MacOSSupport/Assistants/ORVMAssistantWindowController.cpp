/*
 * Runs a stack of assistant sessions in one dialog. Pushing a session builds and runs its process;
 * the process then reports each advance, back, veto and end through a delegate, and the controller
 * passes these on to the step concerned. Screens handed to displayScreen() have their views and
 * buttons moved into the dialog and taken out again when the next one comes. The top session
 * decides the current step, while Back, Cancel and the watermark also look at the sessions beneath
 * it. A progress indicator drives an overlay over the content, with delays before it shows and
 * hides. When the root session ends, the dialog closes and the presentation's completion runs.
 */
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantStep.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The minimum height of the main content area.
constexpr int ORVMAssistantMainContentMinimumHeight = 280;
constexpr int ORVMAssistantSideAreaWidth = 160;
constexpr int ORVMAssistantWatermarkHeight = 112;
// The overlay's bar runs in thousandths.
constexpr int ORVMAssistantProgressBarRange = 1000;

// The assistant's window: Escape and the close box ask the controller to cancel rather than
// closing the dialog behind its back.
class ORVMAssistantWindow : public QDialog {
public:
    explicit ORVMAssistantWindow(ORVMAssistantWindowController* controller) : m_controller(controller) {}
    void reject() override
    {
        // The dialog is not closed here: QDialog::reject() is not called, so the window stays
        // until endPresentation() calls done(). While any session blocks cancelling, Escape does
        // nothing.
        if (m_controller && m_controller->canCancel())
            m_controller->attemptCancel(m_controller->cancelButton());
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The event must be ignored, or Qt would hide the window whatever the sessions answer. The
        // close box then takes the same path as Escape.
        event->ignore();
        reject();
    }

private:
    QPointer<ORVMAssistantWindowController> m_controller;
};

// Puts a screen's view or button into one of the dialog's containers. The alignment counts only in
// a box layout; a container with another layout adds the view plainly, and one without a layout
// just becomes its parent. A null container or view is passed over, so callers need not check for
// optional views.
void ORVMAssistantPlaceIn(QWidget* container, QWidget* view, Qt::Alignment alignment = {})
{
    if (!container || !view)
        return;
    view->setParent(container);
    if (auto* box = qobject_cast<QBoxLayout*>(container->layout()))
        box->addWidget(view, 0, alignment);
    else if (QLayout* layout = container->layout())
        layout->addWidget(view);
    // Changing the parent hides a widget in Qt, so it has to be shown again explicitly.
    view->show();
}

// Removes a view from the dialog without deleting it, so that its screen can be displayed again
// later. Losing the parent also takes it out of the container's layout.
void ORVMAssistantTakeOut(QWidget* view)
{
    if (!view || !view->parentWidget())
        return;
    // A widget without a parent is a window of its own when visible, so it is hidden before it is
    // detached.
    view->hide();
    view->setParent(nullptr);
}

// Where the keyboard starts on a screen: where the screen's step already put it (one of its
// fields), else on the view when it takes keys itself (a list, a scrolling page), else on its
// first control in the Tab order: a plain panel of fields or choices takes no key.
void ORVMAssistantFocusMainView(QWidget* view)
{
    QWidget* focus = QApplication::focusWidget();
    if (focus && view->isAncestorOf(focus))
        return;
    if ((view->focusPolicy() & Qt::TabFocus) || view->focusProxy()) {
        view->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The focus chain is a ring through the whole window, so the walk ends when it comes back to
    // the view or reaches the first widget outside it.
    for (QWidget* next = view->nextInFocusChain(); next && next != view; next = next->nextInFocusChain()) {
        if (!view->isAncestorOf(next))
            break;
        // isVisibleTo(view) ignores whether the window itself is on screen yet, so a control can
        // be chosen before the dialog is first shown. Disabled controls, and those that hand their
        // focus to a proxy, are passed over.
        if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisibleTo(view) && !next->focusProxy()) {
            // The Tab reason makes a line edit select its text, as if the user had tabbed into it.
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    view->setFocus(Qt::OtherFocusReason);
}

} // namespace

// Forwards the process's questions and notices to the controller (the process holds it weakly).
class ORVMAssistantWindowController::ProcessDelegate : public ORVFProcessDelegate {
public:
    explicit ProcessDelegate(ORVMAssistantWindowController* controller) : m_controller(controller) {}
    std::optional<bool> orvfProcessWillLeaveStep(ORVFProcess& process, const ORVFProcessStepRef& step) override
    {
        // Once the controller is gone, the questions return no value and the notices do nothing,
        // so a process that outlives the controller can still call its delegate.
        return m_controller ? std::optional<bool>(m_controller->processWillLeaveStep(process, step)) : std::nullopt;
    }
    void orvfProcessDidLeaveStep(ORVFProcess& process, const ORVFProcessStepRef& step) override
    {
        if (m_controller)
            m_controller->processDidLeaveStep(process, step);
    }
    std::optional<bool> orvfProcessAdvanceWithTransitionShouldFailFromStepWithData(ORVFProcess& process, const QString& transition,
                                                                                   const ORVFProcessStepRef& step, const QVariant&) override
    {
        return m_controller ? std::optional<bool>(m_controller->processShouldFailFromStep(process, transition, step)) : std::nullopt;
    }
    void orvfProcessDidEndProcessWithTransitionData(ORVFProcess& process, const std::optional<QString>& transition,
                                                    const QVariant& data) override
    {
        if (m_controller)
            m_controller->processDidEnd(process, transition, data);
    }
    void orvfProcessDidAdvanceToStepWithContextData(ORVFProcess& process, const ORVFProcessStepRef& step, const QVariant& data) override
    {
        if (m_controller)
            m_controller->processDidAdvanceToStep(process, step, data);
    }
    void orvfProcessDidBackToStepWithContextData(ORVFProcess& process, const ORVFProcessStepRef& step, const QVariant& data) override
    {
        if (m_controller)
            m_controller->processDidBackToStep(process, step, data);
    }
    std::optional<int> orvfProcessHistoryTypeForStep(ORVFProcess& process, const ORVFProcessStepRef& step) override
    {
        return m_controller ? std::optional<int>(m_controller->processHistoryTypeForStep(process, step)) : std::nullopt;
    }

private:
    QPointer<ORVMAssistantWindowController> m_controller;
};

class ORVMAssistantWindowController::IndicatorDelegate : public ORVFProgressIndicatorDelegate {
public:
    explicit IndicatorDelegate(ORVMAssistantWindowController* controller) : m_controller(controller) {}
    void progressIndicatorDidChange(ORVFProgressIndicator*) override
    {
        if (m_controller)
            m_controller->progressIndicatorDidChange();
    }

private:
    QPointer<ORVMAssistantWindowController> m_controller;
};

// Only stores its parts: neither the window nor any process is built until window() is first
// called. Without a scheduler the main queue's is used, and the application's window icon serves
// as the fallback watermark.
ORVMAssistantWindowController::ORVMAssistantWindowController(ORVMAssistantSessionPtr rootSession,
                                                             std::shared_ptr<ORVFProgressDisplayScheduler> scheduler, QObject* parent)
    : QObject(parent), m_rootSession(std::move(rootSession)),
      m_scheduler(scheduler ? std::move(scheduler) : ORVFProgressDisplayScheduler::mainQueueScheduler()),
      m_processDelegate(std::make_shared<ProcessDelegate>(this)), m_indicatorDelegate(std::make_shared<IndicatorDelegate>(this)),
      m_defaultWatermarkImage(QApplication::windowIcon().pixmap(64, 64))
{
}

ORVMAssistantScreen* ORVMAssistantWindowController::currentScreen() const
{
    return m_currentScreen;
}

// Cuts the links back to the controller before its window goes: the pending overlay update, the
// screen's title signal, the indicator's delegate, and the delegate and controller pointer of each
// session still on the stack. The sessions are not ended and their completions do not run.
ORVMAssistantWindowController::~ORVMAssistantWindowController()
{
    cancelOverlayUpdate();
    if (m_currentScreen)
        disconnect(m_currentScreen, nullptr, this, nullptr);
    if (m_progressIndicator)
        m_progressIndicator->setDelegate(nullptr);
    for (const ORVMAssistantSessionPtr& session : m_sessionStack) {
        if (ORVFProcess* process = session->processIfBuilt())
            process->setDelegate(nullptr);
        session->setAssistantWindowController(nullptr);
    }
    delete m_window;
}

double ORVMAssistantWindowController::minimumMainContentWidthForScreenStyle(ORVMAssistantScreenStyle style)
{
    // Full and expanded screens share the wider minimum: 394 for a normal screen, 600 for the
    // other two.
    return style == ORVMAssistantScreenStyleNormal ? kNormalMinimumMainContentWidth : kFullMinimumMainContentWidth;
}

// ---- Window ----

QDialog* ORVMAssistantWindowController::window()
{
    // loadWindow() sets m_window before windowDidLoad() pushes the root session. A first step that
    // displays its screen while starting therefore gets the existing window back instead of
    // building a second one.
    if (!m_window) {
        loadWindow();
        windowDidLoad();
    }
    return m_window;
}

void ORVMAssistantWindowController::loadWindow()
{
    auto* window = new ORVMAssistantWindow(this);
    window->setObjectName(QStringLiteral("ORVMAssistantWindow"));
    m_window = window;

    auto* outer = new QHBoxLayout(window);
    outer->setContentsMargins(12, 12, 12, 12);

    // The side area: the watermark behind the auxiliary content.
    auto* side = new QWidget(window);
    side->setFixedWidth(ORVMAssistantSideAreaWidth);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    m_watermarkView = new QLabel(side);
    m_watermarkView->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_watermarkView->setFixedHeight(ORVMAssistantWatermarkHeight);
    sideLayout->addWidget(m_watermarkView);
    m_auxiliaryContentView = new QWidget(side);
    m_auxiliaryContentView->setObjectName(QStringLiteral("auxiliaryContentView"));
    (new QVBoxLayout(m_auxiliaryContentView))->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(m_auxiliaryContentView, 1);
    m_sideArea = side;
    outer->addWidget(side);

    auto* column = new QVBoxLayout;
    m_titleView = new QLabel(window);
    m_titleView->setObjectName(QStringLiteral("titleView"));
    QFont titleFont = m_titleView->font();
    titleFont.setBold(true);
    // A font sized in pixels reports a point size of -1, so the title is enlarged in whichever
    // unit the font uses: 10 points become 13, and 15 pixels become 19.5, rounded to 20.
    if (titleFont.pointSizeF() > 0)
        titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    else if (titleFont.pixelSize() > 0)
        titleFont.setPixelSize(int(std::lround(titleFont.pixelSize() * 1.3)));
    m_titleView->setFont(titleFont);
    column->addWidget(m_titleView);

    // The main content and the overlay share one cell; the overlay covers the content.
    auto* content = new QWidget(window);
    auto* contentGrid = new QGridLayout(content);
    contentGrid->setContentsMargins(0, 0, 0, 0);
    m_mainContentView = new QWidget(content);
    m_mainContentView->setObjectName(QStringLiteral("mainContentView"));
    auto* mainLayout = new QVBoxLayout(m_mainContentView);
    mainLayout->setContentsMargins(1, 1, 1, 1);
    m_mainContentView->setMinimumHeight(ORVMAssistantMainContentMinimumHeight);
    contentGrid->addWidget(m_mainContentView, 0, 0);
    // Added to the same grid cell as the main content, so it takes the same area; updateOverlay()
    // shows it and raises it above the content.
    m_activityView = new QWidget(content);
    m_activityView->setObjectName(QStringLiteral("activityView"));
    auto* activityLayout = new QVBoxLayout(m_activityView);
    activityLayout->addStretch();
    m_progressMessageView = new QLabel(m_activityView);
    m_progressMessageView->setAlignment(Qt::AlignCenter);
    m_progressMessageView->setWordWrap(true);
    activityLayout->addWidget(m_progressMessageView);
    m_progressIndicatorView = new QProgressBar(m_activityView);
    m_progressIndicatorView->setTextVisible(false);
    activityLayout->addWidget(m_progressIndicatorView);
    activityLayout->addStretch();
    contentGrid->addWidget(m_activityView, 0, 0);
    column->addWidget(content, 1);

    auto* bar = new QHBoxLayout;
    m_backButton = new QPushButton(QApplication::translate("Localizable", "Back"), window);
    // Push buttons in a dialog are auto-default unless told otherwise; turning this off for Back
    // and Cancel keeps Return from triggering them.
    m_backButton->setAutoDefault(false);
    connect(m_backButton, &QPushButton::clicked, this, [this] { attemptBack(m_backButton); });
    m_cancelButton = new QPushButton(QApplication::translate("Localizable", "Cancel"), window);
    m_cancelButton->setAutoDefault(false);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { attemptCancel(m_cancelButton); });
    bar->addWidget(m_backButton);
    bar->addWidget(m_cancelButton);
    bar->addStretch();
    m_navigationButtonStackView = new QWidget(window);
    m_navigationButtonStackView->setObjectName(QStringLiteral("navigationButtonStackView"));
    (new QHBoxLayout(m_navigationButtonStackView))->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(m_navigationButtonStackView);
    column->addLayout(bar);
    outer->addLayout(column, 1);
}

// Finishes the window after its widgets exist: records the least content sizes (394 x 280 and 600
// x 280), hides the overlay and pushes the root session. The root session's completion is what
// ends the presentation, whether the session finished, was cancelled or was left by Back.
void ORVMAssistantWindowController::windowDidLoad()
{
    const int minimumHeight = m_mainContentView ? m_mainContentView->minimumHeight() : 0;
    m_mainContentViewMinSize = QSize(int(kNormalMinimumMainContentWidth), minimumHeight);
    m_fullContentViewMinSize = QSize(int(kFullMinimumMainContentWidth), minimumHeight);
    m_mainContentView->setMinimumSize(m_mainContentViewMinSize);
    m_activityView->hide();
    m_progressIndicatorView->setRange(0, ORVMAssistantProgressBarRange);
    // With no session on the stack yet, this hides Back and leaves Cancel visible, which is also
    // the state that remains when the push does not get a step running.
    updateBackAndCancel();
    (void)pushSession(m_rootSession, {}, [this](ORVMAssistantSessionEndCode endCode, const std::optional<QString>&, const QVariant&) {
        endPresentation(endCode);
        return true;
    }); // a root session that cannot start leaves the window with Cancel only
}

// Closes the window and reports the end code to whoever began the presentation. The mode doubles
// as the guard: it is reset first, so a second call, or one made while nothing is presented,
// returns at once and the completion runs no more than once per presentation.
void ORVMAssistantWindowController::endPresentation(int endCode)
{
    if (m_presentationMode == ORVMAssistantPresentationModeNone)
        return;
    m_presentationMode = ORVMAssistantPresentationModeNone;
    if (m_window)
        m_window->done(endCode);
    // A moved-from std::function has no specified content, so the member is cleared explicitly.
    // Calling the local copy lets the completion begin a new presentation, whose own completion is
    // then stored without being overwritten here.
    const PresentationCompletion completion = std::move(m_presentationCompletion);
    m_presentationCompletion = nullptr;
    if (completion)
        completion(endCode);
}

// ---- Sessions ----

bool ORVMAssistantWindowController::pushSession(const ORVMAssistantSessionPtr& session, const QVariant& data,
                                                ORVMAssistantSession::CompletionBlock completion)
{
    // Returns false only for a null session or when the current step refuses to be suspended; in
    // both cases nothing has changed. Otherwise it returns true, even if the session yields no
    // process or no first step. The suspended step hears willSuspendStep() before the stack
    // changes and didSuspendStep() after the new session's first step has started.
    if (!session)
        return false;
    ORVMAssistantStep* suspended = currentAssistantStep();
    if (suspended && !suspended->shouldSuspendStep())
        return false;
    // Keeps the suspended step alive through the push even when its session lets it go.
    const std::shared_ptr<ORVMAssistantStep> keepSuspended =
        suspended ? std::static_pointer_cast<ORVMAssistantStep>(suspended->shared_from_this()) : nullptr;
    if (suspended)
        suspended->willSuspendStep();
    if (!m_sessionStack.isEmpty()) {
        // The new session receives the entries of the session below that it lacks; its own values
        // win. With {a: 1, b: 2} below and {b: 5} in the new session, the new one ends with {a: 1,
        // b: 5}.
        const QVariantMap inherited = m_sessionStack.last()->data();
        for (auto entry = inherited.constBegin(); entry != inherited.constEnd(); ++entry)
            if (!session->data().contains(entry.key()))
                session->data().insert(entry.key(), entry.value());
    }
    // The session goes on the stack before its process runs, so that process() and
    // currentAssistantStep() already refer to it while the first step starts.
    m_sessionStack.append(session);
    session->setCompletionBlock(std::move(completion));
    session->setAssistantWindowController(this);
    if (const std::shared_ptr<ORVFProcess> process = session->sharedProcess()) {
        // Set before run(), so that whatever the process asks or reports while running reaches the
        // controller.
        process->setDelegate(m_processDelegate);
        if (ORVMAssistantStep* first = stepObject(process->run())) {
            // The step's back and cancel settings are applied before it starts, in the same order
            // as in processDidAdvanceToStep().
            updateHistoryAndCancelWithStep(first);
            first->startStepWithData(data);
        }
    }
    if (suspended)
        suspended->didSuspendStep();
    updateBackAndCancel();
    return true;
}

// Ends the top session and returns it, or null when the stack is empty. The session is told of its
// end while still on the stack, then loses its controller and process delegate, and only then is
// removed. Its completion runs last, so it finds the session below on top and may push another
// one.
ORVMAssistantSessionPtr ORVMAssistantWindowController::popSession(ORVMAssistantSessionEndCode endCode,
                                                                  const std::optional<QString>& transition, const QVariant& data)
{
    if (m_sessionStack.isEmpty())
        return nullptr;
    const ORVMAssistantSessionPtr session = m_sessionStack.last();
    session->endSession(endCode);
    session->setAssistantWindowController(nullptr);
    if (ORVFProcess* process = session->processIfBuilt())
        process->setDelegate(nullptr);
    m_sessionStack.removeLast();
    const ORVMAssistantSession::CompletionBlock completion = session->completionBlock();
    // Cleared before the call, so the completion cannot run a second time and the session no
    // longer keeps alive what it captured.
    session->setCompletionBlock({});
    if (completion)
        (void)completion(endCode, transition, data); // only the pushing step reads the answer
    updateBackAndCancel();
    return session;
}

// Gives the assistant step behind a process step, or null for a null reference or an object of
// another type. The pointer does not own the step, which is why methods that go on using a step
// after a push or pop hold a shared pointer to it as well.
ORVMAssistantStep* ORVMAssistantWindowController::stepObject(const ORVFProcessStepRef& step) const
{
    return step ? qobject_cast<ORVMAssistantStep*>(step->representedObject().get()) : nullptr;
}

ORVMAssistantStep* ORVMAssistantWindowController::currentAssistantStep() const
{
    const ORVFProcess* top = process();
    return top ? stepObject(top->currentStep()) : nullptr;
}

ORVFProcess* ORVMAssistantWindowController::process() const
{
    // Does not build a process: a session whose process was never built gives null, and callers
    // treat that as having no current step.
    return m_sessionStack.isEmpty() ? nullptr : m_sessionStack.last()->processIfBuilt();
}

// Applies what a newly entered step says about going back and cancelling. A checkpoint clears the
// history of the whole stack, a session checkpoint that of the top session only. An unspecified
// cancel type leaves the session's setting alone, so a block set by one step lasts until a later
// step of that session names another type.
void ORVMAssistantWindowController::updateHistoryAndCancelWithStep(ORVMAssistantStep* step)
{
    if (!step)
        return;
    if (step->backState() == ORVMAssistantBackStateCheckpoint)
        clearHistory();
    else if (step->backState() == ORVMAssistantBackStateSessionCheckpoint)
        clearCurrentHistory();
    if (step->cancelType() != ORVMAssistantCancelTypeUnspecified)
        if (const auto session = step->session())
            session->setCancelType(step->cancelType());
}

QPixmap ORVMAssistantWindowController::currentWatermark() const
{
    // The innermost session with an image of its own wins; a nested session without one keeps
    // showing the watermark of the session below it.
    for (auto session = m_sessionStack.crbegin(); session != m_sessionStack.crend(); ++session)
        if (!(*session)->watermarkImage().isNull())
            return (*session)->watermarkImage();
    return m_defaultWatermarkImage;
}

void ORVMAssistantWindowController::clearHistory()
{
    for (const ORVMAssistantSessionPtr& session : m_sessionStack)
        if (ORVFProcess* process = session->processIfBuilt())
            process->clearHistory();
}

void ORVMAssistantWindowController::clearCurrentHistory()
{
    if (ORVFProcess* top = process())
        top->clearHistory();
}

// ---- Display ----

void ORVMAssistantWindowController::displayScreen(ORVMAssistantScreen* screen, bool, bool)
{
    if (!screen || screen == m_currentScreen)
        return;
    // Building the window starts the root session, which may itself display a screen, so the
    // current screen is read only after this call.
    QDialog* window = this->window();
    screen->willPresentScreen();
    ORVMAssistantScreen* previous = m_currentScreen;
    if (previous) {
        ORVMAssistantTakeOut(previous->mainView());
        ORVMAssistantTakeOut(previous->auxiliaryView());
        for (QPushButton* button : previous->buttons())
            ORVMAssistantTakeOut(button);
        // An expanded screen grows the window; leaving it shrinks the window back, keeping its
        // top edge and its horizontal centre.
        const bool wasExpanded = previous->style() == ORVMAssistantScreenStyleExpanded;
        const bool isExpanded = screen->style() == ORVMAssistantScreenStyleExpanded;
        if (!wasExpanded && isExpanded) {
            // Remembers the frame in use before the window grows. If the very first screen is
            // expanded there is no earlier frame, so m_restoreFrame stays null and the branch
            // below leaves the window's size alone.
            m_restoreFrame = window->geometry();
        } else if (wasExpanded && !isExpanded && !m_restoreFrame.isNull() && window->geometry() != m_restoreFrame) {
            const QRect current = window->geometry();
            // Takes the smaller of the two sizes, so a window the user has made smaller meanwhile
            // is not enlarged. From a frame at (100, 50) of 1000 x 700 and a remembered 600 x 450,
            // the centre is x = 599, which gives (299, 50) at 600 x 450.
            QRect shrunk(0, 0, std::min(m_restoreFrame.width(), current.width()), std::min(m_restoreFrame.height(), current.height()));
            shrunk.moveTop(current.top());
            shrunk.moveLeft(current.center().x() - shrunk.width() / 2);
            // The expanded screen's least size is dropped before the smaller frame is requested,
            // since it would work against the shrinking.
            m_mainContentView->setMinimumSize(m_mainContentViewMinSize);
            window->setGeometry(shrunk);
        }
    }
    m_titleView->setText(screen->title().value_or(QString()));

    if (QWidget* view = screen->mainView()) {
        QSize minimum = m_mainContentViewMinSize;
        if (screen->style() == ORVMAssistantScreenStyleExpanded) {
            const QSize wanted = view->sizeHint();
            // An expanded screen gets the size it hints at, but no less than the full minimum: a
            // hint of 820 x 240 gives 820 x 280.
            minimum = QSize(std::max(wanted.width(), m_fullContentViewMinSize.width()),
                            std::max(wanted.height(), m_fullContentViewMinSize.height()));
        } else {
            // A screen whose content needs more than the normal width (a list of lots, an address
            // field) widens the sheet's least width to it, up to the expanded screens' width: it
            // is never laid past the sheet's edge.
            const int needed = view->minimumSizeHint().expandedTo(view->minimumSize()).width();
            // With the normal 394 and the full 600 as bounds, a need of 350 gives 394, 470 stays
            // 470 and 900 gives 600. The inner max keeps the upper bound from falling below the
            // lower one, which std::clamp requires. The height stays at the normal minimum.
            minimum.setWidth(std::clamp(needed, minimum.width(), std::max(minimum.width(), m_fullContentViewMinSize.width())));
        }
        m_mainContentView->setMinimumSize(minimum);
        ORVMAssistantPlaceIn(m_mainContentView, view);
        // Hidden while the overlay covers the content.
        view->setVisible(m_activityView->isHidden());
    }
    if (QWidget* side = screen->auxiliaryView())
        ORVMAssistantPlaceIn(m_auxiliaryContentView, side, Qt::AlignTop); // right under the watermark, not mid-column

    // First declared ends last (rightmost).
    const QList<QPushButton*> buttons = screen->buttons();
    for (auto button = buttons.crbegin(); button != buttons.crend(); ++button)
        ORVMAssistantPlaceIn(m_navigationButtonStackView, *button);

    updateBackAndCancel();
    m_watermarkView->setPixmap(currentWatermark());
    // Without a watermark its slot closes, so the side area's text starts at the top.
    m_watermarkView->setVisible(!m_watermarkView->pixmap().isNull());
    // The side area takes room only for what it shows: an empty one left a blank third.
    m_sideArea->setVisible(screen->style() == ORVMAssistantScreenStyleNormal
                           && (!m_watermarkView->pixmap().isNull() || screen->auxiliaryView()));

    if (previous) {
        // The old screen hears of its dismissal only after the new one's views are in place.
        // Dropping its connections also prevents a doubled title connection when it is displayed
        // again.
        previous->didDismissScreen();
        disconnect(previous, nullptr, this, nullptr);
    }
    connect(screen, &ORVMAssistantScreen::titleChanged, this, [this, screen] {
        if (screen == m_currentScreen)
            m_titleView->setText(screen->title().value_or(QString()));
    });
    // Set before updateScreen(), so that a step which updates its screen there finds it current.
    m_currentScreen = screen;
    if (ORVMAssistantStep* step = currentAssistantStep())
        step->updateScreen();
    // While the overlay covers the content the main view is hidden, so the focus is left where it
    // is.
    if (m_activityView->isHidden() && screen->mainView())
        ORVMAssistantFocusMainView(screen->mainView());
}

// Recomputes both buttons from the sessions and the current step, so it is called after anything
// that may change them. Before the window is loaded there are no buttons and it returns. A step
// can suppress Back even where going back is possible.
void ORVMAssistantWindowController::updateBackAndCancel()
{
    if (!m_backButton)
        return;
    const ORVMAssistantStep* step = currentAssistantStep();
    m_backButton->setHidden(!(canBack() && !(step && step->suppressBackButton())));
    m_cancelButton->setHidden(!canCancel());
}

// Disabling hides the main view and disables the screen's own buttons; Back and Cancel are not
// disabled but keep following their own rules. Enabling shows the view again but sets no button
// itself: it calls the current step's updateScreen() for the screen's state.
void ORVMAssistantWindowController::updateScreenEnabled(bool enabled)
{
    if (m_currentScreen && m_currentScreen->mainView())
        m_currentScreen->mainView()->setVisible(enabled);
    if (enabled) {
        if (ORVMAssistantStep* step = currentAssistantStep())
            step->updateScreen();
    } else if (m_currentScreen) {
        for (QPushButton* button : m_currentScreen->buttons())
            button->setEnabled(false);
    }
    updateBackAndCancel();
}

QString ORVMAssistantWindowController::screenTitle() const
{
    return m_titleView ? m_titleView->text() : QString();
}

// Writes only the label, not the screen's own title, so the next titleChanged signal or displayed
// screen replaces it. The window is built first because the label does not exist before.
void ORVMAssistantWindowController::setScreenTitle(const QString& title)
{
    (void)window();
    m_titleView->setText(title);
}

void ORVMAssistantWindowController::displayError(const orv::Error& error, std::function<void(int)> completionHandler)
{
    // The error's description becomes the message and its recovery suggestion the informative
    // text, which stays empty if the error carries none. The handler may be empty.
    ORVMAlert alert = ORVMAlert::make(error.localizedDescription());
    alert.informativeText = error.userInfo().value(QStringLiteral("NSLocalizedRecoverySuggestion")).toString();
    ORVMSheetPresenter::shared().presentAlert(window(), alert, [completionHandler](int response) {
        if (completionHandler)
            completionHandler(response);
    });
}

// ---- Progress overlay ----

std::shared_ptr<ORVFProgressIndicator> ORVMAssistantWindowController::progressIndicator()
{
    if (!m_progressIndicator) {
        m_progressIndicator = ORVFProgressIndicator::create(m_scheduler);
        m_progressIndicator->setDelegate(m_indicatorDelegate);
    }
    return m_progressIndicator;
}

// Disables the screen at once, although the overlay appears only after its delay. The window is
// built first because progressIndicatorDidChange() ignores changes while there is none.
void ORVMAssistantWindowController::displayProgressItem(const ORVFProgressItemRef& item)
{
    (void)window();
    updateScreenEnabled(false);
    progressIndicator()->displayProgressItem(item);
}

// Keeps at most one update pending: a new one replaces the old, so a planned hide is dropped when
// work starts again and a planned show when it ends early. The callback holds the controller
// weakly and forgets its handle before updating, so a call that has already fired is not cancelled
// later.
void ORVMAssistantWindowController::scheduleOverlayUpdate(double seconds)
{
    cancelOverlayUpdate();
    const QPointer<ORVMAssistantWindowController> self(this);
    m_pendingOverlayUpdate = m_scheduler->schedule(seconds, [self] {
        if (!self)
            return;
        self->m_pendingOverlayUpdate.reset();
        self->updateOverlay();
    });
}

void ORVMAssistantWindowController::cancelOverlayUpdate()
{
    if (m_pendingOverlayUpdate)
        m_scheduler->cancel(*m_pendingOverlayUpdate);
    m_pendingOverlayUpdate.reset();
}

bool ORVMAssistantWindowController::indicatorShowsWork()
{
    // The indicator keeps a removed item's last state on screen for a moment; the overlay follows
    // the work itself, or all work, however short, would show it.
    const std::shared_ptr<ORVFProgressIndicator> indicator = progressIndicator();
    return indicator->visible() && !indicator->progressItems().isEmpty();
}

// Brings the overlay in line with the indicator. m_overlayVisible says whether the overlay is
// wanted, while the activity view's hidden state says whether it is actually up; the two differ
// during the show and hide delays.
void ORVMAssistantWindowController::progressIndicatorDidChange()
{
    if (!m_window)
        return;
    const std::shared_ptr<ORVFProgressIndicator> indicator = progressIndicator();
    const QString message = indicator->message().value_or(QString());
    if (m_progressMessageView->text() != message)
        m_progressMessageView->setText(message);
    if (indicator->indeterminate()) {
        // A range of 0 to 0 is how QProgressBar shows a busy state. Otherwise the fraction is
        // scaled to thousandths, so 0.3456 becomes 346.
        m_progressIndicatorView->setRange(0, 0);
    } else {
        m_progressIndicatorView->setRange(0, ORVMAssistantProgressBarRange);
        m_progressIndicatorView->setValue(int(std::lround(indicator->normalizedValue() * ORVMAssistantProgressBarRange)));
    }
    if (indicatorShowsWork()) {
        // Further changes during the same work must not restart the show delay, or frequent
        // progress reports would keep the overlay from appearing.
        if (m_overlayVisible)
            return;
        m_overlayVisible = true;
        scheduleOverlayUpdate(OverlayShowDelay);
    } else if (m_overlayVisible) {
        // Work that ends before the show delay has passed cancels the pending show, and as the
        // overlay never came up the screen is enabled immediately. If it is up, it lingers for the
        // hide delay, and updateOverlay() then enables the screen.
        cancelOverlayUpdate();
        m_overlayVisible = false;
        if (!m_activityView->isHidden())
            scheduleOverlayUpdate(OverlayHideDelay);
        else
            updateScreenEnabled(true);
    } else if (m_activityView->isHidden()) {
        // While the overlay lingers its pending hide enables the screen.
        updateScreenEnabled(true);
    }
}

void ORVMAssistantWindowController::updateOverlay()
{
    if (!m_window)
        return;
    // Asks for the state at the moment the delay ends rather than relying on the one that
    // scheduled it, so the same callback serves both showing and hiding.
    if (indicatorShowsWork()) {
        m_activityView->show();
        m_activityView->raise();
        updateScreenEnabled(false);
    } else {
        m_activityView->hide();
        updateScreenEnabled(true);
    }
}

// ---- Presentation ----

void ORVMAssistantWindowController::beginSheet(QWidget* parentWindow, PresentationCompletion completion)
{
    // Fetched first, so that on first use the root session has been started before the window is
    // shown. The call returns at once; the result arrives later through the completion, from
    // endPresentation().
    QDialog* window = this->window();
    m_presentationMode = ORVMAssistantPresentationModeSheet;
    m_presentationCompletion = std::move(completion);
    // The Dialog flag keeps the window a separate one after it gets a parent, instead of being
    // embedded in it. Giving it a parent also hides it, so show() has to come afterwards.
    if (parentWindow)
        window->setParent(parentWindow->window(), window->windowFlags() | Qt::Dialog);
    window->setWindowModality(Qt::WindowModal);
    window->show();
}

void ORVMAssistantWindowController::beginSheetForWindow(QWidget* parentWindow, PresentationCompletion completion)
{
    beginSheet(parentWindow, std::move(completion));
}

void ORVMAssistantWindowController::beginCriticalSheetForWindow(QWidget* parentWindow, PresentationCompletion completion)
{
    // Qt has one kind of sheet; the critical one shows the same way.
    beginSheet(parentWindow, std::move(completion));
}

// Blocks input to the application's other windows but not the caller: it shows the window and
// returns without an event loop of its own. The modality is set before show() because Qt does not
// apply a change to a window that is already visible.
void ORVMAssistantWindowController::runModal(PresentationCompletion completion)
{
    QDialog* window = this->window();
    m_presentationMode = ORVMAssistantPresentationModeApplicationModal;
    m_presentationCompletion = std::move(completion);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
}

// ---- Back and Cancel ----

bool ORVMAssistantWindowController::canBack() const
{
    if (m_sessionStack.isEmpty())
        return false;
    const ORVMAssistantStep* step = currentAssistantStep();
    if (step && step->backState() != ORVMAssistantBackStateNormal)
        return false;
    const ORVFProcess* top = process();
    // A nested session whose process could not be built is left by Back.
    if (!top)
        return m_sessionStack.size() > 1;
    if (top->canBack())
        return true;
    for (qsizetype index = 0; index + 1 < m_sessionStack.size(); ++index)
        if (const ORVFProcess* lower = m_sessionStack.at(index)->processIfBuilt(); lower && lower->hasHistory())
            return true;
    return false;
}

bool ORVMAssistantWindowController::canCancel() const
{
    // One blocking session anywhere in the stack is enough, so a nested session cannot be used to
    // cancel past a block below it. An empty stack allows cancelling.
    for (const ORVMAssistantSessionPtr& session : m_sessionStack)
        if (session->cancelType() == ORVMAssistantCancelTypeBlock)
            return false;
    return true;
}

// Goes back within the top process if it can; otherwise it ends the top session with the Back
// code, and its completion hears of that. In the second case the step may refuse through
// shouldLeaveStep(), and the window is closed if the session was the root.
void ORVMAssistantWindowController::attemptBack(QObject*)
{
    ORVFProcess* top = process();
    if (top && top->canBack()) {
        // Tells processWillLeaveStep(), which back() reaches through the delegate, to discard the
        // step's edits rather than commit them: going back must not depend on valid input.
        m_discardEditingOnLeaveStep = true;
        (void)top->back(); // the delegate shows the earlier step
        m_discardEditingOnLeaveStep = false;
        updateBackAndCancel();
        return;
    }
    if (m_sessionStack.isEmpty())
        return;
    ORVMAssistantStep* step = currentAssistantStep();
    if (step && !step->shouldLeaveStep())
        return;
    // Ending the session may release the step, so this reference keeps it alive for didLeaveStep()
    // after the pop.
    const std::shared_ptr<ORVMAssistantStep> keep = step ? std::static_pointer_cast<ORVMAssistantStep>(step->shared_from_this()) : nullptr;
    if (step) {
        step->discardEditing();
        step->willLeaveStep();
    }
    (void)popSession(ORVMAssistantSessionEndCodeBack, std::nullopt, {});
    if (step)
        step->didLeaveStep();
}

// Ends the top session as cancelled without asking the step, whose edits are discarded. The step
// may be null, as when it has gone by the time a cancel question is answered; the session is then
// popped all the same.
void ORVMAssistantWindowController::cancelTopSession(ORVMAssistantStep* step)
{
    const std::shared_ptr<ORVMAssistantStep> keep = step ? std::static_pointer_cast<ORVMAssistantStep>(step->shared_from_this()) : nullptr;
    if (step) {
        step->discardEditing();
        step->willLeaveStep();
    }
    (void)popSession(ORVMAssistantSessionEndCodeCancelled, std::nullopt, {});
    if (step)
        step->didLeaveStep();
}

// Asks before cancelling if a session has a block for that, searching from the top down. The asked
// session is remembered until the answer is no, so a second Cancel while the question is still
// open goes past it and cancels the top session, whereas one after a refusal asks again.
void ORVMAssistantWindowController::attemptCancel(QObject*)
{
    if (m_sessionStack.isEmpty())
        return;
    ORVMAssistantStep* step = currentAssistantStep();
    ORVMAssistantSessionPtr asked;
    for (auto session = m_sessionStack.crbegin(); session != m_sessionStack.crend(); ++session)
        if ((*session)->shouldCancelBlock()) {
            asked = *session;
            break;
        }
    const ORVMAssistantSessionPtr lastCancelled = m_lastCancelledSession.lock();
    if (asked && asked != lastCancelled) {
        if (lastCancelled && step)
            displayScreen(step->screen(), false, false);
        m_lastCancelledSession = asked;
        // The answer may come long after this call returns, so the callback holds the controller,
        // session and step weakly and does nothing once the controller is gone.
        const QPointer<ORVMAssistantWindowController> self(this);
        const std::weak_ptr<ORVMAssistantSession> weakAsked = asked;
        const std::weak_ptr<ORVMAssistantStep> weakStep =
            step ? std::static_pointer_cast<ORVMAssistantStep>(step->shared_from_this()) : nullptr;
        asked->shouldCancelBlock()(asked.get(), [self, weakAsked, weakStep](bool proceed) {
            if (!self)
                return;
            if (proceed) {
                self->cancelTopSession(weakStep.lock().get());
            } else if (self->m_lastCancelledSession.lock() == weakAsked.lock()) {
                // Only a refusal from the session remembered last clears the mark; a late answer
                // from an earlier one leaves it in place.
                self->m_lastCancelledSession.reset();
            }
        });
        return;
    }
    const ORVMAssistantSessionPtr top = m_sessionStack.last();
    // Without a current step the top session itself is checked. A block here ends the attempt
    // silently.
    const ORVMAssistantSessionPtr stepSession = step ? step->session() : top;
    if (stepSession && stepSession->cancelType() == ORVMAssistantCancelTypeBlock)
        return;
    cancelTopSession(step);
}

// ---- Process delegate ----

bool ORVMAssistantWindowController::processWillLeaveStep(ORVFProcess&, const ORVFProcessStepRef& processStep)
{
    // Answers whether the process may leave the step; false keeps it there. Objects that are not
    // assistant steps never hold the process up.
    ORVMAssistantStep* step = stepObject(processStep);
    if (!step)
        return true;
    if (m_discardEditingOnLeaveStep) {
        step->willLeaveStep();
        step->discardEditing();
        return true;
    }
    // The order matters: the edits are committed first, and shouldLeaveStep() is asked only if
    // that succeeded, so it can judge the committed values. willLeaveStep() is called only once
    // leaving is settled.
    if (step->commitEditing() && step->shouldLeaveStep()) {
        step->willLeaveStep();
        return true;
    }
    return false;
}

void ORVMAssistantWindowController::processDidLeaveStep(ORVFProcess&, const ORVFProcessStepRef& processStep)
{
    if (ORVMAssistantStep* step = stepObject(processStep))
        step->didLeaveStep();
}

// Takes the ending process to be that of the top session, which is popped with the Finished code;
// the transition and data go on to the completion given to pushSession().
void ORVMAssistantWindowController::processDidEnd(ORVFProcess&, const std::optional<QString>& transition, const QVariant& data)
{
    (void)popSession(ORVMAssistantSessionEndCodeFinished, transition, data);
}

void ORVMAssistantWindowController::processDidAdvanceToStep(ORVFProcess&, const ORVFProcessStepRef& processStep, const QVariant& data)
{
    ORVMAssistantStep* step = stepObject(processStep);
    if (!step)
        return;
    // Done before the step is entered, so a checkpoint has already cleared the history when the
    // step runs. Back and Cancel are refreshed afterwards, to include what the step changed on
    // entry.
    updateHistoryAndCancelWithStep(step);
    step->advanceIntoStepWithData(data);
    updateBackAndCancel();
}

void ORVMAssistantWindowController::processDidBackToStep(ORVFProcess&, const ORVFProcessStepRef& processStep, const QVariant& data)
{
    // Back and Cancel are not refreshed here, because attemptBack() does so once back() has
    // returned.
    if (ORVMAssistantStep* step = stepObject(processStep))
        step->backIntoStepWithData(data);
}

int ORVMAssistantWindowController::processHistoryTypeForStep(ORVFProcess&, const ORVFProcessStepRef& processStep)
{
    const ORVMAssistantStep* step = stepObject(processStep);
    // Steps that are not assistant steps count as normal and are recorded in the history.
    return step && step->historyType() == ORVMAssistantHistoryTypeNone ? 1 : 0;
}

// Reports the step and the transition it has no target for, then answers true in every case. The
// step's full identifier is used if there is an assistant step, else the process step's, else an
// empty string.
bool ORVMAssistantWindowController::processShouldFailFromStep(ORVFProcess&, const QString& transition,
                                                              const ORVFProcessStepRef& processStep)
{
    const ORVMAssistantStep* step = stepObject(processStep);
    ORVFSoftAssert(false, QStringLiteral("Assistant step %1 failed to find transition for %2"),
                   step ? step->processStepFullIdentifier() : (processStep ? processStep->fullIdentifier() : QString()), transition);
    return true;
}
