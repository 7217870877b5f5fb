// The week grid: seven day columns of appointment cards; a card dragged to another day moves there.
// A day of many appointments draws its first cards and a "+ n autres" that draws the others as the
// day scrolls; the days, customers and services are looked up once per change of the week's data.
import { useMemo, useRef, useState, type PointerEvent as EvenementPointeur, type ReactNode } from "react";
import {
  Bouton,
  decalerJourIso,
  heureParis,
  jourDeSemaineIso,
  jourParis,
  jourParmi,
  texteJourIso,
  useNomMembre,
  useParPaquets,
} from "../../kit";
import type { Contact, Produit } from "../../donnees/lignes";
import { jourRdv, statutRdv, type RendezVous } from "./agenda";
import { CLES_JOURS, estOuvert, teintePrestation, type Horaires } from "./prestations";
import styles from "./rdv.module.css";

const SEUIL_GLISSE = 5;
/** The cards a day draws before its "+ n autres", and each slice drawn after. */
export const CARTES_PAR_JOUR = 20;
const heure = (iso: string) => heureParis(new Date(iso));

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
  lundi: string;
  rdvs: RendezVous[];
  conflits: Set<string>;
  prestations: Produit[];
  contacts: Contact[];
  horaires: Horaires;
  couleur: string;
  onOuvrir: (r: RendezVous) => void;
  onAjouter: (jour: string) => void;
  onDeplacer: (r: RendezVous, jour: string) => void;
}) {
  const glisse = useRef<Glisse | null>(null);
  const [cible, setCible] = useState<number | null>(null);
  const jours = Array.from({ length: 7 }, (_, i) => decalerJourIso(lundi, i));
  const aujourdhui = jourParis();
  const parJour = useMemo(() => {
    const indexDuJour = jourParmi(jours);
    const parJour = jours.map((): RendezVous[] => []);
    for (const r of rdvs) parJour[indexDuJour(Date.parse(r.debut))]?.push(r);
    return parJour;
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [rdvs, lundi]);
  const clients = useMemo(() => new Map(contacts.map((c) => [c.id, c])), [contacts]);
  const services = useMemo(() => new Map(prestations.map((p) => [p.id, p])), [prestations]);

  const jourSous = (x: number, y: number): number | null => {
    const el = document.elementFromPoint(x, y)?.closest("[data-jour]");
    return el ? Number(el.getAttribute("data-jour")) : null;
  };
  // The card keeps the pointer from the press on: the release then reaches the grid wherever it
  // happens, even over another day's column or outside the window; the press selects no text.
  const appui = (e: EvenementPointeur, r: RendezVous) => {
    if (e.button !== 0) return;
    e.preventDefault();
    (e.currentTarget as HTMLElement).setPointerCapture?.(e.pointerId);
    glisse.current = { id: r.id, x: e.clientX, y: e.clientY, actif: false };
  };
  const mouvement = (e: EvenementPointeur) => {
    const g = glisse.current;
    if (!g) return;
    if (!g.actif && Math.hypot(e.clientX - g.x, e.clientY - g.y) > SEUIL_GLISSE) g.actif = true;
    if (g.actif) setCible(jourSous(e.clientX, e.clientY));
  };
  const abandon = () => {
    glisse.current = null;
    setCible(null);
  };
  const relache = (e: EvenementPointeur) => {
    const g = glisse.current;
    abandon();
    const r = g && rdvs.find((x) => x.id === g.id);
    if (!r) return;
    if (!g.actif) {
      onOuvrir(r);
      return;
    }
    const i = jourSous(e.clientX, e.clientY);
    if (i !== null && jours[i] !== jourRdv(r)) onDeplacer(r, jours[i]);
  };

  return (
    <div className={styles.semaine} onPointerMove={mouvement} onPointerUp={relache} onPointerCancel={abandon}>
      {jours.map((jour, i) => (
        <JourRdv
          key={jour}
          index={i}
          jour={jour}
          rdvs={parJour[i]}
          ouvert={estOuvert(horaires, CLES_JOURS[jourDeSemaineIso(jour)])}
          aujourdhui={jour === aujourdhui}
          cible={cible === i}
          carte={(r) => (
            <CarteRdv
              key={r.id}
              r={r}
              conflit={conflits.has(r.id)}
              client={r.contact_id ? clients.get(r.contact_id) : undefined}
              prestation={r.produit_id ? services.get(r.produit_id) : undefined}
              couleur={couleur}
              onAppui={appui}
              onOuvrir={onOuvrir}
            />
          )}
          onAjouter={onAjouter}
        />
      ))}
    </div>
  );
}

// One day's column: its header with the number of appointments not cancelled, its first cards, then
// on demand the others a slice at a time as it scrolls.
function JourRdv({
  index,
  jour,
  rdvs,
  ouvert,
  aujourdhui,
  cible,
  carte,
  onAjouter,
}: {
  index: number;
  jour: string;
  rdvs: RendezVous[];
  ouvert: boolean;
  aujourdhui: boolean;
  cible: boolean;
  carte: (r: RendezVous) => ReactNode;
  onAjouter: (jour: string) => void;
}) {
  const [tout, setTout] = useState(false);
  const { nombre, repere } = useParPaquets(rdvs.length, CARTES_PAR_JOUR);
  const montres = tout ? nombre : Math.min(CARTES_PAR_JOUR, rdvs.length);
  const reste = rdvs.length - montres;
  const nonAnnules = rdvs.filter((r) => r.statut !== "annule").length;
  const classes = [styles.colonne, !ouvert && styles.colonneFermee, aujourdhui && styles.aujourdhui, cible && styles.colonneCible];
  return (
    <div
      data-jour={index}
      className={classes.filter(Boolean).join(" ")}
      onDoubleClick={(e) => e.target === e.currentTarget && ouvert && onAjouter(jour)}
    >
      <div className={styles.teteJour}>
        <span>
          {texteJourIso(jour, { weekday: "short" })} {Number(jour.slice(8))}
        </span>
        {nonAnnules > 0 && <span className={styles.doux}>{nonAnnules}</span>}
      </div>
      {rdvs.slice(0, montres).map(carte)}
      {reste > 0 &&
        (tout ? (
          <div ref={repere} aria-hidden />
        ) : (
          <button type="button" className={styles.autres} onClick={() => setTout(true)}>
            + {reste} autre{reste > 1 ? "s" : ""}
          </button>
        ))}
      {rdvs.length === 0 && <span className={styles.vide}>{ouvert ? "Libre" : "Fermé"}</span>}
      {ouvert && (
        <Bouton variante="discret" taille="petit" icone="plus" onClick={() => onAjouter(jour)}>
          Ajouter
        </Bouton>
      )}
    </div>
  );
}

function CarteRdv({
  r,
  conflit,
  client,
  prestation,
  couleur,
  onAppui,
  onOuvrir,
}: {
  r: RendezVous;
  conflit: boolean;
  client: Contact | undefined;
  prestation: Produit | undefined;
  couleur: string;
  onAppui: (e: EvenementPointeur, r: RendezVous) => void;
  onOuvrir: (r: RendezVous) => void;
}) {
  const nomMembre = useNomMembre();
  const st = statutRdv(r);
  const sous = [client ? (prestation?.nom ?? r.titre) : prestation?.nom, r.assigne ? nomMembre(r.assigne) : ""].filter(Boolean).join(" · ");
  const titre =
    `${heure(r.debut)} · ${client?.nom ?? r.titre} · ` +
    `${st.nom}${conflit ? " · chevauche un autre rendez-vous" : ""} — glisse pour changer de jour`;
  return (
    <div
      role="button"
      tabIndex={0}
      title={titre}
      data-rdv={r.id}
      className={`${styles.carte} ${r.statut === "annule" ? styles.carteAnnulee : ""}`}
      style={{ borderLeftColor: teintePrestation(prestation, couleur) }}
      onPointerDown={(e) => onAppui(e, r)}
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
}
