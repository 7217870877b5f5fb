// "Ventes par produit": each product's share of the period's sales, discounts spread over them.
import { Carte, Tableau, formaterEuros, lireNombre, nombreFr, type Colonne } from "../../kit";
import { partProduit, produitsAffiches, type LigneProduit } from "./regles";

const FRAIS = "Livraison et autres frais";

export function VentesParProduit({ lignes }: { lignes: LigneProduit[] }) {
  const montrees = produitsAffiches(lignes);
  const somme = montrees.reduce((t, p) => t + lireNombre(p.ca), 0);
  const colonnes: Colonne<LigneProduit>[] = [
    { titre: "Produit", rendu: (p) => p.titre ?? <span className="doux">{FRAIS}</span>, tri: (p) => p.titre ?? "" },
    {
      titre: "Vendus",
      nombre: true,
      rendu: (p) => (p.quantite === null ? "—" : nombreFr(lireNombre(p.quantite))),
      tri: (p) => lireNombre(p.quantite),
    },
    { titre: "Part", nombre: true, rendu: (p) => partProduit(lireNombre(p.ca), somme), tri: (p) => lireNombre(p.ca) },
    { titre: "Ventes", nombre: true, rendu: (p) => formaterEuros(lireNombre(p.ca)), tri: (p) => lireNombre(p.ca) },
  ];
  return (
    <Carte
      titre={
        <>
          Ventes par produit <span className="doux petit">{`total ${formaterEuros(somme)} · remises réparties`}</span>
        </>
      }
      serre
    >
      <Tableau
        lignes={montrees}
        colonnes={colonnes}
        cle={(p) => p.titre ?? ""}
        parPage={8}
        recherche={(p) => p.titre ?? "livraison"}
        unite={["produit", "produits"]}
        vide="Pas d'article sur la période"
      />
    </Carte>
  );
}
