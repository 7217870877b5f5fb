// The list view: a quick entry on top, one row per task with its menus in place (drawn a slice at a
// time as the page scrolls), a selection bar for bulk changes, and the count of tasks and late ones
// at the foot.
import { useMemo, useState } from "react";
import type { CommentaireTache, Tache, TableauTaches } from "../../donnees/lignes";
import { classeComposee, Icone, jourIso, MenuActions, toast, useContexte, useNomMembre, useParPaquets } from "../../kit";
import {
  assignerEnMasse,
  basculerFait,
  changerColonne,
  creerTache,
  dupliquer,
  enregistrerTache,
  patchAssignes,
  statutEnMasse,
  supprimerTaches,
  type Atelier,
} from "./ecritures";
import {
  assignesDe,
  colonneDeTache,
  colonnesDe,
  compterParTache,
  couleurColonne,
  couleurEtiquette,
  estEnRetard,
  jourDans,
  MODELES_TACHES,
  pourcentageAvancement,
  PRIORITES,
  STATUTS,
  texteDuree,
  texteRepetition,
  trierListe,
  type Filtres,
} from "./regles";
import styles from "./taches.module.css";

export interface ProprietesVue {
  atelier: Atelier;
  visibles: Tache[];
  multi: boolean;
  moi: string | undefined;
  labelDe: (t: Tache) => string;
  tousLesTableaux: boolean;
  ouvrir: (t: Tache) => void;
  commentaires: CommentaireTache[];
}

const s = (n: number) => (n > 1 ? "s" : "");
const COLONNES_LISTE: [string, string][] = [
  ["titre", "Tâche"],
  ["echeance", "Échéance"],
  ["statut", "Statut"],
  ["priorite", "Priorité"],
  ["avancement", "Avancement"],
  ["", "Assignés"],
];

export function menuAssigner(
  a: Atelier,
  t: Tache,
  multi: boolean,
  moi: string | undefined,
  membres: ReturnType<typeof useContexte>["membres"],
) {
  const actuels = assignesDe(t, multi);
  const basculer = (id: string) => {
    if (multi)
      return enregistrerTache(a, t, patchAssignes(actuels.includes(id) ? actuels.filter((x) => x !== id) : [...actuels, id], true));
    return enregistrerTache(a, t, patchAssignes(t.assigne === id ? [] : [id], false));
  };
  return [
    ...membres.map((m) => ({
      nom: `${m.profils?.nom || "Ancien membre"}${m.user_id === moi ? " (moi)" : ""}`,
      actif: actuels.includes(m.user_id),
      action: () => basculer(m.user_id),
    })),
    "-" as const,
    { nom: "Retirer tout le monde", action: () => enregistrerTache(a, t, patchAssignes([], multi)) },
  ];
}

export function PastilleStatut({ a, t }: { a: Atelier; t: Tache }) {
  const { colonnes, general } = colonnesDe(t, a.tableaux);
  const ici = colonneDeTache(t, colonnes, general);
  const colonne = colonnes.find((c) => c.id === ici);
  return (
    <MenuActions
      libelle={colonne?.nom ?? "À faire"}
      titre="Statut"
      taille="petit"
      classeBouton={`${styles.pastille} ${styles[classeComposee("ton", couleurColonne(colonnes, colonne))]}`}
      items={colonnes.map((c) => ({ nom: c.nom, actif: c.id === ici, action: () => changerColonne(a, t, c.id) }))}
    />
  );
}

