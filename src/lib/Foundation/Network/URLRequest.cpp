/*
 * Sets and finds header fields in a plain list, comparing names without case.
 */
#include "Foundation/Network/URLRequest.h"

namespace orv {

void URLRequest::setValue(const QByteArray& value, const QByteArray& field)
{
    // Removing first keeps one field per name: setting "accept" drops an earlier "Accept".
    headerFields.removeIf([&](const auto& header) { return header.first.compare(field, Qt::CaseInsensitive) == 0; });
    headerFields.append({field, value});
}

QByteArray URLRequest::valueForHTTPHeaderField(const QByteArray& field) const
{
    for (const auto& [name, value] : headerFields) {
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

} // namespace orv
