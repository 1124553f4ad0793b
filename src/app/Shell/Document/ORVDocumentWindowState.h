#pragma once
// The document's share of window restoration: the arrangement of its windows is kept in the user
// defaults under a key per package, as {"windowState": [identifier, record, identifier, record,
// ...]} with each window's record archived as property-list data, back to front. It is stored
// when it changes (coalesced), when a close check starts and when the application quits, and read
// back when the package opens again, child windows made again around the items their records
// name. What is read is checked piece by piece: the user's settings can hold anything.
//
// One per document, made with it (ORVDocument::windowState); main thread.
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

class ORVDocument;
class ORVDocumentWindowController;

class ORVDocumentWindowState {
public:
    explicit ORVDocumentWindowState(ORVDocument& document);

    // The key of the package's saved window state: its URL's text without a trailing slash,
    // escaped so that it holds no "/" (the settings file would read those as groups).
    static QString documentUIStateKey(const QUrl& url);
    // {"windowState": [identifier, record, ...]} for the document's shown windows, back to front,
    // each record archived as property-list data; none when no window is shown (a closing
    // document keeps what was stored while it was open).
    std::optional<QVariantMap> encodeDocumentUIState() const;
    // Writes the state under the package's key (nothing for an untitled document).
    void storeDocumentUIState();
    // Gives each saved window its arrangement back, in the saved order: the main window's to the
    // main window, and each child window made again around the item its record names (a record
    // without an item that reads makes none). With `display` each window is shown as it is
    // restored, so the front window of the saved state comes up in front.
    void restoreDocumentUIState(const QVariantMap& state, bool display = true);
    // The saved state of the package, taken out of the defaults while it is restored and written back.
    void restoreSavedDocumentUIState(bool display = true);
    // The windows' arrangement changed: stored once the current events are handled (a burst of
    // changes is stored once).
    void invalidateRestorableState();
    // A new child window around the content that the saved record of one names (its view
    // controllers' states, the source list decoding the item); none when nothing in it reads.
    ORVDocumentWindowController* makeChildWindowController(const QVariantMap& record);

private:
    ORVDocument& m_document;
    bool m_restorableStatePending = false;
};
