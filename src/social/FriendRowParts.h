#pragma once
// What both friend rows share: the leader-hero icon, the last-active text and the
// drag-forwarder hand-over.
#include <string>

#include "platform/engine/Object.h"

namespace gui {
class UIDragScrollView;
class UIScrollView;
class UITexture;
}  // namespace gui
class UserFriend;
class UserHero;

namespace FriendRowParts {

// The leader hero when it can be shown (present and with its content row), else none.
const UserHero* shownHero(const UserFriend* f);
// Loads "#<asset_key>-icon"; the texture is set only when found. Without a shown hero the
// icon is cleared.
void showIcon(gui::UITexture* icon, const UserHero* hero);
// The text of the time since the player was last active, against the server's UTC now.
std::string lastActiveText(const UserFriend& f);
// Points both forwarders at the scroll view.
void forward(gui::UIDragScrollView* a, gui::UIDragScrollView* b, gui::UIScrollView* sv);

}  // namespace FriendRowParts
