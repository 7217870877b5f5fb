/*
 * Turns a mailbox key into its stored account. The key is checked and made into a file name, the
 * file's text is parsed strictly into seven fields, and the password is fetched from the
 * credential store under a name built from the key and the address. Listing reads the same files
 * but needs no password, and skips those it cannot read or parse, where loading a single account
 * reports the failure.
 */
#include "mail/compte_mail.hpp"

#include "lib/creer_dossiers.hpp"
#include "lib/dossiers.hpp"
#include "lib/utf8.hpp"
#include "mail/trousseau_mail.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <sstream>

namespace vestrio {

namespace {

// The order matters: lire_compte's two pointer tables follow it index by index, and so do the
// elements of an account written as an array.
constexpr const char* kChamps[] = {"email", "nom", "utilisateur", "imap_hote", "imap_port", "smtp_hote", "smtp_port"};

std::string position_fin(const std::string& texte) {
  std::size_t ligne = 1;
  std::size_t colonne = 0;
  for (char c : texte) {
    if (c == '\n') {
      ++ligne;
      colonne = 0;
    } else {
      ++colonne;
    }
  }
  return " at line " + std::to_string(ligne) + " column " + std::to_string(colonne);
}

// Strings are dumped as JSON, so their quotes and escapes show in the message. What passes every
// test is an object.
std::string decrire(const Json& valeur) {
  if (valeur.is_null()) return "null";
  if (valeur.is_boolean()) return std::string("boolean `") + (valeur.get<bool>() ? "true" : "false") + "`";
  if (valeur.is_number_integer()) return "integer `" + valeur.dump() + "`";
  if (valeur.is_number_float()) return "floating point `" + valeur.dump() + "`";
  if (valeur.is_string()) return "string " + valeur.dump();
  if (valeur.is_array()) return "sequence";
  return "map";
}

Resultat<void> lire_champ(const Json& valeur, std::string& sortie) {
  if (!valeur.is_string()) return Resultat<void>::echec("invalid type: " + decrire(valeur) + ", expected a string");
  sortie = valeur.get<std::string>();
  return Resultat<void>::ok();
}

// The parser stores non-negative integers as unsigned, so -1 and 70000 are an "invalid value",
// while 993.0 or a quoted "993" is an "invalid type".
Resultat<void> lire_champ(const Json& valeur, std::uint16_t& sortie) {
  if (valeur.is_number_unsigned() && valeur.get<std::uint64_t>() <= 65535) {
    sortie = static_cast<std::uint16_t>(valeur.get<std::uint64_t>());
    return Resultat<void>::ok();
  }
  if (valeur.is_number_integer()) return Resultat<void>::echec("invalid value: " + decrire(valeur) + ", expected u16");
  return Resultat<void>::echec("invalid type: " + decrire(valeur) + ", expected u16");
}

// Takes an object by field name or an array by position. At each index exactly one of the two
// tables holds a pointer, which picks the text or the port reader. Unknown keys are ignored; a
// short array fails at its first missing element, a long one only after all seven are read. On
// failure, compte may be partly filled.
Resultat<void> lire_compte(const Json& json, Compte& compte) {
  std::string* textes[] = {&compte.email,     &compte.nom, &compte.utilisateur, &compte.imap_hote, nullptr,
                           &compte.smtp_hote, nullptr};
  std::uint16_t* ports[] = {nullptr, nullptr, nullptr, nullptr, &compte.imap_port, nullptr, &compte.smtp_port};
  for (std::size_t i = 0; i < 7; ++i) {
    const Json* valeur = nullptr;
    if (json.is_array()) {
      if (i >= json.size())
        return Resultat<void>::echec("invalid length " + std::to_string(json.size()) +
                                     ", expected struct Compte with 7 elements");
      valeur = &json[i];
    } else {
      auto trouve = json.find(kChamps[i]);
      if (trouve == json.end()) return Resultat<void>::echec(std::string("missing field `") + kChamps[i] + "`");
      valeur = &*trouve;
    }
    auto faute = textes[i] ? lire_champ(*valeur, *textes[i]) : lire_champ(*valeur, *ports[i]);
    if (!faute) return faute;
  }
  if (json.is_array() && json.size() > 7) return Resultat<void>::echec("trailing characters");
  return Resultat<void>::ok();
}

// False covers a file that does not open, a read error and text that is not valid UTF-8; callers
// cannot tell which.
bool lire_fichier(const std::filesystem::path& chemin, std::string& texte) {
  std::ifstream flux(chemin, std::ios::binary);
  if (!flux) return false;
  std::ostringstream tampon;
  tampon << flux.rdbuf();
  if (flux.bad()) return false;
  texte = tampon.str();
  return est_utf8_valide(texte);
}

}  // namespace

Resultat<void> verifier_cle_mail(std::string_view cle) {
  // The explicit length 4 keeps the NUL in the set, where a plain literal would stop before it.
  // Without separators or dots, a key cannot lead outside the folder its file is put in.
  if (cle.empty() || cle.find_first_of(std::string_view("\\/.\0", 4)) != std::string_view::npos)
    return Resultat<void>::echec("Entreprise invalide");
  return Resultat<void>::ok();
}

// "firme~3" gives 3 and "firme~+4~x" gives 4, while "firme" and "firme~b2" give 1. A written zero
// stays 0 and so sorts before the unnumbered key.
std::uint32_t numero_compte(std::string_view cle) {
  auto tilde = cle.find('~');
  if (tilde == std::string_view::npos) return 1;
  auto partie = cle.substr(tilde + 1);
  partie = partie.substr(0, partie.find('~'));
  if (!partie.empty() && partie.front() == '+') partie.remove_prefix(1);
  if (partie.empty()) return 1;
  std::uint64_t nombre = 0;
  for (char c : partie) {
    if (c < '0' || c > '9') return 1;
    nombre = nombre * 10 + static_cast<std::uint64_t>(c - '0');
    // Tested after each digit, so the 64-bit number cannot overflow however long the text is;
    // 4294967296 is one too many and gives 1.
    if (nombre > std::numeric_limits<std::uint32_t>::max()) return 1;
  }
  return static_cast<std::uint32_t>(nombre);
}

Resultat<std::filesystem::path> chemin_compte_mail(std::string_view cle) {
  // The key is checked before the folder is created, so a refused key leaves nothing on disk. The
  // key "firme~2" gives "mail-firme~2.json".
  if (auto faute = verifier_cle_mail(cle); !faute) return Resultat<std::filesystem::path>::echec(faute.erreur);
  auto dossier = dossier_donnees_application();
  if (!dossier) return Resultat<std::filesystem::path>::echec("Dossier de données de l'application introuvable");
  if (auto creation = creer_dossiers(*dossier); !creation)
    return Resultat<std::filesystem::path>::echec(creation.erreur);
  return Resultat<std::filesystem::path>::ok(*dossier / ("mail-" + std::string(cle) + ".json"));
}

std::string compte_en_fichier(const Compte& compte) { return compte_json(compte).dump(2); }

Resultat<Compte> compte_depuis_texte(const std::string& texte) {
  // The last occurrence of a key would silently win: a key given twice is a fault of the file.
  std::vector<std::set<std::string>> cles;
  std::string doublon;
  Json json;
  try {
    json = Json::parse(texte, [&](int profondeur, Json::parse_event_t evenement, Json& valeur) {
      // The depth is 0 when the root object opens and 1 for its keys, so cles[1] holds the root's
      // keys. The size never drops below 2, so a nested object opening does not lose that set;
      // keys inside nested objects are not compared.
      if (evenement == Json::parse_event_t::object_start) cles.resize(static_cast<std::size_t>(profondeur) + 2);
      if (evenement == Json::parse_event_t::key && profondeur == 1 && doublon.empty()) {
        if (cles.size() < 2) cles.resize(2);
        if (!cles[1].insert(valeur.get<std::string>()).second) doublon = valeur.get<std::string>();
      }
      return true;
    });
  } catch (const Json::exception& faute) {
    return Resultat<Compte>::echec(faute.what());
  }
  if (!doublon.empty()) return Resultat<Compte>::echec("duplicate field `" + doublon + "`" + position_fin(texte));
  if (!json.is_object() && !json.is_array()) {
    return Resultat<Compte>::echec("invalid type: " + decrire(json) + ", expected struct Compte" + position_fin(texte));
  }
  Compte compte;
  if (auto faute = lire_compte(json, compte); !faute)
    return Resultat<Compte>::echec(faute.erreur + position_fin(texte));
  return Resultat<Compte>::ok(std::move(compte));
}

// Storing, reading and erasing a password must all build this same name. Two keys that share an
// address still keep separate entries.
std::string utilisateur_trousseau(std::string_view cle, std::string_view email) {
  return std::string(cle) + ":" + std::string(email);
}

Resultat<CompteCharge> charger_compte(std::string_view cle) {
  auto chemin = chemin_compte_mail(cle);
  if (!chemin) return Resultat<CompteCharge>::echec(chemin.erreur);
  std::string texte;
  // A missing, unreadable or non-UTF-8 file counts as no mailbox connected; a file that reads but
  // does not parse gives the parser's own text below.
  if (!lire_fichier(*chemin, texte)) return Resultat<CompteCharge>::echec("Aucune boîte mail branchée.");
  auto compte = compte_depuis_texte(texte);
  if (!compte) return Resultat<CompteCharge>::echec(compte.erreur);
  auto mot_de_passe = lire_mot_de_passe(utilisateur_trousseau(cle, compte->email));
  if (!mot_de_passe) return Resultat<CompteCharge>::echec(mot_de_passe.erreur);
  // The store answered but holds no such entry, unlike the failure just above.
  if (!*mot_de_passe)
    return Resultat<CompteCharge>::echec("Mot de passe introuvable dans le trousseau : rebranche la boîte mail.");
  return Resultat<CompteCharge>::ok({std::move(*compte), std::move(**mot_de_passe)});
}

std::vector<CompteBranche> lister_comptes_mail(std::string_view slug) {
  std::vector<CompteBranche> comptes;
  auto dossier = dossier_donnees_application();
  if (!dossier) return comptes;
  std::error_code erreur;
  std::filesystem::directory_iterator entree(*dossier, erreur);
  if (erreur) return comptes;
  // The "~" lets "firme" take "firme~2" but not "firme2", which is another firm.
  const std::string prefixe = std::string(slug) + "~";
  for (; entree != std::filesystem::directory_iterator(); entree.increment(erreur)) {
    if (erreur) break;
    std::string nom = utf8_avec_remplacement(entree->path().filename().native());
    // "mail-" and ".json" take five characters each, so the length test keeps size() - 10 from
    // wrapping below zero.
    if (nom.size() <= 9 || !nom.starts_with("mail-") || !nom.ends_with(".json")) continue;
    std::string cle = nom.substr(5, nom.size() - 10);
    if (cle != slug && !cle.starts_with(prefixe)) continue;
    std::string texte;
    if (!lire_fichier(entree->path(), texte)) continue;
    auto compte = compte_depuis_texte(texte);
    if (!compte) continue;
    comptes.push_back({std::move(cle), std::move(*compte)});
  }
  // Compared as numbers, "firme~10" comes after "firme~2", which a text order would reverse. Equal
  // numbers keep the order the directory gave.
  std::stable_sort(comptes.begin(), comptes.end(), [](const CompteBranche& x, const CompteBranche& y) {
    return numero_compte(x.cle) < numero_compte(y.cle);
  });
  return comptes;
}

bool garde_copie_envoyee(const Compte& compte) { return compte.imap_hote.find("gmail") == std::string::npos; }

}  // namespace vestrio
