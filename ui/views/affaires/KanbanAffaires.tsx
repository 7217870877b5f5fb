// The board: one column per stage, cards dragged between them; the won and lost columns keep the
// last 60 days. A card dropped between two others takes the middle of their orders; while it is
// dragged it stays in its place, dimmed, and comes back whole when the drag ends anywhere else.
import { useRef, useState, type DragEvent } from "react";
import { Avatar, dateCourte, formaterEuros, Icone, jourIso, useContexte } from "../../kit";
import {
  actionEnRetard,
  dansColonne,
  estOuverte,
  JOURS_FIN,
  montantDe,
  nomClient,
  ordreEntre,
  trierCartes,
  type ClientAffaire,
  type Etape,
} from "./affaires";
import styles from "./affaires.module.css";
import type { Affaire, IdEtape } from "../../donnees/lignes";

export interface ProprietesKanban {
  affaires: Affaire[];
  etapes: Etape[];
  clients: Map<string, ClientAffaire>;
  onOuvrir: (a: Affaire) => void;
  onDeposer: (a: Affaire, etape: IdEtape, ordre: number) => void;
  onAjouter: (etape: IdEtape) => void;
}

const VIDES: Partial<Record<IdEtape, string>> = { perdu: "Glisse ici une affaire perdue", gagne: "Glisse ici une affaire signée" };

function CarteAffaire({
  a,
  client,
  glissee,
  onOuvrir,
  onDebut,
  onFin,
}: {
  a: Affaire;
  client: ClientAffaire | undefined;
  glissee: boolean;
  onOuvrir: () => void;
  onDebut: (e: DragEvent) => void;
  onFin: () => void;
}) {
  const { membres } = useContexte();
  const responsable = membres.find((m) => m.user_id === a.responsable)?.profils;
  const retard = actionEnRetard(a, jourIso());
  return (
    <button
      type="button"
      className={glissee ? `${styles.carte} ${styles.carteGlissee}` : styles.carte}
      draggable
      onDragStart={onDebut}
      onDragEnd={onFin}
      onClick={onOuvrir}
      data-affaire={a.id}
    >
      <strong>{a.titre}</strong>
      {client && <span className="doux">{nomClient(client)}</span>}
      <span className={styles.carteBas}>
        <span>{formaterEuros(montantDe(a))}</span>
        {estOuverte(a) && <span className="doux">{a.probabilite} %</span>}
        {estOuverte(a) && a.prochaine_date && (
          <span className={retard ? "ton-rouge" : "doux"} title={a.prochaine_action || undefined}>
            <Icone nom="horloge" /> {dateCourte(a.prochaine_date)}
          </span>
        )}
        {a.devis_id && <Icone nom="compta" />}
        {responsable && <Avatar nom={responsable.nom} couleur={responsable.couleur} taille={20} />}
      </span>
      {a.etape === "perdu" && a.motif_perte && <span className="doux">{a.motif_perte}</span>}
    </button>
  );
}

export function KanbanAffaires({ affaires, etapes, clients, onOuvrir, onDeposer, onAjouter }: ProprietesKanban) {
  const [glisse, setGlisse] = useState<string | null>(null);
  const [cible, setCible] = useState<{ etape: IdEtape; index: number } | null>(null);
  const colonnes = useRef(new Map<IdEtape, HTMLDivElement>());
  const maintenant = new Date();

  const cartesDe = (etape: IdEtape) => trierCartes(affaires.filter((a) => a.etape === etape && dansColonne(a, maintenant)));

  function indexSous(etape: IdEtape, y: number): number {
    const zone = colonnes.current.get(etape);
    if (!zone) return 0;
    const autres = [...zone.querySelectorAll<HTMLElement>("[data-affaire]")].filter((el) => el.dataset.affaire !== glisse);
    return autres.filter((el) => {
      const r = el.getBoundingClientRect();
      return r.top + r.height / 2 < y;
    }).length;
  }

  function finir() {
    setGlisse(null);
    setCible(null);
  }

  function deposer(etape: IdEtape, y: number) {
    const a = affaires.find((x) => x.id === glisse);
    finir();
    if (!a) return;
    const autres = cartesDe(etape).filter((x) => x.id !== a.id);
    const index = indexSous(etape, y);
    const ordre = ordreEntre(autres[index - 1]?.ordre, autres[index]?.ordre, Number(a.ordre) || 0);
    onDeposer(a, etape, ordre);
  }

  return (
    <div className={styles.tableau}>
      {etapes.map((etape) => {
        const cartes = cartesDe(etape.id);
        const autres = cartes.filter((a) => a.id !== glisse);
        const fin = etape.id === "gagne" || etape.id === "perdu";
        const total = cartes.reduce((s, a) => s + montantDe(a), 0);
        const marque = cible?.etape === etape.id ? cible.index : -1;
        return (
          <section
            key={etape.id}
            className={`${styles.colonne}${cible?.etape === etape.id ? ` ${styles.survolee}` : ""}`}
            aria-label={etape.nom}
            onDragOver={(e) => {
              e.preventDefault();
              setCible({ etape: etape.id, index: indexSous(etape.id, e.clientY) });
            }}
            onDragLeave={() => setCible((c) => (c?.etape === etape.id ? null : c))}
            onDrop={(e) => {
              e.preventDefault();
              deposer(etape.id, e.clientY);
            }}
          >
            <header className={styles.colonneTete}>
              <strong>
                {etape.id === "gagne" && <Icone nom="check" />} {etape.nom}
              </strong>
              <span className="doux">
                {cartes.length} · {formaterEuros(total)} · {fin ? `${JOURS_FIN} derniers jours` : `${etape.proba} %`}
              </span>
              {etape.id === "gagne" && <span className="doux">Affaires signées</span>}
            </header>
            <div
              className={styles.cartes}
              ref={(el) => {
                if (el) colonnes.current.set(etape.id, el);
              }}
            >
              {cartes.map((a) => {
                const i = a.id === glisse ? -1 : autres.indexOf(a);
                return (
                  <div key={a.id}>
                    {i >= 0 && marque === i && <div className={styles.marque} />}
                    <CarteAffaire
                      a={a}
                      client={a.contact_id ? clients.get(a.contact_id) : undefined}
                      glissee={a.id === glisse}
                      onOuvrir={() => onOuvrir(a)}
                      onDebut={(e) => {
                        e.dataTransfer.effectAllowed = "move";
                        e.dataTransfer.setData("text/plain", a.id);
                        setGlisse(a.id);
                      }}
                      onFin={finir}
                    />
                  </div>
                );
              })}
              {marque >= autres.length && <div className={styles.marque} />}
              {cartes.length === 0 && <p className={`doux ${styles.colonneVide}`}>{VIDES[etape.id] ?? "Rien à cette étape"}</p>}
            </div>
            {!fin && (
              <button type="button" className={styles.ajouter} onClick={() => onAjouter(etape.id)}>
                + Ajouter une affaire
              </button>
            )}
          </section>
        );
      })}
    </div>
  );
}
