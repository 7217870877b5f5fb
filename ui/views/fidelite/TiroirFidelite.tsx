// The drawer of one customer on the card: his balance, reward and last visit, his card's history
// (visits and rewards, a reward given by mistake cancelled) and the messages he was sent.
import { useState } from "react";
import {
  agirAvecToast,
  Badge,
  Bouton,
  Carte,
  confirmer,
  dateCourte,
  Icone,
  LigneStats,
  Tiroir,
  useContexte,
  useNomMembre,
} from "../../kit";
import { BlocAccord } from "./CarteFidelite";
import { jourRelatif } from "./colonnes";
import { annulerRecompense, recompenseDe, utiliserRecompense } from "./ecritures";
import { ProgressionCarte } from "./ProgressionCarte";
import { nomClient, type FicheFidelite } from "./regles";
import type { DonneesFidelite } from "./useFidelite";
import styles from "./fidelite.module.css";

const PREMIERES = 20;
const PAR_PAS = 50;

export function TiroirFidelite({ f, d, onFermer }: { f: FicheFidelite; d: DonneesFidelite; onFermer: () => void }) {
  const { entreprise, aller } = useContexte();
  const nomMembre = useNomMembre();
  const [montrees, setMontrees] = useState(PREMIERES);
  const r = d.reglages;

  async function annuler(id: string) {
    if (!(await confirmer("Annuler cette récompense ? Les points reviennent sur la carte."))) return;
    await agirAvecToast(() => annulerRecompense(id));
  }

  const histoire = [
    ...f.passages.map((p) => ({ cle: p.origine, date: p.date, passage: p, utilisation: null })),
    ...f.utilisations.map((u) => ({ cle: u.id, date: u.created_at, passage: null, utilisation: u })),
  ].sort((a, b) => Date.parse(b.date) - Date.parse(a.date));
  const messages = d.envois.filter((e) => e.contact_id === f.c.id).slice(0, 10);
  const reste = Math.min(PAR_PAS, histoire.length - montrees);

  return (
    <Tiroir
      titre={nomClient(f.c)}
      onFermer={onFermer}
      actions={
        <Bouton
          icone="contacts"
          onClick={() => {
            onFermer();
            aller("contacts");
          }}
        >
          Fiche client
        </Bouton>
      }
    >
      <div className={styles.tiroir}>
        <LigneStats
          items={[
            { label: r.mode === "points" ? "Points sur la carte" : "Passages sur la carte", valeur: String(f.solde) },
            {
              label: "Récompense",
              valeur: f.dispo > 1 ? `${f.dispo} dispo.` : f.dispo === 1 ? "Disponible" : `encore ${f.reste}`,
              detail: recompenseDe(r),
              ...(f.dispo > 0 ? { ton: "vert" as const } : {}),
            },
            { label: "Dernière visite", valeur: f.dernier ? dateCourte(f.dernier) : "—", detail: jourRelatif(f.dernier) },
          ]}
        />
        <Carte>
          <div className={styles.carte}>
            <ProgressionCarte fiche={f} reglages={r} />
            {f.dispo >= 1 && entreprise && (
              <Bouton variante="principal" icone="check" onClick={() => void utiliserRecompense(entreprise.id, f, r)}>
                Utiliser la récompense
              </Bouton>
            )}
          </div>
          <BlocAccord contact={f.c} accord={d.accord(f.c, f)} />
        </Carte>
        <Carte titre="Historique de la carte">
          {histoire.length === 0 ? (
            <p className="doux">Rien pour l'instant</p>
          ) : (
            <ul className={styles.histoire}>
              {histoire.slice(0, montrees).map((h) =>
                h.passage ? (
                  <li key={h.cle}>
                    <Icone nom={h.passage.genre === "rdv" ? "horloge" : "sac"} />
                    <span className={styles.texteLigne}>
                      <strong>{h.passage.titre}</strong>
                      <span className="doux">
                        {h.passage.genre === "rdv" ? "Rendez-vous venu" : "Achat"} · {dateCourte(h.date)}
                      </span>
                    </span>
                    <strong>{r.mode === "points" ? `+${Math.floor(h.passage.montant * r.points_par_euro)}` : "+1"}</strong>
                  </li>
                ) : (
                  h.utilisation && (
                    <li key={h.cle}>
                      <Icone nom="check" />
                      <span className={styles.texteLigne}>
                        <strong>{h.utilisation.recompense || "Récompense"}</strong>
                        <span className="doux">
                          Récompense utilisée{nomMembre(h.utilisation.par) ? ` · ${nomMembre(h.utilisation.par)}` : ""} ·{" "}
                          {dateCourte(h.date)}
                        </span>
                      </span>
                      <strong className="ton-violet">−{h.utilisation.points}</strong>
                      <button
                        type="button"
                        className={styles.corbeille}
                        aria-label="Annuler cette récompense"
                        title="Annuler (notée par erreur)"
                        onClick={() => void annuler(h.utilisation!.id)}
                      >
                        <Icone nom="poubelle" />
                      </button>
                    </li>
                  )
                ),
              )}
            </ul>
          )}
          {reste > 0 && (
            <Bouton variante="discret" taille="petit" onClick={() => setMontrees((n) => n + PAR_PAS)}>
              Voir {reste} de plus
            </Bouton>
          )}
        </Carte>
        {messages.length > 0 && (
          <Carte titre="Messages envoyés">
            <ul className={styles.histoire}>
              {messages.map((m) => (
                <li key={m.id}>
                  <span className={styles.texteLigne}>
                    <strong>{m.type === "avis" ? "Demande d'avis" : m.type === "retour" ? "Rappel de retour" : "Désinscription"}</strong>
                    <span className="doux">
                      {m.canal === "sms" ? "SMS" : m.canal === "mail" ? "E-mail" : "Lien"} · {dateCourte(m.created_at)}
                      {m.auto ? " · automatique" : ""}
                    </span>
                  </span>
                  {m.statut === "echec" ? (
                    <Badge ton="rouge">Échec</Badge>
                  ) : m.statut === "prepare" ? (
                    <Badge>Préparé</Badge>
                  ) : m.type === "desinscription" ? (
                    <Badge ton="orange">Noté</Badge>
                  ) : (
                    <Badge ton="vert">Envoyé</Badge>
                  )}
                </li>
              ))}
            </ul>
          </Carte>
        )}
      </div>
    </Tiroir>
  );
}
