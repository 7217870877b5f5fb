// The middle column of the mails page: search, refresh, filters, the rows and the paging footer.
import { Bouton, Icone } from "../../kit";
import type { ContactsParAdresse } from "./contacts";
import { contactDe } from "./contacts";
import { dateLigne, piedListe, type Filtre, type MailListe } from "./logique";
import styles from "./mails.module.css";

export interface ProprietesListe {
  toutes: boolean;
  messages: MailListe[];
  total: number;
  page: number;
  saisie: string;
  recherche: string;
  filtre: Filtre;
  erreur: string | null;
  charge: boolean;
  occupe: boolean;
  envoyes: boolean;
  parAdresse: ContactsParAdresse;
  maintenant: number;
  adresseDe: (cle: string) => string;
  ouvert: { cle: string; dossier: string; uid: number } | null;
  setSaisie: (texte: string) => void;
  chercher: () => void;
  effacer: () => void;
  actualiser: () => void;
  setFiltre: (f: Filtre) => void;
  setPage: (p: number) => void;
  ouvrir: (m: MailListe) => void;
}

const FILTRES: [Filtre, string][] = [
  ["tous", "Tous"],
  ["non_lus", "Non lus"],
  ["clients", "Clients"],
];

export function ListeMails(p: ProprietesListe) {
  const client = (m: MailListe) => contactDe(p.parAdresse, m.de) !== null;
  const garde: Record<Filtre, (m: MailListe) => boolean> = { tous: () => true, non_lus: (m) => !m.lu, clients: client };
  const affiches = p.messages.filter(garde[p.filtre]);
  const pied = piedListe({
    pagine: !p.toutes,
    total: p.total,
    page: p.page,
    affiches: affiches.length,
    charges: p.messages.length,
    filtre: p.filtre,
  });

  let corps;
  if (!p.charge && p.occupe) corps = <p className={styles.videListe}>Chargement…</p>;
  else if (affiches.length === 0) {
    corps = (
      <p className={styles.videListe}>{p.recherche ? "Aucun résultat" : p.filtre === "tous" ? "Aucun mail" : "Rien dans ce filtre"}</p>
    );
  } else {
    corps = (
      <ul className={styles.lignes} aria-label="Mails">
        {affiches.map((m) => {
          const actif = p.ouvert && p.ouvert.cle === m.cle && p.ouvert.dossier === m.dossier && p.ouvert.uid === m.uid;
          return (
            <li key={`${m.cle}|${m.dossier}|${m.uid}`}>
              <button
                type="button"
                className={[styles.ligne, m.lu ? "" : styles.nonLu, actif ? styles.ligneActive : ""].filter(Boolean).join(" ")}
                onClick={() => p.ouvrir(m)}
              >
                <span className={styles.point} aria-label={m.lu ? undefined : "Non lu"} />
                <span className={styles.ligneNom}>{p.envoyes ? m.a : m.de_nom || m.de}</span>
                <span className={styles.ligneDate}>{dateLigne(m.date, p.maintenant)}</span>
                <span className={styles.ligneObjet}>{m.objet || "(sans objet)"}</span>
                <span className={styles.ligneBadges}>
                  {client(m) && <span className="badge ton-accent">Client</span>}
                  {p.toutes && <span className="badge">{p.adresseDe(m.cle).split("@")[0]}</span>}
                </span>
              </button>
            </li>
          );
        })}
      </ul>
    );
  }

  return (
    <section className={styles.milieu} aria-label="Liste des mails">
      <div className={styles.outils}>
        <form
          className={styles.recherche}
          role="search"
          onSubmit={(e) => {
            e.preventDefault();
            p.chercher();
          }}
        >
          <Icone nom="recherche" taille={15} />
          <input
            value={p.saisie}
            onChange={(e) => p.setSaisie(e.target.value)}
            placeholder={p.toutes ? "Rechercher dans toutes les boîtes" : "Rechercher"}
            aria-label={p.toutes ? "Rechercher dans toutes les boîtes" : "Rechercher"}
          />
          {p.recherche && (
            <button
              type="button"
              className={styles.icone}
              aria-label="Effacer la recherche"
              title="Effacer la recherche"
              onClick={p.effacer}
            >
              <Icone nom="fermer" taille={14} />
            </button>
          )}
        </form>
        <button
          type="button"
          className={styles.icone}
          aria-label="Actualiser"
          title="Actualiser"
          onClick={p.actualiser}
          aria-busy={p.occupe}
        >
          <Icone nom="echange" taille={16} className={p.occupe ? styles.tourne : undefined} />
        </button>
      </div>
      <div className={styles.filtres} role="group" aria-label="Filtres">
        {FILTRES.map(([f, nom]) => (
          <button key={f} type="button" className={styles.filtre} aria-pressed={p.filtre === f} onClick={() => p.setFiltre(f)}>
            {`${nom} · ${p.messages.filter(garde[f]).length}`}
          </button>
        ))}
      </div>
      {p.erreur && (
        <p className={styles.erreur} role="alert">
          {p.erreur}
        </p>
      )}
      <div className={styles.defile}>{corps}</div>
      <footer className={styles.pied}>
        <span>{pied.texte}</span>
        {pied.pages && (
          <span className={styles.pages}>
            <Bouton taille="petit" disabled={!pied.pages.precedent} onClick={() => p.setPage(p.page - 1)}>
              Plus récents
            </Bouton>
            <Bouton taille="petit" disabled={!pied.pages.suivant} onClick={() => p.setPage(p.page + 1)}>
              Plus anciens
            </Bouton>
          </span>
        )}
      </footer>
    </section>
  );
}
