// The texts a customer receives: the reminder steps filled for one invoice, and the first sending
// of a document.
import { avecPoint, dateCourte, formaterEuros, lireDate } from "../../../kit/format";
import { resteFacture, type DocumentVente } from "../../../ventes/documents";
import type { EtapeRelance } from "../../../ventes/relancesDefaut";
import type { Relance } from "../../../donnees";

/** Each {name} with a value in `valeurs` replaced; the others stay as they are, braces included. */
export function remplirModele(texte: string, valeurs: Record<string, string>): string {
  return texte.replace(/\{([A-Za-z0-9_]+)\}/g, (tout, nom: string) => (Object.hasOwn(valeurs, nom) ? valeurs[nom] : tout));
}

const DATE_LONGUE = new Intl.DateTimeFormat("fr-FR", { day: "numeric", month: "long", year: "numeric" });

/** Whole days from the due date at noon to today at noon, at least 0. */
export function joursDeRetard(echeance: string | null | undefined, aujourdhui: Date = new Date()): number {
  if (!echeance) return 0;
  const midi = (d: Date) => Date.UTC(d.getFullYear(), d.getMonth(), d.getDate(), 12);
  return Math.max(0, Math.round((midi(aujourdhui) - midi(lireDate(echeance))) / 86_400_000));
}

export interface Signataires {
  entreprise: string;
  utilisateur: string;
}

export function messageRelance(
  facture: DocumentVente,
  etape: EtapeRelance,
  documents: DocumentVente[],
  { entreprise, utilisateur }: Signataires,
  aujourdhui: Date = new Date(),
): { objet: string; texte: string } {
  const valeurs: Record<string, string> = {
    numero: facture.numero,
    montant: formaterEuros(resteFacture(facture, documents)),
    echeance: facture.echeance ? DATE_LONGUE.format(lireDate(facture.echeance)) : "",
    jours: String(joursDeRetard(facture.echeance, aujourdhui)),
    client: facture.client_nom,
    entreprise,
    lien: facture.lien_paiement ? `\n\nPour régler en ligne par carte : ${facture.lien_paiement}` : "",
    signature: `${utilisateur}\n${entreprise}`,
  };
  return { objet: remplirModele(etape.objet, valeurs), texte: remplirModele(etape.texte, valeurs) };
}

/** The step of a reminder row: its own, or the last one when the steps were shortened since. */
export function etapeDe(niveau: number, etapes: EtapeRelance[]): EtapeRelance | null {
  return etapes[niveau] ?? etapes[etapes.length - 1] ?? null;
}

/** The name of a reminder in the editor's log. */
export function nomRelance(r: Pick<Relance, "niveau">, etapes: EtapeRelance[]): string {
  if (r.niveau < 0) return "Relance manuelle";
  const etape = etapes[r.niveau];
  return !etape || etape.jours === 0 ? "Rappel à l'échéance" : `Relance J+${etape.jours}`;
}

export function etatRelance(r: Relance): string {
  if (r.statut === "envoyee") return `envoyée le ${dateCourte(r.envoyee_le ?? r.prevue_le)} à ${r.a}`;
  if (r.statut === "ignoree") return "ignorée";
  if (r.statut === "envoi_en_cours") return "en cours d'envoi";
  return "à envoyer";
}

/** The first sending of a document, before the user edits it. */
export function messageEnvoi(d: DocumentVente, { entreprise, utilisateur }: Signataires, iban: string): { objet: string; texte: string } {
  const devis = d.type === "devis";
  const libelle = d.type === "avoir" ? "Avoir" : devis ? "Devis" : "Facture";
  const lignes = [
    "Bonjour,",
    "",
    `Vous trouverez ci-joint ` +
      `${devis ? `le devis ${d.numero}` : `la facture ${d.numero}`}${d.objet ? ` (${d.objet})` : ""}, d'un montant de ` +
      `${formaterEuros(Number(d.total_ttc) || 0)}.`,
  ];
  if (!devis && d.echeance)
    lignes.push("", avecPoint(`À régler avant le ${dateCourte(d.echeance)}${iban ? ` par virement : ${iban}` : ""}`));
  if (d.type === "facture" && d.lien_paiement) lignes.push("", `Pour régler en ligne par carte : ${d.lien_paiement}`);
  lignes.push("", "N'hésitez pas si vous avez la moindre question.", "", "Bien à vous,", utilisateur, entreprise);
  return { objet: `${libelle} ${d.numero} · ${entreprise}`, texte: lignes.join("\n") };
}

/** Whether a reminder row still waits for its mail: its invoice is sent and not yet paid or cancelled. */
export function enAttente(r: Relance, documents: DocumentVente[]): boolean {
  return r.statut === "a_envoyer" && documents.some((d) => d.id === r.facture_id && d.statut === "envoyee");
}
