// The maker's own tab: live subscriber figures from the app's server, the real net earnings of the
// period, and a projection of subscribers and net earnings from assumptions the user may change.
import { useEffect, useMemo, useState } from "react";
import {
  Badge,
  Carte,
  Champ,
  formaterEuros,
  lireNombre,
  SegmentPeriode,
  Squelette,
  useContexte,
  Vide,
  virgule,
  texteCompte,
  texteJourIso,
} from "../../../kit";
import type { Vente } from "../../../donnees/lignes";
import { dansPeriode } from "../../../ventes/finances";
import { Graphique } from "../../graphique/Carte";
import { Chiffre, Chiffres } from "../../graphique/Chiffre";
import { libellePeriode, periodePrecedente, type Periode } from "../../graphique/periodes";
import { ChiffreFixe, vsPeriode } from "../affichage";
import { chiffresBrenmoorplus } from "../rapports/ecritures";
import {
  estVenteAppli,
  hypothesesDepuis,
  moyennesVentes,
  objectif,
  projeter,
  type ChiffresAbonnes,
  type Hypotheses,
  type Scenario,
} from "./projection";
import styles from "./brenmoorplus.module.css";

const SCENARIOS = [
  { id: "prudent", nom: "Prudent" },
  { id: "realiste", nom: "Réaliste" },
  { id: "optimiste", nom: "Optimiste" },
];
const HORIZONS = [6, 12, 24];

type Champs = Record<Exclude<keyof Hypotheses, "horizon">, string>;

