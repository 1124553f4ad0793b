/*
 * Decides whether a downloaded statement can be imported and copies statement files into a private
 * temporary folder. The extension proposes a type, then the first bytes must agree with it; both
 * checks must pass before a type is returned. Copying is independent of that decision: copyFile
 * does not inspect the contents, so a caller that wants the check makes it separately. The copies
 * share one folder, made at the first copy and removed with its contents by discard or by the
 * owner's destruction.
 */
#include "OnlineBanking/Presenters/ORVWebConnectStatementFiles.h"

#include "Foundation/FileManager/ORVFFileTypes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// The start of the contents without a UTF-8 byte-order mark and leading white space.
QByteArray statementFileLeadingText(const QByteArray& firstBytes)
{
    // Capped here too, so a caller passing whole contents gets the same answer as one passing only
    // the prefix.
    QByteArray text = firstBytes.left(ORVWebConnectStatementFiles::inspectedPrefixSize);
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    qsizetype start = 0;
    while (start < text.size() && (text.at(start) == ' ' || text.at(start) == '\t' || text.at(start) == '\r' || text.at(start) == '\n'))
        ++start;
    return text.mid(start);
}

// Plain text: no NUL byte and no control character besides tab, line feed, carriage return and
// form feed.
bool statementFileIsPlainText(const QByteArray& text)
{
    // Bytes from 0x80 up pass, so UTF-8 and 8-bit encodings are accepted, even when the prefix
    // ends inside a character. The unsigned cast matters: where char is signed, such bytes would
    // be negative and fall below 0x20.
    for (const char byte : text) {
        const auto value = static_cast<unsigned char>(byte);
        if (value < 0x20 && value != '\t' && value != '\n' && value != '\r' && value != '\f')
            return false;
    }
    return true;
}

// An OFX file starts with its SGML header or an XML declaration followed by the OFX processing
// instruction or element.
bool statementFileLooksLikeOFX(const QByteArray& text)
{
    const QByteArray upper = text.toUpper();
    if (upper.startsWith("OFXHEADER"))
        return true;
    if (upper.startsWith("<OFX>"))
        return true;
    // An XML declaration alone is not enough, as any XML file may have one; the OFX mark must also
    // lie within the inspected prefix.
    return upper.startsWith("<?XML") && (upper.contains("<?OFX") || upper.contains("<OFX>"));
}

// A QIF file starts with a header line: "!Type:…", "!Account", "!Option:…", "!Clear:…".
bool statementFileLooksLikeQIF(const QByteArray& text)
{
    return text.startsWith('!') && text.size() > 1 && QChar::isLetter(uchar(text.at(1)));
}

// Keeps the extension, since the type is chosen by it, and numbers the base from 2: if "may.qfx"
// exists, the result is "may 2.qfx". A name such as ".qfx" has an empty base and becomes
// "statement.qfx".
QString statementFileUniqueName(const QDir& folder, const QString& fileName)
{
    const QFileInfo info(fileName.isEmpty() ? QStringLiteral("statement") : fileName);
    const QString base = info.completeBaseName().isEmpty() ? QStringLiteral("statement") : info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    QString name = base + suffix;
    for (int number = 2; folder.exists(name); ++number)
        name = QStringLiteral("%1 %2%3").arg(base).arg(number).arg(suffix);
    return name;
}

bool statementFileCopyFail(orv::Error* error, qint64 code, const QString& path)
{
    orv::Error failure(orv::NSCocoaErrorDomain, code);
    failure.setUserInfoValue(orv::NSFilePathErrorKey, path);
    return orv::setError(error, failure);
}

} // namespace

std::optional<QString> ORVWebConnectStatementFiles::importableTypeOfContents(const QString& fileName, const QByteArray& firstBytes)
{
    // By the name's extension alone; the file is not read here.
    const std::optional<QString> type = orvfTypeIdentifierForURL(QUrl::fromLocalFile(fileName));
    if (!type)
        return std::nullopt;
    const QByteArray text = statementFileLeadingText(firstBytes);
    // Empty or all-blank contents are refused for every type; the CSV check below would otherwise
    // accept them.
    if (text.isEmpty())
        return std::nullopt;
    if (*type == kORVFUTTypeOFX)
        return statementFileLooksLikeOFX(text) ? type : std::nullopt;
    if (*type == kORVFUTTypeQIF)
        return statementFileLooksLikeQIF(text) && statementFileIsPlainText(text) ? type : std::nullopt;
    if (*type == kORVFUTTypeCSV)
        return statementFileIsPlainText(text) ? type : std::nullopt;
    // QMTF and anything else the import knows is not taken here.
    return std::nullopt;
}

