/*
 * Runs one step of an assistant: it makes the step from process data, builds its screen on first
 * request, and takes the screen down when the step is left or suspended. Button clicks either
 * perform an action of the step or send a transition to the session's process, which is also how
 * action steps move on after their work. The step holds its session weakly, so methods lock it and
 * do without when it is gone. Background operations are grouped by the step's full identifier and
 * report back on the main thread. A mutex-guarded table tracks living steps for leak reports.
 */
#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Threading/ORVFOperationQueue.h"

#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QLabel>
#include <QScrollArea>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <mutex>

namespace {

// The key-value validation error of the Cocoa domain: what a refused edit reports.
constexpr qint64 ORVMAssistantStepEditingNotCommittedCode = 1024;

QHash<QString, ORVMAssistantStep::StepMaker>& ORVMAssistantStepRegistry()
{
    // Built on first use, so a step class may register itself while other static objects are still
    // being set up.
    static QHash<QString, ORVMAssistantStep::StepMaker> registry{
        {QStringLiteral("ORVMAssistantStep"), [](const QVariantMap& params) { return std::make_shared<ORVMAssistantStep>(params); }},
        {QStringLiteral("ORVMAssistantActionStep"),
         [](const QVariantMap& params) { return std::make_shared<ORVMAssistantActionStep>(params); }},
    };
    return registry;
}

// Reads a named parameter through its table; other text is logged and gives 0.
template <typename Value>
Value ORVMAssistantStepReadParam(const QVariantMap& params, const char* key, std::initializer_list<const char*> names,
                                 const char* logFormat)
{
    const QVariant value = params.value(QLatin1String(key));
    // A missing parameter gives 0 without a log entry; only unknown text is reported.
    if (!value.isValid())
        return Value(0);
    const QString text = value.toString();
    // The position in the list becomes the enum value, so each list must keep the order of its
    // enum: "checkpoint" is third in the list for "back" and gives 2.
    int index = 0;
    for (const char* name : names) {
        if (text == QLatin1String(name))
            return Value(index);
        ++index;
    }
    ORVFLog(QString::fromLatin1(logFormat), text);
    return Value(0);
}

// Takes a widget out of the window and deletes it once control is back in the event loop (a button
// may be unloaded from inside its own click).
void ORVMAssistantStepDiscardWidget(QWidget* widget)
{
    if (!widget)
        return;
    // The widget leaves the window now, while its memory stays valid until the deferred delete
    // runs, so a click handler further up the stack can still return through it.
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

// One shared action and the feature that registered it.
struct ORVMAssistantSharedStepActionEntry {
    QString feature;
    ORVMAssistantActionStep::SharedStepAction action;
};

QHash<QString, ORVMAssistantSharedStepActionEntry>& ORVMAssistantActionStepSharedActions()
{
    static QHash<QString, ORVMAssistantSharedStepActionEntry> table;
    return table;
}

// Addresses of living steps, split into those without a session and those listed under one. The
// mutex guards both tables, and each function that touches them takes it.
struct ORVMAssistantStepLeakTracker {
    std::mutex mutex;
    QSet<const ORVMAssistantStep*> unassigned;
    QHash<const ORVMAssistantSession*, QSet<const ORVMAssistantStep*>> bySession;
};

ORVMAssistantStepLeakTracker& ORVMAssistantStepLeaks()
{
    static ORVMAssistantStepLeakTracker tracker;
    return tracker;
}

} // namespace

void ORVMAssistantStep::markAsAllocated(const ORVMAssistantStep* step, const ORVMAssistantSession* session)
{
    ORVMAssistantStepLeakTracker& tracker = ORVMAssistantStepLeaks();
    std::lock_guard lock(tracker.mutex);
    // The constructor comes here with no session; setSession later moves the step to its session,
    // or back here when it is detached.
    if (!session) {
        tracker.unassigned.insert(step);
        return;
    }
    tracker.unassigned.remove(step);
    tracker.bySession[session].insert(step);
}

void ORVMAssistantStep::markAsDeallocated(const ORVMAssistantStep* step)
{
    ORVMAssistantStepLeakTracker& tracker = ORVMAssistantStepLeaks();
    std::lock_guard lock(tracker.mutex);
    tracker.unassigned.remove(step);
    for (auto entry = tracker.bySession.begin(); entry != tracker.bySession.end();) {
        entry->remove(step);
        // Empty sets are removed so that ended sessions leave no entries behind. erase() already
        // returns the next entry, which is why the loop header has no increment.
        entry = entry->isEmpty() ? tracker.bySession.erase(entry) : std::next(entry);
    }
}

QList<const ORVMAssistantStep*> ORVMAssistantStep::leakedStepsInSession(const ORVMAssistantSession* session)
{
    ORVMAssistantStepLeakTracker& tracker = ORVMAssistantStepLeaks();
    std::lock_guard lock(tracker.mutex);
    // Steps without a session are always included, because endSession detaches its steps and so
    // moves them here. The result can therefore also hold steps that never belonged to the given
    // session.
    QSet<const ORVMAssistantStep*> leaked = tracker.unassigned;
    if (session)
        leaked.unite(tracker.bySession.value(session));
    return leaked.values();
}

void ORVMAssistantStep::checkForLeakedStepsInSession(const ORVMAssistantSession* session, double delaySeconds)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return; // the program is ending: nobody is left to read the report
    // Negative delays count as 0 and fractions are rounded to whole milliseconds: 1.0 gives 1000,
    // 0.25 gives 250.
    const int milliseconds = int(std::lround(std::max(delaySeconds, 0.0) * 1000));
    // The timer needs the application's thread and its event loop, so a call from another thread
    // repeats itself there, and the delay only starts then.
    if (QThread::currentThread() != application->thread()) {
        QMetaObject::invokeMethod(
            application, [session, delaySeconds] { checkForLeakedStepsInSession(session, delaySeconds); }, Qt::QueuedConnection);
        return;
    }
    // With the application as context, the timer cannot fire after the application object is gone.
    QTimer::singleShot(milliseconds, application, [session] {
        const QList<const ORVMAssistantStep*> leakedObjects = leakedStepsInSession(session);
        if (!leakedObjects.isEmpty()) {
            QStringList names;
            for (const ORVMAssistantStep* step : leakedObjects)
                names.append(QStringLiteral("%1 %2").arg(step->className(), step->processStepFullIdentifier()));
            ORVFLog(QStringLiteral("You have leaks!!!!!\n%1"), names.join(QStringLiteral(", ")));
            ORVFLog(QStringLiteral(
                "This is most likely becuase there are strong refernces to views or other objects that are bound to the files owner."));
        }
        ORVFSoftAssert(leakedObjects.count() == 0, QStringLiteral("There are possible assistant steps leaking"));
    });
}

