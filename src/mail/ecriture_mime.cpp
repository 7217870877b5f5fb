/*
 * Builds an outgoing mail as bytes, together with its sender and recipient list.
 * construire_message parses the mailboxes and decodes the attachments first, so every failure
 * returns before a header is written. It then writes the headers, the text part and one part per
 * attachment, separated by a random boundary. For each body encodage_transfert picks an encoding
 * from the bytes, and the name it returns goes both into the part's header and to corps_encode,
 * which must agree.
 */
#include "mail/ecriture_mime.hpp"

#include "lib/base64.hpp"

#include <algorithm>
#include <cstdio>
#include <random>

namespace vestrio {

namespace {

// A line break inside a value would end its header early and let the rest be read as another
// header, so both characters are dropped rather than replaced.
std::string sans_fins_de_ligne(std::string_view texte) {
  std::string sortie;
  for (char c : texte) {
    if (c != '\r' && c != '\n') sortie += c;
  }
  return sortie;
}

// The result is a view into the argument, whose storage must outlive it.
std::string_view rogner(std::string_view texte) {
  const char* blancs = " \t\r\n\f\v";
  auto debut = texte.find_first_not_of(blancs);
  if (debut == std::string_view::npos) return {};
  auto fin = texte.find_last_not_of(blancs);
  return texte.substr(debut, fin - debut + 1);
}

// Bytes from 0x80 up fail whether char is signed or not: they are either negative or above 0x7E.
bool ascii_imprimable(std::string_view texte) {
  return std::all_of(texte.begin(), texte.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// Bytes from 0x80 up are accepted so that UTF-8 local parts pass. "@" and the double quote are not
// in the set, so adresse_valide refuses a second "@" and quoted local parts.
bool caractere_local(unsigned char c) {
  return std::isalnum(c) ||
         std::string_view("!#$%&'*+-/=?^_`{|}~.").find(static_cast<char>(c)) != std::string_view::npos || c >= 0x80;
}

bool adresse_valide(std::string_view adresse) {
  auto arobase = adresse.rfind('@');
  if (arobase == std::string_view::npos || arobase == 0 || arobase + 1 == adresse.size()) return false;
  std::string_view local = adresse.substr(0, arobase);
  std::string_view domaine = adresse.substr(arobase + 1);
  if (local.front() == '.' || local.back() == '.' || local.find("..") != std::string_view::npos) return false;
  if (!std::all_of(local.begin(), local.end(), [](char c) { return caractere_local(static_cast<unsigned char>(c)); }))
    return false;
  if (domaine.front() == '[') return domaine.back() == ']' && domaine.size() > 2;
  // No dot is required, so a bare host name such as "localhost" passes.
  if (domaine.front() == '.' || domaine.back() == '.' || domaine.find("..") != std::string_view::npos) return false;
  return std::all_of(domaine.begin(), domaine.end(), [](char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '-' || c == '.' || u >= 0x80;
  });
}

// Encoded words (UTF-8, base64) of at most 75 characters each, never splitting a character.
std::string mots_encodes(std::string_view texte) {
  std::string sortie;
  std::size_t i = 0;
  while (i < texte.size()) {
    // 45 bytes make 60 base64 characters, and the 12 around them bring the word to 72, within the
    // limit of 75. The loop below then moves the cut back while it falls on a UTF-8 continuation
    // byte (10xxxxxx).
    std::size_t fin = std::min(texte.size(), i + 45);
    while (fin < texte.size() && fin > i && (static_cast<unsigned char>(texte[fin]) & 0xC0) == 0x80) --fin;
    // Readers drop the white space between two adjacent encoded words, so this fold adds no blank
    // to the text.
    if (!sortie.empty()) sortie += "\r\n ";
    sortie += "=?utf-8?b?" + encoder_base64(texte.substr(i, fin - i)) + "?=";
    i = fin;
  }
  return sortie;
}

// Long ASCII header values are folded at blanks.
std::string plier(std::string_view nom, std::string_view valeur) {
  std::string sortie;
  // Counts the name and the ": " that the caller has already written on the first line.
  std::size_t longueur = nom.size() + 2;
  std::size_t i = 0;
  while (i < valeur.size()) {
    // Each word after the first keeps the blank before it. When a fold is put in front, that blank
    // becomes the one a continuation line must start with, so unfolding gives back the same value.
    // The search starts at i + 1 to step over it.
    std::size_t espace = valeur.find(' ', i + 1);
    std::size_t fin = espace == std::string_view::npos ? valeur.size() : espace;
    std::string_view mot = valeur.substr(i, fin - i);
    // The first word stays on the header's own line, and a word longer than the limit is not cut.
    if (longueur + mot.size() > 78 && i > 0) {
      sortie += "\r\n";
      longueur = 0;
    }
    sortie += mot;
    longueur += mot.size();
    i = fin;
  }
  return sortie;
}

std::string texte_entete(std::string_view nom, std::string_view texte) {
  // Plain text that contains "=?" could be taken for an encoded word by the reader, so it is
  // encoded as well.
  if (ascii_imprimable(texte) && texte.find("=?") == std::string_view::npos) return plier(nom, texte);
  return mots_encodes(texte);
}

// Three forms are possible: encoded words for text outside printable ASCII, the bare name, or a
// quoted string when a special character occurs, such as the comma in "Sales, Paris", which would
// otherwise split the address list. A name with "=?" is quoted too, since encoded words are not
// recognised inside quotes.
std::string nom_affiche(std::string_view nom) {
  if (!ascii_imprimable(nom)) return mots_encodes(nom);
  if (nom.find_first_of("()<>[]:;@\\,.\"") == std::string_view::npos && nom.find("=?") == std::string_view::npos)
    return std::string(nom);
  std::string sortie = "\"";
  for (char c : nom) {
    if (c == '"' || c == '\\') sortie += '\\';
    sortie += c;
  }
  return sortie + "\"";
}

std::string boite_entete(const BoiteMail& boite) {
  if (boite.nom.empty()) return boite.adresse;
  return nom_affiche(boite.nom) + " <" + boite.adresse + ">";
}

std::string liste_entete(const std::vector<BoiteMail>& boites) {
  std::string sortie;
  for (const BoiteMail& boite : boites) {
    if (!sortie.empty()) sortie += ",\r\n ";
    sortie += boite_entete(boite);
  }
  return sortie;
}

std::string date_rfc5322(std::time_t instant) {
  // Mail dates use English names whatever the locale, hence these tables instead of strftime. They
  // follow tm_wday, where Sunday is 0, and tm_mon, where January is 0.
  static constexpr const char* kJours[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMois[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm utc{};
  gmtime_r(&instant, &utc);
  char tampon[96];
  std::snprintf(tampon, sizeof(tampon), "%s, %02d %s %04d %02d:%02d:%02d +0000", kJours[utc.tm_wday], utc.tm_mday,
                kMois[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return tampon;
}

// Letters and digits drawn from the system's random source.
std::string signes_aleatoires(int nombre) {
  static constexpr char kSignes[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device source;
  // Both bounds are inclusive and cover the 62 signs; the upper one must change with kSignes, or
  // the index could reach its closing zero.
  std::uniform_int_distribution<int> tirage(0, 61);
  std::string signes;
  for (int i = 0; i < nombre; ++i) signes += kSignes[tirage(source)];
  return signes;
}

// The bodies are not searched for the boundary: 40 random signs make a clash practically
// impossible, and stay under the 70 characters MIME allows.
std::string limite_aleatoire() { return signes_aleatoires(40); }

// A message identifier of its own on the sender's domain: 32 random signs tell nothing of the
// machine and never meet twice.
std::string identifiant_sortant(std::string_view adresse) {
  const auto arobase = adresse.rfind('@');
  const std::string domaine =
      sans_fins_de_ligne(arobase == std::string_view::npos ? std::string_view() : adresse.substr(arobase + 1));
  return "<" + signes_aleatoires(32) + "@" + (domaine.empty() ? std::string("localhost") : domaine) + ">";
}

// Adds "\r" only where it is missing, so "a\nb\r\nc" becomes "a\r\nb\r\nc" without doubling the
// second break.
std::string en_crlf(std::string_view texte) {
  std::string sortie;
  for (std::size_t i = 0; i < texte.size(); ++i) {
    if (texte[i] == '\n' && (i == 0 || texte[i - 1] != '\r')) sortie += '\r';
    sortie += texte[i];
  }
  return sortie;
}

// The last line gets its break too, which is why corps_encode adds none after base64.
std::string base64_en_lignes(std::string_view octets) {
  std::string encode = encoder_base64(octets);
  std::string sortie;
  for (std::size_t i = 0; i < encode.size(); i += 76) {
    sortie += encode.substr(i, 76);
    sortie += "\r\n";
  }
  return sortie;
}

std::string quoted_printable(std::string_view octets) {
  static constexpr char kHexa[] = "0123456789ABCDEF";
  std::string sortie;
  std::size_t colonne = 0;
  // Writes a piece whole, so an escape such as "=C3" is not cut in two. Lines stop at 75
  // characters to leave room for the "=" of the soft break, 76 being the limit.
  const auto ajouter = [&](std::string_view morceau) {
    if (colonne + morceau.size() > 75) {
      sortie += "=\r\n";
      colonne = 0;
    }
    sortie += morceau;
    colonne += morceau.size();
  };
  for (std::size_t i = 0; i < octets.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(octets[i]);
    // Only a full CRLF is a line break here. A lone "\r" or "\n" is data and goes out as "=0D" or
    // "=0A".
    if (c == '\r' && i + 1 < octets.size() && octets[i + 1] == '\n') {
      sortie += "\r\n";
      colonne = 0;
      ++i;
      continue;
    }
    // A blank or tab at the end of a line is escaped, because mail transport may strip trailing
    // white space.
    bool fin_de_ligne =
        i + 1 == octets.size() || (octets[i + 1] == '\r' && i + 2 < octets.size() && octets[i + 2] == '\n');
    bool litteral = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !fin_de_ligne);
    if (litteral) {
      char un[1] = {static_cast<char>(c)};
      ajouter(std::string_view(un, 1));
    } else {
      char trois[3] = {'=', kHexa[c >> 4], kHexa[c & 15]};
      ajouter(std::string_view(trois, 3));
    }
  }
  return sortie;
}

// The encoded body followed by the line break that belongs to the next delimiter.
std::string corps_encode(std::string_view octets, const std::string& encodage) {
  if (encodage == "base64") return base64_en_lignes(octets);
  if (encodage == "quoted-printable") return quoted_printable(octets) + "\r\n";
  return std::string(octets) + "\r\n";
}

bool jeton_mime(std::string_view texte) {
  return !texte.empty() && std::all_of(texte.begin(), texte.end(), [](char c) {
    return c > 0x20 && c < 0x7F && std::string_view("()<>@,;:\\\"/[]?=").find(c) == std::string_view::npos;
  });
}

// Only what precedes the ";" is checked, but the whole value is returned, so "text/csv;
// charset=utf-8" keeps its parameter. Anything without a token on both sides of the slash falls
// back to the general binary type.
std::string type_de_piece(std::string_view type_mime) {
  std::string type = sans_fins_de_ligne(rogner(type_mime));
  std::string_view essentiel = std::string_view(type).substr(0, type.find(';'));
  essentiel = rogner(essentiel);
  auto barre = essentiel.find('/');
  if (barre == std::string_view::npos || !jeton_mime(essentiel.substr(0, barre)) ||
      !jeton_mime(essentiel.substr(barre + 1))) {
    return "application/octet-stream";
  }
  return type;
}

// The characters that stand for themselves in an extended parameter. "%", "'" and "*" are left out
// since they belong to its syntax.
bool caractere_attribut(unsigned char c) {
  return std::isalnum(c) || std::string_view("!#$&+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

// Uses a plain quoted filename when it is printable ASCII and the header fits in 78 characters,
// which leaves 34 for a name without escapes. Other names are percent-encoded as UTF-8 and cut
// into numbered segments, which the reader joins again.
std::string disposition_piece(std::string_view nom_brut) {
  std::string nom = sans_fins_de_ligne(nom_brut);
  std::string simple = "attachment; filename=\"";
  for (char c : nom) {
    if (c == '"' || c == '\\') simple += '\\';
    simple += c;
  }
  simple += "\"";
  if (ascii_imprimable(nom) && std::string("Content-Disposition: ").size() + simple.size() <= 78) return simple;
  static constexpr char kHexa[] = "0123456789ABCDEF";
  std::vector<std::string> morceaux(1);
  for (unsigned char c : nom) {
    std::string signe =
        caractere_attribut(c) ? std::string(1, static_cast<char>(c)) : std::string{'%', kHexa[c >> 4], kHexa[c & 15]};
    // Measured before adding, so a "%C3" stays whole. The two bytes of an accented letter may land
    // in different segments, which are joined before the text is decoded.
    if (morceaux.back().size() + signe.size() > 50) morceaux.emplace_back();
    morceaux.back() += signe;
  }
  std::string sortie = "attachment";
  for (std::size_t i = 0; i < morceaux.size(); ++i) {
    // The "*" after the number marks a percent-encoded segment; the character set is given only in
    // segment 0 and holds for them all.
    sortie += ";\r\n filename*" + std::to_string(i) + "*=" + (i == 0 ? "utf-8''" : "") + morceaux[i];
  }
  return sortie;
}

}  // namespace

std::optional<BoiteMail> analyser_boite(std::string_view texte) {
  texte = rogner(texte);
  BoiteMail boite;
  // The last "<" opens the address, so a display name may contain one itself. Empty text has none
  // and takes the other branch, which means back() is not called on an empty view.
  auto ouverture = texte.rfind('<');
  if (ouverture != std::string_view::npos) {
    if (texte.back() != '>') return std::nullopt;
    boite.adresse = std::string(rogner(texte.substr(ouverture + 1, texte.size() - ouverture - 2)));
    std::string_view nom = rogner(texte.substr(0, ouverture));
    if (nom.size() >= 2 && nom.front() == '"' && nom.back() == '"') {
      nom = nom.substr(1, nom.size() - 2);
      for (std::size_t i = 0; i < nom.size(); ++i) {
        // Undoes the backslash escapes of a quoted name; nom_affiche puts back those it needs when
        // the name is written.
        if (nom[i] == '\\' && i + 1 < nom.size()) ++i;
        boite.nom += nom[i];
      }
    } else {
      boite.nom = std::string(nom);
    }
  } else {
    boite.adresse = std::string(texte);
  }
  if (!adresse_valide(boite.adresse)) return std::nullopt;
  boite.nom = sans_fins_de_ligne(boite.nom);
  return boite;
}

std::string encodage_transfert(std::string_view octets, bool piece) {
  bool ascii = std::all_of(octets.begin(), octets.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) {
    bool courtes = true;
    std::size_t debut = 0;
    for (bool premiere = true;; premiere = false) {
      auto saut = octets.find('\n', debut);
      // Lines after the first also count the "\n" before them, and a "\r" counts with its line. In
      // CRLF text the first line may thus hold 74 characters and a later one 73 before 7bit is
      // given up.
      std::size_t longueur = (saut == std::string_view::npos ? octets.size() : saut) - debut + (premiere ? 0 : 1);
      if (longueur > 75) courtes = false;
      if (saut == std::string_view::npos) break;
      debut = saut + 1;
    }
    if (courtes) return "7bit";
  }
  // From here on an attachment is ASCII with at least one long line; one with higher bytes goes
  // straight to base64.
  if (piece && !ascii) return "base64";
  std::size_t hors = std::count_if(octets.begin(), octets.end(), [](char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return (u < 0x20 && u != '\t') || u > 0x7E;
  });
  // An escape takes 3 characters for one byte, while base64 takes 4 for three, so quoted-printable
  // is kept up to one escaped byte in three. "été" has 4 such bytes out of 5: 12 is more than 5,
  // which gives base64.
  return hors * 3 <= octets.size() ? "quoted-printable" : "base64";
}

Resultat<MessageConstruit> construire_message(const Compte& compte, const Envoi& envoi, std::time_t maintenant) {
  using R = Resultat<MessageConstruit>;
  // The sender passes through the same parser as the recipients; without an account name the
  // address serves as the display name.
  std::string affichage = compte.nom.empty() ? compte.email : compte.nom;
  auto expediteur = analyser_boite(affichage + " <" + compte.email + ">");
  if (!expediteur) return R::echec("Adresse d'envoi invalide.");

  std::vector<BoiteMail> a;
  std::vector<BoiteMail> cc;
  // The pairs hold pointers, so the loop fills a and cc themselves. Blank entries are skipped,
  // while one invalid address fails the whole message.
  for (auto [entrees, sortie] : {std::pair{&envoi.a, &a}, std::pair{&envoi.cc, &cc}}) {
    for (const std::string& entree : *entrees) {
      if (rogner(entree).empty()) continue;
      auto boite = analyser_boite(entree);
      if (!boite) return R::echec("Adresse invalide : " + entree);
      sortie->push_back(std::move(*boite));
    }
  }

  // Stays in step with envoi.pieces, one entry each and in the same order, because the part loop
  // below reads both with one index.
  std::vector<std::string> textes_pieces;
  for (const PieceJointe& piece : envoi.pieces) {
    const auto octets = decoder_base64(piece.base64);
    if (!octets) return R::echec(octets.erreur);
    textes_pieces.emplace_back(octets->begin(), octets->end());
  }

  MessageConstruit message;
  message.expediteur = compte.email;
  // Duplicates are kept: an address in both lists appears twice among the recipients.
  for (const auto* liste : {&a, &cc}) {
    for (const BoiteMail& boite : *liste) message.destinataires.push_back(boite.adresse);
  }
  if (message.destinataires.empty()) return R::echec("missing destination address, invalid envelope");

  std::string& o = message.octets;
  o += "From: " + boite_entete(*expediteur) + "\r\n";
  if (!a.empty()) o += "To: " + liste_entete(a) + "\r\n";
  if (!cc.empty()) o += "Cc: " + liste_entete(cc) + "\r\n";
  o += "Subject: " + texte_entete("Subject", sans_fins_de_ligne(envoi.objet)) + "\r\n";
  if (envoi.repond_a && !envoi.repond_a->empty()) {
    std::string id = sans_fins_de_ligne(*envoi.repond_a);
    // Brackets are taken off and put back, so an identifier given as "<abc>" or as "abc" is
    // written "<abc>" either way.
    auto debut = id.find_first_not_of("<>");
    auto fin = id.find_last_not_of("<>");
    id = debut == std::string::npos ? std::string() : id.substr(debut, fin - debut + 1);
    o += "In-Reply-To: <" + id + ">\r\n";
    // Trimming removes the leading blank left when there are no earlier references. rogner returns
    // a view into a temporary here, so the copy into std::string has to stay in this same
    // expression.
    std::string references = std::string(rogner(sans_fins_de_ligne(envoi.references.value_or("")) + " <" + id + ">"));
    o += "References: " + plier("References", references) + "\r\n";
  }
  o += "MIME-Version: 1.0\r\n";
  o += "Date: " + date_rfc5322(maintenant) + "\r\n";
  o += "Message-ID: " + identifiant_sortant(expediteur->adresse) + "\r\n";
  std::string limite = limite_aleatoire();
  o += "Content-Type: multipart/mixed;\r\n boundary=\"" + limite + "\"\r\n\r\n";

  // Must come before the encoding is chosen: line lengths are measured on the final breaks, and
  // quoted_printable would write a lone "\n" as "=0A".
  std::string texte = en_crlf(envoi.texte);
  std::string encodage = encodage_transfert(texte, false);
  o += "--" + limite + "\r\n";
  o += "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: " + encodage + "\r\n\r\n";
  o += corps_encode(texte, encodage);
  for (std::size_t i = 0; i < envoi.pieces.size(); ++i) {
    const std::string& octets = textes_pieces[i];
    std::string encodage_piece = encodage_transfert(octets, true);
    o += "--" + limite + "\r\n";
    o += "Content-Type: " + type_de_piece(envoi.pieces[i].type_mime) + "\r\n";
    o += "Content-Disposition: " + disposition_piece(envoi.pieces[i].nom) + "\r\n";
    o += "Content-Transfer-Encoding: " + encodage_piece + "\r\n\r\n";
    o += corps_encode(octets, encodage_piece);
  }
  // The "--" after the boundary closes the multipart. Like the other delimiters, it relies on
  // corps_encode having ended the previous body with a line break.
  o += "--" + limite + "--\r\n";
  return R::ok(std::move(message));
}

}  // namespace vestrio
