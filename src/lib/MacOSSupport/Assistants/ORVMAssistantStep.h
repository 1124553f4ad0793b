#pragma once
// The object of one step of an assistant's process. It reads the framework's step parameters,
// builds the screen the step shows from the session's screen description (a layout tree in a
// scroll area), makes the navigation buttons, answers the window controller as the step is
// entered, left, suspended under a nested session and resumed, runs its background operations on
// the session's queue and shows their progress. Application steps derive from it and override the
// hooks; step classes are made by name through a registry filled in code, never looked up by name.
// Main thread only.

#include "MacOSSupport/Actions/ORVMResponder.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreenInfo.h"
#include "MacOSSupport/Assistants/ORVMAssistantTypes.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

#include "Foundation/Progress/ORVFProgressItem.h"
#include "Layout/Primitives/ORVCLayoutPrimitiveContainer.h"
#include "platform/KeyValueCoding.h"
#include "platform/Operation.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

// Errors of the assistants' registries.
inline const QString ORVMAssistantErrorDomain = QStringLiteral("ORVMAssistantErrorDomain");
// A shared step action's name is already held by another feature.
inline constexpr qint64 ORVMAssistantSharedStepActionTakenError = 1;

class ORVMAssistantSession;
class ORVMAssistantWindowController;
class ORVMLayoutRootView;
class ORVMAssistantStep;
using ORVMAssistantStepPtr = std::shared_ptr<ORVMAssistantStep>;

// What edits a value in a step's views: asked to commit or to discard its editing.
class ORV_MACOS_SUPPORT_EXPORT ORVMAssistantEditor {
public:
    // Told once whether the editing was committed.
    using CommitCompletion = std::function<void(bool didCommit)>;

    virtual ~ORVMAssistantEditor() = default;
    virtual bool commitEditing() = 0;
    // Commits and says why not when it cannot. The default asks `commitEditing` and describes a
    // refusal it was given no reason for.
    [[nodiscard]] virtual bool commitEditingAndReturnError(orv::Error* error);
    // Commits, now or later (an editor may first ask the user), and tells `didCommit` once. The
    // default answers `commitEditing` at once.
    virtual void commitEditingWithDelegate(CommitCompletion didCommit);
    virtual void discardEditing() = 0;
};

