// Reading a 10,000-transaction OFX 1.x bank statement: normalising the SGML into XML, and
// parsing the normalised XML into a response, each against one plain QXmlStreamReader pass over
// the same normalised text that reads every token and builds nothing. The statement is the
// checking-account file of the shared test data with its transactions repeated under distinct
// FITIDs. After the table the run prints parse/baseline and (normalise and parse)/baseline from
// the medians of the same run.
//
// ORV_SHARED_TESTDATA names the shared test-data folder when it does not lie beside the checkout.

#include "BankServices/OFX/ORVCOFXServiceResponse.h"
#include "BankServices/OFX/ORVCOFXStatement.h"
#include "BenchRequire.h"
#include "RatioReporter.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cstdio>

#include <benchmark/benchmark.h>


namespace {

constexpr int kOfxParseTransactions = 10000;
constexpr double kOfxParseTarget = 5.0;

QString ofxParseTestDataDir()
{
    const QString fromEnvironment = qEnvironmentVariable("ORV_SHARED_TESTDATA");
    return fromEnvironment.isEmpty() ? QStringLiteral(ORV_SHARED_TESTDATA_DIR) : fromEnvironment;
}

// The checking statement with its STMTTRN blocks repeated, in turn, until the list holds
// `count` transactions, each with a FITID of its own.
QByteArray ofxParseStatement(int count)
{
    const QString path = ofxParseTestDataDir() + QStringLiteral("/ofx/checking.ofx");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "Cannot read %s (set ORV_SHARED_TESTDATA): %s\n", qUtf8Printable(path), qUtf8Printable(file.errorString()));
        std::abort();
    }
    const QByteArray source = file.readAll();
    const QByteArray open = "<STMTTRN>";
    const QByteArray close = "</STMTTRN>";
    const qsizetype first = source.indexOf(open);
    const qsizetype last = source.lastIndexOf(close);
    requireSuccess(first >= 0 && last > first, "find the transactions of checking.ofx");
    const qsizetype end = last + close.size();

    QList<QByteArray> templates;
    for (qsizetype at = first; at >= 0 && at < end; at = source.indexOf(open, at + open.size())) {
        const qsizetype blockEnd = source.indexOf(close, at) + close.size();
        templates.append(source.mid(at, blockEnd - at));
    }
    requireSuccess(!templates.isEmpty(), "read the transactions of checking.ofx");

    static const QRegularExpression fitidValue(QStringLiteral("<FITID>[^<\\r\\n]*"));
    QByteArray transactions;
    transactions.reserve(count * (templates.first().size() + 16));
    for (int index = 0; index < count; ++index) {
        QString block = QString::fromLatin1(templates.at(index % templates.size()));
        block.replace(fitidValue, QStringLiteral("<FITID>BENCH%1").arg(index, 6, 10, QLatin1Char('0')));
        transactions += block.toLatin1();
        transactions += "\n\t\t\t\t\t";
    }
    return source.left(first) + transactions + source.mid(end);
}

struct OfxParseFixture {
    QByteArray statement;
    QByteArray normalised;
};

const OfxParseFixture& ofxParseFixture()
{
    static const OfxParseFixture fixture = [] {
        OfxParseFixture built;
        built.statement = ofxParseStatement(kOfxParseTransactions);
        orv::Error error;
        const std::optional<QByteArray> xml =
            ORVCOFXServiceResponse::standardizeOFXResponse(built.statement, ORVCOFXDefaultMaximumResponseSize, &error);
        requireSuccess(xml.has_value(), "normalise the statement", error);
        built.normalised = *xml;
        const ORVCOFXServiceResponseRef response = ORVCOFXServiceResponse::standardOFXParser().processXML(built.normalised, &error);
        requireSuccess(response != nullptr, "parse the normalised statement", error);
        const auto& statements = response->statementTransactionResponses();
        requireSuccess(statements.size() == 1 && statements.first()->statement()
                           && statements.first()->statement()->transactions().size() == kOfxParseTransactions,
                       "read back every transaction of the statement");
        return built;
    }();
    return fixture;
}

void setOfxParseCounters(benchmark::State& state, qsizetype bytes)
{
    state.SetItemsProcessed(state.iterations() * kOfxParseTransactions);
    state.SetBytesProcessed(state.iterations() * bytes);
}

void OfxNormalise(benchmark::State& state)
{
    const OfxParseFixture& fixture = ofxParseFixture();
    for (auto _ : state) {
        std::optional<QByteArray> xml =
            ORVCOFXServiceResponse::standardizeOFXResponse(fixture.statement, ORVCOFXDefaultMaximumResponseSize, nullptr);
        if (!xml)
            state.SkipWithError("normalising failed");
        benchmark::DoNotOptimize(xml);
    }
    setOfxParseCounters(state, fixture.statement.size());
}

void OfxParse(benchmark::State& state)
{
    const OfxParseFixture& fixture = ofxParseFixture();
    const ORVCOFXServiceResponseParser& parser = ORVCOFXServiceResponse::standardOFXParser();
    for (auto _ : state) {
        ORVCOFXServiceResponseRef response = parser.processXML(fixture.normalised);
        if (!response)
            state.SkipWithError("parsing failed");
        benchmark::DoNotOptimize(response);
    }
    setOfxParseCounters(state, fixture.normalised.size());
}

// Normalising and parsing together, as a caller reading an OFX answer does.
void OfxNormaliseAndParse(benchmark::State& state)
{
    const OfxParseFixture& fixture = ofxParseFixture();
    const ORVCOFXServiceResponseParser& parser = ORVCOFXServiceResponse::standardOFXParser();
    for (auto _ : state) {
        std::optional<QByteArray> xml =
            ORVCOFXServiceResponse::standardizeOFXResponse(fixture.statement, ORVCOFXDefaultMaximumResponseSize, nullptr);
        ORVCOFXServiceResponseRef response = xml ? parser.processXML(*xml) : nullptr;
        if (!response)
            state.SkipWithError("normalising or parsing failed");
        benchmark::DoNotOptimize(response);
    }
    setOfxParseCounters(state, fixture.statement.size());
}

// Every token of the normalised text through the stream reader, its text looked at and kept nowhere.
void ofxParseStreamReaderPass(benchmark::State& state)
{
    const OfxParseFixture& fixture = ofxParseFixture();
    for (auto _ : state) {
        QXmlStreamReader reader(fixture.normalised);
        qsizetype seen = 0;
        while (!reader.atEnd()) {
            reader.readNext();
            seen += reader.name().size() + reader.text().size();
        }
        if (reader.hasError())
            state.SkipWithError("the stream reader failed");
        benchmark::DoNotOptimize(seen);
    }
    setOfxParseCounters(state, fixture.normalised.size());
}

// Both measured paths compare with the same stream-reader pass.
void OfxParse_baseline(benchmark::State& state) { ofxParseStreamReaderPass(state); }
void OfxNormaliseAndParse_baseline(benchmark::State& state) { ofxParseStreamReaderPass(state); }

BENCHMARK(OfxNormalise)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(OfxParse)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(OfxParse_baseline)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(OfxNormaliseAndParse)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(OfxNormaliseAndParse_baseline)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    orvbench::describePath("OfxParse", "parse the normalised statement", kOfxParseTarget);
    orvbench::describePath("OfxNormaliseAndParse", "normalise and parse the statement", kOfxParseTarget);
    return orvbench::runWithRatios(argc, argv);
}
