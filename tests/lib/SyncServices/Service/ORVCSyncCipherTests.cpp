/*
 * Pins down the key record of the sync cipher, its lock and password rules, and the encryption
 * done with the key inside. A record is 58 bytes: version, type, 8 bytes of salt, a 16 byte vector
 * and a 32 byte block that wraps the data key under the password. The tests take the raw data of a
 * cipher and read it back through cipherWithRawData or dataEncryptionKeyForRawData to see which
 * password opens it. Changing the password wraps the same key again, so the record changes and the
 * key does not.
 */
#include "SyncServices/Service/ORVCSyncCipher.h"

#include "Foundation/Security/ORVFCryptography.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// Random bytes that count up from 0, so that records are reproducible.
ORVCSyncCipher::RandomSource countingRandomSource()
{
    // The counter is held by a shared pointer, so copies of the returned function continue one
    // sequence instead of each starting again at 0.
    auto next = std::make_shared<int>(0);
    return [next](qsizetype length) {
        QByteArray bytes;
        for (qsizetype i = 0; i < length; ++i)
            bytes.append(char((*next)++ & 0xff));
        return bytes;
    };
}

const QString cipherTestPassword = QStringLiteral("correct horse");

TEST(SyncCipher, GoldenKeyRecordFromAnInjectedRandomSource)
{
    // Key 00..0f, salt 10..17, vector 18..27; the wrapped block computed independently.
    const ORVCSyncCipher cipher(ORVCSyncCipherTypeAES128, cipherTestPassword, countingRandomSource());
    // The bytes depend on the order of the draws: a cipher that drew its salt before its key would
    // give another record. The 58 bytes make 20 base64 groups of 4, hence the 80 characters
    // checked below.
    EXPECT_EQ(cipher.rawData().toHex(),
              QByteArray("0101101112131415161718191a1b1c1d1e1f2021222324252627"
                         "90ffdcfb443637d4e351f29e2ca91e916786f62865cb4534ded4529ac2dfe630"));
    EXPECT_EQ(cipher.unlockedDataEncryptionKey(), QByteArray::fromHex("000102030405060708090a0b0c0d0e0f"));
    EXPECT_EQ(cipher.rawData().toBase64().size(), 80);
    EXPECT_TRUE(cipher.hasPassword());
    EXPECT_FALSE(cipher.isLocked()) << "a new cipher is unlocked";
}

TEST(SyncCipher, NewCiphersDrawNewKeysAndRecords)
{
    const ORVCSyncCipher first(ORVCSyncCipherTypeAES128, cipherTestPassword);
    const ORVCSyncCipher second(ORVCSyncCipherTypeAES128, cipherTestPassword);
    EXPECT_EQ(first.rawData().size(), 58);
    EXPECT_EQ(first.rawData().left(2), QByteArray::fromHex("0101"));
    // Password and type are the same in both, so only the random draws can make the records
    // differ.
    EXPECT_NE(first.rawData(), second.rawData());
    EXPECT_NE(first.unlockedDataEncryptionKey(), second.unlockedDataEncryptionKey());
    EXPECT_EQ(first.dataEncryptionKeyForRawData(first.rawData(), cipherTestPassword), first.unlockedDataEncryptionKey());
}

struct RecordHeaderCase {
    quint8 version;
    quint8 type;
    bool accepted;
};

void PrintTo(const RecordHeaderCase& row, std::ostream* out)
{
    *out << int(row.version) << "/" << int(row.type);
}

class SyncCipherRecordHeaderTest : public testing::TestWithParam<RecordHeaderCase> {};

