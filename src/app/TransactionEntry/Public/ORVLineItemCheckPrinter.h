#pragma once
// Printing checks for the register's selected line items. The register knows nothing of check styles or
// printers: the module that prints checks registers its printer here when it starts, and the register's
// Print Checks command stays off while none is registered.

#include <QStringList>

#include <functional>
#include <memory>

class ORVCAccountingContext;
class QWidget;

// Prints one check per line item id for the window, working in `context`; calls `completion` once, with YES
// when it wrote into `context` (a first setup of the account's checks), which the caller then commits.
using ORVLineItemCheckPrinter = std::function<void(const QStringList& lineItemIDs, const std::shared_ptr<ORVCAccountingContext>& context,
                                                   QWidget* window, std::function<void(bool contextWritten)> completion)>;

// Replaces the printer (an empty one turns the command off).
void orvSetLineItemCheckPrinter(ORVLineItemCheckPrinter printer);
const ORVLineItemCheckPrinter& orvLineItemCheckPrinter();
