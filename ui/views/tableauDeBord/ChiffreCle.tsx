// The key figure block ("Un chiffre"): one figure chosen among the key figures, with its detail and,
// for money in, expenses and customers, its period.
import { useLignes } from "../../donnees";
import { dateCourte, eurosRonds, formaterEuros, jourIso, lireNombre, texteCompte, useContexte } from "../../kit";
import { ChoixPeriode } from "../graphique/ChoixPeriode";
import { periodePrecedente } from "../graphique/periodes";
import { CarteBloc, PERIODES_ACCUEIL, ToutVoir, usePeriodeBloc, useTaches, type ProprietesBloc } from "./communs";
import { chiffreDuBloc } from "./disposition";
import { comparaisonChiffre, libelleArgent, reglagesArgent, type Comparaison } from "./donnees";
import { useCAPeriode } from "./lecturesArgent";
import { useAttente, useClients, useDepensesPeriode } from "./lecturesChiffres";
import styles from "./tableauDeBord.module.css";

const CHARGEMENT: Comparaison = { texte: "Chargement…" };

interface Contenu {
  titre: string;
  valeur: string;
  detail: Comparaison;
  page: [string, string?];
}

export function ChiffreCle({ bloc, majReglages }: ProprietesBloc) {
  const { entreprise, aller } = useContexte();
  const quoi = chiffreDuBloc(bloc);
  const [periode, setPeriode] = usePeriodeBloc(bloc, majReglages);
  const avant = periodePrecedente(periode);
  const courant = useCAPeriode(periode, quoi === "ca");
  const precedent = useCAPeriode(avant, quoi === "ca");
  const attente = useAttente(quoi === "attente" || quoi === "retard");
  const { taches, charge: tachesChargees } = useTaches();
  const depenses = useDepensesPeriode(periode, quoi === "depenses");
  const depensesAvant = useDepensesPeriode(avant, quoi === "depenses");
  const banque = useLignes<{ date: string; details: { solde_compte?: number } | null }>(
    "banque_mouvements",
    quoi === "banque" ? entreprise?.id : null,
    {
      colonnes: "date, details",
      ordre: "date",
      desc: true,
      limite: 200,
    },
  );
  const clients = useClients(periode, quoi === "clients");
  const avecPeriode = quoi === "ca" || quoi === "depenses" || quoi === "clients";

  let contenu: Contenu;
  if (quoi === "ca") {
    const charge = courant.charge && precedent.charge;
    contenu = {
      titre: libelleArgent(reglagesArgent(entreprise?.argent)),
      valeur: courant.charge ? eurosRonds(courant.valeur.ca) : "…",
      page: ["compta", "synthese"],
      detail: charge ? comparaisonChiffre(courant.valeur.ca, precedent.valeur.ca, avant) : CHARGEMENT,
    };
  } else if (quoi === "attente") {
    const { n, total, nRetard, totalRetard } = attente.valeur;
    contenu = {
      titre: "À encaisser",
      valeur: attente.charge ? eurosRonds(total) : "…",
      page: ["compta", "recevoir"],
      detail: !attente.charge
        ? CHARGEMENT
        : n
          ? {
              texte: `${texteCompte(n, "facture")}${nRetard ? `, dont ${eurosRonds(totalRetard)} en retard` : ""}`,
              ton: nRetard ? "rouge" : undefined,
            }
          : { texte: "Rien en attente" },
    };
  } else if (quoi === "retard") {
    const { nRetard, totalRetard } = attente.valeur;
    contenu = {
      titre: "Factures en retard",
      valeur: attente.charge ? eurosRonds(totalRetard) : "…",
      page: ["compta", "recevoir"],
      detail: !attente.charge
        ? CHARGEMENT
        : nRetard
          ? { texte: `${texteCompte(nRetard, "facture")} après l'échéance`, ton: "rouge" }
          : { texte: "Aucune facture en retard" },
    };
  } else if (quoi === "depenses") {
    const charge = depenses.charge && depensesAvant.charge;
    contenu = {
      titre: "Dépenses",
      valeur: depenses.charge ? eurosRonds(depenses.valeur) : "…",
      page: ["compta", "depenses"],
      detail: charge ? comparaisonChiffre(depenses.valeur, depensesAvant.valeur, avant, true) : CHARGEMENT,
    };
  } else if (quoi === "banque") {
    const m = banque.lignes.find((x) => x.details?.solde_compte !== undefined && x.details?.solde_compte !== null);
    contenu = {
      titre: "Solde du compte",
      valeur: m ? formaterEuros(lireNombre(m.details?.solde_compte)) : banque.charge ? "—" : "…",
      page: ["compta", "banque"],
      detail: {
        texte: m
          ? `Au ${dateCourte(m.date)}`
          : !banque.charge
            ? CHARGEMENT.texte
            : banque.lignes.length
              ? "Ta banque ne donne pas le solde"
              : "Banque pas encore connectée",
      },
    };
  } else if (quoi === "clients") {
    const { total, nouveaux } = clients.valeur;
    const quand = periode.id === "mois" ? "ce mois-ci" : "sur la période";
    contenu = {
      titre: "Clients",
      valeur: clients.charge ? String(total) : "…",
      page: ["contacts"],
      detail: !clients.charge
        ? CHARGEMENT
        : {
            texte: `${nouveaux ? `${nouveaux} ${nouveaux > 1 ? "nouveaux" : "nouveau"}` : "Aucun nouveau"} ${quand}`,
            ton: nouveaux ? "vert" : undefined,
          },
    };
  } else {
    const aujourdhui = jourIso();
    const retard = taches.filter((t) => t.echeance && t.echeance < aujourdhui).length;
    const duJour = taches.filter((t) => t.echeance === aujourdhui).length;
    contenu = {
      titre: "Mes tâches à faire",
      valeur: tachesChargees ? String(taches.length) : "…",
      page: ["taches"],
      detail: !tachesChargees
        ? CHARGEMENT
        : retard
          ? { texte: `Dont ${retard} en retard`, ton: "rouge" }
          : duJour
            ? { texte: `Dont ${duJour} pour aujourd'hui`, ton: "orange" }
            : { texte: "Rien en retard" },
    };
  }
  const ton = contenu.detail.ton ? `ton-${contenu.detail.ton}` : "doux";
  return (
    <CarteBloc bloc={bloc} titre={contenu.titre} actions={<ToutVoir page={contenu.page[0]} param={contenu.page[1]} />}>
      <button type="button" className={styles.chiffre} onClick={() => aller(contenu.page[0], contenu.page[1])}>
        <strong>{contenu.valeur}</strong>
        <span className={ton}>{contenu.detail.texte}</span>
      </button>
      {avecPeriode && <ChoixPeriode valeur={periode} onChange={setPeriode} options={PERIODES_ACCUEIL} compact="petit" />}
    </CarteBloc>
  );
}
