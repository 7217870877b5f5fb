/*
 * Reads, stores and deletes mail passwords in the system keyring through libsecret, or in a JSON
 * file once a test has set one. The three public functions share a shape: under verrou_fichier
 * they check fichier_test and finish there if it is set; otherwise they release the lock and call
 * libsecret through sans_reponse. A call cancelled by that helper gives the kTrousseauMuet
 * message. Items are found by their service and user attributes, so the three calls must pass the
 * same pair.
 */
#include "mail/trousseau_mail.hpp"

#include "lib/ecrire_atomiquement.hpp"
#include "lib/possede_glib.hpp"
#include "lib/reponse_commande.hpp"

#include <libsecret/secret.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>

namespace vestrio {

namespace {

constexpr const char* kService = "Brenmoor mail";

const SecretSchema* schema_trousseau() {
  // Static because a pointer to it is handed out. DONT_MATCH_NAME makes searches compare the
  // attributes and not the schema name; the null name ends the attribute list.
  static const SecretSchema kSchema = {"fr.brenmoor.app.Mail",
                                       SECRET_SCHEMA_DONT_MATCH_NAME,
                                       {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                       0,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr};
  return &kSchema;
}

// Guards fichier_test and the whole read, change and write of the test file, so two threads cannot
// overwrite each other's entries.
std::mutex verrou_fichier;
std::filesystem::path fichier_test;

using SecretG = Possede<gchar, secret_password_free>;

constexpr auto kDelaiTrousseau = std::chrono::seconds(30);
constexpr const char* kTrousseauMuet = "Le trousseau du système ne répond pas : déverrouille-le puis réessaie.";

// Runs one Secret Service call with a cancellable that a watcher cancels when the call has not
// answered within 30 s (a keyring asking a password nobody types); gives whether it was cancelled.
bool sans_reponse(const std::function<void(GCancellable*)>& appel) {
  const ObjetG<GCancellable> annulation(g_cancellable_new());
  std::mutex verrou;
  std::condition_variable fin;
  bool termine = false;
  std::thread veilleur([&] {
    std::unique_lock garde(verrou);
    // The predicate covers spurious wake-ups and a call that ended before the wait began; false
    // means 30 s passed with termine still unset.
    if (!fin.wait_for(garde, kDelaiTrousseau, [&] { return termine; })) g_cancellable_cancel(annulation.get());
  });
  appel(annulation.get());
  {
    std::lock_guard garde(verrou);
    // Set under the lock so the watcher cannot miss it between its check and its wait.
    termine = true;
  }
  fin.notify_one();
  // The watcher uses local variables by reference, so it must end before they go.
  veilleur.join();
  return g_cancellable_is_cancelled(annulation.get());
}

std::string message_erreur(const ErreurG& erreur) {
  return erreur && erreur->message ? erreur->message : "erreur inconnue";
}

Json lire_fichier_test() {
  std::ifstream flux(fichier_test, std::ios::binary);
  if (!flux) return Json::object();
  std::stringstream tampon;
  tampon << flux.rdbuf();
  // With exceptions off, bad JSON gives a discarded value, which is not an object and so reads as
  // empty.
  Json json = Json::parse(tampon.str(), nullptr, false);
  return json.is_object() ? json : Json::object();
}

Resultat<void> ecrire_fichier_test(const Json& json) { return ecrire_atomiquement(fichier_test, json.dump(), 0600); }

}  // namespace

void utiliser_trousseau_fichier_pour_tests(const std::filesystem::path& fichier) {
  std::lock_guard garde(verrou_fichier);
  // An empty path goes back to the system keyring.
  fichier_test = fichier;
}

Resultat<std::optional<std::string>> lire_mot_de_passe(const std::string& utilisateur) {
  using R = Resultat<std::optional<std::string>>;
  {
    // The enclosing braces free the lock before the keyring call, which can block for 30 s.
    std::lock_guard garde(verrou_fichier);
    if (!fichier_test.empty()) {
      Json json = lire_fichier_test();
      auto trouve = json.find(utilisateur);
      if (trouve == json.end() || !trouve->is_string()) return R::ok(std::nullopt);
      return R::ok(trouve->get<std::string>());
    }
  }
  GError* brute = nullptr;
  SecretG secret;
  const bool muet = sans_reponse([&](GCancellable* annulation) {
    secret.reset(secret_password_lookup_sync(schema_trousseau(), annulation, &brute, "service", kService, "user",
                                             utilisateur.c_str(), nullptr));
  });
  // Takes ownership of the error once the call has filled brute, so each return below frees it.
  const ErreurG erreur(brute);
  if (muet) return R::echec(kTrousseauMuet);
  if (!secret) return R::ok(std::nullopt);
  return R::ok(std::string(secret.get()));
}

Resultat<void> ecrire_mot_de_passe(const std::string& utilisateur, const std::string& mot_de_passe) {
  {
    std::lock_guard garde(verrou_fichier);
    if (!fichier_test.empty()) {
      Json json = lire_fichier_test();
      // Adds the user or replaces the earlier password; the other entries are written back as
      // read.
      json[utilisateur] = mot_de_passe;
      return ecrire_fichier_test(json);
    }
  }
  GError* brute = nullptr;
  std::string libelle = utilisateur + "." + kService;
  gboolean ok = FALSE;
  const bool muet = sans_reponse([&](GCancellable* annulation) {
    ok =
        secret_password_store_sync(schema_trousseau(), SECRET_COLLECTION_DEFAULT, libelle.c_str(), mot_de_passe.c_str(),
                                   annulation, &brute, "service", kService, "user", utilisateur.c_str(), nullptr);
  });
  const ErreurG erreur(brute);
  if (muet) return Resultat<void>::echec(kTrousseauMuet);
  if (!ok || erreur) return Resultat<void>::echec(message_erreur(erreur));
  return Resultat<void>::ok();
}

Resultat<void> effacer_mot_de_passe(const std::string& utilisateur) {
  {
    std::lock_guard garde(verrou_fichier);
    if (!fichier_test.empty()) {
      Json json = lire_fichier_test();
      // erase gives the number of entries removed; on 0 the file is not rewritten.
      if (json.erase(utilisateur) == 0) return Resultat<void>::echec("Aucune entrée");
      return ecrire_fichier_test(json);
    }
  }
  GError* brute = nullptr;
  gboolean efface = FALSE;
  const bool muet = sans_reponse([&](GCancellable* annulation) {
    efface = secret_password_clear_sync(schema_trousseau(), annulation, &brute, "service", kService, "user",
                                        utilisateur.c_str(), nullptr);
  });
  const ErreurG erreur(brute);
  if (muet) return Resultat<void>::echec(kTrousseauMuet);
  // The clear call returns FALSE both on an error and when nothing matched, so the error is tested
  // first to tell them apart.
  if (erreur) return Resultat<void>::echec(message_erreur(erreur));
  if (!efface) return Resultat<void>::echec("Aucune entrée");
  return Resultat<void>::ok();
}

}  // namespace vestrio
