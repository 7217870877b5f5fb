#include "mail/decoupage_mime.hpp"

#include "mail/entetes_mime.hpp"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vestrio {

namespace {

constexpr std::size_t kAucun = std::string::npos;

struct Ligne {
  std::string_view texte;  // without its line break
  std::size_t suite;       // where the next line starts
};

Ligne ligne_a(std::string_view octets, std::size_t position) {
  std::size_t saut = octets.find('\n', position);
  std::size_t fin = saut == std::string_view::npos ? octets.size() : saut;
  std::string_view texte = octets.substr(position, fin - position);
  if (!texte.empty() && texte.back() == '\r') texte.remove_suffix(1);
  return {texte, saut == std::string_view::npos ? octets.size() : saut + 1};
}

bool blanche(std::string_view ligne) { return ligne.find_first_not_of(" \t") == std::string_view::npos; }

PartieMime::Genre genre_de(const std::string& type, const std::string& sous_type) {
  using G = PartieMime::Genre;
  if (type == "text" && sous_type == "plain") return G::Texte;
  if (type == "text" && sous_type == "html") return G::Html;
  if (type == "text") return G::AutreTexte;
  if (type == "image" || type == "audio" || type == "video") return G::Media;
  if (type == "message" && (sous_type == "rfc822" || sous_type == "global")) return G::Message;
  if (type == "multipart") return G::Conteneur;
  return G::Autre;
}

// An open multipart: the part it is, its boundary, and the child being read in it.
struct Niveau {
  std::size_t partie;
  std::string limite;
  bool digest;
  bool fermee = false;                // past its closing delimiter
  std::size_t debut_enfant = kAucun;  // where the current child starts; none in the preamble
  std::optional<std::size_t> enfant;  // that child's number, once a line of it shows it exists
};

struct Delimiteur {
  std::size_t niveau;
  bool finale;
};

struct Decoupeur {
  MessageMime& message;
  std::string_view octets;
  std::vector<Niveau> niveaux;
  // Each boundary of an open multipart, with the outermost level using it.
  std::unordered_map<std::string, std::size_t> limites;

  // A delimiter line is "--", an open boundary exactly, then blanks; the closing one has "--"
  // after the boundary. When two open levels could claim the line, the outer one takes it.
  std::optional<Delimiteur> delimiteur(std::string_view ligne) const {
    if (limites.empty() || !ligne.starts_with("--")) return std::nullopt;
    std::string_view reste = ligne.substr(2);
    auto dernier = reste.find_last_not_of(" \t");
    reste = dernier == std::string_view::npos ? std::string_view() : reste.substr(0, dernier + 1);
    std::optional<Delimiteur> trouve;
    const auto essayer = [&](std::string_view limite, bool finale) {
      auto niveau = limites.find(std::string(limite));
      if (niveau == limites.end() || niveaux[niveau->second].fermee) return;
      if (!trouve || niveau->second < trouve->niveau) trouve = Delimiteur{niveau->second, finale};
    };
    essayer(reste, false);
    if (reste.ends_with("--")) essayer(reste.substr(0, reste.size() - 2), true);
    return trouve;
  }

  // Where a part that starts at `debut` ends when the line at `position` ends it: the line break
  // before a delimiter belongs to the delimiter.
  std::size_t fin_avant(std::size_t position, std::size_t debut, bool sur_delimiteur) const {
    if (!sur_delimiteur) return position;
    if (position > debut && octets[position - 1] == '\n') --position;
    if (position > debut && octets[position - 1] == '\r') --position;
    return position;
  }

