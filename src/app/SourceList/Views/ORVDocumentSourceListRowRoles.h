#pragma once
// What a sidebar row shows, as the source list's item model hands it to the row delegate: plain
// values only (texts, an icon, numbers), so that drawing never reaches the model objects.
// Qt::DisplayRole is the title, Qt::DecorationRole the icon (a template image) and
// Qt::AccessibleTextRole the title with its value, for screen readers and the window's text dump.
#include <Qt>

namespace ORVDocumentSourceListRowRoles {
enum Role : int {
    Subtitle = Qt::UserRole + 1, // QString; web sites only
    Value, // QString, null for none: the value the row shows now
    ValueIsSecondary, // bool: the value is drawn in the secondary text colour
    Kind, // int: the node kind (1 section … 9 web site)
    Badge, // int: 0 none, 1 updating, 2 error, 3 new items
    BadgeText, // QString: the new-item count ("12", "✽")
    IsSection, // bool
    IsLocked, // bool: a fixed row
};
} // namespace ORVDocumentSourceListRowRoles

// Row kinds and badges as the roles carry them.
namespace ORVDocumentSourceListRowKind {
inline constexpr int section = 1;
inline constexpr int group = 2;
inline constexpr int account = 4;
} // namespace ORVDocumentSourceListRowKind

namespace ORVDocumentSourceListRowBadge {
inline constexpr int none = 0;
inline constexpr int updating = 1;
inline constexpr int error = 2;
inline constexpr int newItems = 3;
} // namespace ORVDocumentSourceListRowBadge
