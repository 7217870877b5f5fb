// What a document becomes, without any screen: the lines kept at save and the ones refused, a line
// from the catalogue, the customer's fields, and the values of the documents made from another one
// (credit note, invoice from a quote, deposit and balance, duplicate).
import { arrondiCents, jourIso, lireNombre, virgule } from "../../../kit/format";
import { ventilerTva } from "../../../ventes/totaux";
import type { DocumentVente, LigneDoc } from "../../../ventes/documents";
import type { Contact, Produit } from "../../../donnees/lignes";

const vide = (x: unknown) => String(x ?? "").trim() === "";
const NOMBRE = /^-?\d+([.,]\d+)?$/;
const lisible = (x: unknown) =>
  typeof x === "number" ? Number.isFinite(x) : NOMBRE.test(String(x ?? "").replace(/[\s\u00a0\u202f]/g, "")) || vide(x);

/** The first fault of the lines as typed, or null: quantities are numbers not below 0, prices numbers. */
export function erreurLignes(lignes: LigneDoc[]): string | null {
  for (const [i, l] of lignes.entries()) {
    if (vide(l.designation) && lireNombre(l.prix_ht) === 0 && lisible(l.prix_ht)) continue;
    if (!lisible(l.quantite) || lireNombre(l.quantite) < 0) return `Ligne ${i + 1} : la quantité doit être un nombre positif.`;
    if (!lisible(l.prix_ht)) return `Ligne ${i + 1} : le prix doit être un nombre.`;
  }
  return null;
}

/** The lines as saved: figures read as numbers, the blank lines at price 0 dropped. */
export function lignesPropres(lignes: LigneDoc[]): LigneDoc[] {
  return lignes
    .map((l) => ({ ...l, quantite: lireNombre(l.quantite), prix_ht: lireNombre(l.prix_ht), tva: lireNombre(l.tva) }))
    .filter((l) => !(vide(l.designation) && l.prix_ht === 0));
}

export const ligneVide = (tvaApplicable: boolean): LigneDoc => ({ designation: "", quantite: 1, prix_ht: 0, tva: tvaApplicable ? 20 : 0 });

/** The lines after choosing a product: the empty placeholders go, the product's line comes last. */
export function ajouterProduit(lignes: LigneDoc[], p: Produit, tvaApplicable: boolean): LigneDoc[] {
  const gardees = lignes.filter((l) => !(vide(l.designation) && lireNombre(l.prix_ht) === 0));
  return [
    ...gardees,
    {
      designation: p.nom,
      quantite: 1,
      prix_ht: lireNombre(p.prix_ht),
      tva: tvaApplicable ? lireNombre(p.tva) : 0,
      produit_id: p.id,
    },
  ];
}

/** The stock-movement keys a paid invoice takes out, as the service keys them: one per line of a stocked
 * product with a positive quantity. */
export function clesSortieStock(facture: DocumentVente, produits: Pick<Produit, "id" | "type">[]): string[] {
  if (!facture.id || facture.type !== "facture") return [];
  const stockes = new Set(produits.filter((p) => p.type === "produit").map((p) => p.id));
  return facture.lignes.flatMap((l, i) =>
    l.produit_id && stockes.has(l.produit_id) && lireNombre(l.quantite) > 0 ? [`facture:${facture.id}:${i}`] : [],
  );
}

/** The customer fields a chosen contact fills. */
export function champsClient(c: Contact & { tva_numero?: unknown }): Partial<DocumentVente> {
  return {
    contact_id: c.id,
    client_nom: c.societe || c.nom,
    client_adresse: [c.societe ? c.nom : "", c.adresse ?? ""].filter((x) => x !== "").join("\n"),
    client_email: c.email ?? "",
    client_siren: c.siren ?? "",
    client_tva: typeof c.tva_numero === "string" ? c.tva_numero : "",
  };
}

const CHAMPS_CLIENT = [
  "contact_id",
  "client_nom",
  "client_adresse",
  "client_email",
  "client_siren",
  "client_tva",
  "categorie_operation",
  "livraison_adresse",
] as const;

function clientDe(d: DocumentVente): Record<string, unknown> {
  return Object.fromEntries(CHAMPS_CLIENT.map((c) => [c, d[c] ?? (c === "contact_id" ? null : "")]));
}

