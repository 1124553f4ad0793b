#pragma once
#include <QString>

namespace orvtest {

// Folder of the project's own small fixtures (tests/fixtures).
QString fixturesDir();
// Folder of the shared real-world sample files (../shared/testdata beside the checkout).
QString sharedTestDataDir();
// Absolute path of a fixture below tests/fixtures.
QString fixturePath(const QString& relative);

} // namespace orvtest
