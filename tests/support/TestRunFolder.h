#pragma once
#include <QTemporaryDir>

namespace orvtest {

// One private temporary folder for a whole test run, made the process's temporary folder
// (TMPDIR) before anything else runs. Every QTemporaryDir a test makes lands inside it, and so
// do those of death-test children, which re-run the program, inherit TMPDIR and end by aborting
// before they can clean up; removing this folder when the run ends takes their leftovers along.
class TestRunFolder {
public:
    TestRunFolder();
    TestRunFolder(const TestRunFolder&) = delete;
    TestRunFolder& operator=(const TestRunFolder&) = delete;

    // Ends the program with the tests' result once they have run (`return
    // runFolder.endProgram(RUN_ALL_TESTS());`): the run's folder is removed and the process
    // leaves without its teardown. Detached worker threads (the dispatch pool's, Qt's painting
    // pool's) may still be running while static objects and the application go, and a teardown
    // that waits on one of them can hang after every test passed. Sanitizer builds keep the
    // whole teardown, which they check: there it only hands the result back for main to return.
    int endProgram(int testsResult);

private:
    QTemporaryDir m_folder;
};

} // namespace orvtest
