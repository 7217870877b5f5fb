// What the three views of the purchasing page load: orders, suppliers, their terms and the catalogue.
import { useMemo } from "react";
import { useLignes } from "../../donnees";
import type { BonCommande, Contact, Produit } from "../../donnees/lignes";
import type { Conditions } from "./conditions";

export interface Achats {
  bons: BonCommande[];
  fournisseurs: Contact[];
  conditions: Map<string, Conditions>;
  produits: Produit[];
  bonsCharges: boolean;
  fournisseursCharges: boolean;
  conditionsChargees: boolean;
  produitsCharges: boolean;
}

export function useAchats(entrepriseId: string | null | undefined): Achats {
  const bons = useLignes<BonCommande>("bons_commande", entrepriseId, { ordre: "date", desc: true });
  const fournisseurs = useLignes<Contact>("contacts", entrepriseId, {
    filtre: (q) => q.eq("type", "fournisseur"),
    cle: "fournisseurs",
    ordre: "nom",
  });
  const conditions = useLignes<Conditions>("fournisseurs_conditions", entrepriseId, {});
  const produits = useLignes<Produit>("produits", entrepriseId, { ordre: "nom" });
  const parContact = useMemo(() => new Map(conditions.lignes.map((c) => [c.contact_id as string, c])), [conditions.lignes]);
  return {
    bons: bons.lignes,
    fournisseurs: fournisseurs.lignes,
    conditions: parContact,
    produits: produits.lignes,
    bonsCharges: bons.charge,
    fournisseursCharges: fournisseurs.charge,
    conditionsChargees: conditions.charge,
    produitsCharges: produits.charge,
  };
}
