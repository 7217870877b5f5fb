// The writes of the expenses and fixed-charges tabs: expenses and their receipts, fixed charges,
// the detected debits added as charges, and the server's making of the charges' due expenses.
import { appelRpc, commandesNatives, deposerFichier, inserer, invalider, modifier, supprimer, urlSignee } from "../../../donnees";
import { jourIso, lireMontant } from "../../../kit/format";
import { numeroJour } from "../../../ventes/finances";
import { categorieDepense, type Depense, type Frequence } from "../../../ventes/depenses";
import type { PrelevementDetecte } from "../charges/prelevements";
import { enregistrerFichier } from "../../../pdf/enregistrer";
import { base64DOctets, extensionDe } from "../../../donnees/fichiers";

/** The amounts of a form, checked together: VAT between 0 and the amount. An expense may be a credit
 * (a supplier's credit note, negative): its VAT then lies between the amount and 0. */
export function montantsSaisis(ttc: unknown, tva: unknown, avoirPossible = false): { montant_ttc: number; tva: number } {
  const montant = lireMontant(ttc, "Montant TTC");
  const partTva = lireMontant(tva, "TVA");
  if (avoirPossible && montant < 0) {
    if (partTva > 0 || partTva < montant) throw new Error("La TVA d'un avoir doit être comprise entre le montant TTC et 0.");
    return { montant_ttc: montant, tva: partTva };
  }
  if (montant === 0 && avoirPossible) throw new Error("Le montant TTC ne peut pas être nul.");
  if (montant <= 0) throw new Error("Le montant TTC doit être positif.");
  if (partTva < 0 || partTva > montant) throw new Error("La TVA doit être comprise entre 0 et le montant TTC.");
  return { montant_ttc: montant, tva: partTva };
}

/** What the amount fields read as they are typed: the amount, or the French text of what is wrong. */
export function lectureMontants(ttc: string, tva: string): { montant: number; erreur: string } {
  try {
    const montant = lireMontant(ttc, "Montant TTC");
    lireMontant(tva, "TVA");
    return { montant, erreur: "" };
  } catch (e) {
    return { montant: 0, erreur: e instanceof Error ? e.message : String(e) };
  }
}

export interface SaisieDepense {
  id?: string;
  date: string;
  libelle: string;
  categorie: string;
  montant_ttc: string;
  tva: string;
  fournisseur: string;
  note: string;
  justificatif: string | null;
}

export async function enregistrerDepense(entrepriseId: string, s: SaisieDepense): Promise<Depense> {
  const libelle = s.libelle.trim();
  if (!libelle) throw new Error("Indique un libellé.");
  const fiche = {
    date: s.date || jourIso(),
    libelle,
    categorie: s.categorie,
    ...montantsSaisis(s.montant_ttc, s.tva, true),
    fournisseur: s.fournisseur.trim(),
    note: s.note,
    justificatif: s.justificatif || null,
  };
  if (s.id) {
    await modifier("depenses", s.id, fiche);
    return { id: s.id, ...fiche };
  }
  return inserer<Depense>("depenses", { ...fiche, entreprise_id: entrepriseId });
}

export const supprimerDepense = (id: string) => supprimer("depenses", id);

export interface SaisieCharge {
  id?: string;
  libelle: string;
  categorie: string;
  montant_ttc: string;
  tva: string;
  frequence: Frequence;
  debut: string;
  fin: string;
  fournisseur: string;
  a_verifier: boolean;
  note: string;
}

/** Saves a charge, then lets the server make the expenses of its due dates up to today. */
export async function enregistrerCharge(entrepriseId: string, s: SaisieCharge): Promise<void> {
  const libelle = s.libelle.trim();
  if (!libelle) throw new Error("Indique ce que paie cette charge.");
  const fiche = {
    libelle,
    categorie: s.categorie,
    ...montantsSaisis(s.montant_ttc, s.tva),
    frequence: s.frequence,
    debut: s.debut || jourIso(),
    fin: s.fin || null,
    fournisseur: s.fournisseur.trim(),
    a_verifier: s.a_verifier,
    note: s.note,
  };
  if (fiche.fin && numeroJour(fiche.fin) < numeroJour(fiche.debut)) throw new Error("La fin ne peut pas précéder la 1re échéance.");
  if (s.id) await modifier("charges_fixes", s.id, fiche);
  else await inserer("charges_fixes", { ...fiche, entreprise_id: entrepriseId });
  await preparerCharges(entrepriseId);
  invalider("depenses");
}

export const supprimerCharge = (id: string) => supprimer("charges_fixes", id);

/** The same day number one month after a day, rolling over like the due dates. */
export function moisSuivant(jour: string): string {
  const [a, m, j] = jour.slice(0, 10).split("-").map(Number);
  return jourIso(new Date(a, m, j, 12));
}

export async function ajouterPrelevement(entrepriseId: string, p: PrelevementDetecte): Promise<string> {
  const debut = moisSuivant(p.derniere);
  await inserer("charges_fixes", {
    entreprise_id: entrepriseId,
    libelle: p.libelle,
    fournisseur: p.fournisseur,
    categorie: categorieDepense(p.categorie),
    montant_ttc: p.montant,
    tva: 0,
    frequence: "mensuelle",
    debut,
    fin: null,
    a_verifier: false,
    note: "Détectée dans la banque",
  });
  return debut;
}

/** Asks the server to make the expenses of every due date reached; announces them when some were made. */
export async function preparerCharges(entrepriseId: string): Promise<number> {
  const n = await appelRpc<number>("charges_fixes_echeances", { e: entrepriseId });
  if (n > 0) invalider("depenses");
  return n;
}

export const FILTRE_JUSTIFICATIF = { name: "Justificatif", extensions: ["png", "jpg", "jpeg", "heic", "webp", "pdf"] };

/** Lets the user pick a receipt, reads it and files it in the storage; null when the dialog was cancelled. */
export async function deposerJustificatif(entrepriseId: string): Promise<string | null> {
  const choisi = await commandesNatives.systeme.choisir({ filters: [FILTRE_JUSTIFICATIF] });
  const chemin = Array.isArray(choisi) ? choisi[0] : choisi;
  if (typeof chemin !== "string" || !chemin) return null;
  const fichier = await commandesNatives.lireFichier(chemin);
  const extension = extensionDe(chemin, "jpg");
  const contenu = extension === "pdf" ? new Blob([fichier], { type: "application/pdf" }) : fichier;
  return deposerFichier(`${entrepriseId}/justificatifs/${Date.now()}.${extension}`, contenu);
}

/** Saves a copy of a stored receipt where the user chooses; resolves false when cancelled. */
export async function copierJustificatif(chemin: string): Promise<boolean> {
  const lien = await urlSignee(chemin);
  if (!lien) throw new Error("Justificatif introuvable dans le stockage.");
  const reponse = await fetch(lien);
  if (!reponse.ok) throw new Error(`Justificatif illisible (${reponse.status}).`);
  const octets = new Uint8Array(await reponse.arrayBuffer());
  const nom = chemin.split("/").pop() ?? "justificatif";
  const extension = extensionDe(nom, "jpg");
  const ecrit = await enregistrerFichier({ nom, base64: base64DOctets(octets), filtre: { name: "Justificatif", extensions: [extension] } });
  return ecrit !== null;
}
