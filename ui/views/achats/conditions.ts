// The terms agreed with a supplier: the form's texts to the stored row and back, and their summary.
import { formaterEuros, lectureMontant, lireMontant, lireNombre, saisieMontant } from "../../kit";
import type { Contact } from "../../donnees/lignes";

export interface Conditions {
  contact_id?: string;
  email_commande: string;
  delai_jours: number | null;
  franco: number | null;
  frais_port: number | null;
  minimum: number | null;
  paiement: string;
  note: string;
  updated_at?: string;
}

export interface FormulaireConditions {
  email_commande: string;
  delai_jours: string;
  franco: string;
  frais_port: string;
  minimum: string;
  paiement: string;
  note: string;
}

export const FORMULAIRE_VIDE: FormulaireConditions = {
  email_commande: "",
  delai_jours: "",
  franco: "",
  frais_port: "",
  minimum: "",
  paiement: "",
  note: "",
};

const vide = (t: string) => t.trim() === "";

/** The amount fields of the form with the names their errors give. */
export const MONTANTS_CONDITIONS = { franco: "Franco", frais_port: "Port", minimum: "Minimum" } as const;
const montant = (f: FormulaireConditions, champ: keyof typeof MONTANTS_CONDITIONS) =>
  vide(f[champ]) ? null : lireMontant(f[champ], MONTANTS_CONDITIONS[champ]);

/** The French text of the first amount of the form that does not read, else "". */
export function erreurConditions(f: FormulaireConditions): string {
  for (const champ of Object.keys(MONTANTS_CONDITIONS) as (keyof typeof MONTANTS_CONDITIONS)[]) {
    const { erreur } = lectureMontant(f[champ], MONTANTS_CONDITIONS[champ]);
    if (erreur) return erreur;
  }
  return "";
}

/** The form's texts as the stored row; an amount that does not read is refused with a French text. */
export function normaliserConditions(f: FormulaireConditions): Omit<Conditions, "contact_id" | "updated_at"> {
  return {
    email_commande: f.email_commande.trim(),
    delai_jours: vide(f.delai_jours) ? null : Math.round(lireNombre(f.delai_jours)),
    franco: montant(f, "franco"),
    frais_port: montant(f, "frais_port"),
    minimum: montant(f, "minimum"),
    paiement: f.paiement.trim(),
    note: f.note.trim(),
  };
}

export function formulaireConditions(c: Partial<Conditions> | null | undefined): FormulaireConditions {
  if (!c) return FORMULAIRE_VIDE;
  const texte = (x: unknown) => (x === null || x === undefined ? "" : String(x));
  return {
    email_commande: texte(c.email_commande),
    delai_jours: texte(c.delai_jours),
    franco: saisieMontant(c.franco),
    frais_port: saisieMontant(c.frais_port),
    minimum: saisieMontant(c.minimum),
    paiement: texte(c.paiement),
    note: texte(c.note),
  };
}

const fixe = (x: unknown): x is number | string => x !== null && x !== undefined && x !== "";

export function resumeConditions(c: Partial<Conditions> | null | undefined): string {
  if (!c) return "";
  return [
    fixe(c.delai_jours) && lireNombre(c.delai_jours) !== 0 && `livre en ${c.delai_jours} j`,
    fixe(c.franco) && `port offert dès ${formaterEuros(lireNombre(c.franco))} HT`,
    fixe(c.frais_port) && lireNombre(c.frais_port) !== 0 && `sinon ${formaterEuros(lireNombre(c.frais_port))} de port`,
    fixe(c.minimum) && `minimum ${formaterEuros(lireNombre(c.minimum))} HT`,
    c.paiement?.trim(),
  ]
    .filter(Boolean)
    .join(" · ");
}

/** Where a supplier's orders go: the terms' order address, else the contact's e-mail. */
export function adresseCommande(c: Partial<Conditions> | null | undefined, f: Pick<Contact, "email"> | null | undefined): string {
  return c?.email_commande?.trim() || f?.email?.trim() || "";
}

/** An address with something, an at sign, something, a full stop and something, none of them blank. */
export function adresseValide(adresse: string): boolean {
  return /\S+@\S+\.\S+/.test(adresse);
}
