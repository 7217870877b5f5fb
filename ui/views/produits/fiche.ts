// The article form as typed, the record it saves, and the save itself (with the starting stock).
import { inserer, modifier, supprimer } from "../../donnees";
import { lectureMontant, lireMontant, lireNombre, saisieMontant, saisieNombre } from "../../kit";
import { effacerPhoto } from "./photos";
import { ajouterMouvement } from "./stock";
import type { Produit } from "../../donnees/lignes";

/** The drawer's form: texts as typed; undefined = a field never set. */
export interface SaisieProduit {
  type?: "produit" | "prestation";
  nom: string;
  reference?: string;
  categorie?: string;
  prix_ht?: string;
  tva?: string;
  cout_ht?: string;
  seuil_alerte?: string;
  unite?: string;
  duree_min?: string;
  actif?: boolean;
  note?: string;
  stock_depart?: string;
}

const texte = (x: unknown) => (x === null || x === undefined ? undefined : String(x));
/** A stored number in the French form its field takes (a comma, two decimals for money). */
const chiffre = (x: unknown, forme: (x: unknown) => string) => (x === null || x === undefined ? undefined : forme(x));

export function saisieDepuis(p: Partial<Produit>): SaisieProduit {
  return {
    type: p.type,
    nom: p.nom ?? "",
    reference: texte(p.reference),
    categorie: texte(p.categorie),
    prix_ht: chiffre(p.prix_ht, saisieMontant),
    tva: chiffre(p.tva, saisieNombre),
    cout_ht: chiffre(p.cout_ht, saisieMontant),
    seuil_alerte: chiffre(p.seuil_alerte, saisieNombre),
    unite: texte(p.unite),
    duree_min: chiffre(p.duree_min, saisieNombre),
    actif: p.actif,
    note: texte(p.note),
  };
}

/** A new article: a product at the firm's default VAT. */
export const nouvelArticle = (tvaApplicable: boolean): Partial<Produit> => ({
  type: "produit",
  tva: tvaApplicable ? 20 : 0,
  unite: "pièce",
});

const vide = (x: string | undefined) => (x ?? "").trim() === "";
const nombreOuNull = (x: string | undefined) => (vide(x) ? null : lireNombre(x));

/** The money fields of the form with the names their errors give. */
const MONTANTS = { prix_ht: "Prix de vente", cout_ht: "Prix d'achat" } as const;

/** What each money field of the form reads: its French error, "" when it reads. */
export function erreursMontants(s: SaisieProduit): Record<keyof typeof MONTANTS, string> {
  return { prix_ht: lectureMontant(s.prix_ht, MONTANTS.prix_ht).erreur, cout_ht: lectureMontant(s.cout_ht, MONTANTS.cout_ht).erreur };
}

/** The record a saved form writes (the stock is never part of it); a price that does not read is refused in French. */
export function ficheProduit(s: SaisieProduit, tvaApplicable: boolean): Record<string, unknown> {
  const type = s.type ?? "produit";
  return {
    type,
    nom: s.nom.trim(),
    reference: s.reference ?? "",
    categorie: s.categorie ?? "",
    prix_ht: lireMontant(s.prix_ht, MONTANTS.prix_ht),
    tva: s.tva === undefined ? (tvaApplicable ? 20 : 0) : lireNombre(s.tva),
    cout_ht: vide(s.cout_ht) ? null : lireMontant(s.cout_ht, MONTANTS.cout_ht),
    seuil_alerte: nombreOuNull(s.seuil_alerte),
    unite: s.unite ?? (type === "prestation" ? "prestation" : "pièce"),
    duree_min: type === "prestation" && !vide(s.duree_min) ? lireNombre(s.duree_min) : null,
    actif: s.actif ?? true,
    note: s.note ?? "",
  };
}

/**
 * Saves the form: updates a saved article, or creates it with its starting stock. A failure to
 * record the starting stock of an article just created is given back, not thrown: the article
 * exists, untracked, and saving the form again would make a second one.
 */
export async function enregistrerProduit(
  s: SaisieProduit,
  existant: { id: string } | null,
  entrepriseId: string,
  tvaApplicable: boolean,
): Promise<string | null> {
  const fiche = ficheProduit(s, tvaApplicable);
  if (existant) {
    await modifier("produits", existant.id, fiche);
    return null;
  }
  const cree = await inserer<{ id: string }>("produits", { ...fiche, entreprise_id: entrepriseId, stock: null });
  if (fiche.type !== "produit" || vide(s.stock_depart)) return null;
  try {
    await ajouterMouvement(entrepriseId, cree.id, lireNombre(s.stock_depart), "Stock de départ");
    return null;
  } catch (e) {
    return e instanceof Error ? e.message : String(e);
  }
}

/** Deletes the article, then its photo. */
export async function supprimerProduit(p: Pick<Produit, "id" | "photo">): Promise<void> {
  await supprimer("produits", p.id);
  await effacerPhoto(p.photo);
}
