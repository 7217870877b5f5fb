/*
 * Picks the next batch of messages of a folder and turns them into JSON records. The search starts
 * after a known UID or from a date, and the lowest UIDs found make the batch. One fetch gives the
 * sizes for the whole batch, then the bodies come in chunks, where a message too large gets a
 * placeholder and one that does not parse goes to a separate list. A failed command ends the batch
 * with its error alone; otherwise the reply also counts the UIDs left for later.
 */
#include "mail/boite_ouverte.hpp"
#include "mail/commandes_mail.hpp"
#include "mail/entetes_mime.hpp"
#include "mail/lecture_mime.hpp"
#include "mail/lot_tri.hpp"
#include "mail/mail_tri.hpp"
#include "mail/resume_mail.hpp"

#include <glib.h>

#include <algorithm>
#include <limits>
#include <map>
#include <string_view>

namespace vestrio {

namespace {

constexpr std::uint32_t kLotMaximum = 100;
// The bodies of one chunk are in memory together: ten messages at the limit of kTailleMaximale (30
// MiB) make about 300 MiB.
constexpr std::size_t kParTranche = 10;
constexpr std::uint32_t kTailleMaximale = 31'457'280;
constexpr std::string_view kMois = "janfebmaraprmayjunjulaugsepoctnovdec";

bool chiffres(std::string_view texte) {
  return !texte.empty() && std::all_of(texte.begin(), texte.end(), [](char c) { return g_ascii_isdigit(c); });
}

// D-Mon-YYYY (one or two digits, the month's English abbreviation in any case, four digits).
std::optional<DateImap> lire_date_imap(std::string_view texte) {
  const auto tiret = texte.find('-');
  // For 7-Jan-2025 the first hyphen is at 1, the length is 10 and the second hyphen is at 5. The
  // length is tested first, which keeps texte[tiret + 4] in range and leaves exactly four
  // characters for the year.
  if (tiret == std::string_view::npos || texte.size() != tiret + 9 || texte[tiret + 4] != '-') return std::nullopt;
  const std::string_view jour = texte.substr(0, tiret);
  const std::string mois = minuscules(texte.substr(tiret + 1, 3));
  const std::string_view annee = texte.substr(tiret + 5);
  // The position in kMois gives the month: "mar" is at 6, so 6 / 3 + 1 = 3. A match that straddles
  // two names, such as "anf" at 1, fails the % 3 test.
  const auto rang = kMois.find(mois);
  if (jour.size() > 2 || !chiffres(jour) || !chiffres(annee) || rang == std::string_view::npos || rang % 3 != 0)
    return std::nullopt;
  DateImap date{std::stoi(std::string(jour)), static_cast<int>(rang / 3) + 1, std::stoi(std::string(annee))};
  if (date.jour < 1 || date.jour > 31) return std::nullopt;
  return date;
}

// The UID of every item that has one, with its size (0 when the item gives none).
Resultat<std::map<std::uint32_t, std::uint32_t>> tailles(SessionImap& session, const std::vector<std::uint32_t>& lot) {
  using R = Resultat<std::map<std::uint32_t, std::uint32_t>>;
  auto reponse = imap_tailles_uids(session, lot);
  if (!reponse) return R::echec(reponse.erreur);
  std::map<std::uint32_t, std::uint32_t> table;
  for (clistiter* i = clist_begin(reponse->get()); i; i = clist_next(i)) {
    ElementFetch lu = lire_element_fetch(*static_cast<mailimap_msg_att*>(clist_content(i)));
    if (lu.uid) table[*lu.uid] = lu.taille.value_or(0);
  }
  return R::ok(std::move(table));
}

// The messages of a batch: the records of those read, and the UID and reason of those that do not parse.
struct MessagesLus {
  std::vector<Json> mails;
  std::vector<Json> illisibles;
};

Json illisible(std::uint32_t uid, const std::string& erreur) {
  Json entree = Json::object();
  entree["uid"] = uid;
  entree["erreur"] = erreur;
  return entree;
}

// The records of one chunk's messages; placeholders for those too large to fetch.
Resultat<void> lire_tranche(SessionImap& session, const std::vector<std::uint32_t>& tranche,
                            const std::map<std::uint32_t, std::uint32_t>& table, MessagesLus& lus) {
  std::vector<Json>& mails = lus.mails;
  std::vector<std::uint32_t> a_lire;
  for (std::uint32_t uid : tranche) {
    // A UID missing from the table, or listed with 0 because the server gave no size, counts as
    // small enough and is fetched.
    auto taille = table.find(uid);
    if (taille != table.end() && taille->second > kTailleMaximale)
      mails.push_back(mail_tri_trop_gros(uid));
    else
      a_lire.push_back(uid);
  }
  if (a_lire.empty()) return Resultat<void>::ok();
  auto reponse = imap_corps_uids(session, a_lire);
  if (!reponse) return Resultat<void>::echec(reponse.erreur);
  for (clistiter* i = clist_begin(reponse->get()); i; i = clist_next(i)) {
    ElementFetch lu = lire_element_fetch(*static_cast<mailimap_msg_att*>(clist_content(i)));
    // An item without a UID or a body goes to neither list, so the reply can hold fewer messages
    // than the batch has UIDs.
    if (!lu.uid || !lu.corps) continue;
    auto message = analyser_message(std::string(*lu.corps));
    if (!message) {
      lus.illisibles.push_back(illisible(*lu.uid, message.erreur));
      continue;
    }
    mails.push_back(
        mail_tri(*message, *lu.uid, lu.date_interne ? date_interne_rfc3339(*lu.date_interne) : std::string()));
  }
  return Resultat<void>::ok();
}

Json lot(const CompteursDossier& compteurs, MessagesLus lus, std::uint32_t reste) {
  Json reponse = Json::object();
  reponse["uid_validity"] = compteurs.uidvalidity.value_or(0);
  reponse["uid_suivant"] = compteurs.uidnext.value_or(0);
  reponse["mails"] = Json::array();
  for (Json& mail : lus.mails) reponse["mails"].push_back(std::move(mail));
  reponse["illisibles"] = Json::array();
  for (Json& entree : lus.illisibles) reponse["illisibles"].push_back(std::move(entree));
  reponse["reste"] = reste;
  return reponse;
}

}  // namespace

RechercheTri recherche_tri(std::optional<std::uint32_t> depuis_uid, const std::optional<std::string>& depuis_date) {
  RechercheTri recherche;
  // A UID takes precedence over a date, and a date that cannot be read leaves depuis at its
  // default. The highest possible UID is kept as it is, since adding 1 would wrap to 0.
  if (depuis_uid) {
    recherche.premier_uid = *depuis_uid == std::numeric_limits<std::uint32_t>::max() ? *depuis_uid : *depuis_uid + 1;
  } else if (auto date = depuis_date ? lire_date_imap(*depuis_date) : std::nullopt) {
    recherche.depuis = *date;
  }
  return recherche;
}

ReponseCommande mail_tri_lot(const std::string& entreprise, const std::string& dossier,
                             std::optional<std::uint32_t> depuis_uid, const std::optional<std::string>& depuis_date,
                             std::uint32_t max) {
  auto boite = ouvrir_boite(entreprise, &dossier);
  if (!boite) return ReponseCommande::echec(boite.erreur);
  const RechercheTri recherche = recherche_tri(depuis_uid, depuis_date);
  auto trouves = recherche.premier_uid ? imap_chercher_apres(boite->session, *recherche.premier_uid)
                                       : imap_chercher_depuis(boite->session, recherche.depuis);
  if (!trouves) return ReponseCommande::echec(trouves.erreur);
  std::vector<std::uint32_t> uids = std::move(*trouves);
  // For n+1:* a server also gives its highest UID when that one is not above n.
  if (depuis_uid) std::erase_if(uids, [&](std::uint32_t uid) { return uid <= *depuis_uid; });
  // Sorted before the cut, so that the batch holds the lowest UIDs and the next call can go on
  // from its highest one without skipping those left over.
  std::sort(uids.begin(), uids.end());
  // With 250 UIDs found and max at 500, the batch is 100 and reste is 150; a max of 0 still gives
  // a batch of one.
  const std::size_t taille_lot = max == 0 ? 1 : std::min(max, kLotMaximum);
  const auto reste = static_cast<std::uint32_t>(uids.size() > taille_lot ? uids.size() - taille_lot : 0);
  uids.resize(std::min(uids.size(), taille_lot));
  MessagesLus lus;
  if (!uids.empty()) {
    auto table = tailles(boite->session, uids);
    if (!table) return ReponseCommande::echec(table.erreur);
    for (std::size_t debut = 0; debut < uids.size(); debut += kParTranche) {
      const std::vector<std::uint32_t> tranche(
          uids.begin() + static_cast<std::ptrdiff_t>(debut),
          uids.begin() + static_cast<std::ptrdiff_t>(std::min(uids.size(), debut + kParTranche)));
      if (auto faute = lire_tranche(boite->session, tranche, *table, lus); !faute)
        return ReponseCommande::echec(faute.erreur);
    }
    const auto par_uid = [](const Json& x, const Json& y) {
      return x["uid"].get<std::uint32_t>() < y["uid"].get<std::uint32_t>();
    };
    // Within a chunk the placeholders are added before the fetched messages, which come in the
    // server's order, so the records have to be put back in UID order.
    std::stable_sort(lus.mails.begin(), lus.mails.end(), par_uid);
    std::stable_sort(lus.illisibles.begin(), lus.illisibles.end(), par_uid);
  }
  terminer_session(boite->session);
  return ReponseCommande::ok(lot(boite->compteurs, std::move(lus), reste));
}

}  // namespace vestrio