function Ligne({
  p,
  t,
  choisie,
  choisir,
  nb,
}: {
  p: ProprietesVue & { tableau?: TableauTaches };
  t: Tache;
  choisie: boolean;
  choisir: () => void;
  nb: number;
}) {
  const { membres } = useContexte();
  const nomMembre = useNomMembre();
  const a = p.atelier;
  const retard = estEnRetard(t);
  const bloqueur = t.bloquee_par ? a.taches.find((x) => x.id === t.bloquee_par && x.statut !== "fait") : undefined;
  const etiquettes = t.etiquettes ?? [];
  const assignes = assignesDe(t, p.multi);
  const priorite = PRIORITES.find((x) => x.id === (t.priorite ?? "normale")) ?? PRIORITES[1];
  return (
    <tr className={t.statut === "fait" ? styles.faite : undefined}>
      <td className={styles.caseChoix}>
        <input type="checkbox" aria-label="Sélectionner" checked={choisie} onChange={choisir} />
      </td>
      <td>
        <div className={styles.cellTitre}>
          <input
            type="checkbox"
            aria-label={t.statut === "fait" ? "Remettre à faire" : "Marquer comme faite"}
            checked={t.statut === "fait"}
            onChange={() => void basculerFait(a, t, p.visibles)}
          />
          <button type="button" className={styles.titreTache} onClick={() => p.ouvrir(t)}>
            <strong>{t.titre}</strong>
            <span className={styles.details}>
              {t.repetition?.freq && (
                <span title={texteRepetition(t.repetition)} aria-label="Se répète">
                  ↻
                </span>
              )}
              {bloqueur && <span className="doux">Attend « {bloqueur.titre} »</span>}
              {p.tousLesTableaux && <span className="doux">{p.labelDe(t)}</span>}
              {etiquettes.slice(0, 2).map((e) => (
                <span key={e} className={`${styles.etiquette} ${styles[classeComposee("et", couleurEtiquette(e) ?? "neutre")]}`}>
                  {e}
                </span>
              ))}
              {etiquettes.length > 2 && <span className="doux">+{etiquettes.length - 2}</span>}
              {nb > 0 && (
                <span className="doux">
                  <Icone nom="bulle" taille={12} /> {nb}
                </span>
              )}
              {t.temps_estime_min || t.temps_passe_min ? (
                <span className="doux">
                  {texteDuree(t.temps_passe_min ?? 0)} / {texteDuree(t.temps_estime_min ?? 0)}
                </span>
              ) : null}
            </span>
          </button>
        </div>
      </td>
      <td>
        <input
          type="date"
          className={retard ? `${styles.date} ${styles.rouge}` : styles.date}
          aria-label={t.echeance ? "Échéance" : "Choisir une date"}
          value={t.echeance ?? ""}
          onChange={(e) => void enregistrerTache(a, t, { echeance: e.target.value || null })}
        />
      </td>
      <td>
        <PastilleStatut a={a} t={t} />
      </td>
      <td>
        <MenuActions
          libelle={priorite.nom}
          titre={`Priorité ${priorite.nom.toLowerCase()}`}
          taille="petit"
          variante="discret"
          items={PRIORITES.map((x) => ({
            nom: x.nom,
            actif: x.id === priorite.id,
            action: () => enregistrerTache(a, t, { priorite: x.id }),
          }))}
        />
      </td>
      <td className={styles.nonCoupe}>
        <span className={styles.avancement}>
          <span style={{ width: `${pourcentageAvancement(t)}%` }} />
        </span>{" "}
        {pourcentageAvancement(t)} %
      </td>
      <td>
        <MenuActions
          libelle={assignes.length ? assignes.map((u) => nomMembre(u) || "Ancien membre").join(", ") : "Personne"}
          taille="petit"
          variante="discret"
          titre={p.multi ? "Assigner à" : "Assigner à une personne"}
          items={menuAssigner(a, t, p.multi, p.moi, membres)}
        />
      </td>
      <td>
        <MenuActions
          titre="Plus d'actions sur cette tâche"
          taille="petit"
          variante="discret"
          items={[
            { nom: "Ouvrir", action: () => p.ouvrir(t) },
            { nom: t.statut === "fait" ? "Remettre à faire" : "Marquer comme faite", action: () => basculerFait(a, t, p.visibles) },
            { nom: "Dupliquer", action: () => dupliquer(a, t) },
            { nom: "Supprimer", danger: true, action: () => supprimerTaches(a, [t.id]) },
          ]}
        />
      </td>
    </tr>
  );
}

