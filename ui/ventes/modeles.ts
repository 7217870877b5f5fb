// Document templates: the content a template keeps of an invoice or a quote, the recurrences of
// invoice templates, and the values a new document starts from.
import { jourIso, lireNombre } from "../kit/format";
import { totauxLignes } from "./totaux";
import type { DocumentVente, LigneDoc } from "./documents";

export type Recurrence = "mensuelle" | "trimestrielle" | "annuelle";

export const RECURRENCES: Record<Recurrence, string> = {
  mensuelle: "Chaque mois",
  trimestrielle: "Chaque trimestre",
  annuelle: "Chaque année",
};

export function estRecurrence(x: unknown): x is Recurrence {
  return typeof x === "string" && Object.hasOwn(RECURRENCES, x);
}

export interface ContenuModele {
  contact_id: string | null;
  client_nom: string;
  client_adresse: string;
  client_email: string;
  objet: string;
  note: string;
  lignes: LigneDoc[];
  remise: number;
  total_ht: number;
  total_tva: number;
  total_ttc: number;
}

export interface ModeleDocument {
  id?: string;
  entreprise_id?: string;
  nom: string;
  type: "facture" | "devis";
  contenu: Partial<ContenuModele>;
  recurrence: Recurrence | null;
  prochaine: string | null;
  fin: string | null;
  actif: boolean;
  created_at?: string;
}

const texte = (x: unknown) => (typeof x === "string" ? x : "");

/** What a template keeps of a document: its customer, subject, note, readable lines and discount, with their totals. */
export function contenuModele(document: DocumentVente, tvaApplicable: boolean): ContenuModele {
  const lignes = (document.lignes ?? [])
    .filter((l) => texte(l.designation).trim() !== "" || lireNombre(l.prix_ht) !== 0)
    .map((l) => ({
      ...l,
      designation: texte(l.designation),
      quantite: lireNombre(l.quantite),
      prix_ht: lireNombre(l.prix_ht),
      tva: lireNombre(l.tva),
    }));
  const remise = lireNombre(document.remise);
  const { ht, tva, ttc } = totauxLignes(lignes, remise, tvaApplicable);
  return {
    contact_id: document.contact_id ?? null,
    client_nom: texte(document.client_nom),
    client_adresse: texte(document.client_adresse),
    client_email: texte(document.client_email),
    objet: texte(document.objet),
    note: texte(document.note),
    lignes,
    remise,
    total_ht: ht,
    total_tva: tva,
    total_ttc: ttc,
  };
}

/** The template the editor's "Enregistrer comme modèle" and "Rendre récurrente…" open. */
export function modeleDuDocument(document: DocumentVente, tvaApplicable: boolean, recurrence: Recurrence | null): ModeleDocument {
  const contenu = contenuModele(document, tvaApplicable);
  const devis = document.type === "devis";
  return {
    nom: contenu.objet.trim() || contenu.client_nom.trim() || "Modèle",
    type: devis ? "devis" : "facture",
    contenu,
    recurrence: devis ? null : recurrence,
    prochaine: null,
    fin: null,
    actif: true,
  };
}

/** The values a new document starts from: the template's content and kind, never its stored totals. */
export function valeursDuModele(m: Pick<ModeleDocument, "type" | "contenu">): Record<string, unknown> {
  const valeurs: Record<string, unknown> = { ...m.contenu, type: m.type };
  for (const cle of ["total_ht", "total_tva", "total_ttc"]) delete valeurs[cle];
  return valeurs;
}

export function premierJourMoisProchain(maintenant: Date = new Date()): string {
  return jourIso(new Date(maintenant.getFullYear(), maintenant.getMonth() + 1, 1));
}

/** A recurring template that will make its next invoice: active, with a next day. */
export function programme(m: Pick<ModeleDocument, "recurrence" | "actif" | "prochaine">): boolean {
  return Boolean(m.recurrence) && m.actif && Boolean(m.prochaine);
}
