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
#include <type_traits>

class QAction;
class QObject;

// What a validator is asked about: the action's name and the menu or toolbar item that shows it
// (none when code asks). A validator may update the item (title, check state) besides answering.
struct ORVMValidationItem {
    QString action;
    QAction* item = nullptr;
};

namespace ORVMCommandHandlerDetail {
// The first parameter of a function object's call operator, when it has one call operator.
template <typename Call>
struct FirstParameterOfCall {
};
template <typename Class, typename Result, typename First, typename... Rest>
struct FirstParameterOfCall<Result (Class::*)(First, Rest...) const> {
    using type = std::remove_cvref_t<First>;
};
template <typename Class, typename Result, typename First, typename... Rest>
struct FirstParameterOfCall<Result (Class::*)(First, Rest...)> {
    using type = std::remove_cvref_t<First>;
};
template <typename Function, typename = void>
struct FirstParameter {
};
template <typename Function>
struct FirstParameter<Function, std::void_t<decltype(&Function::operator())>> : FirstParameterOfCall<decltype(&Function::operator())> {
};

// Arguments are a struct, neither the command itself nor the control (a pointer).
template <typename Arguments>
inline constexpr bool isArgumentsStruct = !std::is_same_v<Arguments, ORVMCommand> && !std::is_pointer_v<Arguments>;
template <typename Function, typename Arguments>
inline constexpr bool runsOnArguments =
    std::is_invocable_v<Function&, const Arguments&> || std::is_invocable_v<Function&, const Arguments&, const ORVMCommand&>;

// A function of a command's arguments: its first parameter is the arguments' struct, taken by
// value or const reference, followed by nothing or by the command (for its source).
template <typename Function>
constexpr bool runsOnItsFirstParameter()
{
    using Arguments = typename FirstParameter<Function>::type;
    return isArgumentsStruct<Arguments> && runsOnArguments<Function, Arguments>;
}
template <typename Function, typename = void>
inline constexpr bool takesArguments = false;
template <typename Function>
inline constexpr bool takesArguments<Function, std::void_t<typename FirstParameter<Function>::type>> = runsOnItsFirstParameter<Function>();
} // namespace ORVMCommandHandlerDetail

// What an action runs: a function of its command; for an action that needs nothing but the control
// that sent it (a popover's anchor, a layout row's control), a function of that control; or, for an
// action whose command carries arguments, a function of those arguments (and of the command, for
// its source), which runs only when the command carries arguments of that type or none.
class ORVMCommandHandler {
public:
    ORVMCommandHandler() = default;
    template <typename Function>
    requires std::invocable<Function&, const ORVMCommand&> ORVMCommandHandler(Function function)
        : m_run([function = std::move(function)](const ORVMCommand& command) mutable {
              function(command);
              return true;
          })
    {
    }
    template <typename Function>
    requires(std::invocable<Function&, QObject*> && !std::invocable<Function&, const ORVMCommand&>) ORVMCommandHandler(Function function)
        : m_run([function = std::move(function)](const ORVMCommand& command) mutable {
              function(command.source());
              return true;
          })
    {
    }
    template <typename Function>
    requires ORVMCommandHandlerDetail::takesArguments<Function> ORVMCommandHandler(Function function)
        : m_argumentsType(QMetaType::fromType<typename ORVMCommandHandlerDetail::FirstParameter<Function>::type>())
    {
        using Arguments = typename ORVMCommandHandlerDetail::FirstParameter<Function>::type;
        m_run = [function = std::move(function)](const ORVMCommand& command) mutable {
            const std::optional<Arguments> arguments = command.arguments<Arguments>();
            if (!arguments)
                return false;
            if constexpr (std::invocable<Function&, const Arguments&, const ORVMCommand&>)
                function(*arguments, command);
            else
                function(*arguments);
            return true;
        };
    }

    // Runs the function; false, without running it, when the command carries arguments of another
    // type than the function takes.
    bool operator()(const ORVMCommand& command) const { return m_run(command); }
    explicit operator bool() const { return static_cast<bool>(m_run); }
    // The type of the arguments the function takes; none for a function of the command or the control.
    QMetaType argumentsType() const { return m_argumentsType; }

private:
    std::function<bool(const ORVMCommand&)> m_run;
    QMetaType m_argumentsType;
};

class ORV_MACOS_SUPPORT_EXPORT ORVMResponder {
public:
    using Handler = ORVMCommandHandler;
    using Validator = std::function<bool(const ORVMValidationItem& item)>;

    virtual ~ORVMResponder();

    // Own handlers first, then the forwarding responder's (see `forwardingResponder`).
    bool respondsToAction(const QString& action) const;
    // Runs the handler of `action`; false when this responder has none, and when the handler refuses
    // the command (its arguments are not of the type the handler takes), which is logged as an error.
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
