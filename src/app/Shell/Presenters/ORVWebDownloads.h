#pragma once
// The browser's downloads: each gets a file of its own in a private folder of the user's cache
// (the folder 0700, the files 0600), under a name no other download of the run has, and is tracked
// by the engine's download id, so two downloads of the same address never share an entry. The
// folder and whatever is left in it go with this object; a file is removed as soon as whoever took
// it (the import assistant, the sheet's owner) is done with it. Bank statements are not left behind.
#include <QHash>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class ORVWebDownloads {
public:
    // Inside `parentFolder`, else the user's cache folder.
    explicit ORVWebDownloads(const QString& parentFolder = QString());
    ~ORVWebDownloads();
    ORVWebDownloads(const ORVWebDownloads&) = delete;
    ORVWebDownloads& operator=(const ORVWebDownloads&) = delete;

    // The private folder; empty when it could not be made (then every download is refused).
    QString folder() const;
    // The file the download `identifier` is to be written to, named after `fileName` (made safe and
    // unique in the folder); empty when the folder could not be made.
    QString beginDownload(quint64 identifier, const QString& fileName);
    // The file of a finished download, closed to others (0600) and no longer tracked; empty for a
    // download never begun here.
    QString finishDownload(quint64 identifier);
    // A failed download: its entry and whatever it wrote go.
    void failDownload(quint64 identifier);
    // Removes a file handed over earlier (only files inside the folder).
    void discardFile(const QString& path);
    bool isTracking(quint64 identifier) const { return m_paths.contains(identifier); }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QHash<quint64, QString> m_paths;
};
