// The loyalty settings (the card's rule, review requests, win-back reminders, consent) and the
// card asking for the review link; both written by admins.
import { useState } from "react";
import { REFUS } from "../../donnees";
import { agirAvecToast, Bouton, Carte, Champ, confirmer, Modale, SegmentPeriode, toast, useAction, useContexte } from "../../kit";
import { enregistrerReglagesFidelite } from "./ecritures";
import { MODELES_FIDELITE } from "./regles";
import styles from "./fidelite.module.css";
import type { ReglagesFidelite as Reglages } from "../../donnees/lignes";

const EXEMPLE_LIEN = "https://g.page/r/…/review";
export const lienValide = (t: string) => /^https:\/\/\S*\.\S*$/.test(t.trim());
const entier = (t: string) => {
  const n = Math.round(Number(t.replace(",", ".")));
  return Number.isFinite(n) ? Math.max(0, n) : 0;
};
const borne = (n: number, min: number, max: number) => Math.min(max, Math.max(min, n));

export function LienAvis() {
  const { entreprise, admin } = useContexte();
  const [lien, setLien] = useState("");
  const valide = lienValide(lien);
  async function enregistrer() {
    if (!entreprise || !valide) return;
    await agirAvecToast(() => enregistrerReglagesFidelite(entreprise.id, { lien_avis: lien.trim() }), "Lien d'avis enregistré");
  }
  return (
    <Carte titre="Colle ton lien d'avis Google">
      <p>
        Dans ta fiche Google (Google Business Profile), clique « Demander des avis » puis copie le lien. Il sera mis dans chaque demande.
      </p>
      {admin ? (
        <span className={styles.rangee}>
          <input
            className={styles.champLien}
            value={lien}
            placeholder={EXEMPLE_LIEN}
            onChange={(e) => setLien(e.target.value)}
            onKeyDown={(e) => e.key === "Enter" && void enregistrer()}
          />
          <Bouton variante="principal" disabled={!valide} onClick={() => void enregistrer()}>
            Enregistrer
          </Bouton>
        </span>
      ) : (
        <p className={`doux ${styles.petit}`}>Demande à un admin de l'ajouter.</p>
      )}
    </Carte>
  );
}

