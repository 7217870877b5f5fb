/*
 * Decides whether a call to a built-in "plugin:" command may run, using tables fixed at compile
 * time. autoriser_appel_integre applies the checks in order: the command is listed, the call comes
 * from the interface and the expected window, the module exists, and last the argument fits the
 * command's scope. URL scopes compare text with star patterns, while path scopes resolve pattern
 * and path to canonical form and compare them component by component. chemin_couvert offers the
 * same path check for patterns given by its caller. No state is kept between calls, but path
 * answers depend on the file system at that moment.
 */
#include "appconfig/permissions.hpp"

#include "lib/dossiers.hpp"

#include <algorithm>
#include <array>
#include <optional>

namespace vestrio {
namespace {

using enum PorteeCommande;

// Ties an entry to the window "main" and, by default, to no argument check. The opener's open_path
// and open_url are the two entries that name a scope.
constexpr CommandeAutorisee permise(std::string_view nom, PorteeCommande portee = aucune) {
  return {nom, "main", portee};
}

// Runs during compilation, because its result initializes a constexpr table. The entries below can
// therefore stay grouped by module while commande_autorisee gets the order by name that its binary
// search needs.
template <std::size_t N>
constexpr std::array<CommandeAutorisee, N> triees(std::array<CommandeAutorisee, N> commandes) {
  std::sort(commandes.begin(), commandes.end(),
            [](const CommandeAutorisee& a, const CommandeAutorisee& b) { return a.nom < b.nom; });
  return commandes;
}

constexpr auto kCommandes = triees(std::array{
    // app
    permise("plugin:app|bundle_type"),
    permise("plugin:app|identifier"),
    permise("plugin:app|name"),
    permise("plugin:app|register_listener"),
    permise("plugin:app|remove_listener"),
    permise("plugin:app|shell_version"),
    permise("plugin:app|supports_multiple_windows"),
    permise("plugin:app|version"),
    // event
    permise("plugin:event|emit"),
    permise("plugin:event|emit_to"),
    permise("plugin:event|listen"),
    permise("plugin:event|unlisten"),
    // window: queries only, nothing that changes or creates a window
    permise("plugin:window|activity_name"),
    permise("plugin:window|available_monitors"),
    permise("plugin:window|current_monitor"),
    permise("plugin:window|cursor_position"),
    permise("plugin:window|get_all_windows"),
    permise("plugin:window|inner_position"),
    permise("plugin:window|inner_size"),
    permise("plugin:window|internal_toggle_maximize"),
    permise("plugin:window|is_always_on_top"),
    permise("plugin:window|is_closable"),
    permise("plugin:window|is_decorated"),
    permise("plugin:window|is_enabled"),
    permise("plugin:window|is_focused"),
    permise("plugin:window|is_fullscreen"),
    permise("plugin:window|is_maximizable"),
    permise("plugin:window|is_maximized"),
    permise("plugin:window|is_minimizable"),
    permise("plugin:window|is_minimized"),
    permise("plugin:window|is_resizable"),
    permise("plugin:window|is_visible"),
    permise("plugin:window|monitor_from_point"),
    permise("plugin:window|outer_position"),
    permise("plugin:window|outer_size"),
    permise("plugin:window|primary_monitor"),
    permise("plugin:window|scale_factor"),
    permise("plugin:window|scene_identifier"),
    permise("plugin:window|theme"),
    permise("plugin:window|title"),
    // webview
    permise("plugin:webview|get_all_webviews"),
    permise("plugin:webview|internal_toggle_devtools"),
    permise("plugin:webview|webview_position"),
    permise("plugin:webview|webview_size"),
    // path
    permise("plugin:path|basename"),
    permise("plugin:path|dirname"),
    permise("plugin:path|extname"),
    permise("plugin:path|is_absolute"),
    permise("plugin:path|join"),
    permise("plugin:path|normalize"),
    permise("plugin:path|resolve"),
    permise("plugin:path|resolve_directory"),
    // resources
    permise("plugin:resources|close"),
    // image
    permise("plugin:image|from_bytes"),
    permise("plugin:image|from_path"),
    permise("plugin:image|new"),
    permise("plugin:image|rgba"),
    permise("plugin:image|size"),
    // menu
    permise("plugin:menu|append"),
    permise("plugin:menu|create_default"),
    permise("plugin:menu|get"),
    permise("plugin:menu|insert"),
    permise("plugin:menu|is_checked"),
    permise("plugin:menu|is_enabled"),
    permise("plugin:menu|items"),
    permise("plugin:menu|new"),
    permise("plugin:menu|popup"),
    permise("plugin:menu|prepend"),
    permise("plugin:menu|remove"),
    permise("plugin:menu|remove_at"),
    permise("plugin:menu|set_accelerator"),
    permise("plugin:menu|set_as_app_menu"),
    permise("plugin:menu|set_as_help_menu_for_nsapp"),
    permise("plugin:menu|set_as_window_menu"),
    permise("plugin:menu|set_as_windows_menu_for_nsapp"),
    permise("plugin:menu|set_checked"),
    permise("plugin:menu|set_enabled"),
    permise("plugin:menu|set_icon"),
    permise("plugin:menu|set_text"),
    permise("plugin:menu|text"),
    // tray: allowed, but the program registers no tray module
    permise("plugin:tray|get_by_id"),
    permise("plugin:tray|new"),
    permise("plugin:tray|remove_by_id"),
    permise("plugin:tray|set_icon"),
    permise("plugin:tray|set_icon_as_template"),
    permise("plugin:tray|set_icon_with_as_template"),
    permise("plugin:tray|set_menu"),
    permise("plugin:tray|set_show_menu_on_left_click"),
    permise("plugin:tray|set_temp_dir_path"),
    permise("plugin:tray|set_title"),
    permise("plugin:tray|set_tooltip"),
    permise("plugin:tray|set_visible"),
    // dialog
    permise("plugin:dialog|message"),
    permise("plugin:dialog|open"),
    permise("plugin:dialog|save"),
    // notification
    permise("plugin:notification|batch"),
    permise("plugin:notification|cancel"),
    permise("plugin:notification|check_permissions"),
    permise("plugin:notification|create_channel"),
    permise("plugin:notification|delete_channel"),
    permise("plugin:notification|get_active"),
    permise("plugin:notification|get_pending"),
    permise("plugin:notification|is_permission_granted"),
    permise("plugin:notification|list_channels"),
    permise("plugin:notification|notify"),
    permise("plugin:notification|permission_state"),
    permise("plugin:notification|register_action_types"),
    permise("plugin:notification|register_listener"),
    permise("plugin:notification|remove_active"),
    permise("plugin:notification|remove_listener"),
    permise("plugin:notification|request_permission"),
    permise("plugin:notification|show"),
    // opener
    permise("plugin:opener|open_path", chemins_autorises),
    permise("plugin:opener|open_url", urls_autorisees),
    permise("plugin:opener|reveal_item_in_dir"),
    // process: the restart after an update, never exit
    permise("plugin:process|restart"),
    // updater
    permise("plugin:updater|check"),
    permise("plugin:updater|download"),
    permise("plugin:updater|download_and_install"),
    permise("plugin:updater|install"),
});
// Adding or dropping an entry stops the build until this count is changed too, so the list cannot
// grow or shrink unnoticed.
static_assert(kCommandes.size() == 120);

// One match is enough. Both patterns name the same folder when Documents sits in the profile under
// that name, and different ones otherwise.
constexpr std::array<std::string_view, 2> kChemins = {"$DOCUMENT/Brenmoor/**", "$HOME/Documents/Brenmoor/**"};

constexpr std::array<std::string_view, 17> kUrls = {
    "https://claude.ai/*",
    "https://*.claude.ai/*",
    "https://claude.com/*",
    "https://*.claude.com/*",
    "https://*.anthropic.com/*",
    "https://www.facebook.com/*",
    "https://developers.facebook.com/*",
    "https://*.myshopify.com/*",
    "https://admin.shopify.com/*",
    "mailto:*",
    "https://www.python.org/*",
    "https://www.tiktok.com/*",
    "https://developers.tiktok.com/*",
    "https://www.instagram.com/*",
    "https://instagram.com/*",
    "https://*",
    "sms:*",
};

// Used together with kUrls, where a match in either list is enough: "tel:" passes through this
// list and "sms:" through the other.
constexpr std::array<std::string_view, 4> kUrlsOpener = {"mailto:*", "tel:*", "http://*", "https://*"};

// Modules that the program registers besides the shell's core ones; the tray has no module.
constexpr std::array<std::string_view, 1> kModulesAbsents = {"tray"};

// The search gives the first entry not less than the name, so equality must still be tested:
// "plugin:event|once" lands on "plugin:event|unlisten" and yields null. A non-null result points
// into the static table and never expires.
const CommandeAutorisee* commande_autorisee(std::string_view nom) {
  const auto trouvee = std::lower_bound(kCommandes.begin(), kCommandes.end(), nom,
                                        [](const CommandeAutorisee& c, std::string_view n) { return c.nom < n; });
  return trouvee != kCommandes.end() && trouvee->nom == nom ? &*trouvee : nullptr;
}

std::optional<std::filesystem::path> dossier_connu(std::string_view variable) {
  if (variable == "$DOCUMENT") return dossier_documents();
  if (variable == "$HOME") return dossier_profil();
  return std::nullopt;
}

// The existing part of the path has its links resolved and the rest is normalized as text, so a
// file not yet created can be checked. An empty result means failure, and callers must test for
// it.
std::filesystem::path canonique(const std::filesystem::path& chemin) {
  std::error_code erreur;
  auto resultat = std::filesystem::weakly_canonical(chemin, erreur);
  return erreur ? std::filesystem::path() : resultat;
}

// The folder that a pattern "<variable>/<relative>/**" covers, itself included; nothing when its
// known folder is unresolved or the pattern has another form.
std::optional<std::filesystem::path> base_du_motif(std::string_view motif) {
  constexpr std::string_view kFin = "/**";
  if (!motif.ends_with(kFin)) return std::nullopt;
  motif.remove_suffix(kFin.size());
  const auto barre = motif.find('/');
  auto dossier = dossier_connu(motif.substr(0, barre));
  if (!dossier) return std::nullopt;
  if (barre != std::string_view::npos) *dossier /= std::filesystem::path(motif.substr(barre + 1));
  auto base = canonique(*dossier);
  // An empty base has no components, and est_sous would accept every path under it, so a failed
  // resolution must not leave here as a path.
  if (base.empty()) return std::nullopt;
  return base;
}

// Compares whole components, so a base "/d/Brenmoor" covers "/d/Brenmoor/a" and itself but not
// "/d/Brenmoor2/a". If the path is shorter than the base, the comparison stops before the base's
// end and the answer is false.
bool est_sous(const std::filesystem::path& chemin, const std::filesystem::path& base) {
  auto [fin_base, fin_chemin] = std::mismatch(base.begin(), base.end(), chemin.begin(), chemin.end());
  return fin_base == base.end();
}

template <typename Texte>
bool chemin_couvert_par(const std::filesystem::path& chemin, std::span<const Texte> motifs) {
  // A relative path would be resolved against the current folder and its answer would change with
  // it, so it is refused.
  if (!chemin.is_absolute()) return false;
  // Both sides are canonical before they are compared, so ".." steps and links in the path cannot
  // make it look as if it were under a base.
  const auto chemin_canonique = canonique(chemin);
  if (chemin_canonique.empty()) return false;
  return std::any_of(motifs.begin(), motifs.end(), [&](const Texte& motif) {
    const auto base = base_du_motif(motif);
    return base && est_sous(chemin_canonique, *base);
  });
}

bool url_couverte(std::string_view url, std::span<const std::string_view> motifs) {
  return std::any_of(motifs.begin(), motifs.end(),
                     [&](std::string_view motif) { return motif_correspond(motif, url); });
}

// An argument as the refusal shows it, and whether it is a text at all.
struct Argument {
  // When this is false, valeur serves only the refusal message and must not be checked as a URL or
  // path.
  bool texte = false;
  std::string valeur;
};

// A number 42 gives {false, "42"}, so the refusal can show it. A missing key, or arguments that
// are not an object, gives an empty value.
Argument argument(const Json& arguments, const char* cle) {
  if (!arguments.is_object()) return {};
  const auto trouve = arguments.find(cle);
  if (trouve == arguments.end()) return {};
  if (!trouve->is_string()) return {false, trouve->dump()};
  return {true, trouve->get<std::string>()};
}

Resultat<void> autoriser_portee(const CommandeAutorisee& commande, const Json& arguments) {
  // The case labels are the scope enumerators brought in by the using enum above, although two of
  // them share their names with functions defined further down.
  switch (commande.portee) {
    case aucune:
      return Resultat<void>::ok();
    case urls_autorisees: {
      const auto url = argument(arguments, "url");
      if (url.texte && (url_couverte(url.valeur, kUrls) || url_couverte(url.valeur, kUrlsOpener)))
        return Resultat<void>::ok();
      return Resultat<void>::echec("Not allowed to open url " + url.valeur);
    }
    case chemins_autorises: {
      const auto chemin = argument(arguments, "path");
      // System calls end a path at its first NUL, so a text holding one could be checked as one
      // path and opened as another.
      if (chemin.texte && chemin.valeur.find('\0') == std::string::npos &&
          chemin_couvert_par(std::filesystem::path(chemin.valeur), std::span<const std::string_view>(kChemins))) {
        return Resultat<void>::ok();
      }
      return Resultat<void>::echec("Not allowed to open path " + chemin.valeur);
    }
  }
  return Resultat<void>::ok();
}

}  // namespace

// These spans view static arrays and stay valid for the whole run. The commands come out sorted by
// name, not in the order written above.
std::span<const CommandeAutorisee> commandes_autorisees() { return kCommandes; }
std::span<const std::string_view> chemins_autorises() { return kChemins; }
std::span<const std::string_view> urls_autorisees() { return kUrls; }
std::span<const std::string_view> urls_par_defaut_opener() { return kUrlsOpener; }

// A star stands for any run of characters, empty or containing slashes. Everything else must match
// exactly, case included, and the pattern must cover the whole text.
bool motif_correspond(std::string_view motif, std::string_view texte) {
  // Greedy match with backtracking to the last star: linear in practice, no recursion.
  std::size_t m = 0, t = 0, etoile = std::string_view::npos, reprise = 0;
  while (t < texte.size()) {
    // The star is tested before plain equality, so a star in the text is not taken as a literal
    // match for it. It first absorbs nothing, and reprise marks where its run ends.
    if (m < motif.size() && motif[m] == '*') {
      etoile = m++;
      reprise = t;
    } else if (m < motif.size() && motif[m] == texte[t]) {
      ++m;
      ++t;
    } else if (etoile != std::string_view::npos) {
      // Lets the last star absorb one more character and retries what follows it. With "a*bc" on
      // "abxbc", "b" matches at index 1, "c" fails on "x", and the retries reach "bc" at index 3.
      m = etoile + 1;
      t = ++reprise;
    } else {
      return false;
    }
  }
  while (m < motif.size() && motif[m] == '*') ++m;
  // Stars left over match the empty rest, so "mailto:*" accepts "mailto:" alone. Any other
  // leftover in the pattern means the text was too short.
  return m == motif.size();
}

// The two overloads take the owned strings kept in Securite or the constant views of this file
// without converting the patterns.
bool chemin_couvert(const std::filesystem::path& chemin, std::span<const std::string> motifs) {
  return chemin_couvert_par(chemin, motifs);
}

bool chemin_couvert(const std::filesystem::path& chemin, std::span<const std::string_view> motifs) {
  return chemin_couvert_par(chemin, motifs);
}

Resultat<void> autoriser_appel_integre(std::string_view nom, const Json& arguments, const ContexteAppel& contexte) {
  constexpr std::string_view kPrefixe = "plugin:";
  // Names without the prefix are not built-in commands, and this list does not judge them.
  if (!nom.starts_with(kPrefixe)) return Resultat<void>::ok();
  const auto* commande = commande_autorisee(nom);
  // An unlisted command, a foreign origin and another window all get the same refusal. The null
  // test must come first, since the window pattern is read through the pointer.
  if (commande == nullptr || !contexte.origine_interface || !motif_correspond(commande->fenetre, contexte.fenetre)) {
    return Resultat<void>::echec("Command " + std::string(nom) + " not allowed by ACL");
  }
  // For "plugin:tray|new" the bar is at index 11 and the prefix takes 7 characters, which leaves
  // the 4 of "tray". That command is listed, yet it ends here with "not found" instead of the ACL
  // refusal.
  const auto module = nom.substr(kPrefixe.size(), nom.find('|') - kPrefixe.size());
  if (std::find(kModulesAbsents.begin(), kModulesAbsents.end(), module) != kModulesAbsents.end()) {
    return Resultat<void>::echec("plugin " + std::string(module) + " not found");
  }
  return autoriser_portee(*commande, arguments);
}

}  // namespace vestrio
