// The left column of the mails page: writing, the mailboxes with their folders, the automatic
// sorting entry, adding a mailbox and the account line.
import { Bouton, Icone } from "../../kit";
import type { CompteBranche, DossierMail } from "../../donnees/typesNatifs";
import { libelleDossier } from "./logique";
import styles from "./mails.module.css";

export interface ProprietesColonne {
  boites: CompteBranche[];
  vue: string | null;
  dossier: string;
  dossiers: DossierMail[];
  nonLus: Record<string, number>;
  tri: boolean;
  /** What the automatic sorting filed today. */
  triDuJour: number;
  ecrire: () => void;
  choisir: (vue: string, dossier?: string) => void;
  ouvrirTri: () => void;
  ajouter: () => void;
  debrancher: (cle: string, adresse: string) => void;
}

function Compteur({ n }: { n: number }) {
  return n > 0 ? <span className={styles.compteur}>{n}</span> : null;
}

export function ColonneBoites(p: ProprietesColonne) {
  const plusieurs = p.boites.length > 1;
  const somme = Object.values(p.nonLus).reduce((s, n) => s + n, 0);
  const choisie = p.boites.find((b) => b.cle === p.vue);
  const entree = (actif: boolean) => (actif && !p.tri ? `${styles.entree} ${styles.actif}` : styles.entree);
  return (
    <nav className={styles.gauche} aria-label="Boîtes mail">
      <Bouton variante="principal" icone="crayon" onClick={p.ecrire}>
        Écrire
      </Bouton>
      {plusieurs && (
        <button type="button" className={entree(p.vue === "toutes")} onClick={() => p.choisir("toutes")}>
          <Icone nom="boite" taille={16} />
          <span className={styles.entreeNom}>Toutes les boîtes</span>
          <Compteur n={somme} />
        </button>
      )}
      {plusieurs && <h3 className={styles.titreColonne}>Boîtes</h3>}
      {p.boites.map((b) => (
        <div key={b.cle}>
          <button type="button" className={entree(p.vue === b.cle && p.dossier === "INBOX")} onClick={() => p.choisir(b.cle)}>
            <Icone nom="mail" taille={16} />
            <span className={styles.entreeNom}>{plusieurs ? b.compte.email : "Réception"}</span>
            <Compteur n={p.nonLus[b.cle] ?? 0} />
          </button>
          {p.vue === b.cle && (
            <div className={styles.dossiers}>
              {p.dossiers.map((d) => (
                <button key={d.nom} type="button" className={entree(p.dossier === d.nom)} onClick={() => p.choisir(b.cle, d.nom)}>
                  <span className={styles.entreeNom}>{libelleDossier(d)}</span>
                  {d.nom === "INBOX" && <Compteur n={p.nonLus[b.cle] ?? 0} />}
                </button>
              ))}
            </div>
          )}
        </div>
      ))}
      <button
        type="button"
        className={p.tri ? `${styles.entree} ${styles.actif}` : styles.entree}
        title="Les réservations vont dans l'agenda, les factures dans Factures reçues"
        onClick={p.ouvrirTri}
      >
        <Icone nom="grille" taille={16} />
        <span className={styles.entreeNom}>Tri automatique</span>
        <Compteur n={p.triDuJour} />
      </button>
      <button type="button" className={styles.entree} onClick={p.ajouter}>
        <Icone nom="plus" taille={16} />
        <span className={styles.entreeNom}>Ajouter une boîte</span>
      </button>
      <div className={styles.compte}>
        {choisie ? (
          <>
            <span className={styles.compteAdresse} title={choisie.compte.email}>
              {choisie.compte.email}
            </span>
            <Bouton taille="petit" variante="discret" onClick={() => p.debrancher(choisie.cle, choisie.compte.email)}>
              Débrancher
            </Bouton>
          </>
        ) : (
          <span className="doux">{p.boites.length} boîtes branchées</span>
        )}
      </div>
    </nav>
  );
}
