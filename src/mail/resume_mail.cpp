#include "mail/resume_mail.hpp"

#include "lib/utf8.hpp"
#include "mail/lecture_mime.hpp"

#include <charconv>
#include <cstdio>
#include <cstring>

#include <glib.h>

namespace vestrio {

namespace {

std::uint32_t nombre(const ValeurImap* valeur) {
  if (!valeur) return 0;
  std::uint32_t n = 0;
  auto texte = valeur->chaine();
  std::from_chars(texte.data(), texte.data() + texte.size(), n);
  return n;
}

struct AdresseEnveloppe {
  std::string nom;
  std::string adresse;
};

AdresseEnveloppe adresse_enveloppe(const ValeurImap* liste) {
  AdresseEnveloppe sortie;
  if (!liste || liste->genre != ValeurImap::Genre::Liste || liste->elements.empty()) return sortie;
  const ValeurImap& premiere = liste->elements.front();
  if (premiere.genre != ValeurImap::Genre::Liste || premiere.elements.size() < 4) return sortie;
  const auto& champs = premiere.elements;
  std::string boite = utf8_avec_remplacement(champs[2].chaine());
  std::string hote = utf8_avec_remplacement(champs[3].chaine());
  sortie.adresse = hote.empty() ? boite : boite + "@" + hote;
  if (champs[0].genre != ValeurImap::Genre::Nil) sortie.nom = decoder_nom_adresse(champs[0].chaine());
  return sortie;
}

}  // namespace

const ValeurImap* attribut_fetch(const ValeurImap& attributs, std::string_view nom) {
  for (std::size_t i = 0; i + 1 < attributs.elements.size(); i += 2) {
    if (attributs.elements[i].est(nom)) return &attributs.elements[i + 1];
  }
  return nullptr;
}

std::string date_interne_rfc3339(std::string_view texte) {
  static const char* mois[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::string copie(texte);
  int jour = 0, annee = 0, heure = 0, minute = 0, seconde = 0;
  char nom_mois[4] = {};
  char signe = 0;
  int zone = 0;
  int lus = 0;
  if (std::sscanf(copie.c_str(), " %d-%3c-%d %d:%d:%d %c%4d%n", &jour, nom_mois, &annee, &heure, &minute, &seconde, &signe,
                  &zone, &lus) != 8 || (signe != '+' && signe != '-')) {
    return {};
  }
  int numero_mois = 0;
  for (int i = 0; i < 12; ++i) {
    if (g_ascii_strncasecmp(nom_mois, mois[i], 3) == 0) numero_mois = i + 1;
  }
  if (numero_mois == 0 || jour < 1 || jour > 31 || heure > 23 || minute > 59 || seconde > 60) return {};
  char tampon[96];
  std::snprintf(tampon, sizeof(tampon), "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", annee, numero_mois, jour, heure, minute,
                seconde, signe, zone / 100, zone % 100);
  return tampon;
}

Json resume_fetch(const ValeurImap& attributs) {
  Json resume = Json::object();
  const ValeurImap* enveloppe = attribut_fetch(attributs, "ENVELOPE");
  AdresseEnveloppe de;
  AdresseEnveloppe a;
  std::string objet;
  if (enveloppe && enveloppe->genre == ValeurImap::Genre::Liste && enveloppe->elements.size() >= 10) {
    const auto& champs = enveloppe->elements;
    de = adresse_enveloppe(&champs[2]);
    a = adresse_enveloppe(&champs[5]);
    if (champs[1].genre != ValeurImap::Genre::Nil) objet = decoder_texte_entete(champs[1].chaine());
  }
  bool lu = false;
  if (const ValeurImap* drapeaux = attribut_fetch(attributs, "FLAGS")) {
    for (const ValeurImap& drapeau : drapeaux->elements) lu = lu || drapeau.est("\\Seen");
  }
  const ValeurImap* date = attribut_fetch(attributs, "INTERNALDATE");
  resume["uid"] = nombre(attribut_fetch(attributs, "UID"));
  resume["de_nom"] = de.nom;
  resume["de"] = de.adresse;
  resume["a"] = a.adresse;
  resume["objet"] = objet;
  resume["date"] = date ? date_interne_rfc3339(date->chaine()) : std::string();
  resume["lu"] = lu;
  resume["taille"] = nombre(attribut_fetch(attributs, "RFC822.SIZE"));
  return resume;
}

}  // namespace vestrio
