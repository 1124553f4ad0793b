/*
 * Checks a Blowfish cipher at two levels: block functions that work on a pair of 32-bit halves,
 * and helpers that encipher a whole QByteArray in place under a QString key. Known answers pin
 * down the block functions; the helpers are then compared with one of those answers or with the
 * block functions themselves. Byte order links the two levels, because the published vectors are
 * read most significant byte first and the helpers take each half least significant byte first.
 */
#include "Foundation/Security/NSMutableData_ORVFEncryption.h"
#include "Foundation/Security/ORVFBlowfish.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// Each string in the table has 16 hexadecimal digits, so fromHex gives 8 bytes: one cipher block,
// or an 8-byte key.
struct BlowfishVector {
    const char* key; // hexadecimal
    const char* plaintext; // hexadecimal, halves most significant byte first
    const char* ciphertext;
};

// Published known-answer vectors of the cipher (halves read most significant byte first).
const BlowfishVector vectors[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"}, {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"}, {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"}, {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
};

std::uint32_t bigEndianWord(const QByteArray& bytes, int offset)
{
    std::uint32_t word = 0;
    // The cast in the loop keeps bytes from 0x80 up from being sign-extended where char is signed,
    // which would fill the higher bits of the word. Bytes 01 23 45 67 give 0x01234567.
    for (int i = 0; i < 4; ++i)
        word = (word << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return word;
}

// The same block with each 4-byte half in the opposite byte order.
QByteArray swapHalves(QByteArray block)
{
    // The parameter is a copy, so the caller's bytes stay as they were. It must hold at least 8
    // bytes; 24 66 DD 87 8B 96 3C 9D becomes 87 DD 66 24 9D 3C 96 8B.
    std::reverse(block.begin(), block.begin() + 4);
    std::reverse(block.begin() + 4, block.begin() + 8);
    return block;
}

ORVFBlowfishContext contextForKey(const QByteArray& key)
{
    ORVFBlowfishContext context;
    // The length is passed explicitly, so zero bytes count as part of the key, as the first vector
    // needs.
    Blowfish_Init(&context, reinterpret_cast<const unsigned char*>(key.constData()), static_cast<int>(key.size()));
    return context;
}

} // namespace

TEST(ORVFBlowfish, BlockFunctionsMatchPublishedVectors)
{
    for (const auto& vector : vectors) {
        SCOPED_TRACE(vector.key);
        const QByteArray plain = QByteArray::fromHex(vector.plaintext);
        const QByteArray cipher = QByteArray::fromHex(vector.ciphertext);
        const ORVFBlowfishContext context = contextForKey(QByteArray::fromHex(vector.key));
        std::uint32_t left = bigEndianWord(plain, 0);
        std::uint32_t right = bigEndianWord(plain, 4);
        Blowfish_Encrypt(&context, &left, &right);
        EXPECT_EQ(left, bigEndianWord(cipher, 0));
        EXPECT_EQ(right, bigEndianWord(cipher, 4));
        // Both halves were overwritten by the call above, so this deciphers the computed
        // ciphertext and must lead back to the plaintext under the same const context.
        Blowfish_Decrypt(&context, &left, &right);
        EXPECT_EQ(left, bigEndianWord(plain, 0));
        EXPECT_EQ(right, bigEndianWord(plain, 4));
    }
}

TEST(ORVFBlowfish, LongTextKeyMatchesPublishedVector)
{
    const ORVFBlowfishContext context = contextForKey("abcdefghijklmnopqrstuvwxyz");
    std::uint32_t left = 0x424C4F57; // "BLOW"
    std::uint32_t right = 0x46495348; // "FISH"
    Blowfish_Encrypt(&context, &left, &right);
    EXPECT_EQ(left, 0x324ED0FEu);
    EXPECT_EQ(right, 0xF413A203u);
}

TEST(ORVFBlowfish, OnlyTheFirst72KeyBytesMatter)
{
    const QByteArray key72(72, 'k');
    const ORVFBlowfishContext a = contextForKey(key72);
    const ORVFBlowfishContext b = contextForKey(key72 + "ignored tail");
    // Blowfish mixes its key into eighteen 32-bit subkeys, which makes 72 bytes. This key differs
    // from key72 in byte 72 alone, so it shows that the last byte within the limit still counts.
    const ORVFBlowfishContext c = contextForKey(QByteArray(71, 'k') + 'x');
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    EXPECT_NE(std::memcmp(&a, &c, sizeof a), 0);
}

