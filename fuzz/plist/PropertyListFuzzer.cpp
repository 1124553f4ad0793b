// libFuzzer target: reads arbitrary bytes as a property list (XML or binary). Whatever reads is
// written back in the format it came in; a write that succeeds must read again, and writing that
// again must give the same bytes. Any crash, abort, sanitizer report or mismatch is a finding.

#include "platform/PropertyList.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    PropertyListFormat format = PropertyListFormat::Xml;
    const QVariant value = PropertyList::fromData(bytes, &format);
    if (!value.isValid())
        return 0;
    const QByteArray written = PropertyList::toData(value, format);
    if (written.isEmpty())
        return 0; // refused with an error: a value the format cannot keep unchanged
    Error error;
    const QVariant again = PropertyList::fromData(written, nullptr, &error);
    if (!again.isValid()) {
        std::fprintf(stderr, "written property list does not read: %s\n", qPrintable(error.localizedDescription()));
        std::abort();
    }
    if (PropertyList::toData(again, format) != written) {
        std::fprintf(stderr, "property list changed on its second round trip\n");
        std::abort();
    }
    return 0;
}
