// Reads arbitrary bytes as a document's key store file with the documents' password: once as
// the file itself (an enciphered store, or an unenciphered one), and once as the inner property
// list of a store enciphered with that password, so that the reading gets past the cipher. A
// failed read always says why; an inner list that reads as a dictionary is the store.

#include "Foundation/Security/ORVFCryptography.h"
#include "Foundation/Security/ORVFEncryptedStore.h"
#include "platform/PropertyList.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

namespace {

struct KeyStoreFuzzState {
    QTemporaryDir folder;
    QUrl file;
    QString password;
    QByteArray salt = QByteArray("saltsalt");
    QByteArray iv = QByteArray("0123456789abcdef");
    QByteArray key;
};

KeyStoreFuzzState* keyStoreFuzzState = nullptr;

std::optional<QVariantMap> keyStoreFuzzRead(const QByteArray& file, orv::Error* error)
{
    QFile out(keyStoreFuzzState->file.toLocalFile());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(file) != file.size())
        abort();
    out.close();
    const std::optional<QVariantMap> store =
        ORVFEncryptedStore::readEncryptedPropertyListForFileAtURL(keyStoreFuzzState->file, keyStoreFuzzState->password, error);
    if (!store && error->isNull())
        abort();
    return store;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    keyStoreFuzzState = new KeyStoreFuzzState;
    if (!keyStoreFuzzState->folder.isValid())
        abort();
    keyStoreFuzzState->file = QUrl::fromLocalFile(keyStoreFuzzState->folder.filePath(QStringLiteral("Keys")));
    keyStoreFuzzState->password = ORVFEncryptedStore::documentPassword();
    // The key the reader derives from that password and salt (16 bytes, 1000 rounds).
    keyStoreFuzzState->key = ORVFCryptography::keyWithLength(16, keyStoreFuzzState->password, keyStoreFuzzState->salt, 1000);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const QByteArray data(reinterpret_cast<const char*>(bytes), qsizetype(size));

    orv::Error error;
    (void)keyStoreFuzzRead(data, &error);

    const std::optional<QByteArray> cipher = ORVFCryptography::AES128EncryptData(data, keyStoreFuzzState->key, keyStoreFuzzState->iv);
    if (!cipher)
        abort();
    const QVariantMap outer{{QStringLiteral("iv"), keyStoreFuzzState->iv},
                            {QStringLiteral("salt"), keyStoreFuzzState->salt},
                            {QStringLiteral("data"), *cipher}};
    orv::Error writeError;
    const QByteArray file = orv::PropertyList::toData(outer, orv::PropertyListFormat::Xml, &writeError);
    if (file.isEmpty())
        abort();
    orv::Error innerError;
    const std::optional<QVariantMap> store = keyStoreFuzzRead(file, &innerError);
    const QVariant inner = orv::PropertyList::fromData(data, nullptr, nullptr);
    if (bool(store) != (inner.typeId() == QMetaType::QVariantMap))
        abort();
    return 0;
}
