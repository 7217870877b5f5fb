/*
 * Passes one table of packages, signatures and keys through verifier_signature and compares the
 * exact refusal message, or its absence. The inputs come from a single BancMiseAJour, as raw text
 * or as base64.
 */
#include "shell/mise_a_jour/minisign.hpp"

#include "appconfig/configuration.hpp"
#include "mise_a_jour/banc_mise_a_jour.hpp"

#include <gtest/gtest.h>

namespace vestrio {
namespace {

Octets octets(const std::string& texte) { return {texte.begin(), texte.end()}; }

// The signature file with its trusted comment changed, its other lines untouched.
std::string commentaire_change(std::string signature) {
  // The leading line break matters: without it the search would stop inside the "untrusted
  // comment: " of the first line. 18 is the length of the searched text, so debut lands on the
  // first character of the comment itself.
  const auto debut = signature.find("\ntrusted comment: ") + 18;
  signature.replace(debut, signature.find('\n', debut) - debut, "Vestrio 9.9.9");
  return signature;
}

TEST(Minisign, SignaturesAccepteesEtRefusees) {
  test::BancMiseAJour banc;
  ASSERT_TRUE(banc.pret()) << banc.journal();
  const auto paquet = octets(banc.texte("site/paquet"));
  const auto altere = octets(banc.texte("site/paquet-altere"));
  const auto signature = banc.texte("paquet.minisig");
  const auto cle = banc.texte("cle.pub");
  struct Cas {
    std::string nom;
    Octets contenu;
    std::string signature;
    std::string cle;
    // Empty when the signature must be accepted, otherwise the whole message expected.
    std::optional<std::string> refus;
  };
  // The cases separate the reasons for a refusal. A changed trusted comment leaves the package and
  // its own signature matching, so only the check on the comment can refuse it. The
  // configuration's key can be read but did not sign this package, so it must give the "autre clé"
  // message and not the "illisible" one.
  const std::vector<Cas> cas = {
      {"prehachee", paquet, signature, cle, std::nullopt},
      {"ancienne forme", paquet, banc.texte("paquet-ancien.minisig"), cle, std::nullopt},
      {"en base64", paquet, test::en_base64(signature), test::en_base64(cle), std::nullopt},
      {"autre cle", paquet, banc.texte("paquet-autre.minisig"), cle, "Le paquet est signé avec une autre clé."},
      {"contenu altere", altere, signature, cle, "La signature ne correspond pas au contenu du paquet."},
      {"ancienne forme, contenu altere", altere, banc.texte("paquet-ancien.minisig"), cle,
       "La signature ne correspond pas au contenu du paquet."},
      {"commentaire change", paquet, commentaire_change(signature), cle,
       "Le commentaire de confiance de la signature a été modifié."},
      {"signature illisible", paquet, "untrusted comment: x\nAAAA\n", cle, "La signature du paquet est illisible."},
      {"signature vide", paquet, "", cle, "La signature du paquet est illisible."},
      {"cle illisible", paquet, signature, "pas une clé", "La clé publique de mise à jour est illisible."},
      {"cle de la configuration", paquet, signature, construire_configuration().mise_a_jour.pubkey,
       "Le paquet est signé avec une autre clé."},
  };
  for (const auto& [nom, contenu, signature_cas, cle_cas, refus] : cas) {
    const auto verification = verifier_signature(contenu, signature_cas, cle_cas);
    // Success becomes an empty optional, so acceptance and refusal go through the same comparison:
    // a case that is wrongly accepted fails here just like one with the wrong message.
    EXPECT_EQ(verification ? std::optional<std::string>() : std::optional<std::string>(verification.erreur), refus)
        << nom;
  }
}

}  // namespace
}  // namespace vestrio