class ORV_MACOS_SUPPORT_EXPORT ORVMAssistantStep : public QObject,
                                                   public orv::KeyValueCoding,
                                                   public ORVMResponder,
                                                   public ORVCLayoutPrimitiveConfiguring {
    Q_OBJECT
public:
    using StepMaker = std::function<ORVMAssistantStepPtr(const QVariantMap& params)>;
    using OperationCompletion =
        std::function<void(ORVMAssistantStep* step, const std::shared_ptr<orv::Operation>& operation, bool finished)>;
    using SessionCompletion = std::function<bool(ORVMAssistantSessionEndCode, const std::optional<QString>&, const QVariant&)>;

    // ---- The step class registry ----
    // "ORVMAssistantStep" and "ORVMAssistantActionStep" are registered from the start.
    static void registerStepClass(const QString& name, StepMaker maker);
    static bool hasStepClass(const QString& name);
    // The step of the registered class; null for a name nobody registered.
    static ORVMAssistantStepPtr makeStep(const QString& name, const QVariantMap& params);

    // ---- The leak tracker: which step objects are alive, unassigned or by session ----
    // Nothing here keeps a step or a session alive, frees or changes a step.
    static void markAsAllocated(const ORVMAssistantStep* step, const ORVMAssistantSession* session);
    static void markAsDeallocated(const ORVMAssistantStep* step);
    // Every unassigned step, plus the steps still registered under `session` (when given).
    static QList<const ORVMAssistantStep*> leakedStepsInSession(const ORVMAssistantSession* session);
    // After the delay, on the main thread, logs the leaked steps and a soft check when there are any.
    static void checkForLeakedStepsInSession(const ORVMAssistantSession* session, double delaySeconds);

    explicit ORVMAssistantStep(const QVariantMap& params);
    ~ORVMAssistantStep() override;
    QString className() const override { return QStringLiteral("ORVMAssistantStep"); }
    // "session" answers the session, so key paths reach its data ("session.data.kind").
    QVariant valueForKey(const QString& key) const override;

    // ---- Primitive owner ----
    void configurePrimitive(ORVCLayoutPrimitive*, qint64) override {}
    void deconfigurePrimitive(ORVCLayoutPrimitive*, qint64) override {}

    // ---- Editing ----
    void objectDidBeginEditing(ORVMAssistantEditor* editor);
    void objectDidEndEditing(ORVMAssistantEditor* editor);
    bool commitEditing();
    // The editor's answer; true without an editor.
    [[nodiscard]] bool commitEditingAndReturnError(orv::Error* error);
    // Passed to the editor; without one `didCommit` hears true at once.
    void commitEditingWithDelegate(ORVMAssistantEditor::CommitCompletion didCommit);
    void discardEditing();

    // ---- Screen ----
    virtual void updateScreen();
    // Hook: may change the copy of the description before the screen is built from it.
    virtual void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&) {}
    void loadScreen();
    virtual void didLoadScreen() {}
    virtual void willUnloadScreen() {}
    void unloadScreen();
    // Built on first read; null only when building made none.
    ORVMAssistantScreen* screen();
    // Null unloads the screen.
    void setScreen(ORVMAssistantScreen* screen);
    bool hasScreen() const { return m_screen != nullptr; }
    void advanceButtonHit(QAbstractButton* sender);

    // ---- Life cycle, as the window controller drives it ----
    virtual bool shouldAdvanceOnSessionResume() { return false; }
    virtual bool shouldLeaveStep() { return true; }
    virtual void willLeaveStep();
    virtual void didLeaveStep();
    virtual bool shouldSuspendStep() { return true; }
    virtual void willSuspendStep();
    virtual void didSuspendStep();
    virtual void startStepWithData(const QVariant& data);
    virtual void advanceIntoStepWithData(const QVariant& data);
    virtual void resumeStep(ORVMAssistantSessionEndCode endCode, const std::optional<QString>& transition, const QVariant& data);
    virtual void backIntoStepWithData(const QVariant& data);
    // Pushes a nested session through the window controller; its end comes back through
    // `completion` (when given; false stops the step from resuming) and then `resumeStep`.
    bool pushSession(const std::shared_ptr<ORVMAssistantSession>& session, const QVariant& data, SessionCompletion completion = {});

    // ---- Progress and operations ----
    void displayProgressItem(const ORVFProgressItemRef& item);
    // Created indeterminate on first read.
    ORVFProgressItemRef progressItem();
    // Runs the operation in the step's group of the session's queue; the completion comes on the
    // main thread with finished false when the operation was cancelled. Without a queue nothing runs.
    void startOperation(const std::shared_ptr<orv::Operation>& operation, OperationCompletion completion);
    void cancelAllOperations();

    // ---- Accessors ----
    bool suppressBackButton() const { return m_suppressBackButton; }
    void setSuppressBackButton(bool suppress) { m_suppressBackButton = suppress; }
    bool shouldCancelOperationsOnSuspend() const { return m_shouldCancelOperationsOnSuspend; }
    void setShouldCancelOperationsOnSuspend(bool cancel) { m_shouldCancelOperationsOnSuspend = cancel; }
    ORVMAssistantCancelType cancelType() const { return m_cancelType; }
    ORVMAssistantHistoryType historyType() const { return m_historyType; }
    void setHistoryType(ORVMAssistantHistoryType type) { m_historyType = type; }
    ORVMAssistantBackState backState() const { return m_backState; }
    const QString& screenIdentifier() const { return m_screenIdentifier; }
    void setScreenIdentifier(const QString& identifier) { m_screenIdentifier = identifier; }
    std::shared_ptr<ORVMAssistantSession> session() const { return m_session.lock(); }
    // A change of session moves the step in the leak tracker.
    void setSession(const std::shared_ptr<ORVMAssistantSession>& session);
    const QStringList& transitions() const { return m_transitions; }
    void setTransitions(const QStringList& transitions) { m_transitions = transitions; }
    const QString& processStepFullIdentifier() const { return m_processStepFullIdentifier; }
    void setProcessStepFullIdentifier(const QString& identifier) { m_processStepFullIdentifier = identifier; }
    QWidget* mainView() const { return m_mainView; }
    void setMainView(QWidget* view) { m_mainView = view; }
    QWidget* auxiliaryView() const { return m_auxiliaryView; }
    void setAuxiliaryView(QWidget* view) { m_auxiliaryView = view; }
    ORVMAssistantEditor* editor() const { return m_editor; }
    ORVMLayoutRootView* primitiveRootView() const;
    ORVMAssistantWindowController* windowController() const;