const copieLigne = (l: LigneDoc): LigneDoc => ({ ...l });

export function valeursAvoir(facture: DocumentVente, aujourdhui = jourIso()): Record<string, unknown> {
  return {
    ...clientDe(facture),
    type: "avoir",
    liee_a: facture.id,
    nature: "",
    objet: `Avoir sur la facture ${facture.numero}`,
    lignes: facture.lignes.map(copieLigne),
    remise: facture.remise,
    note: "",
    statut: "brouillon",
    date_emission: aujourdhui,
  };
}

/** An invoice from an accepted quote: its lines, then one deduction per line of each deposit. */
export function valeursFacturation(devis: DocumentVente, acomptes: DocumentVente[], aujourdhui = jourIso()): Record<string, unknown> {
  const deductions = acomptes
    .filter((a) => a.statut !== "annulee")
    .flatMap((a) =>
      a.lignes.map((l) => ({
        designation: `Acompte déjà facturé (${a.numero})`,
        quantite: 1,
        prix_ht: -arrondiCents(lireNombre(l.quantite) * lireNombre(l.prix_ht)),
        tva: lireNombre(l.tva),
      })),
    );
  return {
    ...clientDe(devis),
    type: "facture",
    nature: deductions.length ? "solde" : "",
    liee_a: devis.id,
    statut: "brouillon",
    date_emission: aujourdhui,
    objet: devis.objet || `Devis ${devis.numero}`,
    remise: devis.remise,
    note: devis.note,
    lignes: [...devis.lignes.map(copieLigne), ...deductions],
  };
}

/** A percentage typed by the user, held between 0 and 100. */
export const pourcentage = (x: unknown) => Math.min(100, Math.max(0, lireNombre(x)));

/** The deposit lines of P % of a quote: one per VAT rate, the quote's discount spread over the rates. */
export function lignesAcompte(devis: DocumentVente, p: number, tvaApplicable: boolean): LigneDoc[] {
  const { ht } = ventilerTva(devis.lignes, devis.remise, tvaApplicable);
  const brut = devis.lignes.reduce((s, l) => s + lireNombre(l.quantite) * lireNombre(l.prix_ht), 0);
  const ratio = brut === 0 ? 1 : ht / brut;
  const bases = new Map<number, number>();
  for (const l of devis.lignes) {
    const taux = lireNombre(l.tva);
    bases.set(taux, (bases.get(taux) ?? 0) + lireNombre(l.quantite) * lireNombre(l.prix_ht) * ratio);
  }
  const plusieurs = bases.size > 1;
  return [...bases].map(([taux, base]) => ({
    designation: `Acompte de ${virgule(p)} % sur le devis ${devis.numero}${plusieurs ? ` (TVA ${virgule(taux)} %)` : ""}`,
    quantite: 1,
    prix_ht: arrondiCents((base * p) / 100),
    tva: taux,
  }));
}

export function valeursAcompte(devis: DocumentVente, p: number, tvaApplicable: boolean, aujourdhui = jourIso()): Record<string, unknown> {
  return {
    type: "facture",
    nature: "acompte",
    liee_a: devis.id,
    contact_id: devis.contact_id ?? null,
    client_nom: devis.client_nom,
    client_adresse: devis.client_adresse,
    client_email: devis.client_email,
    objet: `Acompte de ${virgule(p)} % sur le devis ${devis.numero}${devis.objet ? ` (${devis.objet})` : ""}`,
    lignes: lignesAcompte(devis, p, tvaApplicable),
    remise: 0,
    note: "",
    statut: "brouillon",
    date_emission: aujourdhui,
  };
}

/** A copy to start again from: everything carried but its identity, payment, deposit nature and link. */
export function valeursDuplicata(d: DocumentVente, aujourdhui = jourIso()): Record<string, unknown> {
  const copie: Record<string, unknown> = { ...d, statut: "brouillon", date_emission: aujourdhui, payee_le: null, nature: "", liee_a: null };
  for (const cle of ["id", "numero", "created_at", "entreprise_id", "cree_par", "lien_paiement", "lien_paiement_id"]) delete copie[cle];
  return copie;
}
