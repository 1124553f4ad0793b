// One record document end to end: an entity with 20 nested line records of 10 fields each is
// written as record XML, gzipped, inflated and read back into sync objects. The baseline does
// the same work without the record layer: a bare QXmlStreamWriter writes the same document,
// zlib compresses and inflates it and a QXmlStreamReader reads every element, attribute and
// text back. Target: within 3x of the baseline.

#include "RatioReporter.h"

#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <zlib.h>

#include <vector>

namespace {

// Two benchmarks carry the same transaction through XML, gzip and back. SyncRecords uses the
// entity's own writer and reader. The baseline first turns that entity's plain XML into a list of
// events, then in its loop writes the events out, passes the bytes through syncRecordsZlib twice
// and parses them into a new list. Both build their input before the loop, so that part is not
// timed.
constexpr double kSyncRecordsTarget = 3.0;
constexpr int kSyncRecordsLines = 20;

std::shared_ptr<ORVCSyncAccountingTransaction> syncRecordsEntity()
{
    ORVCSyncAccountingRecords::registerSyncEntityClasses();
    auto transaction = std::make_shared<ORVCSyncAccountingTransaction>(QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"));
    transaction->setTitle(QStringLiteral("Monthly rent and utilities"));
    transaction->setDate(orv::Date::fromSecondsSince1970(1710504000));
    QVariantList lines;
    for (int i = 0; i < kSyncRecordsLines; ++i) {
        // Ten fields a line.
        auto line = std::make_shared<ORVCSyncAccountingLineItem>();
        line->setIdentifier(QStringLiteral("line-%1").arg(i));
        line->setCleared(i % 2 == 0);
        line->setStatement(ORVCSyncEntityReference(QStringLiteral("Statement"), QStringLiteral("S-%1").arg(i)));
        line->setSortIndex(i);
        // A bare & is not allowed in XML text, so both sides have to escape it when writing and
        // turn it back when reading.
        line->setMemo(QStringLiteral("Memo of line %1 & more").arg(i));
        line->setAccount(ORVCSyncEntityReference(QStringLiteral("Account"), QStringLiteral("A-%1").arg(i % 4)));
        line->setAccountAmount(orv::Decimal::fromString(QStringLiteral("-%1.25").arg(100 + i)));
        line->setTransacitonAmount(orv::Decimal::fromString(QStringLiteral("-%1.25").arg(100 + i)));
        line->setTags(ORVCSyncSet({QVariant::fromValue(ORVCSyncEntityReference(QStringLiteral("Tag"), QStringLiteral("T-%1").arg(i)))}));
        auto security = std::make_shared<ORVCSyncAccountingSecurityLineItem>();
        security->setShares(orv::Decimal(i + 1));
        line->setSecurityLineItem(security);
        lines.append(ORVCSyncValue::fromObject(line));
    }
    transaction->setLineItems(lines);
    return transaction;
}

// The document as a list of events, for the baseline to write and read.
struct SyncRecordsEvent {
    enum Kind {
        Start,
        End,
        Text
    } kind;
    // The fields filled depend on kind: Start has a name and attributes, Text has text. End has
    // none, as writeEndElement closes the innermost open element without being told its name.
    QString name;
    QXmlStreamAttributes attributes;
    QString text;
};

// Malformed or cut-off XML ends the loop early, because atEnd() is also true after an error. The
// caller gets no error, just a shorter list.
std::vector<SyncRecordsEvent> syncRecordsEventsOf(const QByteArray& xml)
{
    std::vector<SyncRecordsEvent> events;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            events.push_back({SyncRecordsEvent::Start, reader.name().toString(), reader.attributes(), {}});
            break;
        case QXmlStreamReader::EndElement:
            events.push_back({SyncRecordsEvent::End, {}, {}, {}});
            break;
        case QXmlStreamReader::Characters:
            events.push_back({SyncRecordsEvent::Text, {}, {}, reader.text().toString()});
            break;
        // The XML declaration and the end of the document leave no event, so the baseline writes
        // its XML without a declaration.
        default:
            break;
        }
    }
    return events;
}

QByteArray syncRecordsZlib(const QByteArray& bytes, bool compress)
{
    z_stream stream{};
    QByteArray output;
    if (compress) {
        // 15 stands for a 32 KB window, and the added 16 asks for a gzip wrapper in place of the
        // zlib one. For inflating, the added 32 detects either header. deflateBound() needs the
        // initialised stream, so it comes second.
        deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
        output.resize(qsizetype(deflateBound(&stream, uLong(bytes.size())) + 32));
    } else {
        inflateInit2(&stream, 15 + 32);
        // Inflating is a single call with no loop to grow the buffer, so the room must suffice
        // from the start: 1,000 compressed bytes get 17,024. A document that compresses more
        // tightly would lose its end, which the baseline notices as too few events.
        output.resize(bytes.size() * 16 + 1024);
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = uInt(output.size());
    if (compress) {
        deflate(&stream, Z_FINISH);
        deflateEnd(&stream);
    } else {
        inflate(&stream, Z_FINISH);
        inflateEnd(&stream);
    }
    // total_out is still readable here, as the End calls free just zlib's internal state.
    output.resize(qsizetype(stream.total_out));
    return output;
}

void SyncRecords(benchmark::State& state)
{
    const auto entity = syncRecordsEntity();
    for (auto _ : state) {
        orv::Error error;
        // The second flag selects gzip: true here, false in the baseline, which parses the result
        // directly as XML.
        const QByteArray compressed = entity->writeXMLDataPretty(false, true, &error);
        const ORVCSyncEntityRef read = ORVCSyncEntity::syncEntityFromData(compressed, &error);
        if (!read) {
            state.SkipWithError("the document did not read back");
            return;
        }
        benchmark::DoNotOptimize(read.get());
    }
}

void SyncRecords_baseline(benchmark::State& state)
{
    orv::Error error;
    const std::vector<SyncRecordsEvent> document = syncRecordsEventsOf(syncRecordsEntity()->writeXMLDataPretty(false, false, &error));
    for (auto _ : state) {
        QByteArray xml;
        {
            // The inner block ends the writer, which holds a pointer to xml, before the bytes are
            // compressed.
            QXmlStreamWriter writer(&xml);
            for (const SyncRecordsEvent& event : document) {
                if (event.kind == SyncRecordsEvent::Start) {
                    writer.writeStartElement(event.name);
                    writer.writeAttributes(event.attributes);
                } else if (event.kind == SyncRecordsEvent::End) {
                    writer.writeEndElement();
                } else {
                    writer.writeCharacters(event.text);
                }
            }
        }
        const QByteArray inflated = syncRecordsZlib(syncRecordsZlib(xml, true), false);
        std::vector<SyncRecordsEvent> read = syncRecordsEventsOf(inflated);
        // The number of events is compared, not their contents, which is enough to notice a
        // document that was cut short.
        if (read.size() != document.size()) {
            state.SkipWithError("the baseline document did not read back");
            return;
        }
        benchmark::DoNotOptimize(read.data());
    }
}

// Each of the five repetitions calls the function anew, and just aggregates such as the mean and
// median are reported.
BENCHMARK(SyncRecords)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(SyncRecords_baseline)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    orvbench::describePath("SyncRecords", "write, gzip, inflate and read one entity of 20 lines x 10 fields", kSyncRecordsTarget);
    return orvbench::runWithRatios(argc, argv);
}
