/*
 * Drives an IMAP session through libetpan and turns its answers and failures into the program's
 * own types and texts. Opening chains the socket, the TLS stream and the library's session, and
 * registers a logger that records what is exchanged in the session's state. Each command takes its
 * handle from imap_pour_commande, which empties that record first; on failure, faute_imap looks in
 * it for the server's own words. Library structures are held by owning handles, so they are freed
 * on each way out. Commands on messages act on the folder currently selected.
 */
#include "mail/client_imap.hpp"

#include "lib/possede.hpp"
#include "lib/utf8.hpp"
#include "mail/flux_tls.hpp"

#include <glib.h>

#include <cstring>

namespace vestrio {

namespace {

// Called by the library while it talks to the server. The context is the EtatImap registered at
// opening, which must therefore live as long as the library's session.
void noter_recu(mailimap*, int genre, const char* octets, std::size_t taille, void* contexte) {
  garder_fin_recue(static_cast<EtatImap*>(contexte)->recu, genre, octets, taille);
}

// The tagged status line of the last command: "<tag> NO [CODE] text" without its CR LF.
std::string_view ligne_etiquetee(const EtatImap& etat) {
  // The trailing space is part of the search, so that tag 1 does not match a line tagged 12.
  std::string etiquette = std::to_string(etat.imap->imap_tag) + " ";
  std::string_view recu = etat.recu;
  std::size_t debut = std::string_view::npos;
  // The tag counts only at the start of a line, meaning at the start of the record or after a line
  // feed; the last such line wins. Digits inside a server's text are thus not mistaken for a tag.
  if (recu.starts_with(etiquette)) debut = 0;
  auto apres_saut = recu.rfind("\n" + etiquette);
  if (apres_saut != std::string_view::npos) debut = apres_saut + 1;
  if (debut == std::string_view::npos) return {};
  auto fin = recu.find_first_of("\r\n", debut);
  return recu.substr(debut + etiquette.size(),
                     fin == std::string_view::npos ? std::string_view::npos : fin - debut - etiquette.size());
}

// A status line split in two: the status word in upper case, and the text without its bracketed
// code.
struct Statut {
  std::string mot;
  std::string texte;
};

// For example "no [AUTHENTICATIONFAILED] Bad login" gives the word "NO" and the text "Bad login".
// A bracket that is not closed stays in the text, and a line with no space has an empty text.
Statut lire_statut(std::string_view reste) {
  Statut statut;
  auto espace = reste.find(' ');
  statut.mot.assign(reste.substr(0, espace));
  for (char& c : statut.mot) c = g_ascii_toupper(c);
  if (espace == std::string_view::npos) return statut;
  reste.remove_prefix(espace + 1);
  if (!reste.empty() && reste.front() == '[') {
    auto fin = reste.find(']');
    if (fin != std::string_view::npos) {
      reste.remove_prefix(fin + 1);
      if (!reste.empty() && reste.front() == ' ') reste.remove_prefix(1);
    }
  }
  // Server texts end up in answers to the page: they must be valid UTF-8.
  statut.texte = utf8_avec_remplacement(reste);
  return statut;
}

// The library reports a closed connection and an expired wait with the same stream error; the
// state of the stream tells them apart.
std::string faute_de_connexion(mailimap* imap) {
  return flux_ferme_par_le_pair(imap ? imap->imap_stream : nullptr) ? "Connection Lost" : texte_delai_depasse();
}

Resultat<void> resultat(const SessionImap& session, int code) {
  if (code == MAILIMAP_NO_ERROR) return Resultat<void>::ok();
  return Resultat<void>::echec(faute_imap(session, code));
}

using Ensemble = Possede<mailimap_set, mailimap_set_free>;
using TypeFetch = Possede<mailimap_fetch_type, mailimap_fetch_type_free>;
using CleRecherche = Possede<mailimap_search_key, mailimap_search_key_free>;
using AttributsStore = Possede<mailimap_store_att_flags, mailimap_store_att_flags_free>;
using ListeDrapeaux = Possede<mailimap_flag_list, mailimap_flag_list_free>;
using ReponseListe = Possede<clist, mailimap_list_result_free>;
using ReponseRecherche = Possede<clist, mailimap_search_result_free>;

// Puts the leading backslash in front of the name, so that callers compare flags in the form the
// protocol writes them.
std::string nom_drapeau_dossier(const mailimap_mbx_list_oflag& drapeau) {
  if (drapeau.of_type == MAILIMAP_MBX_LIST_OFLAG_NOINFERIORS) return "\\Noinferiors";
  return std::string("\\") + (drapeau.of_flag_ext ? drapeau.of_flag_ext : "");
}

std::vector<std::string> attributs_dossier(const mailimap_mbx_list_flags* drapeaux) {
  std::vector<std::string> attributs;
  if (!drapeaux) return attributs;
  // The library keeps the selectability flag, of which a folder has at most one, apart from the
  // list of other flags, and mbf_sflag has a meaning only under this type.
  if (drapeaux->mbf_type == MAILIMAP_MBX_LIST_FLAGS_SFLAG) {
    switch (drapeaux->mbf_sflag) {
      case MAILIMAP_MBX_LIST_SFLAG_MARKED:
        attributs.emplace_back("\\Marked");
        break;
      case MAILIMAP_MBX_LIST_SFLAG_NOSELECT:
        attributs.emplace_back("\\Noselect");
        break;
      case MAILIMAP_MBX_LIST_SFLAG_UNMARKED:
        attributs.emplace_back("\\Unmarked");
        break;
      default:
        break;
    }
  }
  for (clistiter* i = clist_begin(drapeaux->mbf_oflags); i; i = clist_next(i)) {
    attributs.push_back(nom_drapeau_dossier(*static_cast<mailimap_mbx_list_oflag*>(clist_content(i))));
  }
  return attributs;
}

// The caller owns the result; here it goes straight to fetch, which frees it.
mailimap_fetch_type* type_resumes() {
  mailimap_fetch_type* type = mailimap_fetch_type_new_fetch_att_list_empty();
  for (mailimap_fetch_att* attribut :
       {mailimap_fetch_att_new_uid(), mailimap_fetch_att_new_flags(), mailimap_fetch_att_new_envelope(),
        mailimap_fetch_att_new_internaldate(), mailimap_fetch_att_new_rfc822_size()}) {
    mailimap_fetch_type_new_fetch_att_list_add(type, attribut);
  }
  return type;
}

// Takes ownership of the set and of the type at once, so callers build them in the call and must
// not free them. With par_uid the set holds UIDs, otherwise positions in the folder.
Resultat<ReponseFetch> fetch(SessionImap& session, mailimap_set* ensemble_brut, mailimap_fetch_type* type_brut,
                             bool par_uid) {
  Ensemble ensemble(ensemble_brut);
  TypeFetch type(type_brut);
  clist* reponse = nullptr;
  mailimap* imap = imap_pour_commande(session);
  int code = par_uid ? mailimap_uid_fetch(imap, ensemble.get(), type.get(), &reponse)
                     : mailimap_fetch(imap, ensemble.get(), type.get(), &reponse);
  // On a refused FETCH the library frees the lines it gathered itself, and leaves the pointer.
  if (code != MAILIMAP_NO_ERROR) return Resultat<ReponseFetch>::echec(faute_imap(session, code));
  return Resultat<ReponseFetch>::ok(ReponseFetch(reponse));
}

// Takes ownership of the search key. Finding no message is a success with an empty vector.
Resultat<std::vector<std::uint32_t>> chercher_uids(SessionImap& session, mailimap_search_key* cle_brute) {
  using R = Resultat<std::vector<std::uint32_t>>;
  CleRecherche cle(cle_brute);
  clist* brute = nullptr;
  // A null charset sends the search without a CHARSET argument.
  int code = mailimap_uid_search(imap_pour_commande(session), nullptr, cle.get(), &brute);
  // Wrapped before the code is tested, so the list is freed on failure too; a null pointer is left
  // alone.
  const ReponseRecherche trouves(brute);
  if (code != MAILIMAP_NO_ERROR) return R::echec(faute_imap(session, code));
  std::vector<std::uint32_t> uids;
  for (clistiter* i = clist_begin(trouves.get()); i; i = clist_next(i))
    uids.push_back(*static_cast<std::uint32_t*>(clist_content(i)));
  return R::ok(std::move(uids));
}

mailimap_set* ensemble_uids(const std::vector<std::uint32_t>& uids) {
  mailimap_set* ensemble = mailimap_set_new_empty();
  for (std::uint32_t uid : uids) mailimap_set_add_single(ensemble, uid);
  return ensemble;
}

}  // namespace

// mailimap_free sends a LOGOUT when a stream is still attached, which could wait on a dead
// connection. Closing the stream and clearing the pointer first avoids that exchange and a second
// close.
void fermer_imap_sans_logout(mailimap* imap) {
  if (imap->imap_stream) {
    mailstream_close(imap->imap_stream);
    imap->imap_stream = nullptr;
  }
  mailimap_free(imap);
}

// Empties the record before handing out the handle, so that faute_imap finds only the answer to
// the command about to run. A command sent without this call could be explained by an older line.
mailimap* imap_pour_commande(SessionImap& session) {
  session.etat->recu.clear();
  return session.etat->imap.get();
}

Resultat<SessionImap> ouvrir_session_imap(const std::string& hote, std::uint16_t port, std::chrono::seconds delai) {
  using R = Resultat<SessionImap>;
  auto fd = ouvrir_socket(hote, port, delai);
  if (!fd) return R::echec(fd.erreur);
  auto flux = ouvrir_flux_tls(std::move(*fd), hote, delai);
  if (!flux) return R::echec(flux.erreur);
  SessionImap session{std::make_unique<EtatImap>()};
  session.etat->imap.reset(mailimap_new(0, nullptr));
  mailimap* imap = session.imap();
  // Until mailimap_connect receives it, the stream belongs to this function, which has to close it
  // itself.
  if (!imap) {
    mailstream_close(*flux);
    return R::echec("Unable to allocate a session");
  }
  // Set before connecting, so that the wait for the greeting is limited as well.
  mailimap_set_timeout(imap, delai.count());
  // The library keeps this raw pointer. The state lives on the heap behind a unique_ptr, so its
  // address stays the same when the session is moved to the caller.
  mailimap_set_logger(imap, noter_recu, session.etat.get());
  int code = mailimap_connect(imap, *flux);
  // A successful greeting has two codes of its own, for a session already authenticated or not;
  // MAILIMAP_NO_ERROR is not one of them.
  if (code == MAILIMAP_NO_ERROR_AUTHENTICATED || code == MAILIMAP_NO_ERROR_NON_AUTHENTICATED)
    return R::ok(std::move(session));
  // A failed greeting leaves the stream with the library's session, which closes it.
  if (code == MAILIMAP_ERROR_DONT_ACCEPT_CONNECTION) return R::echec("Connection Lost");
  if (code == MAILIMAP_ERROR_PARSE) return R::echec("Unable to parse greeting");
  return R::echec(faute_de_connexion(imap));
}

// Codes that leave no usable status line are settled first; the others are explained by the
// server's tagged line. Call it before the next command, which empties the record.
std::string faute_imap(const SessionImap& session, int code) {
  // BYE: the server ends the session, whether or not its side of the connection is closed yet.
  if (code == MAILIMAP_ERROR_FATAL) return "Connection Lost";
  if (code == MAILIMAP_ERROR_STREAM) return faute_de_connexion(session.imap());
  if (code == MAILIMAP_ERROR_PARSE) return "Unable to parse answer";
  if (!session.etat) return "Connection Lost";
  // With tag 5, "5 NO [NONEXISTENT] Unknown mailbox" becomes "No Response: Unknown mailbox".
  Statut statut = lire_statut(ligne_etiquetee(*session.etat));
  if (statut.mot == "NO") return "No Response: " + statut.texte;
  if (statut.mot == "BAD") return "Bad Response: " + statut.texte;
  return "Unable to parse status response";
}

Resultat<void> verifier_chaine_imap(std::string_view texte) {
  if (texte.find_first_of("\r\n") != std::string_view::npos) {
    return Resultat<void>::echec("Validate Error: a line break cannot be sent in a quoted string");
  }
  // The library takes C strings: a NUL byte would silently cut the text short.
  if (texte.find('\0') != std::string_view::npos)
    return Resultat<void>::echec("Validate Error: a NUL byte cannot be sent in a quoted string");
  return Resultat<void>::ok();
}

// Both texts are checked before anything is sent, so a refused one leaves the session as it was.
Resultat<void> imap_login(SessionImap& session, const std::string& utilisateur, const std::string& mot_de_passe) {
  if (auto faute = verifier_chaine_imap(utilisateur); !faute) return faute;
  if (auto faute = verifier_chaine_imap(mot_de_passe); !faute) return faute;
  return resultat(session, mailimap_login(imap_pour_commande(session), utilisateur.c_str(), mot_de_passe.c_str()));
}

Resultat<std::vector<DossierListe>> imap_lister(SessionImap& session) {
  using R = Resultat<std::vector<DossierListe>>;
  clist* brute = nullptr;
  // The empty reference with "*" lists the folders at every level of the hierarchy.
  int code = mailimap_list(imap_pour_commande(session), "", "*", &brute);
  const ReponseListe liste(brute);
  if (code != MAILIMAP_NO_ERROR) return R::echec(faute_imap(session, code));
  std::vector<DossierListe> dossiers;
  for (clistiter* i = clist_begin(liste.get()); i; i = clist_next(i)) {
    const auto* dossier = static_cast<mailimap_mailbox_list*>(clist_content(i));
    if (!dossier->mb_name) continue;
    dossiers.push_back({utf8_avec_remplacement(dossier->mb_name), attributs_dossier(dossier->mb_flag)});
  }
  return R::ok(std::move(dossiers));
}

Resultat<std::vector<std::uint32_t>> imap_chercher(SessionImap& session, const std::string& texte) {
  if (auto faute = verifier_chaine_imap(texte); !faute)
    return Resultat<std::vector<std::uint32_t>>::echec(faute.erreur);
  // Each search key frees its own string with free(), so each needs a separate copy from strdup; a
  // shared one would be freed three times.
  const auto copie = [&] { return ::strdup(texte.c_str()); };
  // OR takes exactly two keys in IMAP, hence the nesting: subject or sender, then that or
  // recipient.
  return chercher_uids(session,
                       mailimap_search_key_new_or(mailimap_search_key_new_or(mailimap_search_key_new_subject(copie()),
                                                                             mailimap_search_key_new_from(copie())),
                                                  mailimap_search_key_new_to(copie())));
}

// Bounds are positions in the folder, both included. Positions shift when messages are expunged,
// unlike the UIDs taken by imap_resumes_uids.
Resultat<ReponseFetch> imap_resumes_sequence(SessionImap& session, std::uint32_t premier, std::uint32_t dernier) {
  return fetch(session, mailimap_set_new_interval(premier, dernier), type_resumes(), false);
}

Resultat<ReponseFetch> imap_resumes_uids(SessionImap& session, const std::vector<std::uint32_t>& uids) {
  return fetch(session, ensemble_uids(uids), type_resumes(), true);
}

// Collects what one FETCH item holds, in whatever order the server sent it. Fields the server left
// out stay unset, so callers must test them before use.
ElementFetch lire_element_fetch(const mailimap_msg_att& message) {
  ElementFetch lu;
  for (clistiter* i = clist_begin(message.att_list); i; i = clist_next(i)) {
    const auto* element = static_cast<mailimap_msg_att_item*>(clist_content(i));
    // Flags arrive as dynamic items and are passed over here.
    if (element->att_type != MAILIMAP_MSG_ATT_ITEM_STATIC) continue;
    const mailimap_msg_att_static& statique = *element->att_data.att_static;
    switch (statique.att_type) {
      case MAILIMAP_MSG_ATT_UID:
        lu.uid = statique.att_data.att_uid;
        break;
      case MAILIMAP_MSG_ATT_RFC822_SIZE:
        lu.taille = statique.att_data.att_rfc822_size;
        break;
      case MAILIMAP_MSG_ATT_INTERNALDATE:
        lu.date_interne = statique.att_data.att_internal_date;
        break;
      case MAILIMAP_MSG_ATT_BODY_SECTION:
        if (statique.att_data.att_body_section->sec_body_part) {
          // The length is given explicitly, so a NUL byte inside a message does not cut it short.
          lu.corps.emplace(statique.att_data.att_body_section->sec_body_part,
                           statique.att_data.att_body_section->sec_length);
        }
        break;
      case MAILIMAP_MSG_ATT_RFC822:
        if (statique.att_data.att_rfc822.att_content) {
          lu.corps.emplace(statique.att_data.att_rfc822.att_content, statique.att_data.att_rfc822.att_length);
        }
        break;
      default:
        break;
    }
  }
  return lu;
}

// Three outcomes: a failure text, the message's bytes, or success with no value when the answer
// carries no matching body, as for a UID that no longer exists.
Resultat<std::optional<std::string>> imap_corps(SessionImap& session, std::uint32_t uid) {
  using R = Resultat<std::optional<std::string>>;
  // The empty section asks for the whole message, and the PEEK form keeps the server from marking
  // it as read.
  auto reponse = fetch(
      session, mailimap_set_new_single(uid),
      mailimap_fetch_type_new_fetch_att(mailimap_fetch_att_new_body_peek_section(mailimap_section_new(nullptr))), true);
  if (!reponse) return R::echec(reponse.erreur);
  // A server may add FETCH lines of its own (flag changes of other messages): the message is
  // the first item that carries a body and no other UID.
  for (clistiter* i = clist_begin(reponse->get()); i; i = clist_next(i)) {
    ElementFetch lu = lire_element_fetch(*static_cast<mailimap_msg_att*>(clist_content(i)));
    if (lu.corps && (!lu.uid || *lu.uid == uid)) return R::ok(std::string(*lu.corps));
  }
  return R::ok(std::nullopt);
}

// The first UID is included. In IMAP "*" is the highest UID and a range may run backwards: with 40
// as the highest, 41:* still matches 40, so callers must drop UIDs below premier.
Resultat<std::vector<std::uint32_t>> imap_chercher_apres(SessionImap& session, std::uint32_t premier) {
  // 0 stands for "*" in the library's sets.
  return chercher_uids(session, mailimap_search_key_new_uid(mailimap_set_new_interval(premier, 0)));
}

Resultat<std::vector<std::uint32_t>> imap_chercher_depuis(SessionImap& session, const DateImap& date) {
  // SINCE compares the server's internal date by day, without the time, and includes the day
  // given.
  return chercher_uids(session, mailimap_search_key_new_since(mailimap_date_new(date.jour, date.mois, date.annee)));
}

Resultat<ReponseFetch> imap_tailles_uids(SessionImap& session, const std::vector<std::uint32_t>& uids) {
  mailimap_fetch_type* type = mailimap_fetch_type_new_fetch_att_list_empty();
  // The UID ties each size to its message, as answers need not follow the order of the request.
  mailimap_fetch_type_new_fetch_att_list_add(type, mailimap_fetch_att_new_uid());
  mailimap_fetch_type_new_fetch_att_list_add(type, mailimap_fetch_att_new_rfc822_size());
  return fetch(session, ensemble_uids(uids), type, true);
}

// One answer holds the bodies of all the messages asked for, so the number of UIDs decides how
// much memory it takes. Reading them this way does not mark them as read.
Resultat<ReponseFetch> imap_corps_uids(SessionImap& session, const std::vector<std::uint32_t>& uids) {
  mailimap_fetch_type* type = mailimap_fetch_type_new_fetch_att_list_empty();
  mailimap_fetch_type_new_fetch_att_list_add(type, mailimap_fetch_att_new_uid());
  mailimap_fetch_type_new_fetch_att_list_add(type,
                                             mailimap_fetch_att_new_body_peek_section(mailimap_section_new(nullptr)));
  return fetch(session, ensemble_uids(uids), type, true);
}

// Changes one flag and leaves the message's others alone. Any value other than Drapeau::Lu acts on
// the deleted flag.
Resultat<void> imap_marquer(SessionImap& session, std::uint32_t uid, Drapeau drapeau, bool ajouter) {
  mailimap_flag_list* drapeaux = mailimap_flag_list_new_empty();
  mailimap_flag_list_add(drapeaux, drapeau == Drapeau::Lu ? mailimap_flag_new_seen() : mailimap_flag_new_deleted());
  // The attributes take over the flag list and free it with themselves, so the list has no owner
  // of its own.
  AttributsStore attributs(ajouter ? mailimap_store_att_flags_new_add_flags(drapeaux)
                                   : mailimap_store_att_flags_new_remove_flags(drapeaux));
  Ensemble ensemble(mailimap_set_new_single(uid));
  return resultat(session, mailimap_uid_store(imap_pour_commande(session), ensemble.get(), attributs.get()));
}

Resultat<void> imap_copier(SessionImap& session, std::uint32_t uid, const std::string& dossier) {
  if (auto faute = verifier_chaine_imap(dossier); !faute) return faute;
  Ensemble ensemble(mailimap_set_new_single(uid));
  return resultat(session, mailimap_uid_copy(imap_pour_commande(session), ensemble.get(), dossier.c_str()));
}

// UID EXPUNGE removes the message only if it already carries the deleted flag, so imap_marquer
// must come first. Other messages marked as deleted stay, and the server must support the UIDPLUS
// extension.
Resultat<void> imap_effacer(SessionImap& session, std::uint32_t uid) {
  Ensemble ensemble(mailimap_set_new_single(uid));
  return resultat(session, mailimap_uid_expunge(imap_pour_commande(session), ensemble.get()));
}

// Only the folder name is checked: the message travels as a literal announced by its length, so
// its line breaks are allowed.
Resultat<void> imap_deposer_lu(SessionImap& session, const std::string& dossier, const std::string& octets) {
  if (auto faute = verifier_chaine_imap(dossier); !faute) return faute;
  ListeDrapeaux drapeaux(mailimap_flag_list_new_empty());
  mailimap_flag_list_add(drapeaux.get(), mailimap_flag_new_seen());
  // With a null date the server gives the message the time of its arrival.
  return resultat(session, mailimap_append(imap_pour_commande(session), dossier.c_str(), drapeaux.get(), nullptr,
                                           octets.data(), octets.size()));
}

// The result is ignored, since the session is over either way; send no further command on it
// afterwards.
void imap_logout(SessionImap& session) {
  if (session.imap()) mailimap_logout(imap_pour_commande(session));
}

}  // namespace vestrio
