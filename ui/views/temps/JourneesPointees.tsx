// The clocked days of the last two weeks (the member's own, or the whole team's for an admin).
import { useMemo } from "react";
import { Badge, Carte, Cellule, Tableau, heureCourte, libelleJour, type Colonne, type FiltreTableau } from "../../kit";
import { prevuMinutes } from "./etat";
import { decalerJour, jourDeLInstant } from "./regles/calendrier";
import type { JourneePointage } from "./regles/pointages";
import { heuresDecimales, texteMinutes } from "./regles/textes";
import type { DonneesTemps } from "./useTemps";
import styles from "./temps.module.css";

interface Ligne {
  cle: string;
  j: JourneePointage;
  nom: string;
  prevu: number;
  corrige: boolean;
  passe: boolean;
}

export function JourneesPointees({ d, onOuvrir }: { d: DonneesTemps; onOuvrir: (user: string, jour: string) => void }) {
  const depuis = decalerJour(d.aujourdhui, -14);
  const lignes = useMemo(
    () =>
      [...d.journees.values()]
        .filter((j) => j.jour >= depuis && j.jour <= d.aujourdhui)
        .map((j): Ligne => ({
          cle: `${j.user}|${j.jour}`,
          j,
          nom: d.nom(j.user),
          prevu: prevuMinutes(d.creneauxDu(j.user, j.jour)),
          corrige: d.pointages.some(
            (p) => p.user_id === j.user && (p.annule || p.source === "correction") && jourDeLInstant(p.quand) === j.jour,
          ),
          passe: j.jour < d.aujourdhui,
        })),
    [d, depuis],
  );

  const colonnes: Colonne<Ligne>[] = [
    {
      titre: "Jour",
      rendu: (l) => <Cellule titre={libelleJour(l.j.jour)} sous={l.corrige ? <Badge>Corrigé</Badge> : undefined} />,
      tri: (l) => l.j.jour,
      export: (l) => l.j.jour,
    },
    ...(d.admin ? [{ titre: "Personne", rendu: (l: Ligne) => l.nom, tri: (l: Ligne) => l.nom, export: (l: Ligne) => l.nom }] : []),
    {
      titre: "Arrivée",
      largeur: 90,
      rendu: (l) => (l.j.arrivee ? heureCourte(l.j.arrivee) : "—"),
      export: (l) => (l.j.arrivee ? heureCourte(l.j.arrivee) : ""),
    },
    {
      titre: "Départ",
      largeur: 90,
      rendu: (l) =>
        l.j.etat === "parti" && l.j.depart ? heureCourte(l.j.depart) : l.passe ? <span className="ton-rouge">Oublié</span> : "en cours",
      export: (l) => (l.j.etat === "parti" && l.j.depart ? heureCourte(l.j.depart) : ""),
    },
    {
      titre: "Pauses",
      largeur: 90,
      nombre: true,
      rendu: (l) => texteMinutes(l.j.pauseMin),
      tri: (l) => l.j.pauseMin,
      export: (l) => heuresDecimales(l.j.pauseMin),
    },
    {
      titre: "Pointé",
      largeur: 90,
      nombre: true,
      rendu: (l) => texteMinutes(l.j.minutes),
      tri: (l) => l.j.minutes,
      export: (l) => heuresDecimales(l.j.minutes),
    },
    {
      titre: "Prévu",
      largeur: 90,
      nombre: true,
      rendu: (l) => (l.prevu ? texteMinutes(l.prevu) : "—"),
      tri: (l) => l.prevu,
      export: (l) => heuresDecimales(l.prevu),
    },
    {
      titre: "Écart",
      largeur: 90,
      nombre: true,
      rendu: (l) => {
        if (!l.passe || !l.prevu) return "—";
        const ecart = l.j.minutes - l.prevu;
        return <span className={Math.abs(ecart) < 15 ? styles.faible : undefined}>{texteMinutes(ecart, true)}</span>;
      },
      tri: (l) => (l.passe && l.prevu ? l.j.minutes - l.prevu : 0),
      export: (l) => (l.passe && l.prevu ? heuresDecimales(l.j.minutes - l.prevu) : ""),
    },
  ];
  const filtres: FiltreTableau<Ligne>[] = [
    { id: "corriger", nom: "À corriger", test: (l) => l.j.incomplet },
    { id: "corrigees", nom: "Corrigées", test: (l) => l.corrige },
  ];
  return (
    <Carte titre={d.admin ? "Journées pointées" : "Mes journées"} serre>
      <Tableau
        lignes={lignes}
        colonnes={colonnes}
        cle={(l) => l.cle}
        filtres={filtres}
        parPage={20}
        recherche={d.admin ? (l) => l.nom : undefined}
        exporter={d.admin ? "Journées pointées" : undefined}
        triInitial={{ col: 0, desc: true }}
        onLigne={(l) => onOuvrir(l.j.user, l.j.jour)}
        unite={["journée", "journées"]}
        vide={
          <div>
            <strong>Aucun pointage sur les 14 derniers jours</strong>
            <p className="doux">Pointe ton arrivée avec le bouton ci-dessus, ou depuis Vestrio sur ton téléphone.</p>
          </div>
        }
      />
    </Carte>
  );
}