TEST_P(SyncCipherRecordHeaderTest, VersionAndTypeAcceptance)
{
    // With an empty password cipherWithRawData unlocks the record by itself, so an accepted header
    // can be followed through to the key.
    const ORVCSyncCipher source(ORVCSyncCipherTypeAES128, QString());
    QByteArray record = source.rawData();
    record[0] = char(GetParam().version);
    record[1] = char(GetParam().type);
    orvtest::LogCapture log;
    const std::unique_ptr<ORVCSyncCipher> restored = ORVCSyncCipher::cipherWithRawData(record);
    EXPECT_EQ(restored != nullptr, GetParam().accepted);
    if (restored) {
        EXPECT_EQ(restored->version(), GetParam().version);
        EXPECT_FALSE(restored->isLocked()) << "the header is not part of the wrapped block";
        EXPECT_EQ(restored->unlockedDataEncryptionKey(), source.unlockedDataEncryptionKey());
    } else {
        EXPECT_TRUE(log.contains(QStringLiteral("initWithRawData: called with invalid data")));
    }
}

// Version 0 is read as well as version 1, while 2 is refused. Of the types tried just 1 passes,
// with its neighbours 0 and 2 refused.
INSTANTIATE_TEST_SUITE_P(Headers, SyncCipherRecordHeaderTest,
                         testing::Values(RecordHeaderCase{1, 1, true}, RecordHeaderCase{0, 1, true}, RecordHeaderCase{2, 1, false},
                                         RecordHeaderCase{1, 2, false}, RecordHeaderCase{1, 0, false}));

TEST(SyncCipher, ReadingARecordFindsItsLockState)
{
    const ORVCSyncCipher open(ORVCSyncCipherTypeAES128, QString());
    EXPECT_FALSE(open.hasPassword());
    const auto reopened = ORVCSyncCipher::cipherWithRawData(open.rawData());
    ASSERT_TRUE(reopened);
    EXPECT_FALSE(reopened->hasPassword());
    EXPECT_FALSE(reopened->isLocked());

    const ORVCSyncCipher guarded(ORVCSyncCipherTypeAES128, cipherTestPassword);
    const auto restored = ORVCSyncCipher::cipherWithRawData(guarded.rawData());
    ASSERT_TRUE(restored);
    EXPECT_TRUE(restored->hasPassword());
    EXPECT_TRUE(restored->isLocked());
    EXPECT_FALSE(restored->unlockWithPassword(QStringLiteral("wrong")));
    EXPECT_TRUE(restored->isLocked());
    EXPECT_TRUE(restored->unlockWithPassword(cipherTestPassword));
    EXPECT_EQ(restored->unlockedDataEncryptionKey(), guarded.unlockedDataEncryptionKey());
    // A false result does not mean that the cipher is locked: it is open here, and the lock call
    // that follows succeeds.
    EXPECT_FALSE(restored->unlockWithPassword(QStringLiteral("anything"))) << "already unlocked";
    EXPECT_TRUE(restored->lock());
    EXPECT_FALSE(restored->unlockedDataEncryptionKey().has_value());
}

TEST(SyncCipher, LockKeepsTheKeyOfACipherWithoutPassword)
{
    ORVCSyncCipher cipher(ORVCSyncCipherTypeAES128, QString());
    // A refused lock returns false and leaves the key in place, so callers have to look at the
    // result before they take the cipher for locked.
    EXPECT_FALSE(cipher.lock());
    EXPECT_TRUE(cipher.unlockedDataEncryptionKey().has_value());
}

