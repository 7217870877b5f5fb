// The firm's records offered by the global search: one read per table, and how a row becomes a result.
import { dateCourte, formaterEuros } from "../../kit";
import { correspond } from "./recherche";

export type Agir = { aller: string; param?: string | null } | { creer: string; donnees?: unknown };

export interface Resultat {
  cle: string;
  groupe: string;
  icone: string;
  titre: string;
  detail?: string;
  fin?: string;
  agir: Agir;
}

type Ligne = Record<string, unknown>;

export interface LectureRecherche {
  nom: string;
  page: string;
  table: string;
  colonnes: string;
  /** Columns of the `or` filter; none reads every row of the firm. */
  filtre: string[];
  ordre?: string;
  limite?: number;
}

export const LECTURES_RECHERCHE: LectureRecherche[] = [
  {
    nom: "contacts",
    page: "contacts",
    table: "contacts",
    colonnes: "id, nom, societe, email, telephone, type",
    filtre: ["nom", "societe", "email", "telephone"],
    limite: 6,
  },
  {
    nom: "factures",
    page: "compta",
    table: "factures",
    colonnes: "id, numero, client_nom, objet, total_ttc, type, statut",
    filtre: ["numero", "client_nom", "objet"],
    ordre: "date_emission",
    limite: 6,
  },
  {
    nom: "ventes",
    page: "compta",
    table: "ventes",
    colonnes: "id, date, libelle, brut, details",
    filtre: ["libelle", "details->>client", "details->>commande"],
    ordre: "date",
    limite: 5,
  },
  {
    nom: "produits",
    page: "produits",
    table: "produits",
    colonnes: "id, nom, prix_ht, type, reference",
    filtre: ["nom", "reference"],
    limite: 5,
  },
  {
    nom: "evenements",
    page: "planning",
    table: "evenements",
    colonnes: "id, titre, debut, type, lieu",
    filtre: ["titre"],
    ordre: "debut",
    limite: 5,
  },
  { nom: "taches", page: "taches", table: "taches", colonnes: "id, titre, statut, echeance", filtre: ["titre"], limite: 5 },
  { nom: "posts", page: "posts", table: "posts", colonnes: "id, titre, statut", filtre: ["titre"], limite: 5 },
  { nom: "documents", page: "documents", table: "documents", colonnes: "id, nom, dossier", filtre: ["nom"], limite: 5 },
  { nom: "pages", page: "pages", table: "pages", colonnes: "id, titre, icone, updated_at", filtre: ["titre"], limite: 5 },
  {
    nom: "chat_messages",
    page: "chat",
    table: "chat_messages",
    colonnes: "id, salon_id, texte, created_at",
    filtre: ["texte"],
    ordre: "created_at",
    limite: 5,
  },
  { nom: "chat_salons", page: "chat", table: "chat_salons", colonnes: "id, nom", filtre: [] },
];

export type LignesLues = Partial<Record<string, Ligne[]>>;

const joindre = (...parties: unknown[]) =>
  parties
    .filter((p) => p !== null && p !== undefined && p !== "")
    .map(String)
    .join(" · ");
const texte = (v: unknown) => (v === null || v === undefined ? "" : String(v));
const details = (l: Ligne): Ligne => (l.details && typeof l.details === "object" ? (l.details as Ligne) : {});
const STATUTS_TACHE: Record<string, string> = { a_faire: "À faire", en_cours: "En cours", fait: "Fait" };

interface Conversion {
  source: string;
  groupe: string;
  champs: (l: Ligne) => unknown[];
  resultat: (l: Ligne, visible: (page: string) => boolean, salons: Map<string, string>) => Omit<Resultat, "cle" | "groupe">;
}

