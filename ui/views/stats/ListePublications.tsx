// The network publications of the period, newest first, each opening its link in the browser.
import { useMemo } from "react";
import { Badge, Carte, Icone, Tableau, type Colonne, type FiltreTableau } from "../../kit";
import type { Publication } from "../../donnees/lignes";
import { nombreCourt, nomReseau, pourcent, tauxEngagement } from "./regles";
import styles from "./stats.module.css";

const DATE = new Intl.DateTimeFormat("fr-FR", { weekday: "short", day: "numeric", month: "short", hour: "2-digit", minute: "2-digit" });
const BAS = -1;
const chiffre = (x: number | null | undefined) => (x === null || x === undefined ? BAS : x);

function Vignette({ p }: { p: Publication }) {
  return p.image ? (
    <img className={styles.vignette} src={p.image} alt="" loading="lazy" referrerPolicy="no-referrer" />
  ) : (
    <span className={styles.vignette}>
      <Icone nom="image" taille={16} />
    </span>
  );
}

export function ListePublications({ publications, tous }: { publications: Publication[]; tous: boolean }) {
  const types = useMemo(() => [...new Set(publications.map((p) => p.type || "post"))], [publications]);
  const mesure = (titre: string, f: (p: Publication) => number | null | undefined): Colonne<Publication> => ({
    titre,
    nombre: true,
    rendu: (p) => nombreCourt(f(p)),
    tri: (p) => chiffre(f(p)),
  });
  const colonnes: Colonne<Publication>[] = [
    {
      titre: "Publication",
      rendu: (p) => (
        <div className={styles.publication}>
          <Vignette p={p} />
          <span className="cellule-textes">
            <strong>{(p.legende ?? "").split("\n")[0] || "Sans légende"}</strong>
            <span className="doux">{DATE.format(new Date(p.date))}</span>
          </span>
        </div>
      ),
      tri: (p) => p.date,
    },
    { titre: "Réseau", cache: !tous, rendu: (p) => nomReseau(p.reseau), tri: (p) => p.reseau },
    { titre: "Type", rendu: (p) => <Badge>{p.type || "post"}</Badge>, tri: (p) => p.type || "post" },
    mesure("Vues", (p) => p.vues),
    mesure("Touchés", (p) => p.portee),
    mesure("J'aime", (p) => p.likes),
    mesure("Comm.", (p) => p.commentaires),
    mesure("Partages", (p) => p.partages),
    mesure("Enreg.", (p) => p.enregistrements),
    {
      titre: "Engagement",
      nombre: true,
      rendu: (p) => <strong>{pourcent(tauxEngagement(p))}</strong>,
      tri: (p) => chiffre(tauxEngagement(p)),
    },
  ];
  const filtres: FiltreTableau<Publication>[] =
    !tous && types.length > 1 ? types.map((t) => ({ id: t, nom: t, test: (p) => (p.type || "post") === t })) : [];
  return (
    <Carte titre="Publications" serre>
      <Tableau
        lignes={publications}
        colonnes={colonnes}
        cle={(p) => p.id}
        parPage={15}
        filtres={filtres}
        recherche={(p) => p.legende ?? ""}
        unite={["publication", "publications"]}
        triInitial={{ col: 0, desc: true }}
        onLigne={(p) => {
          if (p.lien) window.open(p.lien, "_blank", "noopener");
        }}
        vide="Pas de publication sur la période"
      />
    </Carte>
  );
}
