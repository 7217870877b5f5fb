// The drawer of one task: every property edited in place through the page's saving path, and the
// members' comments on it.
import { useEffect, useState } from "react";
import type { CommentaireTache, RepetitionTache, Tache } from "../../donnees/lignes";
import { confirmer, dateCourte, ilYa, MenuActions, Tiroir, toast, useContexte, useNomMembre } from "../../kit";
import {
  changerColonne,
  commenterTache,
  enregistrerTache,
  patchAssignes,
  supprimerCommentaire,
  supprimerTaches,
  type Atelier,
} from "./ecritures";
import { ChoixBloquant } from "./ChoixBloquant";
import { menuAssigner } from "./ListeTaches";
import { ajouterEtiquette, intervalleSaisi, patchRepetition, suggestionsEtiquettes } from "./tiroir";
import {
  assignesDe,
  colonneDeTache,
  colonnesDe,
  dateCourteJour,
  estEnRetard,
  FREQUENCES_TACHE,
  lireDuree,
  PRIORITES,
  prochaineOccurrence,
  texteDuree,
} from "./regles";
import styles from "./taches.module.css";

const message = (e: unknown) => (e instanceof Error ? e.message : String((e as { message?: string })?.message ?? e));

export function TiroirTache({
  atelier,
  tache,
  multi,
  label,
  commentaires,
  etiquettes,
  ouvrir,
  onFermer,
  aujourdhui,
}: {
  atelier: Atelier;
  tache: Tache;
  multi: boolean;
  label: string;
  commentaires: CommentaireTache[];
  etiquettes: string[];
  ouvrir: (id: string) => void;
  onFermer: () => void;
  aujourdhui: string;
}) {
  const { membres, session, entreprise } = useContexte();
  const moi = session?.user?.id;
  const nomMembre = useNomMembre();
  const a = atelier;
  const t = tache;
  const [titre, setTitre] = useState(t.titre);
  const [note, setNote] = useState(t.note ?? "");
  const [estime, setEstime] = useState(texteDuree(t.temps_estime_min));
  const [passe, setPasse] = useState(texteDuree(t.temps_passe_min));
  const [etiquette, setEtiquette] = useState("");
  const [suggestions, setSuggestions] = useState(false);
  const [point, setPoint] = useState("");
  const [commentaire, setCommentaire] = useState("");
  useEffect(() => {
    setTitre(t.titre);
    setNote(t.note ?? "");
    setEstime(texteDuree(t.temps_estime_min));
    setPasse(texteDuree(t.temps_passe_min));
  }, [t.id, t.titre, t.note, t.temps_estime_min, t.temps_passe_min]);

  const sauver = (patch: Partial<Tache>) => void enregistrerTache(a, t, patch);
  const { colonnes, general } = colonnesDe(t, a.tableaux);
  const ici = colonneDeTache(t, colonnes, general);
  const r = t.repetition?.freq && !t.repetition.passee ? t.repetition : null;
  const n = Math.max(1, r?.intervalle || 1);
  const suivante = r ? prochaineOccurrence(t) : null;
  const bloquees = a.taches.filter((x) => x.bloquee_par === t.id);
  const points = t.checklist ?? [];
  const faits = points.filter((x) => x.fait).length;
  const pct =
    t.temps_estime_min && t.temps_passe_min !== null && t.temps_passe_min !== undefined
      ? Math.round((t.temps_passe_min / t.temps_estime_min) * 100)
      : null;
  const auteur = t.cree_par ? nomMembre(t.cree_par) || "un ancien membre" : null;
  const repeter = (champ: Partial<RepetitionTache> | null) => sauver(patchRepetition(t, champ, aujourdhui));
  const lireTemps = (texte: string, colonne: "temps_estime_min" | "temps_passe_min", remettre: (s: string) => void) => {
    const m = lireDuree(texte);
    if (m === null && texte.trim()) return remettre(texteDuree(t[colonne]));
    if (m !== (t[colonne] ?? null)) sauver({ [colonne]: m });
    remettre(texteDuree(m));
  };
  const ajouterLabel = (texte: string) => {
    const resultat = ajouterEtiquette(t.etiquettes ?? [], texte);
    setEtiquette("");
    if (resultat) sauver({ etiquettes: resultat });
  };

  async function envoyer() {
    const texte = commentaire.trim();
    if (!texte || !entreprise) return;
    setCommentaire("");
    try {
      await commenterTache(entreprise.id, t.id, moi, texte);
    } catch (e) {
      setCommentaire(texte);
      toast(`Pas envoyé : ${message(e)}`);
    }
  }
  async function effacer(c: CommentaireTache) {
    if (!(await confirmer("Supprimer ce commentaire ?"))) return;
    try {
      await supprimerCommentaire(c.id);
    } catch (e) {
      toast(message(e));
    }
  }

  return (
    <Tiroir
      titre={label}
      onFermer={onFermer}
      actions={
        <MenuActions
          titre="Plus d'actions sur cette tâche"
          taille="petit"
          variante="discret"
          items={[
            {
              nom: "Supprimer la tâche",
              danger: true,
              action: () =>
                supprimerTaches(a, [t.id]).then(() => {
                  if (!a.taches.some((x) => x.id === t.id)) onFermer();
                }),
            },
          ]}
        />
      }
    >
      <div className={styles.tiroir}>
        <textarea
          className={styles.titreEdite}
          aria-label="Titre"
          rows={1}
          value={titre}
          onChange={(e) => setTitre(e.target.value.replace(/[\r\n]+/g, " "))}
          onBlur={() => {
            const v = titre.trim();
            if (v && v !== t.titre) sauver({ titre: v });
            else setTitre(t.titre);
          }}
        />
        <dl className={styles.proprietes}>
          <dt>Statut</dt>
          <dd>
            <select aria-label="Statut" value={ici} onChange={(e) => void changerColonne(a, t, e.target.value)}>
              {colonnes.map((c) => (
                <option key={c.id} value={c.id}>
                  {c.nom}
                </option>
              ))}
            </select>
          </dd>
          <dt>{multi ? "Assignés" : "Personne"}</dt>
          <dd>
            {multi ? (
              <span className={styles.details}>
                {assignesDe(t, multi).map((u, _, liste) => (
                  <span key={u} className={styles.etiquette}>
                    {nomMembre(u) || "Ancien membre"}{" "}
                    <button
                      type="button"
                      className={styles.retirer}
                      aria-label={`Retirer ${nomMembre(u) || "Ancien membre"}`}
                      onClick={() =>
                        sauver(
                          patchAssignes(
                            liste.filter((x) => x !== u),
                            true,
                          ),
                        )
                      }
                    >
                      ×
                    </button>
                  </span>
                ))}
                <MenuActions libelle="Assigner à" titre="Assigner à" taille="petit" items={menuAssigner(a, t, multi, moi, membres)} />
              </span>
            ) : (
              <select aria-label="Personne" value={t.assigne ?? ""} onChange={(e) => sauver({ assigne: e.target.value || null })}>
                <option value="">Personne</option>
                {membres.map((m) => (
                  <option key={m.user_id} value={m.user_id}>
                    {m.profils?.nom || "Ancien membre"}
                  </option>
                ))}
              </select>
            )}
          </dd>
          <dt>Échéance</dt>
          <dd>
            <input
              type="date"
              aria-label="Échéance"
              value={t.echeance ?? ""}
              onChange={(e) => sauver({ echeance: e.target.value || null })}
            />
            {estEnRetard(t, aujourdhui) && <span className={styles.rouge}> En retard</span>}
          </dd>
          <dt>Priorité</dt>
          <dd>
            <select aria-label="Priorité" value={t.priorite ?? "normale"} onChange={(e) => sauver({ priorite: e.target.value })}>
              {PRIORITES.map((p) => (
                <option key={p.id} value={p.id}>
                  {p.nom}
                </option>
              ))}
            </select>
          </dd>
          <dt>Se répète</dt>
          <dd className={styles.details}>
            {r && <span>{r.freq === "semaine" ? "Toutes les" : "Tous les"}</span>}
            {r && (
              <input
                aria-label="Intervalle"
                className={styles.intervalle}
                inputMode="numeric"
                defaultValue={String(n)}
                key={`${t.id}-${n}`}
                onChange={(e) => {
                  e.target.value = e.target.value.replace(/\D/g, "");
                }}
                onBlur={(e) => {
                  const v = intervalleSaisi(e.target.value);
                  e.target.value = String(v);
                  if (v !== n) repeter({ intervalle: v });
                }}
              />
            )}
            <select
              aria-label="Se répète"
              value={r?.freq ?? ""}
              onChange={(e) => repeter(e.target.value ? { freq: e.target.value as RepetitionTache["freq"] } : null)}
            >
              <option value="">Jamais</option>
              {FREQUENCES_TACHE.map((f) => (
                <option key={f.id} value={f.id}>
                  {r ? (n > 1 ? f.unites : f.unite) : f.nom}
                </option>
              ))}
            </select>
            {r && (
              <label>
                Jusqu'au{" "}
                <input
                  type="date"
                  aria-label="Jusqu'au"
                  min={t.echeance ?? undefined}
                  value={r.jusqua ?? ""}
                  onChange={(e) => repeter({ jusqua: e.target.value || null })}
                />
              </label>
            )}
            {r && <span className="doux">{suivante ? `Suivante le ${dateCourteJour(suivante)}` : "Dernière de la série"}</span>}
          </dd>
          <dt>Bloquée par</dt>
          <dd>
            <ChoixBloquant taches={a.taches} tache={t} onChoisir={(id) => sauver({ bloquee_par: id })} />
          </dd>
          {bloquees.length > 0 && (
            <>
              <dt>Elle bloque</dt>
              <dd className={styles.details}>
                {bloquees.map((x) => (
                  <button key={x.id} type="button" className="puce" onClick={() => ouvrir(x.id)}>
                    {x.titre}
                  </button>
                ))}
              </dd>
            </>
          )}
          <dt>Temps</dt>
          <dd className={styles.details}>
            <input
              aria-label="Temps prévu"
              placeholder="prévu"
              className={styles.duree}
              value={estime}
              onChange={(e) => setEstime(e.target.value)}
              onBlur={() => lireTemps(estime, "temps_estime_min", setEstime)}
            />
            <input
              aria-label="Temps passé"
              placeholder="passé"
              className={styles.duree}
              value={passe}
              onChange={(e) => setPasse(e.target.value)}
              onBlur={() => lireTemps(passe, "temps_passe_min", setPasse)}
            />
            {pct !== null && (
              <span
                className={`${styles.etiquette} ${(t.temps_passe_min ?? 0) > (t.temps_estime_min ?? 0) ? styles.etOrange : styles.etVert}`}
              >
                {pct} %
              </span>
            )}
          </dd>
          <dt>Étiquettes</dt>
          <dd className={styles.details}>
            {(t.etiquettes ?? []).map((e) => (
              <span key={e} className={styles.etiquette}>
                {e}{" "}
                <button
                  type="button"
                  aria-label={`Retirer ${e}`}
                  className={styles.retirer}
                  onClick={() => sauver({ etiquettes: (t.etiquettes ?? []).filter((x) => x !== e) })}
                >
                  ×
                </button>
              </span>
            ))}
            <span className={styles.saisieEtiquette}>
              <input
                aria-label="Nouvelle étiquette"
                placeholder="Ajouter…"
                value={etiquette}
                onFocus={() => setSuggestions(true)}
                onChange={(e) => {
                  if (e.target.value.endsWith(",")) ajouterLabel(e.target.value);
                  else setEtiquette(e.target.value);
                }}
                onKeyDown={(e) => {
                  if (e.key === "Enter") {
                    e.preventDefault();
                    ajouterLabel(etiquette);
                  }
                }}
                onBlur={() => {
                  setTimeout(() => setSuggestions(false), 150);
                  if (etiquette.trim()) ajouterLabel(etiquette);
                }}
              />
              {suggestions && suggestionsEtiquettes(etiquettes, t.etiquettes ?? [], etiquette).length > 0 && (
                <span className={styles.suggestions}>
                  {suggestionsEtiquettes(etiquettes, t.etiquettes ?? [], etiquette).map((e) => (
                    <button
                      key={e}
                      type="button"
                      onMouseDown={(ev) => {
                        ev.preventDefault();
                        ajouterLabel(e);
                      }}
                    >
                      {e}
                    </button>
                  ))}
                </span>
              )}
            </span>
          </dd>
        </dl>
        <h3>Description</h3>
        <textarea
          aria-label="Description"
          rows={4}
          value={note}
          onChange={(e) => setNote(e.target.value)}
          onBlur={() => {
            if (note !== (t.note ?? "")) sauver({ note });
          }}
        />
        <h3>
          Checklist{" "}
          {points.length > 0 && (
            <span className={faits === points.length ? styles.vert : "doux"}>
              {faits}/{points.length}
            </span>
          )}
        </h3>
        {points.length > 0 && (
          <span className={styles.avancement}>
            <span style={{ width: `${Math.round((faits / points.length) * 100)}%` }} />
          </span>
        )}
        <ul className={styles.checklist}>
          {points.map((x, i) => (
            <li key={i}>
              <label>
                <input
                  type="checkbox"
                  checked={x.fait}
                  onChange={() => sauver({ checklist: points.map((y, j) => (j === i ? { ...y, fait: !y.fait } : y)) })}
                />{" "}
                {x.texte}
              </label>
              <button
                type="button"
                aria-label={`Supprimer ${x.texte}`}
                className={styles.retirer}
                onClick={() => sauver({ checklist: points.filter((_, j) => j !== i) })}
              >
                ×
              </button>
            </li>
          ))}
        </ul>
        <input
          aria-label="Nouveau point"
          placeholder="+ Ajouter un point"
          value={point}
          onChange={(e) => setPoint(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === "Enter" && point.trim()) {
              sauver({ checklist: [...points, { texte: point.trim(), fait: false }] });
              setPoint("");
            }
          }}
        />
        <h3>Commentaires</h3>
        <ul className={styles.commentaires}>
          {commentaires.map((c) => (
            <li key={c.id}>
              <strong>{nomMembre(c.auteur) || "Ancien membre"}</strong> <span className="doux">{ilYa(c.created_at)}</span>
              {c.auteur === moi && (
                <button type="button" className={styles.retirer} aria-label="Supprimer ce commentaire" onClick={() => void effacer(c)}>
                  ×
                </button>
              )}
              <p>{c.texte}</p>
            </li>
          ))}
        </ul>
        <div className={styles.envoi}>
          <textarea
            aria-label="Nouveau commentaire"
            rows={2}
            placeholder="Écrire un commentaire…"
            value={commentaire}
            onChange={(e) => setCommentaire(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === "Enter" && !e.shiftKey) {
                e.preventDefault();
                void envoyer();
              }
            }}
          />
          <button type="button" className="bouton principal petit" disabled={!commentaire.trim()} onClick={() => void envoyer()}>
            Envoyer
          </button>
        </div>
        <p className={`doux ${styles.pied}`}>
          {auteur ? `Créée par ${auteur} le ${dateCourte(t.created_at)}` : `Créée le ${dateCourte(t.created_at)}`}
          {t.statut === "fait" && t.fait_le ? ` · terminée le ${dateCourte(t.fait_le)}` : ""}
        </p>
      </div>
    </Tiroir>
  );
}
