// The board view: one column per column of the scope's board, its cards drawn a slice at a time as
// it scrolls, cards dragged between and within columns, a quick entry at the foot of each undone
// column, and the column menu on a real board.
import { useMemo, useState, type DragEvent } from "react";
import type { ColonneTableau, Tache, TableauTaches } from "../../donnees/lignes";
import { classeComposee, Avatar, confirmer, MenuActions, toast, useContexte, useParPaquets } from "../../kit";
import { basculerFait, creerTache, deplacerTache, enregistrerColonnes, nouvelleColonneId } from "./ecritures";
import type { ProprietesVue } from "./ListeTaches";
import {
  assignesDe,
  colonneDeTache,
  compterParTache,
  couleurColonne,
  couleurEtiquette,
  dateCourteJour,
  deplacerColonne,
  estEnRetard,
  parOrdre,
  texteRepetition,
} from "./regles";
import styles from "./taches.module.css";

const TYPE_TACHE = "text/x-tache";
const TYPE_COLONNE = "text/x-colonne";

interface Marqueur {
  colonne: string;
  index: number;
}

function Carte({ p, t, nb }: { p: ProprietesVue; t: Tache; nb: number }) {
  const { membres } = useContexte();
  const bloqueur = t.bloquee_par ? p.atelier.taches.find((x) => x.id === t.bloquee_par && x.statut !== "fait") : undefined;
  const points = t.checklist ?? [];
  const assignes = assignesDe(t, p.multi);
  const profil = (id: string) => membres.find((m) => m.user_id === id)?.profils;
  return (
    <div className={styles.carte} draggable data-tache={t.id} onDragStart={(e) => e.dataTransfer.setData(TYPE_TACHE, t.id)}>
      {(t.etiquettes ?? []).length > 0 && (
        <div className={styles.details}>
          {(t.etiquettes ?? []).map((e) => (
            <span key={e} className={`${styles.etiquette} ${styles[classeComposee("et", couleurEtiquette(e) ?? "neutre")]}`}>
              {e}
            </span>
          ))}
        </div>
      )}
      <div className={styles.carteTete}>
        <input
          type="checkbox"
          aria-label={t.statut === "fait" ? "Remettre à faire" : "Marquer comme faite"}
          checked={t.statut === "fait"}
          onChange={() => void basculerFait(p.atelier, t, p.visibles)}
        />
        <button type="button" className={styles.titreTache} onClick={() => p.ouvrir(t)}>
          <strong>{t.titre}</strong>
        </button>
      </div>
      {t.note && t.statut !== "fait" && <p className={`doux ${styles.note}`}>{t.note}</p>}
      <div className={styles.details}>
        {t.priorite === "haute" && t.statut !== "fait" && <span className={`${styles.etiquette} ${styles.etRouge}`}>Urgent</span>}
        {t.priorite === "basse" && <span className="doux">Plus tard</span>}
        {t.echeance && <span className={estEnRetard(t) ? styles.rouge : "doux"}>{dateCourteJour(t.echeance)}</span>}
        {t.repetition?.freq && (
          <span title={texteRepetition(t.repetition)} aria-label="Se répète">
            ↻
          </span>
        )}
        {bloqueur && (
          <span className={styles.rouge} title={`Bloquée par « ${bloqueur.titre} »`}>
            Bloquée
          </span>
        )}
        {points.length > 0 && (
          <span className="doux">
            {points.filter((x) => x.fait).length}/{points.length}
          </span>
        )}
        {nb > 0 && <span className="doux">💬 {nb}</span>}
        <span className={styles.avatars}>
          {assignes.slice(0, 3).map((u) => (
            <Avatar key={u} nom={profil(u)?.nom || "Ancien membre"} couleur={profil(u)?.couleur} taille={22} />
          ))}
          {assignes.length > 3 && <span className="doux">+{assignes.length - 3}</span>}
        </span>
      </div>
    </div>
  );
}

// A column's cards, drawn a slice at a time, with the drop marker at its index among them.
function CartesColonne({ p, liste, marque, nb }: { p: ProprietesVue; liste: Tache[]; marque: number | null; nb: Map<string, number> }) {
  const { nombre, repere } = useParPaquets(liste.length);
  return (
    <>
      {liste.slice(0, nombre).map((t, j) => (
        <div key={t.id}>
          {marque === j && <div className={styles.marqueur} />}
          <Carte p={p} t={t} nb={nb.get(t.id) ?? 0} />
        </div>
      ))}
      {marque !== null && marque >= nombre && <div className={styles.marqueur} />}
      {nombre < liste.length && <div ref={repere} aria-hidden />}
    </>
  );
}