export function ReglagesFidelite({ reglages, onFermer }: { reglages: Reglages; onFermer: () => void }) {
  const { entreprise, admin } = useContexte();
  const [r, setR] = useState<Reglages>({
    ...reglages,
    avis_objet: reglages.avis_objet || MODELES_FIDELITE.avis.objet,
    avis_texte: reglages.avis_texte || MODELES_FIDELITE.avis.texte,
    retour_objet: reglages.retour_objet || MODELES_FIDELITE.retour.objet,
    retour_texte: reglages.retour_texte || MODELES_FIDELITE.retour.texte,
  });
  const [ppe, setPpe] = useState(String(reglages.points_par_euro).replace(".", ","));
  const { enCours, agir } = useAction();
  const maj = (patch: Partial<Reglages>) => setR({ ...r, ...patch });
  const lienFaux = r.lien_avis.trim() !== "" && !lienValide(r.lien_avis);

  async function enregistrer() {
    if (!entreprise) return;
    const activation = r.avis_auto && !reglages.avis_auto;
    if (activation) {
      if (!r.lien_avis.trim()) return toast("Colle d'abord ton lien d'avis Google");
      if (
        !(await confirmer(
          `Activer l'envoi automatique ? Après chaque rendez-vous « venu » ou vente, ${r.avis_delai_heures} h plus tard, ` +
            `une demande d'avis partira par e-mail aux clients d'accord (une fois tous les 6 mois au plus), quand Vestrio ` +
            `est ouvert sur un ordinateur où la boîte mail est branchée.`,
        ))
      )
        return;
    }
    const points = Number(ppe.replace(",", "."));
    const champs: Partial<Reglages> = { ...r };
    delete champs.entreprise_id;
    delete champs.updated_at;
    const enregistre = await agir(
      () =>
        enregistrerReglagesFidelite(entreprise.id, {
          ...champs,
          passages_requis: Math.max(1, r.passages_requis),
          points_requis: Math.max(1, r.points_requis),
          points_par_euro: Number.isFinite(points) && points > 0 ? Math.max(0.01, points) : 1,
          retour_jours: borne(r.retour_jours, 7, 730),
          avis_delai_heures: Math.min(168, r.avis_delai_heures),
          lien_avis: r.lien_avis.trim(),
          compter_depuis: r.compter_depuis || null,
          avis_auto_depuis: r.avis_auto ? (activation ? new Date().toISOString() : reglages.avis_auto_depuis) : null,
        }),
      "Réglages enregistrés",
    );
    if (enregistre) onFermer();
  }

  return (
    <Modale
      large
      titre="Réglages de la fidélité"
      onFermer={onFermer}
      pied={
        <>
          {!admin && <span className="ton-rouge">{REFUS.reglages}</span>}
          <Bouton onClick={onFermer}>Annuler</Bouton>
          <Bouton variante="principal" disabled={!admin || enCours || lienFaux} onClick={() => void enregistrer()}>
            Enregistrer
          </Bouton>
        </>
      }
    >
      <fieldset className={styles.reglages} disabled={!admin}>
        <h3>Carte de fidélité</h3>
        <SegmentPeriode
          valeur={r.mode}
          options={[
            { id: "passages", nom: "Par passages" },
            { id: "points", nom: "Par points (€ dépensés)" },
          ]}
          onChange={(m) => maj({ mode: m as Reglages["mode"] })}
        />
        {r.mode === "passages" ? (
          <>
            <Champ label="Passages pour une récompense" aide="Un rendez-vous venu ou un achat = 1 passage.">
              <input inputMode="numeric" value={r.passages_requis} onChange={(e) => maj({ passages_requis: entier(e.target.value) })} />
            </Champ>
            <Champ label="Récompense">
              <input maxLength={120} value={r.recompense_passages} onChange={(e) => maj({ recompense_passages: e.target.value })} />
            </Champ>
          </>
        ) : (
          <>
            <Champ label="Points par euro" aide="Sur le montant TTC payé.">
              <input inputMode="decimal" value={ppe} onChange={(e) => setPpe(e.target.value)} />
            </Champ>
            <Champ label="Points pour une récompense">
              <input inputMode="numeric" value={r.points_requis} onChange={(e) => maj({ points_requis: entier(e.target.value) })} />
            </Champ>
            <Champ label="Récompense">
              <input maxLength={120} value={r.recompense_points} onChange={(e) => maj({ recompense_points: e.target.value })} />
            </Champ>
          </>
        )}
        <Champ label="Compter à partir du" aide="Vide : tout l'historique compte.">
          <input type="date" value={r.compter_depuis ?? ""} onChange={(e) => maj({ compter_depuis: e.target.value || null })} />
        </Champ>

        <h3>Demandes d'avis</h3>
        <Champ label="Lien d'avis Google" aide="Fiche Google Business Profile › « Demander des avis » › copie le lien.">
          <input value={r.lien_avis} placeholder={EXEMPLE_LIEN} onChange={(e) => maj({ lien_avis: e.target.value })} />
        </Champ>
        {lienFaux && <p className="ton-rouge">Le lien doit commencer par https://</p>}
        <div className={styles.ligneReglage}>
          <span>
            <strong>Envoi automatique par e-mail</strong>
            {!r.avis_auto && <span className="doux"> Désactivé : rien ne part sans que tu cliques sur « Envoyer ».</span>}
          </span>
          <SegmentPeriode
            valeur={r.avis_auto ? "oui" : "non"}
            options={[
              { id: "non", nom: "Désactivé" },
              { id: "oui", nom: "Activé" },
            ]}
            onChange={(v) => maj({ avis_auto: v === "oui" })}
          />
        </div>
        {r.avis_auto && (
          <Champ label="Délai après le passage (heures)">
            <input inputMode="numeric" value={r.avis_delai_heures} onChange={(e) => maj({ avis_delai_heures: entier(e.target.value) })} />
          </Champ>
        )}
        <Champ label="Objet du mail">
          <input value={r.avis_objet} onChange={(e) => maj({ avis_objet: e.target.value })} />
        </Champ>
        <Champ
          label="Message"
          aide="{prenom}, {entreprise} et {lien_avis} sont remplacés. Le lien de désinscription est ajouté à la fin."
          large
        >
          <textarea rows={6} value={r.avis_texte} onChange={(e) => maj({ avis_texte: e.target.value })} />
        </Champ>

        <h3>Rappels de retour</h3>
        <Champ label="Relancer après (jours sans visite ni achat)">
          <input inputMode="numeric" value={r.retour_jours} onChange={(e) => maj({ retour_jours: entier(e.target.value) })} />
        </Champ>
        <Champ label="Objet du mail">
          <input value={r.retour_objet} onChange={(e) => maj({ retour_objet: e.target.value })} />
        </Champ>
        <Champ
          label="Message"
          aide="{duree} = « 2 mois »… ; {reservation} = ton lien de réservation en ligne s'il est activé, sinon ton téléphone."
          large
        >
          <textarea rows={6} value={r.retour_texte} onChange={(e) => maj({ retour_texte: e.target.value })} />
        </Champ>

        <h3>Accord des clients</h3>
        <div className={styles.ligneReglage}>
          <span>
            <strong>Clients déjà venus, sans réponse</strong>
            <span className="doux">
              {" "}
              La loi permet d'écrire à un client existant pour des services du même genre, tant qu'il ne s'y oppose pas (article L34-5 du
              Code des postes et des communications électroniques, CNIL). Les autres : seulement avec la case « Accepte les messages ».
            </span>
          </span>
          <SegmentPeriode
            valeur={r.clients_existants ? "oui" : "non"}
            options={[
              { id: "oui", nom: "Leur écrire" },
              { id: "non", nom: "Accord exigé" },
            ]}
            onChange={(v) => maj({ clients_existants: v === "oui" })}
          />
        </div>
        <p className="doux">
          Chaque message contient un lien pour ne plus rien recevoir ; ceux qui cliquent passent en « Ne veut plus de messages » et ne sont
          plus jamais relancés.
        </p>
      </fieldset>
    </Modale>
  );
}