protected:
    std::shared_ptr<ORVMAssistantStep> sharedStep();
    // After a nested session was cancelled: cancels this step's session in turn, and shows this
    // step's screen again when the cancel stops here.
    void passCancelOn();

private:
    void buildButtons(const ORVMAssistantScreenInfo& info);

    bool m_suppressBackButton = false;
    bool m_shouldCancelOperationsOnSuspend = false;
    ORVMAssistantCancelType m_cancelType = ORVMAssistantCancelTypeUnspecified;
    ORVMAssistantHistoryType m_historyType = ORVMAssistantHistoryTypeNormal;
    ORVMAssistantBackState m_backState = ORVMAssistantBackStateNormal;
    ORVFProgressItemRef m_progressItem;
    ORVMAssistantScreen* m_screen = nullptr;
    QString m_screenIdentifier;
    std::weak_ptr<ORVMAssistantSession> m_session;
    QStringList m_transitions;
    QString m_processStepFullIdentifier;
    QPointer<QWidget> m_mainView;
    QPointer<QWidget> m_auxiliaryView;
    ORVMAssistantEditor* m_editor = nullptr;
    QPointer<QWidget> m_primitiveRootView;
};

// A step that performs an action of its own when it is entered instead of waiting for the user;
// the action decides the transition. Actions are registered by name in code; the "action" param
// names one. Action steps never enter the process history, so Back passes over them.
//
// An action is looked up first among the step's own (its class's), then in the process-wide
// table of shared actions, which the application's features fill at start-up with the actions
// their assistants' processes name (one call per feature, next to its step classes). Each name of
// the table belongs to one feature: a feature may register its set again (its module registered
// again with other services), but a name another feature holds is refused.
class ORV_MACOS_SUPPORT_EXPORT ORVMAssistantActionStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    using StepAction = std::function<void(const QVariant& data)>;
    // A shared action: any action step of any assistant may name it; it gets the step it runs on.
    using SharedStepAction = std::function<void(ORVMAssistantActionStep& step, const QVariant& data)>;
    using SharedStepActions = QHash<QString, SharedStepAction>;

    // Makes `actions` the shared actions of `feature`, replacing what the feature registered
    // before. When one of the names is held by another feature nothing changes: the answer is
    // false, with an error that names the action and both features (a soft check logs it too,
    // since two features answering one name would run whichever registered last). Main thread only.
    [[nodiscard]] static bool registerSharedStepActions(const QString& feature, const SharedStepActions& actions,
                                                        orv::Error* error = nullptr);
    static bool hasSharedStepAction(const QString& name);
    // The feature that registered the shared action; empty when none did.
    static QString sharedStepActionFeature(const QString& name);

    explicit ORVMAssistantActionStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVMAssistantActionStep"); }

    void advanceIntoStepWithData(const QVariant& data) override;
    void resumeStep(ORVMAssistantSessionEndCode endCode, const std::optional<QString>& transition, const QVariant& data) override;
    void backIntoStepWithData(const QVariant& data) override;

    // The ready-made action "transitionWithValueFromKeyPath:": the value at the "keyPath" param
    // (a string as it is, a boolean as "YES"/"NO", anything else as its text) is the transition.
    void transitionWithValueFromKeyPath(const QVariant& ignored);

    const std::optional<QString>& actionSelector() const { return m_actionSelector; }
    const QVariantMap& params() const { return m_params; }
    // Runs the named action (the step's own, else the shared one); false when there is none.
    bool performStepAction(const QString& name, const QVariant& data);
    // Whether `performStepAction` would find the named action (the step's own or a shared one).
    bool hasStepAction(const QString& name) const;

protected:
    void addStepAction(const QString& name, StepAction action) { m_stepActions.insert(name, std::move(action)); }

private:
    std::optional<QString> m_actionSelector;
    QVariantMap m_params;
    QHash<QString, StepAction> m_stepActions;
};
