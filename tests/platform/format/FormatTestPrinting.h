#pragma once
// Readable failure messages for the formatter tests.

#include "platform/Date.h"
#include "platform/Decimal.h"
#include "support/TestDates.h"

#include <QDateTime>
#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace orv {
inline void PrintTo(const Decimal& value, std::ostream* out)
{
    *out << value.toString().toStdString();
}
} // namespace orv
