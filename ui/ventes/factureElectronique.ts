// An invoice as an electronic invoice: what it lacks before it may be exported, and its totals by
// VAT rate (the same rule as the stored totals, so the XML, the PDF and the saved row agree).
import { lireNombre } from "../kit/nombres";
import { ventilerTva, totalLigne } from "./totaux";
import { refusSiren, refusSiret } from "./identifiantsEntreprise";
import { decouperAdresse, numeroTva } from "./textesXml";

export interface EntrepriseFacturX {
  nom?: string | null;
  raison_sociale?: string | null;
  siret?: string | null;
  adresse?: string | null;
  email?: string | null;
  tva_numero?: string | null;
  tva_applicable?: boolean | null;
  tva_debits?: boolean | null;
  iban?: string | null;
  mentions?: string | null;
}

export interface LigneFacturX {
  designation?: unknown;
  quantite?: unknown;
  prix_ht?: unknown;
  tva?: unknown;
}

export interface DocumentFacturX {
  type: string;
  nature?: string | null;
  statut?: string | null;
  numero?: string | null;
  date_emission?: string | null;
  echeance?: string | null;
  livraison_date?: string | null;
  lignes?: LigneFacturX[] | null;
  remise?: unknown;
  total_ttc?: unknown;
  client_nom?: string | null;
  client_adresse?: string | null;
  client_email?: string | null;
  client_siren?: string | null;
  client_tva?: string | null;
  livraison_adresse?: string | null;
  objet?: string | null;
  note?: string | null;
  categorie_operation?: string | null;
}

/** The document an invoice refers to (for a credit note, the invoice it corrects). */
export interface DocumentPrecedent {
  numero: string;
  date_emission: string;
}

export const CATEGORIES_OPERATION = [
  { id: "services", label: "Prestation de services", lettre: "S" },
  { id: "biens", label: "Livraison de biens", lettre: "B" },
  { id: "mixte", label: "Les deux", lettre: "M" },
] as const;

export interface Verification {
  bloquant: string[];
  conseil: string[];
  ok: boolean;
}

export interface GroupeFacturX {
  taux: number;
  /** Sum of the group's line amounts, before the discount. */
  lignes: number;
  /** The group's share of the document discount. */
  remise: number;
  base: number;
  tva: number;
}

export interface TotauxFacturX {
  lignes: LigneFacturX[];
  somme: number;
  remise: number;
  /** One group per VAT rate, largest first. */
  liste: GroupeFacturX[];
  ht: number;
  tva: number;
  ttc: number;
}

export const soumiseTva = (e: EntrepriseFacturX) => Boolean(e.tva_applicable);
export const estAvoir = (d: DocumentFacturX) => d.type === "avoir";
const rempli = (x: unknown) => String(x ?? "").trim() !== "";
/** A refusal sentence as the inside of a parenthesis: no capital, no full stop. */
const enIncise = (refus: string) => refus.charAt(0).toLowerCase() + refus.slice(1).replace(/\.$/, "");
const enCentimes = (x: number) => Math.round(x * 100);

/** The lines an e-invoice carries: those with a designation or a price. */
export function lignesGardees(document: DocumentFacturX): LigneFacturX[] {
  return (document.lignes ?? []).filter((l) => rempli(l.designation) || lireNombre(l.prix_ht) !== 0);
}

export function totauxFacturX(entreprise: EntrepriseFacturX, document: DocumentFacturX): TotauxFacturX {
  const lignes = lignesGardees(document);
  const avecTva = soumiseTva(entreprise);
  const v = ventilerTva(lignes, document.remise, avecTva);
  const parTaux = new Map<number, number>();
  for (const ligne of lignes) {
    const taux = avecTva ? lireNombre(ligne.tva) : 0;
    parTaux.set(taux, (parTaux.get(taux) ?? 0) + enCentimes(totalLigne(ligne)));
  }
  const liste = v.groupes
    .map((g) => {
      const brut = parTaux.get(g.taux) ?? 0;
      return { taux: g.taux, lignes: brut / 100, remise: (brut - enCentimes(g.base)) / 100, base: g.base, tva: g.tva };
    })
    .sort((a, b) => enCentimes(b.lignes) - enCentimes(a.lignes));
  return { lignes, somme: v.lignes, remise: v.remise, liste, ht: v.ht, tva: v.tva, ttc: v.ttc };
}

