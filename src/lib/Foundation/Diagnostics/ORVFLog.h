#pragma once
// The platform log of the foundation library and the message formatting its macros share.

#include "Foundation/ORVFoundationExport.h"

#include <QString>

#include <utility>

// Writes one line to the platform log (Qt's message handler, standard error by default).
ORV_FOUNDATION_EXPORT void ORVFLogLine(const QString& line);

namespace orvf_detail {
inline QString formatArgs(QString format)
{
    return format;
}

// Fills %1, %2, ... of the format with the arguments in order, as QString::arg does.
template <typename First, typename... Rest>
QString formatArgs(const QString& format, First&& first, Rest&&... rest)
{
    return formatArgs(format.arg(std::forward<First>(first)), std::forward<Rest>(rest)...);
}
} // namespace orvf_detail

// Formats a message: `ORVFFormat("Unhandled element: %1", name)`.
template <typename... Args>
QString ORVFFormat(const QString& format, Args&&... args)
{
    return orvf_detail::formatArgs(format, std::forward<Args>(args)...);
}

// Formats and writes one line to the platform log.
#define ORVFLog(...) ORVFLogLine(ORVFFormat(__VA_ARGS__))
