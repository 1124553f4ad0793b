#pragma once
// The command a layout control (button, panel, pop-up, menu button, text field) sends with its
// action: its primitive's represented object (a row's object, inherited from the row) and
// identifier, the control's widget as the source.

#include "MacOSSupport/Actions/ORVMCommand.h"

class ORVCLayoutPrimitive;

ORVMCommand orvmLayoutControlCommand(ORVCLayoutPrimitive& primitive, QObject* control);