void ORVMAssistantStep::setSession(const std::shared_ptr<ORVMAssistantSession>& session)
{
    const std::shared_ptr<ORVMAssistantSession> current = m_session.lock();
    // Held weakly, since the session's step list holds the step; two strong holds would keep both
    // alive for good.
    m_session = session;
    if (current == session)
        return;
    // Removing the step everywhere before adding it keeps it from being listed under two sessions
    // at once.
    markAsDeallocated(this);
    markAsAllocated(this, session.get());
}

void ORVMAssistantStep::registerStepClass(const QString& name, StepMaker maker)
{
    // Registering a name again replaces its maker, including the two built-in ones.
    ORVMAssistantStepRegistry().insert(name, std::move(maker));
}

bool ORVMAssistantStep::hasStepClass(const QString& name)
{
    return ORVMAssistantStepRegistry().contains(name);
}

ORVMAssistantStepPtr ORVMAssistantStep::makeStep(const QString& name, const QVariantMap& params)
{
    const auto found = ORVMAssistantStepRegistry().constFind(name);
    // An unknown name and an empty maker both give null, which the session logs and tolerates.
    return found != ORVMAssistantStepRegistry().constEnd() && *found ? (*found)(params) : nullptr;
}

ORVMAssistantStep::ORVMAssistantStep(const QVariantMap& params)
{
    m_backState = ORVMAssistantStepReadParam<ORVMAssistantBackState>(params, "back", {"normal", "session-checkpoint", "checkpoint"},
                                                                     "ORVMAssistantStep unrecognized back state: %1");
    m_historyType = ORVMAssistantStepReadParam<ORVMAssistantHistoryType>(params, "history", {"normal", "none"},
                                                                         "ORVMAssistantStep unrecognized history type: %1");
    m_cancelType = ORVMAssistantStepReadParam<ORVMAssistantCancelType>(params, "cancel", {"unspecified", "allow", "block"},
                                                                       "ORVMAssistantStep unrecognized cancel type: %1");
    m_suppressBackButton = params.value(QStringLiteral("suppressBackButton")).toBool();
    // Without this parameter the identifier stays empty, and the session fills in the process
    // step's own identifier.
    if (params.contains(QStringLiteral("screen")))
        m_screenIdentifier = params.value(QStringLiteral("screen")).toString();
    // The step counts as having no session until setSession runs.
    markAsAllocated(this, nullptr);
}

