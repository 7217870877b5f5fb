/*
 * Reads mail from the server: a page of summaries, one full message or one attachment. The list
 * command starts from search hits or from the folder's sequence numbers, cuts one page out of
 * them, newest first, and fetches summaries for that page alone. The two message commands share
 * lire_message_uid, which downloads the raw bytes and ends the session before they are parsed.
 */
#include "lib/base64.hpp"
#include "lib/blancs.hpp"
#include "mail/boite_ouverte.hpp"
#include "mail/commandes_mail.hpp"
#include "mail/lecture_mime.hpp"
#include "mail/resume_mail.hpp"

#include <algorithm>

namespace vestrio {

namespace {

constexpr std::uint32_t kTaillePage = 40;

// The search text with double quotes, carriage returns and line feeds removed: they never
// reach the server.
std::string texte_recherche(const std::string& recherche) {
  std::string texte;
  for (char c : recherche) {
    if (c != '"' && c != '\r' && c != '\n') texte += c;
  }
  return texte;
}

// imap_corps can fail, or succeed with no body for this UID; the two get different texts. Marking
// as read does not decide the outcome: its result is dropped and the body is still returned.
Resultat<std::string> lire_message_uid(const std::string& cle, const std::string& dossier, std::uint32_t uid,
                                       bool marquer) {
  using R = Resultat<std::string>;
  auto boite = ouvrir_boite(cle, &dossier);
  if (!boite) return R::echec(boite.erreur);
  auto corps = imap_corps(boite->session, uid);
  if (!corps) return R::echec(corps.erreur);
  if (!*corps) return R::echec("Mail introuvable.");
  if (marquer) imap_marquer(boite->session, uid, Drapeau::Lu, true);
  terminer_session(boite->session);
  return R::ok(std::move(**corps));
}

}  // namespace

ReponseCommande mail_liste(const std::string& entreprise, const std::string& dossier, std::uint32_t page,
                           const std::optional<std::string>& recherche) {
  auto boite = ouvrir_boite(entreprise, &dossier);
  if (!boite) return ReponseCommande::echec(boite.erreur);
  // Widened to 64 bits before multiplying: a huge page number lands past the total and gives an
  // empty page instead of wrapping round to an early one.
  const std::uint64_t depart = static_cast<std::uint64_t>(page) * kTaillePage;
  std::uint32_t total = 0;
  // Stays empty when the page starts at or past the total; the answer is then the total with an
  // empty list.
  std::optional<Resultat<ReponseFetch>> fetch;
  if (recherche && !rogner_blancs(*recherche).empty()) {
    auto uids = imap_chercher(boite->session, texte_recherche(*recherche));
    if (!uids) return ReponseCommande::echec(uids.erreur);
    // Sorting through reverse iterators puts the highest UID first: 3, 9, 5 becomes 9, 5, 3.
    std::sort(uids->rbegin(), uids->rend());
    total = static_cast<std::uint32_t>(uids->size());
    if (depart < total) {
      std::vector<std::uint32_t> page_uids(
          uids->begin() + static_cast<std::ptrdiff_t>(depart),
          uids->begin() + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(total, depart + kTaillePage)));
      fetch = imap_resumes_uids(boite->session, page_uids);
    }
  } else {
    total = boite->compteurs.existants;
    if (depart < total) {
      // Sequence numbers start at 1 with the oldest message, so pages count back from the end:
      // with 100 messages, page 0 asks for 61 to 100 and page 2 for 1 to 20.
      std::uint64_t dernier = total - depart;
      std::uint64_t premier = dernier > kTaillePage - 1 ? dernier - (kTaillePage - 1) : 1;
      fetch = imap_resumes_sequence(boite->session, static_cast<std::uint32_t>(premier),
                                    static_cast<std::uint32_t>(dernier));
    }
  }
  Json resumes = Json::array();
  if (fetch) {
    if (!*fetch) return ReponseCommande::echec(fetch->erreur);
    std::vector<Json> liste;
    for (clistiter* i = clist_begin((*fetch)->get()); i; i = clist_next(i)) {
      const auto& message = *static_cast<mailimap_msg_att*>(clist_content(i));
      if (porte_enveloppe(message)) liste.push_back(resume_fetch(message));
    }
    // A sequence range runs upward and a fetch reply need not follow the page's order, so the
    // newest-first order is restored here by UID.
    std::stable_sort(liste.begin(), liste.end(), [](const Json& x, const Json& y) {
      return x["uid"].get<std::uint32_t>() > y["uid"].get<std::uint32_t>();
    });
    for (Json& resume : liste) resumes.push_back(std::move(resume));
  }
  terminer_session(boite->session);
  return ReponseCommande::ok(Json::array({total, std::move(resumes)}));
}

ReponseCommande mail_lire(const std::string& entreprise, const std::string& dossier, std::uint32_t uid) {
  auto octets = lire_message_uid(entreprise, dossier, uid, true);
  if (!octets) return ReponseCommande::echec(octets.erreur);
  auto message = analyser_message(std::move(*octets));
  if (!message) return ReponseCommande::echec("Mail illisible.");
  return ReponseCommande::ok(mail_complet(*message, uid));
}

// Downloads and parses the whole message again, without asking for the read flag. The index counts
// from 0 in message->pieces.
ReponseCommande mail_piece(const std::string& entreprise, const std::string& dossier, std::uint32_t uid,
                           std::uint64_t index) {
  auto octets = lire_message_uid(entreprise, dossier, uid, false);
  if (!octets) return ReponseCommande::echec(octets.erreur);
  auto message = analyser_message(std::move(*octets));
  if (!message) return ReponseCommande::echec("Mail illisible.");
  if (index >= message->pieces.size()) return ReponseCommande::echec("Pièce jointe introuvable.");
  return ReponseCommande::ok(encoder_base64(contenu_partie(*message, message->pieces[index])));
}

}  // namespace vestrio
