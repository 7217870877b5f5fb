// The maker's app, live: who is in it now, actives, sign-ups and what is posted, fetched every 30 s
// from the connections function and added to the stored daily figures.
import { useEffect, useState } from "react";
import { Carte, LigneStats, Page, heureCourte, lireNombre, nombreFr, useContexte } from "../../kit";
import { useLignes, type StatsAppli } from "../../donnees";
import { appelConnexions } from "../connexions/donnees";
import { Graphique } from "../graphique/Carte";
import { Chiffre, Chiffres } from "../graphique/Chiffre";
import { ChoixPeriode } from "../graphique/ChoixPeriode";
import { construirePeriode, periodePrecedente, regroupementAuto, type Periode } from "../graphique/periodes";
import type { Serie } from "../graphique/seaux";
import { usePeriode } from "../graphique/usePeriode";
import { Barres } from "./Barres";
import { periodesAppli, repartition, serieAppli, SLUG_MAISON, type JourAppli } from "./regles";
import styles from "./stats.module.css";

export const INTERVALLE_DIRECT_MS = 30_000;

export interface DirectAppli {
  maj?: string;
  en_direct_5min?: number;
  actifs_7j?: number;
  actifs_30j?: number;
  inscrits_total?: number;
  inscrits_aujourdhui?: number;
  brenmoor_plus?: number;
  brenmoorplus?: { payants?: number };
  par_jour?: JourAppli[];
  aujourdhui?: Record<string, number>;
  plateformes?: Record<string, number>;
  versions?: { version?: string | null; n?: number }[];
}

const PLATEFORMES: Record<string, string> = { ios: "iPhone", android: "Android", web: "Web" };
const AUJOURDHUI = [
  ["notes", "Notes d'albums"],
  ["posts", "Brenmoors postés"],
  ["likes", "J'aime"],
  ["commentaires", "Réponses"],
  ["messages", "Messages privés"],
  ["concerts", "Concerts ajoutés"],
] as const;

function useDirect(entreprise: { id: string; slug: string } | null) {
  const [etat, setEtat] = useState<{ direct: DirectAppli | null; erreur: string | null }>({ direct: null, erreur: null });
  const id = entreprise?.slug === SLUG_MAISON ? entreprise.id : null;
  useEffect(() => {
    if (!id) return;
    let actif = true;
    const lire = () =>
      appelConnexions<DirectAppli>({ action: "brenmoor_live", entreprise: id }).then(
        (direct) => {
          if (actif) setEtat({ direct, erreur: null });
        },
        (e: Error) => {
          if (actif) setEtat((avant) => ({ ...avant, erreur: e.message }));
        },
      );
    void lire();
    const minuterie = setInterval(lire, INTERVALLE_DIRECT_MS);
    return () => {
      actif = false;
      clearInterval(minuterie);
    };
  }, [id]);
  return etat;
}

const dans = (j: JourAppli, p: Pick<Periode, "debut" | "fin">) => j.jour >= p.debut && j.jour <= p.fin;
const somme = (jours: JourAppli[], f: (j: JourAppli) => unknown) => jours.reduce((t, j) => t + lireNombre(f(j)), 0);

