/*
 * Verifies a minisign signature in two stages: parse, then check. The key and the signature both
 * go through texte_du_fichier, which undoes an optional outer base64, then lignes and base64,
 * which yield fixed-size binary records. verifier_signature compares the key ids, checks the
 * content's signature, and finally the global signature that covers the trusted comment. The
 * parsers answer nullopt on malformed input, and verifier_signature turns that into a French
 * reason.
 */
#include "shell/mise_a_jour/minisign.hpp"

#include <sodium.h>

#include <array>
#include <cstring>
#include <vector>

namespace vestrio {
namespace {

constexpr std::string_view kCommentaireNonFiable = "untrusted comment:";
constexpr std::string_view kCommentaireFiable = "trusted comment: ";

// sodium_init returns 0 on the first success and 1 when the library is already initialised, so
// only a negative value is a failure. The static runs it once, even with several threads, and
// keeps the result.
bool sodium_pret() {
  static const bool kPret = sodium_init() >= 0;
  return kPret;
}

std::optional<std::vector<unsigned char>> base64(std::string_view texte) {
  // Decoded base64 is shorter than its text, so the text's length is a sufficient buffer; it is
  // cut to the real size afterwards.
  std::vector<unsigned char> octets(texte.size());
  std::size_t taille = 0;
  // Spaces and line ends inside the text are skipped. With a null end pointer, libsodium reports
  // an error if any of the text is left unparsed, so trailing garbage is refused.
  if (sodium_base642bin(octets.data(), octets.size(), texte.data(), texte.size(), " \t\r\n", &taille, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  octets.resize(taille);
  return octets;
}

// The views point into `texte`, so the caller must keep that text alive while using them. A final
// newline adds no empty line: "a\r\nb\n" gives "a" and "b".
std::vector<std::string_view> lignes(std::string_view texte) {
  std::vector<std::string_view> resultat;
  while (!texte.empty()) {
    const auto fin = texte.find('\n');
    auto ligne = texte.substr(0, fin);
    if (ligne.ends_with('\r')) ligne.remove_suffix(1);
    resultat.push_back(ligne);
    if (fin == std::string_view::npos) break;
    texte.remove_prefix(fin + 1);
  }
  return resultat;
}

// The text of a minisign file, given either as such or as its base64.
std::optional<std::string> texte_du_fichier(std::string_view donnee) {
  while (!donnee.empty() && (donnee.front() == ' ' || donnee.front() == '\n' || donnee.front() == '\r')) {
    donnee.remove_prefix(1);
  }
  if (donnee.starts_with(kCommentaireNonFiable)) return std::string(donnee);
  const auto decode = base64(donnee);
  if (!decode) return std::nullopt;
  std::string texte(decode->begin(), decode->end());
  // The marker is required after decoding too, so a bare key or signature line without its comment
  // line is refused.
  if (!texte.starts_with(kCommentaireNonFiable)) return std::nullopt;
  return texte;
}

struct ClePublique {
  std::array<unsigned char, 8> identifiant;
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> cle;
};

std::optional<ClePublique> lire_cle(std::string_view donnee) {
  const auto texte = texte_du_fichier(donnee);
  if (!texte) return std::nullopt;
  const auto contenu = lignes(*texte);
  if (contenu.size() < 2) return std::nullopt;
  const auto octets = base64(contenu[1]);
  // The record is a two-byte algorithm, an 8-byte key id and the 32-byte key, 42 bytes in all,
  // hence the offsets 2 and 10 below. The exact size check is what keeps the copies in bounds.
  if (!octets || octets->size() != 2 + 8 + crypto_sign_PUBLICKEYBYTES || (*octets)[0] != 'E' || (*octets)[1] != 'd') {
    return std::nullopt;
  }
  ClePublique cle;
  std::memcpy(cle.identifiant.data(), octets->data() + 2, 8);
  std::memcpy(cle.cle.data(), octets->data() + 10, crypto_sign_PUBLICKEYBYTES);
  return cle;
}

struct Signature {
  bool prehachee;
  std::array<unsigned char, 8> identifiant;
  std::array<unsigned char, crypto_sign_BYTES> signature;
  std::string commentaire_fiable;
  std::array<unsigned char, crypto_sign_BYTES> signature_globale;
};

std::optional<Signature> lire_signature(std::string_view donnee) {
  const auto texte = texte_du_fichier(donnee);
  if (!texte) return std::nullopt;
  const auto contenu = lignes(*texte);
  // Four lines are needed: untrusted comment, signature, trusted comment, global signature. The
  // size test must precede the access to line index 2.
  if (contenu.size() < 4 || !contenu[2].starts_with(kCommentaireFiable)) return std::nullopt;
  const auto octets = base64(contenu[1]);
  const auto globale = base64(contenu[3]);
  if (!octets || octets->size() != 2 + 8 + crypto_sign_BYTES || !globale || globale->size() != crypto_sign_BYTES) {
    return std::nullopt;
  }
  Signature signature;
  const std::string_view algorithme(reinterpret_cast<const char*>(octets->data()), 2);
  if (algorithme != "Ed" && algorithme != "ED") return std::nullopt;
  // "ED" means the signature covers a hash of the content, "Ed" the content itself.
  signature.prehachee = algorithme == "ED";
  std::memcpy(signature.identifiant.data(), octets->data() + 2, 8);
  std::memcpy(signature.signature.data(), octets->data() + 10, crypto_sign_BYTES);
  // The prefix is dropped because the global signature covers only the text after it.
  signature.commentaire_fiable = std::string(contenu[2].substr(kCommentaireFiable.size()));
  std::memcpy(signature.signature_globale.data(), globale->data(), crypto_sign_BYTES);
  return signature;
}

}  // namespace

Resultat<void> verifier_signature(const Octets& contenu, std::string_view signature_texte, std::string_view cle_texte) {
  using R = Resultat<void>;
  if (!sodium_pret()) return R::echec("La vérification des signatures est indisponible.");
  const auto cle = lire_cle(cle_texte);
  if (!cle) return R::echec("La clé publique de mise à jour est illisible.");
  const auto signature = lire_signature(signature_texte);
  if (!signature) return R::echec("La signature du paquet est illisible.");
  // Comparing ids first gives a package signed with another key its own message instead of a
  // generic mismatch.
  if (signature->identifiant != cle->identifiant) return R::echec("Le paquet est signé avec une autre clé.");

  std::array<unsigned char, crypto_generichash_BYTES_MAX> empreinte{};
  const unsigned char* message = contenu.data();
  std::size_t taille = contenu.size();
  if (signature->prehachee) {
    // The unkeyed 64-byte output must match the signer's hash exactly; another length would give a
    // different BLAKE2b digest, not a prefix. `empreinte` is declared outside this block because
    // `message` still points to it at the check.
    crypto_generichash(empreinte.data(), empreinte.size(), contenu.data(), contenu.size(), nullptr, 0);
    message = empreinte.data();
    taille = empreinte.size();
  }
  if (crypto_sign_verify_detached(signature->signature.data(), message, taille, cle->cle.data()) != 0) {
    return R::echec("La signature ne correspond pas au contenu du paquet.");
  }
  // The signed bytes are the 64 signature bytes followed directly by the comment, with no
  // separator, so a comment cannot be moved to another signature.
  std::vector<unsigned char> global(signature->signature.begin(), signature->signature.end());
  global.insert(global.end(), signature->commentaire_fiable.begin(), signature->commentaire_fiable.end());
  if (crypto_sign_verify_detached(signature->signature_globale.data(), global.data(), global.size(), cle->cle.data()) !=
      0) {
    return R::echec("Le commentaire de confiance de la signature a été modifié.");
  }
  return R::ok();
}

}  // namespace vestrio
