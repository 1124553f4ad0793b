#pragma once
// Finding rows of a built sidebar tree in the source list's tests.
#include "SourceList/Presenters/ORVDocumentSourceListNode.h"

#include <QString>

namespace sourcelisttest {

// The first node whose title is the title, searched depth first; null when there is none.
inline ORVDocumentSourceListNodeRef nodeTitled(const ORVDocumentSourceListNodes& nodes, const QString& title)
{
    for (const auto& node : nodes) {
        if (node->title() == title)
            return node;
        if (auto found = nodeTitled(node->children(), title))
            return found;
    }
    return nullptr;
}

} // namespace sourcelisttest
