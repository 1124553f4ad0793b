#pragma once
// A member of the action chain. Actions are names; each responder fills its fixed tables in code
// (name -> handler, name -> validator), so nothing is looked up by name at run time. What an action
// carries besides its name is its command (ORVMCommand: typed arguments and the sending control).

#include "MacOSSupport/Actions/ORVMCommand.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QHash>
#include <QString>

#include <concepts>
#include <functional>
#include <optional>

class QAction;
class QObject;

// What a validator is asked about: the action's name and the menu or toolbar item that shows it
// (none when code asks). A validator may update the item (title, check state) besides answering.
struct ORVMValidationItem {
    QString action;
    QAction* item = nullptr;
};

// What an action runs: a function of its command, or, for an action that needs nothing but the
// control that sent it (a popover's anchor, a layout row's control), a function of that control.
class ORVMCommandHandler {
public:
    ORVMCommandHandler() = default;
    template <typename Function>
    requires std::invocable<Function&, const ORVMCommand&> ORVMCommandHandler(Function function) : m_run(std::move(function)) {}
    template <typename Function>
    requires(std::invocable<Function&, QObject*> && !std::invocable<Function&, const ORVMCommand&>) ORVMCommandHandler(Function function)
        : m_run([function = std::move(function)](const ORVMCommand& command) mutable { function(command.source()); })
    {
    }

    void operator()(const ORVMCommand& command) const { m_run(command); }
    explicit operator bool() const { return static_cast<bool>(m_run); }

private:
    std::function<void(const ORVMCommand&)> m_run;
};

class ORV_MACOS_SUPPORT_EXPORT ORVMResponder {
public:
    using Handler = ORVMCommandHandler;
    using Validator = std::function<bool(const ORVMValidationItem& item)>;

    virtual ~ORVMResponder();

    // Own handlers first, then the forwarding responder's (see `forwardingResponder`).
    bool respondsToAction(const QString& action) const;
    // Runs the handler of `action`; false when this responder has none.
    bool performAction(const QString& action, const ORVMCommand& command = {});
    // The validator's answer; enabled when the responder handles the action without a validator,
    // nothing when it does not handle the action.
    std::optional<bool> validateAction(const ORVMValidationItem& item) const;

protected:
    void addAction(const QString& action, Handler handler, Validator validator = {});
    // A responder that stands in for another passes the actions it has no handler for to this
    // one, through the router's explicit-target send; none by default. Asked at every send, so
    // it follows the stand-in's current target.
    virtual ORVMResponder* forwardingResponder() const { return nullptr; }

private:
    QHash<QString, Handler> m_handlers;
    QHash<QString, Validator> m_validators;
};
