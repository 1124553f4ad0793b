/*
 * Checks key derivation with PBKDF2, AES in CBC mode with padding, random bytes, and SHA-1 and MD5
 * digests, mostly against published values. The AES tests also feed the output of enciphering back
 * into deciphering. Failure is reported in two ways: the AES calls return no value, while key
 * derivation still returns bytes of the requested length and reports the failure through its flag.
 * Text is turned into UTF-8 before it is used, but a NUL ends it only for the string digest, not
 * for a PBKDF2 password.
 */
#include "Foundation/Security/NSData_Hash.h"
#include "Foundation/Security/NSString_Hash.h"
#include "Foundation/Security/ORVFCryptography.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

} // namespace

TEST(ORVFCryptographyPBKDF2, MatchesRfc6070Vectors)
{
    struct Case {
        QString password;
        QByteArray salt;
        unsigned rounds;
        const char* expected;
    };
    // The sizes 9 and 5 in the last case carry the embedded NUL bytes along; a password or salt
    // cut at its NUL would derive another key.
    const Case cases[] = {
        {QStringLiteral("password"), "salt", 1, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
        {QStringLiteral("password"), "salt", 2, "ea600e44311f192490414fa62d3027f05da0c066"},
        {QStringLiteral("password"), "salt", 4096, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
        {QStringLiteral("passwordPASSWORDpassword"), "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {QString::fromUtf8("pass\0word", 9), QByteArray("sa\0lt", 5), 4096, "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const QByteArray expected = hex(c.expected);
        bool succeeded = false;
        // The expected text also sets the key length: 40 digits ask for 20 bytes, 50 digits for
        // 25. As SHA-1 yields 20 bytes at a time, the 25-byte key also covers the joining of a
        // second, shortened block.
        const QByteArray key = ORVFCryptography::keyWithLength(expected.size(), c.password, c.salt, c.rounds, &succeeded);
        EXPECT_TRUE(succeeded);
        EXPECT_EQ(key.toHex(), expected.toHex());
    }
}

TEST(ORVFCryptographyPBKDF2, PasswordIsTakenAsUtf8)
{
    const QByteArray a = ORVFCryptography::keyWithLength(16, QStringLiteral("p\u00e4ss"), "salt", 10);
    // Latin-1 reads the two bytes C3 A4 as two characters, which become four bytes in UTF-8 (C3 83
    // C2 A4). The other two strings both hold U+00E4, which becomes C3 A4.
    const QByteArray b = ORVFCryptography::keyWithLength(16, QString::fromLatin1("p\xc3\xa4ss"), "salt", 10);
    const QByteArray c = ORVFCryptography::keyWithLength(16, QString::fromUtf8("p\xc3\xa4ss"), "salt", 10);
    EXPECT_EQ(a, c);
    EXPECT_NE(a, b);
}

TEST(ORVFCryptographyAES, MatchesNistCbcVectorPlusPaddingBlock)
{
    const QByteArray key = hex("2b7e151628aed2a6abf7158809cf4f3c");
    const QByteArray iv = hex("000102030405060708090a0b0c0d0e0f");
    const QByteArray plain = hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    const auto cipher = ORVFCryptography::AES128EncryptData(plain, key, iv);
    ASSERT_TRUE(cipher);
    ASSERT_EQ(cipher->size(), 48); // a whole block of padding after 32 bytes
    // The published vector has no padding, so only the first two blocks can be compared with it.
    // The third is covered by the round trip below.
    EXPECT_EQ(cipher->left(32).toHex(), QByteArray("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"));
    const auto back = ORVFCryptography::AES128DecryptData(*cipher, key, iv);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, plain);
}

TEST(ORVFCryptographyAES, NullInitializationVectorMeansZeros)
{
    const QByteArray key(16, 'k');
    // Only a null vector is replaced by zeros; one of the wrong length is refused, as the failure
    // test shows. The 9 bytes of text are padded to one block of 16.
    const auto withNull = ORVFCryptography::AES128EncryptData("some text", key, QByteArray());
    const auto withZeros = ORVFCryptography::AES128EncryptData("some text", key, QByteArray(16, '\0'));
    ASSERT_TRUE(withNull && withZeros);
    EXPECT_EQ(*withNull, *withZeros);
    EXPECT_EQ(withNull->size(), 16);
}

TEST(ORVFCryptographyAES, EmptyPlaintextRoundTrips)
{
    const QByteArray key(16, 'k');
    const QByteArray iv(16, 'i');
    const auto cipher = ORVFCryptography::AES128EncryptData(QByteArray(), key, iv);
    ASSERT_TRUE(cipher);
    EXPECT_EQ(cipher->size(), 16);
    const auto back = ORVFCryptography::AES128DecryptData(*cipher, key, iv);
    ASSERT_TRUE(back);
    // An empty result is still a value, distinct from the missing value that means failure, hence
    // the separate check before this one.
    EXPECT_TRUE(back->isEmpty());
}

TEST(ORVFCryptographyAES, FailuresGiveNoValueAndLeaveErrorUntouched)
{
    const QByteArray key(16, 'k');
    const QByteArray iv(16, 'i');
    // 32 bytes of plaintext and a block of padding make 48 bytes, so the cut to 40 further down
    // ends in the middle of the third block.
    const QByteArray cipher = *ORVFCryptography::AES128EncryptData(QByteArray(32, 'p'), key, iv);
    // Only the padding can expose a wrong key here, and another key may yield valid padding by
    // chance. When changing these fixed bytes, make sure that deciphering still fails.
    QByteArray otherKey = key;
    otherKey[0] = 'K';

    orv::Error error;
    // Deciphering under another key: this key and IV are known to give invalid padding.
    EXPECT_FALSE(ORVFCryptography::AES128DecryptData(cipher, otherKey, iv, &error));
    EXPECT_FALSE(ORVFCryptography::AES128EncryptData("x", QByteArray(15, 'k'), iv, &error)); // bad key length
    EXPECT_FALSE(ORVFCryptography::AES128EncryptData("x", key, QByteArray(8, 'i'), &error)); // short IV
    EXPECT_FALSE(ORVFCryptography::AES128DecryptData(cipher.left(40), key, iv, &error)); // not whole blocks
    // One error object went through all four calls, so this single check covers them all. Callers
    // must look at the missing value, not at the error.
    EXPECT_TRUE(error.isNull());
}

TEST(ORVFCryptographyAES, LongerKeysSelectTheWiderVariants)
{
    const QByteArray iv(16, 'i');
    // The key length chooses the variant, whatever the 128 in the method names suggests: in AES,
    // 24 bytes mean a 192-bit key and 32 bytes a 256-bit key.
    for (int length : {24, 32}) {
        const QByteArray key(length, 'k');
        const auto cipher = ORVFCryptography::AES128EncryptData("payload", key, iv);
        ASSERT_TRUE(cipher);
        EXPECT_EQ(ORVFCryptography::AES128DecryptData(*cipher, key, iv), QByteArray("payload"));
    }
}

TEST(ORVFCryptographyRandom, GivesFreshBytesOfTheRequestedLength)
{
    bool succeeded = false;
    const QByteArray a = ORVFCryptography::randomDataOfLength(16, &succeeded);
    const QByteArray b = ORVFCryptography::randomDataOfLength(16);
    EXPECT_TRUE(succeeded);
    EXPECT_EQ(a.size(), 16);
    // Two random runs of 16 bytes agree with a chance of 1 in 2^128, so this does not fail by
    // accident.
    EXPECT_NE(a, b);
    EXPECT_TRUE(ORVFCryptography::randomDataOfLength(0).isEmpty());
}

TEST(ORVFHash, KnownDigests)
{
    struct Case {
        QByteArray input;
        const char* sha1;
        const char* md5;
    };
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12", "9e107d9d372bb6826bd81d3542a419d6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.constData());
        EXPECT_EQ(orvfSHAHash(c.input).toHex(), QByteArray(c.sha1));
        EXPECT_EQ(orvfMD5Hash(c.input).toHex(), QByteArray(c.md5));
        // The inputs are plain ASCII, whose Latin-1 and UTF-8 bytes are the same, so the string
        // overload must give the digest of the raw bytes.
        EXPECT_EQ(orvfSHAHash(QString::fromLatin1(c.input)).toHex(), QByteArray(c.sha1));
    }
}

