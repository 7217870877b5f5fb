// The low-stock block: tracked products at or under their alert level, lowest stock first.
import { useNombre } from "../../donnees";
import { Badge, Vide, lireNombre, texteCompte, useContexte } from "../../kit";
import { CarteBloc, MAX, Rang, Rangs, ToutVoir, type ProprietesBloc } from "./communs";
import { useStockBas } from "./lecturesExtraits";

export function Stock({ bloc }: ProprietesBloc) {
  const { entreprise } = useContexte();
  const { lignes: bas, total } = useStockBas(MAX, "stock").valeur;
  const suivis = useNombre("produits", total === 0 ? entreprise?.id : null, {
    filtre: (q) => q.eq("type", "produit").not("stock", "is", null),
    cle: "suivis",
  }).nombre;
  return (
    <CarteBloc bloc={bloc} compte={total > 0 && <Badge ton="rouge">{total}</Badge>} actions={<ToutVoir page="produits" />}>
      {total === 0 ? (
        suivis ? (
          <Vide
            icone="etiquette"
            titre="Tout est en stock"
            texte={`${texteCompte(suivis, "produit suivi", "produits suivis")}, aucun sous son seuil.`}
          />
        ) : (
          <Vide icone="etiquette" titre="Stock pas suivi" texte="Indique un stock et un seuil d'alerte sur tes produits." />
        )
      ) : (
        <Rangs>
          {bas.map((p) => (
            <Rang
              key={p.id}
              titre={p.nom}
              sous={`${p.categorie || "Produit"} · seuil ${lireNombre(p.seuil_alerte)}`}
              droite={
                lireNombre(p.stock) <= 0 ? (
                  <Badge ton="rouge">Épuisé</Badge>
                ) : (
                  <Badge ton="orange">{`${lireNombre(p.stock)} en stock`}</Badge>
                )
              }
            />
          ))}
        </Rangs>
      )}
    </CarteBloc>
  );
}
