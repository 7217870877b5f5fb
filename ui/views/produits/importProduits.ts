// Articles from a spreadsheet: the fields the import dialog offers, its template, and the writes.
import { base, invalider, valeurDe } from "../../donnees";
import { arrondiCents, lireNombre } from "../../kit";
import type { ChampImport, LigneImport, ResultatImport } from "../partages/importCsv/correspondance";
import { cleDoublon } from "../partages/importCsv/correspondance";
import { ajouterMouvement } from "./stock";
import type { Article } from "../../donnees/lignes";

export const CHAMPS_PRODUITS: ChampImport[] = [
  {
    id: "nom",
    nom: "Nom",
    obligatoire: true,
    indices: ["nom", "title", "titre", "produit", "article", "désignation", "designation", "libellé"],
  },
  { id: "reference", nom: "Référence", indices: ["référence", "reference", "réf", "ref", "sku", "variant sku", "code"] },
  { id: "categorie", nom: "Catégorie", indices: ["catégorie", "categorie", "type", "product type", "famille", "rayon"] },
  { id: "prix_ttc", nom: "Prix TTC", indices: ["prix ttc", "prix", "price", "variant price", "prix de vente"] },
  { id: "prix_ht", nom: "Prix HT", indices: ["prix ht", "ht"] },
  { id: "tva", nom: "TVA (%)", indices: ["tva", "taux tva", "vat"] },
  { id: "cout_ht", nom: "Prix d'achat HT", indices: ["prix d'achat", "prix achat", "coût", "cout", "cost per item", "cost"] },
  { id: "stock", nom: "Stock", indices: ["stock", "quantité", "quantite", "qty", "variant inventory qty", "inventaire"] },
  { id: "seuil", nom: "Alerte sous", indices: ["alerte", "seuil", "stock minimum", "minimum"] },
];

export const MODELE_PRODUITS = {
  nom: "Modèle produits.csv",
  lignes: [
    ["Nom", "Référence", "Catégorie", "Prix TTC", "TVA (%)", "Prix d'achat HT", "Stock", "Alerte sous"],
    ["Shampoing doux 250 ml", "SH-250", "Soins", "12,45", "20", "4,20", "12", "5"],
  ],
};

/**
 * The writes of an import, one after the other; each throws with the service's message.
 * `modifier` tells whether the service changed the article (false when it was deleted meanwhile,
 * or is out of the user's reach).
 */
export interface EcrituresProduits {
  modifier(id: string, patch: Record<string, unknown>): Promise<boolean>;
  inserer(ligne: Record<string, unknown>): Promise<string>;
  mouvement(produitId: string, quantite: number, motif: string): Promise<void>;
}

export function ecrituresProduits(entrepriseId: string): EcrituresProduits {
  return {
    async modifier(id, patch) {
      const modifies = valeurDe(await base.from("produits").update(patch).eq("id", id).select("id"));
      return (modifies?.length ?? 0) > 0;
    },
    async inserer(ligne) {
      const data = valeurDe(await base.from("produits").insert(ligne).select("id").single());
      return (data as { id: string }).id;
    },
    mouvement: (produitId, quantite, motif) => ajouterMouvement(entrepriseId, produitId, quantite, motif),
  };
}

const rempli = (x: string | undefined) => (x ?? "").trim() !== "";

export async function importerProduits(
  lignes: LigneImport[],
  majExistants: boolean,
  entrepriseId: string,
  tvaApplicable: boolean,
  articles: Article[],
  ecritures: EcrituresProduits = ecrituresProduits(entrepriseId),
): Promise<ResultatImport> {
  const parReference = new Map<string, Article>();
  for (const a of articles) if (cleDoublon(a.reference ?? "") !== "") parReference.set(cleDoublon(a.reference ?? ""), a);
  const resultat: ResultatImport = { ajoutes: 0, maj: 0, ignores: 0 };
  try {
    for (const ligne of lignes) {
      const tva = rempli(ligne.tva) ? lireNombre(ligne.tva) : tvaApplicable ? 20 : 0;
      const prixHt = rempli(ligne.prix_ttc) ? arrondiCents(lireNombre(ligne.prix_ttc) / (1 + tva / 100)) : lireNombre(ligne.prix_ht);
      const fiche: Record<string, unknown> = {
        nom: (ligne.nom ?? "").trim(),
        reference: (ligne.reference ?? "").trim(),
        categorie: (ligne.categorie ?? "").trim(),
        prix_ht: prixHt,
        tva,
      };
      if (rempli(ligne.cout_ht)) fiche.cout_ht = lireNombre(ligne.cout_ht);
      if (rempli(ligne.seuil)) fiche.seuil_alerte = lireNombre(ligne.seuil);
      const stock = rempli(ligne.stock) ? lireNombre(ligne.stock) : null;
      const existant = fiche.reference !== "" ? parReference.get(cleDoublon(fiche.reference as string)) : undefined;
      if (existant) {
        if (!majExistants) {
          resultat.ignores++;
          continue;
        }
        if (!(await ecritures.modifier(existant.id, fiche))) {
          resultat.ignores++;
          continue;
        }
        const actuel = lireNombre(existant.stock);
        if (stock !== null && stock !== actuel) await ecritures.mouvement(existant.id, stock - actuel, "Inventaire (import CSV)");
        resultat.maj++;
        continue;
      }
      const id = await ecritures.inserer({
        ...fiche,
        entreprise_id: entrepriseId,
        type: "produit",
        unite: "pièce",
        actif: true,
        stock: null,
        note: "",
      });
      if (stock !== null && stock !== 0) await ecritures.mouvement(id, stock, "Stock de départ (import CSV)");
      resultat.ajoutes++;
    }
  } finally {
    invalider("produits");
  }
  return resultat;
}