TEST(SyncCipher, PasswordOperationsMoveTheRecordBetweenPasswords)
{
    ORVCSyncCipher cipher(ORVCSyncCipherTypeAES128, QString());
    // Kept for comparison through the steps below. The password operations must wrap this same key
    // again, since a new one would leave data encrypted earlier unreadable.
    const QByteArray key = cipher.unlockedDataEncryptionKey().value();
    // Without a user password, even the right null password does not get through changePassword or
    // removePassword. The way out of this state is setPassword.
    EXPECT_FALSE(cipher.changePassword(cipher.nullPassword(), QStringLiteral("x"))) << "needs a user password";
    EXPECT_FALSE(cipher.removePassword(cipher.nullPassword()));

    ASSERT_TRUE(cipher.setPassword(QStringLiteral("first")));
    EXPECT_TRUE(cipher.hasPassword());
    EXPECT_FALSE(cipher.setPassword(QStringLiteral("again"))) << "already has one";
    EXPECT_EQ(cipher.dataEncryptionKeyForRawData(cipher.rawData(), QStringLiteral("first")), key);
    EXPECT_FALSE(cipher.dataEncryptionKeyForRawData(cipher.rawData(), cipher.nullPassword()).has_value());

    // Locked, the password operations still work and the cipher stays locked.
    ASSERT_TRUE(cipher.lock());
    const QByteArray beforeWrongChange = cipher.rawData();
    EXPECT_FALSE(cipher.changePassword(QStringLiteral("wrong"), QStringLiteral("second")));
    EXPECT_EQ(cipher.rawData(), beforeWrongChange) << "a failed change leaves the record";
    ASSERT_TRUE(cipher.changePassword(QStringLiteral("first"), QStringLiteral("second")));
    EXPECT_TRUE(cipher.isLocked());
    EXPECT_FALSE(cipher.dataEncryptionKeyForRawData(cipher.rawData(), QStringLiteral("first")).has_value());
    EXPECT_EQ(cipher.dataEncryptionKeyForRawData(cipher.rawData(), QStringLiteral("second")), key);

    EXPECT_FALSE(cipher.removePassword(QStringLiteral("first")));
    ASSERT_TRUE(cipher.removePassword(QStringLiteral("second")));
    EXPECT_FALSE(cipher.hasPassword());
    EXPECT_TRUE(cipher.isLocked()) << "removing the password does not unlock";
    // The object stays locked, but its record no longer needs a user password, so a new cipher
    // read from that record starts unlocked.
    const auto reread = ORVCSyncCipher::cipherWithRawData(cipher.rawData());
    ASSERT_TRUE(reread);
    EXPECT_FALSE(reread->isLocked());
    EXPECT_EQ(reread->unlockedDataEncryptionKey(), key);
}

TEST(SyncCipher, EnciphersWithAFreshVectorAndDeciphersBack)
{
    const ORVCSyncCipher cipher(ORVCSyncCipherTypeAES128, cipherTestPassword);
    // Each size is the 16 byte vector plus the text padded to full blocks, with a whole block
    // added when the text already fits: 0 gives 16 + 16 = 32, 16 gives 16 + 32 = 48, and 1000
    // gives 16 + 1008 = 1024.
    const std::pair<QByteArray, qsizetype> cases[] = {
        {QByteArray(""), 32}, {QByteArray(16, 'a'), 48}, {QByteArray(17, 'b'), 48}, {QByteArray(1000, 'c'), 1024}};
    for (const auto& [plain, size] : cases) {
        const std::optional<QByteArray> sealed = cipher.encrypt(plain);
        ASSERT_TRUE(sealed.has_value());
        EXPECT_EQ(sealed->size(), size) << plain.size();
        EXPECT_EQ(cipher.decrypt(sealed), plain);
        EXPECT_NE(cipher.encrypt(plain), sealed) << "a new vector for every call";
    }
    EXPECT_FALSE(cipher.encrypt(std::nullopt).has_value());
    EXPECT_FALSE(cipher.decrypt(std::nullopt).has_value());
}

TEST(SyncCipher, WrongKeyNeverGivesTheRecordAndALockedCipherGivesNothing)
{
    ORVCSyncCipher cipher(ORVCSyncCipherTypeAES128, cipherTestPassword);
    // The same password does not make the same data key. This cipher draws its own, so it holds a
    // wrong key for anything the first one sealed.
    const ORVCSyncCipher other(ORVCSyncCipherTypeAES128, cipherTestPassword);
    const QByteArray sealed = cipher.encrypt(QByteArray("record data")).value();
    // Records carry no check of their own: under another key the padding is mostly refused, and
    // about one time in 256 happens to read as valid and gives bytes that are not the record.
    EXPECT_NE(other.decrypt(sealed), std::optional<QByteArray>(QByteArray("record data")));
    ASSERT_TRUE(cipher.lock());
    EXPECT_FALSE(cipher.encrypt(QByteArray("x")).has_value());
    EXPECT_FALSE(cipher.decrypt(sealed).has_value());
}

