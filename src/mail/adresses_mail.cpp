/*
 * Parses raw address headers with GMime and turns them into names and addresses for the rest of
 * the program. Each public function initialises GMime, parses the text into a list it owns, then
 * walks that list with the helpers above. The helpers pass borrowed pointers around and copy texts
 * out as valid UTF-8, so nothing returned depends on the list once it is freed.
 */
#include "mail/adresses_mail.hpp"

#include "mail/gmime_partage.hpp"

namespace vestrio {

namespace {

// The pointer returned belongs to the list and must not outlive it. Empty groups are passed over;
// null means that no address was found.
InternetAddress* premiere_de_liste(InternetAddressList* liste) {
  if (!liste) return nullptr;
  int nombre = internet_address_list_length(liste);
  for (int i = 0; i < nombre; ++i) {
    InternetAddress* adresse = internet_address_list_get_address(liste, i);
    if (INTERNET_ADDRESS_IS_GROUP(adresse)) {
      InternetAddressList* membres = internet_address_group_get_members(INTERNET_ADDRESS_GROUP(adresse));
      if (membres && internet_address_list_length(membres) > 0) return internet_address_list_get_address(membres, 0);
      continue;
    }
    return adresse;
  }
  return nullptr;
}

std::string adresse_de(InternetAddress* adresse) {
  // A group has a name but no address of its own, so it gives an empty text here.
  if (!adresse || !INTERNET_ADDRESS_IS_MAILBOX(adresse)) return {};
  const char* texte = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(adresse));
  return texte ? utf8_avec_remplacement(texte) : std::string();
}

std::string nom_de(InternetAddress* adresse) {
  const char* nom = adresse ? internet_address_get_name(adresse) : nullptr;
  return nom ? utf8_avec_remplacement(nom) : std::string();
}

std::string adresse_affichee(InternetAddress* adresse) {
  std::string nom = nom_de(adresse);
  std::string courriel = adresse_de(adresse);
  if (!nom.empty() && !courriel.empty()) return nom + " <" + courriel + ">";
  return courriel.empty() ? nom : courriel;
}

// Calls itself on groups and appends to the same array, which flattens nested groups in reading
// order. A null list, as for a header that does not parse, adds nothing.
void ajouter_adresses(InternetAddressList* liste, Json& sortie) {
  if (!liste) return;
  int nombre = internet_address_list_length(liste);
  for (int i = 0; i < nombre; ++i) {
    InternetAddress* adresse = internet_address_list_get_address(liste, i);
    if (INTERNET_ADDRESS_IS_GROUP(adresse)) {
      ajouter_adresses(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(adresse)), sortie);
    } else {
      sortie.push_back(adresse_affichee(adresse));
    }
  }
}

}  // namespace

AdresseMail premiere_adresse(const std::string& valeur) {
  initialiser_gmime();
  ObjetG<InternetAddressList> liste{internet_address_list_parse(nullptr, valeur.c_str())};
  InternetAddress* premiere = premiere_de_liste(liste.get());
  return {nom_de(premiere), adresse_de(premiere)};
}

Json adresses_mail(const std::string& valeur) {
  initialiser_gmime();
  Json liste = Json::array();
  ObjetG<InternetAddressList> adresses{internet_address_list_parse(nullptr, valeur.c_str())};
  ajouter_adresses(adresses.get(), liste);
  return liste;
}

std::string decoder_nom_adresse(std::string_view brut) {
  initialiser_gmime();
  // A name alone is not a complete mailbox, so a placeholder address is added to let the parser
  // read and decode the name; only the name is kept.
  std::string texte = std::string(brut) + " <adresse@exemple.invalid>";
  ObjetG<InternetAddressList> liste{internet_address_list_parse(nullptr, texte.c_str())};
  std::string nom = nom_de(premiere_de_liste(liste.get()));
  return nom.empty() ? utf8_avec_remplacement(brut) : nom;
}

}  // namespace vestrio
