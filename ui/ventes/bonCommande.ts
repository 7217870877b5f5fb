// A purchase order's totals, shared by the purchasing page and the order's PDF.
import { arrondiCents, lireNombre } from "../kit/format";
import { totauxLignes } from "./totaux";
import type { LigneBon } from "../donnees/lignes";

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
