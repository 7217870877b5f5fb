// The "Planning des horaires" tab: one week of planned slots per person beside the clocked time,
// the team's figures, and for admins the slot form and the copy of the previous week.
import { useState } from "react";
import { Bouton, Carte, LigneStats, confirmer, dateLongue, toast, useContexte, useIntention, texteCompte, midiDuJour } from "../../../kit";
import { messageEchec } from "../../partages/temps/libelles";
import { decalerJour, estFerie, lundiDe } from "../regles/calendrier";
import { contratDe, nomCourtAbsence } from "../regles/contrat";
import type { Creneau } from "../regles/pointages";
import { texteHeures, texteJours, texteMinutes } from "../regles/textes";
import type { DonneesTemps } from "../useTemps";
import { ajouterCreneaux } from "./ecritures";
import { FormulaireCreneau } from "./FormulaireCreneau";
import { copieSemaine, figuresSemaine, joursDeLaSemaine, JOURS_COURTS, semainePersonne, titreSemaine } from "./horaires";
import styles from "./planning.module.css";

type Ouvert = { creneau: Creneau | null; user: string; jour: string };

/** The toast after a copy: how many slots were added, and how many were left out because their time was taken. */
export function texteCopie(copies: number, ecartes: number): string {
  const texte = texteCompte(copies, "créneau copié", "créneaux copiés");
  return ecartes
    ? `${texte} (${texteCompte(ecartes, "déjà pris ce jour-là, laissé de côté", "déjà pris ces jours-là, laissés de côté")})`
    : texte;
}

