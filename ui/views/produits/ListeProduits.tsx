// The catalogue as a table read through the service a page at a time: one row per article with its
// status, stock, price, margin and sales, each column sorted by the database.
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
import type { SourceTableau } from "../../donnees/sourceTableau";
import { estSuivi, prixTtc, statutArticle } from "./catalogue";
import { colonneMarge } from "./marge";
import { stockBas } from "./stock";
import { VignetteProduit } from "./VignetteProduit";
import styles from "./produits.module.css";
import type { ProduitListe } from "../../donnees/lignes";

const vendu = (p: ProduitListe) => (p.vendus_30j === null ? null : { quantite: lireNombre(p.vendus_30j), montant: lireNombre(p.ca_30j) });

export const COLONNES_CATALOGUE: Colonne<ProduitListe>[] = [
  {
    titre: "Produit",
    rendu: (p) => {
      const n = lireNombre(p.variantes_n);
      const sous = [p.reference, n > 0 ? texteCompte(n, "variante") : ""].filter(Boolean).join(" · ");
      return <Cellule vignette={<VignetteProduit article={p} />} titre={p.nom} sous={sous || undefined} />;
    },
    ordre: "nom_tri",
    export: (p) => p.nom,
  },
  {
    titre: "Statut",
    rendu: (p) => {
      const s = statutArticle(p);
      return <Badge ton={s.ton}>{s.texte}</Badge>;
    },
    ordre: "statut_rang",
    export: (p) => statutArticle(p).texte,
  },
  {
    titre: "Catégorie",
    rendu: (p) => p.categorie || "—",
    ordre: "categorie_tri",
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
    ordre: "stock_tri",
    export: (p) => (estSuivi(p) ? lireNombre(p.stock) : ""),
  },
  { titre: "Prix TTC", nombre: true, rendu: (p) => formaterEuros(prixTtc(p)), ordre: "prix_ttc", export: (p) => arrondiCents(prixTtc(p)) },
  { ...colonneMarge<ProduitListe>(), ordre: "marge_ht" },
  {
    titre: "Vendus (30 j)",
    nombre: true,
    rendu: (p) => (vendu(p) ? nombreFr(vendu(p)!.quantite) : "—"),
    ordre: "vendus_30j",
    export: (p) => vendu(p)?.quantite ?? 0,
  },
  {
    titre: "CA (30 j)",
    nombre: true,
    rendu: (p) => (vendu(p) ? <strong>{formaterEuros(vendu(p)!.montant)}</strong> : "—"),
    ordre: "ca_30j",
    export: (p) => arrondiCents(vendu(p)?.montant ?? 0),
  },
];

export function ListeProduits({
  source,
  filtres,
  onLigne,
  nomEntreprise,
}: {
  source: SourceTableau<ProduitListe>;
  filtres: FiltreTableau<ProduitListe>[];
  onLigne: (p: ProduitListe) => void;
  nomEntreprise: string;
}) {
  return (
    <Tableau
      source={source}
      colonnes={COLONNES_CATALOGUE}
      cle={(p) => p.id}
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
