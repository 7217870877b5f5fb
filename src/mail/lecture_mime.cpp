/*
 * Turns the raw bytes of a mail into a parsed MessageMime, then reads headers, body text, HTML and
 * attachments out of it. analyser_message comes first: it stores the bytes, has them split into
 * parts, then has the parts sorted into bodies and attachments, which needs the split done. The
 * readers take that result as const and find parts by number through corps_texte, corps_html and
 * pieces. Part 0 is the message itself, so its header block supplies the mail's own headers.
 */
#include "mail/lecture_mime.hpp"

#include "lib/possede.hpp"
#include "mail/dates_mail.hpp"
#include "mail/decodage_transfert.hpp"
#include "mail/decoupage_mime.hpp"
#include "mail/entetes_mime.hpp"
#include "mail/gmime_partage.hpp"
#include "mail/html_texte.hpp"
#include "mail/jeux_caracteres.hpp"
#include "mail/repartition_mime.hpp"

namespace vestrio {

namespace {

bool est_texte(PartieMime::Genre genre) {
  return genre == PartieMime::Genre::Texte || genre == PartieMime::Genre::Html ||
         genre == PartieMime::Genre::AutreTexte;
}

Json adresses_de(std::string_view bloc, std::string_view nom) {
  // A missing header gives an empty array, not null.
  auto valeur = chercher_entete(bloc, nom);
  return valeur ? adresses_mail(*valeur) : Json::array();
}

std::string identifiant_message(std::string_view bloc) {
  auto id = chercher_entete(bloc, "Message-ID");
  if (!id) return {};
  // TexteG frees the string GMime allocates; a null result becomes an empty string.
  TexteG decode{g_mime_utils_decode_message_id(id->c_str())};
  return decode ? utf8_avec_remplacement(decode.get()) : std::string();
}

// The last identifier of the References header.
std::string derniere_reference(std::string_view bloc) {
  auto references = chercher_entete(bloc, "References");
  if (!references) return {};
  const Possede<GMimeReferences, g_mime_references_free> liste(g_mime_references_parse(nullptr, references->c_str()));
  if (!liste) return {};
  int nombre = g_mime_references_length(liste.get());
  if (nombre <= 0) return {};
  // Positions start at 0: with two identifiers the count is 2 and position 1 is the last. The
  // string belongs to the list, so it is copied before the list is freed.
  return utf8_avec_remplacement(g_mime_references_get_message_id(liste.get(), nombre - 1));
}

}  // namespace

Resultat<MessageMime> analyser_message(std::string octets) {
  MessageMime message;
  message.octets = std::move(octets);
  // The view is taken after the move, since it must point into the bytes the message now owns.
  std::string_view vue(message.octets);
  auto premiere = vue.substr(0, vue.find('\n'));
  // The first line must hold a colon: "Subject: x" passes, "hello" fails even if headers follow.
  // Without a line break, find gives npos and the whole input counts as the first line.
  if (vue.empty() || premiere.find(':') == std::string_view::npos)
    return Resultat<MessageMime>::echec("Mail illisible.");
  decouper_parties(message);
  repartir_parties(message);
  // Parts refer to the bytes by offset, not by pointer, so they stay valid when the message moves.
  return Resultat<MessageMime>::ok(std::move(message));
}

std::string contenu_partie(const MessageMime& message, std::size_t numero) {
  const PartieMime& p = message.parties[numero];
  if (p.genre == PartieMime::Genre::Conteneur) return {};
  if (est_texte(p.genre)) return texte_decode(message, numero);
  return octets_decodes(message, numero);
}

EntetesMessage entetes_du_message(const MessageMime& message) {
  auto bloc = bloc_entetes(message, 0);
  EntetesMessage entetes;
  if (auto from = chercher_entete(bloc, "From")) entetes.de = premiere_adresse(*from);
  if (auto sujet = chercher_entete(bloc, "Subject")) entetes.objet = decoder_texte_entete(*sujet);
  if (auto date = chercher_entete(bloc, "Date")) entetes.date = date_rfc3339(*date);
  // identifiant_message calls GMime, which has to be initialised first.
  initialiser_gmime();
  entetes.message_id = identifiant_message(bloc);
  return entetes;
}

std::string texte_du_message(const MessageMime& message) {
  if (message.corps_texte.empty()) return {};
  std::size_t numero = message.corps_texte.front();
  // An HTML part can stand in corps_texte when the mail has no separate text version, hence the
  // conversion.
  return message.parties[numero].genre == PartieMime::Genre::Html ? html_en_texte(texte_decode(message, numero))
                                                                  : texte_decode(message, numero);
}

PieceLue lire_piece(const MessageMime& message, std::size_t index) {
  // index counts within message.pieces, not within all parts, and must be below its size.
  std::size_t numero = message.pieces[index];
  const PartieMime& p = message.parties[numero];
  auto bloc = bloc_entetes(message, numero);
  auto type = chercher_entete(bloc, "Content-Type");
  std::optional<std::string> nom = parametre_entete(chercher_entete(bloc, "Content-Disposition"), "filename", true);
  if (!nom) nom = parametre_entete(type, "name", false);
  return {nom.value_or("pièce jointe"), type ? utf8_avec_remplacement(p.type + "/" + p.sous_type) : std::string(),
          contenu_partie(message, numero)};
}

Json pieces_du_message(const MessageMime& message) {
  Json pieces = Json::array();
  for (std::size_t index = 0; index < message.pieces.size(); ++index) {
    // The whole attachment is decoded to measure it, so taille is the decoded length (for text,
    // the length in UTF-8), not the length in the mail.
    PieceLue piece = lire_piece(message, index);
    Json description = Json::object();
    description["index"] = static_cast<std::uint64_t>(index);
    description["nom"] = std::move(piece.nom);
    description["type_mime"] = std::move(piece.type_mime);
    description["taille"] = static_cast<std::uint64_t>(piece.contenu.size());
    pieces.push_back(std::move(description));
  }
  return pieces;
}

Json mail_complet(const MessageMime& message, std::uint32_t uid) {
  auto bloc = bloc_entetes(message, 0);
  EntetesMessage entetes = entetes_du_message(message);
  Json mail = Json::object();
  mail["uid"] = uid;
  mail["de_nom"] = entetes.de.nom;
  mail["de"] = entetes.de.adresse;
  mail["a"] = adresses_de(bloc, "To");
  mail["cc"] = adresses_de(bloc, "Cc");
  mail["objet"] = entetes.objet;
  mail["date"] = entetes.date;
  mail["texte"] = texte_du_message(message);
  Json html = nullptr;
  if (!message.corps_html.empty()) {
    std::size_t numero = message.corps_html.front();
    auto genre = message.parties[numero].genre;
    // corps_html can hold a plain text part, which is then turned into HTML; html stays null when
    // the list is empty.
    if (genre == PartieMime::Genre::Html)
      html = texte_decode(message, numero);
    else if (genre == PartieMime::Genre::Texte)
      html = html_de_texte(texte_decode(message, numero));
  }
  mail["html"] = html;
  mail["pieces"] = pieces_du_message(message);
  mail["message_id"] = entetes.message_id;
  initialiser_gmime();
  mail["references"] = derniere_reference(bloc);
  return mail;
}

}  // namespace vestrio
