// The "Aujourd'hui" tab: the admin's figures, the member's clock card, the team and the clocked days.
import { useState } from "react";
import { Bouton, LigneStats, texteCompte, useContexte } from "../../kit";
import { CorrectionPointage, type ModeCorrection } from "./CorrectionPointage";
import { DetailJournee } from "./DetailJournee";
import { EquipeAujourdhui } from "./EquipeAujourdhui";
import { JourneesPointees } from "./JourneesPointees";
import { MaSemaine } from "./MaSemaine";
import { MonPointage } from "./MonPointage";
import { decalerJour } from "./regles/calendrier";
import type { DonneesTemps } from "./useTemps";
import styles from "./temps.module.css";

export function OngletAujourdhui({ d }: { d: DonneesTemps }) {
  const { aller } = useContexte();
  const [jourOuvert, setJourOuvert] = useState<{ user: string; jour: string } | null>(null);
  const [correction, setCorrection] = useState<ModeCorrection | null>(null);
  const etats = d.personnes.map((p) => d.journee(p.id, d.aujourdhui)?.etat);
  const absents = d.personnes.filter((p) => d.absencesDu(p.id, d.aujourdhui).some((a) => a.statut === "acceptee")).length;
  const enAttente = d.absences.filter((a) => a.statut === "en_attente").length;
  const depuis = decalerJour(d.aujourdhui, -14);
  const aCorriger = [...d.journees.values()].filter((j) => j.incomplet && j.jour >= depuis).length;
  const conges = () => aller("temps", "conges");

  return (
    <div className={styles.pile}>
      {d.admin && (
        <>
          <LigneStats
            items={[
              {
                label: "Au travail",
                valeur: String(etats.filter((e) => e === "travail").length),
                detail: `sur ${texteCompte(d.personnes.length, "personne")}`,
              },
              { label: "En pause", valeur: String(etats.filter((e) => e === "pause").length) },
              { label: "Absents aujourd'hui", valeur: String(absents), onClick: conges },
              {
                label: "Demandes à valider",
                valeur: String(enAttente),
                ton: enAttente ? "orange" : undefined,
                detail: enAttente ? "Congés et absences" : "Rien en attente",
                onClick: conges,
              },
              {
                label: "Journées à corriger",
                valeur: String(aCorriger),
                ton: aCorriger ? "rouge" : undefined,
                detail: aCorriger ? "Départ oublié" : "Tout est complet",
              },
            ]}
          />
          <div>
            <Bouton icone="plus" onClick={() => setCorrection({ mode: "ajout", user: d.moi, jour: d.aujourdhui })}>
              Ajouter un pointage oublié
            </Bouton>
          </div>
        </>
      )}
      <MonPointage d={d} />
      <MaSemaine d={d} />
      {d.admin && <EquipeAujourdhui d={d} onOuvrir={(user) => setJourOuvert({ user, jour: d.aujourdhui })} />}
      <JourneesPointees d={d} onOuvrir={(user, jour) => setJourOuvert({ user, jour })} />
      {jourOuvert && (
        <DetailJournee
          d={d}
          user={jourOuvert.user}
          jour={jourOuvert.jour}
          onCorriger={setCorrection}
          onFermer={() => setJourOuvert(null)}
        />
      )}
      {correction && <CorrectionPointage d={d} c={correction} onFermer={() => setCorrection(null)} />}
    </div>
  );
}
