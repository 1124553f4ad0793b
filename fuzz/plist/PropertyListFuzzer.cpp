// libFuzzer target: reads arbitrary bytes as a property list (XML or binary). Whatever reads is
// written back in the format it came in; a write that succeeds must read again as the same value
// (libplist's binary output may differ in object order, so values are compared, not bytes).
// Any crash, abort, sanitizer report or mismatch is a finding.

#include "platform/PropertyList.h"

#include <QByteArray>
#include <QVariantList>
#include <QVariantMap>

#include <cmath>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace orv;

namespace {

// QVariant equality, except that NaN equals NaN.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.typeId() != b.typeId())
        return false;
    if (a.typeId() == QMetaType::Double && std::isnan(a.toDouble()))
        return std::isnan(b.toDouble());
    if (a.typeId() == QMetaType::QVariantList) {
        const QVariantList left = a.toList();
        const QVariantList right = b.toList();
        if (left.size() != right.size())
            return false;
        for (qsizetype i = 0; i < left.size(); ++i) {
            if (!sameValue(left[i], right[i]))
                return false;
        }
        return true;
    }
    if (a.typeId() == QMetaType::QVariantMap) {
        const QVariantMap left = a.toMap();
        const QVariantMap right = b.toMap();
        if (left.keys() != right.keys())
            return false;
        for (auto it = left.cbegin(); it != left.cend(); ++it) {
            if (!sameValue(it.value(), right.value(it.key())))
                return false;
        }
        return true;
    }
    return a == b;
}

} // namespace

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
    if (!sameValue(again, value)) {
        std::fprintf(stderr, "property list changed on its round trip\n");
        std::abort();
    }
    return 0;
}
