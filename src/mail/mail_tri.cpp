/*
 * Builds the flat JSON record that sorting works on, either from a parsed message or as a
 * stand-alone entry for one too large to fetch. Both cases go through enregistrement, so the two
 * records have the same keys.
 */
#include "mail/mail_tri.hpp"

#include "lib/utf8.hpp"
#include "mail/detection_tri.hpp"
#include "mail/lecture_mime.hpp"

namespace vestrio {

namespace {

constexpr std::size_t kTailleTexte = 40'000;

Json enregistrement(std::uint32_t uid, EntetesMessage entetes, std::string texte, std::vector<std::string> json_ld,
                    std::vector<std::string> calendriers, Json pieces, bool trop_gros) {
  Json mail = Json::object();
  mail["uid"] = uid;
  mail["message_id"] = std::move(entetes.message_id);
  mail["de_nom"] = std::move(entetes.de.nom);
  mail["de"] = std::move(entetes.de.adresse);
  mail["objet"] = std::move(entetes.objet);
  mail["date"] = std::move(entetes.date);
  mail["texte"] = std::move(texte);
  mail["json_ld"] = std::move(json_ld);
  mail["calendriers"] = std::move(calendriers);
  mail["pieces"] = std::move(pieces);
  mail["trop_gros"] = trop_gros;
  return mail;
}

}  // namespace

Json mail_tri(const MessageMime& message, std::uint32_t uid, const std::string& date_interne) {
  EntetesMessage entetes = entetes_du_message(message);
  // A missing or unreadable Date header leaves the date empty; the server's date then takes its
  // place.
  if (entetes.date.empty()) entetes.date = date_interne;
  std::string texte(debut_utf8(texte_du_message(message), kTailleTexte));
  // Computed before the return statement moves objet and texte away, and on the cut text: words
  // past the first 40,000 bytes have no effect on it.
  const bool drapeau = drapeau_facture(entetes.objet, texte);
  return enregistrement(uid, std::move(entetes), std::move(texte), json_ld_du_message(message),
                        calendriers_du_message(message), pieces_pour_tri(message, drapeau), false);
}

Json mail_tri_trop_gros(std::uint32_t uid) { return enregistrement(uid, {}, {}, {}, {}, Json::array(), true); }

}  // namespace vestrio
