#include "mail/session_imap.hpp"

#include <atomic>
#include <charconv>

namespace vestrio {

namespace {

std::atomic<long> delai_test{0};

std::optional<std::uint32_t> nombre_u32(std::string_view texte) {
  std::uint32_t nombre = 0;
  auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), nombre);
  if (erreur != std::errc() || fin != texte.data() + texte.size()) return std::nullopt;
  return nombre;
}

}  // namespace

std::chrono::seconds delai_mail() {
  long test = delai_test.load();
  return std::chrono::seconds(test > 0 ? test : 30);
}

void definir_delai_mail_pour_tests(std::chrono::seconds delai) { delai_test = static_cast<long>(delai.count()); }

Resultat<SessionImap> connecter_imap(const Compte& compte, const std::string& mot_de_passe) {
  using R = Resultat<SessionImap>;
  const std::string injoignable = "Impossible de joindre le serveur de réception (" + compte.imap_hote + ") : ";
  auto connexion = ouvrir_connexion(compte.imap_hote, compte.imap_port, delai_mail());
  if (!connexion) return R::echec(injoignable + connexion.erreur);
  SessionImap session{std::move(*connexion), 0};
  if (auto faute = demarrer_tls(*session.connexion)) return R::echec(injoignable + faute->texte);
  if (auto faute = lire_accueil(session)) return R::echec(injoignable + *faute);

  const auto refus = [](const std::string& detail) {
    return R::echec("La boîte refuse la connexion : vérifie l'adresse et le mot de passe d'application (" + detail + ").");
  };
  auto utilisateur = chaine_imap(compte.utilisateur);
  if (!utilisateur) return refus(utilisateur.erreur);
  auto secret = chaine_imap(mot_de_passe);
  if (!secret) return refus(secret.erreur);
  auto reponse = executer_imap(session, {"LOGIN " + *utilisateur + " " + *secret});
  if (!reponse) return refus(reponse.erreur);
  return R::ok(std::move(session));
}

Resultat<CompteursDossier> imap_select(SessionImap& session, const std::string& dossier) {
  using R = Resultat<CompteursDossier>;
  auto nom = chaine_imap(dossier);
  if (!nom) return R::echec(nom.erreur);
  auto reponse = executer_imap(session, {"SELECT " + *nom});
  if (!reponse) return R::echec(reponse.erreur);
  CompteursDossier compteurs;
  for (const LigneImap& ligne : *reponse) {
    const auto& v = ligne.valeurs;
    if (v.size() >= 2 && v[1].est("EXISTS")) {
      if (auto n = nombre_u32(v[0].chaine())) compteurs.existants = *n;
    }
    if (v.size() >= 2 && v[0].est("OK") && v[1].texte.starts_with("[")) {
      std::string_view code = std::string_view(v[1].texte).substr(1, v[1].texte.size() - 2);
      auto espace = code.find(' ');
      if (espace == std::string_view::npos) continue;
      std::string_view mot = code.substr(0, espace);
      auto valeur = nombre_u32(code.substr(espace + 1));
      if (mot == "UIDVALIDITY") compteurs.uidvalidity = valeur;
      if (mot == "UIDNEXT") compteurs.uidnext = valeur;
    }
  }
  return R::ok(compteurs);
}

void terminer_session(SessionImap& session) {
  if (session.connexion) executer_imap(session, {"LOGOUT"});
  session.connexion.reset();
}

}  // namespace vestrio