export function PlanningHoraires({ d, lundi, onSemaine }: { d: DonneesTemps; lundi: string; onSemaine: (lundi: string) => void }) {
  const { entreprise } = useContexte();
  const [ouvert, setOuvert] = useState<Ouvert | null>(null);
  useIntention("creneau", () => {
    if (d.admin && d.personnes[0]) setOuvert({ creneau: null, user: d.personnes[0].id, jour: d.aujourdhui });
  });
  const jours = joursDeLaSemaine(lundi);
  const lignes = d.personnes.map((p) => ({
    p,
    contrat: contratDe(d.contrats, p.id),
    s: semainePersonne(d, p.id, lundi, d.aujourdhui, contratDe(d.contrats, p.id)),
  }));
  const f = figuresSemaine(
    lignes.map((l) => l.s),
    lundi,
    d.aujourdhui,
  );
  const cetteSemaine = lundiDe(d.aujourdhui);

  const copier = async () => {
    if (!entreprise) return;
    const copie = copieSemaine(d.creneaux, lundi, new Set(d.personnes.map((p) => p.id)));
    if (copie.aCopier.length + copie.ecartes === 0) {
      toast("Rien de prévu la semaine d'avant");
      return;
    }
    if (
      copie.deja > 0 &&
      !(await confirmer(
        `Cette semaine a déjà ${texteCompte(copie.deja, "créneau", "créneaux")}. Ajouter quand même ceux de la semaine d'avant ?`,
      ))
    )
      return;
    try {
      await ajouterCreneaux(entreprise.id, copie.aCopier);
      toast(texteCopie(copie.aCopier.length, copie.ecartes));
    } catch (e) {
      toast(messageEchec(e));
    }
  };

  return (
    <div className={styles.pile}>
      <div className={styles.barre}>
        <Bouton variante="discret" aria-label="Semaine précédente" onClick={() => onSemaine(decalerJour(lundi, -7))}>
          ‹
        </Bouton>
        <strong className={styles.titre}>{titreSemaine(lundi)}</strong>
        <Bouton variante="discret" aria-label="Semaine suivante" onClick={() => onSemaine(decalerJour(lundi, 7))}>
          ›
        </Bouton>
        <Bouton variante="discret" disabled={lundi === cetteSemaine} onClick={() => onSemaine(cetteSemaine)}>
          Cette semaine
        </Bouton>
        {d.admin && (
          <Bouton icone="copier" onClick={() => void copier()}>
            Copier la semaine d'avant
          </Bouton>
        )}
      </div>
      <LigneStats
        items={[
          { label: d.admin ? "Prévu pour l'équipe" : "Prévu pour moi", valeur: texteMinutes(f.prevu) },
          { label: "Pointé", valeur: texteMinutes(f.pointe), detail: f.enCours ? "Semaine en cours" : undefined },
          f.finie
            ? { label: "Écart", valeur: f.ecart === null ? "—" : texteMinutes(f.ecart, true), detail: "Pointé moins prévu" }
            : {
                label: "Écart à ce jour",
                valeur: f.ecart === null ? "—" : texteMinutes(f.ecart, true),
                detail: f.ecart === null ? undefined : `sur ${texteMinutes(f.prevuAuJour)} prévues jusqu'à aujourd'hui`,
              },
          { label: "Jours d'absence", valeur: texteJours(f.joursAbsence) },
        ]}
      />
      <Carte serre>
        <div className={styles.defile}>
          <table className={styles.grille}>
            <thead>
              <tr>
                <th scope="col" className={styles.personne}>
                  Personne
                </th>
                {jours.map((j, i) => (
                  <th
                    key={j}
                    scope="col"
                    className={
                      [estFerie(j) && styles.ferie, j === d.aujourdhui && styles.aujourdhui].filter(Boolean).join(" ") || undefined
                    }
                  >
                    <span>{`${JOURS_COURTS[i]} ${midiDuJour(j).getDate()}`}</span>
                    {estFerie(j) && <small>Férié</small>}
                  </th>
                ))}
                <th scope="col" className={styles.total}>
                  Prévu · pointé
                </th>
              </tr>
            </thead>
            <tbody>
              {lignes.map(({ p, contrat, s }) => (
                <tr key={p.id}>
                  <th scope="row" className={styles.personne}>
                    <strong>{p.nom}</strong>
                    <small>{`${texteHeures(contrat.heures_semaine)} h / semaine`}</small>
                  </th>
                  {jours.map((j) => {
                    const journee = d.journee(p.id, j);
                    return (
                      <td key={j} className={estFerie(j) ? styles.ferie : undefined}>
                        <div className={styles.cellule}>
                          {d.absencesDu(p.id, j).map((a) => (
                            <span
                              key={a.id ?? a.debut}
                              className={styles.absence}
                            >{`${nomCourtAbsence(a.type)}${a.statut === "en_attente" ? " ?" : ""}`}</span>
                          ))}
                          {d.creneauxDu(p.id, j).map((c) => {
                            const plage = (
                              <>
                                {`${c.debut.slice(0, 5)}–`}
                                <wbr />
                                {c.fin.slice(0, 5)}
                              </>
                            );
                            const bulle = c.note || `Pause ${Number(c.pause_min) || 0} min`;
                            return d.admin ? (
                              <button
                                key={c.id}
                                type="button"
                                className={styles.creneau}
                                title={bulle}
                                onClick={() => setOuvert({ creneau: c, user: c.user_id, jour: c.jour })}
                              >
                                {plage}
                              </button>
                            ) : (
                              <span key={c.id} className={styles.creneau} title={bulle}>
                                {plage}
                              </span>
                            );
                          })}
                          {journee?.incomplet ? (
                            <span className="ton-rouge">Départ oublié</span>
                          ) : journee && Math.round(journee.minutes) > 0 ? (
                            <span className={styles.pointe}>{`Pointé ${texteMinutes(journee.minutes)}`}</span>
                          ) : null}
                          {d.admin && (
                            <button
                              type="button"
                              className={styles.ajout}
                              aria-label={`Ajouter un créneau · ${p.nom} · ${dateLongue(j)}`}
                              onClick={() => setOuvert({ creneau: null, user: p.id, jour: j })}
                            >
                              +
                            </button>
                          )}
                        </div>
                      </td>
                    );
                  })}
                  <td className={styles.total}>
                    <span>{`${texteMinutes(s.prevu)} · ${texteMinutes(s.pointe)}`}</span>
                    {s.extraPrevu > 0 && (
                      <small
                        className={s.depasseTiers ? "ton-rouge" : undefined}
                        title={s.depasseTiers ? "Au-delà du tiers des heures du contrat" : undefined}
                      >
                        {`dont ${texteMinutes(s.extraPrevu)} ${s.partiel ? "compl." : "sup."} prévues`}
                      </small>
                    )}
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      </Carte>
      {ouvert && (
        <FormulaireCreneau d={d} creneau={ouvert.creneau} user={ouvert.user} jour={ouvert.jour} onFermer={() => setOuvert(null)} />
      )}
    </div>
  );
}
