#pragma once
// What an action carries along the chain besides its name: the command's arguments and the control
// that sent it.
//
// The arguments are one small struct per action that needs any, declared beside the action's name
// (the account of "import files to account", the object of a row's button) and registered with
// Q_DECLARE_METATYPE; a command holds at most one. A handler takes them by their type (a handler
// function whose first parameter is the struct, see ORVMCommandHandler), so a sender and a handler
// agree on what travels at compile time rather than on property names. A command sent by name alone
// (a menu item, a toolbar button, a key, a layout's button with no row, a command given to the
// program for a window picture) carries none: its handler gets default-made arguments, which say
// "no account", "no row" as the empty values always did. A command that carries arguments of another
// type than its handler takes is a sender's mistake: the responder refuses it, says so in the log and
// the send answers that nobody handled it.
//
// The source is the control that sent the command (a menu item, a button, a table): a popover's
// anchor, the row a table control sits in. Arguments never travel as the source's properties.

#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QByteArray>
#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <optional>

class QWidget;

class ORV_MACOS_SUPPORT_EXPORT ORVMCommand {
public:
    // A command with neither arguments nor source (code that sends an action by name).
    ORVMCommand() = default;
    // A command from that control with no arguments.
    explicit ORVMCommand(QObject* source) : m_source(source) {}

    // A command carrying `arguments`, from `source` when one is given.
    template <typename Arguments>
    static ORVMCommand carrying(Arguments arguments, QObject* source = nullptr)
    {
        ORVMCommand command(source);
        command.m_arguments = QVariant::fromValue(std::move(arguments));
        return command;
    }

    // The control that sent the command; null when code sent it or the control went away.
    QObject* source() const { return m_source; }
    // The source when it is a widget (an anchor for what the command shows).
    QWidget* sourceWidget() const;

    // Whether the command carries arguments of that type.
    template <typename Arguments>
    bool carries() const
    {
        return m_arguments.metaType() == QMetaType::fromType<Arguments>();
    }
    // Whether the command carries arguments at all (a command sent by name carries none).
    bool carriesArguments() const { return m_arguments.isValid(); }
    // The name of the type of the arguments it carries, empty when it carries none (for the log).
    QByteArray argumentsTypeName() const;

    // The arguments of that type; default-made ones when the command carries none; nothing when it
    // carries arguments of another type, which no handler of these may read as its own.
    template <typename Arguments>
    std::optional<Arguments> arguments() const
    {
        if (!carriesArguments())
            return Arguments{};
        if (!carries<Arguments>())
            return std::nullopt;
        return m_arguments.value<Arguments>();
    }

private:
    QVariant m_arguments;
    QPointer<QObject> m_source;
};

// What a command about one shown object carries: the object (a layout row's represented object, a
// menu item's) and, for commands about one of several keys (the column a header sorts by), the
// key. The layout's controls send their commands with their primitive's represented object and
// identifier.
struct ORVMRepresentedObjectCommand {
    QVariant representedObject;
    QString identifier;
};

Q_DECLARE_METATYPE(ORVMRepresentedObjectCommand)
