// The revenue-curve block: the period's money in, day by day, against the period before.
import { texteCompte, useContexte } from "../../kit";
import { Graphique } from "../graphique/Carte";
import { classeVariation } from "../graphique/Chiffre";
import { ChoixPeriode } from "../graphique/ChoixPeriode";
import { formatChiffre, variation } from "../graphique/chiffres";
import { libellePeriode, periodePrecedente } from "../graphique/periodes";
import { CarteBloc, PERIODES_ACCUEIL, ToutVoir, usePeriodeBloc, type ProprietesBloc } from "./communs";
import { libelleArgent, reglagesArgent } from "./donnees";
import { useCAParJour, useCAPeriode } from "./lecturesArgent";
import styles from "./tableauDeBord.module.css";

export function Courbe({ bloc, majReglages }: ProprietesBloc) {
  const { entreprise } = useContexte();
  const [periode, setPeriode] = usePeriodeBloc(bloc, majReglages);
  const avant = periodePrecedente(periode);
  const courant = useCAPeriode(periode);
  const precedent = useCAPeriode(avant);
  const jours = useCAParJour(periode);
  const joursAvant = useCAParJour(avant);
  const v = variation(courant.valeur.ca, precedent.valeur.ca, "euros");
  return (
    <CarteBloc
      bloc={bloc}
      titre={libelleArgent(reglagesArgent(entreprise?.argent))}
      actions={
        <>
          <ChoixPeriode valeur={periode} onChange={setPeriode} options={PERIODES_ACCUEIL} compact="petit" />
          <ToutVoir page="compta" param="synthese" />
        </>
      }
    >
      <div className={styles.totalCourbe}>
        <strong>{courant.charge ? formatChiffre(courant.valeur.ca, "euros") : "…"}</strong>
        {v && <b className={classeVariation(v.signe > 0 ? "bon" : v.signe < 0 ? "mauvais" : "neutre")}>{v.texte}</b>}
        <span className="doux">{`${texteCompte(courant.valeur.nb, "vente")} · TTC · vs ${libellePeriode(avant)}`}</span>
      </div>
      <Graphique
        type="aire"
        format="euros"
        periode={periode}
        charge={jours.charge}
        hauteur={200}
        series={[{ id: "ca", nom: "Chiffre d'affaires", points: jours.valeur }]}
        precedente={[{ id: "ca", nom: "Période d'avant", points: joursAvant.valeur }]}
        vide="Pas encore de vente sur cette période"
      />
    </CarteBloc>
  );
}
