#pragma once
// The development diagnostics of a document's main window, which only log what they find: a
// home-value estimate for a made-up address, and the direct-access server refresh of every item of
// the user; and the queues the window's diagnostic assistants work on. Main thread.
#include <QString>

#include <memory>

class ORVCalculationEnvironment;
class ORVDocument;
class ORVFOperationQueue;
class QWidget;

namespace ORVDocumentDiagnostics {

// A new calculation or input queue of the document's engine; null without an engine.
std::shared_ptr<ORVFOperationQueue> makeCalculationQueue(ORVDocument* document);
std::shared_ptr<ORVFOperationQueue> makeInputQueue(ORVDocument* document);

// Asks the valuation service for an estimate with the document's service-account token and logs
// the answer; nothing without a signed-in service account.
void downloadHomeValueEstimate(ORVDocument* document);

// Refreshes every direct-access item at the service on the window's calculation queue, a login
// needed showing over `window`, and logs how many items came back; with `force` the service
// refreshes even items it refreshed lately. False (nothing started) when the document cannot make
// the refresh.
bool refreshAllDirectAccessItemsOnServer(ORVDocument* document, ORVCalculationEnvironment& calculations, QWidget* window, bool force);

} // namespace ORVDocumentDiagnostics
