#include "Foundation/Security/NSMutableData_ORVFEncryption.h"

#include "Foundation/Security/ORVFBlowfish.h"

#include <cstdint>

namespace {

using BlockFunction = void (*)(const ORVFBlowfishContext*, std::uint32_t*, std::uint32_t*);

std::uint32_t readLittleEndian(const char* bytes)
{
    std::uint32_t word = 0;
    for (int i = 3; i >= 0; --i)
        word = (word << 8) | static_cast<unsigned char>(bytes[i]);
    return word;
}

void writeLittleEndian(std::uint32_t word, char* bytes)
{
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<char>(word & 0xFF);
        word >>= 8;
    }
}

void transformBlocks(QByteArray& data, const QString& key, BlockFunction transform)
{
    QByteArray keyBytes = key.toUtf8();
    const qsizetype firstNul = keyBytes.indexOf('\0');
    if (firstNul >= 0)
        keyBytes.truncate(firstNul);
    if (keyBytes.isEmpty())
        return;

    ORVFBlowfishContext context;
    Blowfish_Init(&context, reinterpret_cast<const unsigned char*>(keyBytes.constData()), static_cast<int>(keyBytes.size()));
    char* bytes = data.data();
    for (qsizetype offset = 0; offset + 8 <= data.size(); offset += 8) {
        std::uint32_t left = readLittleEndian(bytes + offset);
        std::uint32_t right = readLittleEndian(bytes + offset + 4);
        transform(&context, &left, &right);
        writeLittleEndian(left, bytes + offset);
        writeLittleEndian(right, bytes + offset + 4);
    }
}

} // namespace

void encryptDataWithBlowfishKey(QByteArray& data, const QString& key)
{
    transformBlocks(data, key, &Blowfish_Encrypt);
}

void decyrptDataWithBlowfishKey(QByteArray& data, const QString& key)
{
    transformBlocks(data, key, &Blowfish_Decrypt);
}