const CONVERSIONS: Conversion[] = [
  {
    source: "contacts",
    groupe: "clients",
    champs: (l) => [l.nom, l.societe, l.email, l.telephone],
    resultat: (l) => ({
      icone: "contacts",
      titre: texte(l.societe || l.nom),
      detail: joindre(l.societe ? l.nom : "", l.email, l.telephone),
      agir: { aller: "contacts" },
    }),
  },
  {
    source: "factures",
    groupe: "ventes",
    champs: (l) => [l.numero, l.client_nom, l.objet],
    resultat: (l) => {
      const devis = l.type === "devis";
      return {
        icone: "compta",
        titre: `${devis ? "Devis" : "Facture"} ${texte(l.numero)}`,
        detail: joindre(l.client_nom, l.objet),
        fin: formaterEuros(Number(l.total_ttc ?? 0)),
        agir: { creer: devis ? "ouvrir-devis" : "ouvrir-facture", donnees: { id: l.id } },
      };
    },
  },
  {
    source: "ventes",
    groupe: "ventes",
    champs: (l) => [l.libelle, details(l).client, details(l).commande],
    resultat: (l) => ({
      icone: "sac",
      titre: details(l).commande ? `Commande ${texte(details(l).commande)}` : texte(l.libelle),
      detail: joindre(details(l).client, l.date ? dateCourte(l.date as string) : ""),
      fin: formaterEuros(Number(l.brut ?? 0)),
      agir: { aller: "compta", param: "ventes" },
    }),
  },
  {
    source: "produits",
    groupe: "ventes",
    champs: (l) => [l.nom, l.reference],
    resultat: (l) => ({
      icone: "etiquette",
      titre: texte(l.nom),
      detail: l.type === "prestation" ? "Prestation" : "Produit",
      fin: `${formaterEuros(Number(l.prix_ht ?? 0))} HT`,
      agir: { aller: "produits" },
    }),
  },
  {
    source: "evenements",
    groupe: "agenda",
    champs: (l) => [l.titre],
    resultat: (l, visible) => {
      const rdv = l.type === "rdv";
      return {
        icone: rdv ? "horloge" : "planning",
        titre: texte(l.titre),
        detail: joindre(rdv ? "Rendez-vous" : "Planning", l.lieu),
        fin: l.debut ? dateCourte(l.debut as string) : undefined,
        agir: { aller: rdv && visible("rdv") ? "rdv" : "planning" },
      };
    },
  },
  {
    source: "taches",
    groupe: "taches",
    champs: (l) => [l.titre],
    resultat: (l) => ({
      icone: "taches",
      titre: texte(l.titre),
      detail: STATUTS_TACHE[texte(l.statut)] ?? "À faire",
      fin: l.echeance ? dateCourte(l.echeance as string) : undefined,
      agir: { aller: "taches", param: texte(l.id) },
    }),
  },
  {
    source: "posts",
    groupe: "reseaux",
    champs: (l) => [l.titre],
    resultat: (l) => ({ icone: "posts", titre: texte(l.titre), detail: "Post", agir: { aller: "posts", param: texte(l.id) } }),
  },
  {
    source: "chat_messages",
    groupe: "chat",
    champs: (l) => [l.texte],
    resultat: (l, _v, salons) => {
      const salon = salons.get(texte(l.salon_id));
      return {
        icone: "bulle",
        titre: texte(l.texte),
        detail: salon !== undefined ? `#${salon}` : "Chat",
        fin: l.created_at ? dateCourte(l.created_at as string) : undefined,
        agir: { aller: "chat", param: texte(l.salon_id) },
      };
    },
  },
  {
    source: "pages",
    groupe: "pages",
    champs: (l) => [l.titre],
    resultat: (l) => ({
      icone: "page",
      titre: texte(l.titre) || "Sans titre",
      detail: "Page",
      agir: { aller: "pages", param: texte(l.id) },
    }),
  },
  {
    source: "documents",
    groupe: "documents",
    champs: (l) => [l.nom, l.dossier],
    resultat: (l) => ({ icone: "dossier", titre: texte(l.nom), detail: texte(l.dossier), agir: { aller: "documents" } }),
  },
];

/** The rows read for a query that match it (q already without accents), as results in source order. */
export function resultatsEnregistrements(q: string, lues: LignesLues, visible: (page: string) => boolean): Resultat[] {
  const salons = new Map((lues.chat_salons ?? []).map((s) => [texte(s.id), texte(s.nom)]));
  return CONVERSIONS.flatMap((c) =>
    (lues[c.source] ?? [])
      .filter((l) => correspond(q, c.champs(l)))
      .map((l) => ({ cle: `${c.source}:${texte(l.id)}`, groupe: c.groupe, ...c.resultat(l, visible, salons) })),
  );
}
