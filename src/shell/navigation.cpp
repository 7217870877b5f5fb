/*
 * Decides where each navigation of the main view may go. The policy handler lets internal
 * addresses load in place and refuses the rest, along with every new window. A refused outside
 * address that came from a user gesture is passed through the command router to the opener, so it
 * meets the same authorisation as a call from the page.
 */
#include "shell/navigation.hpp"

#include "shell/application_interne.hpp"

#include <array>

namespace vestrio {
namespace {

// Addresses a page may load inside its own frames (sandboxed mail frames, generated files).
bool adresse_interne(std::string_view adresse) {
  constexpr std::array<std::string_view, 6> kPrefixes{
      "vestrio://", "vestrio-fichier://", "about:", "data:", "blob:", "javascript:"};
  for (auto prefixe : kPrefixes)
    if (adresse.starts_with(prefixe)) return true;
  return false;
}

void ouvrir_dehors(Application& application, const std::string& adresse) {
  // The reply is dropped because no page code waits for it; the last argument marks the call as
  // coming from the interface.
  router_appel(application, "plugin:opener|open_url", Json{{"url", adresse}}, Repondeur([](ReponseCommande) {}), true);
}

gboolean decider(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer donnees) {
  // Returning FALSE leaves other decisions, such as response policies, to WebKit's default
  // handling.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  auto& application = *static_cast<Application*>(donnees);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string adresse = uri ? uri : "";
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && adresse_interne(adresse)) return FALSE;
  // The decision is settled here, so TRUE must follow to stop further handlers.
  webkit_policy_decision_ignore(decision);
  // Only what the user asked for goes out: a click, or a new window opened from a gesture.
  if (!adresse_interne(adresse) && webkit_navigation_action_is_user_gesture(action))
    ouvrir_dehors(application, adresse);
  return TRUE;
}

}  // namespace

void installer_navigation(Application& application) {
  g_signal_connect(application.vue, "decide-policy", G_CALLBACK(decider), &application);
  g_signal_connect(application.vue, "create",
                   G_CALLBACK(+[](WebKitWebView*, WebKitNavigationAction*, gpointer) -> GtkWidget* { return nullptr; }),
                   nullptr);
}

}  // namespace vestrio
