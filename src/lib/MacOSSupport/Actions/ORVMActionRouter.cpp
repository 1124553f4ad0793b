#include "MacOSSupport/Actions/ORVMActionRouter.h"

#include "MacOSSupport/Controllers/ORVMWindowController.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>
#include <QWidget>

#include <algorithm>

const char* const ORVMActionRouter::actionPropertyName = "orvmAction";

namespace {
const char* const ORVMActionRouterResponderProperty = "orvmResponder";
const char* const ORVMActionRouterProviderProperty = "orvmResponderProvider";

ORVMResponder*& ORVMActionRouterDelegate()
{
    static ORVMResponder* delegate = nullptr;
    return delegate;
}

// A responder kept in a widget's property. The window controller knows its window; other
// responders are plain pointers whose owners untie them when they go away.
struct ORVMActionRouterTie {
    ORVMResponder* responder = nullptr;
};
} // namespace

Q_DECLARE_METATYPE(ORVMActionRouterTie)
Q_DECLARE_METATYPE(ORVMActionRouter::ResponderProvider)

void ORVMActionRouter::setResponderForWidget(QWidget* widget, ORVMResponder* responder)
{
    if (!widget)
        return;
    widget->setProperty(ORVMActionRouterResponderProperty, responder ? QVariant::fromValue(ORVMActionRouterTie{responder}) : QVariant());
}

ORVMResponder* ORVMActionRouter::responderForWidget(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    const QVariant tie = widget->property(ORVMActionRouterResponderProperty);
    if (tie.canConvert<ORVMActionRouterTie>())
        return tie.value<ORVMActionRouterTie>().responder;
    const QVariant provider = widget->property(ORVMActionRouterProviderProperty);
    if (provider.canConvert<ResponderProvider>()) {
        if (const ResponderProvider answer = provider.value<ResponderProvider>())
            return answer();
    }
    return nullptr;
}

void ORVMActionRouter::setResponderProviderForWidget(QWidget* widget, ResponderProvider provider)
{
    if (!widget)
        return;
    widget->setProperty(ORVMActionRouterProviderProperty, provider ? QVariant::fromValue(std::move(provider)) : QVariant());
}

void ORVMActionRouter::setApplicationDelegate(ORVMResponder* delegate)
{
    ORVMActionRouterDelegate() = delegate;
}

ORVMResponder* ORVMActionRouter::applicationDelegate()
{
    return ORVMActionRouterDelegate();
}

QList<ORVMResponder*> ORVMActionRouter::responderChain(QWidget* widget)
{
    if (!widget) {
        QWidget* window = QApplication::activeWindow();
        widget = window && window->focusWidget() ? window->focusWidget() : window;
    }
    QList<ORVMResponder*> chain;
    ORVMWindowController* windowController = nullptr;
    for (QWidget* step = widget; step; step = step->parentWidget()) {
        ORVMResponder* responder = responderForWidget(step);
        if (!responder || chain.contains(responder))
            continue;
        if (auto* controller = dynamic_cast<ORVMWindowController*>(responder)) {
            // The window controller ends the widgets' part of the chain, whatever lies above it.
            windowController = controller;
            break;
        }
        chain.append(responder);
    }
    if (windowController) {
        chain.append(windowController);
        if (ORVMResponder* document = windowController->document())
            chain.append(document);
    }
    if (ORVMResponder* delegate = applicationDelegate(); delegate && !chain.contains(delegate))
        chain.append(delegate);
    return chain;
}

bool ORVMActionRouter::sendAction(const QString& action, ORVMResponder* target, const ORVMCommand& command, QWidget* from)
{
    if (target)
        return target->performAction(action, command);
    // The first responder that handles the action runs it or refuses it; a refused command goes no
    // further, as the responders behind would take the same arguments.
    for (ORVMResponder* responder : responderChain(from)) {
        if (responder->respondsToAction(action))
            return responder->performAction(action, command);
    }
    return false;
}

bool ORVMActionRouter::validateAction(const QString& action, QAction* item, ORVMResponder* target, QWidget* from)
{
    const ORVMValidationItem question{action, item};
    if (target)
        return target->validateAction(question).value_or(false);
    for (ORVMResponder* responder : responderChain(from)) {
        if (const std::optional<bool> answer = responder->validateAction(question))
            return *answer;
    }
    return false;
}

QAction* ORVMActionRouter::makeAction(const QString& action, const QString& title, QObject* parent)
{
    auto* item = new QAction(title, parent);
    item->setProperty(actionPropertyName, action);
    QObject::connect(item, &QAction::triggered, item, [item, action] {
        (void)sendAction(action, nullptr, ORVMCommand(item)); // an action nobody takes does nothing, as a disabled item would
    });
    return item;
}

namespace {
void ORVMActionRouterValidateActions(const QList<QAction*>& actions)
{
    for (QAction* item : actions) {
        const QString action = item->property(ORVMActionRouter::actionPropertyName).toString();
        if (!action.isEmpty())
            item->setEnabled(ORVMActionRouter::validateAction(action, item));
        if (QMenu* submenu = item->menu())
            ORVMActionRouterValidateActions(submenu->actions());
    }
}
} // namespace

void ORVMActionRouter::validateOnShow(QMenu* menu)
{
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] { ORVMActionRouterValidateActions(menu->actions()); });
}

void ORVMActionRouter::validateToolBar(QToolBar* toolBar)
{
    ORVMActionRouterValidateActions(toolBar->actions());
}

namespace {
// Watches the key presses of one window (on the application, since the shortcut question goes to
// the focus widget) and validates the window's actions whose shortcut the press makes.
class ORVMActionRouterShortcutValidator : public QObject {
public:
    explicit ORVMActionRouterShortcutValidator(QWidget* window) : QObject(window), m_window(window) { qApp->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride || !m_window)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != m_window)
            return false;
        // An override the focus widget leaves alone goes on to its parents: the press is validated
        // once, from where it was made. From a parent the chain would miss the responders between
        // it and the focus widget (the shown page, for one) and turn off what they would take.
        if (QWidget* focus = m_window->focusWidget(); focus ? widget != focus : widget != m_window)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        for (QMenuBar* bar : m_window->findChildren<QMenuBar*>(Qt::FindDirectChildrenOnly))
            validate(bar->actions(), pressed, widget);
        return false;
    }

    static void validate(const QList<QAction*>& actions, const QKeySequence& pressed, QWidget* from)
    {
        for (QAction* item : actions) {
            if (QMenu* submenu = item->menu()) {
                validate(submenu->actions(), pressed, from);
                continue;
            }
            const QString action = item->property(ORVMActionRouter::actionPropertyName).toString();
            const QList<QKeySequence> shortcuts = item->shortcuts();
            if (!action.isEmpty()
                && std::any_of(shortcuts.begin(), shortcuts.end(), [&](const QKeySequence& shortcut) { return shortcut == pressed; }))
                item->setEnabled(ORVMActionRouter::validateAction(action, item, nullptr, from));
        }
    }

private:
    QPointer<QWidget> m_window;
};
} // namespace

void ORVMActionRouter::validateShortcutsWhenPressed(QWidget* window)
{
    if (window)
        new ORVMActionRouterShortcutValidator(window);
}
