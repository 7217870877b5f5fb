// The search window over actions, pages, the firm's records and the inboxes.
import { useEffect, useMemo, useRef, useState, type KeyboardEvent } from "react";
import { base, boitesMail, chargerReception, receptionCommune, valeurOu, type MailRecu } from "../../donnees";
import { dateCourte, Icone, sansAccents, useContexte } from "../../kit";
import { appliDeLaPage, appliParId } from "../catalogue";
import { pageVisible } from "../modules";
import { TuileAppli } from "../../kit/TuileAppli";
import {
  actionsProposees,
  ATTENTE_LECTURES_MS,
  ATTENTE_MAILS_SERVEUR_MS,
  correspond,
  filtreOu,
  LONGUEUR_MIN_LECTURE,
  motifRecherche,
  pagesProposees,
  trierParGroupe,
} from "./recherche";
import { touchePrincipale } from "./raccourcis";
import { LECTURES_RECHERCHE, resultatsEnregistrements, type Agir, type LignesLues, type Resultat } from "./sourcesRecherche";
import styles from "./principal.module.css";

type Ligne = Record<string, unknown>;

async function lireSources(entrepriseId: string, requete: string, visible: (page: string) => boolean): Promise<LignesLues> {
  const motif = motifRecherche(requete);
  const lues = await Promise.all(
    LECTURES_RECHERCHE.map(async (l): Promise<[string, Ligne[]]> => {
      if (!visible(l.page)) return [l.nom, []];
      try {
        let q = base.from(l.table).select(l.colonnes).eq("entreprise_id", entrepriseId);
        if (l.filtre.length > 0) q = q.or(filtreOu(l.filtre, motif));
        if (l.ordre) q = q.order(l.ordre, { ascending: false });
        if (l.limite) q = q.limit(l.limite);
        return [l.nom, (valeurOu(await q, null) ?? []) as unknown as Ligne[]];
      } catch {
        return [l.nom, []];
      }
    }),
  );
  return Object.fromEntries(lues);
}

const resultatMail = (m: MailRecu): Resultat => ({
  cle: `mail:${m.cle}:${m.uid}`,
  groupe: "mails",
  icone: "mail",
  titre: m.objet || "(sans objet)",
  detail: m.de_nom || m.de,
  fin: dateCourte(m.date),
  agir: { aller: "mails" },
});

export function mailsCorrespondants(liste: MailRecu[], q: string): MailRecu[] {
  return liste.filter((m) => correspond(q, [m.objet]) || correspond(q, [m.de]) || correspond(q, [m.de_nom])).slice(0, 5);
}

