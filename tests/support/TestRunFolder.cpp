#include "support/TestRunFolder.h"

#include <QFile>

namespace orvtest {

TestRunFolder::TestRunFolder()
    : m_folder(QDir::tempPath() + QStringLiteral("/tallora-tests-XXXXXX"))
{
    if (m_folder.isValid())
        qputenv("TMPDIR", QFile::encodeName(m_folder.path()));
}

} // namespace orvtest
