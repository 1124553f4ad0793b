/*
 * Packs the primitive's represented object and identifier, read when called, into a command from
 * `control`.
 */
#include "MacOSSupport/Layout/ORVMLayoutControlCommand.h"

#include "Layout/Primitives/ORVCLayoutPrimitive.h"

ORVMCommand orvmLayoutControlCommand(ORVCLayoutPrimitive& primitive, QObject* control)
{
    return ORVMCommand::carrying(ORVMRepresentedObjectCommand{primitive.representedObject(), primitive.identifier()}, control);
}
