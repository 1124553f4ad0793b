#pragma once
// The elements this library registers, by name: the fixed table the registry starts from.

#include "Layout/Xml/ORVCLayoutXMLObjectBuilder.h"

namespace ORVCLayoutXMLElementBuilders {
QHash<QString, ORVCLayoutXMLBuilderFactory> libraryElements();
}
