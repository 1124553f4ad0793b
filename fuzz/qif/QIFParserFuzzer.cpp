// Reads arbitrary bytes as a QIF file the way the file-import assistant does: first the date
// orders the file's dates allow (the assistant's date screen), then the file read in the first
// of them, and read again with the order inferred per section. A failed read always says why.

#include "BankServices/QIF/ORVCQIFAccount.h"
#include "BankServices/QIF/ORVCQIFParser.h"

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The parser logs the sections it skips.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

namespace {

void qifFuzzRead(const QByteArray& data, int dateFormat)
{
    ORVCQIFParser parser;
    parser.setDateFormat(dateFormat);
    parser.setName(QStringLiteral("Unknown"));
    orv::Error error;
    const ORVCQIFDocumentRef document = parser.parseQIFData(data, &error);
    if (!document) {
        if (error.isNull())
            abort();
        return;
    }
    // What the parsing operation offers: one import account per account with a name and a type.
    for (const ORVCQIFAccountRef& account : document->accounts())
        if (!account)
            abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const QByteArray data(reinterpret_cast<const char*>(bytes), qsizetype(size));

    ORVCQIFParser inference;
    QString example;
    orv::Error error;
    const std::optional<QList<int>> formats = inference.possibleDateFormatsForData(data, true, &example, &error);
    if (!formats && error.isNull())
        abort();
    if (formats)
        for (const int format : *formats)
            if (format < 1 || format > 6)
                abort();

    const int chosen = formats && !formats->isEmpty() ? formats->first() : 0;
    qifFuzzRead(data, chosen);
    if (chosen != 0)
        qifFuzzRead(data, 0);
    return 0;
}
