#pragma once
// Where the setup assistant goes first: the transition for the configuration's source origin.
#include <QString>

namespace ORVDocumentSetupRouting {

// "import-qif" for origin 2, "import-quicken" for 3, "import-cloudsync" for 4, "import-previous"
// for 5, and "continue" for every other origin (0, 1 and values not known).
QString transitionForSourceOrigin(quint64 sourceOrigin);

} // namespace ORVDocumentSetupRouting
