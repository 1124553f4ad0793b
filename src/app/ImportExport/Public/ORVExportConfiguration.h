#pragma once
// What one run of the export assistant is asked to write, filled step by step: the format (by the
// window's command or the options step), the chosen accounts (by the account steps), the range
// (by the date-range or tax-year step), and where to (by the destination step). The export action
// reads it once. One record per assistant session, in the session data under "exportConfiguration".
#include "platform/Date.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

class ORVMAssistantSession;

enum ORVExportFormat : quint64 {
    ORVExportFormatNone = 0,
    ORVExportFormatQIF = 1,
    ORVExportFormatTXF = 2,
};

struct ORVExportConfiguration {
    quint64 exportFormat = ORVExportFormatNone;
    // The base name of the file or files, without extension.
    QString exportFileName;
    // "Protect sensitive information" was ticked (QIF only).
    bool obfuscates = false;
    // The range of the transactions; an absent side is open.
    std::optional<orv::Date> startDate;
    std::optional<orv::Date> endDate;
    // The accounts and categories chosen so far.
    QStringList accountIDs;
    // The file, or the folder for several files, chosen in the save panel.
    QUrl destinationURL;
};

using ORVExportConfigurationRef = std::shared_ptr<ORVExportConfiguration>;
Q_DECLARE_METATYPE(ORVExportConfigurationRef)

namespace ORVAssistantSessionDataKeys {
inline const QString exportConfiguration = QStringLiteral("exportConfiguration");
} // namespace ORVAssistantSessionDataKeys

// The session's record, made empty and stored on the first read.
ORVExportConfigurationRef orvSessionExportConfiguration(ORVMAssistantSession& session);
// Null removes the record (the next read makes an empty one).
void orvSetSessionExportConfiguration(ORVMAssistantSession& session, const ORVExportConfigurationRef& configuration);
