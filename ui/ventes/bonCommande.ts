// A purchase order's lines and totals, shared by the purchasing page and the order's PDF.
import { arrondiCents, lireNombre, totauxLignes } from "../kit/format";

export interface LigneBon {
  produit_id: string | null;
  designation: string;
  reference: string;
  quantite: number | string;
  recu: number | string;
  prix_ht: number | string;
  tva: number | string;
}

export interface TotauxBon {
  marchandises: number;
  ht: number;
  tva: number;
  ttc: number;
}

export function totauxBon(lignes: Pick<LigneBon, "quantite" | "prix_ht" | "tva">[], fraisPort: unknown): TotauxBon {
  const biens = totauxLignes(
    lignes.map((l) => ({ quantite: l.quantite, prix_ht: l.prix_ht, tva: l.tva })),
    0,
    true,
  );
  const port = lireNombre(fraisPort);
  const ratio = biens.ht > 0 ? biens.tva / biens.ht : 0.2;
  const ht = arrondiCents(biens.ht + port);
  const tva = arrondiCents(biens.tva + port * ratio);
  return { marchandises: biens.ht, ht, tva, ttc: arrondiCents(ht + tva) };
}