ORVMAssistantStep::~ORVMAssistantStep()
{
    // Taken out of the tracker first, so that a leak check no longer lists a step that is being
    // torn down.
    markAsDeallocated(this);
    if (m_progressItem)
        m_progressItem->removeFromIndicator();
    // After unloadScreen both pointers are null and these deletes do nothing; otherwise the views
    // the step still owns go with it.
    delete m_mainView;
    delete m_auxiliaryView;
}

QVariant ORVMAssistantStep::valueForKey(const QString& key) const
{
    // Lets a key path that starts at the step continue into its session; a session that is gone is
    // answered as a null object.
    if (key == QLatin1String("session"))
        return orv::variantFromObject(m_session.lock());
    return orv::KeyValueCoding::valueForKey(key);
}

std::shared_ptr<ORVMAssistantStep> ORVMAssistantStep::sharedStep()
{
    return std::static_pointer_cast<ORVMAssistantStep>(shared_from_this());
}

ORVMAssistantWindowController* ORVMAssistantStep::windowController() const
{
    const auto session = m_session.lock();
    return session ? session->assistantWindowController() : nullptr;
}

ORVMLayoutRootView* ORVMAssistantStep::primitiveRootView() const
{
    return qobject_cast<ORVMLayoutRootView*>(m_primitiveRootView.data());
}

// ---- Editing ----

bool ORVMAssistantEditor::commitEditingAndReturnError(orv::Error* error)
{
    // Only a refused commit writes an error; on success the caller's error is left alone.
    if (commitEditing())
        return true;
    return orv::setError(error,
                         orv::Error::make(orv::NSCocoaErrorDomain, ORVMAssistantStepEditingNotCommittedCode,
                                          QApplication::translate("Localizable", "The changes could not be saved."),
                                          QApplication::translate("Localizable", "Correct the value being edited and try again.")));
}

void ORVMAssistantEditor::commitEditingWithDelegate(CommitCompletion didCommit)
{
    // The commit is finished before the completion runs, and the completion runs before this
    // method returns. An editor that needs more time has to do this differently.
    const bool committed = commitEditing();
    if (didCommit)
        didCommit(committed);
}

void ORVMAssistantStep::objectDidBeginEditing(ORVMAssistantEditor* editor)
{
    ORVFSoftAssert(m_editor == nullptr, QStringLiteral("We should only get one at a time editor"));
    m_editor = editor;
}

void ORVMAssistantStep::objectDidEndEditing(ORVMAssistantEditor* editor)
{
    ORVFSoftAssert(m_editor == editor, QStringLiteral("We should only get the same editor"));
    // Only the registered editor clears the slot; an end reported by another one leaves the
    // current editor in place.
    if (m_editor == editor)
        m_editor = nullptr;
}

bool ORVMAssistantStep::commitEditing()
{
    if (m_editor)
        return m_editor->commitEditing();
    // Without an editor of its own, taking the focus to the window ends any field editing.
    if (ORVMAssistantWindowController* controller = windowController(); controller && controller->isWindowLoaded())
        controller->window()->setFocus();
    // Without an editor the answer is true whether or not there was a window to take the focus.
    return true;
}

