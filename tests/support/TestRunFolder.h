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

private:
    QTemporaryDir m_folder;
};

} // namespace orvtest
