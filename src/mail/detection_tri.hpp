#pragma once

// What of a message travels to the sorting beyond its text: the contents of the attachments that
// look like invoices, the JSON-LD blocks of its HTML and its calendar invitations. The interface
// does the real reading; these only keep the batch small. No state is kept.

#include "lib/reponse_commande.hpp"
#include "mail/message_mime.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace vestrio {

// Whether the subject, or the first 6,000 characters of the text, holds one of the invoice words
// ("factur", "invoice", "rechnung", "avoir", "note d'honoraires" with either apostrophe,
// "receipt", "reçu de paiement", "fattura"), letter case ignored.
bool drapeau_facture(std::string_view objet, std::string_view texte);

// Whether the bytes hold "xrechnung.xml", ASCII letters compared without case.
bool contient_xrechnung(std::string_view octets);

// Every attachment, in the message's order, as {index, nom, type_mime, taille, base64}; base64 holds
// the content (standard padded) only for an invoice candidate of at most 15 MiB: an XML file naming
// an invoice in its first 4,000 bytes, or a PDF named like an invoice, in a mail flagged by
// drapeau_facture, or embedding an invoice file. Otherwise null.
Json pieces_pour_tri(const MessageMime& message, bool drapeau);

// The JSON-LD blocks of one HTML text: the trimmed content of its first ten ld+json script elements,
// each kept when at most 199,999 bytes long. A tag or element left open ends the scan.
std::vector<std::string> extraire_json_ld(std::string_view html);

// The JSON-LD blocks of every HTML body part of the message, in order.
std::vector<std::string> json_ld_du_message(const MessageMime& message);

// The texts of the first five calendar parts (text/calendar, application/ics, or a name ending in
// ".ics") under 1,000,000 bytes whose content is valid UTF-8.
std::vector<std::string> calendriers_du_message(const MessageMime& message);

}  // namespace vestrio
