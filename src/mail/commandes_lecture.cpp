#include "lib/base64.hpp"
#include "mail/boite_ouverte.hpp"
#include "mail/commandes_mail.hpp"
#include "mail/lecture_mime.hpp"
#include "mail/resume_mail.hpp"

#include <algorithm>
#include <charconv>

namespace vestrio {

namespace {

constexpr std::uint32_t kTaillePage = 40;
const std::string kElementsResume = " (UID FLAGS ENVELOPE INTERNALDATE RFC822.SIZE)";

// The search text as a quoted string when it is plain ASCII, else as a literal; double quotes,
// carriage returns and line feeds never reach the server.
std::string texte_recherche(const std::string& recherche) {
  std::string texte;
  for (char c : recherche) {
    if (c != '"' && c != '\r' && c != '\n') texte += c;
  }
  return texte;
}

bool ascii(const std::string& texte) {
  return std::all_of(texte.begin(), texte.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

CommandeImap commande_recherche(const std::string& texte) {
  if (ascii(texte)) {
    std::string q = *chaine_imap(texte);
    return {"UID SEARCH OR OR SUBJECT " + q + " FROM " + q + " TO " + q};
  }
  return {"UID SEARCH OR OR SUBJECT ", texte, " FROM ", texte, " TO ", texte, ""};
}

std::vector<std::uint32_t> uids_trouves(const std::vector<LigneImap>& lignes) {
  std::vector<std::uint32_t> uids;
  for (const LigneImap& ligne : lignes) {
    if (ligne.valeurs.empty() || !ligne.valeurs[0].est("SEARCH")) continue;
    for (std::size_t i = 1; i < ligne.valeurs.size(); ++i) {
      std::uint32_t uid = 0;
      auto texte = ligne.valeurs[i].chaine();
      auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), uid);
      if (erreur == std::errc() && fin == texte.data() + texte.size()) uids.push_back(uid);
    }
  }
  return uids;
}

// The FETCH items of an answer, each as its attribute list.
std::vector<const ValeurImap*> elements_fetch(const std::vector<LigneImap>& lignes) {
  std::vector<const ValeurImap*> elements;
  for (const LigneImap& ligne : lignes) {
    const auto& v = ligne.valeurs;
    if (v.size() >= 3 && v[1].est("FETCH") && v[2].genre == ValeurImap::Genre::Liste) elements.push_back(&v[2]);
  }
  return elements;
}

Resultat<std::string> lire_message_uid(const std::string& cle, const std::string& dossier, std::uint32_t uid, bool marquer) {
  using R = Resultat<std::string>;
  auto boite = ouvrir_boite(cle, &dossier);
  if (!boite) return R::echec(boite.erreur);
  std::string numero = std::to_string(uid);
  auto reponse = executer_imap(boite->session, {"UID FETCH " + numero + " BODY.PEEK[]"});
  if (!reponse) return R::echec(reponse.erreur);
  // A server may add FETCH lines of its own (flag changes of other messages): the message is
  // the first item that carries a body.
  const ValeurImap* corps = nullptr;
  for (const ValeurImap* element : elements_fetch(*reponse)) {
    const ValeurImap* uid_element = attribut_fetch(*element, "UID");
    if (uid_element && uid_element->chaine() != numero) continue;
    corps = attribut_fetch(*element, "BODY[]");
    if (!corps) corps = attribut_fetch(*element, "RFC822");
    if (corps && corps->genre != ValeurImap::Genre::Nil) break;
    corps = nullptr;
  }
  if (!corps) return R::echec("Mail introuvable.");
  std::string octets = corps->texte;
  if (marquer) executer_imap(boite->session, {"UID STORE " + numero + " +FLAGS (\\Seen)"});
  terminer_session(boite->session);
  return R::ok(std::move(octets));
}

}  // namespace

ReponseCommande mail_liste(const std::string& entreprise, const std::string& dossier, std::uint32_t page,
                           const std::optional<std::string>& recherche) {
  auto boite = ouvrir_boite(entreprise, &dossier);
  if (!boite) return ReponseCommande::echec(boite.erreur);
  const std::uint64_t depart = static_cast<std::uint64_t>(page) * kTaillePage;
  std::uint32_t total = 0;
  std::optional<CommandeImap> fetch;
  if (recherche && !rogner_blancs(*recherche).empty()) {
    auto reponse = executer_imap(boite->session, commande_recherche(texte_recherche(*recherche)));
    if (!reponse) return ReponseCommande::echec(reponse.erreur);
    auto uids = uids_trouves(*reponse);
    std::sort(uids.rbegin(), uids.rend());
    total = static_cast<std::uint32_t>(uids.size());
    if (depart < total) {
      std::string ensemble;
      for (std::uint64_t i = depart; i < std::min<std::uint64_t>(total, depart + kTaillePage); ++i) {
        if (!ensemble.empty()) ensemble += ",";
        ensemble += std::to_string(uids[i]);
      }
      fetch = CommandeImap{"UID FETCH " + ensemble + kElementsResume};
    }
  } else {
    total = boite->compteurs.existants;
    if (depart < total) {
      std::uint64_t dernier = total - depart;
      std::uint64_t premier = dernier > kTaillePage - 1 ? dernier - (kTaillePage - 1) : 1;
      fetch = CommandeImap{"FETCH " + std::to_string(premier) + ":" + std::to_string(dernier) + kElementsResume};
    }
  }
  Json resumes = Json::array();
  if (fetch) {
    auto reponse = executer_imap(boite->session, *fetch);
    if (!reponse) return ReponseCommande::echec(reponse.erreur);
    std::vector<Json> liste;
    // Lines the server adds of its own accord (flag changes) carry no envelope: they are not summaries.
    for (const ValeurImap* element : elements_fetch(*reponse)) {
      if (attribut_fetch(*element, "ENVELOPE")) liste.push_back(resume_fetch(*element));
    }
    std::stable_sort(liste.begin(), liste.end(), [](const Json& x, const Json& y) {
      return x["uid"].get<std::uint32_t>() > y["uid"].get<std::uint32_t>();
    });
    for (Json& resume : liste) resumes.push_back(std::move(resume));
  }
  terminer_session(boite->session);
  return ReponseCommande::succes(Json::array({total, std::move(resumes)}));
}

ReponseCommande mail_lire(const std::string& entreprise, const std::string& dossier, std::uint32_t uid) {
  auto octets = lire_message_uid(entreprise, dossier, uid, true);
  if (!octets) return ReponseCommande::echec(octets.erreur);
  auto message = analyser_message(std::move(*octets));
  if (!message) return ReponseCommande::echec("Mail illisible.");
  return ReponseCommande::succes(mail_complet(*message, uid));
}

ReponseCommande mail_piece(const std::string& entreprise, const std::string& dossier, std::uint32_t uid,
                           std::uint64_t index) {
  auto octets = lire_message_uid(entreprise, dossier, uid, false);
  if (!octets) return ReponseCommande::echec(octets.erreur);
  auto message = analyser_message(std::move(*octets));
  if (!message) return ReponseCommande::echec("Mail illisible.");
  if (index >= message->pieces.size()) return ReponseCommande::echec("Pièce jointe introuvable.");
  return ReponseCommande::succes(encoder_base64(contenu_partie(*message, message->pieces[index])));
}

}  // namespace vestrio
