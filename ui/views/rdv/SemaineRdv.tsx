// The week grid: seven day columns of appointment cards; a card dragged to another day moves there.
import { useRef, useState, type PointerEvent as EvenementPointeur } from "react";
import { Bouton, useNomMembre } from "../../kit";
import type { Contact, Produit } from "../../donnees/lignes";
import { jourSuivant, statutRdv, type RendezVous } from "./agenda";
import { CLES_JOURS, estOuvert, teintePrestation, type Horaires } from "./prestations";
import styles from "./rdv.module.css";

const kSeuilGlisse = 5;
const heure = (iso: string) => new Date(iso).toLocaleTimeString("fr-FR", { hour: "2-digit", minute: "2-digit" });
const memeJour = (a: Date, b: Date) => a.toDateString() === b.toDateString();

interface Glisse {
  id: string;
  x: number;
  y: number;
  actif: boolean;
}

export function SemaineRdv({
  lundi,
  rdvs,
  conflits,
  prestations,
  contacts,
  horaires,
  couleur,
  onOuvrir,
  onAjouter,
  onDeplacer,
}: {
  lundi: Date;
  rdvs: RendezVous[];
  conflits: Set<string>;
  prestations: Produit[];
  contacts: Contact[];
  horaires: Horaires;
  couleur: string;
  onOuvrir: (r: RendezVous) => void;
  onAjouter: (jour: Date) => void;
  onDeplacer: (r: RendezVous, jour: Date) => void;
}) {
  const nomMembre = useNomMembre();
  const glisse = useRef<Glisse | null>(null);
  const [cible, setCible] = useState<number | null>(null);
  const jours = Array.from({ length: 7 }, (_, i) => jourSuivant(lundi, i));
  const aujourdhui = new Date();

  const jourSous = (x: number, y: number): number | null => {
    const el = document.elementFromPoint(x, y)?.closest("[data-jour]");
    return el ? Number(el.getAttribute("data-jour")) : null;
  };
  const appui = (e: EvenementPointeur, r: RendezVous) => {
    if (e.button !== 0) return;
    glisse.current = { id: r.id, x: e.clientX, y: e.clientY, actif: false };
  };
  const mouvement = (e: EvenementPointeur) => {
    const g = glisse.current;
    if (!g) return;
    if (!g.actif && Math.hypot(e.clientX - g.x, e.clientY - g.y) > kSeuilGlisse) g.actif = true;
    if (g.actif) setCible(jourSous(e.clientX, e.clientY));
  };
  const relache = (e: EvenementPointeur, r: RendezVous) => {
    const g = glisse.current;
    glisse.current = null;
    setCible(null);
    if (!g?.actif) {
      onOuvrir(r);
      return;
    }
    const i = jourSous(e.clientX, e.clientY);
    if (i !== null && !memeJour(jours[i], new Date(r.debut))) onDeplacer(r, jours[i]);
  };

  return (
    <div
      className={styles.semaine}
      onPointerMove={mouvement}
      onPointerLeave={() => {
        glisse.current = null;
        setCible(null);
      }}
    >
      {jours.map((jour, i) => {
        const ouvert = estOuvert(horaires, CLES_JOURS[jour.getDay()]);
        const duJour = rdvs.filter((r) => memeJour(new Date(r.debut), jour));
        const nonAnnules = duJour.filter((r) => r.statut !== "annule").length;
        const classes = [
          styles.colonne,
          !ouvert && styles.colonneFermee,
          memeJour(jour, aujourdhui) && styles.aujourdhui,
          cible === i && styles.colonneCible,
        ];
        return (
          <div
            key={i}
            data-jour={i}
            className={classes.filter(Boolean).join(" ")}
            onDoubleClick={(e) => e.target === e.currentTarget && ouvert && onAjouter(jour)}
          >
            <div className={styles.teteJour}>
              <span>
                {jour.toLocaleDateString("fr-FR", { weekday: "short" })} {jour.getDate()}
              </span>
              {nonAnnules > 0 && <span className={styles.doux}>{nonAnnules}</span>}
            </div>
            {duJour.map((r) => {
              const p = prestations.find((x) => x.id === r.produit_id);
              const client = contacts.find((c) => c.id === r.contact_id);
              const st = statutRdv(r);
              const conflit = conflits.has(r.id);
              const sous = [client ? (p?.nom ?? r.titre) : p?.nom, r.assigne ? nomMembre(r.assigne) : ""].filter(Boolean).join(" · ");
              const titre = `${heure(r.debut)} · ${client?.nom ?? r.titre} · ${st.nom}${conflit ? " · chevauche un autre rendez-vous" : ""} — glisse pour changer de jour`;
              return (
                <div
                  key={r.id}
                  role="button"
                  tabIndex={0}
                  title={titre}
                  data-rdv={r.id}
                  className={`${styles.carte} ${r.statut === "annule" ? styles.carteAnnulee : ""}`}
                  style={{ borderLeftColor: teintePrestation(p, couleur) }}
                  onPointerDown={(e) => appui(e, r)}
                  onPointerUp={(e) => relache(e, r)}
                  onKeyDown={(e) => e.key === "Enter" && onOuvrir(r)}
                >
                  <strong>
                    {heure(r.debut)} {r.statut === "a_confirmer" ? "· À confirmer" : st.id !== "prevu" ? `· ${st.nom}` : ""}
                  </strong>
                  <span>{client?.nom ?? r.titre}</span>
                  {sous && <span className={styles.doux}>{sous}</span>}
                  {conflit && <span className={styles.chevauche}>Chevauche</span>}
                </div>
              );
            })}
            {duJour.length === 0 && <span className={styles.vide}>{ouvert ? "Libre" : "Fermé"}</span>}
            {ouvert && (
              <Bouton variante="discret" taille="petit" icone="plus" onClick={() => onAjouter(jour)}>
                Ajouter
              </Bouton>
            )}
          </div>
        );
      })}
    </div>
  );
}