export function verifierFactureElectronique(entreprise: EntrepriseFacturX, document: DocumentFacturX): Verification {
  const bloquant: string[] = [];
  if (document.type !== "facture" && document.type !== "avoir") bloquant.push("une facture (un devis ne compte pas)");
  const refusDuSiret = refusSiret(entreprise.siret);
  if (!rempli(entreprise.siret)) bloquant.push("ton SIRET (Réglages › Entreprise)");
  else if (refusDuSiret)
    bloquant.push(`un SIRET valable pour ton entreprise (${enIncise(refusDuSiret)} ; corrige-le dans Réglages › Entreprise)`);
  if (!rempli(entreprise.raison_sociale) && !rempli(entreprise.nom)) bloquant.push("le nom de ton entreprise");
  if (soumiseTva(entreprise) && !rempli(entreprise.tva_numero)) {
    bloquant.push("ton numéro de TVA intracommunautaire (Réglages › Entreprise)");
  }
  if (rempli(entreprise.tva_numero) && !numeroTva(entreprise.tva_numero)) {
    bloquant.push(
      `un numéro de TVA valide pour ton entreprise, « ${String(entreprise.tva_numero).trim()} » ne l'est pas : le ` +
        `code du pays puis le numéro, par exemple FR12345678901 (Réglages › Entreprise)`,
    );
  }
  if (rempli(document.client_tva) && !numeroTva(document.client_tva)) {
    bloquant.push(
      `un numéro de TVA valide pour le client, « ${String(document.client_tva).trim()} » ne l'est pas : le code du ` +
        `pays puis le numéro, par exemple FR12345678901`,
    );
  }
  const refusDuSiren = refusSiren(document.client_siren);
  if (!rempli(document.client_siren)) {
    bloquant.push("le SIREN du client (un particulier n'en a pas : sa facture ne passe pas par la facture électronique)");
  } else if (refusDuSiren) {
    bloquant.push(`un SIREN valable pour le client (${enIncise(refusDuSiren)})`);
  }
  if (!CATEGORIES_OPERATION.some((c) => c.id === document.categorie_operation)) bloquant.push("la catégorie de l'opération");
  if (!(document.lignes ?? []).some((l) => rempli(l.designation))) bloquant.push("au moins une ligne");
  if (bloquant.length === 0) {
    const totaux = totauxFacturX(entreprise, document);
    // The stored rule puts no VAT on a document whose total is not positive: such a document is a credit note's job.
    const sansTvaPossible = totaux.ht === 0 && totaux.liste.some((g) => g.base !== 0 && g.taux !== 0);
    if (totaux.ht < 0 || sansTvaPossible) bloquant.push("un total positif (un montant à rendre se fait par un avoir)");
    const signe = estAvoir(document) ? -1 : 1;
    if (Math.abs(enCentimes(totaux.ttc) - signe * enCentimes(lireNombre(document.total_ttc))) > 1) {
      bloquant.push("des totaux à jour (enregistre la facture à nouveau)");
    }
  }

  const conseil: string[] = [];
  if (document.statut === "brouillon") conseil.push("La facture est encore en brouillon : son numéro doit être définitif avant l'envoi.");
  if (soumiseTva(entreprise) && (document.lignes ?? []).some((l) => lireNombre(l.tva) === 0 && lireNombre(l.prix_ht) !== 0)) {
    conseil.push("Une ligne est à 0 % de TVA : précise le motif d'exonération dans la note de la facture.");
  }
  if (!decouperAdresse(entreprise.adresse).cp) conseil.push("Ton adresse avec le code postal et la ville.");
  if (!decouperAdresse(document.client_adresse).cp) conseil.push("L'adresse du client avec le code postal et la ville.");
  if (estAvoir(document)) {
    conseil.push("Un avoir doit citer la facture qu'il corrige : elle est reprise automatiquement quand l'avoir est lié à une facture.");
  }
  return { bloquant, conseil, ok: bloquant.length === 0 };
}

/** Throws the readiness refusal when the invoice cannot be exported. */
export function exigerFactureElectronique(entreprise: EntrepriseFacturX, document: DocumentFacturX): void {
  const { ok, bloquant } = verifierFactureElectronique(entreprise, document);
  if (!ok) throw new Error(`Pour la facture électronique, il manque ${bloquant.join(", ")}.`);
}

const INTERDITS_NOM_FICHIER = /[\\/:*?"<>|]/g;

/** "Facture F2026-001 - Atelier Lune", or "Avoir …" for a credit note, without the characters file systems refuse. */
export function nomFichierFacture(document: Pick<DocumentFacturX, "type" | "numero" | "client_nom">): string {
  const libelle = estAvoir(document as DocumentFacturX) ? "Avoir" : "Facture";
  return `${libelle} ${document.numero ?? ""} - ${document.client_nom || "client"}`.replace(INTERDITS_NOM_FICHIER, "-");
}
