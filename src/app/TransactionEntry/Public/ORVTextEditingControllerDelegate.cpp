/*
 * Translates a key press into an editing command by its key code, with modifiers deciding only for
 * Home, End and Tab.
 */
#include "TransactionEntry/Public/ORVTextEditingControllerDelegate.h"

#include <QKeyEvent>

ORVTextEditingCommand orvTextEditingCommandForKey(const QKeyEvent& event)
{
    // Ctrl+Home gives MoveToBeginningOfDocument while plain Home gives None; Ctrl+Up is still
    // MoveUp.
    const bool control = event.modifiers() & Qt::ControlModifier;
    switch (event.key()) {
    case Qt::Key_Up:
        return ORVTextEditingCommand::MoveUp;
    case Qt::Key_Down:
        return ORVTextEditingCommand::MoveDown;
    case Qt::Key_Home:
        return control ? ORVTextEditingCommand::MoveToBeginningOfDocument : ORVTextEditingCommand::None;
    case Qt::Key_End:
        return control ? ORVTextEditingCommand::MoveToEndOfDocument : ORVTextEditingCommand::None;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return ORVTextEditingCommand::InsertNewline;
    case Qt::Key_Tab:
        // Shift+Tab can arrive as Tab with Shift held or as Backtab, and both give InsertBacktab.
        return (event.modifiers() & Qt::ShiftModifier) ? ORVTextEditingCommand::InsertBacktab : ORVTextEditingCommand::InsertTab;
    case Qt::Key_Backtab:
        return ORVTextEditingCommand::InsertBacktab;
    case Qt::Key_Escape:
        return ORVTextEditingCommand::Cancel;
    default:
        return ORVTextEditingCommand::None;
    }
}