bool ORVMAssistantStep::commitEditingAndReturnError(orv::Error* error)
{
    // Unlike commitEditing, this moves no focus: without an editor it answers true at once.
    return m_editor ? m_editor->commitEditingAndReturnError(error) : true;
}

void ORVMAssistantStep::commitEditingWithDelegate(ORVMAssistantEditor::CommitCompletion didCommit)
{
    if (m_editor) {
        m_editor->commitEditingWithDelegate(std::move(didCommit));
        // The completion has been moved to the editor, so it must not be used again below.
        return;
    }
    if (didCommit)
        didCommit(true);
}

void ORVMAssistantStep::discardEditing()
{
    if (m_editor)
        m_editor->discardEditing();
}

// ---- Screen ----

void ORVMAssistantStep::updateScreen()
{
    // Enables all the navigation buttons, whatever had disabled them; a step that wants one
    // disabled has to do so after this call.
    if (m_screen)
        for (QPushButton* button : m_screen->buttons())
            button->setEnabled(true);
    if (ORVMLayoutRootView* root = primitiveRootView())
        root->updatePrimitiveLayoutIfNeeded();
}

void ORVMAssistantStep::loadScreen()
{
    const auto session = m_session.lock();
    // This is the step's own copy, so the hook below may change it without affecting the session's
    // cache.
    ORVMAssistantScreenInfoPtr info = session ? session->screenInfoWithIdentifier(m_screenIdentifier) : nullptr;
    // An earlier screen object is replaced without unloading its views.
    delete m_screen;
    m_screen = new ORVMAssistantScreen(this);
    // A bare screen object stays in place even without a description, so screen() does not load
    // again on each call.
    if (!info)
        return;
    // Called before anything is read from the description, so that changes made in the hook to the
    // title, style, body or buttons take effect.
    willBuildScreenWithInfo(info);
    m_screen->setTitle(info->title);
    m_screen->setStyle(info->style);
    // A further copy, so that a description the hook kept does not share its body tree with the
    // one on display.
    m_screen->setBodyPrimitive(info->bodyPrimitive ? info->bodyPrimitive->copy() : nullptr);

    if (m_screen->bodyPrimitive()) {
        ORVMLayoutRootView* root = nullptr;
        QScrollArea* scrollArea = ORVMLayoutRootView::makeScrollArea(&root);
        scrollArea->setFrameShape(QFrame::NoFrame);
        root->setRootPrimitive(m_screen->bodyPrimitive());
        // unloadScreen takes this owner away again before it discards the view.
        root->setPrimitiveOwner(shared_from_this());
        root->setPrimitiveEdgeInsets(QMarginsF(3, 3, 3, 3));
        // A screen's placeholders fill what the sheet shows, not their whole maximum.
        root->setFitsPlaceholdersToViewport(true);
        m_primitiveRootView = root;
        // A declared body replaces a main view left from an earlier load or set by the step.
        delete m_mainView;
        m_mainView = scrollArea;
    } else if (info->screenNibName && !m_mainView) {
        ORVFLog(QStringLiteral("Assistant screen %1 names the form %2, which no step supplies"), m_screenIdentifier, *info->screenNibName);
    }
    m_screen->setMainView(m_mainView);

    // A side view the step already has wins over the declared text.
    if (info->suplementalText && !m_auxiliaryView) {
        auto* side = new QWidget;
        auto* layout = new QVBoxLayout(side);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* text = new QLabel(*info->suplementalText, side);
        text->setObjectName(QStringLiteral("suplementalText"));
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        layout->addWidget(text);
        // Takes up the remaining height, so the text stays at the top of the side view.
        layout->addStretch();
        m_auxiliaryView = side;
    }
    m_screen->setAuxiliaryView(m_auxiliaryView);
    buildButtons(*info);
}

