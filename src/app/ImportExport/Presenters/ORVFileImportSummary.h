#pragma once
// What the file-import assistant's last screen says of a session: how many of its files'
// transactions were not imported, and each one's row and reason (the first ten, then "and N more").

#include <QString>
#include <QStringList>

class ORVMAssistantSession;

struct ORVFileImportSummaryTexts {
    QString headline;
    QStringList lines;
};

ORVFileImportSummaryTexts orvFileImportSummaryTexts(ORVMAssistantSession& session);
