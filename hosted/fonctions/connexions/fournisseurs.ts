// The outside services the `connexions` function reads, each behind its own shape. The local
// stand-in answers every one from its simulation, made from the firm's own rows; a deployment hands
// `traiter` its real readers in their place.
import { agendaSimule, type Agenda } from "./agenda.ts";
import { boutiqueSimulee, type Boutique } from "./boutique.ts";
import { encaissementsSimules, type ArticleVendu, type Encaissements } from "./encaissements.ts";
import { impactSimule, type Impact } from "./impact.ts";
import { notionSimule, type Notion } from "./notion.ts";
import { metaSimule, tiktokSimule, type Reseau } from "./reseaux.ts";

export interface Fournisseurs {
  stripe: Encaissements;
  sumup: Encaissements;
  agenda: Agenda;
  notion: Notion;
  impact: Impact;
  boutique: Boutique;
  meta: Reseau;
  tiktok: Reseau;
}

/** What the simulations read of the firm. */
export interface LectureSimulations {
  nomEntreprise(entreprise: string): Promise<string>;
  articles(entreprise: string): Promise<ArticleVendu[]>;
  nomsContacts(entreprise: string): Promise<string[]>;
}

export function fournisseursSimules(l: LectureSimulations, entreprise: string): Fournisseurs {
  const nom = () => l.nomEntreprise(entreprise);
  const articles = (e: string) => l.articles(e);
  const nomEntreprise = (e: string) => l.nomEntreprise(e);
  return {
    stripe: encaissementsSimules("stripe", articles, nomEntreprise),
    sumup: encaissementsSimules("sumup", articles, nomEntreprise),
    agenda: agendaSimule(() => l.nomsContacts(entreprise)),
    notion: notionSimule(nom),
    impact: impactSimule,
    boutique: boutiqueSimulee,
    meta: metaSimule(nom),
    tiktok: tiktokSimule(nom),
  };
}
