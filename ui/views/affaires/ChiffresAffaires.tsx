// The pipeline's five key figures.
import { formaterEuros, LigneStats } from "../../kit";
import { chiffresAffaires } from "./affaires";
import type { Affaire } from "../../donnees/lignes";

const s = (n: number) => (n > 1 ? "s" : "");

export function ChiffresAffaires({ affaires, onSansAction }: { affaires: Affaire[]; onSansAction?: () => void }) {
  const c = chiffresAffaires(affaires);
  return (
    <LigneStats
      items={[
        {
          label: "En cours",
          valeur: formaterEuros(c.enCours),
          detail: `${c.nEnCours} affaire${s(c.nEnCours)}`,
          aide: "Montant prévu (HT) des affaires pas encore gagnées ni perdues",
        },
        {
          label: "Pondéré",
          valeur: formaterEuros(c.pondere),
          detail: "montant × probabilité",
          aide: "Ce qu'on peut raisonnablement attendre : chaque montant multiplié par sa chance de signer",
        },
        c.nGagneMois
          ? { label: "Gagné ce mois", valeur: formaterEuros(c.gagneMois), detail: `${c.nGagneMois} affaire${s(c.nGagneMois)}`, ton: "vert" }
          : { label: "Gagné ce mois", valeur: formaterEuros(0), detail: "rien pour l'instant" },
        {
          label: "Taux de transformation",
          valeur: c.taux === null ? "—" : `${c.taux} %`,
          detail:
            c.taux === null
              ? "aucune affaire terminée"
              : `${c.nGagnees} gagnée${s(c.nGagnees)} sur ${c.nTerminees} terminée${s(c.nTerminees)} (12 mois)`,
        },
        {
          label: "Sans prochaine action",
          valeur: String(c.sansAction),
          detail: c.enRetard ? `dont ${c.enRetard} en retard` : c.sansAction ? "rien de prévu" : "tout est prévu",
          ...(c.enRetard ? { ton: "rouge" as const } : {}),
          onClick: onSansAction,
        },
      ]}
    />
  );
}