void ORVMAssistantStep::buildButtons(const ORVMAssistantScreenInfo& info)
{
    QList<QPushButton*> buttons;
    QPushButton* defaultButton = nullptr;
    for (const ORVMAssistantNavigationButtonInfo& description : info.navigationButtonInfos) {
        auto* button = new QPushButton(description.title);
        // In a dialog, an auto-default button becomes the default when it gets the focus and would
        // take Return away from the button chosen below.
        button->setAutoDefault(false);
        // The action is tested first, as in the screens resource. A button with neither an action
        // nor a response is still built, but a click on it does nothing here.
        if (description.action) {
            button->setProperty("orvmButtonAction", *description.action);
            // The handler keeps its own string, because the description belongs to a list that is
            // gone once loading has finished.
            const QString action = *description.action;
            connect(button, &QPushButton::clicked, this, [this, button, action] {
                if (!performAction(action, ORVMCommand(button)))
                    ORVFLog(QStringLiteral("Assistant step %1 has no action %2"), m_processStepFullIdentifier, action);
            });
        } else if (description.response) {
            orvmSetButtonResponse(button, description.response);
            connect(button, &QPushButton::clicked, this, [this, button] { advanceButtonHit(button); });
        }
        // The first button marked as default wins. A second marked one takes the other branch:
        // with the key "Esc" it answers Esc while the first answers Return.
        if (description.defaultButton && !defaultButton)
            defaultButton = button; // its own key equivalent is not used
        else if (!description.keyEquivalent.isEmpty())
            button->setShortcut(QKeySequence(description.keyEquivalent));
        buttons.append(button);
    }
    if (!info.suppressDefaultButton) {
        // Without a marked button the first one is used: for "Continue" and "Help", Return presses
        // "Continue".
        if (!defaultButton && !buttons.isEmpty())
            defaultButton = buttons.first();
        if (defaultButton)
            defaultButton->setDefault(true); // answers Return
    }
    m_screen->setButtons(buttons);
}

void ORVMAssistantStep::unloadScreen()
{
    if (m_screen)
        for (QPushButton* button : m_screen->buttons())
            ORVMAssistantStepDiscardWidget(button);
    if (ORVMLayoutRootView* root = primitiveRootView()) {
        // The root view is emptied before it is discarded, because its deletion is deferred and it
        // would otherwise keep the owner and the primitive tree until then.
        root->setPrimitiveOwner(nullptr);
        root->setRepresentedObject({});
        root->setRootPrimitive(nullptr);
    }
    m_primitiveRootView = nullptr;
    ORVMAssistantStepDiscardWidget(m_mainView);
    ORVMAssistantStepDiscardWidget(m_auxiliaryView);
    // Cleared so that the next loadScreen builds new views and does not take the discarded ones
    // for views supplied by the step.
    m_mainView = nullptr;
    m_auxiliaryView = nullptr;
    if (m_screen) {
        // The body tree is let go at once; the screen object itself waits for the event loop,
        // since this may run inside a click on one of its buttons.
        m_screen->setBodyPrimitive(nullptr);
        m_screen->deleteLater();
        m_screen = nullptr;
    }
}

ORVMAssistantScreen* ORVMAssistantStep::screen()
{
    if (!m_screen) {
        loadScreen();
        // The screen is already stored at this point, so a didLoadScreen that calls screen() gets
        // it back and starts no second load.
        if (m_screen)
            didLoadScreen();
    }
    return m_screen;
}

void ORVMAssistantStep::setScreen(ORVMAssistantScreen* screen)
{
    // Clearing a screen that was never loaded ends here, so willUnloadScreen runs only when there
    // is something to unload.
    if (screen == m_screen)
        return;
    // A given screen is simply taken over: neither the previous screen nor the step's views are
    // unloaded.
    if (screen) {
        m_screen = screen;
        return;
    }
    // The hook runs while the screen and its views still exist.
    willUnloadScreen();
    unloadScreen();
}

void ORVMAssistantStep::advanceButtonHit(QAbstractButton* sender)
{
    const std::optional<QString> response = orvmButtonResponse(sender);
    // This hold keeps the session, and with it the process it owns, alive while the transition
    // runs, even if the transition ends the assistant.
    const auto session = m_session.lock();
    if (!response || !session || !session->process())
        return;
    session->process()->advanceWithTransition(*response);
}

