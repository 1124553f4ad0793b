#pragma once
// How the application's field controllers (title completion from memorized transactions, tags,
// categories, securities) report to the view that owns the field. A controller sits between one
// field and the document: it offers completions, turns text into model objects and tells its
// owner what the text now stands for; the owner then writes the value to its model.
//
// Every operation has a default, so an owner overrides only what it cares about. `editor` is the
// controller, `control` the field it serves. Chosen objects travel as QVariants: a model object as
// `orv::variantFromObject`, a list of them as a QVariantList of those, nothing as an invalid
// QVariant.

#include <QVariant>

class QKeyEvent;
class QObject;
class QWidget;

// The editing commands a field offers its controller (and the controller its owner) before the
// field acts on them.
enum class ORVTextEditingCommand {
    None, // a key that is not one of the commands below (typing, deleting, moving sideways)
    MoveUp,
    MoveDown,
    MoveToBeginningOfDocument, // Ctrl+Home
    MoveToEndOfDocument, // Ctrl+End
    InsertNewline, // Return or Enter
    InsertTab,
    InsertBacktab,
    Cancel, // Escape
};

// The command a key press stands for.
ORVTextEditingCommand orvTextEditingCommandForKey(const QKeyEvent& event);

class ORVTextEditingControllerDelegate {
public:
    virtual ~ORVTextEditingControllerDelegate() = default;

    // May editing begin, and may the controller open its completion list? Yes by default.
    virtual bool editorShouldBeginEditing(QObject* /*editor*/, QWidget* /*control*/) { return true; }
    // May editing end (Return, Tab or the focus leaving)? Yes by default.
    virtual bool editorShouldEndEditing(QObject* /*editor*/, QWidget* /*control*/) { return true; }
    // The text of the control now stands for `object` (invalid for nothing).
    virtual void editorDidSelectObject(QObject* /*editor*/, const QVariant& /*object*/, QWidget* /*control*/) {}

    // The field's own editing events, passed on by the controller.
    // A command the controller did not take; true when the owner handled it (the field then
    // does nothing with the key).
    virtual bool controlDoCommand(QWidget* /*control*/, ORVTextEditingCommand /*command*/) { return false; }
    virtual void controlTextDidChange(QWidget* /*control*/) {}
    virtual void controlTextDidEndEditing(QWidget* /*control*/) {}
};
