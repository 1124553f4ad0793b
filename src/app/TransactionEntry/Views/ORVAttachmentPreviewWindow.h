#pragma once
// A window of our own that shows an attachment: a picture fitted to the window, or, for any other
// file, its icon, name and size with an Export button. Attachments may come from another device,
// so a file is never handed to the desktop's default application.
#include <QUrl>
#include <QWidget>

#include <functional>

class ORVAttachmentPreviewWindow : public QWidget {
public:
    // `exportFile` runs when the Export button is pressed (files that are no picture only).
    ORVAttachmentPreviewWindow(const QUrl& file, const QString& title, std::function<void()> exportFile, QWidget* parent = nullptr);

    bool showsPicture() const { return m_showsPicture; }

    // "12 KB", "3.4 MB": the size of a file as the preview shows it.
    static QString sizeText(qint64 bytes);

private:
    bool m_showsPicture = false;
};
