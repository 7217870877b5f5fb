/*
 * Chooses what a message hands on for sorting: attachment records, JSON-LD blocks and calendars.
 * pieces_pour_tri describes each attachment and asks garde_contenu whether its bytes go along,
 * which depends on its name, type and content and on the mail's flag, as drapeau_facture computes
 * it. Words are sought in text lowered as UTF-8, markers in raw bytes with only ASCII case folded.
 */
#include "mail/detection_tri.hpp"

#include "lib/base64.hpp"
#include "lib/possede_glib.hpp"
#include "lib/utf8.hpp"
#include "mail/entetes_mime.hpp"
#include "mail/jeux_caracteres.hpp"
#include "mail/lecture_mime.hpp"

#include <glib.h>

#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>
#include <optional>

namespace vestrio {

namespace {

// Matched as substrings of text that is already lowered, so each entry must be in lower case.
// "factur" finds "Facture" as well as "facturation".
constexpr std::array<std::string_view, 9> kMotsFacture{"factur",
                                                       "invoice",
                                                       "rechnung",
                                                       "avoir",
                                                       "note d'honoraires",
                                                       "note d\u2019honoraires",
                                                       "receipt",
                                                       "re\u00e7u de paiement",
                                                       "fattura"};
constexpr std::size_t kCaracteresDrapeau = 6000;
// Measured before base64, which turns the largest accepted content into 20,971,520 characters.
constexpr std::size_t kTaillePieceMaximale = 15'728'640;
constexpr std::size_t kDebutXml = 4000;
constexpr std::size_t kTailleCalendrier = 1'000'000;
constexpr std::size_t kCalendriersMaximum = 5;
constexpr std::size_t kBlocsJsonLdMaximum = 10;
// Inclusive, whereas a calendar must stay strictly under kTailleCalendrier.
constexpr std::size_t kTailleBlocJsonLd = 199'999;

// Lower case for every letter, accented ones included; the text is valid UTF-8.
std::string minuscules_utf8(std::string_view texte) {
  // Lowering can change the byte length of a text, so offsets in the result don't carry over to
  // the input.
  const TexteG bas(g_utf8_strdown(texte.data(), static_cast<gssize>(texte.size())));
  return bas ? std::string(bas.get()) : std::string(texte);
}

bool contient_mot_facture(std::string_view bas) {
  for (std::string_view mot : kMotsFacture) {
    if (bas.find(mot) != std::string_view::npos) return true;
  }
  return false;
}

unsigned char bas_ascii(char c) { return static_cast<unsigned char>(g_ascii_tolower(c)); }

// The searcher needs characters that compare equal to hash alike, so this and EgalSansCasse must
// fold through the same bas_ascii.
struct HachageSansCasse {
  std::size_t operator()(char c) const { return bas_ascii(c); }
};
struct EgalSansCasse {
  bool operator()(char a, char b) const { return bas_ascii(a) == bas_ascii(b); }
};

// Whether the bytes hold one of the markers, ASCII letters compared without case.
bool contient_sans_casse(std::string_view octets, std::initializer_list<std::string_view> marques) {
  for (std::string_view marque : marques) {
    const std::boyer_moore_horspool_searcher chercheur(marque.begin(), marque.end(), HachageSansCasse{},
                                                       EgalSansCasse{});
    if (std::search(octets.begin(), octets.end(), chercheur) != octets.end()) return true;
  }
  return false;
}

// Expects a lowered name. "text/xml" and "application/xml" match, "image/svg+xml" does not.
bool est_xml(std::string_view nom, std::string_view type_mime) {
  return nom.ends_with(".xml") || type_mime.ends_with("/xml");
}

// The leading bytes catch a PDF sent under a general type and a name without its extension.
bool est_pdf(std::string_view nom, std::string_view type_mime, std::string_view contenu) {
  return nom.ends_with(".pdf") || type_mime == "application/pdf" ||
         (contenu.size() > 4 && contenu.starts_with("%PDF-"));
}

bool xml_de_facture(std::string_view contenu) {
  return contient_sans_casse(contenu.substr(0, kDebutXml), {"CrossIndustryInvoice", "invoice", "creditnote"});
}

// The name and the flag come first because they cost little; the scans may read the whole content.
bool pdf_de_facture(std::string_view nom, bool drapeau, std::string_view contenu) {
  return contient_mot_facture(nom) || drapeau ||
         contient_sans_casse(contenu, {"factur-x.xml", "zugferd-invoice.xml"}) || contient_xrechnung(contenu);
}

// The size test comes before any lowering or scan. An XML candidate without an invoice marker
// still gets the PDF tests when it also passes est_pdf, as a file named ".xml" that begins with
// "%PDF-" does.
bool garde_contenu(const PieceLue& piece, bool drapeau) {
  if (piece.contenu.size() > kTaillePieceMaximale) return false;
  const std::string nom = minuscules_utf8(piece.nom);
  const bool pdf = est_pdf(nom, piece.type_mime, piece.contenu);
  if (est_xml(nom, piece.type_mime)) {
    if (xml_de_facture(piece.contenu)) return true;
    if (!pdf) return false;
  }
  return pdf && pdf_de_facture(nom, drapeau, piece.contenu);
}

std::string_view sans_blancs_autour(std::string_view texte) {
  constexpr std::string_view kBlancs = " \t\r\n\f\v";
  auto debut = texte.find_first_not_of(kBlancs);
  if (debut == std::string_view::npos) return {};
  return texte.substr(debut, texte.find_last_not_of(kBlancs) - debut + 1);
}

// The name in Content-Disposition wins; the one in Content-Type is read only when the first is
// absent.
std::optional<std::string> nom_de_partie(std::string_view bloc) {
  auto nom = parametre_entete(chercher_entete(bloc, "Content-Disposition"), "filename", true);
  if (!nom) nom = parametre_entete(chercher_entete(bloc, "Content-Type"), "name", false);
  return nom;
}

bool est_calendrier(const MessageMime& message, std::size_t numero) {
  const PartieMime& p = message.parties[numero];
  if (p.type_present &&
      (p.type + "/" + p.sous_type == "text/calendar" || p.type + "/" + p.sous_type == "application/ics")) {
    return true;
  }
  auto nom = nom_de_partie(bloc_entetes(message, numero));
  return nom && minuscules_utf8(*nom).ends_with(".ics");
}

}  // namespace

bool drapeau_facture(std::string_view objet, std::string_view texte) {
  std::string ensemble(objet);
  // The blank keeps the end of the subject and the start of the text from forming a word together:
  // "fac" and "turation" must not give "factur".
  ensemble += ' ';
  ensemble += premiers_caracteres(texte, kCaracteresDrapeau);
  return contient_mot_facture(minuscules_utf8(ensemble));
}

bool contient_xrechnung(std::string_view octets) { return contient_sans_casse(octets, {"xrechnung.xml"}); }

// A record is made even when the content is held back, so its name, type and size still travel.
// "index" is the position in message.pieces.
Json pieces_pour_tri(const MessageMime& message, bool drapeau) {
  Json pieces = Json::array();
  for (std::size_t index = 0; index < message.pieces.size(); ++index) {
    PieceLue piece = lire_piece(message, index);
    Json enregistrement = Json::object();
    enregistrement["index"] = static_cast<std::uint64_t>(index);
    enregistrement["nom"] = piece.nom;
    enregistrement["type_mime"] = piece.type_mime;
    enregistrement["taille"] = static_cast<std::uint64_t>(piece.contenu.size());
    enregistrement["base64"] = garde_contenu(piece, drapeau) ? Json(encoder_base64(piece.contenu)) : Json(nullptr);
    pieces.push_back(std::move(enregistrement));
  }
  return pieces;
}

std::vector<std::string> extraire_json_ld(std::string_view html) {
  // Tags are found in the lowered copy but content is cut from html at the same offsets, so
  // minuscules must keep each byte in its place. minuscules_utf8 would not do here.
  const std::string bas = minuscules(html);
  std::vector<std::string> blocs;
  std::size_t position = 0;
  while (blocs.size() < kBlocsJsonLdMaximum) {
    const std::size_t ouverture = bas.find("<script", position);
    if (ouverture == std::string::npos) break;
    const std::size_t chevron = bas.find('>', ouverture);
    if (chevron == std::string::npos) break;
    const std::size_t fermeture = bas.find("</script", chevron + 1);
    if (fermeture == std::string::npos) break;
    const std::string_view balise = std::string_view(bas).substr(ouverture, chevron + 1 - ouverture);
    if (balise.find("ld+json") != std::string_view::npos) {
      std::string_view contenu = sans_blancs_autour(html.substr(chevron + 1, fermeture - chevron - 1));
      // The limit counts blocks kept, so one passed over for its size uses up no place.
      if (contenu.size() <= kTailleBlocJsonLd) blocs.emplace_back(contenu);
    }
    // Resumes just past "</script", which is 8 characters long.
    position = fermeture + 8;
  }
  return blocs;
}

std::vector<std::string> json_ld_du_message(const MessageMime& message) {
  std::vector<std::string> blocs;
  // The limit on blocks applies to each HTML part separately, not to the message as a whole.
  for (std::size_t numero : message.corps_html) {
    if (message.parties[numero].genre != PartieMime::Genre::Html) continue;
    for (std::string& bloc : extraire_json_ld(texte_decode(message, numero))) blocs.push_back(std::move(bloc));
  }
  return blocs;
}

std::vector<std::string> calendriers_du_message(const MessageMime& message) {
  std::vector<std::string> calendriers;
  // Goes over all the parts, not just the attachments, so an invitation among the bodies is found
  // too. Only calendars that are kept count towards the limit; one that is too large or not UTF-8
  // leaves room for the next.
  for (std::size_t numero = 0; numero < message.parties.size() && calendriers.size() < kCalendriersMaximum; ++numero) {
    if (message.parties[numero].genre == PartieMime::Genre::Conteneur || !est_calendrier(message, numero)) continue;
    std::string contenu = contenu_partie(message, numero);
    if (contenu.size() < kTailleCalendrier && est_utf8_valide(contenu)) calendriers.push_back(std::move(contenu));
  }
  return calendriers;
}

}  // namespace vestrio