std::optional<QString> ORVWebConnectStatementFiles::importableTypeOfFile(const QUrl& file)
{
    if (!file.isLocalFile())
        return std::nullopt;
    const QFileInfo info(file.toLocalFile());
    // Checked before opening; a file of exactly maximumFileSize is still accepted.
    if (!info.isFile() || info.size() <= 0 || info.size() > maximumFileSize)
        return std::nullopt;
    QFile contents(info.filePath());
    if (!contents.open(QIODevice::ReadOnly))
        return std::nullopt;
    return importableTypeOfContents(info.fileName(), contents.read(inspectedPrefixSize));
}

QString ORVWebConnectStatementFiles::refusedFileMessage()
{
    return QCoreApplication::translate("Localizable", "This file cannot be imported.");
}

ORVWebConnectStatementCopies::ORVWebConnectStatementCopies(QString parentFolder) : m_parentFolder(std::move(parentFolder)) {}

// Destroying the QTemporaryDir deletes its folder, so copies must not be used after this object is
// gone.
ORVWebConnectStatementCopies::~ORVWebConnectStatementCopies() = default;

std::optional<QUrl> ORVWebConnectStatementCopies::copyFile(const QUrl& file, orv::Error* error)
{
    const QString source = file.toLocalFile();
    if (!m_folder) {
        const QString parent = m_parentFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation) : m_parentFolder;
        if (parent.isEmpty() || !QDir().mkpath(parent)) {
            statementFileCopyFail(error, orv::NSFileWriteUnknownError, parent);
            return std::nullopt;
        }
        auto folder = std::make_unique<QTemporaryDir>(QDir(parent).filePath(QStringLiteral("web-connect-XXXXXX")));
        if (!folder->isValid()) {
            statementFileCopyFail(error, orv::NSFileWriteUnknownError, parent);
            return std::nullopt;
        }
        QFile::setPermissions(folder->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Kept only once it is valid, so a failed attempt leaves no folder set and the next call
        // tries again.
        m_folder = std::move(folder);
    }
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly)) {
        statementFileCopyFail(error, orv::NSFileReadUnknownError, source);
        return std::nullopt;
    }
    const QDir folder(m_folder->path());
    const QString target = folder.filePath(statementFileUniqueName(folder, QFileInfo(source).fileName()));
    QFile output(target);
    // Made new and private before anything is written into it.
    if (!output.open(QIODevice::WriteOnly | QIODevice::NewOnly)
        || !output.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        statementFileCopyFail(error, orv::NSFileWriteUnknownError, target);
        return std::nullopt;
    }
    while (!input.atEnd()) {
        const QByteArray chunk = input.read(1 << 16);
        // A read error leaves the loop here and is handled after it, where the partial copy is
        // removed.
        if (chunk.isEmpty() && input.error() != QFileDevice::NoError)
            break;
        if (output.write(chunk) != chunk.size()) {
            output.remove();
            statementFileCopyFail(error, orv::NSFileWriteUnknownError, target);
            return std::nullopt;
        }
    }
    // Flushing brings out write errors still hidden by buffering before the copy is reported as
    // complete.
    if (input.error() != QFileDevice::NoError || !output.flush()) {
        output.remove();
        statementFileCopyFail(error, orv::NSFileReadUnknownError, source);
        return std::nullopt;
    }
    return QUrl::fromLocalFile(target);
}

QString ORVWebConnectStatementCopies::folder() const
{
    return m_folder ? m_folder->path() : QString();
}

// URLs returned earlier stop being valid; a later copyFile starts a new folder.
void ORVWebConnectStatementCopies::discard()
{
    m_folder.reset();
}
