// The reports and URSSAF tab: money arrived (the base of the contributions) and its estimate, the
// declaration periods with their deadlines, the year's thresholds, and one PDF report per finished
// month, made by itself for the last finished month.
import { useEffect, useMemo, useRef, useState } from "react";
import { texteErreur, useLignes } from "../../../donnees";
import {
  agirAvecToast,
  Badge,
  Bouton,
  Carte,
  dateCourte,
  formaterEuros,
  jourIso,
  MenuActions,
  SegmentPeriode,
  Squelette,
  Tableau,
  toast,
  useContexte,
  virgule,
  type Colonne,
  texteJourIso,
} from "../../../kit";
import type { VersementPrevu, VersementRecu } from "../../../ventes/encaissements";
import { arrondiCents, dansPeriode, jourDe, numeroJour } from "../../../ventes/finances";
import { Chiffre, Chiffres } from "../../graphique/Chiffre";
import { libellePeriode, periodePrecedente, type Periode } from "../../graphique/periodes";
import { ChiffreFixe, DateTuile, vsPeriode } from "../affichage";
import type { ReglagesFinances } from "../reglages";
import { useAEncaisser, useEncaisse, useVentesVersees } from "../synthese/lectures";
import { donneesRapport, tauxUrssaf } from "./donneesRapport";
import { chiffresBrenmoorplus, fabriquerRapport, ouvrirRapport } from "./ecritures";
import type { Rapport } from "../../../donnees";
import { arriveSur, chiffresRapport, useArriveesMois } from "./lectures";
import { moisTermines, nomMois, periodesUrssaf, prochainesDeclarations, SEUILS_MICRO, SITE_DECLARATION, type Periodicite } from "./urssaf";
import styles from "./rapports.module.css";

interface LigneMois {
  mois: string;
  arrive: number;
  rapport: Rapport | undefined;
}

