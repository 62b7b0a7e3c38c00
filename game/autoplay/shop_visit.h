// ShopVisit: what a player does in the upgrade shop of the main menu before a level: opens it
// with the menu's Upgrades button, buys every upgrade the star wallet pays for (the cheapest
// first, the kinds in turn: each kind's first upgrade, then each kind's second, ...) with the
// shop's own selection and Buy button, and closes it again. The purchases are stored by the
// shop as a player's would be.
#pragma once

#include <string>

namespace gk {

class Engine;
class Scene;

// Presses the menu's button bound to `action` ("Play", "Shop"...); false when none can be
// pressed.
bool PressMenu(Scene& scene, const std::string& action);

// REQUIRES: the main menu is the engine's running scene. Runs the frames the shop needs to
// open and the wallet to store its new value. The upgrades bought; 0 when the menu has no shop
// or the wallet pays for nothing.
int BuyAffordableUpgrades(Engine& engine);

}  // namespace gk
