#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vestrio {

// Name of the script message handler the bridge posts to, and the header carrying the invoke key
// on raw-body uploads.
inline constexpr const char* kGestionnaireMessages = "vestrio";
inline constexpr const char* kEnteteCle = "x-vestrio-cle";
// Path prefix of raw-body uploads on our scheme: "/__commande/<nom>".
inline constexpr std::string_view kPrefixeTeleversement = "/__commande/";

// The script injected at document start into the main frame: it defines window.__VESTRIO__
// (invoke, invokeOctets, ecouter, urlFichier) with the key kept in its closure, then runs the
// modules' page scripts, each of which may use `invoke` from the same closure.
std::string script_pont(std::string_view cle, const std::vector<std::string>& scripts_modules);

// The JavaScript expression that delivers one native event to the page's listeners.
std::string script_evenement(std::string_view evenement, const std::string& charge_json);

}  // namespace vestrio