TEST(ORVFBlowfish, SelfTestPasses)
{
    ORVFBlowfishContext context;
    // The context is handed over without Blowfish_Init, so no key from this test plays a part; 0
    // means success.
    EXPECT_EQ(Blowfish_Test(&context), 0);
}

TEST(ORVFBlowfishCategory, HalvesAreReadLeastSignificantByteFirst)
{
    // The published vector with key and plaintext 11..11 (a key that is also text), with each
    // half of plaintext and ciphertext stored least significant byte first.
    QByteArray data = swapHalves(QByteArray::fromHex("1111111111111111"));
    encryptDataWithBlowfishKey(data, QString::fromLatin1(QByteArray::fromHex("1111111111111111")));
    // The plaintext bytes are all alike, so swapping its halves changes nothing; only the
    // ciphertext can reveal a wrong byte order.
    EXPECT_EQ(data.toHex(), swapHalves(QByteArray::fromHex("2466DD878B963C9D")).toHex());
}

TEST(ORVFBlowfishCategory, MatchesBlockFunctionsWithTextKey)
{
    // "BLOWFISH" as stored bytes: the halves are the words 0x574F4C42 and 0x48534946.
    QByteArray data("BLOWFISH");
    encryptDataWithBlowfishKey(data, QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    const ORVFBlowfishContext context = contextForKey("abcdefghijklmnopqrstuvwxyz");
    std::uint32_t left = 0x574F4C42;
    std::uint32_t right = 0x48534946;
    Blowfish_Encrypt(&context, &left, &right);
    QByteArray expected(8, '\0');
    // Stores each word low byte first, the way the helper reads it: 0x574F4C42 would become 42 4C
    // 4F 57.
    for (int i = 0; i < 4; ++i) {
        expected[i] = static_cast<char>((left >> (8 * i)) & 0xFF);
        expected[4 + i] = static_cast<char>((right >> (8 * i)) & 0xFF);
    }
    EXPECT_EQ(data.toHex(), expected.toHex());
}

TEST(ORVFBlowfishCategory, PartialFinalBlockIsLeftAsItIs)
{
    const QByteArray original("0123456789abc"); // 13 bytes
    QByteArray data = original;
    encryptDataWithBlowfishKey(data, QStringLiteral("secret"));
    ASSERT_EQ(data.size(), 13);
    // One whole block fits into 13 bytes and 5 bytes remain. The size does not grow, so there is
    // no padding, and deciphering skips the same 5 bytes.
    EXPECT_NE(data.left(8), original.left(8));
    EXPECT_EQ(data.mid(8), original.mid(8));
    decyrptDataWithBlowfishKey(data, QStringLiteral("secret"));
    EXPECT_EQ(data, original);
}

TEST(ORVFBlowfishCategory, BlocksAreEncipheredIndependently)
{
    QByteArray data = QByteArray("SameBlokSameBlok");
    encryptDataWithBlowfishKey(data, QStringLiteral("k"));
    // Equal blocks give equal output because nothing is carried from one block to the next;
    // chaining would make the second half differ.
    EXPECT_EQ(data.left(8), data.mid(8));
    EXPECT_NE(data.left(8), QByteArray("SameBlok"));
}

TEST(ORVFBlowfishCategory, DataThatIsNeverChanged)
{
    struct Case {
        QByteArray data;
        QString key;
    };
    const Case cases[] = {
        {"1234567", QStringLiteral("key")}, // shorter than a block
        {"12345678", QString()}, // empty key
        {"12345678", QStringLiteral("\u0000after")}, // key empty up to its first NUL
        {QByteArray(), QStringLiteral("key")}, // nothing at all
    };
    for (const auto& c : cases) {
        QByteArray data = c.data;
        encryptDataWithBlowfishKey(data, c.key);
        // Checked before deciphering as well, since a change that deciphering undoes would
        // otherwise go unnoticed.
        EXPECT_EQ(data, c.data);
        decyrptDataWithBlowfishKey(data, c.key);
        EXPECT_EQ(data, c.data);
    }
}

TEST(ORVFBlowfishCategory, KeyIsCutAtFirstNul)
{
    QByteArray a("abcdefgh");
    QByteArray b = a;
    encryptDataWithBlowfishKey(a, QStringLiteral("key"));
    // The explicit length of 8 (3 + 1 + 4) puts the NUL and the tail into the QString; without it
    // the conversion would stop at the NUL and leave nothing to cut.
    encryptDataWithBlowfishKey(b, QString::fromUtf8("key\0more", 8));
    EXPECT_EQ(a, b);
}
