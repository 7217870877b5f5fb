// The networks view over every network: summed figures, followers and views per network, the table
// of networks and every publication of the period.
import { Carte, Tableau, jourIso, nombreFr, type Colonne } from "../../kit";
import { RESEAUX_SOCIAUX } from "../../kit/reseaux";
import { Graphique } from "../graphique/Carte";
import { Chiffre, Chiffres } from "../graphique/Chiffre";
import type { Periode } from "../graphique/periodes";
import type { Serie } from "../graphique/seaux";
import { ListePublications } from "./ListePublications";
import type { LecturesReseaux, ResumesReseau } from "./lecturesReseaux";
import { nombreCourt, nomReseau, pourcent, resumeReseau, sommeReseaux } from "./regles";
import styles from "./stats.module.css";

const couleurDe = (id: string) => RESEAUX_SOCIAUX.find((r) => r.id === id)?.couleur;

function Evolution({ r }: { r: ResumesReseau }) {
  const { abonnes } = r.courant;
  const precedent = r.avant.abonnes;
  if (abonnes === null || precedent === null) return <>—</>;
  const d = abonnes - precedent;
  if (d === 0) return <>0</>;
  return <span className={d > 0 ? "ton-vert" : "ton-rouge"}>{`${d > 0 ? "+" : "−"}${nombreFr(Math.abs(d))}`}</span>;
}

export function VueTousReseaux({ l, periode, choisir }: { l: LecturesReseaux; periode: Periode; choisir: (id: string) => void }) {
  const montres = l.resumes.filter((r) => l.avecDonnees.includes(r.id));
  const somme = (f: (r: ResumesReseau) => number | null) => sommeReseaux(montres.map(f));
  const engagement = (p: Periode) => resumeReseau([], l.pubsDe(p, null)).engagement;
  const seriesAbonnes = (lignes: typeof l.courantes): Serie[] =>
    montres.map((r) => ({
      id: r.id,
      nom: nomReseau(r.id),
      couleur: couleurDe(r.id),
      cumul: "dernier",
      points: l.lignesDe(lignes, r.id).map((x) => ({ x: x.periode, y: x.abonnes })),
    }));
  const seriesVues = (lignes: typeof l.courantes, p: Periode, source: (r: ResumesReseau) => string | null): Serie[] =>
    montres.map((r) => ({
      id: r.id,
      nom: nomReseau(r.id),
      couleur: couleurDe(r.id),
      points:
        source(r) === "releves"
          ? l.lignesDe(lignes, r.id).map((x) => ({ x: x.periode, y: x.vues }))
          : source(r) === "posts"
            ? l.pubsDe(p, r.id).map((x) => ({ x: jourIso(new Date(x.date)), y: x.vues }))
            : [],
    }));
  const colonnes: Colonne<ResumesReseau>[] = [
    {
      titre: "Réseau",
      rendu: (r) => (
        <span className={styles.reseau}>
          <span className={styles.point} style={{ background: couleurDe(r.id) }} />
          {nomReseau(r.id)}
        </span>
      ),
      tri: (r) => r.id,
    },
    { titre: "Abonnés", nombre: true, rendu: (r) => nombreCourt(r.courant.abonnes), tri: (r) => r.courant.abonnes ?? -1 },
    { titre: "Évolution", nombre: true, rendu: (r) => <Evolution r={r} />, tri: (r) => (r.courant.abonnes ?? 0) - (r.avant.abonnes ?? 0) },
    {
      titre: "Comptes touchés (moy.)",
      nombre: true,
      rendu: (r) => nombreCourt(r.courant.portee === null ? null : Math.round(r.courant.portee)),
      tri: (r) => r.courant.portee ?? -1,
    },
    { titre: "Vues", nombre: true, rendu: (r) => nombreCourt(r.courant.vues), tri: (r) => r.courant.vues ?? -1 },
    { titre: "Publications", nombre: true, rendu: (r) => nombreFr(r.courant.publications), tri: (r) => r.courant.publications },
    { titre: "Engagement", nombre: true, rendu: (r) => pourcent(r.courant.engagement), tri: (r) => r.courant.engagement ?? -1 },
  ];
  return (
    <div className={styles.pile}>
      <Chiffres>
        <Chiffre
          label="Abonnés, tous réseaux"
          valeur={somme((r) => r.courant.abonnes)}
          precedent={somme((r) => r.avant.abonnes)}
          aide="Somme du dernier relevé de chaque réseau."
        />
        <Chiffre
          label="Vues"
          valeur={somme((r) => r.courant.vues)}
          precedent={somme((r) => r.avant.vues)}
          aide="Pour chaque réseau : relevés du compte s'ils ont les vues, sinon la somme des publications."
        />
        <Chiffre label="Publications" valeur={somme((r) => r.courant.publications)} precedent={somme((r) => r.avant.publications)} />
        <Chiffre
          label="Engagement moyen"
          format="pourcent"
          valeur={engagement(periode)}
          precedent={engagement(l.avant)}
          aide="Interactions ÷ comptes touchés, sur les publications de la période."
        />
      </Chiffres>
      <div className={styles.deux}>
        <Carte titre="Abonnés par réseau">
          <Graphique type="courbe" periode={periode} regrouper={l.pas} series={seriesAbonnes(l.courantes)} hauteur={220} />
        </Carte>
        <Carte titre="Vues par réseau">
          <Graphique
            type="barres-empilees"
            periode={periode}
            regrouper={l.pas}
            hauteur={220}
            series={seriesVues(l.courantes, periode, (r) => r.courant.source)}
            vide="Pas de vues sur la période"
          />
        </Carte>
      </div>
      <Carte
        titre={
          <>
            Par réseau <span className="doux petit">clique sur un réseau pour le détail</span>
          </>
        }
        serre
      >
        <Tableau lignes={montres} colonnes={colonnes} cle={(r) => r.id} onLigne={(r) => choisir(r.id)} unite={["réseau", "réseaux"]} />
      </Carte>
      <ListePublications publications={l.pubsDe(periode, null)} tous />
    </div>
  );
}