TEST(ORVFHash, StringDigestUsesUtf8UpToFirstNul)
{
    EXPECT_EQ(orvfSHAHash(QString()), orvfSHAHash(QByteArray()));
    EXPECT_EQ(orvfSHAHash(QString::fromUtf8("abc\0def", 7)), orvfSHAHash(QByteArray("abc")));
    EXPECT_EQ(orvfSHAHash(QStringLiteral("\u20ac")), orvfSHAHash(QByteArray("\xe2\x82\xac")));
    EXPECT_EQ(orvfSHAHash(QByteArray("abc\0def", 7)).size(), 20);
    // The byte array overload takes all 7 bytes, NUL included, where the string overload above
    // stopped after three characters.
    EXPECT_NE(orvfSHAHash(QByteArray("abc\0def", 7)), orvfSHAHash(QByteArray("abc")));
}

TEST(ORVFCryptographyPBKDF2, FailedDerivationIsASoftCheckWithAZeroKey)
{
    orvtest::LogCapture log;
    // Starts as true so that the check below proves the call cleared it. The round count of 0 is
    // what makes the derivation fail.
    bool succeeded = true;
    const QByteArray key = ORVFCryptography::keyWithLength(16, QStringLiteral("password"), "salt", 0, &succeeded);
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(key, QByteArray(16, '\0'));
    // An assertion rather than an expectation, because first() on an empty list is not allowed.
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(
        log.lines().first().startsWith(QStringLiteral("Condition Failed: result == kCCSuccess Unable to create AES key for password: ")));
}
