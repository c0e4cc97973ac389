#pragma once

class QAbstractItemView;
class QHelpEvent;

namespace platform::ui {

// Shows the whole text of the item under a tool-tip request when its cell
// shows it cut with "…" (and the item has no tool tip of its own); true when
// the request is so answered.
bool ShowCutTextTip(const QAbstractItemView* view, const QHelpEvent* help);

} // namespace platform::ui
