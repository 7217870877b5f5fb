// The key figures of the catalogue.
import { formaterEuros, LigneStats, nombreFr, texteCompte } from "../../kit";
import type { ChiffresCatalogue } from "./catalogue";

export function ChiffresProduits({ chiffres: c }: { chiffres: ChiffresCatalogue }) {
  const alerte = c.epuises > 0 || c.stockBas > 0;
  return (
    <LigneStats
      items={[
        {
          label: "Produits",
          valeur: nombreFr(c.produits),
          detail: c.prestations > 0 ? `+ ${texteCompte(c.prestations, "prestation")}` : undefined,
        },
        { label: "En vente", valeur: nombreFr(c.enVente) },
        {
          label: "Épuisés",
          valeur: <span className={alerte ? "ton-rouge" : undefined}>{nombreFr(c.epuises)}</span>,
          detail: c.stockBas > 0 ? `${nombreFr(c.stockBas)} en stock bas` : undefined,
          ton: alerte ? "rouge" : undefined,
        },
        c.vendus > 0 && { label: "Vendus (30 j)", valeur: nombreFr(c.vendus) },
        c.valeurStock > 0 && { label: "Valeur du stock", valeur: formaterEuros(c.valeurStock), detail: "au prix d'achat" },
      ]}
    />
  );
}