export function OngletRapports({
  recus,
  prevus = [],
  periode,
  reglages,
  onReglages,
  onFec,
  onExport,
  charge,
}: {
  recus: VersementRecu[];
  prevus?: VersementPrevu[];
  periode: Periode;
  reglages: ReglagesFinances;
  onReglages: (patch: Partial<ReglagesFinances>) => Promise<void>;
  onFec: () => void;
  onExport: () => void;
  charge: boolean;
}) {
  const { entreprise } = useContexte();
  const e = entreprise?.id;
  const rapports = useLignes<Rapport>("rapports", e, { ordre: "mois", desc: true });
  const [enCours, setEnCours] = useState<Set<string>>(() => new Set());
  const [tout, setTout] = useState(false);
  const automatique = useRef(false);
  const taux = tauxUrssaf(entreprise);
  const precedente = periodePrecedente(periode);
  const maintenant = new Date();
  const declarations = periodesUrssaf(reglages.periodicite_urssaf, periode, maintenant);
  const prochaine = prochainesDeclarations(reglages.periodicite_urssaf, maintenant, 1)[0];
  const anneeFin = Number(periode.fin.slice(0, 4));

  // The service sums the money arrived of every month the tab shows: the period's, the declarations'
  // and the last finished one.
  const moisVus = [
    periode.debut.slice(0, 7),
    periode.fin.slice(0, 7),
    jourIso(new Date(maintenant.getFullYear(), maintenant.getMonth() - 1, 15)).slice(0, 7),
    ...declarations.flatMap((p) => p.mois),
    ...(prochaine?.mois ?? []),
  ].sort();
  const arrivees = useArriveesMois(e, `${moisVus[0]}-01`, `${moisVus[moisVus.length - 1]}-01`);
  const premier = arrivees.valeur.premier;
  const termines = useMemo(() => (premier ? moisTermines(premier) : []), [premier]);
  const arriveMois = (mois: string) => arriveSur(arrivees.valeur, [mois]);
  const arriveDeclaration = (mois: string[]) => arriveSur(arrivees.valeur, mois);
  const estimation = (montant: number) => (taux === null ? null : arrondiCents((montant * taux) / 100));

  const arrive = useEncaisse(e, periode);
  const arriveAvant = useEncaisse(e, precedente);
  const arriveAnnee = useEncaisse(e, { debut: `${anneeFin}-01-01`, fin: `${anneeFin}-12-31` });
  const attente = useAEncaisser(e);
  const versees = useVentesVersees(e);
  const pret =
    charge &&
    rapports.charge &&
    arrivees.charge &&
    arrive.charge &&
    arriveAvant.charge &&
    arriveAnnee.charge &&
    attente.charge &&
    versees.charge;

  const fabriquer = async (mois: string, silencieux = false) => {
    if (!entreprise) return;
    setEnCours((s) => new Set(s).add(mois));
    try {
      const [extra, chiffres] = await Promise.all([chiffresBrenmoorplus(entreprise), chiffresRapport(entreprise.id, mois)]);
      const attentes = { versees: versees.valeur, envoyees: attente.valeur.factures, recus, prevus };
      await fabriquerRapport(entreprise, donneesRapport(mois, entreprise, chiffres, attentes, extra));
      if (!silencieux) toast(`Rapport de ${nomMois(mois)} prêt`);
    } catch (e) {
      if (!silencieux) toast(texteErreur(e));
    } finally {
      setEnCours((s) => {
        const reste = new Set(s);
        reste.delete(mois);
        return reste;
      });
    }
  };

  useEffect(() => {
    if (automatique.current || !pret || termines.length === 0) return;
    automatique.current = true;
    if (!rapports.lignes.some((r) => r.mois === termines[0])) void fabriquer(termines[0], true);
  });

  const ouvrir = (r: Rapport) => agirAvecToast(() => ouvrirRapport(r, entreprise?.nom ?? ""));
  const changerPeriodicite = (p: string) => agirAvecToast(() => onReglages({ periodicite_urssaf: p as Periodicite }));

  const visibles = tout ? declarations : declarations.slice(0, 6);
  const aujourdhui = numeroJour(jourDe(maintenant.toISOString()));
  const jauges: [string, number, number | null][] = [
    ["Micro-entreprise · prestations de services", SEUILS_MICRO.micro.services, null],
    ["Micro-entreprise · vente de marchandises", SEUILS_MICRO.micro.vente, null],
    ...(entreprise?.tva_applicable === true
      ? []
      : [
          ["Franchise de TVA · services", SEUILS_MICRO.tva.services, SEUILS_MICRO.tva.servicesMajore] as [string, number, number],
          ["Franchise de TVA · vente", SEUILS_MICRO.tva.vente, SEUILS_MICRO.tva.venteMajore] as [string, number, number],
        ]),
  ];

  const lignesMois: LigneMois[] = termines
    .filter((m) => dansPeriode(periode)(`${m}-01`) || dansPeriode(periode)(`${m}-28`))
    .map((mois) => ({ mois, arrive: arriveMois(mois), rapport: rapports.lignes.find((r) => r.mois === mois) }));
  const colonnes: Colonne<LigneMois>[] = [
    { titre: "Mois", rendu: (l) => nomMois(l.mois), tri: (l) => l.mois, export: (l) => l.mois },
    { titre: "Arrivé sur le compte", nombre: true, rendu: (l) => formaterEuros(l.arrive), tri: (l) => l.arrive, export: (l) => l.arrive },
    {
      titre: "URSSAF estimée",
      nombre: true,
      cache: taux === null,
      rendu: (l) => formaterEuros(estimation(l.arrive)),
      tri: (l) => l.arrive,
      export: (l) => estimation(l.arrive),
    },
    {
      titre: "Rapport",
      rendu: (l) => (l.rapport ? <Badge ton="vert">{`Prêt · ${dateCourte(l.rapport.cree_le)}`}</Badge> : <Badge>Pas encore fait</Badge>),
      tri: (l) => l.rapport?.cree_le ?? "",
    },
    {
      rendu: (l) => (
        <span className={styles.boutons}>
          {l.rapport && (
            <Bouton taille="petit" onClick={() => void ouvrir(l.rapport as Rapport)}>
              Ouvrir le PDF
            </Bouton>
          )}
          <Bouton taille="petit" disabled={enCours.has(l.mois)} onClick={() => void fabriquer(l.mois)}>
            {enCours.has(l.mois) ? "…" : l.rapport ? "Refaire" : "Fabriquer"}
          </Bouton>
        </span>
      ),
    },
  ];

  if (!pret)
    return (
      <>
        <Squelette type="chiffres" lignes={4} />
        <Squelette type="tableau" />
      </>
    );
  const dernier = termines[0];
  return (
    <div className={styles.pile}>
      {dernier && (
        <Chiffres>
          <Chiffre
            label="Arrivé sur la période"
            valeur={arrive.valeur}
            precedent={arriveAvant.valeur}
            format="euros"
            detail={vsPeriode(periode)}
            aide={`Ce qui est arrivé sur le compte sur ${libellePeriode(periode)} : la base URSSAF`}
          />
          {taux === null ? (
            <ChiffreFixe label="URSSAF estimée" valeur="—" detail="taux à renseigner dans Réglages" ton="orange" />
          ) : (
            <Chiffre
              label="URSSAF estimée"
              valeur={estimation(arrive.valeur)}
              precedent={estimation(arriveAvant.valeur)}
              format="euros"
              inverse
              detail={vsPeriode(periode)}
              aide={`${virgule(taux)} % de ce qui est arrivé`}
            />
          )}
          <ChiffreFixe
            label={`Arrivé en ${nomMois(dernier).toLowerCase()}`}
            valeur={formaterEuros(arriveMois(dernier))}
            detail="dernier mois terminé"
          />
          {prochaine && (
            <ChiffreFixe
              label="Prochaine déclaration"
              valeur={dateCourte(prochaine.limite)}
              detail={`${prochaine.periode}${taux === null ? "" : ` · ≈ ${formaterEuros(estimation(arriveDeclaration(prochaine.mois)))}`}`}
            />
          )}
        </Chiffres>
      )}
      <div className={styles.colonnes}>
        <Carte
          titre="Déclarations URSSAF"
          actions={
            <SegmentPeriode
              valeur={reglages.periodicite_urssaf}
              onChange={(p) => void changerPeriodicite(p)}
              options={[
                { id: "mensuelle", nom: "Chaque mois" },
                { id: "trimestrielle", nom: "Chaque trimestre" },
              ]}
            />
          }
        >
          {declarations.length === 0 ? (
            <p className="doux">{`Aucune déclaration sur ${libellePeriode(periode)}.`}</p>
          ) : (
            <ul className={styles.declarations}>
              {visibles.map((p) => {
                const limite = numeroJour(p.limite);
                const finie = numeroJour(p.fin) < aujourdhui;
                const enCoursPeriode = numeroJour(p.debut) <= aujourdhui && aujourdhui <= numeroJour(p.fin);
                const date = texteJourIso(p.limite, {
                  day: "numeric",
                  month: "long",
                  ...(Number(p.limite.slice(0, 4)) === maintenant.getFullYear() ? {} : { year: "numeric" }),
                });
                const montant = arriveDeclaration(p.mois);
                return (
                  <li key={p.debut} className={styles.declaration}>
                    <DateTuile d={p.limite} ton={finie && limite >= aujourdhui ? "rouge" : undefined} />
                    <span className={styles.declarationTextes}>
                      <strong>{p.periode}</strong>
                      <span className="doux">
                        {`${limite >= aujourdhui ? "à déclarer avant le" : "date limite :"} ${date}` +
                          `${enCoursPeriode ? " · période en cours" : ""}`}
                      </span>
                    </span>
                    <span className={styles.declarationMontants}>
                      <strong>{formaterEuros(montant)}</strong>
                      {taux !== null && <span className="doux">{`≈ ${formaterEuros(estimation(montant))}`}</span>}
                    </span>
                  </li>
                );
              })}
            </ul>
          )}
          {declarations.length > 6 && (
            <Bouton variante="discret" onClick={() => setTout((t) => !t)}>
              {tout ? "Voir moins" : `Voir les ${declarations.length}`}
            </Bouton>
          )}
          <p className={`doux ${styles.note}`}>
            Sur ce qui est arrivé sur le compte. Une date qui tombe un week-end ou un jour férié passe au jour ouvré suivant. La déclaration
            se fait sur le site de l'URSSAF des micro-entrepreneurs ({SITE_DECLARATION.replace("https://", "")}).
          </p>
        </Carte>
        <Carte titre={`Seuils ${SEUILS_MICRO.annee}`}>
          <div className={styles.jauges}>
            <div className={styles.jaugeTexte}>
              <span>{`Encaissé en ${anneeFin}`}</span>
              <strong>{formaterEuros(arriveAnnee.valeur)}</strong>
            </div>
            {jauges.map(([nom, seuil, majore]) => {
              const part = (arriveAnnee.valeur / seuil) * 100;
              return (
                <div key={nom} className={styles.jauge}>
                  <div className={styles.jaugeTexte}>
                    <span>{nom}</span>
                    <span className="doux">{formaterEuros(seuil)}</span>
                  </div>
                  <div
                    className={styles.jaugeFond}
                    role="meter"
                    aria-label={nom}
                    aria-valuenow={Math.round(part)}
                    aria-valuemin={0}
                    aria-valuemax={100}
                  >
                    <div
                      className={part >= 90 ? `${styles.jaugeBarre} ${styles.alerte}` : styles.jaugeBarre}
                      style={{ width: `${Math.min(100, part)}%` }}
                    />
                  </div>
                  <span
                    className={part >= 90 ? "ton-orange" : "doux"}
                  >{`${Math.round(part)} % atteint${majore ? ` · seuil majoré ${formaterEuros(majore)}` : ""}`}</span>
                </div>
              );
            })}
          </div>
          <p className={`doux ${styles.note}`}>
            {`Chiffres officiels ${SEUILS_MICRO.annee} (service-public.fr). Le seuil se juge sur le chiffre d'affaires HT ` +
              `de l'année : vérifie avec ton comptable.`}
          </p>
        </Carte>
      </div>
      <Tableau
        lignes={lignesMois}
        colonnes={colonnes}
        cle={(l) => l.mois}
        parPage={12}
        unite={["mois", "mois"]}
        triInitial={{ col: 0, desc: true }}
        outils={
          <MenuActions
            libelle="Exporter"
            titre="Exporter la période"
            items={[
              { nom: `Fichier FEC · ${libellePeriode(periode)}`, action: onFec },
              { nom: `Export comptable (CSV) · ${libellePeriode(periode)}`, action: onExport },
            ]}
          />
        }
        vide={
          <div className="vide">
            <strong>{termines.length ? `Pas de mois terminé sur ${libellePeriode(periode)}` : "Pas encore de mois terminé"}</strong>
            <span>Le rapport de chaque mois se fabrique tout seul quand le mois est fini.</span>
          </div>
        }
      />
    </div>
  );
}
