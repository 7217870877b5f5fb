// The "Aujourd'hui" block: the money of the chosen period against the one before, today's sales against
// yesterday at the same hour, the invoices waiting for payment and my tasks of the day.
import { useState, type ReactNode } from "react";
import { Bouton, Squelette, Vide, eurosRonds, jourIso, texteCompte, useContexte } from "../../kit";
import { Chiffre, classeChiffre, classeVariation } from "../graphique/Chiffre";
import { ChoixPeriode } from "../graphique/ChoixPeriode";
import { formatChiffre } from "../graphique/chiffres";
import { libellePeriode, periodePrecedente } from "../graphique/periodes";
import { CarteBloc, LienBloc, PERIODES_ACCUEIL, ToutVoir, usePeriodeBloc, useTaches, type ProprietesBloc } from "./communs";
import { aideArgent, bornesPeriode, reglagesArgent } from "./donnees";
import { titreArgent, useCA, useCAPeriode, type Bornes } from "./lecturesArgent";
import { useAttente } from "./lecturesChiffres";
import { ReglageArgent } from "./ReglageArgent";
import styles from "./tableauDeBord.module.css";

/** Today from local midnight to the next, and yesterday from its midnight to the start of the current hour, a day back. */
export function bornesDuJour(maintenant: Date): { aujourdhui: Bornes; hier: Bornes } {
  const minuit = new Date(maintenant.getFullYear(), maintenant.getMonth(), maintenant.getDate());
  const demain = new Date(maintenant.getFullYear(), maintenant.getMonth(), maintenant.getDate() + 1);
  const hier = new Date(maintenant.getFullYear(), maintenant.getMonth(), maintenant.getDate() - 1);
  const heureHier = new Date(maintenant.getFullYear(), maintenant.getMonth(), maintenant.getDate() - 1, maintenant.getHours());
  return {
    aujourdhui: { de: minuit.toISOString(), a: demain.toISOString() },
    hier: { de: hier.toISOString(), a: heureHier.toISOString() },
  };
}

/** A figure built here: its label, value and a detail that turns red when something is late. */
function Figure({
  label,
  valeur,
  detail,
  rouge,
  onClick,
}: {
  label: ReactNode;
  valeur: string;
  detail: string;
  rouge?: boolean;
  onClick: () => void;
}) {
  return (
    <button type="button" className={classeChiffre} onClick={onClick}>
      <span className="stat-label">{label}</span>
      <strong className="stat-valeur">{valeur}</strong>
      <span className={classeVariation(rouge ? "mauvais" : "neutre")}>{detail}</span>
    </button>
  );
}

export function Aujourdhui({ bloc, majReglages }: ProprietesBloc) {
  const { entreprise, voit, aller, creer } = useContexte();
  const [periode, setPeriode] = usePeriodeBloc(bloc, majReglages);
  const [reglage, setReglage] = useState(false);
  const avant = periodePrecedente(periode);
  const courant = useCAPeriode(periode);
  const precedent = useCAPeriode(avant);
  const jour = bornesDuJour(new Date());
  const ventesDuJour = useCA(jour.aujourdhui);
  const ventesHier = useCA(jour.hier);
  const attente = useAttente();
  const { taches, charge: tachesChargees } = useTaches();
  const compta = voit("compta");
  const charge =
    (!compta || (courant.charge && precedent.charge && ventesDuJour.charge && ventesHier.charge && attente.charge)) &&
    (!voit("taches") || tachesChargees);

  const reglages = reglagesArgent(entreprise?.argent);
  const aujourdhui = jourIso();
  const duJour = taches.filter((t) => t.echeance && t.echeance <= aujourdhui);
  const retardTaches = duJour.filter((t) => (t.echeance as string) < aujourdhui).length;
  const { n, total, nRetard, totalRetard } = attente.valeur;
  const rien = courant.valeur.ca === 0 && precedent.valeur.ca === 0;
  const avecVentes = courant.valeur.nbVentes > 0 || precedent.valeur.nbVentes > 0;
  const nVentes = texteCompte(ventesDuJour.valeur.nbVentes, "vente");

  return (
    <CarteBloc
      bloc={bloc}
      titre="Aujourd'hui"
      actions={
        compta && (
          <>
            <ChoixPeriode valeur={periode} onChange={setPeriode} options={PERIODES_ACCUEIL} compact="petit" />
            <LienBloc onClick={() => setReglage(true)}>Ce que je compte</LienBloc>
            <ToutVoir page="compta" param="synthese" texte="Finances" />
          </>
        )
      }
    >
      {!charge ? (
        <Squelette type="chiffres" lignes={4} />
      ) : (
        <>
          <div className={styles.figures}>
            {compta && !rien && (
              <Chiffre
                label={titreArgent(entreprise?.argent, periode)}
                valeur={courant.valeur.ca}
                precedent={precedent.valeur.ca}
                format="euros"
                detail={`vs ${libellePeriode(avant)}`}
                aide={aideArgent(reglages)}
                onClick={() => aller("compta", "synthese")}
              />
            )}
            {compta && avecVentes && (
              <Chiffre
                label="Ventes aujourd'hui"
                valeur={ventesDuJour.valeur.ventes}
                precedent={ventesHier.valeur.ventes}
                format="euros"
                detail={ventesHier.valeur.nbVentes === 0 ? `${nVentes} · rien hier à cette heure` : `${nVentes} · vs hier`}
                aide="Comparé à hier à la même heure."
                onClick={() => aller("compta", "ventes")}
              />
            )}
            {compta && n > 0 && (
              <Figure
                label="À encaisser"
                valeur={formatChiffre(total, "euros")}
                onClick={() => aller("compta", "recevoir")}
                rouge={nRetard > 0}
                detail={nRetard ? `dont ${eurosRonds(totalRetard)} en retard` : texteCompte(n, "facture envoyée", "factures envoyées")}
              />
            )}
            {voit("taches") && (
              <Figure
                label="Mes tâches du jour"
                valeur={String(duJour.length)}
                onClick={() => aller("taches")}
                rouge={retardTaches > 0}
                detail={retardTaches ? `dont ${retardTaches} en retard` : duJour.length ? "à faire aujourd'hui" : "Rien pour aujourd'hui"}
              />
            )}
          </div>
          {compta && rien && (
            <Vide
              icone="euro"
              titre="Pas encore de chiffre d'affaires"
              texte="Il s'affichera ici dès la première facture payée ou la première vente en ligne."
              action={
                <div className={styles.boutons}>
                  <Bouton variante="principal" onClick={() => creer("facture")}>
                    Créer une facture
                  </Bouton>
                  {voit("connexions") && <Bouton onClick={() => aller("connexions")}>Brancher la boutique</Bouton>}
                </div>
              }
            />
          )}
        </>
      )}
      {reglage && <ReglageArgent {...bornesPeriode(periode)} onFermer={() => setReglage(false)} />}
    </CarteBloc>
  );
}