  // Reads the headers of the part starting at `debut`, adds it, and opens a level when it is a
  // multipart; gives where the reading of lines goes on.
  std::size_t ouvrir_partie(std::size_t debut, bool dans_digest) {
    PartieMime p;
    p.debut = debut;
    p.debut_corps = octets.size();
    std::size_t reprise = octets.size();
    for (std::size_t position = debut; position < octets.size();) {
      Ligne ligne = ligne_a(octets, position);
      if (ligne.texte.empty()) {
        p.debut_corps = reprise = ligne.suite;
        break;
      }
      if (delimiteur(ligne.texte)) {
        p.debut_corps = fin_avant(position, debut, true);
        reprise = position;
        break;
      }
      position = ligne.suite;
    }
    p.fin = octets.size();
    auto type = chercher_entete(octets.substr(debut, p.debut_corps - debut), "Content-Type");
    if (type) {
      std::string essentiel = valeur_principale(*type);
      auto barre = essentiel.find('/');
      p.type = sans_blancs(essentiel.substr(0, barre));
      p.sous_type = barre == std::string::npos ? std::string() : sans_blancs(essentiel.substr(barre + 1));
      p.type_present = !p.type.empty();
    }
    if (p.type_present)
      p.genre = genre_de(p.type, p.sous_type);
    else
      p.genre = dans_digest ? PartieMime::Genre::Message : PartieMime::Genre::Texte;
    const std::size_t numero = message.parties.size();
    if (p.genre == PartieMime::Genre::Conteneur) {
      std::string limite = parametre_entete(type, "boundary", false).value_or("");
      if (limite.empty() || niveaux.size() >= kProfondeurMaximale) {
        p.genre = PartieMime::Genre::Autre;
      } else {
        limites.try_emplace(limite, niveaux.size());
        niveaux.push_back(Niveau{numero, std::move(limite), p.sous_type == "digest", false, kAucun, std::nullopt});
      }
    }
    message.parties.push_back(std::move(p));
    return reprise;
  }

  void terminer_enfant(const Niveau& niveau, std::size_t position, bool sur_delimiteur) {
    if (!niveau.enfant) return;
    PartieMime& enfant = message.parties[*niveau.enfant];
    enfant.fin = fin_avant(position, enfant.debut, sur_delimiteur);
    if (enfant.debut_corps > enfant.fin) enfant.debut_corps = enfant.fin;
  }

  // Ends, at `position`, every level deeper than `garde` and the child open in `garde`.
  void terminer(std::size_t garde, std::size_t position, bool sur_delimiteur) {
    while (niveaux.size() > garde + 1) {
      const Niveau& dernier = niveaux.back();
      terminer_enfant(dernier, position, sur_delimiteur);
      auto limite = limites.find(dernier.limite);
      if (limite != limites.end() && limite->second == niveaux.size() - 1) limites.erase(limite);
      niveaux.pop_back();
    }
    terminer_enfant(niveaux[garde], position, sur_delimiteur);
  }

  void decouper() {
    std::size_t position = ouvrir_partie(0, false);
    if (niveaux.empty()) return;
    while (position < octets.size()) {
      Ligne ligne = ligne_a(octets, position);
      if (auto trouve = delimiteur(ligne.texte)) {
        terminer(trouve->niveau, position, true);
        Niveau& niveau = niveaux[trouve->niveau];
        niveau.fermee = trouve->finale;
        niveau.debut_enfant = trouve->finale ? kAucun : ligne.suite;
        niveau.enfant.reset();
        position = ligne.suite;
        continue;
      }
      // A child is a part once a line of it holds something: repeated delimiters, or blank
      // lines between two, make no part.
      if (niveaux.back().debut_enfant != kAucun && !niveaux.back().enfant && !blanche(ligne.texte)) {
        Niveau& niveau = niveaux.back();
        const std::size_t numero = message.parties.size();
        niveau.enfant = numero;
        message.parties[niveau.partie].enfants.push_back(numero);
        position = ouvrir_partie(niveau.debut_enfant, niveau.digest);
        continue;
      }
      position = ligne.suite;
    }
    terminer(0, octets.size(), false);
  }
};

}  // namespace

void decouper_parties(MessageMime& message) {
  Decoupeur decoupeur{message, message.octets, {}, {}};
  decoupeur.decouper();
}

}  // namespace vestrio
