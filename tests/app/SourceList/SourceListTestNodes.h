#pragma once
// Building the sidebar's tree of a document and finding its rows in the source list's tests.
#include "SourceList/Presenters/ORVDocumentSourceListNode.h"
#include "SourceList/Presenters/ORVDocumentSourceListOperation.h"

#include "Shell/Public/ORVDocument.h"

#include <QString>

#include <memory>

namespace sourcelisttest {

// The build of the document's tree over the previous one, run to its end on this thread.
inline std::shared_ptr<ORVDocumentSourceListOperation> finishedBuild(ORVDocument& document, const ORVDocumentSourceListNodes& previous,
                                                                     quint64 style)
{
    auto operation = std::make_shared<ORVDocumentSourceListOperation>();
    operation->setParentContext(document.accountingContext());
    operation->setDisplayCurrencyID(document.displayCurrencyID());
    operation->setSourceListNodes(previous);
    operation->setSourceListStyle(style);
    operation->start();
    return operation;
}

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
