// The key figures of the catalogue.
import { formaterEuros, lireNombre, LigneStats, nombreFr, texteCompte } from "../../kit";
import type { ChiffresCatalogue } from "./catalogue";

export function ChiffresProduits({ chiffres: c }: { chiffres: ChiffresCatalogue }) {
  const alerte = c.epuises > 0 || c.stock_bas > 0;
  const vendus = lireNombre(c.vendus);
  const valeurStock = lireNombre(c.valeur_stock);
  return (
    <LigneStats
      items={[
        {
          label: "Produits",
          valeur: nombreFr(c.produits),
          detail: c.prestations > 0 ? `+ ${texteCompte(c.prestations, "prestation")}` : undefined,
        },
        { label: "En vente", valeur: nombreFr(c.en_vente) },
        {
          label: "Épuisés",
          valeur: <span className={alerte ? "ton-rouge" : undefined}>{nombreFr(c.epuises)}</span>,
          detail: c.stock_bas > 0 ? `${nombreFr(c.stock_bas)} en stock bas` : undefined,
          ton: alerte ? "rouge" : undefined,
        },
        vendus > 0 && { label: "Vendus (30 j)", valeur: nombreFr(vendus) },
        (valeurStock > 0 || c.sans_prix_achat > 0) && {
          label: "Valeur du stock",
          valeur: formaterEuros(valeurStock),
          detail:
            c.sans_prix_achat > 0 ? `au prix d'achat · ${texteCompte(c.sans_prix_achat, "produit")} sans prix d'achat` : "au prix d'achat",
        },
      ]}
    />
  );
}
