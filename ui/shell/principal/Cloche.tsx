// The header's bell: the user's notifications of the open firm, grouped by day, marked read on demand.
import { useEffect, useRef, useState } from "react";
import { Icone, ilYa, libelleJour, useContexte, useFermeture, majuscule } from "../../kit";
import { appliParId } from "../catalogue";
import { TuileAppli } from "../../kit/TuileAppli";
import { notifierNotification } from "./bureau";
import { useNotifications } from "./crochets";
import { RECENT_MS } from "./rappels";
import type { NotificationLigne } from "../../donnees/lignes";
import styles from "./principal.module.css";

export const APPLI_DE_NOTIFICATION: Record<string, string> = {
  tache: "taches",
  mention: "chat",
  demande: "equipe",
  facture: "finances",
  evenement: "agenda",
  post: "reseaux",
};

export function etiquetteCloche(n: number): string {
  return n > 0 ? `Notifications, ${n} non lue${n > 1 ? "s" : ""}` : "Notifications";
}

export function sectionsParJour(
  lignes: NotificationLigne[],
  maintenant: Date = new Date(),
): { jour: string; lignes: NotificationLigne[] }[] {
  const sections: { jour: string; lignes: NotificationLigne[] }[] = [];
  for (const l of lignes) {
    const jour = libelleJour(l.created_at, maintenant);
    const derniere = sections[sections.length - 1];
    if (derniere && derniere.jour === jour) derniere.lignes.push(l);
    else sections.push({ jour, lignes: [l] });
  }
  return sections;
}

export function Cloche() {
  const { entreprise, session, aller, creer } = useContexte();
  const { lignes, charge, nonLues, marquer } = useNotifications(entreprise?.id, session?.user.id);
  const [ouvert, setOuvert] = useState(false);
  const zone = useRef<HTMLDivElement>(null);
  useFermeture(ouvert, () => setOuvert(false), { zones: [zone] });

  useEffect(() => {
    const limite = Date.now() - RECENT_MS;
    lignes.filter((n) => !n.lue && Date.parse(n.created_at) > limite).forEach(notifierNotification);
  }, [lignes]);

  const nonLuesListe = lignes.filter((n) => !n.lue);
  const lues = lignes.filter((n) => n.lue).slice(0, 40);

  const choisir = (n: NotificationLigne) => {
    if (!n.lue) void marquer([n.id]);
    setOuvert(false);
    const lien = n.lien;
    if (!lien?.page) return;
    if (lien.ouvrir) creer(lien.ouvrir.quoi, { id: lien.ouvrir.id });
    else aller(lien.page, lien.param ?? null);
  };

  const partie = (liste: NotificationLigne[]) =>
    sectionsParJour(liste).map((s) => (
      <section key={s.jour} className={styles.clocheJour}>
        <h3>{majuscule(s.jour)}</h3>
        {s.lignes.map((n) => {
          const appli = appliParId(APPLI_DE_NOTIFICATION[n.type] ?? "");
          return (
            <button
              key={n.id}
              type="button"
              className={n.lue ? styles.clocheLigne : `${styles.clocheLigne} ${styles.nonLue}`}
              onClick={() => choisir(n)}
            >
              {appli ? <TuileAppli appli={appli} taille={32} /> : <span className={styles.clocheSansTuile} />}
              <span className={styles.clocheTexte}>
                <strong>{n.titre}</strong>
                {n.corps && <span>{n.corps}</span>}
                <span className="doux">{ilYa(n.created_at)}</span>
              </span>
              {!n.lue && <span className={styles.clochePoint} aria-label="Non lue" />}
            </button>
          );
        })}
      </section>
    ));

  return (
    <div className={styles.cloche} ref={zone}>
      <button
        type="button"
        className={`bouton discret ${styles.clocheBouton}`}
        title="Notifications"
        aria-label={etiquetteCloche(nonLues)}
        onClick={() => setOuvert((o) => !o)}
      >
        <Icone nom="cloche" />
        {nonLues > 0 && <span className={styles.clocheNombre}>{nonLues > 9 ? "9+" : nonLues}</span>}
      </button>
      {ouvert && (
        <div className={styles.clochePanneau} role="dialog" aria-label="Notifications">
          <header>
            <strong>Notifications</strong>
            {nonLues > 0 && (
              <button type="button" className="bouton discret petit" onClick={() => void marquer(nonLuesListe.map((n) => n.id))}>
                Tout marquer comme lu
              </button>
            )}
          </header>
          <div className={styles.clocheCorps}>
            {!charge ? (
              [0, 1, 2].map((i) => <span key={i} className={`sq ${styles.sqTexte}`} />)
            ) : lignes.length === 0 ? (
              <div className="vide">
                <strong>Rien de nouveau</strong>
                <p className="doux">Tu seras prévenu ici quand on te confie une tâche, qu'on te mentionne, qu'une facture est payée…</p>
              </div>
            ) : (
              <>
                {partie(nonLuesListe)}
                {nonLuesListe.length > 0 && lues.length > 0 && <p className={styles.clocheSeparateur}>Déjà vues</p>}
                {partie(lues)}
              </>
            )}
          </div>
        </div>
      )}
    </div>
  );
}
