// The team's activity: the latest journal entries as phrases under day headings, each leading to what
// it cites; "Tout voir" opens the 300 latest in a dialog.
import { useMemo, useState } from "react";
import { useLignes } from "../../donnees";
import { Avatar, Modale, Vide, heureCourte, libelleJour, useContexte } from "../../kit";
import { CarteBloc, LienBloc, type ProprietesBloc } from "./communs";
import { phraseJournal, type PhraseJournal } from "./phrasesJournal";
import styles from "./tableauDeBord.module.css";

export interface EntreeJournal {
  id: string;
  action: string;
  cible: string | null;
  user_id: string | null;
  created_at: string;
}

const FIL = 7;
const DERNIERES = 40;
const TOUTES = 300;
// Numbers looked up in the invoices are kept to the characters an invoice number is made of.
const NUMERO_SUR = /^[\p{L}\p{N}\-_/. ]{1,60}$/u;

function useJournal(limite: number) {
  const { entreprise } = useContexte();
  return useLignes<EntreeJournal>("journal", entreprise?.id, { ordre: "created_at", desc: true, limite });
}

export function FilActivite({ entrees, limite }: { entrees: EntreeJournal[]; limite: number }) {
  const { entreprise, membres, voit, aller, creer } = useContexte();
  const lues = useMemo(
    () =>
      entrees
        .map((j) => ({ j, p: phraseJournal(j.action, j.cible) }))
        .filter(({ p }) => !p.lien || voit(p.lien.page))
        .slice(0, limite),
    [entrees, limite, voit],
  );
  const numeros = [...new Set(lues.map(({ p }) => p.numero).filter((n): n is string => !!n && NUMERO_SUR.test(n)))].sort();
  const documents = useLignes<{ id: string; numero: string; type: string }>(
    "factures",
    voit("compta") && numeros.length ? entreprise?.id : null,
    {
      colonnes: "id, numero, type",
      filtre: (q) => q.in("numero", numeros),
      cle: `journal|${numeros.join("|")}`,
    },
  );
  const auteur = (userId: string | null) => {
    if (!userId) return { nom: "Vestrio", complet: "Vestrio", couleur: null };
    const membre = membres.find((m) => m.user_id === userId);
    if (!membre) return { nom: "Un ancien membre", complet: "Un ancien membre", couleur: null };
    const complet = (membre.profils?.nom ?? "").trim();
    return { nom: complet.split(/\s+/)[0], complet, couleur: membre.profils?.couleur ?? null };
  };
  const ouvrir = (p: PhraseJournal) => {
    const doc = p.numero ? documents.lignes.find((d) => d.numero === p.numero) : undefined;
    if (doc) creer(doc.type === "devis" ? "ouvrir-devis" : "ouvrir-facture", { id: doc.id });
    else if (p.lien) aller(p.lien.page, p.lien.param);
  };
  const jours: { jour: string; lignes: typeof lues }[] = [];
  for (const l of lues) {
    const jour = libelleJour(l.j.created_at);
    if (jours.at(-1)?.jour === jour) jours.at(-1)!.lignes.push(l);
    else jours.push({ jour, lignes: [l] });
  }
  return (
    <div className={styles.fil}>
      {jours.map(({ jour, lignes }) => (
        <section key={jour}>
          <h4 className={styles.jourFil}>{jour}</h4>
          <ul className={styles.rangs}>
            {lignes.map(({ j, p }) => {
              const a = auteur(j.user_id);
              const contenu = (
                <>
                  <Avatar nom={a.complet} couleur={a.couleur} taille={24} />
                  <span className={styles.phrase}>
                    <b>{a.nom}</b>
                    {` ${p.phrase}`}
                    {j.cible ? (
                      <>
                        {" "}
                        <strong>{j.cible}</strong>
                      </>
                    ) : null}
                    {p.apres ? ` ${p.apres}` : ""}
                  </span>
                  <span className="doux">{heureCourte(j.created_at)}</span>
                </>
              );
              return (
                <li key={j.id}>
                  {p.lien ? (
                    <button type="button" className={styles.rang} onClick={() => ouvrir(p)}>
                      {contenu}
                    </button>
                  ) : (
                    <div className={styles.rang}>{contenu}</div>
                  )}
                </li>
              );
            })}
          </ul>
        </section>
      ))}
    </div>
  );
}

function ToutLeJournal({ onFermer }: { onFermer: () => void }) {
  const { lignes, charge } = useJournal(TOUTES);
  return (
    <Modale titre="Activité de l'équipe" onFermer={onFermer} large>
      {!charge ? <p className="doux">Chargement…</p> : <FilActivite entrees={lignes} limite={TOUTES} />}
    </Modale>
  );
}

export function Activite({ bloc }: ProprietesBloc) {
  const { lignes } = useJournal(DERNIERES);
  const [tout, setTout] = useState(false);
  return (
    <CarteBloc
      bloc={bloc}
      actions={
        lignes.length > 0 && (
          <LienBloc onClick={() => setTout(true)} chevron>
            Tout voir
          </LienBloc>
        )
      }
    >
      {lignes.length === 0 ? (
        <Vide
          icone="equipe"
          titre="Pas encore d'activité"
          texte="Les factures encaissées, tâches terminées, posts et rendez-vous de l'équipe s'afficheront ici."
        />
      ) : (
        <FilActivite entrees={lignes} limite={FIL} />
      )}
      {tout && <ToutLeJournal onFermer={() => setTout(false)} />}
    </CarteBloc>
  );
}
