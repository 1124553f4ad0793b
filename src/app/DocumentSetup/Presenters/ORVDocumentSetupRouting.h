#pragma once
// Where the setup assistant goes first: the transition for the configuration's source origin.
#include <QString>

namespace ORVDocumentSetupRouting {

// "import-qif" for origin 2, "import-quicken" for 3, "import-cloudsync" for 4, "import-previous"
// for 5, and "continue" for every other origin (0, 1 and values not known).
QString transitionForSourceOrigin(quint64 sourceOrigin);
// Whether the standard reports are offered: for a fresh start, imported files or another
// program's data (origins 1 to 3) with active accounts; never for a plain new document, a
// cloud-sync document or an upgrade, which bring their reports or have no accounts to report on.
bool offersDefaultReports(quint64 sourceOrigin, bool hasActiveAccounts);

} // namespace ORVDocumentSetupRouting
