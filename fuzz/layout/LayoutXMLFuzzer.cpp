// Reads arbitrary bytes as a layout file with every element the libraries register (the layout
// engine's own and the widget elements the program registers at launch), in a resource folder
// that holds the test layouts, so that imports resolve, cycle and nest. A failed read always
// says why.

#include "Layout/Xml/ORVCLayoutXMLBuilder.h"
#include "MacOSSupport/Xml/ORVMLayoutElements.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

namespace {

QTemporaryDir* layoutFuzzFolder = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(*argc, *argv);
    ORVMLayoutElements::initializeMacLayout();
    layoutFuzzFolder = new QTemporaryDir;
    if (!layoutFuzzFolder->isValid())
        abort();
    // The folder imports resolve in: the test layouts, and a file that imports itself.
    const QDir fixtures(QStringLiteral(ORV_FUZZ_SOURCE_DIR "/tests/fixtures/layout"));
    for (const QString& name : fixtures.entryList({QStringLiteral("*.layout")}, QDir::Files))
        if (!QFile::copy(fixtures.filePath(name), layoutFuzzFolder->filePath(name)))
            abort();
    QFile loop(layoutFuzzFolder->filePath(QStringLiteral("loop.layout")));
    if (!loop.open(QIODevice::WriteOnly) || loop.write(R"(<layout><import url="loop.layout"/><spacer id="l" size="1:1"/></layout>)") < 0)
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const QByteArray data(reinterpret_cast<const char*>(bytes), qsizetype(size));
    ORVCLayoutXMLBuilder builder;
    builder.setResourceRoot(layoutFuzzFolder->path());
    orv::Error error;
    const std::optional<QHash<QString, QVariant>> keyed =
        builder.parseData(data, layoutFuzzFolder->filePath(QStringLiteral("fuzzed.layout")), &error);
    // A file whose elements carry no id reads as nothing without failing (a screens file read
    // with the layout elements alone); a failure is told by its error, which always says why.
    if (!error.isNull() && error.localizedDescription().isEmpty())
        abort();
    (void)keyed;
    return 0;
}
