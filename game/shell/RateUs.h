#pragma once
// The rating dialog of the main menu: one to five stars, kept in "Rating", and for
// four or more a visit of this game's store page.

#include "game/PlatformTypes.h"

#include <string>
#include <vector>

namespace hh::game {

class Mainmenu;

class RateUs : public Component {
public:
    std::vector<Ref<Object>> stars;  // first to last; each star's first child is its filled picture
    Ref<Object> VisitBtn;
    int rating = 0;                  // 0: not rated
    std::string RateUsLink;          // empty: the store page of the settings
    Ref<Mainmenu> mainmenu;          // the menu's instance, taken on start

    void start() override;

    void GiveRating(int r);  // the star buttons, r = the star's number
    void Visit();            // below 4 closes the dialog; otherwise the store page, when online
    void Back();             // the menu's main panel again
};

}  // namespace hh::game
