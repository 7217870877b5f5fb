// The networks view for one network: its figures against the period before, its charts, what works
// best, its publications, its audience and its readings.
import { Carte, jourIso, texteCompte, useContexte } from "../../kit";
import { useLignes, type Releve } from "../../donnees";
import { Graphique } from "../graphique/Carte";
import { Chiffre, Chiffres } from "../graphique/Chiffre";
import type { Periode } from "../graphique/periodes";
import type { Serie } from "../graphique/seaux";
import { Audience } from "./Audience";
import { HistoriqueReleves } from "./HistoriqueReleves";
import { Lecons } from "./Lecons";
import { ListePublications } from "./ListePublications";
import type { LecturesReseaux } from "./lecturesReseaux";
import { interactionsPublication, motFrequence, nomReseau, type LigneReseau } from "./regles";
import styles from "./stats.module.css";

export function VueUnReseau({
  l,
  reseau,
  periode,
  onReleve,
}: {
  l: LecturesReseaux;
  reseau: string;
  periode: Periode;
  onReleve: (r: Releve) => void;
}) {
  const { entreprise } = useContexte();
  const r = l.resumes.find((x) => x.id === reseau)!;
  const nom = nomReseau(reseau);
  const pubs = l.pubsDe(periode, reseau);
  const pubsAvant = l.pubsDe(l.avant, reseau);
  const releves = useLignes<Releve>("stats", entreprise?.id, {
    filtre: (q) => q.eq("reseau", reseau).gte("date", periode.debut).lte("date", periode.fin),
    ordre: "date",
    cle: `${reseau}|${periode.debut}|${periode.fin}`,
  });
  const frequence = motFrequence(r.courant.releves, periode);
  const lignes = l.lignesDe(l.courantes, reseau);
  const lignesAvant = l.lignesDe(l.precedentes, reseau);
  const serie = (id: string, nomSerie: string, ls: LigneReseau[], y: (x: LigneReseau) => number | null, cumul?: string): Serie => ({
    id,
    nom: nomSerie,
    cumul,
    points: ls.map((x) => ({ x: x.periode, y: y(x) })),
  });
  const portee = (x: LigneReseau) => (x.portee_n ? x.portee_somme / x.portee_n : null);
  const vues = (ls: LigneReseau[], ps: typeof pubs): Serie =>
    r.courant.source === "posts"
      ? { id: "vues", nom: "Vues", points: ps.map((p) => ({ x: jourIso(new Date(p.date)), y: p.vues })) }
      : serie("vues", "Vues", ls, (x) => (x.vues_n ? x.vues : null));
  const interactionsPubs = (ps: typeof pubs): Serie => ({
    id: "interactions",
    nom: "Interactions",
    points: ps.map((p) => ({ x: jourIso(new Date(p.date)), y: interactionsPublication(p) })),
  });
  const avecPubs = pubs.length > 0 || pubsAvant.length > 0;
  const interactionsReleves = (ls: LigneReseau[]) => ls.reduce((t, x) => t + x.interactions, 0);
  const aideVues =
    r.courant.source === "releves"
      ? "d'après les relevés du compte"
      : r.courant.source === "posts"
        ? `d'après ${texteCompte(pubs.length, "publication")}`
        : "Pas de vues sur la période";
  const chart = { periode, regrouper: l.pas, hauteur: 200 } as const;
  return (
    <div className={styles.pile}>
      <Chiffres>
        <Chiffre
          label="Abonnés"
          valeur={r.courant.abonnes}
          precedent={r.avant.abonnes}
          aide="Dernier relevé de la période, comparé au dernier relevé de la période d'avant."
        />
        <Chiffre
          label={`Comptes touchés par ${frequence}`}
          valeur={r.courant.portee === null ? null : Math.round(r.courant.portee)}
          precedent={r.avant.portee === null ? null : Math.round(r.avant.portee)}
          aide={
            `Moyenne de tes ${r.courant.releves} relevés : la portée ne s'additionne pas (les mêmes personnes reviennent ` +
            `d'un relevé à l'autre).`
          }
        />
        <Chiffre
          label={r.courant.source === "posts" ? "Vues des publications" : "Vues du compte"}
          valeur={r.courant.vues}
          precedent={r.avant.vues}
          aide={aideVues}
        />
        {avecPubs ? (
          <Chiffre
            label="Engagement moyen"
            format="pourcent"
            valeur={r.courant.engagement}
            precedent={r.avant.engagement}
            aide="Interactions ÷ comptes touchés, sur les publications de la période."
          />
        ) : (
          <Chiffre
            label="Interactions"
            valeur={interactionsReleves(lignes)}
            precedent={interactionsReleves(lignesAvant)}
            aide="J'aime, commentaires, partages et enregistrements, d'après les relevés du compte."
          />
        )}
      </Chiffres>
      <div className={styles.deux}>
        <Carte
          titre={
            <>
              {`Abonnés ${nom}`}
              {l.integre(reseau) && reseau !== "tiktok" && <span className="doux petit"> ~48 h de retard chez Meta</span>}
            </>
          }
        >
          <Graphique
            type="courbe"
            {...chart}
            series={[serie("abonnes", "Abonnés", lignes, (x) => x.abonnes, "dernier")]}
            precedente={[serie("abonnes", "Période d'avant", lignesAvant, (x) => x.abonnes, "dernier")]}
          />
        </Carte>
        <Carte
          titre={
            <>
              Comptes touchés <span className="doux petit">moyenne par relevé</span>
            </>
          }
        >
          <Graphique
            type="barres"
            {...chart}
            series={[serie("portee", "Comptes touchés", lignes, portee, "moyenne")]}
            precedente={[serie("portee", "Période d'avant", lignesAvant, portee, "moyenne")]}
          />
        </Carte>
        <Carte titre="Vues">
          <Graphique
            type="barres"
            {...chart}
            series={[vues(lignes, pubs)]}
            precedente={[{ ...vues(lignesAvant, pubsAvant), nom: "Période d'avant" }]}
            vide="Pas de vues sur la période"
          />
        </Carte>
        {pubs.length > 0 ? (
          <Carte
            titre={
              <>
                Interactions des publications <span className="doux petit">j'aime, commentaires, partages, enregistrements</span>
              </>
            }
          >
            <Graphique
              type="barres"
              {...chart}
              series={[interactionsPubs(pubs)]}
              precedente={[{ ...interactionsPubs(pubsAvant), nom: "Période d'avant" }]}
            />
          </Carte>
        ) : (
          <Carte
            titre={
              <>
                Interactions <span className="doux petit">d'après les relevés du compte</span>
              </>
            }
          >
            <Graphique
              type="barres"
              {...chart}
              series={[serie("interactions", "Interactions", lignes, (x) => x.interactions)]}
              precedente={[serie("interactions", "Période d'avant", lignesAvant, (x) => x.interactions)]}
            />
          </Carte>
        )}
      </div>
      <Lecons publications={pubs} />
      <ListePublications publications={pubs} tous={false} />
      <Audience audience={l.audience.find((a) => a.reseau === reseau)} />
      <HistoriqueReleves releves={releves.lignes} frequence={frequence} onOuvrir={onReleve} />
    </div>
  );
}
