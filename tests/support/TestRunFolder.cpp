/*
 * Points TMPDIR at a fresh folder for the run and deletes that folder before the process leaves.
 */
#include "support/TestRunFolder.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace orvtest {

TestRunFolder::TestRunFolder() : m_folder(QDir::tempPath() + QStringLiteral("/tallora-tests-XXXXXX"))
{
    if (m_folder.isValid())
        qputenv("TMPDIR", QFile::encodeName(m_folder.path()));
}

int TestRunFolder::endProgram(int testsResult)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return testsResult; // main returns it, and the teardown runs
#else
    // _Exit runs no destructors, so the folder must be removed and the output flushed by hand
    // first.
    m_folder.remove();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(testsResult);
#endif
}

} // namespace orvtest
