#pragma once

#include "lib/reponse_commande.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace vestrio {

struct Application;

// Files dragged onto the main window from outside are taken by the shell, which reports them to the
// page as the event "glisser-deposer": {type: "entree"|"survol"|"depot"|"sortie", chemins, position: {x, y}}.
// Dropped paths are granted for this run. Drags inside the page itself stay the page's own.
void installer_glisser_deposer(Application& application);

inline constexpr const char* kEvenementGlisserDeposer = "glisser-deposer";

// The event's payload.
Json charge_glisser_deposer(std::string_view type, const std::vector<std::string>& chemins, int x, int y);

// The local paths among the addresses of a dropped URI list ("file://" only), in order.
std::vector<std::string> chemins_des_adresses(const std::vector<std::string>& adresses);

}  // namespace vestrio