export function Kanban(p: ProprietesVue & { tableau?: TableauTaches; colonnes: ColonneTableau[] }) {
  const a = p.atelier;
  const general = !p.tableau;
  const [marqueur, setMarqueur] = useState<Marqueur | null>(null);
  const [saisies, setSaisies] = useState<Record<string, string>>({});
  const [nouvelle, setNouvelle] = useState<string | null>(null);
  const [renommee, setRenommee] = useState<string | null>(null);
  const [colonneCible, setColonneCible] = useState<string | null>(null);
  const nbCommentaires = useMemo(() => compterParTache(p.commentaires), [p.commentaires]);
  const parColonne = useMemo(() => {
    const groupes = new Map<string, Tache[]>();
    for (const t of p.visibles) {
      if (!(general ? !t.tableau_id || !a.tableaux.some((b) => b.id === t.tableau_id) : t.tableau_id === p.tableau?.id)) continue;
      const colonne = colonneDeTache(t, p.colonnes, general);
      const liste = groupes.get(colonne);
      if (liste) liste.push(t);
      else groupes.set(colonne, [t]);
    }
    for (const liste of groupes.values()) liste.sort(parOrdre);
    return groupes;
  }, [p.visibles, p.colonnes, p.tableau?.id, a.tableaux, general]);
  const cartes = (colonne: string) => parColonne.get(colonne) ?? [];
  // Every task of the board per column, done long ago included: a column holding any cannot be deleted.
  const toutesParColonne = useMemo(() => {
    const nombres = new Map<string, number>();
    if (general) return nombres;
    for (const t of a.taches) {
      if (t.tableau_id !== p.tableau?.id) continue;
      const colonne = colonneDeTache(t, p.colonnes, false);
      nombres.set(colonne, (nombres.get(colonne) ?? 0) + 1);
    }
    return nombres;
  }, [a.taches, p.colonnes, p.tableau?.id, general]);

  const survoler = (e: DragEvent<HTMLDivElement>, colonne: string) => {
    if (!e.dataTransfer.types.includes(TYPE_TACHE)) return;
    e.preventDefault();
    const autres = [...e.currentTarget.querySelectorAll<HTMLElement>("[data-tache]")];
    const index = autres.findIndex((c) => {
      const r = c.getBoundingClientRect();
      return r.top + r.height / 2 > e.clientY;
    });
    setMarqueur({ colonne, index: index < 0 ? autres.length : index });
  };
  const deposer = (e: DragEvent<HTMLDivElement>, colonne: string) => {
    const id = e.dataTransfer.getData(TYPE_TACHE);
    if (!id) return;
    e.preventDefault();
    const t = a.taches.find((x) => x.id === id);
    const index = marqueur?.colonne === colonne ? marqueur.index : undefined;
    setMarqueur(null);
    if (!t) return;
    const avant = cartes(colonne);
    const ici = avant.findIndex((x) => x.id === t.id);
    void deplacerTache(a, t, colonne, index !== undefined && ici >= 0 && ici < index ? index - 1 : index, p.visibles);
  };
  async function ajouter(colonne: string) {
    const titre = (saisies[colonne] ?? "").trim();
    if (!titre) return;
    setSaisies({ ...saisies, [colonne]: "" });
    const dans = cartes(colonne);
    try {
      await creerTache(a, {
        titre,
        colonne,
        tableauId: p.tableau?.id ?? null,
        ordre: (dans.length ? Math.max(...dans.map((t) => t.ordre)) : 0) + 1,
      });
    } catch (e) {
      setSaisies({ ...saisies, [colonne]: titre });
      toast(`Pas enregistré : ${e instanceof Error ? e.message : String(e)}`);
    }
  }
  const changer = (colonnes: ColonneTableau[]) => p.tableau && enregistrerColonnes(a, p.tableau, colonnes);
  const ajouterColonne = (nom: string) => {
    setNouvelle(null);
    if (!nom.trim() || !p.tableau) return;
    const cols = [...p.colonnes];
    const faite = cols.findIndex((c) => c.fait);
    cols.splice(faite < 0 ? cols.length : faite, 0, { id: nouvelleColonneId(), nom: nom.trim(), fait: false });
    void changer(cols);
  };
  const renommer = (c: ColonneTableau, nom: string) => {
    setRenommee(null);
    if (nom.trim() && nom.trim() !== c.nom) void changer(p.colonnes.map((x) => (x.id === c.id ? { ...x, nom: nom.trim() } : x)));
  };
  const survolerColonne = (e: DragEvent<HTMLElement>, colonne: string) => {
    if (general || !e.dataTransfer.types.includes(TYPE_COLONNE)) return;
    e.preventDefault();
    setColonneCible(colonne);
  };
  const deposerColonne = (e: DragEvent<HTMLElement>, index: number) => {
    const id = e.dataTransfer.getData(TYPE_COLONNE);
    setColonneCible(null);
    if (general || !id) return;
    e.preventDefault();
    const cols = deplacerColonne(p.colonnes, id, index);
    if (cols !== p.colonnes) void changer(cols);
  };
  const menuColonne = (c: ColonneTableau, i: number, n: number) => {
    const echanger = (j: number) => {
      const cols = [...p.colonnes];
      [cols[i], cols[j]] = [cols[j], cols[i]];
      void changer(cols);
    };
    return [
      { nom: "Renommer", action: () => setRenommee(c.id) },
      {
        nom: c.fait ? "Ne plus compter comme terminé" : "Marquer comme « Terminé »",
        action: () => changer(p.colonnes.map((x) => (x.id === c.id ? { ...x, fait: !x.fait } : x))),
      },
      { nom: "Déplacer à gauche", desactive: i === 0, action: () => echanger(i - 1) },
      { nom: "Déplacer à droite", desactive: i === p.colonnes.length - 1, action: () => echanger(i + 1) },
      {
        nom: "Supprimer la colonne",
        danger: true,
        desactive: n > 0 || p.colonnes.length === 1,
        aide: n > 0 ? "Vide-la d'abord" : undefined,
        action: async () => {
          if (await confirmer(`Supprimer la colonne « ${c.nom} » ?`)) void changer(p.colonnes.filter((x) => x.id !== c.id));
        },
      },
    ];
  };

  return (
    <div className={styles.kanban}>
      {p.colonnes.map((c, i) => {
        const liste = cartes(c.id);
        const toutes = toutesParColonne.get(c.id) ?? 0;
        return (
          <section
            key={c.id}
            className={colonneCible === c.id ? `${styles.colonne} ${styles.colonneCible}` : styles.colonne}
            aria-label={c.nom}
            onDragOver={(e) => survolerColonne(e, c.id)}
            onDrop={(e) => deposerColonne(e, i)}
          >
            <header
              className={`${styles.colonneTete} ${styles[classeComposee("ton", couleurColonne(p.colonnes, c))]}`}
              draggable={!general && renommee !== c.id}
              data-colonne={c.id}
              title={general ? undefined : "Glisse l'en-tête pour déplacer la colonne"}
              onDragStart={(e) => {
                if (general) return;
                e.dataTransfer.setData(TYPE_COLONNE, c.id);
                e.dataTransfer.effectAllowed = "move";
              }}
              onDragEnd={() => setColonneCible(null)}
            >
              {renommee === c.id ? (
                <input
                  autoFocus
                  defaultValue={c.nom}
                  aria-label="Nom de la colonne"
                  onBlur={(e) => renommer(c, e.target.value)}
                  onKeyDown={(e) => {
                    if (e.key === "Enter") renommer(c, e.currentTarget.value);
                    if (e.key === "Escape") setRenommee(null);
                  }}
                />
              ) : (
                <strong onDoubleClick={() => !general && setRenommee(c.id)}>{c.nom}</strong>
              )}
              {c.fait && !general && <span title="Les tâches de cette colonne comptent comme faites">✓</span>}
              <span className="doux">{liste.length}</span>
              {!general && <MenuActions titre={`Colonne ${c.nom}`} taille="petit" variante="discret" items={menuColonne(c, i, toutes)} />}
            </header>
            <div
              className={styles.cartes}
              onDragOver={(e) => survoler(e, c.id)}
              onDragLeave={() => setMarqueur(null)}
              onDrop={(e) => deposer(e, c.id)}
            >
              <CartesColonne p={p} liste={liste} marque={marqueur?.colonne === c.id ? marqueur.index : null} nb={nbCommentaires} />
              {liste.length === 0 && c.fait && <p className="doux">Glisse ici une tâche terminée</p>}
            </div>
            {!c.fait && (
              <input
                className={styles.saisieRapide}
                placeholder="+ Ajouter une tâche"
                aria-label={`Ajouter une tâche dans ${c.nom}`}
                value={saisies[c.id] ?? ""}
                onChange={(e) => setSaisies({ ...saisies, [c.id]: e.target.value })}
                onKeyDown={(e) => {
                  if (e.key === "Enter") void ajouter(c.id);
                  if (e.key === "Escape") setSaisies({ ...saisies, [c.id]: "" });
                }}
              />
            )}
          </section>
        );
      })}
      {!general &&
        (nouvelle === null ? (
          <button type="button" className={styles.ajouterColonne} onClick={() => setNouvelle("")}>
            + Ajouter une colonne
          </button>
        ) : (
          <input
            autoFocus
            className={styles.saisieRapide}
            placeholder="Nom de la colonne"
            aria-label="Nom de la colonne"
            value={nouvelle}
            onChange={(e) => setNouvelle(e.target.value)}
            onBlur={() => ajouterColonne(nouvelle)}
            onKeyDown={(e) => {
              if (e.key === "Enter") ajouterColonne(nouvelle);
              if (e.key === "Escape") setNouvelle(null);
            }}
          />
        ))}
    </div>
  );
}