// ---- Life cycle ----

void ORVMAssistantStep::willLeaveStep()
{
    cancelAllOperations();
}

void ORVMAssistantStep::didLeaveStep()
{
    // Dropping the item makes progressItem() create a new one when the step is entered again.
    if (m_progressItem) {
        m_progressItem->removeFromIndicator();
        m_progressItem.reset();
    }
    // Unloads the views, so going back to this step builds its screen anew from the description.
    setScreen(nullptr);
}

void ORVMAssistantStep::willSuspendStep()
{
    // With the flag off, the step's operations go on running while it is suspended.
    if (m_shouldCancelOperationsOnSuspend)
        cancelAllOperations();
}

void ORVMAssistantStep::didSuspendStep()
{
    // A suspended step gives up its screen and progress item just like one that is left;
    // resumeStep gets a new screen through screen().
    didLeaveStep();
}

void ORVMAssistantStep::startStepWithData(const QVariant& data)
{
    advanceIntoStepWithData(data);
}

void ORVMAssistantStep::advanceIntoStepWithData(const QVariant&)
{
    // Without a window controller the screen is not even loaded, since screen() is only called as
    // an argument here.
    if (ORVMAssistantWindowController* controller = windowController())
        controller->displayScreen(screen(), true, false);
}

void ORVMAssistantStep::backIntoStepWithData(const QVariant&)
{
    if (ORVMAssistantWindowController* controller = windowController())
        controller->displayScreen(screen(), false, true);
}

void ORVMAssistantStep::resumeStep(ORVMAssistantSessionEndCode endCode, const std::optional<QString>& transition, const QVariant& data)
{
    ORVMAssistantWindowController* controller = windowController();
    switch (endCode) {
    case ORVMAssistantSessionEndCodeFinished:
        // The step decides whether the end of the nested session also finishes the step itself. If
        // so, the nested transition is passed on with its data, and a missing one becomes an empty
        // string; if not, the step shows its own screen again.
        if (shouldAdvanceOnSessionResume()) {
            if (const auto session = m_session.lock(); session && session->process())
                session->process()->advanceWithTransition(transition.value_or(QString()), data);
        } else if (controller) {
            controller->displayScreen(screen(), true, false);
        }
        break;
    case ORVMAssistantSessionEndCodeBack:
        if (controller)
            controller->displayScreen(screen(), false, false);
        break;
    case ORVMAssistantSessionEndCodeCancelled:
        passCancelOn();
        break;
    }
}

void ORVMAssistantStep::passCancelOn()
{
    ORVMAssistantWindowController* controller = windowController();
    if (!controller)
        return;
    // A cancelled nested session cancels on down the stack. Where the cancel stops at this step's
    // session (it blocks cancelling, or its question is pending), the window would otherwise
    // keep showing the popped session's screen.
    const std::shared_ptr<ORVMAssistantStep> keep = sharedStep();
    controller->attemptCancel(this);
    // The screen is shown again only if the cancel left this step current and still attached to a
    // session, since endSession detaches its steps.
    if (controller->currentAssistantStep() == this && session())
        controller->displayScreen(screen(), false, false);
}

bool ORVMAssistantStep::pushSession(const std::shared_ptr<ORVMAssistantSession>& session, const QVariant& data,
                                    SessionCompletion completion)
{
    ORVMAssistantWindowController* controller = windowController();
    if (!controller)
        return false;
    // The completion below holds the step, so it is still there to be resumed when the nested
    // session ends.
    const std::shared_ptr<ORVMAssistantStep> self = sharedStep();
    return controller->pushSession(
        session, data,
        [self, completion](ORVMAssistantSessionEndCode endCode, const std::optional<QString>& transition, const QVariant& result) {
            bool answer = true;
            if (completion) {
                answer = completion(endCode, transition, result);
                // A completion that answers false stops the end of the nested session here: the
                // step is not resumed, and the false goes back to the caller. Without a completion
                // the step is always resumed.
                if (!answer)
                    return false;
            }
            self->resumeStep(endCode, transition, result);
            return answer;
        });
}

