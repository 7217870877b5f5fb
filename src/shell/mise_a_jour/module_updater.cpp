/*
 * Runs the updater's commands on a worker and answers each with one response. A check asks the
 * endpoints for a manifest and keeps a newer offer in a process-wide registry under a number, the
 * rid. A download looks the offer up by that rid, fetches the package, verifies its signature and
 * only then stores it beside the offer. An install writes the stored bytes over the executable, so
 * it needs a check and a download before it, in the same run; download_and_install does the last
 * two steps in one call.
 */
#include "shell/mise_a_jour/module_updater.hpp"

#include "lib/runtime.hpp"
#include "reseau/obtenir_https.hpp"
#include "shell/mise_a_jour/installer_executable.hpp"
#include "shell/mise_a_jour/manifeste.hpp"
#include "shell/mise_a_jour/minisign.hpp"

#include <map>
#include <memory>
#include <mutex>

namespace vestrio {
namespace {

// The size limits handed to obtenir_https: 1 << 20 is 1,048,576 for a manifest, and 512 << 20 is
// 536,870,912 for a package.
constexpr std::uint64_t kTailleMaxManifeste = 1 << 20;
constexpr std::uint64_t kTailleMaxPaquet = std::uint64_t{512} << 20;

// The updates offered by a check, by their number, with the verified package once downloaded.
struct MiseAJourRetenue {
  MiseAJourDisponible offre;
  // Null until a download has passed verification; install relies on that and does not check the
  // signature again.
  std::shared_ptr<const Octets> paquet;
};

// `verrou` guards both the counter and the map, since commands can run on different workers. Go
// through retenir, retenue and garder_paquet, which take the lock, rather than touching the fields
// directly.
struct Registre {
  std::mutex verrou;
  std::uint64_t dernier = 0;
  std::map<std::uint64_t, MiseAJourRetenue> retenues;
};

Registre& registre() {
  static Registre instance;
  return instance;
}

std::uint64_t retenir(MiseAJourDisponible offre) {
  std::lock_guard verrou(registre().verrou);
  // Incrementing before use makes the first rid 1, and numbers are not reused during the run.
  const auto rid = ++registre().dernier;
  registre().retenues.emplace(rid, MiseAJourRetenue{std::move(offre), nullptr});
  return rid;
}

// Returns a copy, so the lock is not held during a long download and the caller needs no reference
// into the map. The package bytes themselves are shared, not copied.
std::optional<MiseAJourRetenue> retenue(std::uint64_t rid) {
  std::lock_guard verrou(registre().verrou);
  const auto trouvee = registre().retenues.find(rid);
  if (trouvee == registre().retenues.end()) return std::nullopt;
  return trouvee->second;
}

void garder_paquet(std::uint64_t rid, std::shared_ptr<const Octets> paquet) {
  std::lock_guard verrou(registre().verrou);
  if (auto trouvee = registre().retenues.find(rid); trouvee != registre().retenues.end()) {
    trouvee->second.paquet = std::move(paquet);
  }
}

Json optionnel(const std::optional<std::string>& texte) { return texte ? Json(*texte) : Json(nullptr); }

// Endpoints are tried in order until one gives a definite answer: an offer, a 204, or a valid
// manifest that is not newer. The last two end the loop with null, without asking the remaining
// endpoints. Each failure overwrites the previous one, so if all fail the page sees only the last
// reason.
ReponseCommande verifier(const ReglagesUpdater& reglages) {
  if (reglages.endpoints.empty()) return ReponseCommande::echec("Aucune adresse de mise à jour n'est configurée.");
  std::string derniere_erreur;
  for (const auto& endpoint : reglages.endpoints) {
    const auto reponse = obtenir_https(endpoint, {reglages.fichier_ac, kTailleMaxManifeste, {}, {}});
    if (!reponse) {
      derniere_erreur = reponse.erreur;
      continue;
    }
    if (reponse->statut == 204) return ReponseCommande::ok(nullptr);
    if (reponse->statut < 200 || reponse->statut >= 300) {
      derniere_erreur = "Le serveur de mise à jour a répondu " + std::to_string(reponse->statut) + ".";
      continue;
    }
    // With exceptions turned off, invalid JSON comes back as a discarded value, which lets the
    // loop go on to the next endpoint.
    const auto manifeste = Json::parse(reponse->corps.begin(), reponse->corps.end(), nullptr, false);
    if (manifeste.is_discarded()) {
      derniere_erreur = "Le manifeste de mise à jour n'est pas du JSON valide.";
      continue;
    }
    auto lecture = lire_manifeste(manifeste, reglages.version_courante, reglages.plateforme);
    if (!lecture) {
      derniere_erreur = lecture.erreur;
      continue;
    }
    if (!*lecture) return ReponseCommande::ok(nullptr);
    const auto& offre = **lecture;
    // `offre` refers into `lecture`, so its fields are copied into the answer before the offer is
    // moved into the registry. That is why the rid starts as 0 and is filled in last.
    Json reponse_check = {{"rid", 0},
                          {"currentVersion", reglages.version_courante},
                          {"version", offre.version},
                          {"date", optionnel(offre.date)},
                          {"body", optionnel(offre.notes)},
                          {"rawJson", offre.brut}};
    reponse_check["rid"] = retenir(std::move(**lecture));
    return ReponseCommande::ok(std::move(reponse_check));
  }
  return ReponseCommande::echec(derniere_erreur);
}

// Accepts whole numbers only: 3 passes, while 3.0, "3" and -1 give nullopt. JSON integers may be
// stored signed or unsigned, so the signed case is tested for a negative value before the
// conversion.
std::optional<std::uint64_t> numero(const Json& arguments) {
  if (!arguments.is_object() || !arguments.contains("rid") || !arguments["rid"].is_number_integer()) {
    return std::nullopt;
  }
  const auto& rid = arguments["rid"];
  if (rid.is_number_unsigned()) return rid.get<std::uint64_t>();
  const auto valeur = rid.get<std::int64_t>();
  return valeur >= 0 ? std::optional<std::uint64_t>(valeur) : std::nullopt;
}

// The package downloaded and checked against its signature.
Resultat<std::shared_ptr<const Octets>> telecharger(const ReglagesUpdater& reglages, std::uint64_t rid,
                                                    const PoigneeApplication& application) {
  using R = Resultat<std::shared_ptr<const Octets>>;
  const auto mise_a_jour = retenue(rid);
  if (!mise_a_jour) return R::echec("Aucune mise à jour n'a été trouvée sous ce numéro.");
  const auto emettre = [&](Json charge) {
    // The callback may be empty, in which case progress is dropped and the download goes on.
    if (application.emettre) application.emettre(kEvenementProgressionMiseAJour, charge);
  };
  OptionsHttps options{reglages.fichier_ac, kTailleMaxPaquet, {}, {}};
  options.au_debut = [&](std::optional<std::uint64_t> total) {
    emettre({{"rid", rid}, {"event", "Started"}, {"data", {{"contentLength", total ? Json(*total) : Json(nullptr)}}}});
  };
  options.a_chaque_morceau = [&](std::size_t taille) {
    emettre({{"rid", rid}, {"event", "Progress"}, {"data", {{"chunkLength", taille}}}});
  };
  auto reponse = obtenir_https(mise_a_jour->offre.url, options);
  if (!reponse) return R::echec(reponse.erreur);
  if (reponse->statut < 200 || reponse->statut >= 300) {
    return R::echec("Le serveur de mise à jour a répondu " + std::to_string(reponse->statut) + ".");
  }
  // Verification comes before the "Finished" event and before garder_paquet, so unverified bytes
  // never reach the registry or install. A failed download may therefore have sent "Started" and
  // "Progress" without a "Finished".
  if (auto verification = verifier_signature(reponse->corps, mise_a_jour->offre.signature, reglages.cle_publique);
      !verification) {
    return R::echec(verification.erreur);
  }
  emettre({{"rid", rid}, {"event", "Finished"}});
  // The body is moved only once verified, which avoids a second copy of a large package. The
  // registry and the caller then share the same read-only bytes.
  auto paquet = std::make_shared<const Octets>(std::move(reponse->corps));
  garder_paquet(rid, paquet);
  return R::ok(std::move(paquet));
}

ReponseCommande installer(const ReglagesUpdater& reglages, const std::shared_ptr<const Octets>& paquet) {
  if (!paquet) return ReponseCommande::echec("La mise à jour n'a pas encore été téléchargée.");
  if (auto installation = remplacer_executable(*paquet, reglages.executable); !installation) {
    return ReponseCommande::echec(installation.erreur);
  }
  return ReponseCommande::ok(nullptr);
}

ReponseCommande executer(const std::string& commande, const Json& arguments, const ReglagesUpdater& reglages,
                         const PoigneeApplication& application) {
  if (commande == "check") return verifier(reglages);
  const auto rid = numero(arguments);
  // The name is tested before the rid, so an unknown command is reported as such even when its
  // arguments are also wrong.
  if (commande != "download" && commande != "install" && commande != "download_and_install") {
    return ReponseCommande::echec("Commande inconnue du module updater : " + commande);
  }
  if (!rid) return ReponseCommande::echec("Le numéro de la mise à jour (rid) manque.");
  if (commande == "install") {
    const auto mise_a_jour = retenue(*rid);
    if (!mise_a_jour) return ReponseCommande::echec("Aucune mise à jour n'a été trouvée sous ce numéro.");
    return installer(reglages, mise_a_jour->paquet);
  }
  auto telechargement = telecharger(reglages, *rid, application);
  if (!telechargement) return ReponseCommande::echec(telechargement.erreur);
  if (commande == "download") return ReponseCommande::ok(nullptr);
  // Uses the pointer just returned instead of looking the rid up again, so the bytes installed are
  // those this call verified.
  return installer(reglages, *telechargement);
}

}  // namespace

ReglagesUpdater reglages_updater(const Configuration& configuration) {
  // Filled by position: the order must follow the fields of ReglagesUpdater. Several are plain
  // strings, so swapping two would still compile.
  return {configuration.mise_a_jour.endpoints,
          configuration.mise_a_jour.pubkey,
          configuration.identite.version,
          configuration.mise_a_jour.fichier_ac,
          executable_courant(),
          std::string(plateforme_courante())};
}

void appeler_updater(AppelModule appel, const Configuration& configuration) {
  appeler_updater(std::move(appel), reglages_updater(configuration));
}

void appeler_updater(AppelModule appel, ReglagesUpdater reglages) {
  // The closure owns the call and the settings, because the work may outlive this function and its
  // parameters.
  lancer_bloquant([appel = std::move(appel), reglages = std::move(reglages)] {
    appel.repondeur.repondre(executer(appel.commande, appel.arguments, reglages, appel.application));
  });
}

}  // namespace vestrio
