// What the dashboard's money figures count, chosen by an admin for the whole team: what the customer
// pays or what reaches the account, money validated but not paid out yet, and the sources left out.
import { useEffect, useState } from "react";
import { appelRpc } from "../../donnees";
import { Bouton, Modale, formaterEuros, lireNombre, toast, useContexte } from "../../kit";
import { reglagesArgent, type ReglagesArgent } from "./donnees";
import { reglerArgent } from "./ecritures";
import type { Bornes } from "./lecturesArgent";
import styles from "./tableauDeBord.module.css";

export interface SourceArgent {
  source: string;
  nom: string;
  verse: number;
  a_recevoir: number;
}

export function detailSource(s: Pick<SourceArgent, "verse" | "a_recevoir">): string {
  const verse = lireNombre(s.verse);
  const aRecevoir = lireNombre(s.a_recevoir);
  const parties = [verse !== 0 && `${formaterEuros(verse)} reçus`, aRecevoir !== 0 && `${formaterEuros(aRecevoir)} à recevoir`].filter(
    Boolean,
  );
  return parties.length ? parties.join(" · ") : "Rien sur la période";
}

function lireSources(r: unknown): SourceArgent[] {
  const liste = (r as { sources?: unknown } | null)?.sources;
  return Array.isArray(liste) ? (liste as SourceArgent[]) : [];
}

export function ReglageArgent({ de, a, onFermer }: Bornes & { onFermer: () => void }) {
  const { entreprise, admin, rechargerEntreprises } = useContexte();
  const e = entreprise?.id;
  const [reglages, setReglages] = useState<ReglagesArgent>(() => reglagesArgent(entreprise?.argent));
  const [sources, setSources] = useState<SourceArgent[] | null>(null);
  useEffect(() => {
    let actif = true;
    appelRpc<unknown>("argent_tableau", { e, de, a }).then(
      (r) => actif && setSources(lireSources(r)),
      () => actif && setSources([]),
    );
    return () => {
      actif = false;
    };
  }, [e, de, a]);

  const changer = (suite: Partial<ReglagesArgent>) => {
    const nouveaux = { ...reglages, ...suite };
    setReglages(nouveaux);
    reglerArgent(e, nouveaux).then(
      () => rechargerEntreprises(),
      (err: unknown) => toast(err instanceof Error ? err.message : String(err)),
    );
  };
  const basculerSource = (source: string, comptee: boolean) =>
    changer({ exclues: comptee ? reglages.exclues.filter((x) => x !== source) : [...reglages.exclues, source] });

  return (
    <Modale titre="Ce que compte le tableau de bord" onFermer={onFermer} pied={<Bouton onClick={onFermer}>Fermer</Bouton>}>
      <div className={styles.reglageArgent}>
        <p className="doux">
          {admin
            ? "Le choix vaut pour toute l'équipe, sur l'ordinateur et le téléphone, tout de suite."
            : "Seul un admin de l'entreprise peut changer ce choix."}
        </p>
        <div className="segment" role="group" aria-label="Montant compté">
          {(
            [
              ["net", "Ce que je reçois"],
              ["brut", "Ce que paie le client"],
            ] as const
          ).map(([montant, texte]) => (
            <button
              key={montant}
              type="button"
              className={reglages.montant === montant ? "actif" : undefined}
              aria-pressed={reglages.montant === montant}
              disabled={!admin}
              onClick={() => changer({ montant })}
            >
              {texte}
            </button>
          ))}
        </div>
        <label className={styles.caseArgent}>
          <input
            type="checkbox"
            checked={reglages.en_attente}
            disabled={!admin}
            onChange={(ev) => changer({ en_attente: ev.target.checked })}
          />
          <span>
            <strong>Compter l'argent pas encore versé</strong>
            <span className="doux">Commissions validées mais pas encore payées (ex. billets)</span>
          </span>
        </label>
        <h4>Les sources</h4>
        {sources === null ? (
          <p className="doux">Chargement…</p>
        ) : sources.length === 0 ? (
          <p className="doux">Aucune entrée d'argent sur la période.</p>
        ) : (
          sources.map((s) => (
            <label key={s.source} className={styles.caseArgent}>
              <input
                type="checkbox"
                checked={!reglages.exclues.includes(s.source)}
                disabled={!admin}
                onChange={(ev) => basculerSource(s.source, ev.target.checked)}
              />
              <span>
                <strong>{s.nom}</strong>
                <span className="doux">{detailSource(s)}</span>
              </span>
            </label>
          ))
        )}
      </div>
    </Modale>
  );
}