TEST(SyncCipher, OtherCipherTypesHaveNoSizesAndEncipherNothing)
{
    EXPECT_EQ(ORVCSyncCipher::saltSizeForType(1), 8u);
    EXPECT_EQ(ORVCSyncCipher::ivSizeForType(1), 16u);
    EXPECT_EQ(ORVCSyncCipher::keySizeForType(1), 16u);
    EXPECT_EQ(ORVCSyncCipher::saltSizeForType(2) + ORVCSyncCipher::ivSizeForType(2) + ORVCSyncCipher::keySizeForType(2), 0u);
    EXPECT_EQ(ORVCSyncCipher::checkDataForType(1).size(), 4);
    EXPECT_EQ(ORVCSyncCipher::checkDataForType(1), ORVCSyncCipher::checkDataForType(9));
    const ORVCSyncCipher cipher;
    // The key has the length that type 1 uses, and the 32 byte input below has room for a vector
    // and one block, so the lengths give no ground for refusal.
    const QByteArray key(16, 'k');
    EXPECT_FALSE(cipher.encryptData(QByteArray("x"), 2, key).has_value());
    EXPECT_FALSE(cipher.decryptData(QByteArray(32, 'x'), 2, key).has_value());
}

TEST(SyncCipher, TruncatedInputsBehaveAsAWrongPassword)
{
    ORVCSyncCipher cipher(ORVCSyncCipherTypeAES128, cipherTestPassword);
    const QByteArray record = cipher.rawData();
    // Header, salt and vector take 2 + 8 + 16 = 26 bytes. From that length on cipherWithRawData
    // accepts the record even with its wrapped block cut, and below it returns null. 41 stops one
    // byte short of the first full block, and 57 one byte short of the whole record.
    for (const qsizetype length : {0, 1, 2, 10, 25, 26, 41, 57}) {
        EXPECT_FALSE(cipher.dataEncryptionKeyForRawData(record.left(length), cipherTestPassword).has_value()) << length;
        orvtest::LogCapture log;
        EXPECT_EQ(ORVCSyncCipher::cipherWithRawData(record.left(length)) != nullptr, length >= 26) << length;
    }
    // The sealed text is 48 bytes long. 15 cuts into the vector, 16 leaves a vector with no block
    // after it, and 31 leaves a block one byte short.
    for (const qsizetype length : {0, 1, 15, 16, 31}) {
        const QByteArray sealed = cipher.encrypt(QByteArray(20, 'z')).value();
        EXPECT_FALSE(cipher.decrypt(sealed.left(length)).has_value()) << length;
    }
    // A block that deciphers (right key and padding) but is shorter than the check value.
    ORVCSyncCipher maker(ORVCSyncCipherTypeAES128, QString(), countingRandomSource());
    const QByteArray salt = QByteArray::fromHex("1011121314151617");
    // The key comes from the salt that goes into the record, so the reader derives the same one
    // and the block deciphers. Its 2 bytes are fewer than the 4 of check data, and no key is
    // returned.
    const std::optional<QByteArray> shortBlock = maker.encryptData(
        QByteArray("ab"), 1, ORVFCryptography::keyWithLength(16, cipherTestPassword, salt, ORVCSyncCipherKeyDerivationRounds));
    ASSERT_TRUE(shortBlock.has_value());
    // The output of encryptData starts with its vector, so it can follow the salt directly, as in
    // a full record.
    const QByteArray shortRecord = QByteArray::fromHex("0101") + salt + *shortBlock;
    EXPECT_FALSE(maker.dataEncryptionKeyForRawData(shortRecord, cipherTestPassword).has_value());
}

} // namespace
