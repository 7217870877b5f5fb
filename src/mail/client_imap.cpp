#include "mail/client_imap.hpp"

#include "lib/utf8.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace vestrio {

namespace {

bool egal_sans_casse(std::string_view x, std::string_view y) {
  return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

// Reads one answer: a line, and for each literal announced at its end, the literal's bytes and
// the rest of the line after it.
EchecFlux lire_reponse(Connexion& connexion, std::string& tout) {
  tout.clear();
  std::string ligne;
  for (;;) {
    if (auto faute = lire_ligne(connexion, ligne)) return faute;
    tout += ligne;
    if (ligne.empty() || ligne.back() != '}') return std::nullopt;
    auto ouverture = ligne.rfind('{');
    if (ouverture == std::string::npos) return std::nullopt;
    std::string nombre = ligne.substr(ouverture + 1, ligne.size() - ouverture - 2);
    if (!nombre.empty() && nombre.back() == '+') nombre.pop_back();
    if (nombre.empty() || !std::all_of(nombre.begin(), nombre.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return std::nullopt;
    }
    std::string octets;
    if (auto faute = lire_octets(connexion, std::stoull(nombre), octets)) return faute;
    tout += "\r\n";
    tout += octets;
  }
}

std::string texte_faute(const FauteFlux& faute) { return faute.texte; }

struct Analyseur {
  std::string_view texte;
  std::size_t position = 0;
  std::string faute;

  void blancs() {
    while (position < texte.size() && texte[position] == ' ') ++position;
  }

  bool valeur(ValeurImap& sortie) {
    blancs();
    if (position >= texte.size()) return echouer("end of answer");
    char c = texte[position];
    if (c == '(') {
      ++position;
      sortie.genre = ValeurImap::Genre::Liste;
      for (;;) {
        blancs();
        if (position >= texte.size()) return echouer("unclosed list");
        if (texte[position] == ')') {
          ++position;
          return true;
        }
        ValeurImap element;
        if (!valeur(element)) return false;
        sortie.elements.push_back(std::move(element));
      }
    }
    if (c == '"') {
      ++position;
      sortie.genre = ValeurImap::Genre::Chaine;
      while (position < texte.size() && texte[position] != '"') {
        if (texte[position] == '\\' && position + 1 < texte.size()) ++position;
        sortie.texte += texte[position++];
      }
      if (position >= texte.size()) return echouer("unclosed string");
      ++position;
      return true;
    }
    if (c == '{') {
      auto fermeture = texte.find('}', position);
      if (fermeture == std::string_view::npos || texte.substr(fermeture + 1, 2) != "\r\n") return echouer("bad literal");
      std::string nombre(texte.substr(position + 1, fermeture - position - 1));
      if (!nombre.empty() && nombre.back() == '+') nombre.pop_back();
      std::size_t taille = 0;
      for (char chiffre : nombre) {
        if (chiffre < '0' || chiffre > '9') return echouer("bad literal");
        taille = taille * 10 + static_cast<std::size_t>(chiffre - '0');
      }
      std::size_t debut = fermeture + 3;
      if (debut + taille > texte.size()) return echouer("short literal");
      sortie.genre = ValeurImap::Genre::Chaine;
      sortie.texte.assign(texte.substr(debut, taille));
      position = debut + taille;
      return true;
    }
    if (c == ')') return echouer("unexpected )");
    std::size_t debut = position;
    int crochets = 0;
    while (position < texte.size()) {
      char d = texte[position];
      if (d == '[') ++crochets;
      else if (d == ']') --crochets;
      else if (crochets == 0 && (d == ' ' || d == '(' || d == ')' || d == '\r')) break;
      ++position;
    }
    sortie.texte.assign(texte.substr(debut, position - debut));
    sortie.genre = egal_sans_casse(sortie.texte, "NIL") ? ValeurImap::Genre::Nil : ValeurImap::Genre::Atome;
    return true;
  }

  bool echouer(std::string raison) {
    faute = "Unable to parse answer: " + raison;
    return false;
  }
};

bool est_statut(std::string_view mot) {
  return egal_sans_casse(mot, "OK") || egal_sans_casse(mot, "NO") || egal_sans_casse(mot, "BAD") ||
         egal_sans_casse(mot, "BYE") || egal_sans_casse(mot, "PREAUTH");
}

// The status word, the optional response code and the human text of "OK [CODE] text".
struct Statut {
  std::string mot;
  std::string code;
  std::string texte;
};

Statut lire_statut(std::string_view reste) {
  Statut statut;
  auto espace = reste.find(' ');
  statut.mot.assign(reste.substr(0, espace));
  if (espace == std::string_view::npos) return statut;
  reste.remove_prefix(espace + 1);
  if (!reste.empty() && reste.front() == '[') {
    auto fin = reste.find(']');
    if (fin != std::string_view::npos) {
      statut.code.assign(reste.substr(0, fin + 1));
      reste.remove_prefix(fin + 1);
      if (!reste.empty() && reste.front() == ' ') reste.remove_prefix(1);
    }
  }
  // Server texts end up in answers to the page: they must be valid UTF-8.
  statut.texte = utf8_avec_remplacement(reste);
  return statut;
}

Resultat<LigneImap> ligne_non_etiquetee(std::string_view reste) {
  LigneImap ligne;
  auto espace = reste.find(' ');
  std::string_view premier = reste.substr(0, espace);
  if (est_statut(premier)) {
    Statut statut = lire_statut(reste);
    ligne.valeurs.push_back({ValeurImap::Genre::Atome, statut.mot, {}});
    if (!statut.code.empty()) ligne.valeurs.push_back({ValeurImap::Genre::Atome, statut.code, {}});
    ligne.valeurs.push_back({ValeurImap::Genre::Chaine, statut.texte, {}});
    return Resultat<LigneImap>::ok(std::move(ligne));
  }
  auto valeurs = analyser_valeurs(reste);
  if (!valeurs) return Resultat<LigneImap>::echec(valeurs.erreur);
  ligne.valeurs = std::move(*valeurs);
  return Resultat<LigneImap>::ok(std::move(ligne));
}

}  // namespace

bool ValeurImap::est(std::string_view atome) const { return genre == Genre::Atome && egal_sans_casse(texte, atome); }

std::string_view ValeurImap::chaine() const {
  return genre == Genre::Atome || genre == Genre::Chaine ? std::string_view(texte) : std::string_view();
}

Resultat<std::vector<ValeurImap>> analyser_valeurs(std::string_view texte) {
  Analyseur analyseur{texte, 0, {}};
  std::vector<ValeurImap> valeurs;
  for (;;) {
    analyseur.blancs();
    if (analyseur.position >= texte.size()) break;
    ValeurImap valeur;
    if (!analyseur.valeur(valeur)) return Resultat<std::vector<ValeurImap>>::echec(analyseur.faute);
    valeurs.push_back(std::move(valeur));
  }
  return Resultat<std::vector<ValeurImap>>::ok(std::move(valeurs));
}

Resultat<std::string> chaine_imap(std::string_view texte) {
  if (texte.find_first_of("\r\n") != std::string_view::npos) {
    return Resultat<std::string>::echec("Validate Error: a line break cannot be sent in a quoted string");
  }
  std::string sortie = "\"";
  for (char c : texte) {
    if (c == '\\' || c == '"') sortie += '\\';
    sortie += c;
  }
  sortie += '"';
  return Resultat<std::string>::ok(std::move(sortie));
}

Echec lire_accueil(SessionImap& session) {
  std::string tout;
  if (auto faute = lire_reponse(*session.connexion, tout)) return texte_faute(*faute);
  if (!tout.starts_with("* ")) return std::string("Unable to parse greeting");
  Statut statut = lire_statut(std::string_view(tout).substr(2));
  if (egal_sans_casse(statut.mot, "OK") || egal_sans_casse(statut.mot, "PREAUTH")) return std::nullopt;
  if (egal_sans_casse(statut.mot, "BYE")) return "Connection Lost";
  return "Unable to parse greeting";
}

Resultat<std::vector<LigneImap>> executer_imap(SessionImap& session, const CommandeImap& commande) {
  using R = Resultat<std::vector<LigneImap>>;
  Connexion& connexion = *session.connexion;
  char etiquette[16];
  std::snprintf(etiquette, sizeof(etiquette), "A%04u", ++session.numero);
  std::vector<LigneImap> lignes;
  std::string tout;
  std::string envoi = std::string(etiquette) + " " + (commande.empty() ? std::string() : commande[0]);
  for (std::size_t i = 1; i < commande.size(); i += 2) {
    envoi += "{" + std::to_string(commande[i].size()) + "}\r\n";
    if (auto faute = ecrire(connexion, envoi)) return R::echec(texte_faute(*faute));
    // A literal goes only after the server's invitation to send it.
    for (;;) {
      if (auto faute = lire_reponse(connexion, tout)) return R::echec(texte_faute(*faute));
      if (tout.starts_with("+")) break;
      if (tout.starts_with("* ")) {
        if (auto ligne = ligne_non_etiquetee(std::string_view(tout).substr(2))) lignes.push_back(std::move(*ligne));
        continue;
      }
      auto espace = tout.find(' ');
      Statut statut = lire_statut(espace == std::string::npos ? std::string_view() : std::string_view(tout).substr(espace + 1));
      if (egal_sans_casse(statut.mot, "NO")) return R::echec("No Response: " + statut.texte);
      return R::echec("Bad Response: " + statut.texte);
    }
    envoi = commande[i];
    if (i + 1 < commande.size()) envoi += commande[i + 1];
  }
  envoi += "\r\n";
  if (auto faute = ecrire(connexion, envoi)) return R::echec(texte_faute(*faute));
  for (;;) {
    if (auto faute = lire_reponse(connexion, tout)) return R::echec(texte_faute(*faute));
    if (tout.starts_with("* ")) {
      auto ligne = ligne_non_etiquetee(std::string_view(tout).substr(2));
      if (!ligne) return R::echec(ligne.erreur);
      lignes.push_back(std::move(*ligne));
      continue;
    }
    if (tout.starts_with("+")) continue;
    if (!tout.starts_with(etiquette) || tout.size() <= std::string_view(etiquette).size() ||
        tout[std::string_view(etiquette).size()] != ' ') {
      continue;
    }
    Statut statut = lire_statut(std::string_view(tout).substr(std::string_view(etiquette).size() + 1));
    if (egal_sans_casse(statut.mot, "OK")) return R::ok(std::move(lignes));
    if (egal_sans_casse(statut.mot, "NO")) return R::echec("No Response: " + statut.texte);
    if (egal_sans_casse(statut.mot, "BAD")) return R::echec("Bad Response: " + statut.texte);
    return R::echec("Unable to parse status response");
  }
}

}  // namespace vestrio