export function RechercheGlobale({ onFermer }: { onFermer: () => void }) {
  const { entreprise, aller, creer } = useContexte();
  const [texte, setTexte] = useState("");
  const [enregistrements, setEnregistrements] = useState<Resultat[]>([]);
  const [mails, setMails] = useState<Resultat[]>([]);
  const [occupe, setOccupe] = useState(false);
  const [choisi, setChoisi] = useState(0);
  const liste = useRef<HTMLDivElement>(null);
  const requete = texte.trim();

  useEffect(() => {
    const entrepriseId = entreprise?.id;
    if (requete.length < LONGUEUR_MIN_LECTURE || !entrepriseId) {
      setEnregistrements([]);
      setMails([]);
      setOccupe(false);
      return;
    }
    let actuelle = true;
    const q = sansAccents(requete);
    const voit = (page: string) => pageVisible(entreprise, page);
    setOccupe(true);
    const minuteur = setTimeout(() => {
      void lireSources(entrepriseId, requete, voit).then((lues) => {
        if (!actuelle) return;
        setEnregistrements(resultatsEnregistrements(q, lues, voit));
        setOccupe(false);
      });
    }, ATTENTE_LECTURES_MS);
    let minuteurMails: ReturnType<typeof setTimeout> | undefined;
    if (voit("mails")) {
      const boitesLues = boitesMail(entreprise.slug);
      // the servers' answer, once shown, is not replaced by a slower read of the merged inbox
      let parServeurs = false;
      boitesLues
        .then(async (boites) => {
          if (!actuelle || boites.length === 0) return;
          const { liste: recus } = await receptionCommune(boites);
          if (actuelle && !parServeurs) setMails(mailsCorrespondants(recus, q).map(resultatMail));
        })
        .catch(() => {});
      // counted from the last keystroke, beside the table reads' timer, whatever the inbox read takes
      minuteurMails = setTimeout(() => {
        boitesLues
          .then((boites) => (boites.length > 0 ? chargerReception(boites, requete) : null))
          .then(
            (trouves) => {
              if (!actuelle || !trouves || trouves.liste.length === 0) return;
              parServeurs = true;
              setMails(trouves.liste.slice(0, 5).map(resultatMail));
            },
            () => {},
          );
      }, ATTENTE_MAILS_SERVEUR_MS);
    }
    return () => {
      actuelle = false;
      clearTimeout(minuteur);
      clearTimeout(minuteurMails);
    };
  }, [requete, entreprise]);

  const resultats = useMemo(() => {
    const voit = (page: string) => pageVisible(entreprise, page);
    const actions: Resultat[] = actionsProposees(requete, voit).map((a) => ({
      cle: `action:${a.quoi}`,
      groupe: "Actions",
      icone: "plus",
      titre: a.nom,
      agir: { creer: a.quoi },
    }));
    const pages: Resultat[] = pagesProposees(requete, voit).map((p) => ({
      cle: `page:${p.page}:${p.param ?? ""}`,
      groupe: "Actions",
      icone: "droite",
      titre: `Aller à ${p.nom}`,
      detail: appliDeLaPage(p.page, p.param)?.nom,
      agir: { aller: p.page, param: p.param ?? null },
    }));
    return trierParGroupe([...actions, ...pages, ...enregistrements, ...mails]);
  }, [requete, entreprise, enregistrements, mails]);

  useEffect(() => setChoisi(0), [resultats.length, requete]);
  useEffect(() => {
    liste.current?.querySelector(".recherche-ligne.choisie")?.scrollIntoView?.({ block: "nearest" });
  }, [choisi]);

  const agir = (a: Agir) => {
    if ("aller" in a) aller(a.aller, a.param ?? null);
    else creer(a.creer, a.donnees);
    onFermer();
  };

  const touche = (e: KeyboardEvent) => {
    const n = resultats.length;
    if (e.key === "Escape") {
      e.preventDefault();
      onFermer();
    } else if (n > 0 && (e.key === "ArrowDown" || (e.key === "Tab" && !e.shiftKey))) {
      e.preventDefault();
      setChoisi((i) => (i + 1) % n);
    } else if (n > 0 && (e.key === "ArrowUp" || (e.key === "Tab" && e.shiftKey))) {
      e.preventDefault();
      setChoisi((i) => (i - 1 + n) % n);
    } else if (e.key === "Enter" && resultats[choisi]) {
      e.preventDefault();
      agir(resultats[choisi].agir);
    }
  };

  const groupes = resultats.reduce<{ groupe: string; lignes: Resultat[] }[]>((acc, r) => {
    const dernier = acc[acc.length - 1];
    if (dernier && dernier.groupe === r.groupe) dernier.lignes.push(r);
    else acc.push({ groupe: r.groupe, lignes: [r] });
    return acc;
  }, []);

  return (
    <div className={`voile ${styles.rechercheVoile}`} onMouseDown={(e) => e.target === e.currentTarget && onFermer()}>
      <div className={styles.recherche} role="dialog" aria-modal="true" aria-label="Recherche" onKeyDown={touche}>
        <div className={styles.rechercheChamp}>
          <Icone nom="recherche" />
          <input
            autoFocus
            value={texte}
            onChange={(e) => setTexte(e.target.value)}
            placeholder="Chercher un client, une facture, un mail, un message… ou une action"
          />
          {occupe && <span className={styles.rechercheAttente} role="status" aria-label="Recherche en cours" />}
        </div>
        <div className={styles.rechercheListe} ref={liste}>
          {groupes.map((g) => {
            const appli = g.groupe === "Actions" ? undefined : appliParId(g.groupe);
            return (
              <section key={g.groupe}>
                <h3 className={styles.rechercheGroupe}>
                  {g.groupe === "Actions" ? (
                    requete ? (
                      "Actions et pages"
                    ) : (
                      "Actions rapides"
                    )
                  ) : (
                    <>
                      {appli && <TuileAppli appli={appli} taille={20} />}
                      {appli?.nom ?? g.groupe}
                    </>
                  )}
                </h3>
                {g.lignes.map((r) => {
                  const i = resultats.indexOf(r);
                  return (
                    <button
                      key={r.cle}
                      type="button"
                      className={i === choisi ? `${styles.rechercheLigne} ${styles.choisie}` : styles.rechercheLigne}
                      onMouseMove={() => setChoisi(i)}
                      onClick={() => agir(r.agir)}
                    >
                      <Icone nom={r.icone} taille={16} />
                      <span className={styles.rechercheTexte}>
                        <span>{r.titre}</span>
                        {r.detail && <span className="doux">{r.detail}</span>}
                      </span>
                      {r.fin && <span className={styles.rechercheFin}>{r.fin}</span>}
                      {i === choisi && <Icone nom="droite" taille={14} />}
                    </button>
                  );
                })}
              </section>
            );
          })}
          {requete.length >= LONGUEUR_MIN_LECTURE && resultats.length === 0 && !occupe && (
            <p className={styles.rechercheRien}>Rien trouvé pour « {requete} ».</p>
          )}
        </div>
        <footer className={`${styles.recherchePied} doux`}>
          <span>
            <kbd>↑</kbd>
            <kbd>↓</kbd> pour choisir
          </span>
          <span>
            <kbd>Entrée</kbd> pour ouvrir
          </span>
          <span>
            <kbd>?</kbd> tous les raccourcis
          </span>
          <span>
            <kbd>{touchePrincipale()}</kbd>
            <kbd>K</kbd>
          </span>
        </footer>
      </div>
    </div>
  );
}
