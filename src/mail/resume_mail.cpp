/*
 * Turns one FETCH item, as libetpan parsed it, into the flat JSON summary of a mail. resume_fetch
 * looks up single attributes by type with attribut and reads the seen flag with vu, since flags
 * sit in the dynamic part of the item. An attribute the server left out gives an empty string, 0
 * or false, so the set of keys does not change. The pointers used here belong to the FETCH item
 * and are not freed.
 */
#include "mail/resume_mail.hpp"

#include "lib/utf8.hpp"
#include "mail/adresses_mail.hpp"
#include "mail/entetes_mime.hpp"

#include <cstdio>
#include <cstdlib>

namespace vestrio {

namespace {

const mailimap_msg_att_static* attribut(const mailimap_msg_att& message, int genre) {
  for (clistiter* i = clist_begin(message.att_list); i; i = clist_next(i)) {
    const auto* element = static_cast<mailimap_msg_att_item*>(clist_content(i));
    // att_data is a union, so att_type must be checked before att_static is read.
    if (element->att_type == MAILIMAP_MSG_ATT_ITEM_STATIC && element->att_data.att_static->att_type == genre) {
      return element->att_data.att_static;
    }
  }
  return nullptr;
}

bool vu(const mailimap_msg_att& message) {
  for (clistiter* i = clist_begin(message.att_list); i; i = clist_next(i)) {
    const auto* element = static_cast<mailimap_msg_att_item*>(clist_content(i));
    // An item without flags can have a null list.
    if (element->att_type != MAILIMAP_MSG_ATT_ITEM_DYNAMIC || !element->att_data.att_dyn->att_list) continue;
    for (clistiter* j = clist_begin(element->att_data.att_dyn->att_list); j; j = clist_next(j)) {
      const auto* drapeau = static_cast<mailimap_flag_fetch*>(clist_content(j));
      // fl_flag is meaningful for the OTHER type; the \Recent flag has a type of its own and
      // carries no fl_flag.
      if (drapeau->fl_type == MAILIMAP_FLAG_FETCH_OTHER && drapeau->fl_flag &&
          drapeau->fl_flag->fl_type == MAILIMAP_FLAG_SEEN)
        return true;
    }
  }
  return false;
}

struct AdresseEnveloppe {
  std::string nom;
  std::string adresse;
};

// The first address of an envelope's list (From, To).
AdresseEnveloppe adresse_enveloppe(clist* liste) {
  AdresseEnveloppe sortie;
  if (!liste || clist_isempty(liste)) return sortie;
  const auto* premiere = static_cast<mailimap_address*>(clist_content(clist_begin(liste)));
  std::string boite = utf8_avec_remplacement(premiere->ad_mailbox_name ? premiere->ad_mailbox_name : "");
  std::string hote = utf8_avec_remplacement(premiere->ad_host_name ? premiere->ad_host_name : "");
  // Without a host the mailbox name stands alone, with no trailing @.
  sortie.adresse = hote.empty() ? boite : boite + "@" + hote;
  if (premiere->ad_personal_name) sortie.nom = decoder_nom_adresse(premiere->ad_personal_name);
  return sortie;
}

}  // namespace

bool porte_enveloppe(const mailimap_msg_att& message) {
  return attribut(message, MAILIMAP_MSG_ATT_ENVELOPE) != nullptr;
}

std::string date_interne_rfc3339(const mailimap_date_time& date) {
  // The zone is a signed number in hhmm form: -700 becomes 700, then 700 / 100 = 7 and 700 % 100 =
  // 0, printed "-07:00". The sign is read from dt_zone itself, so -30 still prints "-00:30".
  int zone = std::abs(date.dt_zone);
  // Room for the worst case: eight 32-bit ints of up to 11 characters, seven separators and the
  // final zero make 96 bytes.
  char tampon[96];
  std::snprintf(tampon, sizeof(tampon), "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", date.dt_year, date.dt_month,
                date.dt_day, date.dt_hour, date.dt_min, date.dt_sec, date.dt_zone < 0 ? '-' : '+', zone / 100,
                zone % 100);
  return tampon;
}

Json resume_fetch(const mailimap_msg_att& message) {
  Json resume = Json::object();
  AdresseEnveloppe de;
  AdresseEnveloppe a;
  std::string objet;
  if (const auto* enveloppe = attribut(message, MAILIMAP_MSG_ATT_ENVELOPE); enveloppe && enveloppe->att_data.att_env) {
    const mailimap_envelope& champs = *enveloppe->att_data.att_env;
    if (champs.env_from) de = adresse_enveloppe(champs.env_from->frm_list);
    if (champs.env_to) a = adresse_enveloppe(champs.env_to->to_list);
    if (champs.env_subject) objet = decoder_texte_entete(champs.env_subject);
  }
  const auto* uid = attribut(message, MAILIMAP_MSG_ATT_UID);
  const auto* date = attribut(message, MAILIMAP_MSG_ATT_INTERNALDATE);
  const auto* taille = attribut(message, MAILIMAP_MSG_ATT_RFC822_SIZE);
  // 0 marks a missing UID, as IMAP UIDs start at 1.
  resume["uid"] = uid ? uid->att_data.att_uid : 0u;
  resume["de_nom"] = de.nom;
  resume["de"] = de.adresse;
  resume["a"] = a.adresse;
  resume["objet"] = objet;
  resume["date"] = date && date->att_data.att_internal_date ? date_interne_rfc3339(*date->att_data.att_internal_date)
                                                            : std::string();
  resume["lu"] = vu(message);
  resume["taille"] = taille ? taille->att_data.att_rfc822_size : 0u;
  return resume;
}

}  // namespace vestrio
