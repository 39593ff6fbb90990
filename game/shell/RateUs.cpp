/*
 * Shows a star rating, keeps it in the store and decides where the visit button leads. start
 * replays the stored rating through GiveRating, so the stars look as they were left. Visit then
 * uses the rating: 4 or more opens a page, less goes back to the main menu.
 */
#include "game/shell/RateUs.h"

#include "game/ads/AdRequests.h"
#include "game/economy/StoreKeys.h"
#include "game/shell/Mainmenu.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/services/AndroidBridge.h"
#include "platform/services/Settings.h"
#include "platform/store/Store.h"

namespace hh::game {
namespace {

// The filled look is the star's first child, so the order of children in the scene matters. A star
// without children has none.
Object* filledPicture(Object& star) {
    auto& children = star.transform().children();
    return children.empty() ? nullptr : &children.front()->object();
}

}  // namespace

void RateUs::start() {
    rating = Store::of(world()).getInt(keys::rating);
    GiveRating(rating);
    // Needs Mainmenu::start to have run, as that sets the instance; with an empty reference Back
    // does nothing.
    mainmenu = Mainmenu::instance;
}

void RateUs::GiveRating(int r) {
    // A rating of 0, as on a fresh store, leaves stars and button as the scene has them but is
    // still stored below.
    if (r >= 1) {
        for (size_t i = 1; i <= stars.size(); ++i) {
            Object* star = stars[i - 1].get();
            if (!star) {
                logWarn("game", "RateUs '{}': star {} is not set", object().path(), i);
                continue;
            }
            Object* filled = filledPicture(*star);
            if (filled) filled->setActive(false);
            // The filled picture was just switched off, so lowering a rating clears the rest: with
            // r = 3 of 5 stars, 1 to 3 are filled and 4 and 5 stay empty.
            if (static_cast<int>(i) <= r) {
                star->setActive(true);
                if (filled) filled->setActive(true);
            }
        }
        if (VisitBtn) VisitBtn->setActive(true);
    }
    rating = r;
    Store::of(world()).setInt(keys::rating, r);
}

void RateUs::Visit() {
    if (rating < 4) return Back();
    // Offline the press does nothing and the dialog stays open.
    if (!isInternetReachable(world())) return;
    // A link set on the component takes precedence over the store page from the settings.
    AndroidBridge::of(world()).openAddress(RateUsLink.empty() ? ServiceSettings::of(world()).addresses.storePage
                                                              : RateUsLink);
}

void RateUs::Back() {
    Mainmenu* menu = mainmenu.get();
    if (!menu) return;
    menu->FallsAllPanels();
    if (menu->mainmenuPanel) menu->mainmenuPanel->setActive(true);
}

HH_REGISTER_COMPONENT(RateUs) {
    c.field("stars", &RateUs::stars)
        .field("VisitBtn", &RateUs::VisitBtn)
        .field("rating", &RateUs::rating)
        .field("RateUsLink", &RateUs::RateUsLink)
        .method("GiveRating", &RateUs::GiveRating)
        .method("Visit", &RateUs::Visit)
        .method("Back", &RateUs::Back);
}

}  // namespace hh::game