export function OngletBrenmoorPlus({ ventes, periode, charge }: { ventes: Vente[]; periode: Periode; charge: boolean }) {
  const { entreprise } = useContexte();
  const [live, setLive] = useState<ChiffresAbonnes | null | undefined>(undefined);
  const [champs, setChamps] = useState<Champs | null>(null);
  const [horizon, setHorizon] = useState(12);
  const [scenario, setScenario] = useState<Scenario>("realiste");
  const [cible, setCible] = useState("500");

  useEffect(() => {
    if (!entreprise) return;
    let vivant = true;
    chiffresBrenmoorplus(entreprise).then((c) => vivant && setLive(c ?? null));
    return () => {
      vivant = false;
    };
  }, [entreprise]);

  const appli = useMemo(() => ventes.filter(estVenteAppli), [ventes]);
  const moyennes = useMemo(() => moyennesVentes(appli), [appli]);
  // The assumptions are filled once, when the live figures arrive and the sales are read.
  useEffect(() => {
    if (!live || !charge || champs) return;
    const h = hypothesesDepuis(live, moyennes);
    setChamps({
      nouveaux: virgule(h.nouveaux),
      partAnnuels: virgule(h.partAnnuels),
      netMensuel: virgule(h.netMensuel),
      netAnnuel: virgule(h.netAnnuel),
      departs: virgule(h.departs),
    });
  }, [live, charge, champs, moyennes]);

  const hypotheses = useMemo<Hypotheses | null>(
    () =>
      champs && {
        nouveaux: lireNombre(champs.nouveaux),
        partAnnuels: lireNombre(champs.partAnnuels),
        netMensuel: lireNombre(champs.netMensuel),
        netAnnuel: lireNombre(champs.netAnnuel),
        departs: lireNombre(champs.departs),
        horizon,
      },
    [champs, horizon],
  );
  const lignes = useMemo(() => (hypotheses && live ? projeter(hypotheses, live, scenario) : []), [hypotheses, live, scenario]);

  if (live === undefined || !charge)
    return (
      <div className={styles.pile}>
        <Squelette type="chiffres" lignes={4} />
        <Squelette type="tableau" />
      </div>
    );
  if (live === null) {
    return (
      <Carte>
        <Vide
          icone="stats"
          titre="Les chiffres de Brenmoor+ ne répondent pas"
          texte="La lecture du serveur de l'appli a échoué. Réessaie dans un moment."
        />
      </Carte>
    );
  }

  const duPeriode = appli.filter((v) => dansPeriode(periode)(v.date));
  const avant = appli.filter((v) => dansPeriode(periodePrecedente(periode))(v.date));
  const somme = (l: Vente[]) => l.reduce((t, v) => t + Math.round(lireNombre(v.net) * 100), 0) / 100;
  const points = (l: Vente[]) => l.map((v) => ({ x: v.date.slice(0, 10), y: lireNombre(v.net) }));
  const but = hypotheses ? objectif(hypotheses, lireNombre(cible)) : null;
  const dernier = lignes[lignes.length - 1];
  const changer = (cle: keyof Champs) => (e: { target: { value: string } }) => setChamps((c) => (c ? { ...c, [cle]: e.target.value } : c));
  const champ = (cle: keyof Champs, label: string, aide: string) => (
    <Champ label={label} aide={aide}>
      <input inputMode="decimal" value={champs?.[cle] ?? ""} onChange={changer(cle)} />
    </Champ>
  );

  return (
    <div className={styles.pile}>
      <Chiffres>
        <ChiffreFixe
          label="Abonnés payants"
          valeur={String(live.payants ?? 0)}
          detail={`${live.mensuels ?? 0} mensuels · ${live.annuels ?? 0} annuels`}
        />
        <Chiffre
          label="Gagné net sur la période"
          valeur={somme(duPeriode)}
          precedent={somme(avant)}
          format="euros"
          detail={vsPeriode(periode)}
          aide={`${texteCompte(duPeriode.length, "vente")} Brenmoor+ réelles, après stores et TVA`}
        />
        <ChiffreFixe
          label="Nouveaux sur 30 jours"
          valeur={String(live.nouveaux_30j ?? 0)}
          detail={`${live.essais ?? 0} essais gratuits au total`}
        />
        <ChiffreFixe
          label="Résiliés (encore actifs)"
          valeur={String(live.resilies ?? 0)}
          detail="ne renouvelleront pas"
          aide={`${live.offerts ?? 0} accès offerts à part`}
        />
      </Chiffres>
      <Carte titre={`Gagné net (réel) · ${libellePeriode(periode)}`}>
        <Graphique
          type="barres"
          series={[{ id: "net", nom: "Gagné net", points: points(duPeriode) }]}
          precedente={[{ id: "net", nom: "Période d'avant", points: points(avant) }]}
          periode={periode}
          format="euros"
          hauteur={230}
          vide={appli.length ? `Pas de vente Brenmoor+ sur ${libellePeriode(periode)}` : "Pas encore de vente Brenmoor+"}
        />
      </Carte>
      <div className={styles.deux}>
        <Carte titre="Objectif">
          <div className={styles.objectif}>
            <span>Pour gagner</span>
            <span className="champ">
              <input
                inputMode="decimal"
                aria-label="Objectif en euros nets par mois"
                value={cible}
                onChange={(e) => setCible(e.target.value)}
              />
            </span>
            <span>€ nets par mois</span>
          </div>
          <dl className={styles.resultats}>
            <dt>Nouveaux abonnés nécessaires chaque mois</dt>
            <dd>{but?.besoin ?? "—"}</dd>
            <dt title="nouveaux mensuels ÷ départs par mois">Plafond des abonnés mensuels au rythme actuel</dt>
            <dd>{but?.plafond ?? "—"}</dd>
          </dl>
          <p className={styles.note}>Au prix et aux départs ci-dessous, une fois le rythme installé.</p>
        </Carte>
        <Carte
          titre="Hypothèses (parties du réel, modifiables)"
          actions={<SegmentPeriode valeur={scenario} options={SCENARIOS} onChange={(s) => setScenario(s as Scenario)} />}
        >
          <div className={styles.champs}>
            {champ("nouveaux", "Nouveaux / mois", `réel 30 j : ${live.nouveaux_30j ?? 0}`)}
            {champ("partAnnuels", "Part d'annuels (%)", `réel 30 j : ${live.annuels_30j ?? 0} sur ${live.nouveaux_30j ?? 0}`)}
            {champ("netMensuel", "Net d'un mois (€)", moyennes.netMensuel ? "moyenne des ventes" : "aucune vente, à remplir")}
            {champ("netAnnuel", "Net d'un an (€)", moyennes.netAnnuel ? "moyenne des ventes" : "aucune vente, à remplir")}
            {champ("departs", "Départs / mois (%)", `${live.resilies ?? 0} résiliés sur ${live.payants ?? 0}`)}
            <Champ label="Sur">
              <select value={horizon} onChange={(e) => setHorizon(Number(e.target.value))}>
                {HORIZONS.map((n) => (
                  <option key={n} value={n}>{`${n} mois`}</option>
                ))}
              </select>
            </Champ>
          </div>
        </Carte>
      </div>
      <Carte
        titre="Projection"
        actions={
          dernier && (
            <span className="doux">{`dans ${horizon} mois : ${dernier.abonnes} abonnés · ${formaterEuros(dernier.net)} / mois`}</span>
          )
        }
      >
        <table className={styles.table}>
          <thead>
            <tr>
              <th>Mois</th>
              <th>Abonnés</th>
              <th>Gagné net</th>
            </tr>
          </thead>
          <tbody>
            <tr>
              <td>
                Aujourd'hui <Badge ton="vert">Réel</Badge>
              </td>
              <td>{live.payants ?? 0}</td>
              <td>{`${formaterEuros(moyennes.net30)} (30 j)`}</td>
            </tr>
            {lignes.map((l) => (
              <tr key={l.mois}>
                <td>{texteJourIso(l.mois, { month: "short", year: "numeric" })}</td>
                <td>{l.abonnes}</td>
                <td>{formaterEuros(l.net)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </Carte>
    </div>
  );
}
