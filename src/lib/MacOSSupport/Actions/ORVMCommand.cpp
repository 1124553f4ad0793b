/*
 * Answers the questions about a command that need the complete widget type or metatype names.
 */
#include "MacOSSupport/Actions/ORVMCommand.h"

#include <QWidget>

QWidget* ORVMCommand::sourceWidget() const
{
    return qobject_cast<QWidget*>(m_source.data());
}

QByteArray ORVMCommand::argumentsTypeName() const
{
    return carriesArguments() ? QByteArray(m_arguments.metaType().name()) : QByteArray();
}