export function StatsApp() {
  const { entreprise } = useContexte();
  const { direct, erreur } = useDirect(entreprise);
  const stockes = useLignes<StatsAppli>("stats_app", entreprise?.id, { colonnes: "jour, donnees", ordre: "jour" });
  const jours = serieAppli(stockes.lignes, direct?.par_jour);
  const premier = jours[0]?.jour ?? null;
  const offertes = periodesAppli(premier, (id) => construirePeriode(id));
  const [choisie, setPeriode] = usePeriode("30j");
  const periode = offertes.includes(choisie.id) ? choisie : construirePeriode("30j");
  const avant = periodePrecedente(periode);
  const compare = premier !== null && premier <= avant.debut;
  const courants = jours.filter((j) => dans(j, periode));
  const precedents = jours.filter((j) => dans(j, avant));
  const pas = regroupementAuto(periode);
  const v = (x: number) => (compare ? x : undefined);
  const detail = compare ? undefined : "pas d'historique avant";
  const moyenneActifs = (js: JourAppli[]) => (js.length ? somme(js, (j) => j.actifs) / js.length : null);
  const serie = (id: string, nom: string, js: JourAppli[], f: (j: JourAppli) => number | undefined, cumul?: string): Serie => ({
    id,
    nom,
    cumul,
    points: js.map((j) => ({ x: j.jour, y: f(j) ?? null })),
  });
  const avantSi = (s: Serie) => (compare ? [{ ...s, nom: "Période d'avant" }] : undefined);
  const total = lireNombre(direct?.inscrits_total);
  const plus = direct?.brenmoor_plus ?? direct?.brenmoorplus?.payants ?? null;
  const plateformes = repartition(direct?.plateformes, { nom: (c) => PLATEFORMES[c] ?? c });
  const graph = { periode, regrouper: pas, hauteur: 200 } as const;

  const entete = (
    <>
      <span className={styles.direct}>
        <span className={styles.pointDirect} />
        {`${nombreFr(lireNombre(direct?.en_direct_5min))} en ce moment · à jour à ${direct?.maj ? heureCourte(direct.maj) : "—"}`}
      </span>
      <ChoixPeriode valeur={periode} onChange={setPeriode} options={offertes} />
    </>
  );
  return (
    <Page titre="App brenmoor. en direct" actions={entete} classe={styles.page}>
      <div className={styles.pile}>
        {erreur && (
          <Carte>
            <p className="ton-rouge" role="alert">
              {erreur}
            </p>
          </Carte>
        )}
        <Chiffres>
          <Chiffre
            label="Actifs par jour"
            valeur={moyenneActifs(courants)}
            precedent={compare ? moyenneActifs(precedents) : undefined}
            detail={detail}
            aide={
              `Moyenne par jour sur la période. Personnes différentes : ${nombreFr(lireNombre(direct?.actifs_7j))} sur 7 ` +
              `jours, ${nombreFr(lireNombre(direct?.actifs_30j))} sur 30 jours.`
            }
          />
          <Chiffre
            label="Inscriptions"
            valeur={somme(courants, (j) => j.inscrits)}
            precedent={v(somme(precedents, (j) => j.inscrits))}
            detail={detail}
            aide={`${nombreFr(total)} inscrits au total · +${nombreFr(lireNombre(direct?.inscrits_aujourdhui))} aujourd'hui`}
          />
          <Chiffre
            label="Notes d'albums"
            valeur={somme(courants, (j) => j.notes)}
            precedent={v(somme(precedents, (j) => j.notes))}
            detail={detail}
          />
          <Chiffre
            label="Brenmoors postés"
            valeur={somme(courants, (j) => j.posts)}
            precedent={v(somme(precedents, (j) => j.posts))}
            detail={detail}
          />
          <Chiffre label="Abonnés Brenmoor+" valeur={plus} detail={`${nombreFr(total)} inscrits au total`} />
        </Chiffres>
        <div className={styles.trois}>
          <Carte
            titre={
              <>
                Personnes actives par jour <span className="doux petit">{pas === "jour" ? "chaque jour" : `moyenne par ${pas}`}</span>
              </>
            }
          >
            <Graphique
              type="aire"
              {...graph}
              series={[serie("actifs", "Actifs", courants, (j) => j.actifs, "moyenne")]}
              precedente={avantSi(serie("actifs", "Actifs", precedents, (j) => j.actifs, "moyenne"))}
            />
          </Carte>
          <Carte titre="Inscriptions">
            <Graphique
              type="barres"
              {...graph}
              series={[serie("inscrits", "Inscriptions", courants, (j) => j.inscrits)]}
              precedente={avantSi(serie("inscrits", "Inscriptions", precedents, (j) => j.inscrits))}
            />
          </Carte>
          <Carte titre="Ce qui est publié">
            <Graphique
              type="courbe"
              {...graph}
              series={[
                serie("notes", "Notes d'albums", courants, (j) => j.notes),
                serie("posts", "Brenmoors postés", courants, (j) => j.posts),
              ]}
            />
          </Carte>
        </div>
        <div className={styles.trois}>
          <Carte titre="Aujourd'hui dans l'app">
            <LigneStats
              items={AUJOURDHUI.slice(0, 3).map(([cle, label]) => ({ label, valeur: nombreFr(lireNombre(direct?.aujourdhui?.[cle])) }))}
            />
            <LigneStats
              items={AUJOURDHUI.slice(3).map(([cle, label]) => ({ label, valeur: nombreFr(lireNombre(direct?.aujourdhui?.[cle])) }))}
            />
          </Carte>
          <Carte
            titre={
              <>
                Sur quel appareil <span className="doux petit">actifs sur 30 jours</span>
              </>
            }
          >
            {plateformes.length ? <Barres parts={plateformes} /> : <p className="doux">Pas encore de chiffres.</p>}
          </Carte>
          <Carte
            titre={
              <>
                Versions de l'app <span className="doux petit">7 derniers jours</span>
              </>
            }
          >
            {(direct?.versions ?? []).length === 0 ? (
              <p className="doux">Pas encore de chiffres.</p>
            ) : (
              <ul className={styles.barres}>
                {(direct?.versions ?? []).map((x, i) => (
                  <li key={`${x.version}-${i}`}>
                    <span className={styles.barreNom}>{x.version ? `Version ${x.version}` : "Version inconnue"}</span>
                    <span />
                    <span className={styles.barreValeur}>{nombreFr(lireNombre(x.n))}</span>
                  </li>
                ))}
              </ul>
            )}
          </Carte>
        </div>
      </div>
    </Page>
  );
}
