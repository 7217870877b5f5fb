// The admin's table of the team today: state, arrival, clocked and planned time.
import { Carte, Cellule, Tableau, heureCourte, type Colonne } from "../../kit";
import { etatPersonne, plageCreneaux, prevuMinutes } from "./etat";
import type { Personne } from "./regles/paie";
import { texteMinutes } from "./regles/textes";
import type { DonneesTemps } from "./useTemps";

export function EquipeAujourdhui({ d, onOuvrir }: { d: DonneesTemps; onOuvrir: (user: string) => void }) {
  const jour = d.aujourdhui;
  const colonnes: Colonne<Personne>[] = [
    {
      titre: "Personne",
      rendu: (p) => {
        const creneaux = d.creneauxDu(p.id, jour);
        return <Cellule titre={p.nom} sous={creneaux.length ? `Prévu ${plageCreneaux(creneaux)}` : "Rien de prévu"} />;
      },
      tri: (p) => p.nom,
    },
    {
      titre: "État",
      rendu: (p) => {
        const etat = etatPersonne(d.journee(p.id, jour), d.creneauxDu(p.id, jour), d.absencesDu(p.id, jour), new Date(d.maintenant));
        return <span className={etat.ton ? `ton-${etat.ton}` : undefined}>{etat.texte}</span>;
      },
    },
    {
      titre: "Arrivée",
      largeur: 90,
      rendu: (p) => {
        const a = d.journee(p.id, jour)?.arrivee;
        return a ? heureCourte(a) : "—";
      },
    },
    { titre: "Pointé", largeur: 90, nombre: true, rendu: (p) => texteMinutes(d.journee(p.id, jour)?.minutes ?? 0) },
    {
      titre: "Prévu",
      largeur: 90,
      nombre: true,
      rendu: (p) => {
        const m = prevuMinutes(d.creneauxDu(p.id, jour));
        return m ? texteMinutes(m) : "—";
      },
    },
  ];
  return (
    <Carte titre="L'équipe aujourd'hui" serre>
      <Tableau
        lignes={d.personnes}
        colonnes={colonnes}
        cle={(p) => p.id}
        onLigne={(p) => onOuvrir(p.id)}
        unite={["personne", "personnes"]}
      />
    </Carte>
  );
}
