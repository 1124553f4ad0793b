// libFuzzer target: decodes arbitrary bytes as a keyed archive with one class read in one step
// and one read in two steps (which lets cycles through), with and without narrowing the root's
// classes (first byte). Anything decoded is archived again and must decode again. Any crash,
// abort or sanitizer report (a leak too: no archive may make a cycle of shared pointers) is a
// finding.

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace orv;

namespace {

// Holds whatever its record's "value" and "link" keys decode to; links are kept weakly so that
// cycles free themselves.
class Linked : public KeyedCoding {
public:
    QVariant value;
    std::weak_ptr<KeyedCoding> link;
    QString archivedClassName() const override { return QStringLiteral("Linked"); }
    void encodeWithCoder(KeyedArchiver& coder) const override
    {
        coder.encodeObject(value, QStringLiteral("value"));
        const CodingRef target = link.lock();
        coder.encodeWeakObject(target ? QVariant::fromValue(target) : QVariant(), QStringLiteral("link"));
    }
};

void registerClasses(KeyedUnarchiver& unarchiver)
{
    unarchiver.registerClass(QStringLiteral("Plain"), [](KeyedUnarchiver& coder) {
        QVariantMap fields{{QStringLiteral("object"), coder.decodeObject(QStringLiteral("object"))},
                           {QStringLiteral("integer"), coder.decodeInteger(QStringLiteral("integer"))},
                           {QStringLiteral("int32"), coder.decodeInt32(QStringLiteral("int32"))},
                           {QStringLiteral("double"), coder.decodeDouble(QStringLiteral("double"))},
                           {QStringLiteral("bool"), coder.decodeBool(QStringLiteral("bool"))}};
        return coder.hasFailed() ? QVariant() : QVariant(fields);
    });
    unarchiver.registerClass(
        QStringLiteral("Linked"), [] { return QVariant::fromValue(CodingRef(std::make_shared<Linked>())); },
        [](KeyedUnarchiver& coder, const QVariant& object) {
            const auto linked = std::static_pointer_cast<Linked>(object.value<CodingRef>());
            linked->value = coder.decodeObject(QStringLiteral("value"));
            linked->link = coder.decodeWeakObjectOfClasses(QStringLiteral("link"), {QStringLiteral("Linked")}).value<CodingRef>();
            return !coder.hasFailed();
        });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool narrowed = data[0] & 1;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    KeyedUnarchiver unarchiver;
    registerClasses(unarchiver);
    const QStringList classes = narrowed ? QStringList{QStringLiteral("Linked"), QStringLiteral("NSArray"),
                                                       QStringLiteral("NSDictionary"), QStringLiteral("NSString")}
                                         : QStringList{};
    const QVariant root = unarchiver.decodeRootObject(bytes, classes);
    if (!root.isValid())
        return 0;
    // What was read archives again (or fails with an error), and that archive decodes.
    Error error;
    const QByteArray archived = KeyedArchiver::archivedData(root, PropertyListFormat::Binary, &error);
    if (archived.isEmpty())
        return 0;
    KeyedUnarchiver again;
    registerClasses(again);
    if (!again.decodeRootObject(archived, {}, &error).isValid()) {
        std::fprintf(stderr, "re-archived value did not decode: %s\n", qPrintable(error.localizedDescription()));
        std::abort();
    }
    return 0;
}
