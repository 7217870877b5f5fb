#include "mail/trousseau_mail.hpp"

#include "lib/ecrire_atomiquement.hpp"
#include "lib/possede_glib.hpp"
#include "lib/reponse_commande.hpp"

#include <libsecret/secret.h>

#include <fstream>
#include <mutex>
#include <sstream>

namespace vestrio {

namespace {

constexpr const char* kService = "Brenmoor mail";

const SecretSchema* schema_trousseau() {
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

std::mutex verrou_fichier;
std::filesystem::path fichier_test;

using SecretG = Possede<gchar, secret_password_free>;

std::string message_erreur(const ErreurG& erreur) {
  return erreur && erreur->message ? erreur->message : "erreur inconnue";
}

Json lire_fichier_test() {
  std::ifstream flux(fichier_test, std::ios::binary);
  if (!flux) return Json::object();
  std::stringstream tampon;
  tampon << flux.rdbuf();
  Json json = Json::parse(tampon.str(), nullptr, false);
  return json.is_object() ? json : Json::object();
}

Resultat<void> ecrire_fichier_test(const Json& json) { return ecrire_atomiquement(fichier_test, json.dump(), 0600); }

}  // namespace

void utiliser_trousseau_fichier_pour_tests(const std::filesystem::path& fichier) {
  std::lock_guard garde(verrou_fichier);
  fichier_test = fichier;
}

std::optional<std::string> lire_mot_de_passe(const std::string& utilisateur) {
  {
    std::lock_guard garde(verrou_fichier);
    if (!fichier_test.empty()) {
      Json json = lire_fichier_test();
      auto trouve = json.find(utilisateur);
      if (trouve == json.end() || !trouve->is_string()) return std::nullopt;
      return trouve->get<std::string>();
    }
  }
  GError* brute = nullptr;
  const SecretG secret(secret_password_lookup_sync(schema_trousseau(), nullptr, &brute, "service", kService, "user",
                                                   utilisateur.c_str(), nullptr));
  const ErreurG erreur(brute);
  if (!secret) return std::nullopt;
  return std::string(secret.get());
}

Resultat<void> ecrire_mot_de_passe(const std::string& utilisateur, const std::string& mot_de_passe) {
  {
    std::lock_guard garde(verrou_fichier);
    if (!fichier_test.empty()) {
      Json json = lire_fichier_test();
      json[utilisateur] = mot_de_passe;
      return ecrire_fichier_test(json);
    }
  }
  GError* brute = nullptr;
  std::string libelle = utilisateur + "." + kService;
  gboolean ok =
      secret_password_store_sync(schema_trousseau(), SECRET_COLLECTION_DEFAULT, libelle.c_str(), mot_de_passe.c_str(),
                                 nullptr, &brute, "service", kService, "user", utilisateur.c_str(), nullptr);
  const ErreurG erreur(brute);
  if (!ok || erreur) return Resultat<void>::echec(message_erreur(erreur));
  return Resultat<void>::ok();
}

Resultat<void> effacer_mot_de_passe(const std::string& utilisateur) {
  {
    std::lock_guard garde(verrou_fichier);
    if (!fichier_test.empty()) {
      Json json = lire_fichier_test();
      if (json.erase(utilisateur) == 0) return Resultat<void>::echec("Aucune entrée");
      return ecrire_fichier_test(json);
    }
  }
  GError* brute = nullptr;
  gboolean efface = secret_password_clear_sync(schema_trousseau(), nullptr, &brute, "service", kService, "user",
                                               utilisateur.c_str(), nullptr);
  const ErreurG erreur(brute);
  if (erreur) return Resultat<void>::echec(message_erreur(erreur));
  if (!efface) return Resultat<void>::echec("Aucune entrée");
  return Resultat<void>::ok();
}

}  // namespace vestrio