// ---- Progress and operations ----

void ORVMAssistantStep::displayProgressItem(const ORVFProgressItemRef& item)
{
    if (ORVMAssistantWindowController* controller = windowController())
        controller->displayProgressItem(item);
}

ORVFProgressItemRef ORVMAssistantStep::progressItem()
{
    if (!m_progressItem) {
        m_progressItem = ORVFProgressItem::create();
        // A new item shows activity without an amount until the step sets one.
        m_progressItem->setIndeterminate(true);
    }
    return m_progressItem;
}

void ORVMAssistantStep::startOperation(const std::shared_ptr<orv::Operation>& operation, OperationCompletion completion)
{
    const auto session = m_session.lock();
    const std::shared_ptr<ORVFOperationQueue> queue = session ? session->operationQueue() : nullptr;
    // Without a queue or an operation nothing starts and the completion is never called.
    if (!queue || !operation)
        return;
    // The completion holds the step until it has run on the main thread. The hold is handed over
    // rather than copied, so the step is never let go (and its widgets deleted) on the worker thread.
    auto hold = std::make_shared<std::shared_ptr<ORVMAssistantStep>>(sharedStep());
    // The full identifier is the group name, and cancelAllOperations uses the same one to find
    // this step's operations. Changing it while work is running would put that work out of reach.
    queue->addOperation(operation, m_processStepFullIdentifier,
                        [hold, completion](const std::shared_ptr<orv::Operation>& finishedOperation, bool finished) mutable {
                            // Moving the pointer out empties the shared hold, so if the queue
                            // reported a second time, the test below would end the call.
                            std::shared_ptr<ORVMAssistantStep> self = std::move(*hold);
                            if (!self)
                                return;
                            QMetaObject::invokeMethod(
                                qApp,
                                [self = std::move(self), completion = std::move(completion), finishedOperation, finished] {
                                    if (completion)
                                        completion(self.get(), finishedOperation, finished);
                                },
                                Qt::QueuedConnection);
                        });
}

void ORVMAssistantStep::cancelAllOperations()
{
    const auto session = m_session.lock();
    // Only this step's group is cancelled; other steps of the session may have work in the same
    // queue.
    if (const std::shared_ptr<ORVFOperationQueue> queue = session ? session->operationQueue() : nullptr)
        queue->cancelAllOperationsForGroup(m_processStepFullIdentifier);
}

// ---- Action steps ----

ORVMAssistantActionStep::ORVMAssistantActionStep(const QVariantMap& params) : ORVMAssistantStep(params), m_params(params)
{
    if (params.contains(QStringLiteral("action")))
        m_actionSelector = params.value(QStringLiteral("action")).toString();
    // Set after the base class has read the parameters, so a "history" parameter has no effect on
    // an action step.
    setHistoryType(ORVMAssistantHistoryTypeNone);
    // Capturing the bare pointer works because the step keeps the action in its own table, which
    // does not outlive it.
    addStepAction(QStringLiteral("transitionWithValueFromKeyPath:"),
                  [this](const QVariant& data) { transitionWithValueFromKeyPath(data); });
}

void ORVMAssistantActionStep::advanceIntoStepWithData(const QVariant& data)
{
    // The screen is displayed before the action starts, because the action may move the process on
    // at once and nothing should be displayed for this step after that.
    ORVMAssistantStep::advanceIntoStepWithData(data);
    if (!m_actionSelector)
        return;
    if (!performStepAction(*m_actionSelector, data))
        ORVFLog(QStringLiteral("Assistant action step %1 has no action %2"), processStepFullIdentifier(), *m_actionSelector);
}

