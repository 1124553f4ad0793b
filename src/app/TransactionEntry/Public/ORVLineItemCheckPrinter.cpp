#include "TransactionEntry/Public/ORVLineItemCheckPrinter.h"

namespace {

// Set once at start-up on the main thread and read there.
ORVLineItemCheckPrinter& registeredLineItemCheckPrinter()
{
    static ORVLineItemCheckPrinter printer;
    return printer;
}

} // namespace

void orvSetLineItemCheckPrinter(ORVLineItemCheckPrinter printer)
{
    registeredLineItemCheckPrinter() = std::move(printer);
}

const ORVLineItemCheckPrinter& orvLineItemCheckPrinter()
{
    return registeredLineItemCheckPrinter();
}
