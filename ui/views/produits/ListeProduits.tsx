// The catalogue as a table: one row per article with its status, stock, price, margin and sales.
import {
  arrondiCents,
  Badge,
  Cellule,
  formaterEuros,
  lireNombre,
  nombreFr,
  Tableau,
  texteCompte,
  type Colonne,
  type FiltreTableau,
} from "../../kit";
import { cleTexte, estSuivi, prixTtc, statutArticle } from "./catalogue";
import { colonneMarge } from "./marge";
import { stockBas } from "./stock";
import { VignetteProduit } from "./VignetteProduit";
import styles from "./produits.module.css";
import { cleVente, type VentesArticle } from "./ventes30j";
import type { Produit } from "../../donnees/lignes";

export function colonnesCatalogue(ventes: VentesArticle, nombreVariantes: (p: Produit) => number): Colonne<Produit>[] {
  const vendu = (p: Produit) => ventes.get(cleVente(p.nom));
  return [
    {
      titre: "Produit",
      rendu: (p) => {
        const n = nombreVariantes(p);
        const sous = [p.reference, n > 0 ? texteCompte(n, "variante") : ""].filter(Boolean).join(" · ");
        return <Cellule vignette={<VignetteProduit article={p} />} titre={p.nom} sous={sous || undefined} />;
      },
      tri: (p) => cleTexte(p.nom),
      export: (p) => p.nom,
    },
    {
      titre: "Statut",
      rendu: (p) => {
        const s = statutArticle(p);
        return <Badge ton={s.ton}>{s.texte}</Badge>;
      },
      tri: (p) => statutArticle(p).rang,
      export: (p) => statutArticle(p).texte,
    },
    {
      titre: "Catégorie",
      rendu: (p) => p.categorie || "—",
      // empty categories last: a character above every letter
      tri: (p) => (p.categorie ? cleTexte(p.categorie) : "\uffff"),
      export: (p) => p.categorie ?? "",
    },
    {
      titre: "Stock",
      nombre: true,
      rendu: (p) => {
        if (p.type === "prestation") return p.duree_min ? `${p.duree_min} min` : "—";
        if (!estSuivi(p)) return "—";
        const n = lireNombre(p.stock);
        return <strong className={stockBas(p) || n <= 0 ? "ton-rouge" : undefined}>{nombreFr(n)}</strong>;
      },
      tri: (p) => (estSuivi(p) ? lireNombre(p.stock) : -1),
      export: (p) => (estSuivi(p) ? lireNombre(p.stock) : ""),
    },
    { titre: "Prix TTC", nombre: true, rendu: (p) => formaterEuros(prixTtc(p)), tri: prixTtc, export: (p) => arrondiCents(prixTtc(p)) },
    colonneMarge<Produit>(),
    {
      titre: "Vendus (30 j)",
      nombre: true,
      rendu: (p) => (vendu(p) ? nombreFr(vendu(p)!.quantite) : "—"),
      tri: (p) => vendu(p)?.quantite ?? 0,
      export: (p) => vendu(p)?.quantite ?? 0,
    },
    {
      titre: "CA (30 j)",
      nombre: true,
      rendu: (p) => (vendu(p) ? <strong>{formaterEuros(vendu(p)!.montant)}</strong> : "—"),
      tri: (p) => vendu(p)?.montant ?? 0,
      export: (p) => arrondiCents(vendu(p)?.montant ?? 0),
    },
  ];
}

export function ListeProduits({
  produits,
  colonnes,
  filtres,
  recherche,
  onLigne,
  nomEntreprise,
}: {
  produits: Produit[];
  colonnes: Colonne<Produit>[];
  filtres: FiltreTableau<Produit>[];
  recherche: (p: Produit) => string;
  onLigne: (p: Produit) => void;
  nomEntreprise: string;
}) {
  return (
    <Tableau
      lignes={produits}
      colonnes={colonnes}
      cle={(p) => p.id}
      recherche={recherche}
      filtres={filtres}
      onLigne={onLigne}
      unite={["article", "articles"]}
      parPage={100}
      triInitial={{ col: 0, desc: false }}
      classeLigne={(p) => (p.actif === false ? styles.archive : undefined)}
      exporter={`Produits ${nomEntreprise}`}
    />
  );
}
