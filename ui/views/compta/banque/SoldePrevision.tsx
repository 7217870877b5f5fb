// The account's balance over the period and the forecast of the next 30 days.
import { useMemo } from "react";
import { Carte, dateCourte, formaterEuros } from "../../../kit";
import type { DocumentVente } from "../../../ventes/documents";
import type { ChargeFixe, MouvementBanque } from "../../../ventes/depenses";
import { Graphique } from "../../graphique/Carte";
import { libellePeriode, type Periode } from "../../graphique/periodes";
import { pointsSolde, prevoirSolde } from "./prevision";
import styles from "./banque.module.css";

const rouge = (x: number) => (x < 0 ? styles.negatif : undefined);

export function SoldePrevision({
  mouvements,
  factures,
  charges,
  periode,
}: {
  mouvements: MouvementBanque[];
  factures: DocumentVente[];
  charges: ChargeFixe[];
  periode: Periode;
}) {
  const prevision = useMemo(() => prevoirSolde(mouvements, factures, charges), [mouvements, factures, charges]);
  const series = useMemo(
    () => [{ id: "solde", nom: "Solde", points: pointsSolde(mouvements, periode), cumul: "dernier" }],
    [mouvements, periode],
  );
  if (!prevision) return null;
  const p = prevision;
  return (
    <div className={styles.deux}>
      <Carte titre="Solde du compte">
        <Graphique
          type="aire"
          series={series}
          periode={periode}
          format="euros"
          hauteur={220}
          vide={`Pas de relevé sur ${libellePeriode(periode)}`}
        />
      </Carte>
      <Carte titre="Prévision à 30 jours">
        <dl className={styles.prevision}>
          <dt>Solde aujourd'hui</dt>
          <dd className={rouge(p.aujourdhui)}>{formaterEuros(p.aujourdhui)}</dd>
          <dt>{`+ Factures à encaisser (${p.factures.n})`}</dt>
          <dd>{formaterEuros(p.factures.somme)}</dd>
          <dt>{`− Charges fixes (${p.charges.n})`}</dt>
          <dd>{formaterEuros(Math.abs(p.charges.somme))}</dd>
          <dt className={styles.total}>{`Solde prévu le ${dateCourte(p.fin)}`}</dt>
          <dd className={[styles.total, rouge(p.prevu)].filter(Boolean).join(" ")}>{formaterEuros(p.prevu)}</dd>
          {p.bas.solde < p.aujourdhui && (
            <>
              <dt>{`Point le plus bas · ${dateCourte(p.bas.jour)}`}</dt>
              <dd className={rouge(p.bas.solde)}>{formaterEuros(p.bas.solde)}</dd>
            </>
          )}
        </dl>
        <p className={styles.note}>
          Si les clients paient à l'échéance. Les ventes en ligne et les dépenses imprévues ne sont pas comptées.
        </p>
      </Carte>
    </div>
  );
}
