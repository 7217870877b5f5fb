// The catalogue as photo cards: its own search and filter chips run by the service, and cards read and
// shown by batches.
import { useState } from "react";
import { useComptesSource, usePageSource, type SourceTableau } from "../../donnees/sourceTableau";
import { Bouton, formaterEuros, Icone, lireNombre, nombreFr, texteCompte, type FiltreTableau } from "../../kit";
import { sansAccents } from "../../kit/texte";
import { estSuivi, prixTtc } from "./catalogue";
import { stockBas } from "./stock";
import { VignetteProduit } from "./VignetteProduit";
import type { Produit, ProduitListe } from "../../donnees/lignes";
import styles from "./produits.module.css";

const PREMIERS = 120;
const LOT = 240;

/** The stock line of a card, with whether it warns. */
export function etatStock(p: Produit): { texte: string; alerte?: boolean } | null {
  if (p.actif === false) return { texte: "Archivé" };
  if (p.type === "prestation") return { texte: p.duree_min ? `${p.duree_min} min` : "Prestation" };
  if (estSuivi(p)) {
    const n = lireNombre(p.stock);
    if (n <= 0) return { texte: "Épuisé", alerte: true };
    if (stockBas(p)) return { texte: `${nombreFr(n)} ${n > 1 ? "restants" : "restant"}`, alerte: true };
    return { texte: `${nombreFr(n)} en stock` };
  }
  return p.disponible === false ? { texte: "Épuisé" } : null;
}

function EtatStock({ article }: { article: Produit }) {
  const etat = etatStock(article);
  if (!etat) return null;
  return etat.alerte ? <strong className="ton-rouge">{etat.texte}</strong> : <span className="doux">{etat.texte}</span>;
}

const SANS_CONDITION = (q: unknown) => q;

export function GrillePhotos({
  source,
  filtres,
  onCarte,
}: {
  source: SourceTableau<ProduitListe>;
  filtres: FiltreTableau<ProduitListe>[];
  onCarte: (p: ProduitListe) => void;
}) {
  const [texte, setTexte] = useState("");
  const [choisi, setChoisi] = useState("");
  const [montres, setMontres] = useState(PREMIERS);
  const filtre = filtres.find((f) => f.id === choisi);
  const {
    lignes: affiches,
    total,
    charge,
  } = usePageSource(source, { filtre: filtre?.condition, texte: sansAccents(texte.trim()) }, 0, montres);
  const comptes = useComptesSource(
    source,
    filtres.map((f) => f.condition ?? SANS_CONDITION),
  );
  const choisir = (id: string) => {
    setChoisi(id);
    setMontres(PREMIERS);
  };

  return (
    <div className={styles.grillePhotos}>
      <div className="tableau-outils">
        <label className="tableau-recherche">
          <Icone nom="recherche" taille={16} />
          <input
            placeholder="Rechercher"
            value={texte}
            onChange={(e) => {
              setTexte(e.target.value);
              setMontres(PREMIERS);
            }}
          />
        </label>
        <div className="tableau-puces">
          <button type="button" className={choisi === "" ? "puce actif" : "puce"} onClick={() => choisir("")}>
            {`Tout · ${nombreFr(comptes.total)}`}
          </button>
          {filtres.map((f, i) => {
            const n = comptes.comptes[i] ?? 0;
            if (n === 0 && f.id !== choisi) return null;
            return (
              <button key={f.id} type="button" className={f.id === choisi ? "puce actif" : "puce"} onClick={() => choisir(f.id)}>
                {`${f.nom} · ${nombreFr(n)}`}
              </button>
            );
          })}
        </div>
        <span className="tableau-compte doux">{texteCompte(total, "article")}</span>
      </div>
      {!charge && affiches.length === 0 ? null : total === 0 ? (
        <p className="tableau-vide">
          <strong>Aucun article ici</strong>
        </p>
      ) : (
        <div className={styles.cartesProduits}>
          {affiches.map((p) => (
            <button
              key={p.id}
              type="button"
              className={p.actif === false ? `${styles.carteProduit} ${styles.archive}` : styles.carteProduit}
              onClick={() => onCarte(p)}
            >
              <VignetteProduit article={p} format="carte" />
              <strong>{p.nom}</strong>
              <span>{formaterEuros(prixTtc(p))}</span>
              <EtatStock article={p} />
            </button>
          ))}
        </div>
      )}
      {total > montres && (
        <div className="tableau-pied">
          <span className="doux">{`${nombreFr(montres)} sur ${nombreFr(total)}`}</span>
          <Bouton onClick={() => setMontres((m) => m + LOT)}>Voir plus</Bouton>
        </div>
      )}
    </div>
  );
}
