#pragma once

#include "lib/resultat.hpp"
#include "mail/enregistrements_mail.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vestrio {

// "Entreprise invalide" when a mailbox key cannot name a file (empty, or holding \, /, . or NUL).
Resultat<void> verifier_cle_mail(std::string_view cle);

// The order number of a mailbox key: the number between the first "~" and the next one, else 1.
std::uint32_t numero_compte(std::string_view cle);

// The account file of a key, in the application data folder, which is created when missing.
Resultat<std::filesystem::path> chemin_compte_mail(std::string_view cle);

// The file's indented JSON form (two spaces, no line break at the end).
std::string compte_en_fichier(const Compte& compte);
// Reads an account from a file's text; the failure is the JSON reader's text with its position.
Resultat<Compte> compte_depuis_texte(const std::string& texte);

// The account of a key and its password, as every mail command loads them first.
struct CompteCharge {
  Compte compte;
  std::string mot_de_passe;
};
Resultat<CompteCharge> charger_compte(std::string_view cle);

// The key that names an account in the credential store: key ":" address.
std::string utilisateur_trousseau(std::string_view cle, std::string_view email);

struct CompteBranche {
  std::string cle;
  Compte compte;
};
// The firm's connected mailboxes (slug, or slug "~" ...), in the order of their number.
std::vector<CompteBranche> lister_comptes_mail(std::string_view slug);

// Whether a sent message gets a copy appended to the sent folder: never for an account whose
// IMAP host holds "gmail", whose SMTP server files that copy itself.
bool garde_copie_envoyee(const Compte& compte);

}  // namespace vestrio