export function ListeTaches(
  p: ProprietesVue & {
    tableau?: TableauTaches;
    tri: string;
    croissant: boolean;
    choisirTri: (id: string) => void;
    filtres: Filtres;
    charge: boolean;
    aucuneTache: boolean;
  },
) {
  const { membres } = useContexte();
  const a = p.atelier;
  const [saisie, setSaisie] = useState("");
  const [choix, setChoix] = useState<string[]>([]);
  const rangColonne = (t: Tache) => {
    const { colonnes, general } = colonnesDe(t, a.tableaux);
    return colonnes.findIndex((c) => c.id === colonneDeTache(t, colonnes, general));
  };
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const lignes = useMemo(() => trierListe(p.visibles, p.tri, p.croissant, rangColonne), [p.visibles, p.tri, p.croissant, a.tableaux]);
  const presentes = new Set(lignes.map((t) => t.id));
  const choisies = choix.filter((id) => presentes.has(id));
  const enRetard = lignes.filter((t) => estEnRetard(t)).length;
  const nbCommentaires = useMemo(() => compterParTache(p.commentaires), [p.commentaires]);
  const { nombre, repere } = useParPaquets(lignes.length);

  async function ajouterRapide() {
    const titre = saisie.trim();
    if (!titre) return;
    setSaisie("");
    const min = a.taches.length ? Math.min(...a.taches.map((t) => t.ordre)) : 1;
    const journee = p.filtres.filtre === "journee";
    try {
      await creerTache(a, {
        titre,
        ordre: min - 1,
        tableauId: p.tableau?.id ?? null,
        colonne: p.tableau ? p.tableau.colonnes[0]?.id : "a_faire",
        echeance: journee ? jourIso() : null,
        assigne: journee ? (p.moi ?? null) : null,
      });
    } catch (e) {
      setSaisie(titre);
      toast(`Pas enregistré : ${e instanceof Error ? e.message : String(e)}`);
    }
  }
  async function modele(m: (typeof MODELES_TACHES)[number]) {
    const min = a.taches.length ? Math.min(...a.taches.map((t) => t.ordre)) : 1;
    try {
      await creerTache(a, {
        titre: m.titre,
        ordre: min - 1,
        assigne: p.moi ?? null,
        echeance: jourDans(m.jours),
        priorite: m.priorite,
        freq: m.freq,
        colonne: "a_faire",
      });
    } catch (e) {
      toast(`Pas enregistré : ${e instanceof Error ? e.message : String(e)}`);
    }
  }

  if (p.aucuneTache) {
    return (
      <div className={styles.videListe}>
        <strong>Commence ta liste</strong>
        <span className="doux">Ajoute une tâche, ou pars d'un de ces modèles qui reviennent tout seuls :</span>
        <div className={styles.modeles}>
          {MODELES_TACHES.map((m) => (
            <button key={m.titre} type="button" className="puce" onClick={() => void modele(m)}>
              {m.titre}
            </button>
          ))}
        </div>
        <input
          className={styles.saisieRapide}
          placeholder="Ajouter une tâche…"
          aria-label="Ajouter une tâche"
          value={saisie}
          onChange={(e) => setSaisie(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === "Enter") void ajouterRapide();
            if (e.key === "Escape") setSaisie("");
          }}
        />
      </div>
    );
  }
  const filtreActif = p.filtres.filtre !== "toutes" || !!p.filtres.personne || !!p.filtres.etiquette || !!p.filtres.recherche.trim();
  const vide =
    p.filtres.filtre === "journee" ? "Rien pour aujourd'hui" : filtreActif ? "Aucune tâche avec ces filtres" : "Aucune tâche ici";
  return (
    <div className={styles.liste}>
      <input
        className={styles.saisieRapide}
        placeholder="Ajouter une tâche… (Entrée)"
        aria-label="Ajouter une tâche"
        value={saisie}
        onChange={(e) => setSaisie(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === "Enter") void ajouterRapide();
          if (e.key === "Escape") setSaisie("");
        }}
      />
      {choisies.length > 0 && (
        <div className={`tableau-selection ${styles.selection}`}>
          <strong>
            {choisies.length} sélectionnée{s(choisies.length)}
          </strong>
          <MenuActions
            libelle="Statut"
            titre="Statut de la sélection"
            taille="petit"
            items={STATUTS.map((x) => ({ nom: x.nom, action: () => statutEnMasse(a, choisies, x.id, x.nom) }))}
          />
          <MenuActions
            libelle="Assigner"
            titre="Confier la sélection à"
            taille="petit"
            items={[
              ...membres.map((m) => ({
                nom: m.profils?.nom || "Ancien membre",
                action: () => assignerEnMasse(a, choisies, m.user_id, m.profils?.nom || "Ancien membre", p.multi),
              })),
              { nom: "Personne", action: () => assignerEnMasse(a, choisies, null, "", p.multi) },
            ]}
          />
          <MenuActions
            libelle="Priorité"
            titre="Priorité de la sélection"
            taille="petit"
            items={PRIORITES.map((x) => ({
              nom: x.nom,
              action: async () => {
                for (const t of a.taches.filter((y) => choisies.includes(y.id))) await enregistrerTache(a, t, { priorite: x.id });
              },
            }))}
          />
          <button type="button" className="bouton petit danger" onClick={() => void supprimerTaches(a, choisies).then(() => setChoix([]))}>
            Supprimer
          </button>
          <button type="button" className="bouton petit discret" onClick={() => setChoix([])}>
            Tout désélectionner
          </button>
        </div>
      )}
      {lignes.length === 0 ? (
        <div className={styles.videListe}>
          <strong>{p.charge ? vide : "Chargement…"}</strong>
        </div>
      ) : (
        <table className={styles.table}>
          <thead>
            <tr>
              <th className={styles.caseChoix}>
                <input
                  type="checkbox"
                  aria-label="Tout sélectionner"
                  checked={choisies.length === lignes.length}
                  onChange={() => setChoix(choisies.length === lignes.length ? [] : lignes.map((t) => t.id))}
                />
              </th>
              {COLONNES_LISTE.map(([id, nom]) => (
                <th key={nom} className={id ? styles.triable : undefined} onClick={id ? () => p.choisirTri(id) : undefined}>
                  {nom}
                  {p.tri === id ? (p.croissant ? " ↑" : " ↓") : ""}
                </th>
              ))}
              <th />
            </tr>
          </thead>
          <tbody>
            {lignes.slice(0, nombre).map((t) => (
              <Ligne
                key={t.id}
                p={p}
                t={t}
                nb={nbCommentaires.get(t.id) ?? 0}
                choisie={choisies.includes(t.id)}
                choisir={() => setChoix(choisies.includes(t.id) ? choisies.filter((x) => x !== t.id) : [...choisies, t.id])}
              />
            ))}
            {nombre < lignes.length && (
              <tr ref={repere} aria-hidden>
                <td colSpan={COLONNES_LISTE.length + 2} />
              </tr>
            )}
          </tbody>
        </table>
      )}
      <p className={`doux ${styles.pied}`}>
        {lignes.length} tâche{s(lignes.length)}
        {enRetard ? ` · ${enRetard} en retard` : ""}
      </p>
    </div>
  );
}
