/*
 * Decides, leaf by leaf, whether a part is a body or an attachment, and records its number in
 * corps_texte, corps_html or pieces. TexteEtHtml first notes which kinds of text each container
 * holds; the walk uses this to choose between separate text and HTML bodies or one body serving as
 * both. The walk keeps its own stack instead of recursing, and feuille places each leaf it meets.
 */
#include "mail/repartition_mime.hpp"

#include "mail/entetes_mime.hpp"

#include <vector>

namespace vestrio {

namespace {

using G = PartieMime::Genre;

// For each part, whether it or a part inside it is plain text and whether one is HTML. Parts
// come before the parts inside them, so one backward pass sees every child before its parent.
struct TexteEtHtml {
  std::vector<bool> texte;
  std::vector<bool> html;

  explicit TexteEtHtml(const MessageMime& message) : texte(message.parties.size()), html(message.parties.size()) {
    for (std::size_t numero = message.parties.size(); numero-- > 0;) {
      const PartieMime& p = message.parties[numero];
      bool t = p.genre == G::Texte;
      bool h = p.genre == G::Html;
      for (std::size_t enfant : p.enfants) {
        t = t || texte[enfant];
        h = h || html[enfant];
      }
      texte[numero] = t;
      html[numero] = h;
    }
  }
};

void feuille(MessageMime& message, std::size_t numero, bool premiere, bool dans_related, bool alternative_separee) {
  const PartieMime& p = message.parties[numero];
  bool en_ligne = p.genre == G::Texte || p.genre == G::Html || p.genre == G::Media;
  if (en_ligne) {
    auto disposition = chercher_entete(bloc_entetes(message, numero), "Content-Disposition");
    if (disposition && valeur_principale(*disposition) == "attachment") en_ligne = false;
  }
  // The first child is exempt: in a related container it is the main content and the rest are
  // resources for it. A later text part that has a name becomes an attachment in any container.
  if (en_ligne && !premiere) {
    if (dans_related) en_ligne = false;
    auto type = chercher_entete(bloc_entetes(message, numero), "Content-Type");
    if (p.genre != G::Media && parametre_entete(type, "name", false)) en_ligne = false;
  }
  if (en_ligne && p.genre == G::Texte) {
    message.corps_texte.push_back(numero);
    // Outside a separated alternative, one text part fills both lists. With text as part 1 and
    // HTML as part 2 of an alternative, corps_texte gets 1 and corps_html gets 2.
    if (!alternative_separee) message.corps_html.push_back(numero);
    return;
  }
  if (en_ligne && p.genre == G::Html) {
    message.corps_html.push_back(numero);
    if (!alternative_separee) message.corps_texte.push_back(numero);
    return;
  }
  // Media parts end here even when they are inline.
  message.pieces.push_back(numero);
}

}  // namespace

void repartir_parties(MessageMime& message) {
  if (message.parties.front().genre != G::Conteneur) {
    feuille(message, 0, true, false, false);
    return;
  }
  const TexteEtHtml contenus(message);
  // An alternative holding both a text and an HTML version keeps them apart, for itself and
  // the containers inside it.
  const auto separee = [&](std::size_t numero, bool heritee) {
    // A nested alternative judges by its own content and ignores the inherited value.
    return message.parties[numero].sous_type == "alternative" ? contenus.texte[numero] && contenus.html[numero]
                                                              : heritee;
  };
  struct Etape {
    std::size_t conteneur;
    std::size_t rang;
    bool separee;
  };
  std::vector<Etape> pile{{0, 0, separee(0, false)}};
  while (!pile.empty()) {
    Etape& etape = pile.back();
    const PartieMime& conteneur = message.parties[etape.conteneur];
    if (etape.rang == conteneur.enfants.size()) {
      pile.pop_back();
      continue;
    }
    // rang is advanced and separee copied before push_back, which may move the stack's storage and
    // leave etape dangling.
    const std::size_t rang = etape.rang++;
    const std::size_t enfant = conteneur.enfants[rang];
    const bool alternative_separee = etape.separee;
    if (message.parties[enfant].genre == G::Conteneur) {
      pile.push_back({enfant, 0, separee(enfant, alternative_separee)});
    } else {
      feuille(message, enfant, rang == 0, conteneur.sous_type == "related", alternative_separee);
    }
  }
}

}  // namespace vestrio