bool ORVMAssistantActionStep::registerSharedStepActions(const QString& feature, const SharedStepActions& actions, orv::Error* error)
{
    auto& table = ORVMAssistantActionStepSharedActions();
    QStringList names = actions.keys();
    // Sorted so that with several conflicts the same name is reported each time, whatever order
    // the table gives its keys in.
    names.sort();
    // All names are checked before the table changes, so registration is all or nothing: if A
    // holds "save" and B brings "open" and "save", B gets neither. A feature may take its own
    // names again.
    for (const QString& name : std::as_const(names)) {
        const auto held = table.constFind(name);
        if (held == table.constEnd() || held->feature == feature)
            continue;
        const QString message =
            QStringLiteral("The assistant action \"%1\" of %2 is already registered by %3; %2's actions were not registered.")
                .arg(name, feature, held->feature);
        ORVFSoftAssert(false, message);
        return orv::setError(error, orv::Error::make(ORVMAssistantErrorDomain, ORVMAssistantSharedStepActionTakenError, message));
    }
    // The new set replaces the feature's earlier one: after "open" and "save", registering only
    // "open" removes "save", and an empty set removes the feature.
    table.removeIf([&feature](const auto& entry) { return entry.value().feature == feature; });
    for (auto entry = actions.constBegin(); entry != actions.constEnd(); ++entry)
        table.insert(entry.key(), {feature, entry.value()});
    return true;
}

bool ORVMAssistantActionStep::hasSharedStepAction(const QString& name)
{
    return ORVMAssistantActionStepSharedActions().contains(name);
}

QString ORVMAssistantActionStep::sharedStepActionFeature(const QString& name)
{
    // An unknown name gives an empty feature name.
    return ORVMAssistantActionStepSharedActions().value(name).feature;
}

bool ORVMAssistantActionStep::hasStepAction(const QString& name) const
{
    return m_stepActions.contains(name) || hasSharedStepAction(name);
}

bool ORVMAssistantActionStep::performStepAction(const QString& name, const QVariant& data)
{
    // The step's own action wins over a shared one of the same name.
    if (const auto own = m_stepActions.constFind(name); own != m_stepActions.constEnd()) {
        (*own)(data);
        return true;
    }
    const auto& shared = ORVMAssistantActionStepSharedActions();
    const auto found = shared.constFind(name);
    // A shared entry with an empty function counts as not found, so the caller gets false and can
    // log the name.
    if (found == shared.constEnd() || !found->action)
        return false;
    // A copy: the action may register further actions while it runs.
    const SharedStepAction action = found->action;
    action(*this, data);
    return true;
}

void ORVMAssistantActionStep::resumeStep(ORVMAssistantSessionEndCode endCode, const std::optional<QString>& transition,
                                         const QVariant& data)
{
    ORVMAssistantWindowController* controller = windowController();
    switch (endCode) {
    case ORVMAssistantSessionEndCodeFinished:
        // An action step never waits on its screen here: it moves on without asking
        // shouldAdvanceOnSessionResume. For Back it goes one step further back, where a plain step
        // would show its screen again.
        if (const auto session = this->session(); session && session->process())
            session->process()->advanceWithTransition(transition.value_or(QString()), data);
        break;
    case ORVMAssistantSessionEndCodeBack:
        if (controller)
            controller->attemptBack(this);
        break;
    case ORVMAssistantSessionEndCodeCancelled:
        passCancelOn();
        break;
    }
}

void ORVMAssistantActionStep::backIntoStepWithData(const QVariant&)
{
    // Arriving at an action step by Back goes on back.
    if (ORVMAssistantWindowController* controller = windowController())
        controller->attemptBack(this);
}

void ORVMAssistantActionStep::transitionWithValueFromKeyPath(const QVariant&)
{
    const QString keyPath = m_params.value(QStringLiteral("keyPath")).toString();
    if (keyPath.isEmpty())
        return;
    const QVariant value = valueForKeyPath(keyPath);
    // No value means no transition, so the process stays at this step.
    if (!value.isValid() || value.isNull())
        return;
    QString transition;
    // Booleans are tested first, since their string form would be "true" or "false". So true sends
    // "YES", an object sends its class name, and the number 3 sends "3".
    if (value.typeId() == QMetaType::Bool)
        transition = value.toBool() ? QStringLiteral("YES") : QStringLiteral("NO");
    else if (const orv::ObjectRef object = orv::objectFromVariant(value))
        transition = object->className();
    else
        transition = value.toString();
    if (const auto session = this->session(); session && session->process())
        session->process()->advanceWithTransition(transition);
}
