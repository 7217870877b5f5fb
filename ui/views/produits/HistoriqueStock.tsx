// A product's stock movements, newest first, with the stock each one left.
import { useState } from "react";
import { useLignes } from "../../donnees";
import { Bouton, dateCourte, heureCourte, lireNombre, nombreFr, useNomMembre } from "../../kit";
import { auteurMouvement, stocksApres } from "./historique";
import type { Mouvement } from "../../donnees/lignes";
import styles from "./produits.module.css";

const RECENTS = 6;

export function HistoriqueStock({
  entrepriseId,
  produitId,
  stockActuel,
}: {
  entrepriseId: string;
  produitId: string;
  stockActuel: number;
}) {
  const { lignes } = useLignes<Mouvement>("mouvements_stock", entrepriseId, {
    filtre: (q) => q.eq("produit_id", produitId),
    ordre: "date",
    desc: true,
    cle: produitId,
  });
  const nomMembre = useNomMembre();
  const [tout, setTout] = useState(false);
  if (lignes.length === 0) {
    return <p className="doux">Aucun mouvement pour l&apos;instant. Chaque entrée, vente ou inventaire s&apos;inscrira ici.</p>;
  }
  const apres = stocksApres(stockActuel, lignes);
  const montres = tout ? lignes : lignes.slice(0, RECENTS);
  return (
    <div className={styles.historiqueStock}>
      <table>
        <thead>
          <tr>
            <th>Date</th>
            <th>Motif</th>
            <th>Par</th>
            <th className={styles.nombre}>Mouvement</th>
            <th className={styles.nombre}>Stock après</th>
          </tr>
        </thead>
        <tbody>
          {montres.map((m, i) => {
            const q = lireNombre(m.quantite);
            return (
              <tr key={m.id}>
                <td>{`${dateCourte(m.date)} · ${heureCourte(m.date)}`}</td>
                <td>{m.motif || "—"}</td>
                <td>{auteurMouvement(m, nomMembre)}</td>
                <td
                  className={q < 0 ? `${styles.nombre} ton-rouge` : `${styles.nombre} ton-vert`}
                >{`${q > 0 ? "+" : ""}${nombreFr(q)}`}</td>
                <td className={styles.nombre}>{nombreFr(apres[i])}</td>
              </tr>
            );
          })}
        </tbody>
      </table>
      {lignes.length > RECENTS && (
        <Bouton variante="discret" taille="petit" onClick={() => setTout(!tout)}>
          {tout ? "Voir moins" : `Voir tout l'historique (${nombreFr(lignes.length)})`}
        </Bouton>
      )}
    </div>
  );
}
